#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Screenshots of the test frames land in the build tree (build/<preset>/render-shots), for looking at.
std::string ShotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(POTION_TEST_ASSET_DIR).parent_path() / "render-shots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult Near(SDL_Color c, Rgb want, int tol = 12) {
  if (std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255};
constexpr Rgb kBackground{20, 20, 40};

// A 200 x 400 software screen looking at world x -1..1, y -2..2 (100 px per unit).
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents(ComponentRegistry::Global());
    ASSERT_TRUE(screen.ok());
    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 2;
    cam->backgroundColor = {20 / 255.f, 20 / 255.f, 40 / 255.f, 1};
  }

  SpriteRenderer* AddSprite(const std::string& name, const std::string& sprite, Vec2 pos) {
    GameObject* g = world.CreateObject(name);
    g->transform().SetPosition({pos.x, pos.y, 0});
    auto* s = g->AddComponent<SpriteRenderer>();
    s->sprite = sprite;
    return s;
  }

  void Draw() { renderer.RenderFrame(world, screen.width(), screen.height()); }
  // The pixel under a world point.
  SDL_Color At(Vec2 w) {
    Vec3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
    Vec2 sdl = ScreenToSdl({s.x, s.y}, screen.height());
    return screen.PixelAt(static_cast<int>(std::floor(sdl.x)), static_cast<int>(std::floor(sdl.y)));
  }

  World world{POTION_TEST_FIXTURE_DIR};
  SoftwareScreen screen{200, 400};
  Renderer renderer{screen.renderer()};
  Camera* cam = nullptr;
};

TEST_F(RenderTest, SortsByLayerThenOrderThenHeight) {
  struct Case {
    const char* what;
    const char* redLayer;
    int redOrder;
    float redY;
    const char* blueLayer;
    int blueOrder;
    float blueY;
    bool redOnTop;
  };
  const Case cases[] = {
      {"later layer wins over higher order", "Foreground", 0, 0.2f, "Default", 10, -0.2f, true},
      {"earlier layer loses to lower order", "Background", 10, -0.2f, "Default", 0, 0.2f, false},
      {"higher order wins in a layer", "Default", 1, 0.2f, "Default", 0, -0.2f, true},
      {"equal order: lower on screen in front", "Default", 3, -0.2f, "Default", 3, 0.2f, true},
      {"equal order: higher on screen behind", "Default", 3, 0.2f, "Default", 3, -0.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Create the blue one second so creation order alone would put it on top.
    SpriteRenderer* red = AddSprite("Red", "red_square", {0, c.redY});
    SpriteRenderer* blue = AddSprite("Blue", "blue_square", {0, c.blueY});
    red->sortingLayer = c.redLayer;
    red->sortingOrder = c.redOrder;
    blue->sortingLayer = c.blueLayer;
    blue->sortingOrder = c.blueOrder;
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), c.redOnTop ? kRed : kBlue));
    EXPECT_EQ(DrawOrder::Before(DrawOrderKey(blue->gameObject()), DrawOrderKey(red->gameObject())), c.redOnTop);
    world.DestroyImmediate(red->gameObject());
    world.DestroyImmediate(blue->gameObject());
  }
  // Objects without a renderer are behind everything; a renderer on a child counts for its parent.
  GameObject* bare = world.CreateObject("Bare");
  GameObject* holder = world.CreateObject("Holder");
  AddSprite("Child", "red_square", {0, 0})->gameObject()->transform().SetParent(holder);
  EXPECT_FALSE(DrawOrderKey(bare).hasRenderer());
  EXPECT_TRUE(DrawOrderKey(holder).hasRenderer());
  EXPECT_TRUE(DrawOrder::Before(DrawOrderKey(bare), DrawOrderKey(holder)));
}

TEST_F(RenderTest, CameraConversionsRoundTripAtTwoAspects) {
  cam->transform().SetPosition({3, -5, -10});
  cam->orthographicSize = 6;
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    cam->SetPixelSize(w, h);
    float aspect = static_cast<float>(w) / h;
    EXPECT_FLOAT_EQ(cam->aspect(), aspect);
    Vec3 bl = cam->ViewportToWorldPoint({0, 0, 0});
    Vec3 tr = cam->ViewportToWorldPoint({1, 1, 1});
    EXPECT_NEAR(bl.x, 3 - 6 * aspect, 1e-4);
    EXPECT_NEAR(bl.y, -11, 1e-4);
    EXPECT_NEAR(tr.y - bl.y, 12, 1e-4);  // orthographic size is half the visible height
    EXPECT_NEAR(tr.z, -9, 1e-4);
    // Screen origin is the bottom-left pixel corner, y up.
    Vec3 s0 = cam->ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(s0.x, bl.x, 1e-4);
    EXPECT_NEAR(s0.y, bl.y, 1e-4);
    Vec3 centre = cam->WorldToScreenPoint({3, -5, 0});
    EXPECT_NEAR(centre.x, w / 2.0f, 1e-2);
    EXPECT_NEAR(centre.y, h / 2.0f, 1e-2);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-4.25f, 7.5f, 0}, Vec3{10, -30, 0}}) {
      Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(back.x, p.x, 1e-3);
      EXPECT_NEAR(back.y, p.y, 1e-3);
      Vec3 v = cam->WorldToViewportPoint(p);
      Vec3 back2 = cam->ViewportToWorldPoint(v);
      EXPECT_NEAR(back2.x, p.x, 1e-3);
      EXPECT_NEAR(back2.y, p.y, 1e-3);
    }
  }
  // SDL pixels are y-down.
  EXPECT_EQ(SdlToScreen({10, 0}, 1920), Vec2(10, 1920));
  EXPECT_EQ(ScreenToSdl(SdlToScreen({7, 33}, 100), 100), Vec2(7, 33));
}

TEST_F(RenderTest, MainCameraIsTheMarkedOneElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(world), cam);
  GameObject* other = world.CreateObject("Other Camera");
  Camera* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), cam);
  second->isMain = true;
  EXPECT_EQ(Camera::main(world), second);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(world), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  // Without a camera the frame is only cleared.
  Draw();
}

TEST_F(RenderTest, DrawsSvgSpritesWithTheirColoursAndTint) {
  AddSprite("Red", "red_square", {-0.5f, 1});
  SpriteRenderer* blue = AddSprite("Blue", "blue_square", {0.5f, -1});
  Draw();
  EXPECT_TRUE(Near(At({-0.5f, 1}), kRed));
  EXPECT_TRUE(Near(At({-0.95f, 0.55f}), kRed));       // just inside the corner
  EXPECT_TRUE(Near(At({0.05f, 1}), kBackground));      // just outside its right edge
  EXPECT_TRUE(Near(At({0.5f, -1}), kBlue));
  EXPECT_TRUE(Near(At({0.5f, 0}), kBackground));
  EXPECT_TRUE(Near(screen.PixelAt(0, 0), kBackground));
  EXPECT_EQ(renderer.lastStats().sprites, 2);
  EXPECT_TRUE(SaveScreenshotPNG(screen.renderer(), ShotPath("two_sprites.png")));

  // A half-transparent white tint blends blue with the background.
  blue->color = {1, 1, 1, 0.5f};
  Draw();
  EXPECT_TRUE(Near(At({0.5f, -1}), {10, 10, 148}, 6));
  // A red tint on blue leaves nothing.
  blue->color = {1, 0, 0, 1};
  Draw();
  EXPECT_TRUE(Near(At({0.5f, -1}), {0, 0, 0}));

  SurfacePtr shot(IMG_Load(ShotPath("two_sprites.png").c_str()));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 200);
  EXPECT_EQ(shot->h, 400);
}

TEST_F(RenderTest, FlipsRotationScaleAndPivot) {
  // quadrants.svg: red top-left, green top-right, blue bottom-left, yellow bottom-right.
  struct Case {
    const char* what;
    float rotation;
    bool flipX, flipY;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"plain", 0, false, false, kRed, kGreen, kBlue, kYellow},
      {"flipX", 0, true, false, kGreen, kRed, kYellow, kBlue},
      {"flipY", 0, false, true, kBlue, kYellow, kRed, kGreen},
      {"both flips", 0, true, true, kYellow, kBlue, kGreen, kRed},
      {"rotated 90 counter-clockwise", 90, false, false, kGreen, kYellow, kRed, kBlue},
  };
  SpriteRenderer* s = AddSprite("Quad", "quadrants", {0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->transform().SetRotation(c.rotation);
    s->flipX = c.flipX;
    s->flipY = c.flipY;
    Draw();
    EXPECT_TRUE(Near(At({-0.25f, 0.25f}), c.topLeft));
    EXPECT_TRUE(Near(At({0.25f, 0.25f}), c.topRight));
    EXPECT_TRUE(Near(At({-0.25f, -0.25f}), c.bottomLeft));
    EXPECT_TRUE(Near(At({0.25f, -0.25f}), c.bottomRight));
  }
  // Scale doubles the picture about its pivot.
  s->transform().SetRotation(0);
  s->flipX = s->flipY = false;
  s->transform().SetLocalScale({2, 2, 1});
  Draw();
  EXPECT_TRUE(Near(At({-0.9f, 0.9f}), kRed));
  EXPECT_TRUE(Near(At({0.9f, -0.9f}), kYellow));
  world.DestroyImmediate(s->gameObject());

  // footed.svg: 50 x 100 at 50 px per unit with its pivot at the bottom edge.
  SpriteRenderer* f = AddSprite("Footed", "footed", {0, -1});
  EXPECT_EQ(f->size(), Vec2(1, 2));
  Draw();
  EXPECT_TRUE(Near(At({0, 0.9f}), kWhite));
  EXPECT_TRUE(Near(At({0, -0.9f}), kWhite));
  EXPECT_TRUE(Near(At({0, -1.1f}), kBackground));
  EXPECT_TRUE(Near(At({0.6f, 0}), kBackground));
  Rect b;
  ASSERT_TRUE(f->WorldBounds(b));
  EXPECT_NEAR(b.x, -0.5f, 1e-5);
  EXPECT_NEAR(b.y, -1, 1e-5);
  EXPECT_NEAR(b.h, 2, 1e-5);
  // A flip mirrors about the pivot, like a negative scale: flipped upside down it hangs below its foot.
  f->transform().SetPosition({0, 1, 0});
  f->flipY = true;
  Draw();
  EXPECT_TRUE(Near(At({0, -0.9f}), kWhite));
  EXPECT_TRUE(Near(At({0, 1.1f}), kBackground));
}

TEST_F(RenderTest, MissingSpriteDrawsNothingAndWarnsOncePerName) {
  std::vector<std::string> warnings;
  LogSink old = SetLogSink([&](LogLevel l, std::string_view line) {
    if (l == LogLevel::Warning) warnings.emplace_back(line);
  });
  AddSprite("Ghost", "no_such_sprite", {0, 0});
  AddSprite("Ghost2", "no_such_sprite", {0.5f, 0});
  AddSprite("Escape", "../world/scenes/Home", {0, 1});
  AddSprite("Red", "red_square", {0, -1});
  Draw();
  Draw();
  SetLogSink(old);
  EXPECT_TRUE(Near(At({0, 0}), kBackground));
  EXPECT_TRUE(Near(At({0, -1}), kRed));
  EXPECT_EQ(renderer.lastStats().sprites, 1);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("no_such_sprite"), std::string::npos);
  EXPECT_NE(warnings[1].find("../world/scenes/Home"), std::string::npos);
}

TEST_F(RenderTest, ZoomingInRasterisesTheSvgAtALargerStep) {
  SpriteRenderer* s = AddSprite("Red", "red_square", {0, 0});
  const SpriteInfo* info = s->spriteInfo();
  ASSERT_NE(info, nullptr);
  TextureCache& cache = renderer.textures();
  Draw();  // 100 px wide
  EXPECT_EQ(cache.LastRasterWidth(info->file), 128);
  size_t rasters = cache.rasterisations();
  cam->orthographicSize = 1.9f;  // 105 px: same step
  Draw();
  EXPECT_EQ(cache.rasterisations(), rasters);
  cam->orthographicSize = 0.5f;  // 400 px
  Draw();
  EXPECT_EQ(cache.LastRasterWidth(info->file), 512);
  EXPECT_EQ(cache.rasterisations(), rasters + 1);
  EXPECT_TRUE(Near(At({0, 0}), kRed));
  cam->orthographicSize = 2;  // back: the smaller step is still cached
  Draw();
  EXPECT_EQ(cache.LastRasterWidth(info->file), 128);
  EXPECT_EQ(cache.rasterisations(), rasters + 1);
  // Renderer loss frees everything; the next frame rasterises again.
  renderer.OnDeviceReset();
  EXPECT_EQ(cache.textureCount(), 0u);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kRed));
}

TEST_F(RenderTest, RenderBufferScaleKeepsThePictureInPlace) {
  AddSprite("Red", "red_square", {-0.5f, 1});
  AddSprite("Blue", "blue_square", {0.5f, -1});
  world.Service<RenderSettings>().SetRenderScale(0.5f, 0.5f);
  Draw();
  EXPECT_TRUE(Near(At({-0.5f, 1}), kRed));
  EXPECT_TRUE(Near(At({0.5f, -1}), kBlue));
  EXPECT_TRUE(Near(At({0.5f, 1}), kBackground));
  // A screen-space pass draws after the upscale, at full size.
  int passW = 0;
  renderer.AddPass("canvas", Renderer::kScreenPasses, [&](RenderContext& ctx) { passW = ctx.width; });
  Draw();
  EXPECT_EQ(passW, 200);
  EXPECT_TRUE(SaveScreenshotPNG(screen.renderer(), ShotPath("half_scale.png")));
}

}  // namespace
