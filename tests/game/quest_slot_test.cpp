// The quest-list entry widget on a small canvas of its own: two counters,
// the token half shown or hidden, and the pop when something is added.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_components.h"
#include "game/ui/quests/item_slot_quest.h"
#include "game/ui/ui_components.h"
#include "game_test_support.h"

using namespace engine;

namespace {

// SetUp gives this colour to both count labels, so a test can see it return after a short count
// has replaced it.
const Color kOwn{0.2f, 0.1f, 0.3f, 1};

class QuestSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents(ComponentRegistry::Global());
    RegisterUiComponents(ComponentRegistry::Global());
    RegisterUiGameComponents(ComponentRegistry::Global());
    dir = gametest::FreshDataDir("quest");
    world = std::make_unique<World>(POTION_TEST_ASSET_DIR);
    gametest::PrepareWorld(*world, dir);
    // Canvas / Slot { Item { Picture, Count }, Token { Picture, Count } }
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    root = world->CreateObject("Slot", canvas);
    // The slot stays inactive while it is wired up, so the widget becomes active only once all
    // eight of its references are set and both halves stand at their starting x.
    root->SetActive(false);
    root->AddComponent<RectTransform>();
    // Builds one half under the slot: a group holding a picture and a count label. The Ref
    // parameters are the widget's own fields taken by reference, so resetting them here wires the
    // widget directly.
    auto half = [&](const char* name, float x, Ref<RectTransform>& rect, Ref<Image>& pic, Ref<Text>& label,
                    Ref<CanvasGroup>& group) {
      GameObject* h = world->CreateObject(name, root);
      rect.Reset(h->AddComponent<RectTransform>());
      rect->anchoredPosition = {x, 0};
      group.Reset(h->AddComponent<CanvasGroup>());
      GameObject* p = world->CreateObject("Picture", h);
      p->AddComponent<RectTransform>();
      pic.Reset(p->AddComponent<Image>());
      GameObject* t = world->CreateObject("Count", h);
      t->AddComponent<RectTransform>();
      label.Reset(t->AddComponent<Text>());
      label->color = kOwn;
    };
    slot = root->AddComponent<ItemSlotQuest>();
    half("Item", -120, slot->itemRect, slot->image, slot->text, slot->itemGroup);
    half("Token", 120, slot->tokenRect, slot->imageToken, slot->textToken, slot->tokenGroup);
    root->SetActive(true);
  }
  void TearDown() override {
    // The world goes before the directory it was prepared with, so nothing in it still relies on
    // those files when they are deleted.
    world.reset();
    std::filesystem::remove_all(dir);
  }
  void Step(double s) { gametest::StepSeconds(*world, s); }
  GameObject* tokenHalf() { return slot->tokenRect->gameObject(); }

  std::filesystem::path dir;
  std::unique_ptr<World> world;
  GameObject* root = nullptr;
  ItemSlotQuest* slot = nullptr;
};

}  // namespace

TEST_F(QuestSlotTest, AMainEntryShowsTheItemAloneAndASideEntryBothHalves) {
  // Two of five is short, so the count takes the short colour. A main entry has no token, so the
  // item moves from x -120 to the middle at 0.
  slot->SetItem(true, "herb", 2, 5, 0, 0);
  EXPECT_EQ(slot->image->sprite, "herb");
  EXPECT_EQ(slot->text->text, "2/5");
  EXPECT_EQ(slot->text->color, ItemSlotQuest::kShortColor);
  EXPECT_EQ(slot->itemRect->anchoredPosition.x, 0);
  EXPECT_FALSE(tokenHalf()->activeSelf());

  // The same entry reused as a side entry with the count reached.
  slot->SetItem(false, "potion", 5, 5, 1, 3);
  EXPECT_EQ(slot->text->text, "5/5");
  EXPECT_EQ(slot->text->color, kOwn) << "a full count shows in the label's own colour again";
  // One of three is just as short as two of five was, but only the item's count changes colour for
  // it.
  EXPECT_EQ(slot->textToken->text, "1/3");
  EXPECT_EQ(slot->textToken->color, kOwn) << "the token count keeps its colour";
  EXPECT_TRUE(tokenHalf()->activeSelf()) << "the token half comes back";
  // The earlier move to 0 must not lose the side entry's place: the half returns to the x it was
  // laid out with.
  EXPECT_EQ(slot->itemRect->anchoredPosition.x, -120);
}

TEST_F(QuestSlotTest, InactiveHalvesFadeToFourTenths) {
  slot->InactiveTokenText();
  // 0.6 s is long enough for the fade to finish, so the exact end value can be compared.
  Step(0.6);
  EXPECT_FLOAT_EQ(slot->tokenGroup->alpha, 0.4f);
  EXPECT_FLOAT_EQ(slot->itemGroup->alpha, 1.0f);
  slot->InactiveNormalText();
  Step(0.6);
  EXPECT_FLOAT_EQ(slot->itemGroup->alpha, 0.4f);
}

TEST_F(QuestSlotTest, AddPopsTheChosenPictureAndRestartsOnASecondAdd) {
  // Before any choice the item's picture pops.
  slot->Add();
  GameObject* item = slot->image->gameObject();
  // No step runs between Add and this check, so the squash must be set inside the call itself and
  // not by the first tween update.
  EXPECT_EQ(item->transform().localScale(), (Vec3{1.2f, 0.7f, 1}));
  Step(0.6);
  EXPECT_EQ(item->transform().localScale(), (Vec3{1, 1, 1}));

  slot->SelectTransfom(true);
  // The chosen target is the token half's rect, while the object that pops is the picture inside
  // it.
  EXPECT_EQ(slot->targetTransform.get(), slot->tokenRect.get());
  GameObject* token = slot->imageToken->gameObject();
  slot->Add();
  // A pop needs up to 0.6 s to settle, so at 0.25 s the first one is still under way when the
  // second begins.
  Step(0.25);
  slot->Add();  // restarts from the squash; the first pop is gone
  EXPECT_EQ(token->transform().localScale(), (Vec3{1.2f, 0.7f, 1}));
  auto& tweens = Tweens(*world);
  // KillTweens returns how many tweens it ended, so 1 means the second Add replaced the first pop
  // instead of stacking on it. The call also stops the pop that was running.
  EXPECT_EQ(tweens.KillTweens(token), 1) << "only the second pop runs";

  // A picture laid out outside the widget stops popping when the widget goes.
  GameObject* outside = world->CreateObject("Outside", world->Find("Canvas"));
  // This picture hangs under the canvas and not under the slot, so destroying the slot leaves it
  // alive. Its pop can then end only because the widget's removal ends it.
  outside->AddComponent<RectTransform>();
  slot->imageToken.Reset(outside->AddComponent<Image>());
  slot->SelectTransfom(true);
  slot->Add();
  // Without this check the final expectation would also pass if no pop had ever started.
  ASSERT_TRUE(tweens.IsTweening(outside));
  world->Destroy(root);
  Step(0.1);
  EXPECT_FALSE(tweens.IsTweening(outside)) << "the pop dies with its widget";
}
