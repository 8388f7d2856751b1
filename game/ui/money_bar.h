#pragma once
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class GameManager;
class SaveManager;

// The head-up display's coin counter. AddMoney is the one path by which any
// coin is earned or spent; the balance lives in the save record.
class MoneyBar : public engine::Component {
 public:
  static constexpr int kCap = 999999;

  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::RectTransform> coinTransform;
  engine::TweenHandle tw;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Init();
  void AddMoney(int money);
  void SetMoney(int money);
  void RefreshMoneyUI();

 private:
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};

// The gem counter; AddGem is the one path for gems.
class GemBar : public engine::Component {
 public:
  static constexpr int kCap = 100;

  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::RectTransform> coinTransform;
  engine::TweenHandle tw;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;

  void Init();
  void AddGem(int gem);
  void SetGem(int gem);
  void RefreshUI();

 private:
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};

