// Room objects build the looks their records name, at start-up quietly and
// from the look chooser with the build effect.
#include <map>

#include "engine/nav/nav_grid.h"
#include "game/presentation/sprites/twist_sprite_controller.h"
#include "game/production/brewing/caldron.h"
#include "game/production/room/door.h"
#include "game/production/room/wall_floor_object.h"
#include "game/production/room/witch_table.h"
#include "game/ui/frame/ui_manager.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

// Adds nothing to StoreTest; it only gives these tests a suite name of their own.
class RoomObjectsTest : public StoreTest {};

// Tells whether the build effect is on a look by the controller attached to it. No look also gives
// false, so a test that expects quiet has to check first that the look exists.
bool Twisting(GameObject* look) { return look && look->GetComponent<TwistSpriteController>(); }

}  // namespace

TEST_F(RoomObjectsTest, ObjectsWithoutAUsableRecordShowNothing) {
  SaveData record = gametest::PlayedRecord(300);
  // Erasing an entry and storing (-1, -1) are separate cases: the first two objects have no record
  // at all, the next two have one that names no usable look.
  record.upgradeData->erase("Wall_M");
  record.upgradeData->erase("PotionTable2");
  (*record.upgradeData)["Counter_M"] = UpgradeData(-1, -1);
  (*record.upgradeData)["Ceil_M"] = UpgradeData(99, 99);  // beyond the ceiling's looks
  Launch(record);

  // A missing record is made as (-1, -1).
  EXPECT_EQ(data().upgradeData->at("Wall_M"), UpgradeData(-1, -1));
  // The list index of a table is one less than the number in its name, so this record belongs to
  // table(1) below.
  EXPECT_EQ(data().upgradeData->at("PotionTable2"), UpgradeData(-1, -1));
  auto* wall = room<WallFloorObject>("Scene/Wall_M");
  EXPECT_EQ(wall->obj(), nullptr);
  EXPECT_TRUE(wall->objects.empty());
  // A stored -1 and an index past the end of the list end the same way, with no look and no
  // failure at launch.
  EXPECT_EQ(room("Scene/M/Counter_M")->obj(), nullptr);
  EXPECT_FALSE(room("Scene/M/Counter_M")->Available());
  EXPECT_EQ(room("Scene/Ceil_M")->obj(), nullptr);
  // An unbuilt table hides its blocker and shadow and never counts.
  PotionTable* t2 = table(1);
  EXPECT_FALSE(t2->hasTable);
  EXPECT_FALSE(t2->nav->activeSelf());
  EXPECT_FALSE(t2->shadow->activeSelf());
  // The record names four tables and one of them is unbuilt, which leaves three that customers can
  // be sent to.
  EXPECT_EQ(tables()->available.size(), 3u);
  // The others are built.
  EXPECT_NE(room("Scene/Wall_L")->obj(), nullptr);
  EXPECT_TRUE(table(0)->nav->activeSelf());
}

TEST_F(RoomObjectsTest, StartUpIsQuietAndALookChangePlaysTheEffect) {
  Launch();
  for (UpgradeObject* o : upgrade()->upgradeObjects) {
    ASSERT_NE(o->obj(), nullptr) << o->gameObject()->name();
    EXPECT_FALSE(Twisting(o->obj())) << o->gameObject()->name();
    // The effect starts a look at a larger scale, so exactly 1 right after launch shows that it
    // was never begun.
    EXPECT_EQ(o->obj()->transform().localScale().x, 1.0f);
  }
  EXPECT_NE(lastSound(), "buff");

  // Clears the remembered sound, so the "buff" expected below can only come from this look change.
  ForgetSound();
  UpgradeObject* counter = room("Scene/M/Counter_M");
  // Held as a Ref because the old look is destroyed during the test: a Ref then reads as null,
  // where a raw pointer would dangle.
  Ref<GameObject> before(counter->obj());
  // The record is written first because LoadObject builds whatever look the record names at that
  // moment.
  data().upgradeData->at("Counter_M") = UpgradeData(1, 1);
  ASSERT_TRUE(counter->LoadObject(true, true));
  EXPECT_NE(counter->obj(), before.get());
  EXPECT_TRUE(Twisting(counter->obj()));
  // The new look starts a tenth too large and is back at normal size within the 0.2 s stepped
  // below.
  EXPECT_NEAR(counter->obj()->transform().localScale().x, 1.1f, 1e-5);
  EXPECT_EQ(lastSound(), "buff");
  Step(0.2);
  EXPECT_NEAR(counter->obj()->transform().localScale().x, 1.0f, 1e-5);
  EXPECT_EQ(before.get(), nullptr);  // the old look is gone

  // The display tables' change of all tables loads without sound.
  ForgetSound();
  data().upgradeData->at("PotionTable1") = UpgradeData(1, 1);
  // This path still plays the twist but leaves the sound out, so changing all the tables together
  // does not repeat it for each one.
  table(0)->LoadObjectOnly(true);
  EXPECT_TRUE(Twisting(table(0)->obj()));
  EXPECT_EQ(lastSound(), "");
}

TEST_F(RoomObjectsTest, AWallChangeKeepsBothLooksUntilItsEffectEnds) {
  Launch();
  auto* wall = room<WallFloorObject>("Scene/Wall_M");
  GameObject* block = GameManager::Ins->ui->block.get();
  ASSERT_NE(block, nullptr);
  block->SetActive(true);  // the look chooser shows it before a change
  Ref<GameObject> old(wall->obj());
  ASSERT_TRUE(old->FindChild("lights")->activeSelf());

  data().upgradeData->at("Wall_M") = UpgradeData(1, 1);
  ASSERT_TRUE(wall->LoadObject(true, true));
  // The old look stays in front of the new one in the list, so the wall is never bare while the
  // effect plays. Only the newest look keeps its lights on, so the two do not add up.
  ASSERT_EQ(wall->objects.size(), 2u);
  EXPECT_EQ(wall->objects[0].get(), old.get());
  EXPECT_FALSE(old->FindChild("lights")->activeSelf());
  EXPECT_TRUE(wall->obj()->FindChild("lights")->activeSelf());
  // The effect ends between 0.13 s, where both looks and the block are still there, and 0.18 s,
  // where the old look has left the list and the block is hidden.
  Step(0.13);
  EXPECT_EQ(wall->objects.size(), 2u);
  EXPECT_TRUE(block->activeSelf());
  Step(0.05);
  ASSERT_EQ(wall->objects.size(), 1u);
  EXPECT_EQ(wall->objects[0].get(), wall->obj());
  EXPECT_FALSE(block->activeSelf());
  // The list drops the old look at once, but the object itself is given one more frame to be
  // destroyed before the Ref is checked.
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(old.get(), nullptr);

  // Two changes in quick succession: each effect removes only what is older
  // than its own look, so the newest always stands on something.
  data().upgradeData->at("Wall_M") = UpgradeData(2, 2);
  wall->LoadObject(true, true);
  // 0.05 s is well inside the first effect, so the second change arrives while the older looks are
  // still standing.
  Step(0.05);
  data().upgradeData->at("Wall_M") = UpgradeData(3, 3);
  wall->LoadObject(true, true);
  GameObject* newest = wall->obj();
  // Long enough for both effects to finish. If the first one cleared everything but its own look,
  // the newest would be lost here.
  Step(0.5);
  ASSERT_EQ(wall->objects.size(), 1u);
  EXPECT_EQ(wall->objects[0].get(), newest);
}

TEST_F(RoomObjectsTest, ADoorRegistersOnceAndNoDoorMeansNoDraw) {
  Launch();
  auto* door = room<Door>("Scene/Front_Door");
  ASSERT_EQ(upgrade()->doors.size(), 1u);
  EXPECT_TRUE(door->addedDoor);
  EXPECT_EQ(upgrade()->RandomDoor(), door);
  // Each load replaces the door's look, but the door itself must stay registered once; a repeated
  // entry would make RandomDoor favour it.
  for (int look : {1, 2}) {
    data().upgradeData->at("Front_Door") = UpgradeData(look, look);
    door->LoadObject(true, true);
  }
  EXPECT_EQ(upgrade()->doors.size(), 1u);

  SaveData record = gametest::PlayedRecord(300);
  (*record.upgradeData)["Front_Door"] = UpgradeData(-1, -1);
  // The second launch starts over from a record without a door, so the lists are fetched again
  // through upgrade() and the earlier door pointer is not used any more.
  Launch(record);
  EXPECT_TRUE(upgrade()->doors.empty());
  // An empty list has to be caught before a random index is drawn from it; callers get null and
  // must check for it.
  EXPECT_EQ(upgrade()->RandomDoor(), nullptr);
}

TEST_F(RoomObjectsTest, EverythingButTheCauldronAndTheWitchTableGetsOneSign) {
  Launch();
  int signs = 0;
  for (UpgradeObject* o : upgrade()->upgradeObjects) {
    // The expectation goes by the object's class, not its name, so another object of either class
    // would also be expected to have no sign.
    bool expected = !dynamic_cast<Caldron*>(o) && !dynamic_cast<WitchTable*>(o);
    EXPECT_EQ(o->editSign() != nullptr, expected) << o->gameObject()->name();
    if (!o->editSign()) continue;
    ++signs;
    // All signs share this parent, so switching that one layer on or off shows or hides every sign
    // together.
    EXPECT_EQ(o->editSign()->transform().parent(), upgrade()->upgradeTf.get());
    Vec3 p = o->transform().position();
    EXPECT_NEAR(o->editSign()->transform().position().x, p.x + o->offset.x, 1e-4);
    EXPECT_NEAR(o->editSign()->transform().position().y, p.y + o->offset.y, 1e-4);
  }
  // Eighteen objects less the cauldron and the witch table make sixteen signs.
  EXPECT_EQ(signs, 16);
  EXPECT_EQ(upgrade()->upgradeObjects.size(), 18u);
  // A second sign is ignored.
  UpgradeObject* wall = room("Scene/Wall_L");
  GameObject* first = wall->editSign();
  wall->AddEditSign(world->CreateObject("other"));
  EXPECT_EQ(wall->editSign(), first);
}

TEST_F(RoomObjectsTest, TheToggleShowsSignsExactlyWhileTheMagicAreaIsHidden) {
  Launch();
  GameObject* layer = upgrade()->upgradeTf.get();
  GameObject* magic = upgrade()->magicArea.get();
  EXPECT_FALSE(layer->activeSelf());
  // The signs start hidden, so the first toggle must show them and the second hide them; the loop
  // depends on that order.
  for (bool shown : {true, false}) {
    ForgetSound();
    upgrade()->ToggleShowUpgradeIcon();
    EXPECT_EQ(upgrade()->showUpgradeIcon(), shown);
    EXPECT_EQ(layer->activeSelf(), shown);
    EXPECT_EQ(magic->activeSelf(), !shown);
    EXPECT_EQ(lastSound(), "click");
  }
  // The look chooser writes false without a click.
  upgrade()->ToggleShowUpgradeIcon();
  // The toggle just before has clicked, so its sound is cleared before checking that the direct
  // setter is silent.
  ForgetSound();
  upgrade()->SetShowUpgradeIcon(false);
  EXPECT_FALSE(layer->activeSelf());
  EXPECT_TRUE(magic->activeSelf());
  EXPECT_EQ(lastSound(), "");
}

TEST_F(RoomObjectsTest, BuiltLooksBlockWalkingWhereTheyStand) {
  Launch();
  NavGrid* grid = world->Find("Scene")->GetComponent<NavGrid>();
  // The grid is scanned again after the launch, so it is tested against the looks that now stand
  // in the room.
  grid->Rescan();
  // Gives a point dy above or below an object's origin. The path must exist, since the result of
  // Find is used without a check.
  auto foot = [&](const char* path, float dy) {
    Vec3 p = world->Find(path)->transform().position();
    return Vec2{p.x, p.y + dy};
  };
  EXPECT_FALSE(grid->IsWalkable(foot("Scene/M/PotionTables/PotionTable1", 0.3f)));
  EXPECT_FALSE(grid->IsWalkable(foot("Scene/M/Counter_M/Look", 0.4f)));
  EXPECT_FALSE(grid->IsWalkable(foot("Scene/Brewing/Caldron", 0.3f)));
  EXPECT_FALSE(grid->IsWalkable(foot("Scene/M/WitchTable", 0.3f)));
  // Where the witch works and customers pay stays open.
  EXPECT_TRUE(grid->IsWalkable(foot("Scene/Brewing/Caldron", 2.2f)));
  EXPECT_TRUE(grid->IsWalkable(foot("Scene/M/Counter_M", -0.8f)));
  EXPECT_TRUE(grid->IsWalkable(foot("Witches/Witch", 0)));
}

TEST_F(RoomObjectsTest, EveryLookIsForSaleInOrderAndBuildsOnItsObject) {
  Launch();
  // These are lower bounds, so adding looks to a list does not break the test, while removing too
  // many does.
  const std::map<std::string, size_t> atLeast = {{"Wall", 6}, {"Floor", 6},       {"FloorBack", 6},
                                                 {"Ceil", 6}, {"PotionTable", 6}, {"Counter", 6},
                                                 {"Door", 6}, {"Caldron", 3},     {"WitchTable", 3}};
  for (const auto& [kind, least] : atLeast) {
    const ItemListData* list = upgrade()->FindList(kind);
    ASSERT_NE(list, nullptr) << kind;
    EXPECT_GE(list->items.size(), least) << kind;
    // Starts at 1 because each price is compared with the one before it. The prices must rise
    // strictly: two looks at the same price fail.
    for (size_t i = 1; i < list->items.size(); ++i)
      EXPECT_GT(list->items[i].price, list->items[i - 1].price) << kind << " look " << i;
    // The grandest walls, floors and tables also cost gems.
    if (kind == "Wall" || kind == "Floor" || kind == "PotionTable") {
      EXPECT_GT(list->items.back().value, 0) << kind;
    }
  }
  // Every look of every object's list builds, blockers where the object stands in the way.
  for (UpgradeObject* o : upgrade()->upgradeObjects) {
    const ItemListData* list = upgrade()->FindList(o->itemDataName);
    ASSERT_NE(list, nullptr) << o->gameObject()->name();
    for (size_t i = 0; i < list->items.size(); ++i) {
      // The record is keyed by the object's own name, while the list is found by itemDataName, so
      // several objects, such as the three walls, can share one list. at() needs the entry to
      // exist already.
      data().upgradeData->at(o->gameObject()->name()) = UpgradeData(static_cast<int>(i), static_cast<int>(i));
      ASSERT_TRUE(o->LoadObject(false, false)) << o->gameObject()->name() << " look " << i;
      // Only these three kinds carry the blocker inside the look. Potion tables block too, but
      // through the table's own nav object, so they are not expected here.
      bool blocks = o->itemDataName == "Counter" || o->itemDataName == "Caldron" || o->itemDataName == "WitchTable";
      EXPECT_EQ(o->obj()->FindChild("Nav") != nullptr, blocks) << list->items[i].name;
    }
  }
}
