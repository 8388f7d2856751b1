#pragma once
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/core/save/save_data.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class GameManager;
class SaveManager;

// A head-up display counter of one balance of the save record: it writes the
// balance and shows it in format "N0" with the device culture's separators.
// The coin and gem counters differ only in the balance, its cap and what
// follows a change.
class CurrencyBar : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> coinTransform;
  engine::TweenHandle tw;

  // The balance plus a signed amount, capped at `cap` and with no lower bound.
  // Added in 64 bits, so a large stored balance cannot wrap; the result is
  // kept within what the record's 32-bit field holds.
  static int32_t CappedSum(int32_t balance, int64_t amount, int32_t cap);

 protected:
  CurrencyBar(int32_t SaveData::*balance, int32_t cap) : balance_(balance), cap_(cap) {}
  virtual engine::Text* label() const = 0;

  void InitBar();
  void AddToBalance(int64_t amount);
  void Show(int32_t value);
  void ClampAndShow();

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

 private:
  int32_t& Balance();
  int32_t SaveData::*balance_;
  int32_t cap_;
};

// The coin counter. AddMoney is the one path by which any coin is earned or
// spent; every change refreshes the affordability badges.
class MoneyBar : public CurrencyBar {
 public:
  static constexpr int32_t kCap = 999999;

  engine::Ref<engine::Text> moneyText;

  MoneyBar() : CurrencyBar(&SaveData::money, kCap) {}
  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Init();
  void AddMoney(int money);
  void SetMoney(int money) { Show(money); }
  void RefreshMoneyUI() { ClampAndShow(); }

 protected:
  engine::Text* label() const override;

 private:
  void CheckAvailableBuy();
};

// The gem counter; AddGem is the one path for gems.
class GemBar : public CurrencyBar {
 public:
  static constexpr int32_t kCap = 100;

  engine::Ref<engine::Text> gemText;

  GemBar() : CurrencyBar(&SaveData::gem, kCap) {}
  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Init() { InitBar(); }
  void AddGem(int gem) { AddToBalance(gem); }
  void SetGem(int gem) { Show(gem); }
  void RefreshUI() { ClampAndShow(); }

 protected:
  engine::Text* label() const override;
};
