#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/data/data_assets.h"

namespace engine {
class RectTransform;
}

class CharacterSlot;
class GameManager;
class SaveManager;
class Witch;

// One outfit part's page of the outfit shop ("Hat", "Hair", ...): a slot per
// piece of the part. A piece is bought once for coins and worn at once; an
// owned piece is worn again for free; at most one piece of the part is worn.
// Ownership and the worn piece are written into the save record at each tap.
class CharacterPanel : public engine::Component {
 public:
  // Scene data.
  std::string panelName;  // the part; its key in the record's two outfit maps
  std::string charSlotPrefab;  // template of one slot
  engine::Ref<engine::RectTransform> list;  // parent of the slots

  // The part's catalogue entry (assets/data/outfits.json), taken by Init.
  bool unwearable = false;  // tapping the worn piece takes it off
  std::vector<CharPriceData> charPrices;
  int startPrice = 0;
  int multiplyPrice = 0;
  int subPriceAt = 9;

  std::vector<engine::Ref<CharacterSlot>> slots;  // one per piece, by number
  engine::Ref<CharacterSlot> currentSlot;  // the piece the purchase question is about
  engine::Ref<CharacterSlot> usedSlot;     // the piece worn; null for none
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  engine::Ref<Witch> witch;
  int selectedSlot = -1;                    // the piece worn, -1 none
  std::vector<bool>* unlockedList = nullptr;  // the record's own ownership list of this part

  void Visit(engine::FieldVisitor& v) override;
  void Init();
  void SelectSlot(CharacterSlot* slot);

  // The designer's price rule: piece i costs startPrice + floor(i / subPriceAt) * multiplyPrice.
  static int GeneratedPrice(int i, int startPrice, int multiplyPrice, int subPriceAt);
  // Fills the prices of `charPrices` by that rule (no caller in the game).
  void GeneratePrices();

 private:
  void BuyItem(const engine::Ref<CharacterSlot>& chosen);
  void Wear(CharacterSlot* slot);
  void WriteSelected(int v);
  void CheckWitchOutfit();
};
