#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/environment.h"
#include "engine/app/driver.h"
#include "engine/platform/url_opener.h"
#include "engine/render/captures.h"
#include "engine/scene/component_registry.h"
#include "tests/support/log_capture.h"

using namespace engine;

namespace {

// Records what reaches it.
class DriverProbe : public Component {
 public:
  std::vector<std::string> events;
  int taps = 0;
  int level = 3;
  void Visit(FieldVisitor& v) override { v.Field("level", level); }
  void OnApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
  void OnTap() override { ++taps; }
};

struct Registered {
  Registered() { ComponentRegistry::Global().Register<DriverProbe>("DriverProbe"); }
} registered;

// ---- parsing

TEST(DriverParse, EachCommandWithItsArguments) {
  using K = DriverCommand::Kind;
  struct Case {
    const char* line;
    K kind;
    int64_t frames;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"wait 2", K::Wait, 120, {}},
      {"wait 0.5", K::Wait, 30, {}},
      {"wait 0.01", K::Wait, 1, {}},  // 0.6 frames rounds to 1
      {"wait 0", K::Wait, 0, {}},
      {"frames 7", K::Frames, 7, {}},
      {"  tap Canvas/Box/Button  ", K::Tap, 0, {"Canvas/Box/Button"}},
      {"tap \"Scene/Potion Table\"", K::Tap, 0, {"Scene/Potion Table"}},
      {"tap-at 10 20.5", K::TapAt, 0, {}},
      {"drag 1 2 3 4 0.5", K::Drag, 30, {}},
      {"drag 1 2 3 4 0", K::Drag, 1, {}},  // at least the frame of the press
      {"pause", K::Pause, 0, {}},
      {"resume", K::Resume, 0, {}},
      {"screenshot out/shot.PNG", K::Screenshot, 0, {"out/shot.PNG"}},
      {"state", K::State, 0, {}},
      {"state A B/C # two objects", K::State, 0, {"A", "B/C"}},
      {"lang th", K::Lang, 0, {"TH"}},
      {"seed 42", K::Seed, 0, {}},
      {"quit", K::Quit, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto cmd = ParseDriverLine(c.line, 4);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->kind, c.kind);
    EXPECT_EQ(cmd->frames, c.frames);
    EXPECT_EQ(cmd->args, c.args);
    EXPECT_EQ(cmd->line, 4);
  }
  EXPECT_EQ(ParseDriverLine("tap-at 10 20.5", 1)->at, (Vec2{10, 20.5f}));
  auto drag = ParseDriverLine("drag 10 20.5 30 -4 1", 1);
  EXPECT_EQ(drag->at, (Vec2{10, 20.5f}));
  EXPECT_EQ(drag->to, (Vec2{30, -4}));
  EXPECT_EQ(ParseDriverLine("seed 18446744073709551615", 1)->seed, 18446744073709551615ull);
}

TEST(DriverParse, BlankLinesAndCommentsAreSkipped) {
  for (const char* line : {"", "   ", "\t", "# wait 3", "   # indented comment", "\r"})
    EXPECT_FALSE(ParseDriverLine(line, 1)) << '"' << line << '"';
}

TEST(DriverParse, BadLinesNameTheLineTextAndFault) {
  struct Case {
    const char* line;
    const char* fault;
  };
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"Wait 1", "unknown command \"Wait\""},
      {"wait", "expected wait SECONDS"},
      {"wait 1 2", "expected wait SECONDS"},
      {"wait -1", "seconds must be a number >= 0"},
      {"wait soon", "seconds must be a number >= 0"},
      {"wait 1s", "seconds must be a number >= 0"},
      {"wait inf", "seconds must be a number >= 0"},
      {"wait 1e300", "too large"},
      {"frames 1.5", "whole number"},
      {"frames -2", "whole number"},
      {"tap", "expected tap PATH"},
      {"tap A B", "expected tap PATH"},
      {"tap \"A", "unclosed quote"},
      {"tap-at 10", "expected tap-at X Y"},
      {"tap-at x 1", "numbers"},
      {"drag 1 2 3 4", "expected drag X1 Y1 X2 Y2 SECONDS"},
      {"drag 1 2 3 y 1", "numbers"},
      {"drag 1 2 3 4 -1", "seconds must be a number >= 0"},
      {"pause now", "takes no arguments"},
      {"quit 0", "takes no arguments"},
      {"screenshot shot.jpg", "must end in .png"},
      {"screenshot .png", "must end in .png"},
      {"lang THA", "two letters"},
      {"lang 1a", "two letters"},
      {"seed -1", "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseDriverLine(c.line, 7);
      ADD_FAILURE() << "accepted";
    } catch (const DriverError& e) {
      std::string what = e.what();
      EXPECT_EQ(e.line(), 7);
      EXPECT_EQ(what.rfind("line 7: \"" + std::string(c.line) + "\": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

TEST(DriverParse, ScriptCountsEveryLineIncludingComments) {
  std::istringstream in("# setup\nwait 1\n\nframes 2\nstate\nfly away\nquit\n");
  try {
    ParseDriverScript(in);
    FAIL() << "accepted";
  } catch (const DriverError& e) {
    EXPECT_EQ(e.line(), 6);
    EXPECT_EQ(e.text(), "fly away");
  }
  std::istringstream good("# setup\nwait 1\n\nframes 2\n");
  auto cmds = ParseDriverScript(good);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].line, 2);
  EXPECT_EQ(cmds[1].line, 4);
}

// ---- running against a headless app

class DriverRun : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // A new app with its probe, for a case that must not see the last one's end.
  void Fresh() {
    app.reset();
    AppOptions o;
    o.headless = true;
    o.width = 60, o.height = 100;
    o.deviceLanguage = "EN";
    app = std::make_unique<App>(o);
    std::string error;
    ASSERT_TRUE(app->Init(&error)) << error;
    GameObject* root = app->world().CreateObject("Scene");
    GameObject* box = app->world().CreateObject("Box", root);
    probe = box->AddComponent<DriverProbe>();
  }
  int Run(const std::string& script) {
    std::istringstream in(script);
    out.str(""), err.str("");
    return RunDriverScript(*app, in, out, err);
  }
  std::vector<Json> StateLines() const {
    std::vector<Json> lines;
    std::istringstream s(out.str());
    std::string line;
    while (std::getline(s, line)) lines.push_back(Json::parse(line));  // throws on anything but JSON
    return lines;
  }

  std::unique_ptr<App> app;
  DriverProbe* probe = nullptr;
  std::ostringstream out, err;
};

TEST_F(DriverRun, WaitAndFramesAdvanceExactly) {
  ASSERT_EQ(Run("wait 0.5\nstate\nframes 3\nstate\nwait 2\nstate\n"), kDriverOk) << err.str();
  auto s = StateLines();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["frame"], 30);
  EXPECT_EQ(s[1]["frame"], 33);
  EXPECT_EQ(s[2]["frame"], 153);
  EXPECT_NEAR(s[2]["time"].get<double>(), 153.0 / 60.0, 1e-4);
}

TEST_F(DriverRun, PauseAndResumeReachComponentsOnceEach) {
  // A repeated pause is folded, and the end of the script pauses (quit) only if not paused already.
  ASSERT_EQ(Run("frames 1\npause\npause\nresume\nresume\npause\n"), kDriverOk) << err.str();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"pause", "resume", "pause"}));
}

TEST_F(DriverRun, EndOfScriptQuitsWithAPause) {
  ASSERT_EQ(Run("frames 2\n"), kDriverOk);
  EXPECT_TRUE(app->quitting());
  EXPECT_EQ(probe->events, (std::vector<std::string>{"pause"}));
}

TEST_F(DriverRun, QuitStopsTheScript) {
  ASSERT_EQ(Run("frames 2\nquit\nframes 50\nstate\n"), kDriverOk);
  EXPECT_EQ(app->world().time().frameCount(), 2u);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(probe->events, (std::vector<std::string>{"pause"}));
}

TEST_F(DriverRun, StateHoldsRequestedObjectsAndProviders) {
  app->AddStateProvider("save", [] { return Json{{"money", 300}}; });
  app->AddStateProvider("save", [] { return Json{{"money", 301}}; });  // replaces
  probe->level = 9;
  ASSERT_EQ(Run("frames 1\nstate Scene/Box Missing\nstate\n"), kDriverOk) << err.str();
  auto s = StateLines();
  ASSERT_EQ(s.size(), 2u);
  const Json& box = s[0]["objects"]["Scene/Box"];
  EXPECT_EQ(box["name"], "Box");
  ASSERT_EQ(box["components"].size(), 1u);
  EXPECT_EQ(box["components"][0]["type"], "DriverProbe");
  EXPECT_EQ(box["components"][0]["level"], 9);
  EXPECT_TRUE(s[0]["objects"]["Missing"].is_null());
  EXPECT_EQ(s[0]["save"]["money"], 301);
  EXPECT_EQ(s[1]["objects"], Json::object());
  EXPECT_EQ(s[0]["timeScale"], 1.0);
}

TEST_F(DriverRun, TapWithoutAScreenPlaceGoesStraightToTheObject) {
  ASSERT_EQ(Run("frames 1\ntap Scene/Box\ntap Box\n"), kDriverOk) << err.str();
  EXPECT_EQ(probe->taps, 2);
}

TEST_F(DriverRun, TapOnScreenGoesThroughTheInputRouting) {
  std::vector<std::string> seen;
  app->SetScreenPointHook([this](World&, GameObject& g) -> std::optional<Vec2> {
    if (g.name() == "Box") return Vec2{app->width() / 2.0f, app->height() / 4.0f};
    return Vec2{-5, 0};  // off screen
  });
  app->SetPointerHook([&](World&, const PointerEvent& e) {
    seen.push_back(e.phase == PointerEvent::Phase::Down ? "down" : e.phase == PointerEvent::Phase::Up ? "up" : "move");
  });
  app->SetTapHook([&](World&, Vec2 p) {
    seen.push_back("tap " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    return true;
  });
  app->world().CreateObject("Far")->AddComponent<DriverProbe>();
  // tap-at counts from the top-left corner; the game gets screen points, y up.
  ASSERT_EQ(Run("frames 1\ntap Scene/Box\ntap-at 1 2\ntap Far\n"), kDriverOk) << err.str();
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "tap 30,25", "down", "up", "tap 1,98"}));
  EXPECT_EQ(probe->taps, 0);  // the routing decides, not the driver
  EXPECT_EQ(app->world().Find("Far")->GetComponent<DriverProbe>()->taps, 1);
}

TEST_F(DriverRun, DragMovesOnePointerAStepAFrameAndReleasesWithTheLastStep) {
  std::vector<std::string> seen;
  app->SetPointerHook([&](World& w, const PointerEvent& e) {
    const char* ph = e.phase == PointerEvent::Phase::Down ? "down" : e.phase == PointerEvent::Phase::Up ? "up" : "move";
    seen.push_back(std::string(ph) + " " + std::to_string(int(e.position.x)) + "," +
                   std::to_string(int(e.position.y)) + " f" + std::to_string(w.time().frameCount()));
  });
  int taps = 0;
  app->SetTapHook([&](World&, Vec2) { return ++taps, true; });
  ASSERT_EQ(Run("frames 1\ndrag 10 10 10 70 0.05\nframes 1\n"), kDriverOk) << err.str();
  // Three frames: the press, two steps; the third step comes with the release.
  // The script's pixels count from the top; the game gets screen points (y up).
  EXPECT_EQ(seen, (std::vector<std::string>{"down 10,90 f1", "move 10,70 f2", "move 10,50 f3", "move 10,30 f4",
                                            "up 10,30 f4"}));
  EXPECT_EQ(taps, 0);
}

TEST_F(DriverRun, RunTimeFaultsStopWithTheLineAfterThePause) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\ntap Scene/Nobody\nframes 5\n", "line 2: \"tap Scene/Nobody\": no object \"Scene/Nobody\""},
      {"frames 1\ntap-at 60 10\n", "line 2: \"tap-at 60 10\": the point lies off the 60x100 screen"},
      {"frames 1\ndrag 10 10 10 100 1\n", "line 2: \"drag 10 10 10 100 1\": the point lies off the 60x100 screen"},
      {"frames 1\nscreenshot /nonexistent-dir/x.png\n", "line 2: \"screenshot /nonexistent-dir/x.png\": cannot write"},
      {"frames 1\nsnapshot Scene/Nobody\n", "line 2: \"snapshot Scene/Nobody\": no object \"Scene/Nobody\""},
      {"frames 1\nsnapshot Scene\n", "line 2: \"snapshot Scene\": nothing on \"Scene\" takes a snapshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    EXPECT_EQ(Run(c.script), kDriverBadLine);
    EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    EXPECT_EQ(app->world().time().frameCount(), 1u);  // nothing after the fault ran
    // The run ends as every other end does: paused, so the game saves what was played.
    EXPECT_TRUE(app->quitting());
    EXPECT_EQ(probe->events, (std::vector<std::string>{"pause"}));
  }
}

TEST_F(DriverRun, MessagesShowControlBytesEscapedAndWholePastANul) {
  const std::string nul("tap \"Scene/A\0B\"", 15);
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"tap Scene/\x1b[2Jgone", "line 1: \"tap Scene/\\x1b[2Jgone\": no object \"Scene/\\x1b[2Jgone\""},
      {nul, "line 1: \"tap \"Scene/A\\x00B\"\": no object \"Scene/A\\x00B\""},
      {"fly\x07 \x7f", "line 1: \"fly\\x07 \\x7f\": unknown command \"fly\\x07\""},
      {"tap \"a\tb\"", "line 1: \"tap \"a\\tb\"\": no object \"a\\tb\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EscapeControlBytes(c.line));
    Fresh();
    std::istringstream in(c.line + "\n");
    out.str(""), err.str("");
    EXPECT_EQ(RunDriverStream(*app, in, out, err), kDriverBadLine);
    EXPECT_EQ(err.str(), c.message + "\n");
  }
  EXPECT_EQ(EscapeControlBytes("Thai \xe0\xb8\x81 stays\r\n"), "Thai \xe0\xb8\x81 stays\\r\\n");
}

TEST_F(DriverRun, AScriptWithABadLineRunsNothing) {
  EXPECT_EQ(Run("frames 10\nstate\nwiat 3\n"), kDriverBadLine);
  EXPECT_NE(err.str().find("line 3: \"wiat 3\": unknown command"), std::string::npos) << err.str();
  EXPECT_EQ(app->world().time().frameCount(), 0u);
  EXPECT_EQ(out.str(), "");
}

TEST_F(DriverRun, StandardInputRunsLinesUntilTheBadOneThenPauses) {
  std::istringstream in("frames 4\nstate\nbogus\nframes 10\n");
  EXPECT_EQ(RunDriverStream(*app, in, out, err), kDriverBadLine);
  EXPECT_EQ(app->world().time().frameCount(), 4u);
  EXPECT_EQ(StateLines().size(), 1u);
  EXPECT_NE(err.str().find("line 3: \"bogus\""), std::string::npos) << err.str();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"pause"}));
}

TEST_F(DriverRun, LangAndSeed) {
  ASSERT_EQ(Run("lang fr\nseed 7\n"), kDriverOk);
  EXPECT_EQ(app->deviceLanguage(), "FR");
  EXPECT_EQ(app->world().Service<Environment>().deviceLanguage(), "FR");
  Random fresh(7);
  EXPECT_EQ(app->world().random().Range(0, 1'000'000), fresh.Range(0, 1'000'000));
}

TEST_F(DriverRun, ScreenshotIsAPngOfTheScreen) {
  std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "driver_shot.png";
  std::filesystem::remove(file);
  ASSERT_EQ(Run("frames 1\nscreenshot " + file.string() + "\n"), kDriverOk) << err.str();
  SDL_Surface* img = IMG_Load(file.string().c_str());
  ASSERT_NE(img, nullptr) << IMG_GetError();
  EXPECT_EQ(img->w, 60);
  EXPECT_EQ(img->h, 100);
  SDL_FreeSurface(img);
  std::filesystem::remove(file);
}

TEST_F(DriverRun, DrawHookPaintsTheScreenshot) {
  app->SetDrawHook([](SDL_Renderer* r, World&, int w, int h) {
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 100);
    SDL_SetRenderDrawColor(r, 10, 200, 180, 255);
    SDL_RenderClear(r);
  });
  std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "driver_teal.png";
  ASSERT_EQ(Run("screenshot " + file.string() + "\n"), kDriverOk) << err.str();
  SDL_Surface* img = IMG_Load(file.string().c_str());
  ASSERT_NE(img, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  const Uint8* px = static_cast<const Uint8*>(rgba->pixels) + 50 * rgba->pitch + 30 * 4;
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[1], 200);
  EXPECT_EQ(px[2], 180);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(img);
  std::filesystem::remove(file);
}

}  // namespace

// A developer's snapshot: the command runs "SnapShot" of the object's component.
class SnapshotProbe : public Component {
 public:
  int shots = 0;
  void Methods(MethodTable& m) override { m.Add("SnapShot", [this] { ++shots; }); }
};

TEST_F(DriverRun, SnapshotRunsTheComponentsSnapShot) {
  SnapshotProbe* snap = probe->gameObject()->AddComponent<SnapshotProbe>();
  ASSERT_EQ(Run("frames 1\nsnapshot Scene/Box\nsnapshot Box\n"), kDriverOk) << err.str();
  EXPECT_EQ(snap->shots, 2);
}

// Screenshots asked for during a frame are taken once the frame is done, of
// the app's own screen, and headless runs hand no address to a browser.
class ScreenshotAsker : public Component {
 public:
  std::filesystem::path folder;
  bool asked = false;
  void Update() override {
    if (asked) return;
    asked = true;
    world().Service<Captures>().RequestScreenshot(folder, "shot", ImageFormat::Png);
  }
};

TEST_F(DriverRun, ScreenshotsAskedForInAFrameAreTakenAfterIt) {
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "driver_captures";
  std::filesystem::remove_all(dir);
  ScreenshotAsker* asker = probe->gameObject()->AddComponent<ScreenshotAsker>();
  asker->folder = dir;
  ASSERT_EQ(Run("frames 1\n"), kDriverOk) << err.str();
  SDL_Surface* img = IMG_Load((dir / "shot.png").c_str());
  ASSERT_NE(img, nullptr) << IMG_GetError();
  EXPECT_EQ(img->w, 60);
  EXPECT_EQ(img->h, 100);
  SDL_FreeSurface(img);
  std::filesystem::remove_all(dir);

  testsupport::LogCapture log;
  EXPECT_TRUE(app->world().Service<UrlOpener>().Open("https://potionshop.example/store"));
  EXPECT_TRUE(log.Contains("not opened here"));
}
