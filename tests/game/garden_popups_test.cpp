// The garden's popups: the bed popup's row and sowing offers, the fertilizer
// levels, and one popup moving between the beds.
#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "game/production/garden/fertilizer.h"
#include "game/production/garden/fertilizer_ui.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "store_test_support.h"

namespace {

// Taps beds and fertilizer spots through Interact() in a launched game and checks what their
// popups offer, charge and leave in the record. The bed popup and the fertilizer popup are each a
// single object shared by the beds, so what they show depends on which bed or spot was tapped
// last. Tests start from Empty(), where the plots hold default herb data, and set levels or coins
// by hand where a case needs them.
class GardenPopupsTest : public storetest::StoreTest {
 protected:
  PlantHerb* bed(int i) { return GameManager::Ins->plant->plants[static_cast<size_t>(i)].get(); }
  HerbUI* popup() { return GameManager::Ins->plant->herbUI.get(); }
  FertilizerUI* fert() { return GameManager::Ins->ui->fertilizer.get(); }
  Fertilizer* spot(int i) { return GameManager::Ins->plant->fertilizers[static_cast<size_t>(i)].get(); }
  static SaveData Empty(int money) {
    SaveData d = gametest::PlayedRecord(money);
    // Four default plots per bed count as empty, so sowing is on offer from the start.
    for (PlantData& b : d.plants) b.tree.assign(4, HerbData{});
    return d;
  }
};

}  // namespace

TEST_F(GardenPopupsTest, FertilizerLevelsCostAThousandALevelUpToTen) {
  SaveData d = Empty(1000);
  Launch(d);
  spot(0)->Interact();
  ASSERT_TRUE(fert()->isShown());
  // The popup shows the level to be bought, not the one reached: growthLV 0 reads LV.1 at 1,000
  // and growthLV 9 reads LV.10 at 10,000.
  EXPECT_EQ(fert()->lvText->text, "LV.1");
  EXPECT_EQ(fert()->priceText->text, "1,000");
  EXPECT_TRUE(fert()->upgradeButton->interactable);
  fert()->Upgrade();
  EXPECT_EQ(data().plants[0].growthLV, 1);
  EXPECT_EQ(data().money, 0);
  // The next level costs 2,000 and the balance is 0, so the spot's badge goes off.
  EXPECT_FALSE(spot(0)->noti->activeSelf());

  d.plants[0].growthLV = 9;
  d.money = 10000;
  Launch(d);
  spot(0)->Interact();
  EXPECT_EQ(fert()->lvText->text, "LV.10");
  EXPECT_EQ(fert()->priceText->text, "10,000");
  fert()->Upgrade();
  EXPECT_EQ(data().plants[0].growthLV, 10);
  spot(0)->Interact();
  EXPECT_FALSE(fert()->isShown()) << "level 10 opens nothing";
}

TEST_F(GardenPopupsTest, TheFertilizerEffectAppearsInTheWorldWhereThePopupStood) {
  Launch(Empty(5000));
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    spot(i)->Interact();
    ASSERT_TRUE(fert()->isShown());
    // Taken before Upgrade(), so the expected point does not depend on what the upgrade does to
    // the popup.
    const engine::Vec2 stood = fert()->WorldPoint();
    const engine::Vec3 at = spot(i)->transform().position();
    EXPECT_NEAR(stood.x, at.x + fert()->offset.x, 1e-4);
    EXPECT_NEAR(stood.y, at.y + fert()->offset.y, 1e-4);
    fert()->Upgrade();
    engine::GameObject* fx = nullptr;
    // The effect is searched for among the scene's roots, so one parented under the canvas or the
    // spot would not be found.
    for (engine::GameObject* g : world->roots())
      if (g->name() == fert()->fxPrefab && !g->IsDestroyed()) fx = g;
    ASSERT_NE(fx, nullptr) << "the effect is made at the scene's top level";
    const engine::Vec3 p = fx->transform().position();
    EXPECT_NEAR(p.x, stood.x, 1e-4);
    EXPECT_NEAR(p.y, stood.y, 1e-4);
    // In the garden, where the camera looks when the spot is tapped.
    EXPECT_LT(std::abs(p.x), 8.0f);
    // Canvas coordinates used by mistake as world coordinates would fall outside these bounds.
    EXPECT_LT(p.y, -15.0f);
    // Removes the first effect, so the second pass cannot find it under the same name in place of
    // its own.
    world->Destroy(fx);
    world->Step(1.0f / 60.0f);
  }
}

TEST_F(GardenPopupsTest, RowPricesFollowTheBedLevelAndTheBuyRechecksCoins) {
  Launch(Empty(100));
  for (auto [level, price] : std::vector<std::pair<int, int>>{{2, 100}, {3, 400}, {4, 1000}, {5, 2500}, {6, 5000}})
    EXPECT_EQ(popup()->RowPrice(level), price) << level;
  bed(0)->Interact();
  ASSERT_TRUE(popup()->isShown());
  EXPECT_EQ(popup()->upgradePriceText->text, "100");
  // Written straight to the record, so the popup still offers the row at 100. Upgrade() has to
  // compare with the current 50 and refuse, which leaves the bed at level 2.
  data().money = 50;  // coins spent while the popup stays open
  popup()->Upgrade();
  EXPECT_EQ(data().plants[0].level, 2);
  EXPECT_EQ(data().money, 50);
}

TEST_F(GardenPopupsTest, ThePlantButtonNeedsAnEmptyPlotNotCoins) {
  Launch(Empty(0));
  bed(0)->Interact();
  EXPECT_EQ(popup()->plantPriceText->text, "20");
  EXPECT_TRUE(popup()->plantButton->interactable);
  // Closed first because tapping the bed whose popup is already open is ignored, and the offer
  // would not be worked out again.
  popup()->Hide();
  // A growStep of 1 makes a plot occupied. With none left empty, the price turns into a dash and
  // the button is disabled.
  for (auto& h : data().plants[0].tree) h.growStep = 1;
  bed(0)->Interact();
  EXPECT_EQ(popup()->plantPriceText->text, "-");
  EXPECT_FALSE(popup()->plantButton->interactable);
}

TEST_F(GardenPopupsTest, ThePopupMovesBetweenBedsAndIgnoresItsOwnBed) {
  Launch(Empty(0));
  bed(0)->Interact();
  EXPECT_EQ(popup()->plant.get(), bed(0));
  bed(0)->Interact();
  EXPECT_EQ(popup()->plant.get(), bed(0));
  bed(1)->Interact();
  EXPECT_EQ(popup()->plant.get(), bed(1));
  EXPECT_TRUE(popup()->isShown());
  popup()->Hide();
  // Hiding clears plant but keeps selectedPlant, so code that runs after the popup closes must use
  // selectedPlant to reach the last bed.
  EXPECT_EQ(popup()->plant.get(), nullptr);
  EXPECT_EQ(popup()->selectedPlant.get(), bed(1));
}
