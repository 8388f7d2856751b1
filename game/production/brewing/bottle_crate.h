#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
}

class Caldron;
class BottleUI;
class BottleEmpty;
class GameManager;
class SaveManager;

// The crate of empty bottles beside the cauldron. Every finished brew takes
// one bottle into the pot; the bottle is used up when its potion leaves. The
// record keeps how many bottles are owned and which of them stand ready.
class BottleCrate : public engine::Component {
 public:
  // Scene data.
  engine::Ref<Caldron> caldron;
  engine::Ref<BottleUI> bottleUI;
  std::vector<engine::Ref<BottleEmpty>> bottles;  // slot i holds owned bottle i; the crate's own bottles when empty
  engine::Ref<engine::Button> fillButton;

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  bool movingBottle = false;
  std::vector<engine::Ref<BottleEmpty>> availableBottles;

  void Visit(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Start-up: the record's availability back on the bottles.
  void Init();
  // Counts the available bottles (one flying or in the pot included) and
  // makes the refill button usable exactly when there are none.
  int NumAvailableBottles();
  // Sends a random available bottle into the pot.
  void MoveBottleToFill();
  void CheckFillBottleButton();
  // Refills every owned bottle (already paid for).
  void FillBottles();
  // Adds one owned bottle (already paid for).
  void UpgradeBottle();
  // Pause save: availability into the record.
  void SaveData();

  // A paid refill has not completed yet.
  bool refilling() const { return refilling_; }
  int slotCount() const { return static_cast<int>(bottles.size()); }
  BottleEmpty* bottle(int i) const;

 private:
  void moveCompleted(BottleEmpty* bottle);
  void fillCompleted();
  void upgradeBottleCompleted(int slot);
  int OwnedSlots() const;

  bool PoppingIn(int slot) const;

  bool refilling_ = false;
  std::vector<int> pendingUpgrades_;  // slots of bought bottles still popping in
};
