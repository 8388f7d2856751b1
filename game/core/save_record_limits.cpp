/*
 * Brings a loaded record within its bounds, in place. Oversized lists and names throw; single
 * values are pulled into range and their paths are noted through the Limits helper. Some steps
 * rely on earlier ones: the bottle count is clamped before it is used as an index, and the
 * unlocked kinds are cleaned before customers are matched against them. Some names are checked
 * only after values have been changed, so a record that was rejected may be partly altered and
 * should be dropped.
 */
#include "game/core/save_record_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace saverecord;

// Pairs each kind of bound with its report, so a caller gives only the value and its path. The
// list of paths is borrowed and may be null, in which case values are still corrected but nothing
// is noted.
class Limits {
 public:
  explicit Limits(std::vector<std::string>* clamped) : clamped_(clamped) {}

  void Clamp(int32_t& v, int32_t lo, int32_t hi, const std::string& path) {
    int32_t c = std::clamp(v, lo, hi);
    // The comma keeps both actions under the one `if`: a value already in range is neither noted
    // nor written.
    if (c != v) Note(path), v = c;
  }
  void Seconds(float& v, const std::string& path) {
    // NaN and infinity become 0 rather than the cap. The finite test has to come first, because
    // std::clamp would let NaN through. With the cap of 604800 seconds, 700000 becomes 604800 and
    // -5 becomes 0.
    float c = std::isfinite(v) ? std::clamp(v, 0.0f, kMaxSeconds) : 0.0f;
    if (c != v || !std::isfinite(v)) Note(path), v = c;
  }
  void Coordinate(float& v, const std::string& path) {
    // An outlying coordinate goes back to 0, not to the nearest edge: 2000000 becomes 0, while
    // exactly 1000000 is kept.
    if (!std::isfinite(v) || std::fabs(v) > 1e6f) Note(path), v = 0.0f;
  }
  template <class List>
  void Length(const List& list, const std::string& path) const {
    // The bound is inclusive: 1000 entries pass, 1001 throw.
    if (list.size() > kMaxList)
      throw SaveDataError(path, std::to_string(list.size()) + " entries; no game has more than " +
                                    std::to_string(kMaxList));
  }
  void Name(const std::string& s, const std::string& path) const {
    if (s.size() > kMaxName) throw SaveDataError(path, "a name of " + std::to_string(s.size()) + " bytes");
  }
  // Drops the entries of a kind list that cannot be a kind.
  void Kinds(std::vector<int32_t>& kinds, const std::string& path) {
    auto bad = [](int32_t k) { return k < 0 || k > kMaxCount; };
    // The list is noted once however many entries go, and the rest keep their order: {-1, 4,
    // 100001} becomes {4}.
    if (std::any_of(kinds.begin(), kinds.end(), bad)) {
      Note(path);
      kinds.erase(std::remove_if(kinds.begin(), kinds.end(), bad), kinds.end());
    }
  }

  void Note(const std::string& path) {
    if (clamped_) clamped_->push_back(path);
  }

 private:
  std::vector<std::string>* clamped_;
};

}  // namespace

void ApplySaveRecordLimits(SaveData& d, std::vector<std::string>* clamped) {
  Limits l(clamped);
  constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

  // Lengths first: nothing below walks a list that is rejected anyway.
  l.Length(d.plants, "plants");
  // Runs after the number of beds is known to be acceptable, so this loop and the path strings it
  // builds stay bounded.
  for (size_t i = 0; i < d.plants.size(); ++i) l.Length(d.plants[i].tree, "plants[" + std::to_string(i) + "].tree");
  l.Length(d.unlock_herb, "unlock_herb");
  l.Length(d.storage, "storage");
  l.Length(d.meth, "meth");
  l.Length(d.bottles, "bottles");
  l.Length(d.potionTable, "potionTable");
  l.Length(d.unlockedCustomer, "unlockedCustomer");
  l.Length(d.visibleCustomer, "visibleCustomer");
  l.Length(d.customers, "customers");
  l.Length(d.unlockedCharacter, "unlockedCharacter");
  l.Length(d.selectedCharacter, "selectedCharacter");
  if (d.upgradeData) l.Length(*d.upgradeData, "upgradeData");
  for (const auto& [part, pieces] : d.unlockedCharacter) {
    l.Name(part, "unlockedCharacter");
    l.Length(pieces, "unlockedCharacter." + part);
  }
  for (const auto& [part, piece] : d.selectedCharacter) l.Name(part, "selectedCharacter");
  if (d.upgradeData)
    for (const auto& [name, look] : *d.upgradeData) l.Name(name, "upgradeData");

  // Two steps: 5 becomes 1 and -7 becomes -1 by the clamp, then a 0 becomes -1 without being
  // noted.
  l.Clamp(d.tut, -1, 1, "tut");
  if (d.tut == 0) d.tut = -1;  // only -1 (pending) and 1 (done) exist
  l.Clamp(d.wand, 0, 1, "wand");
  // Balances above their caps are the counters' to bring down at the next
  // change. Coins keep any 32-bit value: sowing and refills may spend below zero.
  l.Clamp(d.gem, 0, kIntMax, "gem");
  l.Clamp(d.methLV, kFirstRecipes, kMaxCount, "methLV");
  // Must come before the loop below, which casts the count to size_t; a negative one would turn
  // into a huge index and skip every slot. With 12 bottles owned and 15 entries, slots 12 to 14
  // are cleared. A list shorter than the count is left as it is.
  l.Clamp(d.bottleNum, kFirstBottles, kMaxCount, "bottleNum");
  // Slots past the owned bottles never hold a ready one.
  for (size_t i = static_cast<size_t>(d.bottleNum); i < d.bottles.size(); ++i)
    if (d.bottles[i]) l.Note("bottles[" + std::to_string(i) + "]"), d.bottles[i] = false;
  l.Clamp(d.storageUpgrade, 0, kMaxCount, "storageUpgrade");
  l.Clamp(d.itemSold, 0, kIntMax, "itemSold");
  l.Clamp(d.numUpgrade, 0, kIntMax, "numUpgrade");
  l.Seconds(d.attractTime, "attractTime");

  if (d.upgradeData)
    for (auto& [name, look] : *d.upgradeData) {
      l.Clamp(look.currentIndex, -1, kMaxCount, "upgradeData." + name + ".currentIndex");
      l.Clamp(look.unlockIndex, -1, kMaxCount, "upgradeData." + name + ".unlockIndex");
    }
  for (size_t i = 0; i < d.unlock_herb.size(); ++i)
    l.Clamp(d.unlock_herb[i], 0, kMaxCount, "unlock_herb[" + std::to_string(i) + "]");
  for (size_t b = 0; b < d.plants.size(); ++b) {
    PlantData& bed = d.plants[b];
    const std::string at = "plants[" + std::to_string(b) + "]";
    l.Clamp(bed.level, 0, kMaxBedLevel, at + ".level");
    l.Clamp(bed.growthLV, 0, kMaxGrowthLevel, at + ".growthLV");
    for (size_t p = 0; p < bed.tree.size(); ++p) {
      HerbData& h = bed.tree[p];
      const std::string plot = at + ".tree[" + std::to_string(p) + "]";
      l.Clamp(h.index, -1, kMaxCount, plot + ".index");
      l.Clamp(h.growStep, 0, kMaxGrowStep, plot + ".growStep");
      l.Seconds(h.growthTime, plot + ".growthTime");
      l.Seconds(h.timeleft, plot + ".timeleft");
    }
  }
  // A storage slot holds herbs, or is empty with the count 1 (never used) or
  // 0 (emptied by use), which decides whether its next herb pops in.
  for (size_t i = 0; i < d.storage.size(); ++i) {
    ItemSlotData& s = d.storage[i];
    const std::string at = "storage[" + std::to_string(i) + "]";
    l.Name(s.name, at + ".name");
    // The upper bound depends on the name, so the clamp must run before the name can be cleared.
    // An unnamed slot with 7 becomes 1; a named slot with -3 becomes 0 and then loses its name.
    l.Clamp(s.num, 0, s.name.empty() ? 1 : kMaxCount, at + ".num");
    if (s.num == 0) s.name.clear();  // no herbs left: the slot was emptied
  }
  // A display table holds one item or none.
  for (size_t i = 0; i < d.potionTable.size(); ++i) {
    ItemSlotData& s = d.potionTable[i];
    const std::string at = "potionTable[" + std::to_string(i) + "]";
    l.Name(s.name, at + ".name");
    // Equal bounds force the count to 1, for an empty table as well as a filled one.
    l.Clamp(s.num, 1, 1, at + ".num");
  }
  for (size_t i = 0; i < d.meth.size(); ++i) {
    MethData& m = d.meth[i];
    const std::string at = "meth[" + std::to_string(i) + "]";
    l.Name(m.itemName, at + ".itemName");
    l.Seconds(m.timeMax, at + ".timeMax");
    l.Seconds(m.timeLeft, at + ".timeLeft");
    // Compared only after both times are finite and in range, since a comparison with NaN would be
    // false. With timeMax 30, a timeLeft of 45 becomes 30.
    if (m.timeLeft > m.timeMax) {
      m.timeLeft = m.timeMax;
      l.Note(at + ".timeLeft");
    }
  }
  l.Kinds(d.unlockedCustomer, "unlockedCustomer");
  l.Kinds(d.visibleCustomer, "visibleCustomer");
  // The store holds at most one customer of each unlocked kind, 20 in all.
  {
    // Compacts the list in place: `kept` is the next slot to fill and never passes `i`. With kinds
    // 1 and 2 unlocked, customers of kinds 1, 1, 5, 2 become 1, 2, and the notes name positions 1
    // and 2 of the list as it was read.
    std::vector<int32_t> seen;
    size_t kept = 0;
    for (size_t i = 0; i < d.customers.size(); ++i) {
      const int32_t kind = d.customers[i].index;
      const bool unlocked = std::find(d.unlockedCustomer.begin(), d.unlockedCustomer.end(), kind) !=
                            d.unlockedCustomer.end();
      const bool again = std::find(seen.begin(), seen.end(), kind) != seen.end();
      if (!unlocked || again || kept == kMaxCustomers) {
        l.Note("customers[" + std::to_string(i) + "]");
        continue;
      }
      seen.push_back(kind);
      // Skipped while nothing has been dropped yet, so that an entry is not moved onto itself.
      if (kept != i) d.customers[kept] = std::move(d.customers[i]);
      ++kept;
    }
    d.customers.resize(kept);
  }
  // From here the paths use positions in the compacted list, which can differ from those in the
  // notes above.
  for (size_t i = 0; i < d.customers.size(); ++i) {
    PersonSaveData& c = d.customers[i];
    const std::string at = "customers[" + std::to_string(i) + "]";
    l.Name(c.pickedItem, at + ".pickedItem");
    l.Clamp(c.index, 0, kMaxCount, at + ".index");
    l.Clamp(c.status, -1, 2, at + ".status");
    l.Coordinate(c.position.x, at + ".position.x");
    l.Coordinate(c.position.y, at + ".position.y");
  }
  for (auto& [part, piece] : d.selectedCharacter) l.Clamp(piece, -1, kMaxCount, "selectedCharacter." + part);
}
