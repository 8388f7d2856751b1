#include "game/game_components.h"

#include "engine/engine_components.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/ui_components.h"
#include "game/core/clear_data.h"
#include "game/core/database.h"
#include "game/core/game_manager.h"
#include "game/core/object_manager.h"
#include "game/core/save_manager.h"
#include "game/presentation/camera_size_scaler.h"
#include "game/presentation/coin_fx.h"
#include "game/presentation/presentation_components.h"
#include "game/production/clock/clock.h"
#include "game/store/item_sell.h"
#include "game/ui/money_bar.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_manager.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  engine::RegisterUiComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterUiGameComponents(registry);

  // The save manager and the database wake first; the game root starts last,
  // so every manager it initialises has taken its references by then.
  registry.Register<SaveManager>("SaveManager", -100);
  registry.Register<Database>("Database", -100);
  registry.Register<GameManager>("GameManager", GameManager::kExecutionOrder);
  registry.Register<ObjectManager>("ObjectManager");
  registry.Register<ClearData>("ClearData");
  registry.Register<ItemSell>("ItemSell");
  registry.Register<UIManager>("UIManager");
  registry.Register<MoneyBar>("MoneyBar");
  registry.Register<GemBar>("GemBar");
  registry.Register<CameraSizeScaler>("CameraSizeScaler");
  registry.Register<CoinFX>("CoinFX");
  registry.Register<GemFX>("GemFX");
  registry.Register<Clock>("Clock");
}
