#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// One entry of a quest list: the wanted item's picture with "held/needed",
// optionally a token counter beside it, a fade for an inactive half and a
// squash-and-settle pop when something is added.
class ItemSlotQuest : public engine::Component {
 public:
  // A counter short of its target shows in this colour.
  static constexpr engine::Color kShortColor{1, 0.427f, 0.164f, 1};

  engine::Ref<engine::RectTransform> itemRect, tokenRect;  // the two halves
  engine::Ref<engine::Image> image, imageToken;
  engine::Ref<engine::Text> text, textToken;  // the two counters
  engine::Ref<engine::CanvasGroup> itemGroup, tokenGroup;
  engine::TweenHandle tw;  // the running pop
  engine::Ref<engine::RectTransform> targetTransform;  // the half chosen by SelectTransfom
  engine::Ref<engine::GameObject> activeTransform;     // the picture the pop plays on

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void OnDestroy() override;

  // Fills the entry. A main entry shows the item alone, moved to the middle;
  // a side entry shows both halves where the layout puts them.
  void SetItem(bool isMain, const std::string& sp, int num, int max, int numToken, int maxToken);
  void InactiveNormalText();
  void InactiveTokenText();
  // Chooses the half that pops: the token's (true) or the item's (false).
  void SelectTransfom(bool isToken);
  void Add() { ActiveSlot(); }
  void ActiveSlot();

 private:
  engine::Color textColor_{1, 1, 1, 1};  // the counter's own colour, from the layout
  float itemX_ = 0;                       // the item half's own place
};
