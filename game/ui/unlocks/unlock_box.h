#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

class GameManager;
class SaveManager;
class LanguageSelector;

// What the recipe and herb lists share: a canvas panel that pops in, slots
// made from a template and laid out in a grid, and closing that runs the
// end-of-game check.
class UnlockBox : public engine::Component {
 public:
  engine::Ref<LanguageSelector> titleText;
  engine::Ref<engine::RectTransform> box;   // the panel that scales in
  std::string slotPrefab;                   // template of one slot
  engine::Ref<engine::RectTransform> list;  // parent of the slots
  engine::Vec2 cellSize{220, 220};
  int columns = 4;
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Awake() override;  // the panel starts hidden
  void Hide();
  bool isShown() const;

 protected:
  void VisitBox(engine::FieldVisitor& v);
  void CacheRefs();
  // A new slot view under `list`; null when the template has no such component.
  template <class Slot>
  Slot* MakeSlot(int position);
  // The title for English and Thai; other languages keep the label's own text.
  void OpenPanel(const char* en, const char* th);
  // Pays `price` and reveals `sprite`, or says the coins are short.
  bool Pay(int price);
  void Reveal(const std::string& itemName);
  // After a purchase: the entry after `index` goes on sale (and is returned),
  // or nothing when the bought one was the last.
  template <class Slot>
  static Slot* OfferNext(const std::vector<Slot*>& slots, int& index) {
    if (index >= static_cast<int>(slots.size()) - 1) return nullptr;
    index += 1;
    Slot* next = slots[static_cast<size_t>(index)];
    next->PreLocked();
    return next;
  }

 private:
  engine::GameObject* MakeSlotView(int position);
};

template <class Slot>
Slot* UnlockBox::MakeSlot(int position) {
  engine::GameObject* view = MakeSlotView(position);
  return view ? view->GetComponent<Slot>() : nullptr;
}
