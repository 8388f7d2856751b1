/*
 * Converts a save record to JSON and back with a Write and a Read overload for each kind of value.
 * The overloads call one another, so records, lists and maps are followed down to plain numbers,
 * booleans and strings. Reading carries the path of the current field along, and a wrong value
 * throws a SaveDataError that names its place. The key names in the two halves have to agree: a
 * field added to only one of them is lost between saving and loading.
 */
#include "game/core/save_data.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

// The base class is initialised before path_, so the message is built from path before path is
// moved from.
SaveDataError::SaveDataError(std::string path, const std::string& problem)
    : std::runtime_error("save record: field \"" + path + "\": " + problem), path_(std::move(path)) {}

namespace {

using ojson = nlohmann::ordered_json;

// Every overload is declared up front: the list and map templates find the
// record overloads through ordinary look-up, not through the argument's namespace.
ojson Write(int32_t v);
ojson Write(float v);
ojson Write(bool v);
ojson Write(const std::string& v);
ojson Write(const Vector2Data& v);
ojson Write(const ItemSlotData& v);
ojson Write(const HerbData& v);
ojson Write(const PlantData& v);
ojson Write(const MethData& v);
ojson Write(const PersonSaveData& v);
ojson Write(const UpgradeData& v);
ojson Write(const std::vector<bool>& list);

template <typename J> void Read(const J& j, const std::string& path, int32_t& out);
template <typename J> void Read(const J& j, const std::string& path, float& out);
template <typename J> void Read(const J& j, const std::string& path, bool& out);
template <typename J> void Read(const J& j, const std::string& path, std::string& out);
template <typename J> void Read(const J& j, const std::string& path, Vector2Data& out);
template <typename J> void Read(const J& j, const std::string& path, ItemSlotData& out);
template <typename J> void Read(const J& j, const std::string& path, HerbData& out);
template <typename J> void Read(const J& j, const std::string& path, PlantData& out);
template <typename J> void Read(const J& j, const std::string& path, MethData& out);
template <typename J> void Read(const J& j, const std::string& path, PersonSaveData& out);
template <typename J> void Read(const J& j, const std::string& path, UpgradeData& out);
template <typename J, typename T> void Read(const J& j, const std::string& path, std::vector<T>& out);
template <typename J, typename T> void Read(const J& j, const std::string& path, OrderedMap<T>& out);

// ---- writing ---------------------------------------------------------------

// A float written as the shortest decimal that reads back as the same float,
// so the file shows 0.1 rather than 0.10000000149011612.
ojson FloatJson(float f) {
  // to_chars adds no terminator, and strtod needs one. The shortest form of a float takes well
  // under 64 characters, so there is room for it.
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), f);
  *res.ptr = '\0';
  return ojson(std::strtod(buf.data(), nullptr));
}

ojson Write(int32_t v) { return ojson(v); }
ojson Write(float v) { return FloatJson(v); }
ojson Write(bool v) { return ojson(v); }
ojson Write(const std::string& v) { return ojson(v); }

// ordered_json keeps keys in the order they are first assigned, so the order of these statements
// is the order in the file. The same holds for the other records.
ojson Write(const Vector2Data& v) {
  ojson j = ojson::object();
  j["x"] = Write(v.x);
  j["y"] = Write(v.y);
  return j;
}

ojson Write(const ItemSlotData& v) {
  ojson j = ojson::object();
  j["name"] = Write(v.name);
  j["num"] = Write(v.num);
  return j;
}

ojson Write(const HerbData& v) {
  ojson j = ojson::object();
  j["index"] = Write(v.index);
  j["growthTime"] = Write(v.growthTime);
  j["timeleft"] = Write(v.timeleft);
  j["growStep"] = Write(v.growStep);
  return j;
}

// Starting from array() makes an empty list come out as [] rather than null, which the reader
// would refuse as not being an array.
template <typename T>
ojson Write(const std::vector<T>& list) {
  ojson j = ojson::array();
  for (const auto& e : list) j.push_back(Write(static_cast<const T&>(e)));
  return j;
}

// A non-template overload is preferred to the list template, so vector<bool> comes here. Its
// elements are packed bits, hence the copy into a plain bool.
ojson Write(const std::vector<bool>& list) {
  ojson j = ojson::array();
  for (bool b : list) j.push_back(b);
  return j;
}

// Each entry becomes a member named by its key, in the order the map yields them. An empty map
// gives {}, which the reader accepts as an object.
template <typename T>
ojson Write(const OrderedMap<T>& map) {
  ojson j = ojson::object();
  for (const auto& [key, value] : map) j[key] = Write(value);
  return j;
}

ojson Write(const PlantData& v) {
  ojson j = ojson::object();
  j["level"] = Write(v.level);
  j["growthLV"] = Write(v.growthLV);
  // Goes through the list template, which in turn calls the HerbData overload for each plot.
  j["tree"] = Write(v.tree);
  return j;
}

ojson Write(const MethData& v) {
  ojson j = ojson::object();
  j["itemName"] = Write(v.itemName);
  j["timeLeft"] = Write(v.timeLeft);
  j["timeMax"] = Write(v.timeMax);
  return j;
}

ojson Write(const PersonSaveData& v) {
  ojson j = ojson::object();
  j["index"] = Write(v.index);
  j["pickedItem"] = Write(v.pickedItem);
  // A nested object, such as {"x": 1.5, "y": 2.5}, rather than two fields of the person.
  j["position"] = Write(v.position);
  j["status"] = Write(v.status);
  return j;
}

ojson Write(const UpgradeData& v) {
  ojson j = ojson::object();
  j["currentIndex"] = Write(v.currentIndex);
  j["unlockIndex"] = Write(v.unlockIndex);
  return j;
}

// ---- reading ---------------------------------------------------------------

std::string Member(const std::string& path, std::string_view key) {
  // Top-level fields have an empty path before them and so get no leading dot: "money" stays
  // "money", while "plants[1]" and "level" give "plants[1].level".
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Element(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
// The quotes tell a map key from a list index: "upgradeData" and "Wall_M" give
// upgradeData["Wall_M"].
std::string Entry(const std::string& path, const std::string& key) { return path + "[\"" + key + "\"]"; }

// type_name() says "number" for integers and fractions alike, which would produce the puzzling
// "expected integer, got number"; fractions therefore get their own wording.
template <typename J>
std::string Got(const J& j) {
  if (j.is_number_float()) return "got non-integer number";
  return std::string("got ") + j.type_name();
}

// Accepts only numbers held as integers, so 3 is read and 3.0 is refused. The library keeps
// non-negative integers from a parsed file as unsigned, and these are compared as uint64_t, since
// a huge one would turn negative as int64_t and be judged by the wrong value. 2147483647 passes
// and 2147483648 throws.
template <typename J>
void Read(const J& j, const std::string& path, int32_t& out) {
  if (!j.is_number_integer()) throw SaveDataError(path, "expected integer, " + Got(j));
  if (j.is_number_unsigned()) {
    auto v = j.template get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw SaveDataError(path, "integer out of 32-bit range");
    out = static_cast<int32_t>(v);
    return;
  }
  // Negative numbers arrive here, and so do positive ones that code put into the JSON as signed
  // integers, which is why both ends of the range are tested.
  auto v = j.template get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw SaveDataError(path, "integer out of 32-bit range");
  out = static_cast<int32_t>(v);
}

// Whole numbers are accepted too, so 300 reads as 300.0f. The range is tested while the value is
// still a double, because converting one beyond the float range is undefined behaviour.
template <typename J>
void Read(const J& j, const std::string& path, float& out) {
  if (!j.is_number()) throw SaveDataError(path, "expected number, " + std::string("got ") + j.type_name());
  double d = j.template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
    throw SaveDataError(path, "number out of 32-bit float range");
  out = static_cast<float>(d);
}

// Only true and false are accepted; 0 and 1 are numbers and throw.
template <typename J>
void Read(const J& j, const std::string& path, bool& out) {
  if (!j.is_boolean()) throw SaveDataError(path, "expected boolean, " + Got(j));
  out = j.template get<bool>();
}

template <typename J>
void Read(const J& j, const std::string& path, std::string& out) {
  if (!j.is_string()) throw SaveDataError(path, "expected string, " + Got(j));
  out = j.template get<std::string>();
}

template <typename J>
void RequireObject(const J& j, const std::string& path) {
  // The path is empty only for the record as a whole, which needs a name of its own in the
  // message.
  if (!j.is_object()) throw SaveDataError(path.empty() ? "(record)" : path, "expected object, " + Got(j));
}

// Reads obj[key] into out when present; a missing field keeps out as it is.
template <typename J, typename T>
void Field(const J& obj, const std::string& path, const char* key, T& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // A field that is present but null does not count as missing: it is found, and Read throws
  // because null is none of the expected types.
  Read(*it, Member(path, key), out);
}

// The list is built apart and moved into out at the end, so a bad entry leaves out as it was. What
// the file holds replaces the earlier content instead of being added to it.
template <typename J, typename T>
void Read(const J& j, const std::string& path, std::vector<T>& out) {
  if (!j.is_array()) throw SaveDataError(path, "expected array, " + Got(j));
  std::vector<T> result;
  result.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    // A fresh value for each entry, so fields missing from one entry take their defaults and not
    // the values of the entry before. For vector<bool> this is a plain bool, which Read can fill
    // by reference where a packed bit could not be.
    T value{};
    Read(j[i], Element(path, i), value);
    result.push_back(std::move(value));
  }
  out = std::move(result);
}

// Works like the list reader, with keys in place of indexes. Entries are set in the order the JSON
// object yields them: file order for ordered_json, sorted by key for nlohmann::json.
template <typename J, typename T>
void Read(const J& j, const std::string& path, OrderedMap<T>& out) {
  RequireObject(j, path);
  OrderedMap<T> result;
  for (auto it = j.begin(); it != j.end(); ++it) {
    T value{};
    Read(it.value(), Entry(path, it.key()), value);
    result.set(it.key(), std::move(value));
  }
  out = std::move(result);
}

// Fields go straight into out, so after an exception it may hold x and not y. This does no harm in
// a load, because ReadSaveData drops its whole local record when anything throws. The record
// readers below work the same way.
template <typename J>
void Read(const J& j, const std::string& path, Vector2Data& out) {
  RequireObject(j, path);
  Field(j, path, "x", out.x);
  Field(j, path, "y", out.y);
}

template <typename J>
void Read(const J& j, const std::string& path, ItemSlotData& out) {
  RequireObject(j, path);
  Field(j, path, "name", out.name);
  Field(j, path, "num", out.num);
}

template <typename J>
void Read(const J& j, const std::string& path, HerbData& out) {
  RequireObject(j, path);
  Field(j, path, "index", out.index);
  Field(j, path, "growthTime", out.growthTime);
  Field(j, path, "timeleft", out.timeleft);
  Field(j, path, "growStep", out.growStep);
}

template <typename J>
void Read(const J& j, const std::string& path, PlantData& out) {
  RequireObject(j, path);
  Field(j, path, "level", out.level);
  Field(j, path, "growthLV", out.growthLV);
  // The path grows with each level: for the second bed it is "plants[1].tree" here, the list
  // reader adds "[0]", and a bad step is reported as "plants[1].tree[0].growStep".
  Field(j, path, "tree", out.tree);
}

template <typename J>
void Read(const J& j, const std::string& path, MethData& out) {
  RequireObject(j, path);
  Field(j, path, "itemName", out.itemName);
  Field(j, path, "timeLeft", out.timeLeft);
  Field(j, path, "timeMax", out.timeMax);
}

template <typename J>
void Read(const J& j, const std::string& path, PersonSaveData& out) {
  RequireObject(j, path);
  Field(j, path, "index", out.index);
  Field(j, path, "pickedItem", out.pickedItem);
  // Picks the Vector2Data overload, so a bad coordinate of the third customer is reported as
  // "customers[2].position.x".
  Field(j, path, "position", out.position);
  Field(j, path, "status", out.status);
}

template <typename J>
void Read(const J& j, const std::string& path, UpgradeData& out) {
  RequireObject(j, path);
  Field(j, path, "currentIndex", out.currentIndex);
  Field(j, path, "unlockIndex", out.unlockIndex);
}

// Fills a local record that starts with its defaults and returns it only when every field present
// has been read. The order of the calls does not affect the values, but it decides which fault is
// reported when there are several.
template <typename J>
SaveData ReadSaveData(const J& j) {
  const std::string path;
  RequireObject(j, path);
  SaveData d;
  Field(j, path, "tut", d.tut);
  Field(j, path, "wand", d.wand);
  Field(j, path, "finished", d.finished);
  Field(j, path, "money", d.money);
  Field(j, path, "methLV", d.methLV);
  Field(j, path, "bottleNum", d.bottleNum);
  Field(j, path, "storageUpgrade", d.storageUpgrade);
  Field(j, path, "itemSold", d.itemSold);
  Field(j, path, "numUpgrade", d.numUpgrade);
  Field(j, path, "gem", d.gem);
  Field(j, path, "attractTime", d.attractTime);
  // Handled apart from Field because the target is optional and no Read overload takes one. An
  // empty object {} gives a map that is present but empty, which is not the same as no map at all.
  if (auto it = j.find("upgradeData"); it != j.end()) {
    UpgradeMap map;
    Read(*it, "upgradeData", map);
    d.upgradeData = std::move(map);
  }
  Field(j, path, "unlock_herb", d.unlock_herb);
  Field(j, path, "plants", d.plants);
  Field(j, path, "storage", d.storage);
  Field(j, path, "meth", d.meth);
  Field(j, path, "bottles", d.bottles);
  Field(j, path, "potionTable", d.potionTable);
  Field(j, path, "unlockedCustomer", d.unlockedCustomer);
  Field(j, path, "visibleCustomer", d.visibleCustomer);
  Field(j, path, "customers", d.customers);
  Field(j, path, "unlockedCharacter", d.unlockedCharacter);
  Field(j, path, "selectedCharacter", d.selectedCharacter);
  return d;
}

}  // namespace

nlohmann::ordered_json SaveDataToJson(const SaveData& d) {
  ojson j = ojson::object();
  j["tut"] = Write(d.tut);
  j["wand"] = Write(d.wand);
  j["finished"] = Write(d.finished);
  j["money"] = Write(d.money);
  j["methLV"] = Write(d.methLV);
  j["bottleNum"] = Write(d.bottleNum);
  j["storageUpgrade"] = Write(d.storageUpgrade);
  j["itemSold"] = Write(d.itemSold);
  j["numUpgrade"] = Write(d.numUpgrade);
  j["gem"] = Write(d.gem);
  j["attractTime"] = Write(d.attractTime);
  // Left out only when there is no map; one that is present but empty is written as {}, so the
  // difference survives saving and loading.
  if (d.upgradeData) j["upgradeData"] = Write(*d.upgradeData);
  j["unlock_herb"] = Write(d.unlock_herb);
  j["plants"] = Write(d.plants);
  j["storage"] = Write(d.storage);
  j["meth"] = Write(d.meth);
  j["bottles"] = Write(d.bottles);
  j["potionTable"] = Write(d.potionTable);
  j["unlockedCustomer"] = Write(d.unlockedCustomer);
  j["visibleCustomer"] = Write(d.visibleCustomer);
  j["customers"] = Write(d.customers);
  j["unlockedCharacter"] = Write(d.unlockedCharacter);
  j["selectedCharacter"] = Write(d.selectedCharacter);
  return j;
}

// Both JSON types go through the same template, so they follow the same checks and report the same
// paths.
SaveData SaveDataFromJson(const nlohmann::json& j) { return ReadSaveData(j); }
SaveData SaveDataFromJson(const nlohmann::ordered_json& j) { return ReadSaveData(j); }

// nlohmann::json sorts its keys, so the field order is lost in this form; the ordered overload
// below keeps it.
void to_json(nlohmann::json& j, const SaveData& data) { j = nlohmann::json(SaveDataToJson(data)); }
void to_json(nlohmann::ordered_json& j, const SaveData& data) { j = SaveDataToJson(data); }
// The assignment happens only after the conversion has succeeded, so a bad record leaves data
// unchanged.
void from_json(const nlohmann::json& j, SaveData& data) { data = SaveDataFromJson(j); }
void from_json(const nlohmann::ordered_json& j, SaveData& data) { data = SaveDataFromJson(j); }
