#include "game/core/save/new_game.h"

#include <array>
#include <string_view>

namespace {

struct LookStart {
  std::string_view object;
  int32_t currentIndex;
  int32_t unlockIndex;
};

// The room objects of the first store and the look each starts with. The
// floors start on their second look, which the back floors own but do not show.
constexpr std::array<LookStart, 18> kStartLooks{{
    {"Ceil_M", 0, 0},       {"Counter_M", 0, 0},    {"Front_Door", 0, 0},   {"Wall_M", 0, 0},
    {"Wall_L", 0, 0},       {"Wall_R", 0, 0},       {"Floor_M", 1, 1},      {"Floor_L", 1, 1},
    {"Floor_R", 1, 1},      {"FloorBack_M", 0, 1},  {"FloorBack_L", 0, 1},  {"FloorBack_R", 0, 1},
    {"Caldron", 0, 0},      {"PotionTable1", 0, 0}, {"PotionTable2", 0, 0}, {"PotionTable3", 0, 0},
    {"PotionTable4", 0, 0}, {"WitchTable", 0, 0},
}};

// The outfit parts the witch starts dressed in (piece 0 of each). The other
// parts get their entries when the outfit shop starts.
constexpr std::array<std::string_view, 5> kStartOutfitParts{"Hat", "Hair", "Body", "Face", "Eyes"};

constexpr int kStartSlots = 5;
constexpr int kStartBeds = 2;
constexpr std::array<int32_t, 4> kStartPlotKinds{0, 1, 0, 1};
constexpr int32_t kGrown = 3;
// One more customer kind unlocks for every this many looks bought.
constexpr int32_t kLooksPerCustomerKind = 8;

}  // namespace

SaveData MakeNewGameData() {
  SaveData data;

  UpgradeMap& looks = data.upgradeData.emplace();
  for (const LookStart& s : kStartLooks) looks.set(s.object, UpgradeData(s.currentIndex, s.unlockIndex));

  for (int i = 0; i < kStartSlots; ++i) data.storage.emplace_back("", 1);

  for (int b = 0; b < kStartBeds; ++b) {
    PlantData bed;
    for (int32_t kind : kStartPlotKinds) {
      HerbData plot;
      plot.index = kind;
      plot.growStep = kGrown;
      plot.growthTime = 0.0f;
      plot.timeleft = 0.0f;
      bed.tree.push_back(plot);
    }
    data.plants.push_back(std::move(bed));
  }

  data.unlock_herb.push_back(1);
  data.unlock_herb.push_back(1);

  for (std::string_view part : kStartOutfitParts) {
    data.unlockedCharacter.set(part, std::vector<bool>{true});
    data.selectedCharacter.set(part, 0);
  }

  // Counted as if the looks that unlocked the starting customer kinds had been
  // bought, so the next kind unlocks after eight more.
  data.numUpgrade = kLooksPerCustomerKind * static_cast<int32_t>(data.unlockedCustomer.size());
  return data;
}
