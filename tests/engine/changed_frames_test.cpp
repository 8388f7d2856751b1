#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_tweens.h"

using namespace engine;

namespace {

constexpr int kW = 180, kH = 320;

// A software screen with its own renderer and canvas renderer.
struct Screen {
  SoftwareScreen screen{kW, kH};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
};

bool SamePixels(SoftwareScreen& a, SoftwareScreen& b) {
  SDL_Surface* sa = a.surface();
  SDL_Surface* sb = b.surface();
  for (int y = 0; y < kH; ++y)
    if (std::memcmp(static_cast<char*>(sa->pixels) + y * sa->pitch, static_cast<char*>(sb->pixels) + y * sb->pitch,
                    kW * 4) != 0)
      return false;
  return true;
}

class ChangedFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents(ComponentRegistry::Global());
    RegisterUiComponents(ComponentRegistry::Global());
    RegisterAnimComponents(ComponentRegistry::Global());
    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 2;
    cam->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
  }
  // Draws the truth every frame; the other screen only when its filter says the frame changed.
  void Frame() {
    world.Step(1.0f / 60.0f);
    truth.renderer.RenderFrame(world, kW, kH);
    bool drawn = filter.Draw(shown.screen.renderer(), [&] { shown.renderer.RenderFrame(world, kW, kH); });
    bool changed = !SamePixels(truth.screen, previous.screen) || frame == 0;
    // Keep a copy of this frame's truth for the next comparison.
    previous.renderer.RenderFrame(world, kW, kH);
    ++frame;
    if (changed) ++changes;
    if (changed) {
      EXPECT_TRUE(drawn) << "frame " << frame << " changed but was not drawn";
    }
    EXPECT_TRUE(SamePixels(truth.screen, shown.screen)) << "frame " << frame << ": the screen shows a stale frame";
  }

  World world{POTION_TEST_ASSET_DIR};
  Screen truth, shown, previous;
  ChangedFrameFilter filter;
  int frame = 0, changes = 0;
};

}  // namespace

TEST_F(ChangedFramesTest, EveryVisibleChangeIsDrawnAndAStillScreenOnlyOnce) {
  // A tweened sprite, an animated one, a label and a fading canvas panel.
  GameObject* mover = world.CreateObject("Mover");
  mover->transform().SetPosition({-0.5f, 1, 0});
  mover->AddComponent<SpriteRenderer>()->sprite = "ui/coin";

  world.Service<ClipLibrary>().Add(AnimationClip::FromJson(Json::parse(R"({"length": 1, "tracks": [
      {"component": "SpriteRenderer", "field": "sprite", "keys": [[0, "ui/coin"], [0.5, "ui/gem"]]},
      {"component": "SpriteRenderer", "field": "color.g", "keys": [[0, 1], [0.5, 1], [0.8, 0.3]], "interp": "linear"}]})"),
                                                                "swap"));
  GameObject* animated = world.CreateObject("Animated");
  animated->SetActive(false);
  animated->transform().SetPosition({0.5f, -1, 0});
  animated->AddComponent<SpriteRenderer>()->sprite = "ui/coin";
  ApplyComponentFields(*animated->AddComponent<Animator>(), Json::parse(R"({"states": [{"name": "A", "clip": "swap"}]})"),
                       "test");
  animated->SetActive(true);

  GameObject* canvasObj = world.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();
  GameObject* label = world.CreateObject("Label", canvasObj);
  label->AddComponent<RectTransform>()->sizeDelta = {160, 40};
  auto* text = label->AddComponent<Text>();
  text->text = "12";
  GameObject* panel = world.CreateObject("Panel", canvasObj);
  panel->AddComponent<RectTransform>()->sizeDelta = {60, 60};
  panel->transform().SetLocalPosition({0, -100, 0});
  auto* group = panel->AddComponent<CanvasGroup>();
  panel->AddComponent<Image>()->sprite = "ui/panel";

  for (int i = 0; i < 5; ++i) Frame();
  int before = changes;
  TweenMove(mover, {0.5f, 1.2f, 0}, 0.2f);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_GT(changes, before + 5) << "the tween moved the sprite";

  before = changes;
  for (int i = 0; i < 30; ++i) Frame();  // the clip swaps the picture and fades its green
  EXPECT_GT(changes, before + 3) << "the animation changed the sprite";

  before = changes;
  text->text = "13";
  Frame();
  EXPECT_EQ(changes, before + 1) << "the label changed";

  before = changes;
  TweenFade(group, 0, 0.25f);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_GT(changes, before + 5) << "the panel faded";

  // Everything has settled: a still screen is drawn no more than once.
  uint64_t drawn = filter.framesDrawn();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_LE(filter.framesDrawn(), drawn + 1);
  EXPECT_GE(filter.framesSkipped(), 29u);
}

TEST(DrawListTest, ANewTextureAtAReusedAddressIsAChange) {
  SoftwareScreen screen{8, 8};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  auto draw = [&](SDL_Texture* t) {
    DrawList list;
    list.Begin(screen.renderer());
    gfx::RenderCopy(screen.renderer(), t, nullptr, nullptr);
    list.End();
    return list.fingerprint();
  };
  SDL_Texture* a = gfx::CreateTextureFromSurface(screen.renderer(), s);
  uint64_t first = draw(a);
  EXPECT_EQ(draw(a), first);
  gfx::DestroyTexture(a);
  SDL_Texture* b = gfx::CreateTextureFromSurface(screen.renderer(), s);  // often at the same address
  EXPECT_NE(draw(b), first);
  gfx::DestroyTexture(b);
  SDL_FreeSurface(s);
}
