/*
 * Checks the balances, takes the payment and counts the purchase of a look. Callers must ask
 * CanAfford first, since SpendOnLook does not check.
 */
#include "game/ui/looks/look_purchase.h"

#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/store/customers/customer_manager.h"
#include "game/ui/frame/money_bar.h"
#include "game/ui/frame/ui_manager.h"

bool CanAfford(int coins, int gems) {
  // Without a save there is no balance to compare, so nothing can be bought.
  if (!SaveManager::Ins) return false;
  const SaveData& data = SaveManager::Ins->data;
  return data.money >= coins && data.gem >= gems;
}

void SpendOnLook(int coins, int gems) {
  UIManager* ui = GameManager::Ins ? GameManager::Ins->ui : nullptr;
  if (!ui) return;
  // AddMoney ends in the badge check, so with coins paid last that check sees both new balances.
  if (GemBar* g = ui->gem.get()) g->AddGem(-gems);
  if (MoneyBar* m = ui->money.get()) m->AddMoney(-coins);
}

void CountLookBought() {
  GameManager* gm = GameManager::Ins;
  if (CustomerManager* spawner = gm ? gm->customers.get() : nullptr) {
    spawner->CheckNewCustomer();
    return;
  }
  // A store without its customer spawner still counts the look.
  if (SaveManager::Ins) SaveManager::Ins->data.numUpgrade += 1;
}
