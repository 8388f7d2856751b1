/*
 * Checks the layer between the operating system and the game: device language, SDL events turned
 * into actions, the size of the visible picture, pausing, the data folder and the command line.
 * Event tests build SDL_Event values by hand, send them through an EventTranslator and compare the
 * resulting words in order; the translator remembers held pointers between events, so the sequence
 * matters. App tests start a headless App and look at its world, while one opens a window on SDL's
 * dummy driver to cover the whole way from the event queue to the components.
 */
#include <gtest/gtest.h>

#include <map>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_settings.h"
#include "engine/platform/environment.h"
#include "engine/app/command_line.h"
#include "engine/platform/input_events.h"
#include "engine/platform/pause_debouncer.h"
#include "engine/platform/platform.h"

using namespace engine;

namespace {

// A headless app the size of a stamp, for tests that need a running app but no pictures.
AppOptions TinyHeadless() {
  // The data folder stays unset, so each app built from these options gets a private one that
  // disappears with it.
  AppOptions o;
  o.headless = true;
  o.width = 8, o.height = 8;
  return o;
}

TEST(Platform, LanguageCodes) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The part before "_", "-" or "." must be exactly two letters and comes back in capitals. "C" is
  // too short, "eng" too long and "1a" holds a digit, so they give an empty string.
  const Case cases[] = {{"th", "TH"}, {"EN", "EN"}, {"pt_BR", "PT"}, {"es-ES", "ES"}, {"fr.UTF-8", "FR"},
                        {"C", ""},    {"", ""},     {"eng", ""},     {"1a", ""},       {"C.UTF-8", ""}};
  for (const Case& c : cases) EXPECT_EQ(NormalizeLanguageCode(c.in), c.out) << c.in;
  // The answer depends on the machine running the test, so only its form is checked: two
  // characters that normalizing leaves unchanged.
  std::string device = DeviceLanguage();
  EXPECT_EQ(device.size(), 2u);
  EXPECT_EQ(NormalizeLanguageCode(device), device);
}

namespace {
// A fake process environment for the locale look-up.
std::map<std::string, std::string>& FakeVars() {
  // The look-up is handed over as the address of a plain function, which cannot capture a map, so
  // the variables live in a static shared with the test.
  static std::map<std::string, std::string> vars;
  return vars;
}
// Null means the variable is not set, while one set to nothing gives an empty string. The returned
// pointer reaches into the map and holds only until that entry or the whole map is replaced.
const char* FakeLookup(const char* name) {
  auto it = FakeVars().find(name);
  return it == FakeVars().end() ? nullptr : it->second.c_str();
}
}  // namespace

TEST(Platform, DeviceLocaleFollowsLcAllThenLcMessagesThenLang) {
  struct Case {
    std::map<std::string, std::string> vars;
    const char* locale;
    const char* language;
  };
  // The first variable that is set and not empty decides. In the second row the empty LC_ALL is
  // passed over for LC_MESSAGES; in the last, "C" still wins over LANG, so the language is the
  // default EN and not TH.
  const Case cases[] = {
      {{{"LC_ALL", "th_TH.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "th_TH.UTF-8", "TH"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "fr_FR.UTF-8", "FR"},
      {{{"LANG", "es_ES.UTF-8"}}, "es_ES.UTF-8", "ES"},
      {{{"LC_ALL", "C"}, {"LANG", "th_TH.UTF-8"}}, "C", "EN"},  // C names no language: the default
  };
  for (const Case& c : cases) {
    // Replaces the whole map, so no variable of the previous row carries over.
    FakeVars() = c.vars;
    EXPECT_EQ(DeviceLocale(&FakeLookup), c.locale);
    EXPECT_EQ(DeviceLanguage(&FakeLookup), c.language);
  }
}

TEST(Platform, PauseDebouncerPassesOnlyChanges) {
  std::vector<bool> sent;
  // A debouncer starts out as not paused, so the leading false is no change and is not sent. Of
  // the six calls only the second, fourth and sixth get through.
  PauseDebouncer d([&](bool p) { sent.push_back(p); });
  for (bool p : {false, true, true, false, false, true}) d.Set(p);
  EXPECT_EQ(sent, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(d.paused());
}

// ---- SDL events to actions

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union and the motion and button members are laid out differently, so only the
  // member that belongs to the type may be filled.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.which = which;
  } else {
    e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
  }
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1 with y growing downwards, not
// in pixels as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
  return e;
}
SDL_Event Window(Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = ev;
  return e;
}

// Runs events through a translator and writes what came out, one word each.
std::vector<std::string> Translate(EventTranslator& t, std::initializer_list<SDL_Event> events) {
  std::vector<std::string> out;
  // Two places are enough because a single event gives at most two actions here: a release that
  // counts as a tap writes "up" and then "tap".
  PlatformAction a[2];
  for (const SDL_Event& e : events) {
    int n = t.Translate(e, a);
    for (int i = 0; i < n; ++i) {
      // Fractions are cut off, so the expected texts can hold whole numbers.
      auto at = [](Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
      switch (a[i].kind) {
        case PlatformAction::Kind::Pointer: {
          // Indexed by the value of the phase, so the words must stay in the order of
          // PointerEvent::Phase.
          const char* ph[] = {"down", "move", "up"};
          out.push_back(std::string(ph[int(a[i].pointer.phase)]) + "#" + std::to_string(a[i].pointer.id) + "@" +
                        at(a[i].pointer.position));
          break;
        }
        case PlatformAction::Kind::Tap: out.push_back("tap@" + at(a[i].position)); break;
        case PlatformAction::Kind::Pause: out.push_back("pause"); break;
        case PlatformAction::Kind::Resume: out.push_back("resume"); break;
        case PlatformAction::Kind::Quit: out.push_back("quit"); break;
        case PlatformAction::Kind::Resized: out.push_back("resized"); break;
        case PlatformAction::Kind::Hover: out.push_back("hover@" + at(a[i].position)); break;
        case PlatformAction::Kind::Key: out.push_back("key:" + std::string(SDL_GetKeyName(a[i].key))); break;
        case PlatformAction::Kind::None: out.push_back("none"); break;
      }
    }
  }
  return out;
}

// Positions leave the translator as screen points: renderer pixels, y up from the bottom edge.
TEST(EventTranslator, MouseTapsAreScreenPointsInRendererPixels) {
  EventTranslator t;
  // Window points are doubled on the way to renderer pixels and y is turned over: (100, 200)
  // becomes x = 200 and y = 1920 - 400 = 1520.
  t.SetSizes(540, 960, 1080, 1920);  // a high-DPI window
  // Motion is a hover before the press and a move after it. The pointer drifts 4 by 3 points
  // between press and release, which is still small enough for a tap.
  EXPECT_EQ(Translate(t, {Mouse(SDL_MOUSEMOTION, 5, 5), Mouse(SDL_MOUSEBUTTONDOWN, 100, 200),
                          Mouse(SDL_MOUSEMOTION, 104, 203), Mouse(SDL_MOUSEBUTTONUP, 104, 203)}),
            (std::vector<std::string>{"hover@10,1910", "down#0@200,1520", "move#0@208,1514", "up#0@208,1514",
                                      "tap@208,1514"}));
}

// The finger cursor follows a hovering mouse; a finger that is not down is
// nowhere. Keys report their first press, not the repeats of a held key.
TEST(EventTranslator, HoverOfTheMouseAndKeyPresses) {
  EventTranslator t;
  t.SetSizes(540, 960, 540, 960);
  auto key = [](SDL_Keycode k, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  };
  // Six events leave three actions. Finger 2 never went down, the second motion carries SDL's mark
  // for a mouse made from touches, and the second Space is a repeat.
  EXPECT_EQ(Translate(t, {Mouse(SDL_MOUSEMOTION, 100, 60), Finger(SDL_FINGERMOTION, 2, 0.5f, 0.5f),
                          Mouse(SDL_MOUSEMOTION, 30, 40, SDL_TOUCH_MOUSEID), key(SDLK_SPACE, false),
                          key(SDLK_SPACE, true), key(SDLK_F12, false)}),
            (std::vector<std::string>{"hover@100,900", "key:Space", "key:F12"}));
}

TEST(EventTranslator, DragIsNoTapAndReleaseWithoutPressIsIgnored) {
  EventTranslator t;
  t.SetSizes(540, 960, 540, 960);
  // The pointer travels 100 pixels, so its release is reported without a tap. The last release has
  // no press before it and gives nothing at all.
  EXPECT_EQ(Translate(t, {Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEBUTTONUP, 100, 200),
                          Mouse(SDL_MOUSEBUTTONUP, 10, 10)}),
            (std::vector<std::string>{"down#0@100,860", "up#0@100,760"}));
}

TEST(EventTranslator, FingersTapOnceEach) {
  EventTranslator t;
  // Finger ids are moved up by one, 3 to 4 and 4 to 5, which keeps pointer 0 for the mouse. Finger
  // 3 lands at x = 0.5 * 1080 = 540 and y = 1920 - 0.25 * 1920 = 1440. The other finger crosses
  // the screen before it lifts, so it does not tap.
  t.SetSizes(540, 960, 1080, 1920);
  // SDL also sends mouse events made from touches: they must not tap a second time.
  EXPECT_EQ(Translate(t, {Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID),
                          Finger(SDL_FINGERDOWN, 4, 0.1f, 0.1f), Finger(SDL_FINGERUP, 3, 0.5f, 0.25f),
                          Mouse(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 4, 0.9f, 0.9f)}),
            (std::vector<std::string>{"down#4@540,1440", "down#5@108,1728", "up#4@540,1440", "tap@540,1440",
                                      "up#5@972,192"}));
}

TEST(EventTranslator, AWideOutputCountsFromItsCentredPicture) {
  EventTranslator t;
  t.SetSizes(1920, 1080, 1920, 1080);
  // The picture is 608 wide in a 1920 output, which leaves (1920 - 608) / 2 = 656 on either side.
  // Positions count from the picture's edge: 700 - 656 = 44. The press at 100 lies in the margin,
  // and its release is dropped with it.
  t.SetView(656, 0, 608, 1080);
  EXPECT_EQ(Translate(t, {Mouse(SDL_MOUSEBUTTONDOWN, 700, 100), Mouse(SDL_MOUSEBUTTONUP, 700, 100),
                          Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEBUTTONUP, 100, 100)}),
            (std::vector<std::string>{"down#0@44,980", "up#0@44,980", "tap@44,980"}))
      << "a press in the margin does nothing";
}

TEST(AppView, AWideScreenShowsTheUprightPictureCentred) {
  struct Case {
    int w, h, viewW, viewH;
  };
  // 1080 * 1080 / 1920 is 607.5, rounded up to 608. The last output has the shape 0.75, wider than
  // the requested one, but it is upright and therefore keeps its full size.
  for (Case c : {Case{1920, 1080, 608, 1080}, Case{1080, 1920, 1080, 1920}, Case{1536, 2048, 1536, 2048}}) {
    AppOptions o = TinyHeadless();
    o.width = c.w, o.height = c.h;
    o.portraitAspect = 1080.0f / 1920.0f;
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Init(&error)) << error;
    EXPECT_EQ(app.width(), c.viewW);
    EXPECT_EQ(app.height(), c.viewH);
    // Cameras and the canvas fit the picture, not the whole output.
    EXPECT_EQ(app.world().Service<RenderSettings>().screenWidth(), c.viewW);
  }
}

// Outputs wider than the widest shape the game is laid out for, square ones
// included, show the picture centred in exactly that shape.
TEST(AppView, AnOutputWiderThanTheWidestShapeShowsThatShapeCentred) {
  struct Case {
    int w, h, viewW, viewH;
  };
  // Cut sizes keep exactly 3 to 4. For 901x701 the full height would need a width of 525.75, so
  // the height gives way by one pixel and the picture becomes 525x700. The last three outputs are
  // no wider than 0.75 and are shown whole.
  for (Case c : {Case{960, 540, 405, 540}, Case{900, 700, 525, 700}, Case{900, 900, 675, 900}, Case{901, 701, 525, 700},
                 Case{540, 960, 540, 960}, Case{1536, 2048, 1536, 2048}, Case{1080, 1920, 1080, 1920}}) {
    AppOptions o = TinyHeadless();
    o.width = c.w, o.height = c.h;
    // Both limits are the same here, so outputs just wider than the widest shape are cut as well
    // as clearly wide ones.
    o.portraitAspect = o.widestAspect = 0.75f;
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Init(&error)) << error;
    EXPECT_EQ(app.width(), c.viewW) << c.w << "x" << c.h;
    EXPECT_EQ(app.height(), c.viewH) << c.w << "x" << c.h;
    const auto& rs = app.world().Service<RenderSettings>();
    EXPECT_EQ(rs.screenWidth(), c.viewW);
    EXPECT_EQ(rs.screenHeight(), c.viewH);
    // An output shown whole may be narrower than 0.75, as 540x960 is, so the exact shape is
    // required only where the width was cut.
    if (c.viewW != c.w) {
      EXPECT_FLOAT_EQ(static_cast<float>(c.viewW) / static_cast<float>(c.viewH), 0.75f);
    }
  }
}

TEST(EventTranslator, WindowStates) {
  EventTranslator t;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Each notice is translated by itself: minimising and losing focus give two pauses, and joining
  // them is left to a later stage. Moving the window gives nothing, so eight events become seven
  // words.
  EXPECT_EQ(Translate(t, {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                          Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                          Window(SDL_WINDOWEVENT_SIZE_CHANGED), Window(SDL_WINDOWEVENT_MOVED),
                          Window(SDL_WINDOWEVENT_CLOSE), quit}),
            (std::vector<std::string>{"pause", "pause", "resume", "resume", "resized", "quit", "quit"}));
}

TEST(EventTranslator, FocusLossReleasesHeldPointersWhereTheyWere) {
  EventTranslator t;
  t.SetSizes(100, 100, 100, 100);
  // Losing focus gives only the pause. The translator still holds both pointers afterwards, and
  // the caller has to ask for their release.
  EXPECT_EQ(Translate(t, {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f),
                          Mouse(SDL_MOUSEMOTION, 5, 6), Window(SDL_WINDOWEVENT_FOCUS_LOST)}),
            (std::vector<std::string>{"down#0@1,99", "down#1@50,50", "move#0@5,94", "pause"}));
  // Gives one Up for each held pointer at its last known place, so the mouse is released at (5,
  // 94) and not at its press (1, 99). The pointers are then forgotten, which is why the late
  // button release and a second call both come back empty.
  std::vector<PointerEvent> ups = t.ReleaseHeld();
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_EQ(ups[0].phase, PointerEvent::Phase::Up);
  EXPECT_EQ(ups[0].id, 0);
  EXPECT_EQ(ups[0].position, Vec2(5, 94));
  EXPECT_EQ(ups[1].id, 1);
  // The real release arriving late is no second release and no tap.
  EXPECT_TRUE(Translate(t, {Mouse(SDL_MOUSEBUTTONUP, 5, 6)}).empty());
  EXPECT_TRUE(t.ReleaseHeld().empty());
}

// ---- the app's pause path

class Pauses : public Component {
 public:
  // Keeps every notice in order, so a repeated pause would show up as two equal values in a row.
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};

// A phone's background notice is handled inside the event filter: the pause
// has run by the time the system's call returns, and the event never queues.
TEST(AppPause, BackgroundNoticesPauseBeforeTheCallReturns) {
  AppOptions o = TinyHeadless();
  App app(o);
  std::string error;
  ASSERT_TRUE(app.Init(&error)) << error;
  Pauses* p = app.world().CreateObject("P")->AddComponent<Pauses>();
  // SDL_PushEvent runs the event filter before it queues anything, so the effect can be read right
  // after the call, without a frame being stepped.
  auto push = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  };
  push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_EQ(p->seen, (std::vector<bool>{true}));
  // The second background notice must not pause again, and the first foreground notice is too
  // early to resume; only the one saying that the app is in front does that.
  push(SDL_APP_DIDENTERBACKGROUND);
  push(SDL_APP_WILLENTERFOREGROUND);
  EXPECT_EQ(p->seen, (std::vector<bool>{true}));
  push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
  SDL_PumpEvents();
  // Without a buffer the call just counts the queued events in this range, which takes in all four
  // notices pushed above.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_APP_TERMINATING, SDL_APP_DIDENTERFOREGROUND), 0);
}

TEST(AppPause, PauseHookReplacesTheBroadcast) {
  AppOptions o = TinyHeadless();
  App app(o);
  std::string error;
  ASSERT_TRUE(app.Init(&error)) << error;
  Pauses* p = app.world().CreateObject("P")->AddComponent<Pauses>();
  std::vector<bool> hooked;
  // Once a hook is set, components no longer receive OnApplicationPause from the app; passing the
  // news on is up to the hook.
  app.SetPauseHook([&](World&, bool paused) { hooked.push_back(paused); });
  app.SetPaused(true);
  // Quitting pauses an app that is still running. This one is paused already, so the hook must not
  // be called a second time.
  app.Quit();
  EXPECT_EQ(hooked, (std::vector<bool>{true}));
  EXPECT_TRUE(p->seen.empty());
}

// A real window (on SDL's dummy video driver): minimise plus focus loss is one
// pause, and closing the window pauses before the loop ends.
TEST(AppWindow, WindowEventsPauseOnceAndCloseQuitsAfterAPause) {
  // Whatever display this runs on, the window opens on the dummy driver.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  AppOptions o;
  o.dataDir = std::filesystem::path(testing::TempDir()) / "app_window_data";
  o.allowWindowWithoutDisplay = true;
  App app(o);
  std::string error;
  // A machine that cannot open even this window skips the test instead of failing it. Init is the
  // only step treated this way.
  if (!app.Init(&error)) GTEST_SKIP() << "no window here: " << error;
  EXPECT_EQ(app.width(), 540);
  EXPECT_EQ(app.height(), 960);
  // A window's screenshot is read back from the renderer.
  std::filesystem::path shot = std::filesystem::path(testing::TempDir()) / "app_window_shot.png";
  ASSERT_TRUE(app.Screenshot(shot, &error)) << error;
  SDL_Surface* img = IMG_Load(shot.string().c_str());
  ASSERT_NE(img, nullptr) << IMG_GetError();
  EXPECT_EQ(img->w, 540);
  EXPECT_EQ(img->h, 960);
  SDL_FreeSurface(img);
  std::filesystem::remove(shot);
  Pauses* p = app.world().CreateObject("P")->AddComponent<Pauses>();
  int taps = 0;
  // The comma operator counts the tap first and then returns true.
  app.SetTapHook([&](World&, Vec2) { return ++taps, true; });
  // The window id sits at the same place in window, motion and button events, so setting it
  // through `window` serves mouse events too. The event is taken by value, so the caller's copy is
  // not changed.
  auto push = [](SDL_Event e) {
    e.window.windowID = 0;
    SDL_PushEvent(&e);
  };
  push(Window(SDL_WINDOWEVENT_MINIMIZED));
  push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  // One frame takes both notices from the queue. The translator turns them into two pauses, yet
  // the component hears of one.
  app.StepFrame();
  EXPECT_EQ(p->seen, (std::vector<bool>{true}));
  push(Window(SDL_WINDOWEVENT_RESTORED));
  push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  push(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  // The press and release are queued behind the two resume notices and handled in the same frame,
  // giving one resume and one tap.
  app.StepFrame();
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(taps, 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The quit has to be queued before Run starts, or the loop below would have nothing to end it.
  SDL_PushEvent(&quit);
  app.Run();  // returns once the quit is seen
  EXPECT_TRUE(app.quitting());
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false, true}));
  std::filesystem::remove_all(o.dataDir);
}

TEST(AppData, HeadlessWithoutAFolderUsesAPrivateOneRemovedAtExit) {
  // Declared outside the block so that the path outlives the app and can be checked after its
  // destructor has run.
  std::filesystem::path dir;
  {
    AppOptions o = TinyHeadless();
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Init(&error)) << error;
    dir = app.dataDir();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
  }
  EXPECT_FALSE(std::filesystem::exists(dir));

  AppOptions o = TinyHeadless();
  o.dataDir = std::filesystem::path(testing::TempDir()) / "app_data_given" / "nested";
  // Clears what an earlier run may have left, so finding the folder later proves that Init created
  // it, missing parent included.
  std::filesystem::remove_all(o.dataDir);
  o.deviceLanguage = "TH";
  {
    App app(o);
    std::string error;
    ASSERT_TRUE(app.Init(&error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));
    // The game reads both through the world's environment.
    const Environment& env = app.world().Service<Environment>();
    EXPECT_EQ(env.dataDir(), o.dataDir);
    EXPECT_EQ(env.deviceLanguage(), "TH");
  }
  EXPECT_TRUE(std::filesystem::is_directory(o.dataDir));  // the player's folder stays
  // Removes "app_data_given" as well, not just the nested folder inside it.
  std::filesystem::remove_all(o.dataDir.parent_path());
}

TEST(AppScene, AFailingFirstSceneReportsTheLoader) {
  AppOptions o = TinyHeadless();
  // A missing asset folder does not stop Init; the fault first appears when a scene is loaded, and
  // the message has to name that scene.
  o.assetDir = std::filesystem::path(testing::TempDir()) / "no_assets_here";
  App app(o);
  std::string error;
  ASSERT_TRUE(app.Init(&error)) << error;
  EXPECT_FALSE(app.LoadFirstScene("Demo", &error));
  EXPECT_NE(error.find("Demo"), std::string::npos) << error;
}

// ---- command line

TEST(CommandLine, Options) {
  // The list starts with the first option and has no program name in front. A value may follow as
  // the next argument or after "=", and the language goes through the same normalizing as the
  // device's, so "th" is stored as "TH".
  CommandLine cl = ParseCommandLine({"--headless", "--script", "a.txt", "--data-dir=d", "--seed", "12",
                                     "--device-lang", "th", "--size", "720x1280", "--assets", "as"});
  // Stops here on a parse error, since the checks below would only repeat the same failure in many
  // forms.
  ASSERT_EQ(cl.error, "");
  EXPECT_TRUE(cl.app.headless);
  EXPECT_FALSE(cl.help);
  EXPECT_EQ(cl.script, "a.txt");
  EXPECT_EQ(cl.app.dataDir, "d");
  EXPECT_EQ(cl.app.seed, 12u);
  EXPECT_EQ(cl.app.deviceLanguage, "TH");
  EXPECT_EQ(cl.app.width, 720);
  EXPECT_EQ(cl.app.height, 1280);
  EXPECT_EQ(cl.app.assetDir, "as");
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_FALSE(ParseCommandLine({}).app.headless);
}

TEST(CommandLine, BadOptionsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  };
  // A missing value and an empty one are separate faults: "--script" has nothing after it, while
  // "--data-dir=" gives an empty folder. Sizes are held to a range as well as a form, so a width
  // of 0 and a height of 99999 are refused with the same message as "100".
  const Case cases[] = {
      {{"--fly"}, "unknown option \"--fly\""},
      {{"--script"}, "--script needs a value"},
      {{"--seed", "x"}, "--seed needs a whole number"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--size", "100"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "0x10"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "100x99999"}, "--size needs WIDTHxHEIGHT"},
      {{"--device-lang", "english"}, "--device-lang needs two letters"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--renderer", "gpu"}, "--renderer takes auto, accelerated or software"},
  };
  for (const Case& c : cases) {
    std::string err = ParseCommandLine(c.args).error;
    // Only a fragment is searched for, and the first argument is printed with the error to tell
    // which row failed.
    EXPECT_NE(err.find(c.fault), std::string::npos) << c.args[0] << ": " << err;
  }
}

TEST(CommandLine, RendererChoice) {
  using WR = AppOptions::WindowRenderer;
  // With no option given the choice stays at Auto, the same as asking for it by name.
  EXPECT_EQ(ParseCommandLine({}).app.windowRenderer, WR::Auto);
  EXPECT_EQ(ParseCommandLine({"--renderer", "software"}).app.windowRenderer, WR::Software);
  EXPECT_EQ(ParseCommandLine({"--renderer=accelerated"}).app.windowRenderer, WR::Accelerated);
  EXPECT_EQ(ParseCommandLine({"--renderer", "auto"}).app.windowRenderer, WR::Auto);
}

// OpenGL renderer strings: the rasterisers that run on the CPU, and GPUs.
TEST(WindowRenderer, SoftwareGlRenderersAreKnownByName) {
  // Two of the GPU strings contain "Mesa" or "LLVM", so those words alone must not count as
  // software; the match has to be on a rasteriser's own name, such as "llvmpipe". An empty string
  // counts as not software.
  struct Case {
    const char* gl;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareGlRenderer(c.gl), c.software) << c.gl;
}

}  // namespace
