/*
 * Fills the registry that lets scenes and templates name component types. The registry goes first
 * through five group functions, two of the engine and three of the game, and then receives the
 * remaining types one by one, each a class paired with the text that stands for it in data. Three
 * of these entries also carry an order number, which decides when they wake and start relative to
 * the rest. A new component type needs an entry here or in a group function before scene data can
 * name it.
 */
#include "game/game_components.h"

#include "engine/engine_components.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/ui_components.h"
#include "game/core/save/clear_data.h"
#include "game/devtools/devtools_components.h"
#include "game/core/data/database.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/screen/camera_size_scaler.h"
#include "game/presentation/effects/coin_fx.h"
#include "game/presentation/presentation_components.h"
#include "game/production/brewing/bottle_crate.h"
#include "game/production/brewing/bottle_empty.h"
#include "game/production/brewing/bottle_ui.h"
#include "game/production/brewing/caldron.h"
#include "game/production/brewing/potion_ui.h"
#include "game/production/clock/clock.h"
#include "game/production/garden/fertilizer.h"
#include "game/production/garden/fertilizer_ui.h"
#include "game/production/garden/herb_ui.h"
#include "game/production/garden/mole.h"
#include "game/production/garden/plant_herb.h"
#include "game/production/garden/plant_manager.h"
#include "game/production/garden/plant_plot.h"
#include "game/production/garden/product_manager.h"
#include "game/production/room/door.h"
#include "game/production/room/edit_sign.h"
#include "game/production/room/upgrade_manager.h"
#include "game/production/room/upgrade_object.h"
#include "game/production/room/wall_floor_object.h"
#include "game/production/room/witch_table.h"
#include "game/production/storage/a_storage.h"
#include "game/production/storage/barrel_ui.h"
#include "game/production/storage/storage_box.h"
#include "game/production/storage/storage_slot.h"
#include "game/store/counter.h"
#include "game/store/customers/customer.h"
#include "game/store/customers/customer_manager.h"
#include "game/store/owl/attract_customer_ui.h"
#include "game/store/owl/owl.h"
#include "game/store/owl/owl_fly.h"
#include "game/store/tables/item_sell.h"
#include "game/store/tables/potion_table.h"
#include "game/store/tables/potion_table_manager.h"
#include "game/store/witch/witch.h"
#include "game/store/witch/witch_manager.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/ui_components.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/popups/tap_event.h"
#include "game/ui/popups/world_tap_event.h"
#include "game/store/cat/cat.h"
#include "game/store/devil/devil.h"
#include "game/store/wand/devil2.h"
#include "game/store/wand/magic_fx.h"
#include "game/store/wand/magic_object.h"
#include "game/store/wand/wand.h"
#include "game/store/wand/wand_box.h"
#include "game/store/wand/wand_button.h"
#include "game/ui/unlocks/herb_box.h"
#include "game/ui/unlocks/herb_slot.h"
#include "game/ui/unlocks/potion_box.h"
#include "game/ui/unlocks/potion_slot.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // The group functions share this one registry by reference and return nothing. A type can
  // therefore move between the list below and a group without any change for callers, as long as
  // its text and its order number move with it.
  engine::RegisterEngineComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterUiGameComponents(registry);
  RegisterDevtoolsComponents(registry);

  // The save manager and the database wake first; the game root starts last,
  // so every manager it initialises has taken its references by then.
  registry.Register<SaveManager>("SaveManager", -100);
  // Same number as SaveManager, so the number alone does not tell which of the two wakes first. It
  // only puts both ahead of the types with a higher one.
  registry.Register<Database>("Database", -100);
  // The number is kept in the class, not written here, so there is one place to change it. It has
  // to sort after the order of every manager that GameManager initialises.
  registry.Register<GameManager>("GameManager", GameManager::kExecutionOrder);
  // From here to the end no number is passed, so all these types take the registry's default
  // order. One that must wake ahead of the others, or start after them, needs a number of its own,
  // as the three entries above have.
  registry.Register<ObjectManager>("ObjectManager");
  registry.Register<ClearData>("ClearData");
  registry.Register<ItemSell>("ItemSell");
  registry.Register<UpgradeObject>("UpgradeObject");
  registry.Register<UpgradeManager>("UpgradeManager");
  registry.Register<Door>("Door");
  registry.Register<EditSign>("EditSign");
  registry.Register<WallFloorObject>("WallFloorObject");
  registry.Register<WitchTable>("WitchTable");
  registry.Register<Caldron>("Caldron");
  registry.Register<BottleCrate>("BottleCrate");
  registry.Register<BottleEmpty>("BottleEmpty");
  registry.Register<BottleUI>("BottleUI");
  registry.Register<PotionUI>("PotionUI");
  registry.Register<BarrelUI>("BarrelUI");
  registry.Register<TapEvent>("TapEvent");
  registry.Register<WorldTapEvent>("WorldTapEvent");
  registry.Register<WandButton>("WandButton");
  registry.Register<WandBox>("WandBox");
  registry.Register<Wand>("Wand");
  registry.Register<MagicFX>("MagicFX");
  registry.Register<MagicObject>("MagicObject");
  // Devil2 and Devil are two classes from two folders. The compiler checks the class but not the
  // text beside it, so swapped texts would still build and show up only when a scene is loaded.
  registry.Register<Devil2>("Devil2");
  registry.Register<Devil>("Devil");
  registry.Register<Cat>("Cat");
  registry.Register<PotionBox>("PotionBox");
  registry.Register<PotionSlot>("PotionSlot");
  registry.Register<HerbBox>("HerbBox");
  registry.Register<HerbSlot>("HerbSlot");
  registry.Register<StorageBox>("StorageBox");
  registry.Register<StorageSlot>("StorageSlot");
  registry.Register<PlantManager>("PlantManager");
  registry.Register<PlantHerb>("PlantHerb");
  registry.Register<HerbUI>("HerbUI");
  registry.Register<FertilizerUI>("FertilizerUI");
  registry.Register<Fertilizer>("Fertilizer");
  registry.Register<PlantPlot>("PlantPlot");
  registry.Register<Mole>("Mole");
  registry.Register<ProductManager>("ProductManager");
  // No header in the list above is named after Product; it comes in through one that is named
  // after something else. Check for such types before removing an include that seems unused.
  registry.Register<Product>("Product");
  registry.Register<Counter>("Counter");
  registry.Register<PotionTable>("PotionTable");
  registry.Register<PotionTableManager>("PotionTableManager");
  registry.Register<Customer>("Customer");
  registry.Register<CustomerManager>("CustomerManager");
  registry.Register<Witch>("Witch");
  registry.Register<WitchManager>("WitchManager");
  registry.Register<UIManager>("UIManager");
  registry.Register<MoneyBar>("MoneyBar");
  // GemBar likewise has no header of its own name among the includes.
  registry.Register<GemBar>("GemBar");
  registry.Register<CameraSizeScaler>("CameraSizeScaler");
  registry.Register<CoinFX>("CoinFX");
  // The same holds for GemFX, which arrives with another type's header.
  registry.Register<GemFX>("GemFX");
  registry.Register<Clock>("Clock");
  registry.Register<Owl>("Owl");
  registry.Register<OwlFly>("OwlFly");
  registry.Register<AttractCustomerUI>("AttractCustomerUI");
}
