// Display tables: the free-table and booking queries, items that fly onto
// tables, the saved items coming back, one look on every table.
#include "game/core/object_manager.h"
#include "game/presentation/sprites/twist_sprite_controller.h"
#include "game/store/tables/item_sell.h"
#include "store_test_support.h"

using namespace engine;
using storetest::StoreTest;

namespace {

// Follows potions through the display tables: an item is created, assigned to a table, flies
// there, lands, is booked for a customer and is taken, and the saved slots bring it back after a
// restart. Table and item refer to each other, and the table's save slot carries the item's name,
// so a sender sets all three. A table is occupied from SetItem on but is offered to customers only
// after SetItemToTable. The free-table query keeps its result in freeTables, which can be out of
// date until the next query.
constexpr const char* kPotion = "potion_red_love";

class DisplayTablesTest : public StoreTest {
 protected:
  // Sends a new item to `t` the way the cauldron and the storage do.
  ItemSell* Send(PotionTable* t, Vec2 from = {0, -2}) {
    ItemSell* item = GameManager::Ins->objects->CreateItem(kPotion, nullptr);
    item->transform().SetPosition({from.x, from.y, 0});
    // The table holds the item before the flight starts, so the free-table query cannot give the
    // same table to a second item meanwhile.
    t->SetItem(item);
    item->SetTable(t);
    // The slot is named at sending, not at landing, so a save made during the flight still
    // contains the item.
    t->data()->name = kPotion;
    Vec3 p = t->place->transform().position();
    // The table pointer is captured by value: the callback runs after Send has returned, when a
    // reference to its parameter would dangle.
    item->MoveItemToTable({p.x, p.y}, [t] { t->SetItemToTable(); });
    return item;
  }
  // An item standing on `t` at once.
  ItemSell* Put(PotionTable* t) {
    ItemSell* item = Send(t);
    // The flight is cut off and SetItemToTable is called directly, doing what the landing callback
    // would have done.
    item->KillTweens();
    t->SetItemToTable();
    return item;
  }
};

}  // namespace

TEST_F(DisplayTablesTest, ANewGameGetsOneEmptySlotPerTableAndAShortListIsExtended) {
  Launch();
  ASSERT_EQ(data().potionTable.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The empty name is what marks a slot as free; the second value is 1 for filled slots here
    // too.
    EXPECT_EQ(data().potionTable[i], ItemSlotData("", 1));
    EXPECT_EQ(table(i)->index, i);
    EXPECT_EQ(table(i)->GetItem(), nullptr);
  }
  SaveData record = gametest::PlayedRecord(300);
  record.potionTable = {ItemSlotData(kPotion, 1), ItemSlotData("", 1)};
  Launch(record);
  ASSERT_EQ(data().potionTable.size(), 4u);
  EXPECT_EQ(data().potionTable[0].name, kPotion);
  ASSERT_NE(table(0)->GetItem(), nullptr);
  // Compares addresses: the table points into the vector itself. The list must reach its full
  // length before tables take their slots, since growing a vector can move its elements.
  EXPECT_EQ(table(3)->data(), &data().potionTable[3]);
}

TEST_F(DisplayTablesTest, TheFirstFreeTableIsTakenNeverARandomOne) {
  Launch();
  Put(table(0));
  Put(table(1));
  // Tables 2 and 3 are both free. A random pick between them would pass all five rounds only once
  // in 32 runs.
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(tables()->AnyFreeTable());
    EXPECT_EQ(tables()->GetFreeTable(), table(2));
  }
  table(0)->PickedItem();
  ASSERT_TRUE(tables()->AnyFreeTable());
  EXPECT_EQ(tables()->GetFreeTable(), table(0));
  Put(table(0));
  Put(table(2));
  Put(table(3));
  EXPECT_FALSE(tables()->AnyFreeTable());
  EXPECT_EQ(tables()->GetFreeTable(), nullptr);
}

TEST_F(DisplayTablesTest, TwoCustomersNeverHoldTheSameTable) {
  Launch();
  EXPECT_EQ(tables()->GetItemTable(), nullptr);  // nothing for sale
  Put(table(1));
  Put(table(3));
  // GetItemTable also books the table it returns. That is why the second call gives another table
  // and the third gives null, although both items still stand there.
  PotionTable* first = tables()->GetItemTable();
  PotionTable* second = tables()->GetItemTable();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->booked && second->booked);
  EXPECT_EQ(tables()->GetItemTable(), nullptr);
  // Taking the item frees the table and its slot.
  first->PickedItem();
  EXPECT_FALSE(first->booked);
  EXPECT_EQ(first->GetItem(), nullptr);
  EXPECT_EQ(first->data()->name, "");
  EXPECT_FALSE(first->bottleShadow->activeSelf());
}

TEST_F(DisplayTablesTest, AFlyingItemOccupiesItsTableButIsNotOfferedUntilItLands) {
  Launch();
  int arrivals = 0;
  ItemSell* item = GameManager::Ins->objects->CreateItem(kPotion, nullptr);
  PotionTable* t = table(0);
  t->SetItem(item);
  item->SetTable(t);
  Vec3 target = t->place->transform().position();
  item->MoveItemToTable({target.x, target.y}, [&] {
    ++arrivals;
    t->SetItemToTable();
  });
  ASSERT_TRUE(tables()->AnyFreeTable());
  // Occupied and on offer are separate states: the table is no longer free, yet customers get
  // nothing from it until the landing.
  EXPECT_NE(tables()->GetFreeTable(), t);
  EXPECT_TRUE(item->IsFlying());
  EXPECT_EQ(tables()->GetItemTable(), nullptr);

  // The flight lasts 0.42 s, so 0.40 s stops just short of the landing and the next step, to 0.43
  // s, goes just past it.
  Step(0.40);
  EXPECT_EQ(arrivals, 0);
  Step(0.03);  // 0.6 x 0.7 s
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(item->IsFlying());
  EXPECT_EQ(item->transform().parent(), t->place.get());
  EXPECT_NEAR(item->transform().position().x, target.x, 1e-4);
  EXPECT_NEAR(item->transform().position().y, target.y, 1e-4);
  EXPECT_TRUE(t->bottleShadow->activeSelf());
  EXPECT_EQ(tables()->GetItemTable(), t);
  Step(1.0);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(DisplayTablesTest, AnItemTakenMidFlightStaysWhereItIsTaken) {
  Launch();
  int arrivals = 0;
  ItemSell* item = GameManager::Ins->objects->CreateItem(kPotion, nullptr);
  item->transform().SetPosition({-3, -2, 0});
  PotionTable* t = table(2);
  t->SetItem(item);
  item->SetTable(t);
  Vec3 target = t->place->transform().position();
  item->MoveItemToTable({target.x, target.y}, [&] { ++arrivals; });
  Step(0.2);
  // Taken about halfway through the 0.42 s flight. PickedItem has to stop the movement without
  // running the landing callback, which would settle an item the table no longer holds.
  t->PickedItem();
  Vec3 taken = item->transform().position();
  Step(0.5);
  EXPECT_EQ(arrivals, 0);
  EXPECT_EQ(item->transform().position().x, taken.x);
  EXPECT_EQ(item->transform().position().y, taken.y);
  // A destroyed item's flight ends silently too.
  ItemSell* other = Send(table(3));
  // The table is not told about the destruction, yet GetItem must read as null afterwards, and the
  // landing callback set by Send must not run.
  world->Destroy(other->gameObject());
  Step(0.5);
  EXPECT_EQ(table(3)->GetItem(), nullptr);
}

TEST_F(DisplayTablesTest, PulseRulesAndAShadowlessItem) {
  Launch();
  ItemSell* item = GameManager::Ins->objects->CreateItem(kPotion, nullptr);
  item->transform().SetPosition({0, 2, 0});
  item->ScaleFX();
  // The handle is kept to show that the second ScaleFX leaves the running tween in place instead
  // of starting another.
  TweenHandle scale = item->scaleTw;
  item->ScaleFX();  // a second pulse changes nothing
  EXPECT_EQ(item->scaleTw, scale);
  Step(0.3);
  float raised = item->transform().position().y;
  EXPECT_GT(raised, 2.0f);
  EXPECT_GT(item->transform().localScale().x, 1.0f);

  // Starting a flight ends both pulse tweens and resets the scale, but keeps the raised height. A
  // surviving vertical tween would compete with the flight for the y position. A null landing
  // callback is accepted.
  item->MoveItemToTable({3, 0}, nullptr);
  EXPECT_FALSE(item->scaleTw.IsActive());
  EXPECT_FALSE(item->moveYTw.IsActive());
  EXPECT_EQ(item->transform().localScale().x, 1.0f);
  EXPECT_EQ(item->transform().position().y, raised);  // flies from where it is
  Step(0.5);
  EXPECT_NEAR(item->transform().position().x, 3.0f, 1e-4);
  EXPECT_EQ(item->transform().localScale().x, 1.0f);
  item->ScaleFX();  // it has pulsed once already
  EXPECT_FALSE(item->scaleTw.IsActive());

  item->HideShadow();
  EXPECT_FALSE(item->gameObject()->FindChild("shadow")->activeSelf());
  GameObject* bare = world->CreateObject("bare");
  ItemSell* plain = bare->AddComponent<ItemSell>();
  plain->HideShadow();  // no "shadow" child: nothing to do
  plain->SortOrder(1);  // and no renderer
}

TEST_F(DisplayTablesTest, ChangeAllPutsALookOnlyOnTablesThatOwnIt) {
  SaveData record = gametest::PlayedRecord(300);
  // A reference, so the entries land in the record passed to Launch. The first number is the look
  // shown and the second the highest one owned: ChangeAll(2) turns (1, 3) into (2, 3) and (0, 2)
  // into (2, 2), while (0, 1) stays.
  auto& looks = *record.upgradeData;
  looks["PotionTable1"] = UpgradeData(1, 3);  // owns look 2: changes
  looks["PotionTable2"] = UpgradeData(0, 1);  // does not own it
  looks["PotionTable3"] = UpgradeData(2, 2);  // shows it already
  looks["PotionTable4"] = UpgradeData(0, 2);
  Launch(record);
  // These objects are compared by address later: a table whose look does not change must not have
  // its object rebuilt.
  GameObject* kept = table(2)->obj();
  GameObject* notOwned = table(1)->obj();
  ForgetSound();
  tables()->ChangeAll(2);
  EXPECT_EQ(data().upgradeData->at("PotionTable1"), UpgradeData(2, 3));
  EXPECT_EQ(data().upgradeData->at("PotionTable2"), UpgradeData(0, 1));
  EXPECT_EQ(data().upgradeData->at("PotionTable3"), UpgradeData(2, 2));
  EXPECT_EQ(data().upgradeData->at("PotionTable4"), UpgradeData(2, 2));
  EXPECT_EQ(table(1)->obj(), notOwned);
  EXPECT_EQ(table(2)->obj(), kept);
  EXPECT_NE(table(0)->obj()->GetComponent<TwistSpriteController>(), nullptr);
  EXPECT_EQ(lastSound(), "");
  EXPECT_EQ(tables()->available.size(), 4u);  // no table registers twice
}

TEST_F(DisplayTablesTest, CheckContinuePotionWaitsForAFullHouse) {
  Launch();
  // Before any query and after one that found a table it does nothing; it
  // only asks the cauldron when the last query found every table taken.
  tables()->CheckContinuePotion();
  // No value means that no query has run yet, which differs from an empty list, meaning that every
  // table was taken.
  EXPECT_FALSE(tables()->freeTables.has_value());
  for (int i = 0; i < 4; ++i) Put(table(i));
  EXPECT_FALSE(tables()->AnyFreeTable());
  table(0)->PickedItem();  // runs CheckContinuePotion on the empty list
  // Table 0 is free by now, but the list still shows the last query; only asking again refreshes
  // it.
  EXPECT_TRUE(tables()->freeTables->empty());  // not rebuilt there
}

TEST_F(DisplayTablesTest, ItemsSavedOnTwoTablesStandOnThemAfterARestart) {
  Launch();
  Put(table(1));
  Send(table(3));  // still flying when the game goes to the background
  Step(4.5);       // play has started: the pause saves
  // No step follows before the pause, so this item is saved at the very start of its flight, while
  // the one on table 3 has had 4.5 s to land.
  Send(table(0));
  ASSERT_TRUE(GameManager::Ins->started());
  world->SendApplicationPause(true);
  // The save must be finished before the relaunch reads it back.
  ASSERT_FALSE(GameManager::Ins->isSaving());

  Relaunch();
  // All three return the same way, standing and unbooked: neither a flight in progress nor a
  // booking is restored.
  for (int i : {0, 1, 3}) {
    ItemSell* item = table(i)->GetItem();
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->itemData->name, kPotion);
    EXPECT_EQ(item->table(), table(i));
    EXPECT_EQ(item->transform().parent(), table(i)->place.get());
    EXPECT_FALSE(item->IsFlying());
    EXPECT_TRUE(table(i)->bottleShadow->activeSelf());
    EXPECT_FALSE(table(i)->booked);
  }
  EXPECT_EQ(table(2)->GetItem(), nullptr);
}

TEST_F(DisplayTablesTest, AnItemSavedOnATableWithoutALookIsDropped) {
  SaveData record = gametest::PlayedRecord(300);
  record.potionTable.assign(4, ItemSlotData(kPotion, 1));
  // With -1 for both values the table is not there at all, so its saved potion has nowhere to
  // stand.
  record.upgradeData->set("PotionTable3", UpgradeData(-1, -1));
  Launch(record);
  ASSERT_FALSE(table(2)->hasTable);
  EXPECT_EQ(table(2)->GetItem(), nullptr);
  EXPECT_EQ(data().potionTable[2].name, "") << "so the next save no longer carries it";
  for (int i : {0, 1, 3}) EXPECT_NE(table(i)->GetItem(), nullptr) << i;
}

TEST_F(DisplayTablesTest, TheWandNoticeWaitsUntilPlayHasStarted) {
  SaveData first = gametest::PlayedRecord(300);
  first.wand = 0;  // the notice never closed, and every table built by the start-up loads
  Launch(first);
  EXPECT_FALSE(GameManager::Ins->started());
  // The tables are already built at this point, so building them must not set off the notice by
  // itself.
  EXPECT_NE(lastSound(), "complete");
  ASSERT_TRUE(gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }));
  EXPECT_EQ(lastSound(), "complete");

  SaveData record = gametest::PlayedRecord(300);
  record.wand = 1;
  Launch(record);
  // Clears the last sound, so a "complete" heard earlier cannot be mistaken for a notice in this
  // run.
  ForgetSound();
  ASSERT_TRUE(gametest::StepUntil(*world, [] { return GameManager::Ins->started(); }));
  EXPECT_NE(lastSound(), "complete");
}
