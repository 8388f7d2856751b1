/*
 * Hands the component registry the game's UI component types, each under a string key that matches
 * its class name. The work is one flat run of independent calls: no entry reads the result of
 * another, and nothing is kept here between calls. Register is a template over the concrete type,
 * which is why the header of each listed component is included above.
 */
#include "game/ui/ui_components.h"

#include "engine/scene/component_registry.h"
#include "game/ui/collection/customer_box.h"
#include "game/ui/collection/customer_slot.h"
#include "game/ui/dialogs/alert_box.h"
#include "game/ui/dialogs/confirm_box.h"
#include "game/ui/dialogs/item_fx.h"
#include "game/ui/looks/item_box.h"
#include "game/ui/looks/item_slot.h"
#include "game/ui/looks/table_box.h"
#include "game/ui/outfits/character_box.h"
#include "game/ui/outfits/character_panel.h"
#include "game/ui/outfits/character_slot.h"
#include "game/ui/quests/item_slot_quest.h"
#include "game/ui/rating/open_url.h"
#include "game/ui/rating/rate_box.h"
#include "game/ui/text/language_selector.h"
#include "game/ui/thanks/thank_box.h"
#include "game/ui/thanks/title_background.h"
#include "game/ui/tutorial/tutorial.h"

// The key is a plain string, separate from the C++ identifier: renaming a class leaves its key as
// it was, so whatever looks a component up by that string goes on using the old name.
void RegisterUiGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<LanguageSelector>("LanguageSelector");
  registry.Register<LanguageSelectorW>("LanguageSelectorW");
  registry.Register<AlertBox>("AlertBox");
  registry.Register<ConfirmBox>("ConfirmBox");
  registry.Register<ItemFX>("ItemFX");
  registry.Register<ItemBox>("ItemBox");
  registry.Register<ItemSlot>("ItemSlot");
  registry.Register<TableBox>("TableBox");
  registry.Register<RateBox>("RateBox");
  registry.Register<OpenURL>("OpenURL");
  registry.Register<CharacterBox>("CharacterBox");
  registry.Register<CharacterPanel>("CharacterPanel");
  registry.Register<CharacterSlot>("CharacterSlot");
  registry.Register<CustomerBox>("CustomerBox");
  registry.Register<CustomerSlot>("CustomerSlot");
  registry.Register<ThankBox>("ThankBox");
  registry.Register<TitleBackground>("TitleBackground");
  registry.Register<ItemSlotQuest>("ItemSlotQuest");
  registry.Register<Tutorial>("Tutorial");
}
