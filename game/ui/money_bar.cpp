/*
 * Keeps the coin and gem counters in step with the balances in the save record. AddMoney and
 * AddGem change a balance, cap it and write the label, while SetMoney and SetGem touch the label
 * only. A coin change also goes on to UIManager::CheckAvailableBuy; a gem change does not.
 */
#include "game/ui/money_bar.h"

#include "engine/text/number_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save_manager.h"
#include "game/ui/ui_manager.h"

using namespace engine;

namespace {
// The caps apply to the sum: whatever passes the cap is lost.
int CappedSum(int balance, int amount, int cap) {
  // Spending passes a negative amount: 500 and -120 give 380. With the coin cap, 999990 and 50 add
  // up to 1000040 and give 999999.
  int sum = balance + amount;
  return sum < cap ? sum : cap;
}
}  // namespace

void MoneyBar::Visit(FieldVisitor& v) {
  v.Field("moneyText", moneyText);
  v.Field("coinTransform", coinTransform);
}

void MoneyBar::Methods(MethodTable& m) { m.Add("RefreshMoneyUI", [this] { RefreshMoneyUI(); }); }

// The save manager must exist by now, because the balance is read through it straight away.
void MoneyBar::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  SetMoney(save->data.money);
  if (gm && gm->ui) gm->ui->CheckAvailableBuy();
}

void MoneyBar::AddMoney(int money) {
  // Coins may arrive before Init has run, so the managers are fetched here when needed.
  if (!save) save = SaveManager::Ins;
  save->data.money = CappedSum(save->data.money, money, kCap);
  SetMoney(save->data.money);
  if (!gm) gm = GameManager::Ins;
  if (gm && gm->ui) gm->ui->CheckAvailableBuy();
}

void MoneyBar::SetMoney(int money) {
  if (Text* t = moneyText.get()) t->text = FormatN0(money);
}

void MoneyBar::RefreshMoneyUI() {
  tw.Kill();
  if (!save) save = SaveManager::Ins;
  // A balance above the cap is cut in the record too, not just on the label.
  if (save->data.money > kCap) save->data.money = kCap;
  SetMoney(save->data.money);
}

void GemBar::Visit(FieldVisitor& v) {
  v.Field("gemText", gemText);
  v.Field("coinTransform", coinTransform);
}

void GemBar::Methods(MethodTable& m) { m.Add("RefreshUI", [this] { RefreshUI(); }); }

void GemBar::Init() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  SetGem(save->data.gem);
}

void GemBar::AddGem(int gem) {
  if (!save) save = SaveManager::Ins;
  save->data.gem = CappedSum(save->data.gem, gem, kCap);
  SetGem(save->data.gem);
}

void GemBar::SetGem(int gem) {
  if (Text* t = gemText.get()) t->text = FormatN0(gem);
}

void GemBar::RefreshUI() {
  tw.Kill();
  if (!save) save = SaveManager::Ins;
  if (save->data.gem > kCap) save->data.gem = kCap;
  SetGem(save->data.gem);
}
