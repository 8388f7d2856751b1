/*
 * Changes one saved balance and writes it to its label. AddToBalance caps the new sum, while
 * ClampAndShow cuts the stored balance itself down to the cap. The coin bar also has the UI
 * manager recheck what can be bought, after Init and after each AddMoney.
 */
#include "game/ui/frame/money_bar.h"

#include <algorithm>
#include <limits>

#include "engine/platform/environment.h"
#include "engine/scene/world.h"
#include "engine/text/number_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/save/save_manager.h"
#include "game/ui/frame/ui_manager.h"
#include "game/ui/text/device_number.h"

using namespace engine;

int32_t CurrencyBar::CappedSum(int32_t balance, int64_t amount, int32_t cap) {
  // The cap applies to the sum: whatever passes it is lost.
  const int64_t sum = std::min<int64_t>(static_cast<int64_t>(balance) + amount, cap);
  // The lower limit only keeps the cast in range, so a balance may go negative: 100 - 300 gives
  // -200, while 999990 + 50 stops at the coin cap of 999999.
  return static_cast<int32_t>(std::max<int64_t>(sum, std::numeric_limits<int32_t>::min()));
}

// Returns a reference into the save record, so assigning to it changes the record itself; a
// SaveManager must exist by the first call.
int32_t& CurrencyBar::Balance() {
  if (!save) save = SaveManager::Ins;
  return save->data.*balance_;
}

void CurrencyBar::InitBar() {
  gm = GameManager::Ins;
  save = SaveManager::Ins;
  Show(Balance());  // shown as stored, even above the cap
}

void CurrencyBar::AddToBalance(int64_t amount) {
  int32_t& balance = Balance();
  balance = CappedSum(balance, amount, cap_);
  Show(balance);
}

void CurrencyBar::Show(int32_t value) {
  if (Text* t = label()) t->text = DeviceN0(world(), value);
}

void CurrencyBar::ClampAndShow() {
  tw.Kill();
  int32_t& balance = Balance();
  balance = std::min(balance, cap_);
  Show(balance);
}

void MoneyBar::Visit(FieldVisitor& v) {
  v.Field("moneyText", moneyText);
  v.Field("coinTransform", coinTransform);
}

void MoneyBar::Methods(MethodTable& m) { m.Add("RefreshMoneyUI", [this] { RefreshMoneyUI(); }); }

Text* MoneyBar::label() const { return moneyText.get(); }

void MoneyBar::Init() {
  InitBar();
  CheckAvailableBuy();
}

void MoneyBar::AddMoney(int money) {
  AddToBalance(money);
  CheckAvailableBuy();
}

void MoneyBar::CheckAvailableBuy() {
  // Fetched here as well, since AddMoney may be called before Init has set it.
  if (!gm) gm = GameManager::Ins;
  if (gm && gm->ui) gm->ui->CheckAvailableBuy();
}

void GemBar::Visit(FieldVisitor& v) {
  v.Field("gemText", gemText);
  v.Field("coinTransform", coinTransform);
}

void GemBar::Methods(MethodTable& m) { m.Add("RefreshUI", [this] { RefreshUI(); }); }

Text* GemBar::label() const { return gemText.get(); }
