#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/records/ordered_map.h"
#include "game/core/records/record_fields.h"

// The save record: the whole state of one game. Field names, types and nesting
// are the save file's format: each record lists its fields once (Fields, see
// record_fields.h), and reading, writing and the state dump follow that list.
// Do not rename fields.

// A 2D position as the save file holds it: {"x": .., "y": ..}.
struct Vector2Data {
  float x = 0.0f;
  float y = 0.0f;
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("x", r.x);
    v("y", r.y);
  }
  friend bool operator==(const Vector2Data&, const Vector2Data&) = default;
};

// A storage slot or a display table's item. An empty name marks an empty slot.
struct ItemSlotData {
  std::string name;
  int32_t num = 1;

  ItemSlotData() = default;
  ItemSlotData(std::string name, int32_t num) : name(std::move(name)), num(num) {}
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("name", r.name);
    v("num", r.num);
  }
  friend bool operator==(const ItemSlotData&, const ItemSlotData&) = default;
};

// One garden plot.
struct HerbData {
  int32_t index = -1;       // herb kind planted; -1 none
  float growthTime = 0.0f;  // seconds of one growth step
  float timeleft = 0.0f;    // seconds the current step waits
  int32_t growStep = 0;     // 0 empty, 1 seeded, 2 young plant, 3 grown
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("index", r.index);
    v("growthTime", r.growthTime);
    v("timeleft", r.timeleft);
    v("growStep", r.growStep);
  }
  friend bool operator==(const HerbData&, const HerbData&) = default;
};

// One garden bed.
struct PlantData {
  int32_t level = 2;      // unlocked pairs of plots (2..7)
  int32_t growthLV = 0;   // fertilizer level (0..10)
  std::vector<HerbData> tree;  // one per plot, in plot order
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("level", r.level);
    v("growthLV", r.growthLV);
    v("tree", r.tree);
  }
  friend bool operator==(const PlantData&, const PlantData&) = default;
};

// One queued brew.
struct MethData {
  std::string itemName;
  float timeLeft = 0.0f;
  float timeMax = 0.0f;

  MethData() = default;
  // A new brew starts with its whole time left.
  MethData(std::string itemName, float timeMax) : itemName(std::move(itemName)), timeLeft(timeMax), timeMax(timeMax) {}
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("itemName", r.itemName);
    v("timeLeft", r.timeLeft);
    v("timeMax", r.timeMax);
  }
  friend bool operator==(const MethData&, const MethData&) = default;
};

// A customer in the store at the last save.
struct PersonSaveData {
  int32_t index = 0;         // customer kind
  std::string pickedItem;    // item carried; empty = none
  Vector2Data position;
  int32_t status = -1;       // -1 browsing, 0 walking to the counter, 1 waiting to pay, 2 leaving

  PersonSaveData() = default;
  // The position is set afterwards.
  PersonSaveData(int32_t index, std::string pickedItem, int32_t status)
      : index(index), pickedItem(std::move(pickedItem)), status(status) {}
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("index", r.index);
    v("pickedItem", r.pickedItem);
    v("position", r.position);
    v("status", r.status);
  }
  friend bool operator==(const PersonSaveData&, const PersonSaveData&) = default;
};

// Look record of one room object: the look shown and the highest look bought.
struct UpgradeData {
  int32_t currentIndex = -1;
  int32_t unlockIndex = -1;

  UpgradeData() = default;
  UpgradeData(int32_t currentIndex, int32_t unlockIndex) : currentIndex(currentIndex), unlockIndex(unlockIndex) {}
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("currentIndex", r.currentIndex);
    v("unlockIndex", r.unlockIndex);
  }
  friend bool operator==(const UpgradeData&, const UpgradeData&) = default;
};

using UpgradeMap = OrderedMap<UpgradeData>;

struct SaveData {
  int32_t tut = -1;
  int32_t wand = 0;
  bool finished = false;
  int32_t money = 300;
  int32_t methLV = 3;
  int32_t bottleNum = 10;
  int32_t storageUpgrade = 0;
  int32_t itemSold = 0;
  int32_t numUpgrade = 0;
  int32_t gem = 0;
  float attractTime = 0.0f;
  // Not made by construction: a new game makes it, or it is read from a file.
  // Absent here means absent in the file (the field is not written).
  std::optional<UpgradeMap> upgradeData;
  std::vector<int32_t> unlock_herb;
  std::vector<PlantData> plants;
  std::vector<ItemSlotData> storage;
  std::vector<MethData> meth;
  std::vector<bool> bottles;
  std::vector<ItemSlotData> potionTable;
  std::vector<int32_t> unlockedCustomer{0, 1, 2, 3, 4, 5};
  std::vector<int32_t> visibleCustomer{0, 1, 2, 3, 4, 5};
  std::vector<PersonSaveData> customers;
  OrderedMap<std::vector<bool>> unlockedCharacter;
  OrderedMap<int32_t> selectedCharacter;

  // The file's format: each field under its own name, in this order.
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("tut", r.tut);
    v("wand", r.wand);
    v("finished", r.finished);
    v("money", r.money);
    v("methLV", r.methLV);
    v("bottleNum", r.bottleNum);
    v("storageUpgrade", r.storageUpgrade);
    v("itemSold", r.itemSold);
    v("numUpgrade", r.numUpgrade);
    v("gem", r.gem);
    v("attractTime", r.attractTime);
    v("upgradeData", r.upgradeData);
    v("unlock_herb", r.unlock_herb);
    v("plants", r.plants);
    v("storage", r.storage);
    v("meth", r.meth);
    v("bottles", r.bottles);
    v("potionTable", r.potionTable);
    v("unlockedCustomer", r.unlockedCustomer);
    v("visibleCustomer", r.visibleCustomer);
    v("customers", r.customers);
    v("unlockedCharacter", r.unlockedCharacter);
    v("selectedCharacter", r.selectedCharacter);
  }

  friend bool operator==(const SaveData&, const SaveData&) = default;
};

// A save record that cannot be read: the path of the offending field
// (for example "plants[1].tree[0].growStep") and what was wrong with it.
class SaveDataError : public std::runtime_error {
 public:
  SaveDataError(std::string path, const std::string& problem);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The record as a JSON object, fields in declaration order. `upgradeData` is
// left out when the record has none.
nlohmann::ordered_json SaveDataToJson(const SaveData& data);

// Reads a record. Missing fields keep their defaults; unknown fields are
// ignored. A field of the wrong type (or out of the 32-bit range), a record
// that is not an object, a list that is not an array, or a list or map longer
// than saverecord::kMaxList (refused before its entries are read) throws SaveDataError:
// a record is returned whole or not at all.
SaveData SaveDataFromJson(const nlohmann::json& j);
SaveData SaveDataFromJson(const nlohmann::ordered_json& j);

// Hooks so that `json j = data;` and `j.get<SaveData>()` work.
void to_json(nlohmann::json& j, const SaveData& data);
void to_json(nlohmann::ordered_json& j, const SaveData& data);
void from_json(const nlohmann::json& j, SaveData& data);
void from_json(const nlohmann::ordered_json& j, SaveData& data);
