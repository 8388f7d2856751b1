#pragma once
#include "game/ui/popups/anchored_popup.h"

// The recipe popup: one button that opens the recipe unlock list.
class PotionUI : public AnchoredPopup {
 public:
  void Visit(engine::FieldVisitor& v) override { VisitPopup(v); }
  void Methods(engine::MethodTable& m) override;

  void Show();
  void ShowPotion();
};
