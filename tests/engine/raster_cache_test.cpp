/*
 * Tests a disk cache of rasterised SVG pictures, then the renderer's skipping of a world hidden
 * behind an opaque full-screen picture. The cache tests work in a temporary folder and tell hits
 * from misses by the hit counter, with pixel colours proving that the right picture came back.
 * Surfaces returned by the cache belong to the caller, who frees them. The cover test draws frames
 * to a software screen and reads the renderer's statistics.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/raster_cache.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One colour fills the whole view box, so any pixel tells which picture was rasterised.
std::string Square(const char* fill) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)") +
         R"(<rect x="0" y="0" width="100" height="100" fill=")" + fill + R"("/></svg>)";
}

// The pitch is in bytes and may include padding, hence the division by 4 to step in 32-bit pixels.
// Coordinates are not checked.
Uint32 Pixel(SDL_Surface* s, int x, int y) { return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; }

// Must be created inside a running test, because the path uses the current test's name. It only
// clears the path, so the cache starts with a folder that does not exist yet.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("potion_rasters_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::remove_all(path); }
  ~TempFolder() { fs::remove_all(path); }
};

}  // namespace

TEST(RasterCacheTest, ARasterIsReusedOnlyForTheSameSvgAndWidth) {
  TempFolder dir;
  const std::string red = Square("#ff0000"), blue = Square("#0000ff");
  struct Step {
    const std::string* svg;
    int width;
    bool hit;
    Uint32 colour;
  } steps[] = {
      {&red, 200, false, 0xFFFF0000u},   // first time: rasterised and stored
      {&red, 200, true, 0xFFFF0000u},    // again, e.g. at the next start: from disk
      {&red, 256, false, 0xFFFF0000u},   // another size
      {&blue, 200, false, 0xFF0000FFu},  // the picture was edited: never the old pixels
      {&blue, 200, true, 0xFF0000FFu},
  };
  RasterCache cache;
  cache.SetFolder(dir.path);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.width) + (s.svg == &red ? " red" : " blue"));
    uint64_t hits = cache.hits();
    SDL_Surface* got = cache.Rasterize(*s.svg, s.width);
    ASSERT_NE(got, nullptr);
    // Compares whether the counter rose by one with what the step expects, so hits and misses are
    // covered by the same line.
    EXPECT_EQ(cache.hits() == hits + 1, s.hit);
    EXPECT_EQ(got->w, s.width);
    EXPECT_EQ(got->h, s.width);
    EXPECT_EQ(Pixel(got, s.width / 2, s.width / 2), s.colour);
    SDL_FreeSurface(got);
  }

  // A damaged file reads as a miss and is made again.
  fs::resize_file(cache.FileFor(red, 200), 100);
  // Load only reads, so it returns null here; Rasterize then makes the picture again and stores
  // it, which the last Load confirms.
  EXPECT_EQ(cache.Load(red, 200), nullptr);
  SDL_Surface* again = cache.Rasterize(red, 200);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Pixel(again, 10, 10), 0xFFFF0000u);
  SDL_FreeSurface(again);
  SDL_Surface* loaded = cache.Load(red, 200);
  EXPECT_NE(loaded, nullptr);
  SDL_FreeSurface(loaded);
}

TEST(RasterCacheTest, StaysWithinItsBudget) {
  TempFolder dir;
  RasterCache cache;
  // The size of one stored raster: 200 x 200 pixels of 4 bytes plus 12 bytes, 160,012 in all. The
  // budget of 320,034 holds two of them but not three, while the loop makes four.
  const uintmax_t one = 12 + 200u * 200u * 4u;
  cache.SetFolder(dir.path, 2 * one + 10);
  for (const char* fill : {"#ff0000", "#00ff00", "#0000ff", "#ffff00"}) SDL_FreeSurface(cache.Rasterize(Square(fill), 200));
  uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) total += e.file_size();
  EXPECT_LE(total, 2 * one + 10);
  // Without this a cache that stored nothing would pass as well.
  EXPECT_GT(total, 0u);
}

// An opaque picture over the whole screen (the title) hides the world: the
// world is not drawn, its rasters are made in the background, and it shows
// as soon as the cover fades.
TEST(ScreenCoverTest, AnOpaqueFullScreenPictureHidesTheWorldUntilItFades) {
  RegisterRenderComponents(ComponentRegistry::Global());
  RegisterUiComponents(ComponentRegistry::Global());
  World world{std::string(POTION_TEST_FIXTURE_DIR) + "/ui"};
  SoftwareScreen screen{100, 200};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  GameObject* camObj = world.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  // Half the visible height, so the view is 2 units high and, on a 100 x 200 screen, 1 unit wide.
  camObj->AddComponent<Camera>()->orthographicSize = 1;
  world.CreateObject("Thing")->AddComponent<SpriteRenderer>()->sprite = "halves";

  GameObject* canvasObj = world.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();
  GameObject* cover = world.CreateObject("Cover", canvasObj);
  auto* rt = cover->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size stretch the cover over its whole parent.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  auto* group = cover->AddComponent<CanvasGroup>();
  cover->AddComponent<Image>()->sprite = "red";

  world.Step(1 / 60.0f);
  renderer.RenderFrame(world, 100, 200);
  EXPECT_TRUE(renderer.lastStats().worldHidden);
  EXPECT_EQ(renderer.lastStats().sprites, 0);
  // The background raster may finish at any moment, so it is either still pending or already a
  // texture; the sum is 1 in both cases.
  EXPECT_EQ(renderer.textures().pendingRasters() + renderer.textures().textureCount(), 1u) << "the hidden sprite's raster is under way";
  SDL_Color c = screen.PixelAt(50, 100);
  // Full red without blue shows that the cover itself was drawn.
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.b, 0);

  group->alpha = 0.5f;  // fading: the world shows through
  renderer.RenderFrame(world, 100, 200);
  EXPECT_FALSE(renderer.lastStats().worldHidden);
  EXPECT_EQ(renderer.lastStats().sprites, 1);
  // Once the world is drawn, its raster must no longer be outstanding.
  EXPECT_EQ(renderer.textures().pendingRasters(), 0u);

  // A cover that does not reach every edge hides nothing.
  group->alpha = 1;
  // On a 200 pixel high screen this leaves a strip of about 2 pixels uncovered, enough to need the
  // world again.
  rt->anchorMax = {1, 0.99f};
  renderer.RenderFrame(world, 100, 200);
  EXPECT_FALSE(renderer.lastStats().worldHidden);
  EXPECT_EQ(renderer.lastStats().sprites, 1);
}
