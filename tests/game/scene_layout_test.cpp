// The shipped Main scene laid out where the camera looks: at each pan stop and
// at the heights the tutorial moves the camera to, what the place is named for
// stands in view below the counters, on every phone shape and in the picture
// a wide window shows. Set POTION_LAYOUT_SHOTS to a folder to also get a
// picture of each view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/nav/nav_grid.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/game_components.h"
#include "game/production/garden/fertilizer_ui.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/plant_herb.h"
#include "game/presentation/pan_screen.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game_test_support.h"

namespace fs = std::filesystem;
using engine::Rect;
using engine::Vec2;

namespace {

struct Screen {
  int w, h;
};

class SceneLayoutTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    RegisterGameComponents(engine::ComponentRegistry::Global());
    dir = gametest::FreshDataDir("layout");
    world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
    ASSERT_TRUE(gametest::LaunchPlayedMain(*world, dir, GetParam().w, GetParam().h));
    cam = engine::Camera::main(*world);
    pan = world->Find("Camera")->GetComponent<PanScreen>();
    ASSERT_TRUE(cam && pan);
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(dir);
  }

  // Every active sprite of the object and below it, as one world rectangle.
  Rect Bounds(const char* path) {
    engine::GameObject* g = world->Find(path);
    EXPECT_NE(g, nullptr) << path;
    Rect all{0, 0, -1, -1};
    if (!g) return all;
    std::vector<engine::SpriteRenderer*> sprites;
    g->GetComponentsInChildren<engine::SpriteRenderer>(sprites);
    for (engine::SpriteRenderer* s : sprites) {
      Rect b;
      if (!s->enabled() || !s->WorldBounds(b)) continue;
      if (all.w < 0) {
        all = b;
        continue;
      }
      float x0 = std::min(all.x, b.x), y0 = std::min(all.y, b.y);
      float x1 = std::max(all.x + all.w, b.x + b.w), y1 = std::max(all.y + all.h, b.y + b.h);
      all = {x0, y0, x1 - x0, y1 - y0};
    }
    EXPECT_GE(all.w, 0) << path << " draws nothing";
    return all;
  }
  // The part of the view that the counters at the top leave free.
  Rect FreeView() {
    Rect v = cam->ViewRect();
    const float hudCanvasUnits = 180;  // the coin and gem counters reach this far down
    auto* scaler = world->Find("Camera")->GetComponent<CameraSizeScaler>();
    float hud = hudCanvasUnits * scaler->CanvasScale() / cam->PixelsPerUnit();
    v.h -= hud;
    return v;
  }
  void ExpectInView(const char* what, Rect b) {
    Rect v = FreeView();
    EXPECT_TRUE(b.x >= v.x && b.x + b.w <= v.x + v.w && b.y >= v.y && b.y + b.h <= v.y + v.h)
        << what << " at camera y " << cam->transform().position().y << " on " << GetParam().w << "x" << GetParam().h
        << ": [" << b.x << ", " << b.y << " .. " << b.x + b.w << ", " << b.y + b.h << "] outside [" << v.x << ", "
        << v.y << " .. " << v.x + v.w << ", " << v.y + v.h << "]";
  }
  void CameraAt(float y) {
    engine::Vec3 p = cam->transform().position();
    cam->transform().SetPosition({p.x, y, p.z});
    world->Step(1.0f / 60.0f);
  }
  void Shot(const std::string& name) {
    const char* out = std::getenv("POTION_LAYOUT_SHOTS");
    if (!out || !*out) return;
    engine::SoftwareScreen screen{GetParam().w, GetParam().h};
    engine::Renderer renderer{screen.renderer()};
    engine::UiRenderer ui{renderer};
    renderer.RenderFrame(*world, GetParam().w, GetParam().h);
    fs::create_directories(out);
    engine::SaveScreenshotPNG(screen.renderer(), (fs::path(out) / (name + "-" + std::to_string(GetParam().w) + "x" +
                                                                   std::to_string(GetParam().h) + ".png"))
                                                      .string());
  }

  void ExpectShop() {
    ExpectInView("the counter", Bounds("Scene/M/Counter_M"));
    for (const char* t : {"Scene/M/PotionTables/PotionTable1", "Scene/M/PotionTables/PotionTable2",
                          "Scene/M/PotionTables/PotionTable3", "Scene/M/PotionTables/PotionTable4"})
      ExpectInView(t, Bounds(t));
    ExpectInView("the witch", Bounds("Witches/Witch"));
  }
  void ExpectCauldron() {
    Rect c = Bounds("Scene/Brewing/Caldron");
    ExpectInView("the cauldron", c);
    ExpectInView("the bottle crate", Bounds("Scene/Brewing/BottleCrate"));
    ExpectInView("the recipe book", Bounds("Scene/Brewing/RecipeBook"));
    // Where the witch stands to brew, her whole height above her feet.
    engine::Vec3 p = world->Find("Scene/Brewing/Caldron")->transform().position();
    Rect witch = Bounds("Witches/Witch");
    ExpectInView("the witch at the cauldron", {p.x - witch.w / 2, p.y + 2.2f, witch.w, witch.h});
  }
  void ExpectGarden() {
    ExpectInView("bed 0", Bounds("Scene/Garden/Bed0"));
    ExpectInView("bed 1", Bounds("Scene/Garden/Bed1"));
    ExpectInView("the mole's home", Bounds("Scene/Garden/MoleHome"));
  }

  fs::path dir;
  std::unique_ptr<engine::World> world;
  engine::Camera* cam = nullptr;
  PanScreen* pan = nullptr;
};

}  // namespace

TEST_P(SceneLayoutTest, EachStopShowsWhatItIsNamedFor) {
  pan->SetToShop();
  world->Step(1.0f / 60.0f);
  ExpectShop();
  Shot("stop-shop");
  pan->SetToPot();
  world->Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(cam->transform().position().y, -18);
  ExpectCauldron();
  Shot("stop-pot");
  pan->SetToPlant();
  world->Step(1.0f / 60.0f);
  ExpectGarden();
  Shot("stop-garden");
}

TEST_P(SceneLayoutTest, TheTutorialHeightsShowTheGardenTheCauldronAndTheShop) {
  CameraAt(-22);
  ExpectGarden();
  Shot("tutorial-garden");
  CameraAt(-10);
  ExpectCauldron();
  Shot("tutorial-cauldron");
  CameraAt(-2.5f);
  ExpectShop();
  Shot("tutorial-shop");
}

// The ground covers the whole view wherever the camera may go, so no window
// shape shows the backdrop beside or below the world, and the canvas spans
// exactly the picture the camera draws.
TEST_P(SceneLayoutTest, TheGroundFillsEveryViewAndTheCanvasMatchesThePicture) {
  Rect ground = Bounds("Scene/Ground");
  for (float y : {0.0f, -2.5f, -10.0f, -18.0f, -22.0f, -46.08f + cam->halfHeight()}) {
    CameraAt(y);
    Rect v = cam->ViewRect();
    EXPECT_LE(ground.x, v.x) << y;
    EXPECT_GE(ground.x + ground.w, v.x + v.w) << y;
    EXPECT_LE(ground.y, v.y) << y;
  }
  auto* scaler = world->Find("Camera")->GetComponent<CameraSizeScaler>();
  // The head-up display is stretched over the whole canvas.
  auto* canvas = world->Find("Main/Canvas/Panel")->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(canvas && canvas->laidOut());
  EXPECT_NEAR(canvas->size().x * scaler->CanvasScale(), static_cast<float>(cam->pixelWidth()), 1.0f);
  EXPECT_NEAR(canvas->size().y * scaler->CanvasScale(), static_cast<float>(cam->pixelHeight()), 1.0f);
}

// The round stop buttons at the right edge leave the counter in the shop clear.
TEST_P(SceneLayoutTest, TheStopButtonsLeaveTheCounterClear) {
  pan->SetToShop();
  world->Step(1.0f / 60.0f);
  auto* ui = world->FindService<engine::UiSystem>();
  ASSERT_NE(ui, nullptr);
  const engine::UiNode* side = ui->NodeOf(world->Find("Main/Canvas/Panel/Side/Shop"));
  ASSERT_TRUE(side && side->rect);
  Rect button = engine::TransformedBounds(side->toScreen, side->rect->rect());
  Rect counter = Bounds("Scene/M/Counter_M");
  engine::Vec3 lo = cam->WorldToScreenPoint({counter.x, counter.y, 0});
  engine::Vec3 hi = cam->WorldToScreenPoint({counter.x + counter.w, counter.y + counter.h, 0});
  const bool apart = hi.x <= button.x || lo.x >= button.x + button.w || hi.y <= button.y || lo.y >= button.y + button.h;
  EXPECT_TRUE(apart) << "counter [" << lo.x << ", " << lo.y << " .. " << hi.x << ", " << hi.y << "] px, button ["
                     << button.x << ", " << button.y << " .. " << button.x + button.w << ", " << button.y + button.h
                     << "]";
}

// The brew counter shows beside the witch as she brews, not over her face.
TEST_P(SceneLayoutTest, TheBrewCounterLeavesTheWitchsFaceClear) {
  engine::Vec3 p = world->Find("Scene/Brewing/Caldron")->transform().position();
  Rect witch = Bounds("Witches/Witch");
  witch = {p.x - witch.w / 2, p.y + 2.2f, witch.w, witch.h};
  world->Find("Scene/Brewing/Caldron/BrewUI")->SetActive(true);
  Rect counter = Bounds("Scene/Brewing/Caldron/BrewUI");
  EXPECT_TRUE(counter.x >= witch.x + witch.w || counter.x + counter.w <= witch.x || counter.y >= witch.y + witch.h ||
              counter.y + counter.h <= witch.y)
      << "counter [" << counter.x << ", " << counter.y << " .. " << counter.x + counter.w << ", "
      << counter.y + counter.h << "], witch [" << witch.x << ", " << witch.y << " .. " << witch.x + witch.w << ", "
      << witch.y + witch.h << "]";
}

// The garden's popups open by their bed wherever the camera stands, but never
// over the coin and gem counters.
TEST_P(SceneLayoutTest, GardenPopupsLeaveTheCountersClear) {
  auto* canvas = world->Find("Main/Canvas")->GetComponent<engine::Canvas>();
  auto* money = world->Find("Main/Canvas/Panel/Money")->GetComponent<engine::RectTransform>();
  auto* herbUi = world->Find("Main/Canvas/HerbUI")->GetComponent<HerbUI>();
  auto* fertUi = world->Find("Main/Canvas/FertilizerUI")->GetComponent<FertilizerUI>();
  ASSERT_TRUE(canvas && money && herbUi && fertUi);
  const float canvasH = static_cast<float>(cam->pixelHeight()) / canvas->scaleFactor();
  // The counter's lower edge, in canvas units from the screen's bottom.
  const float counterBottom = canvasH + money->anchoredPosition.y - money->sizeDelta.y;
  auto top = [&](engine::Component* popup) {
    auto* r = popup->GetComponent<engine::RectTransform>();
    return r->anchoredPosition.y + r->sizeDelta.y * (1 - r->pivot.y);
  };
  for (float y : {-46.08f + cam->halfHeight(), -22.0f, -18.0f}) {
    CameraAt(y);
    for (const char* path : {"Scene/Garden/Bed0", "Scene/Garden/Bed1"}) {
      auto* bed = world->Find(path)->GetComponent<PlantHerb>();
      engine::Vec3 p = bed->transform().position();
      herbUi->plant = bed;
      herbUi->Show({p.x, p.y});
      engine::Vec3 f = world->Find(std::string(path) + "/Fertilizer")->transform().position();
      fertUi->plant = bed;
      fertUi->Show({f.x, f.y});
      world->Step(1.0f / 60.0f);
      EXPECT_LE(top(herbUi), counterBottom) << path << " at camera y " << y;
      EXPECT_LE(top(fertUi), counterBottom) << path << " at camera y " << y;
      herbUi->Hide();
      fertUi->Hide();
    }
  }
}

// The witch walks out of the shop to the cauldron through the front wall's
// opening; the rest of the wall blocks walking.
TEST(SceneNavigation, TheWayToTheCauldronLeadsThroughTheFrontWallsOpening) {
  RegisterGameComponents(engine::ComponentRegistry::Global());
  fs::path dir = gametest::FreshDataDir("layout_nav");
  auto world = std::make_unique<engine::World>(POTION_TEST_ASSET_DIR);
  ASSERT_TRUE(gametest::LaunchPlayedMain(*world, dir, 1080, 1920));
  auto& nav = world->Service<engine::Navigation>();
  nav.Rescan();
  engine::Vec3 from = world->Find("Witches/Witch")->transform().position();
  engine::Vec3 pot = world->Find("Scene/Brewing/Caldron")->transform().position();
  engine::NavPath path = nav.FindPath({from.x, from.y}, {pot.x, pot.y + 2.2f});
  ASSERT_TRUE(path.complete);
  const float wallY = world->Find("Scene/Front")->transform().position().y;
  for (size_t i = 1; i < path.points.size(); ++i) {
    Vec2 a = path.points[i - 1], b = path.points[i];
    if ((a.y - wallY) * (b.y - wallY) > 0) continue;  // this leg does not cross the wall
    float t = (wallY - a.y) / (b.y - a.y);
    EXPECT_LT(std::abs(a.x + (b.x - a.x) * t), 1.1f) << "crosses the front wall at x " << a.x + (b.x - a.x) * t;
  }
  engine::NavGrid* shop = nav.GridFor({0, 0});
  ASSERT_NE(shop, nullptr);
  for (float x : {-6.0f, -3.0f, -1.5f, 1.5f, 3.0f, 6.0f}) EXPECT_FALSE(shop->IsWalkable({x, wallY})) << x;
  EXPECT_TRUE(shop->IsWalkable({0, wallY}));
  world.reset();
  fs::remove_all(dir);
}

// The three phone shapes, the pictures that windows of 960 x 540, 900 x 700
// and 900 x 900 show (3:4, centred) and 540 x 960, and a window of no named
// shape (fitted as 422:195).
INSTANTIATE_TEST_SUITE_P(Shapes, SceneLayoutTest,
                         ::testing::Values(Screen{1080, 1920}, Screen{1080, 2340}, Screen{1536, 2048},
                                           Screen{405, 540}, Screen{525, 700}, Screen{675, 900}, Screen{540, 960},
                                           Screen{700, 1000}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
