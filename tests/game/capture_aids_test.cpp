// The developers' aids placed in the Main scene: the screenshot key, the
// camera snapshot and the finger cursor; all of them only in development runs.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/platform/input_state.h"
#include "engine/render/captures.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_input.h"
#include "game/core/game_manager.h"
#include "game/devtools/cursor_shower.h"
#include "game/devtools/screenshot_snaper.h"
#include "game/devtools/texture_capture.h"
#include "game/game_components.h"
#include "game_test_support.h"

namespace fs = std::filesystem;

namespace {

// Gives a null pointer when the file cannot be opened or decoded, so callers assert on it before
// reading a field. The 1 passed to IMG_Load_RW makes SDL_image close the stream on success and on
// failure alike.
engine::SurfacePtr Load(const fs::path& p) {
  SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb");
  return engine::SurfacePtr(rw ? IMG_Load_RW(rw, 1) : nullptr);
}

class CaptureAidsTest : public ::testing::Test {
 protected:
  // Called by each test rather than from SetUp, because the run kind differs between tests. It
  // returns void because gtest's ASSERT macros need that, and hands its results over in the
  // fixture's fields.
  void Start(bool development) {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("capture");
    gametest::WriteSaveFile(dir, gametest::PlayedRecord(300));
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    // Set before the Main scene loads, so components that start with the scene already find the
    // run kind in place.
    world->Service<engine::Environment>().SetDevelopmentRun(development);
    world->Service<engine::RenderSettings>().SetScreenSize(1080, 1920);
    engine::Captures& captures = world->Service<engine::Captures>();
    captures.SetRenderer(&renderer);
    // Draws the world afresh onto the software screen and reads the pixels back, so a shot has
    // that screen's size, 1080 x 1920. The lambda holds the fixture itself and must not be called
    // once the fixture is gone.
    captures.SetScreenSource([this](std::string*) {
      renderer.RenderFrame(*world, screen.width(), screen.height());
      return engine::ReadPixels(screen.renderer());
    });
    world->LoadSceneNow("Main");
    world->Step(1.0f / 60.0f);
    ASSERT_NE(GameManager::Ins, nullptr);
    engine::GameObject* tools = world->Find("DevTools");
    ASSERT_NE(tools, nullptr) << "the Main scene carries the aids";
    snaper = tools->GetComponent<ScreenshotSnaper>();
    capture = tools->GetComponent<TextureCapture>();
    cursor = tools->GetComponentInChildren<CursorShower>(true);
    ASSERT_TRUE(snaper && capture && cursor);
  }
  // The clock is static, so one pinned by a test would carry over into the next. The world goes
  // before its data folder is deleted, and while the renderer and the screen it draws on still
  // exist.
  void TearDown() override {
    ScreenshotSnaper::clock = engine::LocalNow;
    world.reset();
    fs::remove_all(dir);
  }
  void Frame() {
    world->Step(1.0f / 60.0f);
    world->Service<engine::Captures>().TakeScreenshots();  // what the app does after each frame
  }
  // Runs one whole frame, so a shot asked for by the key is on disk on return. No key release is
  // sent; each call still counts as a new press.
  void PressKey(const char* name) {
    world->Service<engine::InputState>().KeyDown(engine::KeyFromName(name));
    Frame();
  }
  fs::path captures() const { return dir / "captures"; }
  // The error_code overload turns a missing folder into an empty list instead of an exception.
  // Directory order is unspecified, hence the sort before names are compared.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(captures(), ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir;
  // Declared before the renderer, which is built from it: members are initialised in declaration
  // order and destroyed in reverse.
  engine::SoftwareScreen screen{1080, 1920};
  engine::Renderer renderer{screen.renderer()};
  std::unique_ptr<engine::World> world;
  // These three point into the loaded scene and own nothing; they are valid from the end of Start
  // until TearDown resets the world.
  ScreenshotSnaper* snaper = nullptr;
  TextureCapture* capture = nullptr;
  CursorShower* cursor = nullptr;
};

}  // namespace

TEST_F(CaptureAidsTest, TheKeyTakesAJpegNamedByTheClockAndNeverOverwrites) {
  Start(true);
  // A fixed time makes the file name predictable: day 5, month 3 and 14:03:09 become
  // "05-March-2025 140309", each part padded to two digits.
  ScreenshotSnaper::clock = [] { return engine::LocalDateTime{2025, 3, 5, 14, 3, 9}; };
  gametest::LogCapture log;
  PressKey("Return");  // not its key
  EXPECT_TRUE(Files().empty());
  PressKey("Space");
  EXPECT_TRUE(log.Contains("-- Snap the screenshot!!! --"));
  ASSERT_EQ(Files(), std::vector<std::string>{"Screenshot-05-March-2025 140309.jpg"})
      << "an empty path means the data folder's captures, made when missing";
  engine::SurfacePtr shot = Load(captures() / "Screenshot-05-March-2025 140309.jpg");
  ASSERT_TRUE(shot) << IMG_GetError();
  EXPECT_EQ(shot->w, 1080);
  EXPECT_EQ(shot->h, 1920);

  // The same second again: a second file, the first one kept.
  PressKey("Space");
  // The suffixed name sorts first because '-' comes before '.' in ASCII.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Screenshot-05-March-2025 140309-2.jpg",
                                               "Screenshot-05-March-2025 140309.jpg"}));
  // The month in the device's culture.
  world->Service<engine::Environment>().SetDeviceLanguage("es_ES.UTF-8");
  // The clock still stands at the same second, but the Spanish month makes a new name, so no
  // number is added.
  PressKey("Space");
  EXPECT_TRUE(fs::exists(captures() / "Screenshot-05-marzo-2025 140309.jpg"));
}

TEST_F(CaptureAidsTest, APlayersGameHasNoneOfTheAids) {
  Start(false);
  PressKey("Space");
  engine::GameObject* finger = cursor->image->gameObject();
  EXPECT_FALSE(finger->activeInHierarchy()) << "no finger over a player's game";
  gametest::LogCapture log;
  // The call reports true even though the snapshot is refused: the method was found and run, and
  // the refusal shows only in the log.
  EXPECT_TRUE(capture->InvokeMethod("SnapShot"));
  EXPECT_TRUE(log.Contains("development runs only"));
  // Covers both attempts, the key press and the refused snapshot.
  EXPECT_TRUE(Files().empty());
}

TEST_F(CaptureAidsTest, ASnapshotOfTheCameraInEachFormat) {
  Start(true);
  gametest::LogCapture log;
  capture->imageName = "t";
  capture->type = TextureCapture::ImageType::PNG;
  capture->InvokeMethod("SnapShot");
  EXPECT_TRUE(log.Contains("-- Snap the texture!!! --"));
  // No frame is stepped here: unlike the key's screenshot, the snapshot is written before
  // InvokeMethod returns.
  engine::SurfacePtr png = Load(captures() / "t.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->w, 256);
  EXPECT_EQ(png->h, 256);
  EXPECT_NE(png->format->Amask, 0u) << "PNG with alpha";

  capture->type = TextureCapture::ImageType::JPG;
  capture->width = 300, capture->height = 200;
  capture->InvokeMethod("SnapShot");
  engine::SurfacePtr jpg = Load(captures() / "t.jpg");
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->w, 300);
  EXPECT_EQ(jpg->format->BytesPerPixel, 3) << "JPG of 24-bit colour";

  capture->type = TextureCapture::ImageType::TGA;
  capture->InvokeMethod("SnapShot");
  capture->InvokeMethod("SnapShot");
  EXPECT_TRUE(fs::exists(captures() / "t.tga"));
  EXPECT_TRUE(fs::exists(captures() / "t-2.tga")) << "a second snapshot of the name is kept beside the first";
  // The path reported is the one really written, number included.
  EXPECT_EQ(capture->lastFile(), (captures() / "t-2.tga").string());

  // A folder of its own, inside the data folder when relative.
  capture->path = "shots/cam";
  // The name is free in this folder, so it gets no number, although t.tga and t-2.tga already
  // exist in captures.
  capture->InvokeMethod("SnapShot");
  EXPECT_TRUE(fs::exists(dir / "shots/cam/t.tga"));
}

TEST_F(CaptureAidsTest, NamesComeFromTheTargetThenTheNameThenTheSceneAndStaySafe) {
  Start(true);
  engine::GameObject* holder = world->CreateObject("Holder");
  engine::GameObject* off = world->CreateObject("Hidden", holder);
  // The hidden child is created ahead of the active one, so taking simply the first child would
  // give "Hidden".
  off->SetActive(false);
  engine::GameObject* on = world->CreateObject("Wall_M", holder);
  capture->target.Reset(holder);
  EXPECT_EQ(capture->ImageName(), "Wall_M") << "the first active child";
  on->SetName("../../etc/passwd");
  // Slashes turn into underscores and the leading dots are dropped, while dots further in stay:
  // "../../etc/passwd" gives ".._.._etc_passwd", then "_.._etc_passwd".
  EXPECT_EQ(capture->ImageName(), "_.._etc_passwd");
  on->SetActive(false);
  EXPECT_EQ(capture->ImageName(), "Main") << "no active child: the scene's name, not an empty one";
  capture->target.Reset(nullptr);
  EXPECT_EQ(capture->ImageName(), "Main");
  capture->imageName = "a/b\\c";
  EXPECT_EQ(capture->ImageName(), "a_b_c");
  capture->imageName = "..";
  // Without its leading dots nothing is left of "..", so the scene's name steps in as it does for
  // an empty name.
  EXPECT_EQ(capture->ImageName(), "Main");

  capture->InvokeMethod("SnapShot");
  EXPECT_EQ(Files(), std::vector<std::string>{"Main.jpg"});
  // Files() lists only the captures folder, so the data folder itself is checked here for a file
  // with an empty stem.
  EXPECT_FALSE(fs::exists(dir / ".jpg"));
}

TEST_F(CaptureAidsTest, TheFingerFollowsThePointerAndShowsPresses) {
  Start(true);
  engine::Image* image = cursor->image.get();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->gameObject()->activeInHierarchy());
  EXPECT_EQ(image->sprite, cursor->finger);
  auto& input = world->Service<engine::InputState>();
  auto& ui = world->Service<engine::UiInput>();

  // Position and presses arrive by separate services: InputState moves the finger, UiInput changes
  // its picture. Hovering therefore must leave the sprite alone.
  input.PointerAt({300, 700});  // the mouse hovering
  Frame();
  engine::Vec3 at = cursor->transform().position();
  EXPECT_NEAR(at.x, 300, 0.5);
  EXPECT_NEAR(at.y, 700, 0.5);
  EXPECT_EQ(image->sprite, cursor->finger);

  const engine::Vec2 p{540, 400};
  input.PointerAt(p);
  ui.PointerDown(p);
  Frame();
  EXPECT_EQ(image->sprite, cursor->press);
  Frame();
  // No new event came in this frame, so the pressed picture has to persist by itself until a
  // release.
  EXPECT_EQ(image->sprite, cursor->press) << "held";
  ui.PointerUp(p);
  Frame();
  EXPECT_EQ(image->sprite, cursor->finger);

  // A press and a release between two frames show the press until the next release.
  ui.PointerDown(p);
  ui.PointerUp(p);
  Frame();
  EXPECT_EQ(image->sprite, cursor->press);
  Frame();
  // The release was used up in the frame it shared with the press, so a further frame without
  // events does not bring the finger back.
  EXPECT_EQ(image->sprite, cursor->press);
  ui.PointerDown(p);
  Frame();
  // Here the release falls in a later frame than its press, and that is what restores the finger.
  ui.PointerUp(p);
  Frame();
  EXPECT_EQ(image->sprite, cursor->finger);
}
