#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/world_pointers.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

const std::string kUiFixtures = std::string(POTION_TEST_FIXTURE_DIR) + "/ui";

std::string ShotPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(POTION_TEST_ASSET_DIR).parent_path() / "ui-shots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult Near(SDL_Color c, Rgb want, int tol = 10) {
  if (std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ") want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

::testing::AssertionResult NearV(Vec2 got, Vec2 want, float tol = 0.01f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") want (" << want.x << ", " << want.y << ")";
}

// A rect-transformed child: anchors, pivot, position and size.
GameObject* AddRect(World& w, GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                    Vec2 pos, Vec2 size) {
  GameObject* g = w.CreateObject(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}

// A centred element of a given size.
GameObject* AddBox(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  return AddRect(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

Image* AddImage(GameObject* g, Color c = Color::White()) {
  auto* img = g->AddComponent<Image>();
  img->color = c;
  return img;
}

class Probe : public Component {
 public:
  int taps = 0;
  void OnTap() override { ++taps; }
};

// A world with one canvas on a screen of the given size.
struct CanvasWorld {
  CanvasWorld(int w, int h, std::string assets = kUiFixtures) : world(assets) {
    RegisterRenderComponents(ComponentRegistry::Global());
    RegisterUiComponents(ComponentRegistry::Global());
    world.Service<RenderSettings>().SetScreenSize(w, h);
    root = world.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
  }
  World world;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------- layout

TEST(UiLayout, CanvasScalerMatchesWidthHeightOrBetween) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0, 1.0f},      {1080, 2340, 0, 1.0f},      {1080, 2340, 1, 2340.0f / 1920},
      {1920, 1080, 0, 1920.0f / 1080}, {1920, 1080, 1, 1080.0f / 1920}, {1920, 1080, 0.5f, 1.0f},
      {540, 960, 0.3f, 0.5f},     {2160, 3840, 0, 2.0f},
  };
  for (const Case& c : cases) {
    CanvasWorld cw(c.w, c.h);
    auto* sc = cw.root->AddComponent<CanvasScaler>();
    sc->matchWidthOrHeight = c.match;
    ForceLayout(cw.world);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
    EXPECT_NEAR(cw.canvas->scaleFactor(), c.scale, 1e-4f);
    // Canvas units per screen pixel read off the canvas transform, as game code does.
    EXPECT_NEAR(1.0f / cw.root->transform().localScale().x, 1.0f / c.scale, 1e-4f);
    Rect r = cw.root->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.w, c.w / c.scale, 1e-2f);
    EXPECT_NEAR(r.h, c.h / c.scale, 1e-2f);
  }
}

TEST(UiLayout, AnchorsAndPivotsAcrossScreenShapes) {
  struct Screen {
    int w, h;
  } screens[] = {{1080, 1920}, {1080, 2340}, {1920, 1080}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    CanvasWorld cw(s.w, s.h);
    auto* scaler = cw.root->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 1;  // scale with the height: 1, 1.21875, 0.5625
    ForceLayout(cw.world);
    float k = cw.canvas->scaleFactor();
    float cw_ = s.w / k, ch = s.h / k;  // canvas size in units

    GameObject* full = AddRect(cw.world, cw.root, "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* bar = AddRect(cw.world, cw.root, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 150});
    GameObject* corner = AddRect(cw.world, cw.root, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100});
    GameObject* low = AddRect(cw.world, cw.root, "Low", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 60});
    // Inside the corner box: pinned at its centre with a top-left pivot.
    GameObject* inner = AddRect(cw.world, corner, "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {50, 20});
    ForceLayout(cw.world);

    EXPECT_NEAR(full->GetComponent<RectTransform>()->size().x, cw_, 0.01f);
    EXPECT_NEAR(full->GetComponent<RectTransform>()->size().y, ch, 0.01f);
    EXPECT_TRUE(NearV(*ScreenPositionOf(full), {s.w / 2.0f, s.h / 2.0f}));

    EXPECT_NEAR(bar->GetComponent<RectTransform>()->size().x, cw_ - 40, 0.01f);
    EXPECT_TRUE(NearV(*ScreenPositionOf(bar), {s.w / 2.0f, (10 + 75) * k}, 0.05f));

    EXPECT_TRUE(NearV(*ScreenPositionOf(corner), {s.w - (10 + 100) * k, s.h - (20 + 50) * k}, 0.05f));
    EXPECT_TRUE(NearV(*ScreenPositionOf(low), {(30 + 50) * k, (40 + 30) * k}, 0.05f));
    // The inner box hangs right and down from the corner box's centre.
    Vec2 cc = *ScreenPositionOf(corner);
    EXPECT_TRUE(NearV(*ScreenPositionOf(inner), {cc.x + 25 * k, cc.y - 10 * k}, 0.05f));
  }
}

TEST(UiLayout, GridPlacesActiveChildrenRowByRowFromTheTop) {
  CanvasWorld cw(1000, 1000);
  GameObject* list = AddBox(cw.world, cw.root, "List", {0, 0}, {400, 600});
  auto* grid = list->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {20, 10};
  grid->columns = 2;
  grid->padding = 5;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(AddBox(cw.world, list, "Cell" + std::to_string(i), {300, 300}, {1, 1}));
  cells[1]->SetActive(false);  // a hidden child takes no cell
  ForceLayout(cw.world);
  // The list's top edge is at y 800; the two columns are centred on x 500.
  EXPECT_TRUE(NearV(*ScreenPositionOf(cells[0]), {440, 800 - 5 - 40}));
  EXPECT_TRUE(NearV(*ScreenPositionOf(cells[2]), {560, 800 - 5 - 40}));
  EXPECT_TRUE(NearV(*ScreenPositionOf(cells[3]), {440, 800 - 5 - 80 - 10 - 40}));
  EXPECT_TRUE(NearV(cells[3]->GetComponent<RectTransform>()->size(), {100, 80}));
}

TEST(UiLayout, TransformMovesAreKeptAndScaleDoesNotMoveThePivot) {
  CanvasWorld cw(1080, 1920);
  GameObject* box = AddBox(cw.world, cw.root, "Box", {0, 0}, {400, 300});
  auto* rt = box->GetComponent<RectTransform>();
  ForceLayout(cw.world);
  // A tween moving the transform: the move survives the next layout.
  Vec3 p = box->transform().localPosition();
  box->transform().SetLocalPosition({p.x + 50, p.y - 20, 0});
  ForceLayout(cw.world);
  EXPECT_TRUE(NearV(rt->anchoredPosition, {50, -20}));
  EXPECT_TRUE(NearV(*ScreenPositionOf(box), {540 + 50, 960 - 20}));
  // A box opening by its vertical scale keeps its centre.
  box->transform().SetLocalScale({1, 0.25f, 1});
  EXPECT_TRUE(NearV(*ScreenPositionOf(box), {540 + 50, 960 - 20}));
}

// A rectangle is computed again exactly when something that places it changed:
// its own fields, a move of its transform, its parent's rectangle or the screen.
// Inactive sub-trees are left alone until they show again.
TEST(UiLayout, RectanglesAreLaidOutAgainOnlyWhenWhatPlacesThemChanged) {
  CanvasWorld cw(1080, 1920);
  GameObject* panel = AddBox(cw.world, cw.root, "Panel", {0, 0}, {600, 400});
  GameObject* box = AddBox(cw.world, panel, "Box", {10, 10}, {100, 100});
  GameObject* sibling = AddBox(cw.world, cw.root, "Sibling", {0, 300}, {50, 50});
  auto* prt = panel->GetComponent<RectTransform>();
  auto* rt = box->GetComponent<RectTransform>();
  auto* srt = sibling->GetComponent<RectTransform>();
  ForceLayout(cw.world);
  struct Step {
    const char* what;
    std::function<void()> change;
    int panel, box, sibling;  // layouts each one gets for it
  } steps[] = {
      {"nothing", [] {}, 0, 0, 0},
      {"the box's size", [&] { rt->sizeDelta = {120, 100}; }, 0, 1, 0},
      {"the box's pivot", [&] { rt->pivot = {0, 0}; }, 0, 1, 0},
      {"the box's anchors", [&] { rt->anchorMin = rt->anchorMax = {0, 1}; }, 0, 1, 0},
      {"the box's anchored position", [&] { rt->anchoredPosition = {5, -5}; }, 0, 1, 0},
      {"a move of the box's transform", [&] { box->transform().SetLocalPosition({1, 2, 0}); }, 0, 1, 0},
      {"the same values again", [&] { rt->sizeDelta = {120, 100}; }, 0, 0, 0},
      {"the panel's size", [&] { prt->sizeDelta = {700, 400}; }, 1, 1, 0},
      {"the panel's position only", [&] { prt->anchoredPosition = {30, 0}; }, 1, 0, 0},
      // The panel's size does not follow the screen: the box below it stays.
      {"the screen", [&] { cw.world.Service<RenderSettings>().SetScreenSize(1080, 2340); }, 1, 0, 1},
      {"the panel hidden and changed", [&] {
         panel->SetActive(false);
         prt->sizeDelta = {800, 400};
       }, 0, 0, 0},
      {"the panel shown again", [&] { panel->SetActive(true); }, 1, 1, 0},
      {"the scale of the box", [&] { box->transform().SetLocalScale({1, 0.5f, 1}); }, 0, 0, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    uint64_t p0 = prt->layoutCount(), b0 = rt->layoutCount(), s0 = srt->layoutCount();
    st.change();
    ForceLayout(cw.world);
    EXPECT_EQ(prt->layoutCount() - p0, static_cast<uint64_t>(st.panel));
    EXPECT_EQ(rt->layoutCount() - b0, static_cast<uint64_t>(st.box));
    EXPECT_EQ(srt->layoutCount() - s0, static_cast<uint64_t>(st.sibling));
  }
  // And what was laid out is where a full layout puts it: pinned to the
  // panel's top-left corner, the pivot at its anchored position.
  EXPECT_FLOAT_EQ(prt->rect().w, 800);
  EXPECT_FLOAT_EQ(rt->rect().w, 120);
  Rect pr = prt->rect();
  Vec3 bp = box->transform().localPosition();
  EXPECT_NEAR(bp.x, pr.x + rt->anchoredPosition.x, 1e-3f);
  EXPECT_NEAR(bp.y, pr.y + pr.h + rt->anchoredPosition.y, 1e-3f);
}

// 10,000 hidden elements are never visited: their rectangles stay unlaid.
TEST(UiLayout, InactiveSubtreesAreNotLaidOut) {
  CanvasWorld cw(1080, 1920);
  GameObject* hidden = AddBox(cw.world, cw.root, "Hidden", {0, 0}, {10, 10});
  hidden->SetActive(false);
  std::vector<RectTransform*> items;
  for (int i = 0; i < 10000; ++i) items.push_back(AddBox(cw.world, hidden, "Item", {0, 0}, {1, 1})->GetComponent<RectTransform>());
  for (int f = 0; f < 3; ++f) cw.world.Step(1.0f / 60);
  for (RectTransform* rt : items) ASSERT_EQ(rt->layoutCount(), 0u);
  hidden->SetActive(true);
  ForceLayout(cw.world);
  for (RectTransform* rt : items) ASSERT_EQ(rt->layoutCount(), 1u);
}

// A canvas takes part while enabled; sorting order, then hierarchy order, draws them.
TEST(UiLayout, EnabledCanvasesAreKeptInDrawingOrder) {
  CanvasWorld cw(1080, 1920);
  GameObject* second = cw.world.CreateObject("Second");
  auto* c2 = second->AddComponent<Canvas>();
  second->AddComponent<RectTransform>();
  GameObject* a = AddBox(cw.world, cw.root, "A", {0, 0}, {10, 10});
  GameObject* b = AddBox(cw.world, second, "B", {0, 0}, {10, 10});
  UiSystem& ui = cw.world.Service<UiSystem>();
  auto order = [&] {
    ForceLayout(cw.world);
    std::string out;
    for (const UiNode& n : ui.nodes())
      if (n.object == a || n.object == b) out += n.object->name();
    return out;
  };
  EXPECT_EQ(order(), "AB");
  cw.canvas->sortingOrder = 5;
  EXPECT_EQ(order(), "BA");
  c2->SetEnabled(false);
  EXPECT_EQ(order(), "A");
  EXPECT_EQ(ui.NodeOf(b), nullptr);
  c2->SetEnabled(true);
  cw.root->SetActive(false);
  EXPECT_EQ(order(), "B");
  cw.root->SetActive(true);
  cw.canvas->sortingOrder = 0;
  EXPECT_EQ(order(), "AB");
}

// ---------------------------------------------------------------- tap routing

class UiTapTest : public ::testing::Test {
 protected:
  UiTapTest() : cw(1080, 1920) {
    input = &cw.world.Service<UiInput>();
  }
  // A tap as the routing makes it: what no canvas element takes goes on to the world.
  UiHit Tap(Vec2 p) {
    UiHit hit = input->Tap(p);
    if (!hit.taken()) ++worldTaps;
    return hit;
  }

  Button* AddButton(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    GameObject* g = AddBox(cw.world, parent, name, pos, size);
    AddImage(g);
    auto* b = g->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void Start() { cw.world.Step(0.016f); }
  // Screen point of a canvas point measured from the screen centre (scale 1 here).
  static Vec2 At(float x, float y) { return {540 + x, 960 + y}; }

  CanvasWorld cw;
  UiInput* input = nullptr;
  int worldTaps = 0;
};

TEST_F(UiTapTest, CanvasBeforeWorldAndTopmostSiblingWins) {
  int back = 0, front = 0;
  AddButton(cw.root, "Back", {0, 0}, {300, 300}, &back);
  AddButton(cw.root, "Front", {100, 0}, {300, 300}, &front);
  Start();
  Tap(At(150, 0));  // both overlap here: the later sibling is in front
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  Tap(At(-120, 0));
  EXPECT_EQ(back, 1);
  EXPECT_EQ(worldTaps, 0);
  Tap(At(0, 500));  // nothing of the canvas there
  EXPECT_EQ(worldTaps, 1);
  // Reordering siblings reorders the taps.
  cw.world.Find("Canvas/Back")->transform().SetAsLastSibling();
  Tap(At(150, 0));
  EXPECT_EQ(back, 2);
}

TEST_F(UiTapTest, HigherSortingCanvasIsOnTop) {
  int low = 0, high = 0;
  GameObject* top = cw.world.CreateObject("Overlay");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  AddButton(top, "High", {0, 0}, {200, 200}, &high);
  AddButton(cw.root, "Low", {0, 0}, {200, 200}, &low);  // later in the hierarchy, lower canvas
  Start();
  Tap(At(0, 0));
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
}

TEST_F(UiTapTest, DisabledControlsSwallowTapsAndBlockersCoverWhatIsBeneath) {
  int clicks = 0, above = 0;
  Button* b = AddButton(cw.root, "Button", {0, 0}, {200, 200}, &clicks);
  Start();
  b->interactable = false;
  UiHit hit = Tap(At(0, 0));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(worldTaps, 0) << "a disabled button still covers the world";
  EXPECT_FALSE(hit.interactable);
  b->interactable = true;

  GameObject* blocker = cw.world.CreateObject("Block", cw.root);
  blocker->AddComponent<InputBlocker>();
  AddButton(cw.root, "Above", {0, 400}, {200, 200}, &above);
  Start();
  Tap(At(0, 0));
  Tap(At(400, -700));  // far from every element
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(worldTaps, 0);
  Tap(At(0, 400));  // drawn after the blocker
  EXPECT_EQ(above, 1);
  blocker->SetActive(false);
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTapTest, CanvasGroupRules) {
  int lower = 0, upper = 0;
  AddButton(cw.root, "Lower", {0, 0}, {300, 300}, &lower);
  GameObject* panel = AddBox(cw.world, cw.root, "Panel", {0, 0}, {400, 400});
  auto* group = panel->AddComponent<CanvasGroup>();
  AddButton(panel, "Upper", {0, 0}, {200, 200}, &upper);
  Start();

  group->interactable = false;  // covers, does not react, and looks disabled
  Tap(At(0, 0));
  EXPECT_EQ(upper + lower + worldTaps, 0);
  ForceLayout(cw.world);
  auto* upperImage = cw.world.Find("Canvas/Panel/Upper")->GetComponent<Image>();
  EXPECT_EQ(upperImage->drawColor(), Color(0.78f, 0.78f, 0.78f, 0.5f));

  group->interactable = true;
  group->blocksRaycasts = false;  // taps pass through the panel to what is beneath
  Tap(At(0, 0));
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(lower, 1);
  Tap(At(0, 600));
  EXPECT_EQ(worldTaps, 1);

  group->blocksRaycasts = true;
  Tap(At(0, 0));
  EXPECT_EQ(upper, 1);
}

TEST_F(UiTapTest, MasksClipTaps) {
  int clicks = 0;
  GameObject* view = AddBox(cw.world, cw.root, "View", {0, 0}, {200, 200});
  AddImage(view)->raycastTarget = false;
  view->AddComponent<Mask>();
  Button* b = AddButton(view, "Long", {0, 0}, {600, 100}, &clicks);
  Start();
  Tap(At(250, 0));  // on the button, outside the mask
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(worldTaps, 1);
  Tap(At(50, 0));
  EXPECT_EQ(clicks, 1);
  b->GetComponent<Image>()->maskable = false;  // drawn and tapped outside the mask
  Tap(At(250, 0));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTapTest, TapsReachComponentsAndPressesOnlyShowThePress) {
  int clicks = 0;
  Button* b = AddButton(cw.root, "Slot", {0, 0}, {200, 200}, &clicks);
  auto* probe = b->gameObject()->AddComponent<Probe>();
  GameObject* picture = AddBox(cw.world, b->gameObject(), "Picture", {0, 0}, {100, 100});
  AddImage(picture);  // a child picture takes the tap; the slot's button reacts
  Start();
  UiHit hit = Tap(At(0, 0));
  EXPECT_EQ(hit.target, picture);
  EXPECT_EQ(hit.receiver, b->gameObject());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->taps, 1);

  // A press shows the pressed colour; its release does not click (the tap that follows does).
  EXPECT_TRUE(input->PointerDown(At(0, 0)));
  EXPECT_EQ(input->pressed(), b);
  ForceLayout(cw.world);
  EXPECT_EQ(b->GetComponent<Image>()->drawColor(), b->pressedColor);
  input->PointerUp(At(0, 0));
  ForceLayout(cw.world);
  EXPECT_EQ(b->GetComponent<Image>()->drawColor(), Color::White());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(input->PointerDown(At(0, 600)));  // the world's presses are not the canvas's
  input->PointerUp(At(0, 600));
  EXPECT_EQ(worldTaps, 0);
}

TEST_F(UiTapTest, TapCanvasPathAndVerticalScale) {
  int clicks = 0, cover = 0;
  Button* b = AddButton(cw.root, "Ok", {0, -300}, {200, 100}, &clicks);
  Start();
  EXPECT_TRUE(TapCanvasPath(cw.world, "Canvas/Ok"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(TapCanvasPath(cw.world, "Canvas/Missing"));

  // A box squashed to a quarter of its height takes taps only there.
  b->transform().SetLocalScale({1, 0.25f, 1});
  Tap(At(0, -300 + 30));
  EXPECT_EQ(clicks, 1);
  Tap(At(0, -300 + 10));
  EXPECT_EQ(clicks, 2);
  b->transform().SetLocalScale({1, 1, 1});

  AddButton(cw.root, "Cover", {0, -300}, {400, 400}, &cover);
  Start();
  EXPECT_FALSE(TapCanvasPath(cw.world, "Canvas/Ok"));
  EXPECT_EQ(cover, 1);
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(TapCanvasPath(cw.world, "Canvas/Ok"));
}

TEST_F(UiTapTest, TogglesAndGroups) {
  GameObject* grpObj = cw.world.CreateObject("Quality", cw.root);
  auto* grp = grpObj->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    GameObject* g = AddBox(cw.world, grpObj, "T" + std::to_string(i), {-300.0f + 300 * i, 0}, {100, 100});
    AddImage(g);
    auto* t = g->AddComponent<Toggle>();
    GameObject* check = AddBox(cw.world, g, "Check", {0, 0}, {60, 60});
    t->graphic = AddImage(check);
    t->graphic->raycastTarget = false;
    t->group = grp;
    t->isOn = i == 0;
    t->onValueChanged.AddListener([&changes, i] { ++changes[static_cast<size_t>(i)]; });
    toggles.push_back(t);
  }
  Start();
  EXPECT_TRUE(toggles[0]->graphic->enabled());
  EXPECT_FALSE(toggles[1]->graphic->enabled());
  Tap(At(0, 0));  // the middle one
  EXPECT_TRUE(toggles[1]->isOn);
  EXPECT_FALSE(toggles[0]->isOn);
  EXPECT_TRUE(toggles[1]->graphic->enabled());
  EXPECT_FALSE(toggles[0]->graphic->enabled());
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
  Tap(At(0, 0));  // the group keeps one on
  EXPECT_TRUE(toggles[1]->isOn);
  grp->allowSwitchOff = true;
  Tap(At(0, 0));
  EXPECT_FALSE(toggles[1]->isOn);
}

TEST_F(UiTapTest, SliderFollowsPressAndDrag) {
  // A 400-unit track from x -200 to 200 with a fill and a handle inside.
  GameObject* s = AddBox(cw.world, cw.root, "Volume", {0, 0}, {440, 60});
  AddImage(s);
  auto* slider = s->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  GameObject* fillArea = AddRect(cw.world, s, "Fill Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
  GameObject* fill = AddRect(cw.world, fillArea, "Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(fill);
  GameObject* handleArea = AddRect(cw.world, s, "Handle Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
  GameObject* handle = AddRect(cw.world, handleArea, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
  AddImage(handle);
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&] { seen.push_back(slider->value); });
  Start();

  input->PointerDown(At(-100, 0));  // a quarter along
  EXPECT_FLOAT_EQ(slider->value, 3);  // 2.5 rounds to a whole 3
  input->PointerMove(At(100, 0));
  input->PointerMove(At(500, 10));  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value, 10);
  input->PointerUp(At(100, 0));
  EXPECT_FLOAT_EQ(slider->value, 8);  // 7.5 rounds up
  EXPECT_EQ(seen, (std::vector<float>{3, 8, 10, 8}));
  ForceLayout(cw.world);
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->size().x, 0.8f * 400, 0.01f);
  EXPECT_NEAR(ScreenPositionOf(handle)->x, 540 - 200 + 0.8f * 400, 0.01f);
  slider->SetValueWithoutNotify(2);
  EXPECT_EQ(seen.size(), 4u);
  Tap(At(0, 0));  // a tap sets the value under it
  EXPECT_FLOAT_EQ(slider->value, 5);
  EXPECT_EQ(worldTaps, 0);
}

TEST_F(UiTapTest, PointersReachTheWorldWithTheirFingerAndWhetherTheCanvasTookThem) {
  // A slider in the middle; the rest of the screen is the world's.
  GameObject* s = AddBox(cw.world, cw.root, "Volume", {0, 0}, {400, 60});
  AddImage(s);
  auto* slider = s->AddComponent<Slider>();
  Start();
  WorldPointers& ptr = cw.world.Service<WorldPointers>();

  input->PointerDown(At(0, 400), 1);
  EXPECT_EQ(ptr.heldCount(), 1);
  EXPECT_TRUE(ptr.primary().pressedThisFrame);
  EXPECT_FALSE(ptr.primary().pressOnCanvas);
  // A second finger on the slider counts, but neither becomes the primary nor moves the slider's press.
  input->PointerDown(At(100, 0), 2);
  input->PointerMove(At(-200, 0), 2);
  EXPECT_EQ(ptr.heldCount(), 2);
  EXPECT_FALSE(ptr.primary().pressOnCanvas);
  EXPECT_FLOAT_EQ(slider->value, 0);
  input->PointerMove(At(0, 300), 1);
  EXPECT_TRUE(NearV(ptr.primary().position, At(0, 300)));
  cw.world.Step(0.016f);
  EXPECT_FALSE(ptr.primary().pressedThisFrame);  // one frame only

  input->PointerUp(At(0, 250), 1);
  EXPECT_TRUE(ptr.primary().releasedThisFrame);
  EXPECT_FALSE(ptr.primary().held);
  EXPECT_TRUE(NearV(ptr.primary().position, At(0, 250)));
  input->PointerUp(At(-200, 0), 2);
  EXPECT_EQ(ptr.heldCount(), 0);
  cw.world.Step(0.016f);

  // A press on the canvas is reported as such; press and release between frames raise both flags.
  input->PointerDown(At(0, 0), 0);
  input->PointerUp(At(0, 0), 0);
  EXPECT_TRUE(ptr.primary().pressOnCanvas);
  EXPECT_TRUE(ptr.primary().pressedThisFrame && ptr.primary().releasedThisFrame);
  EXPECT_EQ(ptr.heldCount(), 0);
}

// ---------------------------------------------------------------- drawing

class UiDrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 200;
  UiDrawTest() : cw(kW, kH) {}
  void Draw() {
    cw.world.Step(0.016f);
    renderer.RenderFrame(cw.world, kW, kH);
  }
  // Pixel under a screen point (y up).
  SDL_Color At(float x, float y) { return screen.PixelAt(static_cast<int>(x), static_cast<int>(kH - 1 - y)); }
  // The pixel at an offset from the screen centre.
  SDL_Color C(float dx, float dy) { return At(100 + dx, 100 + dy); }

  CanvasWorld cw;
  SoftwareScreen screen{kW, kH};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
};

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TEST_F(UiDrawTest, FilledImagesCoverTheirShare) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vec2> filled, empty;  // offsets from the centre
  } cases[] = {
      {"horizontal half from the left", FillMethod::Horizontal, 0, true, 0.5f, {{-40, 0}, {-5, 30}}, {{5, 0}, {40, -30}}},
      {"horizontal half from the right", FillMethod::Horizontal, 1, true, 0.5f, {{40, 0}}, {{-40, 0}}},
      {"vertical quarter from the bottom", FillMethod::Vertical, 0, true, 0.25f, {{0, -40}}, {{0, -20}, {0, 30}}},
      {"radial quarter from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, {{25, 25}, {5, 45}, {45, 5}},
       {{-25, 25}, {-25, -25}, {25, -25}}},
      {"radial quarter from the bottom, anticlockwise", FillMethod::Radial360, 0, false, 0.25f, {{25, -25}},
       {{-25, -25}, {25, 25}, {-25, 25}}},
      {"radial three quarters from the right, clockwise", FillMethod::Radial360, 1, true, 0.75f,
       {{25, -25}, {-25, -25}, {-25, 25}}, {{25, 25}}},
      {"radial nothing", FillMethod::Radial360, 0, true, 0.0f, {}, {{0, -30}, {25, 25}}},
  };
  GameObject* g = AddBox(cw.world, cw.root, "Fill", {0, 0}, {100, 100});
  Image* img = AddImage(g, {1, 0, 0, 1});
  img->imageType = ImageType::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    Draw();
    for (Vec2 p : c.filled) EXPECT_TRUE(Near(C(p.x, p.y), kRed)) << "at " << p.x << "," << p.y;
    for (Vec2 p : c.empty) EXPECT_TRUE(Near(C(p.x, p.y), kBlack)) << "at " << p.x << "," << p.y;
  }
  // Half of a 100 x 100 square in red pixels, counted.
  img->fillMethod = FillMethod::Horizontal;
  img->fillOrigin = 0;
  img->fillAmount = 0.5f;
  Draw();
  int red = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) red += screen.PixelAt(x, y).r > 128;
  EXPECT_NEAR(red, 5000, 150);
}

TEST_F(UiDrawTest, DisabledButtonLooksDimmedAndGroupsFade) {
  GameObject* g = AddBox(cw.world, cw.root, "Button", {0, 0}, {100, 100});
  AddImage(g);
  auto* b = g->AddComponent<Button>();
  Draw();
  EXPECT_TRUE(Near(C(0, 0), kWhite));
  b->interactable = false;
  Draw();
  EXPECT_TRUE(Near(C(0, 0), {99, 99, 99}, 4));  // 0.78 grey at half alpha over black
  b->interactable = true;
  g->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Draw();
  EXPECT_TRUE(Near(C(0, 0), {128, 128, 128}, 4));
}

TEST_F(UiDrawTest, MasksClipDrawingAndNest) {
  GameObject* outer = AddBox(cw.world, cw.root, "Outer", {0, 0}, {120, 120});
  AddImage(outer, {0, 0, 1, 1})->raycastTarget = false;
  outer->AddComponent<Mask>()->showMaskGraphic = false;
  GameObject* inner = AddBox(cw.world, outer, "Inner", {40, 0}, {100, 60});
  AddImage(inner, {0, 0, 1, 1});
  inner->AddComponent<Mask>()->showMaskGraphic = false;
  GameObject* content = AddBox(cw.world, inner, "Content", {0, 0}, {400, 400});
  Image* img = AddImage(content, {1, 0, 0, 1});
  Draw();
  // Content shows only where both masks overlap: x -10..60, y -30..30.
  EXPECT_TRUE(Near(C(0, 0), kRed));
  EXPECT_TRUE(Near(C(55, 25), kRed));
  EXPECT_TRUE(Near(C(-20, 0), kBlack));  // outside the inner mask
  EXPECT_TRUE(Near(C(75, 0), kBlack));   // inside the inner, outside the outer
  EXPECT_TRUE(Near(C(0, 40), kBlack));
  img->maskable = false;
  Draw();
  EXPECT_TRUE(Near(C(-90, 90), kRed));
}

TEST_F(UiDrawTest, SlicedKeepsCornersAndGreyLookDesaturates) {
  GameObject* g = AddBox(cw.world, cw.root, "Frame", {0, 0}, {180, 100});
  Image* img = AddImage(g);
  img->sprite = "frame";  // 30 x 30: a 10-unit red border around blue, borders from sprites.json
  img->imageType = ImageType::Sliced;
  Draw();
  EXPECT_TRUE(Near(C(-85, 0), kRed));
  EXPECT_TRUE(Near(C(-60, 0), kBlue));  // stretched it would still be red here
  EXPECT_TRUE(Near(C(60, 0), kBlue));
  EXPECT_TRUE(Near(C(0, 45), kRed));
  EXPECT_TRUE(Near(C(0, 25), kBlue));

  GameObject* r = AddBox(cw.world, cw.root, "Locked", {0, 0}, {40, 40});
  Image* red = AddImage(r);
  red->sprite = "red";
  auto* fx = r->AddComponent<GrayscaleEffect>();
  fx->dim = 1;
  Draw();
  EXPECT_TRUE(Near(C(0, 0), {76, 76, 76}, 3));  // the luma of pure red
  fx->dim = 0.5f;
  Draw();
  EXPECT_TRUE(Near(C(0, 0), {38, 38, 38}, 3));
  fx->SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(C(0, 0), kRed));
}

// Ink (non-background pixels) of a screen area.
struct Ink {
  int count = 0;
  int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
};
Ink InkIn(SoftwareScreen& s, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (s.PixelAt(x, y).r > 100) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
  return ink;
}

TEST(UiText, ThaiLabelWithDigitsRendersCrispAtScreenSize) {
  const std::string thai = "ยินดีต้อนรับสู่ร้านยา 1,250";
  CanvasWorld cw(800, 200, POTION_TEST_ASSET_DIR);
  SoftwareScreen screen{800, 200};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  GameObject* g = AddRect(cw.world, cw.root, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
  auto* label = g->AddComponent<Text>();
  label->text = thai;
  label->style.fontSize = 30;
  label->style.alignment = TextAnchor::MiddleLeft;
  cw.world.Step(0.016f);
  renderer.RenderFrame(cw.world, 800, 200);
  SaveScreenshotPNG(screen.renderer(), ShotPath("thai_label.png"));

  // No glyph of the line is missing from the font chain.
  TextLayout layout = cw.world.Service<UiSystem>().textRenderer().Layout(
      thai, MakeTextOptions(label->style, 30, 760, true));
  EXPECT_TRUE(layout.ok);
  EXPECT_EQ(layout.missingGlyphs, 0);
  EXPECT_EQ(layout.lines.size(), 1u);

  Ink ink = InkIn(screen, 0, 0, 800, 200);
  ASSERT_GT(ink.count, 2000);
  EXPECT_GE(ink.minX, 10);
  EXPECT_LE(ink.minX, 16);  // starts at the left edge of the box
  // The digits at the end have ink of their own.
  Ink digits = InkIn(screen, ink.maxX - 60, 0, ink.maxX + 1, 200);
  EXPECT_GT(digits.count, 150);
  // Crisp: fully inked pixels inside the strokes, not a blurred scale-up.
  int solid = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 800; ++x) solid += screen.PixelAt(x, y).r > 240;
  EXPECT_GT(solid, ink.count / 3);

  // On a canvas drawn twice as large the glyphs are rasterised twice as large.
  int height1 = ink.maxY - ink.minY;
  cw.root->AddComponent<CanvasScaler>()->referenceResolution = {400, 100};
  cw.world.Step(0.016f);
  renderer.RenderFrame(cw.world, 800, 200);
  EXPECT_EQ(ui.lastStats().textRasterisations, 1);
  Ink big = InkIn(screen, 0, 0, 800, 200);
  EXPECT_NEAR(big.maxY - big.minY, 2 * height1, 4);
  // The next frame reuses the picture.
  renderer.RenderFrame(cw.world, 800, 200);
  EXPECT_EQ(ui.lastStats().textRasterisations, 0);
  EXPECT_EQ(ui.lastStats().texts, 1);
}

TEST(UiText, RevealShowsLettersOverTimeThenCompletesOnce) {
  CanvasWorld cw(400, 200, POTION_TEST_ASSET_DIR);
  GameObject* g = AddBox(cw.world, cw.root, "Line", {0, 0}, {300, 100});
  auto* label = g->AddComponent<Text>();
  auto* reveal = g->AddComponent<TextReveal>();
  reveal->lettersPerSecond = 10;
  int done = 0;
  reveal->onComplete.AddListener([&] { ++done; });
  cw.world.Step(0.0f);
  reveal->Play("สวัสดี");  // 4 letters: ส, วั, ส, ดี
  EXPECT_EQ(label->visibleText(), "");
  cw.world.Step(0.25f);
  EXPECT_EQ(label->visibleText(), "สวั");
  cw.world.Step(0.2f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(label->visibleText(), "สวัสดี");
  cw.world.Step(0.5f);
  EXPECT_EQ(done, 1);
  reveal->Play("hello");
  cw.world.Step(0.1f);
  label->text = "changed";  // written elsewhere: shown whole
  cw.world.Step(0.1f);
  EXPECT_EQ(label->visibleText(), "changed");
}

TEST(UiText, WorldLabelsSitOnTheirObjectAtTheCameraScale) {
  RegisterRenderComponents(ComponentRegistry::Global());
  RegisterUiComponents(ComponentRegistry::Global());
  World world(POTION_TEST_ASSET_DIR);
  GameObject* camObj = world.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 2;  // 100 pixels per unit on a 200 x 400 screen
  cam->backgroundColor = Color::Black();
  GameObject* g = world.CreateObject("Price");
  g->transform().SetPosition({0.25f, -0.5f, 0});
  auto* label = g->AddComponent<WorldText>();
  label->text = "1,250";
  label->style.fontSize = 40;  // 0.4 units at 100 font pixels per unit: 40 screen pixels
  label->style.alignment = TextAnchor::MiddleCenter;
  SoftwareScreen screen{200, 400};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  world.Step(0.016f);
  renderer.RenderFrame(world, 200, 400);
  Ink ink = InkIn(screen, 0, 0, 200, 400);
  ASSERT_GT(ink.count, 200);
  // Centred on the object's screen point (125, 250 in SDL pixels).
  EXPECT_NEAR((ink.minX + ink.maxX) / 2.0f, 125, 3);
  EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, 250, 4);
  EXPECT_NEAR(ink.maxY - ink.minY, 0.75f * 40, 8);  // digit height is about three quarters of the size
  cam->orthographicSize = 1;  // zoomed in twice: drawn twice as large, rasterised again
  renderer.RenderFrame(world, 200, 400);
  Ink zoomed = InkIn(screen, 0, 0, 200, 400);
  EXPECT_NEAR(zoomed.maxY - zoomed.minY, 2 * (ink.maxY - ink.minY), 4);
  EXPECT_EQ(ui.lastStats().textRasterisations, 1);
}

// The labels drawn are the enabled ones on active objects, followed as they are
// enabled, disabled, deactivated, added and destroyed.
TEST(UiText, WorldLabelsDrawnFollowEnablingAndDestroying) {
  RegisterRenderComponents(ComponentRegistry::Global());
  RegisterUiComponents(ComponentRegistry::Global());
  World world(POTION_TEST_ASSET_DIR);
  GameObject* camObj = world.CreateObject("Main Camera");
  camObj->transform().SetPosition({0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 2;
  auto label = [&](const char* name, float x, GameObject* parent = nullptr) {
    GameObject* g = world.CreateObject(name, parent);
    g->transform().SetPosition({x, 0, 0});
    auto* t = g->AddComponent<WorldText>();
    t->text = name;
    t->style.fontSize = 20;
    return t;
  };
  GameObject* group = world.CreateObject("Group");
  WorldText* a = label("A", -0.5f, group);
  WorldText* b = label("B", 0.5f, group);
  WorldText* c = label("C", 0);
  SoftwareScreen screen{200, 400};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  auto drawn = [&] {
    world.Step(0.016f);
    renderer.RenderFrame(world, 200, 400);
    return ui.lastStats().texts;
  };
  EXPECT_EQ(drawn(), 3);
  b->SetEnabled(false);
  EXPECT_EQ(drawn(), 2);
  group->SetActive(false);
  EXPECT_EQ(drawn(), 1);
  group->SetActive(true);
  b->SetEnabled(true);
  EXPECT_EQ(drawn(), 3);
  world.Destroy(c->gameObject());
  EXPECT_EQ(drawn(), 2);
  label("D", 0.2f);
  EXPECT_EQ(drawn(), 3);
  a->text.clear();
  EXPECT_EQ(drawn(), 2);
}

// ---------------------------------------------------------------- tweens

TEST(UiTween, BoxOpensByVerticalScaleAndTweensMixWithLayout) {
  CanvasWorld cw(1080, 1920);
  int clicks = 0;
  GameObject* box = AddBox(cw.world, cw.root, "Box", {0, 0}, {400, 200});
  AddImage(box);
  box->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* group = box->AddComponent<CanvasGroup>();
  GameObject* ring = AddBox(cw.world, cw.root, "Ring", {0, 400}, {100, 100});
  Image* fill = AddImage(ring);
  fill->imageType = ImageType::Filled;
  auto& input = cw.world.Service<UiInput>();

  box->transform().SetLocalScale({1, 0, 1});
  TweenScaleY(box, 1, 0.3f).SetEase(Ease::OutBack);
  TweenFill(fill, 0.25f, 0.3f);
  TweenLocalMoveY(ring, 400 + 150, 0.3f);  // a transform move of a canvas element
  cw.world.Step(1 / 60.0f);
  input.Tap({540, 960 + 80});
  EXPECT_EQ(clicks, 0) << "still squashed";
  for (int i = 0; i < 30; ++i) cw.world.Step(1 / 60.0f);
  input.Tap({540, 960 + 80});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
  EXPECT_TRUE(NearV(*ScreenPositionOf(ring), {540, 960 + 550}, 0.01f));
  EXPECT_TRUE(NearV(ring->GetComponent<RectTransform>()->anchoredPosition, {0, 550}, 0.01f));

  TweenFade(group, 0, 0.2f);
  TweenAnchorPos(ring->GetComponent<RectTransform>(), {-100, 0}, 0.2f);
  for (int i = 0; i < 15; ++i) cw.world.Step(1 / 60.0f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_TRUE(NearV(*ScreenPositionOf(ring), {440, 960}, 0.01f));
}

// ---------------------------------------------------------------- the demo canvas

TEST(UiDemo, RendersAt1080x1920AndTakesTaps) {
  RegisterRenderComponents(ComponentRegistry::Global());
  RegisterUiComponents(ComponentRegistry::Global());
  World world(POTION_TEST_ASSET_DIR);
  world.Service<RenderSettings>().SetScreenSize(1080, 1920);
  world.LoadSceneNow("UiDemo");
  world.Step(1 / 60.0f);
  SoftwareScreen screen{1080, 1920};
  ASSERT_TRUE(screen.ok());
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  renderer.RenderFrame(world, 1080, 1920);
  ASSERT_TRUE(SaveScreenshotPNG(screen.renderer(), ShotPath("UiDemo.png")));

  // Every label shapes without a missing glyph and is drawn.
  TextRenderer& tr = world.Service<UiSystem>().textRenderer();
  int labels = 0;
  for (Text* t : world.FindComponents<Text>()) {
    SCOPED_TRACE(t->gameObject()->Path());
    TextLayout layout = tr.Layout(t->text, MakeTextOptions(t->style, t->style.fontSize, 0, false));
    EXPECT_TRUE(layout.ok);
    EXPECT_EQ(layout.missingGlyphs, 0);
    ++labels;
  }
  EXPECT_EQ(ui.lastStats().texts, labels);

  // The brewing ring is filled 70% clockwise from the top: teal at three o'clock, the track at half past ten.
  GameObject* brew = world.Find("Canvas/Panel/Brew");
  Vec2 c = *ScreenPositionOf(brew);
  float radius = 50.0f / 128.0f * brew->GetComponent<RectTransform>()->size().x;
  auto pixel = [&](Vec2 p) { return screen.PixelAt(static_cast<int>(p.x), static_cast<int>(1920 - 1 - p.y)); };
  EXPECT_TRUE(Near(pixel({c.x + radius, c.y}), {0x2b, 0xb3, 0xa3}, 16));
  EXPECT_TRUE(Near(pixel({c.x - radius * 0.707f, c.y + radius * 0.707f}), {0x4a, 0x2c, 0x6e}, 16));

  // The scene's bindings work through taps.
  auto* slider = world.Find("Canvas/Panel/Volume")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value, 0.6f);
  EXPECT_TRUE(TapCanvasPath(world, "Canvas/Panel/Ok"));
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  EXPECT_TRUE(TapCanvasPath(world, "Canvas/Panel/Quality/Low"));
  EXPECT_TRUE(world.Find("Canvas/Panel/Quality/Low")->GetComponent<Toggle>()->isOn);
  EXPECT_FALSE(world.Find("Canvas/Panel/Quality/High")->GetComponent<Toggle>()->isOn);
  // The fifth slot is cut by the shelf's mask: its centre lies outside and taps there miss it.
  EXPECT_FALSE(TapCanvasPath(world, "Canvas/Panel/Shelf/Slot5"));
}

}  // namespace

// Wide pictures keep their shape: the software renderer's triangle path goes
// wrong past about a thousand pixels, so upright images must not depend on it.
TEST(UiDrawWide, WideImageKeepsItsHalvesInPlace) {
  constexpr int kW = 1600, kH = 400;
  CanvasWorld cw(kW, kH);
  SoftwareScreen screen{kW, kH};
  Renderer renderer{screen.renderer()};
  UiRenderer ui{renderer};
  GameObject* g = AddBox(cw.world, cw.root, "Wide", {0, 0}, {1400, 350});
  AddImage(g)->sprite = "halves";
  cw.world.Step(0.016f);
  renderer.RenderFrame(cw.world, kW, kH);
  // The box spans x 100..1500: red up to 800, blue after, on every row.
  for (int y : {40, 200, 360}) {
    for (int x : {110, 450, 790}) EXPECT_TRUE(Near(screen.PixelAt(x, y), kRed)) << x << "," << y;
    for (int x : {810, 1150, 1490}) EXPECT_TRUE(Near(screen.PixelAt(x, y), kBlue)) << x << "," << y;
  }
}
