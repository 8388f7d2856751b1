#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_draw.h"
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
    float redOffsetY = 0;
  };
  const Case cases[] = {
      {"later layer wins over higher order", "Foreground", 0, 0.2f, "Default", 10, -0.2f, true},
      {"earlier layer loses to lower order", "Background", 10, -0.2f, "Default", 0, 0.2f, false},
      {"higher order wins in a layer", "Default", 1, 0.2f, "Default", 0, -0.2f, true},
      {"equal order: lower on screen in front", "Default", 3, -0.2f, "Default", 3, 0.2f, true},
      {"equal order: higher on screen behind", "Default", 3, 0.2f, "Default", 3, -0.2f, false},
      {"a height offset sorts as if lower", "Default", 0, 0.2f, "Default", 0, -0.2f, true, -0.5f},
      {"a height offset sorts as if higher", "Default", 0, -0.2f, "Default", 0, 0.2f, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Create the blue one second so creation order alone would put it on top.
    SpriteRenderer* red = AddSprite("Red", "red_square", {0, c.redY});
    SpriteRenderer* blue = AddSprite("Blue", "blue_square", {0, c.blueY});
    red->sortingLayer = c.redLayer;
    red->sortingOrder = c.redOrder;
    red->sortingOffsetY = c.redOffsetY;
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

TEST_F(RenderTest, CapturesACameraIntoAnOffscreenTarget) {
  AddSprite("Red", "red_square", {-1, 1});  // top-left quarter of a square 4 x 4 view
  Draw();
  RenderTarget target(screen.renderer(), 64, 64);
  ASSERT_TRUE(target.ok());
  {
    auto bound = target.Bind();
    renderer.RenderCamera(world, *cam, 64, 64);
  }
  SurfacePtr pixels = target.ReadPixels();
  ASSERT_TRUE(pixels);
  ASSERT_EQ(pixels->w, 64);
  auto px = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 4;  // RGBA32
    return SDL_Color{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(Near(px(16, 16), kRed));
  EXPECT_TRUE(Near(px(4, 4), kBackground));
  EXPECT_TRUE(Near(px(48, 48), kBackground));
  // The camera follows the screen again afterwards, and the screen was left alone.
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  EXPECT_TRUE(Near(screen.PixelAt(0, 0), kBackground));
}

// ---------------------------------------------------------------- particles

class ParticleTest : public RenderTest {
 protected:
  ParticleSystem* AddEmitter(Vec2 pos) {
    GameObject* g = world.CreateObject("Emitter");
    g->transform().SetPosition({pos.x, pos.y, 0});
    auto* p = g->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->startSpeedMin = p->startSpeedMax = 0;
    p->startLifetime = 0.35f;
    p->emissionRate = 10;
    p->startSize = 0.5f;
    p->startColor = {1, 0, 0, 1};
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.1f);
  }
};

TEST_F(ParticleTest, EmitsAtItsRateAndExpiresAfterItsLifetime) {
  ParticleSystem* p = AddEmitter({0, 0});
  Frames(3);
  EXPECT_EQ(p->particleCount(), 0u);  // not playing
  p->Play();
  Frames(10);
  // One a frame, each living through ages 0, 0.1, 0.2 and 0.3.
  EXPECT_EQ(p->particleCount(), 4u);
  Draw();
  EXPECT_EQ(renderer.lastStats().particles, 4);
  EXPECT_TRUE(Near(At({0, 0}), kRed));
  EXPECT_TRUE(Near(At({0.3f, 0}), kBackground));  // 0.5 across: edge at 0.25

  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  Frames(1);
  EXPECT_EQ(p->particleCount(), 3u);  // no new ones, the old run out
  Frames(3);
  EXPECT_EQ(p->particleCount(), 0u);

  p->SetStartColor({0, 1, 0, 1});
  p->Burst(5);
  ASSERT_EQ(p->particleCount(), 5u);
  for (const auto& q : p->particles()) EXPECT_EQ(q.color, Color(0, 1, 0, 1));
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kGreen));
  p->maxParticles = 6;
  p->Burst(5);
  EXPECT_EQ(p->particleCount(), 6u);

  // Hidden, the effect is gone.
  p->gameObject()->SetActive(false);
  EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(ParticleTest, OneShotEmitsForItsDurationThenStops) {
  ParticleSystem* p = AddEmitter({0, 0});
  p->looping = false;
  p->duration = 0.5f;
  p->burstCount = 3;
  p->startLifetime = 10;
  p->gameObject()->SetActive(false);
  p->playOnAwake = true;
  p->gameObject()->SetActive(true);  // plays from the next frame on: the burst, then the rate
  EXPECT_FALSE(p->isPlaying());
  Frames(1);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 3u + 1u);
  Frames(8);
  EXPECT_EQ(p->particleCount(), 3u + 5u);  // half a second at 10 per second
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());  // until the last one dies
  Frames(100);
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleTest, MotionIsDeterministicAndFallsWithGravity) {
  auto run = [](uint64_t seed) {
    World w{POTION_TEST_FIXTURE_DIR};
    w.random().Seed(seed);
    auto* p = w.CreateObject("E")->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->startSpeedMin = 1;
    p->startSpeedMax = 3;
    p->angleMin = 45;
    p->angleMax = 135;
    p->gravity = 10;
    p->startLifetime = 5;
    p->Burst(20);
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    return p->particles();
  };
  auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 20u);
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    differs |= !(a[i].position == c[i].position);
    // Half a second of gravity 10 took 5 units per second off the launch velocity.
    Vec2 launch{a[i].velocity.x, a[i].velocity.y + 5};
    EXPECT_NEAR(std::atan2(launch.y, launch.x) / kDeg2Rad, 90, 45.01);
    EXPECT_GE(launch.Length(), 1 - 1e-3);
    EXPECT_LE(launch.Length(), 3 + 1e-3);
    EXPECT_LT(a[i].position.y, launch.y * 0.5f);  // fell behind the straight path
  }
  EXPECT_TRUE(differs);
}

// ---------------------------------------------------------------- lighting

TEST_F(RenderTest, LightsBrightenTheDarknessAroundThem) {
  SpriteRenderer* floor = AddSprite("Floor", "footed", {0, -2});
  floor->transform().SetLocalScale({3, 3, 1});  // white over the whole view
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), kWhite));

  world.Service<Lighting>().SetDarkness({0, 0, 0, 0.8f});
  GameObject* white = world.CreateObject("Lamp");
  white->transform().SetPosition({0.5f, 1, 0});
  Light2D* lamp = white->AddComponent<Light2D>();
  lamp->radius = 0.5f;
  GameObject* red = world.CreateObject("Red Lamp");
  red->transform().SetPosition({-0.5f, -1, 0});
  Light2D* redLamp = red->AddComponent<Light2D>();
  redLamp->radius = 0.5f;
  redLamp->color = {1, 0, 0, 1};
  int canvasPixel = -1;
  renderer.AddPass("canvas", Renderer::kScreenPasses, [&](RenderContext& ctx) {
    SDL_SetRenderDrawColor(ctx.sdl, 255, 255, 255, 255);
    SDL_Rect r{0, 0, 10, 10};
    SDL_RenderFillRect(ctx.sdl, &r);
    canvasPixel = 0;
  });
  Draw();
  EXPECT_EQ(renderer.lastStats().lights, 2);
  EXPECT_TRUE(Near(At({0, 0}), {51, 51, 51}, 3));           // darkness alone: 20% left
  EXPECT_TRUE(Near(At({-0.5f, 1}), {51, 51, 51}, 3));
  EXPECT_TRUE(Near(At({0.5f, 1}), kWhite, 6));              // under the white light
  EXPECT_GT(At({0.5f, 1.3f}).r, 80);                        // towards its edge still lit...
  EXPECT_LT(At({0.5f, 1.3f}).r, 220);                       // ...but dimmer
  EXPECT_TRUE(Near(At({0.5f, 1.55f}), {51, 51, 51}, 3));    // past its edge
  EXPECT_TRUE(Near(At({-0.5f, -1}), {255, 51, 51}, 6));     // a red light adds red only
  EXPECT_TRUE(Near(screen.PixelAt(2, 2), kWhite));          // the canvas is not darkened
  EXPECT_TRUE(SaveScreenshotPNG(screen.renderer(), ShotPath("lighting.png")));

  // A tinted darkness, a weaker light, a light switched off.
  world.Service<Lighting>().SetDarkness({0, 0, 1, 0.5f});
  lamp->intensity = 0.25f;
  redLamp->gameObject()->SetActive(false);
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), {128, 128, 255}, 3));
  EXPECT_TRUE(Near(At({0.5f, 1}), {191, 191, 255}, 4));
  EXPECT_TRUE(Near(At({-0.5f, -1}), {128, 128, 255}, 3));
  // No darkness: no lighting pass at all.
  world.Service<Lighting>().SetDarkness({0, 0, 0, 0});
  Draw();
  EXPECT_EQ(renderer.lastStats().lights, 0);
  EXPECT_TRUE(Near(At({0, 0}), kWhite));
}

// ---------------------------------------------------------------- visibility

class VisibilityProbe : public Component {
 public:
  int shown = 0, hidden = 0;
  void OnBecameVisible() override { ++shown; }
  void OnBecameInvisible() override { ++hidden; }
};

// The visible set follows every way a sprite's place in view changes: its own
// move, its parent's, the camera's, its picture, being disabled and enabled.
TEST_F(RenderTest, SpritesEnterAndLeaveTheVisibleSetAsTheyParentsOrTheCameraMove) {
  GameObject* holder = world.CreateObject("Holder");
  SpriteRenderer* s = AddSprite("Held", "red_square", {0, 0});
  s->transform().SetParent(holder, false);
  auto* probe = s->gameObject()->AddComponent<VisibilityProbe>();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool visible;
  } steps[] = {
      {"in view at the start", [] {}, true},
      {"moved out itself", [&] { s->transform().SetLocalPosition({5, 0, 0}); }, false},
      {"back in", [&] { s->transform().SetLocalPosition({0, 0, 0}); }, true},
      {"its parent moves out", [&] { holder->transform().SetPosition({0, 8, 0}); }, false},
      {"the camera follows", [&] { cam->transform().SetPosition({0, 8, -10}); }, true},
      {"the camera leaves", [&] { cam->transform().SetPosition({20, 0, -10}); }, false},
      {"the parent follows it", [&] { holder->transform().SetPosition({20, 0, 0}); }, true},
      {"the parent shrinks it to a dot far off", [&] {
         holder->transform().SetLocalScale({0.01f, 0.01f, 1});
         s->transform().SetLocalPosition({150, 0, 0});  // 1.5 units right once scaled
       }, false},
      {"the parent grows again", [&] { holder->transform().SetLocalScale({1, 1, 1}); s->transform().SetLocalPosition({0, 0, 0}); }, true},
      {"disabled", [&] { s->SetEnabled(false); }, false},
      {"enabled", [&] { s->SetEnabled(true); }, true},
      {"no picture", [&] { s->sprite = ""; }, false},
      {"a picture again", [&] { s->sprite = "red_square"; }, true},
      {"its object hidden", [&] { s->gameObject()->SetActive(false); }, false},
      {"shown", [&] { s->gameObject()->SetActive(true); }, true},
  };
  int shown = 0, hidden = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    bool was = s->isVisible();
    st.change();
    Draw();
    Draw();  // a second frame changes nothing
    EXPECT_EQ(s->isVisible(), st.visible);
    if (st.visible && !was) ++shown;
    if (!st.visible && was) ++hidden;
    EXPECT_EQ(probe->shown, shown);
    EXPECT_EQ(probe->hidden, hidden);
  }
  // The kept bounds follow a move of the parent made after they were computed.
  Rect before, after;
  ASSERT_TRUE(s->WorldBounds(before));
  holder->transform().SetPosition({23, 1, 0});
  ASSERT_TRUE(s->WorldBounds(after));
  EXPECT_NEAR(after.x - before.x, 3, 1e-4f);
  EXPECT_NEAR(after.y - before.y, 1, 1e-4f);
  EXPECT_NEAR(after.w, before.w, 1e-4f);
}

TEST_F(RenderTest, VisibilityNoticesFireOnceOnEnterAndLeave) {
  SpriteRenderer* s = AddSprite("Walker", "red_square", {5, 0});  // view is x -1..1
  auto* probe = s->gameObject()->AddComponent<VisibilityProbe>();
  Draw();
  EXPECT_EQ(probe->shown, 0);
  EXPECT_FALSE(s->isVisible());

  s->transform().SetPosition({1.4f, 0, 0});  // half a unit wide: its left edge peeks in
  Draw();
  Draw();
  EXPECT_EQ(probe->shown, 1);
  EXPECT_TRUE(s->isVisible());

  s->transform().SetPosition({0, 10, 0});
  Draw();
  Draw();
  EXPECT_EQ(probe->hidden, 1);
  EXPECT_FALSE(s->isVisible());

  // The camera moving counts the same; so does switching the renderer off.
  cam->transform().SetPosition({0, 10, -10});
  Draw();
  EXPECT_EQ(probe->shown, 2);
  s->SetEnabled(false);
  Draw();
  Draw();
  EXPECT_EQ(probe->hidden, 2);
  s->SetEnabled(true);
  Draw();
  EXPECT_EQ(probe->shown, 3);
  // A notice may switch a child "Light" on and off.
  GameObject* light = world.CreateObject("Light", s->gameObject());
  light->SetActive(false);
  struct Switch : Component {
    GameObject* target = nullptr;
    void OnBecameVisible() override { target->SetActive(true); }
    void OnBecameInvisible() override { target->SetActive(false); }
  };
  auto* sw = s->gameObject()->AddComponent<Switch>();
  sw->target = light;
  s->transform().SetPosition({0, 0, 0});
  Draw();
  EXPECT_FALSE(light->activeSelf());
  s->transform().SetPosition({0, 10, 0});
  Draw();
  EXPECT_TRUE(light->activeSelf());
  // A visible renderer destroyed between frames is simply dropped.
  s->transform().SetPosition({0, 10, 0});
  Draw();
  ASSERT_TRUE(s->isVisible());
  world.Destroy(s->gameObject());
  world.Step(0.1f);
  SpriteRenderer* next = AddSprite("Next", "red_square", {0, 10});
  Draw();
  EXPECT_TRUE(next->isVisible());
}

// ---------------------------------------------------------------- materials and twist

TEST_F(RenderTest, TwistMaterialDeformsOnlyWhenItsAmountIsSet) {
  SpriteRenderer* s = AddSprite("Look", "quadrants", {0, 0});
  s->transform().SetLocalScale({1.6f, 1.6f, 1});
  auto snapshot = [&] {
    Draw();
    SurfacePtr p = ReadPixels(screen.renderer());
    return std::vector<Uint8>(static_cast<Uint8*>(p->pixels), static_cast<Uint8*>(p->pixels) + p->h * p->pitch);
  };
  auto differing = [](const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
      if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
    return n;
  };
  const auto plain = snapshot();
  const size_t spritePixels = 160 * 160;

  MaterialLibrary& mats = world.Service<MaterialLibrary>();
  Material* twist = mats.Get(kTwistShader);
  ASSERT_NE(twist, nullptr);
  EXPECT_EQ(mats.Get(kTwistShader), twist);  // one shared material
  s->SetSharedMaterial(twist);
  EXPECT_EQ(s->material, "Twist");
  twist->SetFloat(kTwistUvAmount, 0);
  EXPECT_EQ(snapshot(), plain);
  twist->SetFloat(kTwistUvAmount, 0.0005f);  // drawn through the subdivided grid, barely turned
  EXPECT_LT(differing(snapshot(), plain), spritePixels / 100);
  twist->SetFloat(kTwistUvAmount, 1);
  const auto full = snapshot();
  EXPECT_GT(differing(full, plain), spritePixels / 5);
  EXPECT_TRUE(Near(At({0.78f, 0.78f}), kGreen));  // corners stay put
  EXPECT_TRUE(Near(At({-0.78f, -0.78f}), kBlue));
  EXPECT_TRUE(SaveScreenshotPNG(screen.renderer(), ShotPath("twist.png")));

  // Another renderer on the same material twists with it; back on the plain material it does not.
  SpriteRenderer* other = AddSprite("Other", "quadrants", {0, 1.5f});
  other->material = "Twist";
  EXPECT_EQ(other->sharedMaterial(), twist);
  s->SetSharedMaterial(nullptr);
  EXPECT_EQ(s->material, "");
  other->SetEnabled(false);
  EXPECT_EQ(snapshot(), plain);

  // Named materials from asset data; a missing one draws plainly.
  Material* swirl = mats.Get("Swirl");
  ASSERT_NE(swirl, nullptr);
  EXPECT_EQ(swirl->shader(), kTwistShader);
  EXPECT_FLOAT_EQ(swirl->GetFloat(kTwistUvAmount), 0.5f);
  s->material = "NoSuchMaterial";
  EXPECT_EQ(s->sharedMaterial(), nullptr);
  EXPECT_EQ(snapshot(), plain);
}

}  // namespace

TEST_F(RenderTest, HugeSvgIsCutToTheScreenAndTruncatedOneNamed) {
  std::vector<std::string> warnings;
  LogSink old = SetLogSink([&](LogLevel l, std::string_view line) {
    if (l == LogLevel::Warning) warnings.emplace_back(line);
  });
  // 120 x 120 units at 100 px a unit: a picture 12000 px a side, mirrored, on a 200 x 400 screen.
  SpriteRenderer* huge = AddSprite("Huge", "huge", {0, 0});
  huge->flipX = true;
  AddSprite("Cut", "cut", {0, 1});
  Draw();
  SetLogSink(old);
  EXPECT_TRUE(Near(At({-0.5f, 0}), kBlue));  // mirrored: the right half shows on the left
  EXPECT_TRUE(Near(At({0.5f, 0}), kGreen));
  EXPECT_TRUE(Near(At({0.9f, 1.9f}), kGreen));
  bool declared = false, truncated = false;
  for (const auto& w : warnings) {
    declared |= w.find("\"huge\" declares 12000 x 12000") != std::string::npos;
    truncated |= w.find("cut.svg is truncated") != std::string::npos;
  }
  EXPECT_TRUE(declared);
  EXPECT_TRUE(truncated);
}

// A picture centred on a wider output draws into a viewport that does not
// start at the output's corner: destinations count from the viewport's corner.
TEST(SpriteDrawTest, AnOffsetViewportCutsInItsOwnCoordinates) {
  SoftwareScreen screen{200, 100};
  SDL_Texture* tex = SDL_CreateTexture(screen.renderer(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 10, 10);
  ASSERT_NE(tex, nullptr);
  const SDL_Rect view{75, 10, 50, 80};
  ASSERT_EQ(SDL_RenderSetViewport(screen.renderer(), &view), 0);
  struct Case {
    SDL_FRect dst;
    bool visible;
    SDL_FRect cut;
  };
  const Case cases[] = {
      {{0, 0, 20, 20}, true, {0, 0, 20, 20}},      // at the viewport's corner: all of it
      {{40, 70, 20, 20}, true, {40, 70, 10, 10}},  // over its far corner: cut there
      {{-10, 0, 20, 20}, true, {0, 0, 10, 20}},    // left of it: cut at its own left edge
      {{60, 0, 20, 20}, false, {}},                // right of it, though still on the output
  };
  for (const Case& c : cases) {
    SDL_FRect dst = c.dst;
    SDL_Rect src{};
    ASSERT_EQ(ClipUprightCopy(screen.renderer(), tex, 0, dst, src), c.visible) << c.dst.x << "," << c.dst.y;
    if (!c.visible) continue;
    EXPECT_FLOAT_EQ(dst.x, c.cut.x);
    EXPECT_FLOAT_EQ(dst.y, c.cut.y);
    EXPECT_FLOAT_EQ(dst.w, c.cut.w);
    EXPECT_FLOAT_EQ(dst.h, c.cut.h);
  }
  SDL_DestroyTexture(tex);
}

TEST(SpriteDrawTest, UprightCopiesAreCutToTheViewportTexelExact) {
  SoftwareScreen screen{100, 50};
  SDL_Texture* tex = SDL_CreateTexture(screen.renderer(), SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 10, 10);
  ASSERT_NE(tex, nullptr);
  struct Case {
    SDL_FRect dst;
    int flip;
    bool visible;
    SDL_Rect src;
    SDL_FRect cut;
  };
  const Case cases[] = {
      {{10, 10, 20, 20}, 0, true, {0, 0, 10, 10}, {10, 10, 20, 20}},          // on screen: untouched
      {{-50, 0, 200, 50}, 0, true, {2, 0, 6, 10}, {-10, 0, 120, 50}},         // 20 px a texel, both sides cut
      {{-20, 0, 200, 50}, 0, true, {1, 0, 5, 10}, {0, 0, 100, 50}},
      {{-20, 0, 200, 50}, SDL_FLIP_HORIZONTAL, true, {4, 0, 5, 10}, {0, 0, 100, 50}},  // texels from the far end
      {{90, -1000, 100, 2000}, SDL_FLIP_VERTICAL, true, {0, 4, 1, 1}, {90, 0, 10, 200}},
      {{150, 0, 10, 10}, 0, false, {}, {}},                                   // off screen
  };
  for (const Case& c : cases) {
    SDL_FRect dst = c.dst;
    SDL_Rect src{};
    ASSERT_EQ(ClipUprightCopy(screen.renderer(), tex, c.flip, dst, src), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(src.x, c.src.x);
    EXPECT_EQ(src.y, c.src.y);
    EXPECT_EQ(src.w, c.src.w);
    EXPECT_EQ(src.h, c.src.h);
    EXPECT_FLOAT_EQ(dst.x, c.cut.x);
    EXPECT_FLOAT_EQ(dst.y, c.cut.y);
    EXPECT_FLOAT_EQ(dst.w, c.cut.w);
    EXPECT_FLOAT_EQ(dst.h, c.cut.h);
  }
  SDL_DestroyTexture(tex);
}
