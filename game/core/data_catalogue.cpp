/*
 * Turns the JSON files of the data folder into one DataCatalogue or a list of faults. Load passes
 * the same catalogue and error list through one loader per file, in an order that lets later
 * loaders check names against what earlier ones stored. Inside a loader, Expect checks the
 * top-level shape and EntryReader takes fields through the Convert overloads, which hand back a
 * problem text and leave the output untouched when a value does not fit. A single line in the
 * error list is enough to withhold the whole catalogue.
 */
#include "game/core/data_catalogue.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using ojson = nlohmann::ordered_json;
using Problem = std::optional<std::string>;  // set when a value cannot be taken

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The library's type name is "number" for integers and fractions alike, so 1.5 in an integer field
// would read "expected integer, got number" without this case.
std::string Got(const ojson& j) {
  if (j.is_number_float()) return "got non-integer number";
  return std::string("got ") + j.type_name();
}

// ---- single values ---------------------------------------------------------

Problem Convert(const ojson& j, int32_t& out) {
  // The test looks at how the number was written: 5 passes, 5.0 is held as floating point and is
  // refused.
  if (!j.is_number_integer()) return "expected integer, " + Got(j);
  // The parser holds non-negative integers as unsigned. They are compared as uint64_t because a
  // value above the int64_t range could turn negative if read as signed: 18446744073709551615
  // would become -1 and pass the check below. Here 3000000000 is refused, being above 2147483647.
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return "integer out of 32-bit range";
    out = static_cast<int32_t>(v);
    return std::nullopt;
  }
  auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return "integer out of 32-bit range";
  out = static_cast<int32_t>(v);
  return std::nullopt;
}

Problem Convert(const ojson& j, float& out) {
  if (!j.is_number()) return std::string("expected number, got ") + j.type_name();
  double d = j.get<double>();
  // Checked while still a double, since casting a value outside the float range is undefined. 1e39
  // is refused here; 0.1 passes and is rounded to the nearest float.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return "number out of 32-bit float range";
  out = static_cast<float>(d);
  return std::nullopt;
}

Problem Convert(const ojson& j, bool& out) {
  if (!j.is_boolean()) return "expected boolean, " + Got(j);
  out = j.get<bool>();
  return std::nullopt;
}

Problem Convert(const ojson& j, std::string& out) {
  if (!j.is_string()) return "expected string, " + Got(j);
  out = j.get<std::string>();
  return std::nullopt;
}

Problem Convert(const ojson& j, std::vector<std::string>& out) {
  if (!j.is_array()) return "expected array, " + Got(j);
  // Filled apart from out, so a bad entry halfway leaves the caller's list as it was. For ["a", 3]
  // the result is "entry 1: expected string, got number".
  std::vector<std::string> result;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string s;
    if (auto p = Convert(j[i], s)) return "entry " + std::to_string(i) + ": " + *p;
    result.push_back(std::move(s));
  }
  out = std::move(result);
  return std::nullopt;
}

// Takes the type by name only; a number is refused even if it matches an enum value.
Problem Convert(const ojson& j, ItemType& out) {
  if (!j.is_string()) return "expected item type name, " + Got(j);
  auto t = ItemTypeFromName(j.get<std::string>());
  if (!t) return "unknown item type " + Quote(j.get<std::string>());
  out = *t;
  return std::nullopt;
}

// Both fields may be absent and then stay empty, but a key other than "name" or "desc" is a fault.
// Reading stops at the first problem, so one description yields at most one line.
Problem Convert(const ojson& j, DescriptionData& out) {
  if (!j.is_object()) return "expected object, " + Got(j);
  DescriptionData d;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string* target = it.key() == "name" ? &d.name : it.key() == "desc" ? &d.desc : nullptr;
    if (!target) return "unknown field " + Quote(it.key());
    if (auto p = Convert(it.value(), *target)) return "field " + Quote(it.key()) + ": " + *p;
  }
  out = std::move(d);
  return std::nullopt;
}

// ---- one object entry of a file --------------------------------------------

// Reads the fields of one entry ("items.json: item \"X\"") and reports each
// missing, malformed or unknown field against it.
class EntryReader {
 public:
  // Keeps references to the error list and the JSON value, so both must outlive the reader. A
  // value that is not an object is reported once here; the field reads after it then stay silent.
  EntryReader(std::vector<std::string>& errors, std::string where, const ojson& j)
      : errors_(errors), where_(std::move(where)), j_(j) {
    if (!j_.is_object()) {
      errors_.push_back(where_ + ": expected object, " + Got(j_));
      ok_ = false;
    }
  }

  template <typename T>
  void Required(const char* key, T& out) {
    Take(key, out, true);
  }
  template <typename T>
  void Optional(const char* key, T& out) {
    Take(key, out, false);
  }

  // Reports fields that no Required/Optional call asked for (typing errors in
  // the data). Returns whether the entry was read without fault.
  bool Finish() {
    // The constructor has already reported this case.
    if (!j_.is_object()) return false;
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      // Works only after the Required, Optional and Known calls for the entry have been made,
      // because they fill seen_. A field not yet asked for would be reported as unknown.
      if (!seen_.count(it.key())) Fail(it.key(), "unknown field");
    }
    return ok_;
  }

  // Loaders also call this for their own range checks. It clears ok_, so such a call must come
  // before Finish to count in its result.
  void Fail(std::string_view key, const std::string& problem) {
    errors_.push_back(where_ + ": field " + Quote(key) + ": " + problem);
    ok_ = false;
  }
  // Marks a field read by hand as known.
  void Known(const char* key) { seen_.insert(key); }
  bool HasField(const char* key) const { return j_.is_object() && j_.contains(key); }
  const std::string& where() const { return where_; }

 private:
  template <typename T>
  void Take(const char* key, T& out, bool required) {
    // Noted before the lookup and conversion, so a field with a malformed value is not reported as
    // unknown as well.
    seen_.insert(key);
    if (!j_.is_object()) return;
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) Fail(key, "missing");
      return;
    }
    // On failure out keeps the value it had, normally the record's default, so the caller can go
    // on checking the other fields.
    if (auto p = Convert(*it, out)) Fail(key, *p);
  }

  std::vector<std::string>& errors_;
  std::string where_;
  const ojson& j_;
  std::set<std::string, std::less<>> seen_;
  bool ok_ = true;
};

// ---- files -----------------------------------------------------------------

std::optional<ojson> ReadFile(const std::filesystem::path& dir, const std::string& file,
                              std::vector<std::string>& errors) {
  std::ifstream in(dir / file, std::ios::binary);
  if (!in) {
    errors.push_back(file + ": cannot open file");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // ordered_json keeps object keys in file order; LoadOutfits relies on this for the tab order.
    return ojson::parse(text.str());
  } catch (const ojson::parse_error& e) {
    errors.push_back(file + ": not valid JSON: " + e.what());
    return std::nullopt;
  }
}

// With array true the top level must be an array, otherwise an object. On false the loaders return
// at once and their part of the catalogue stays empty.
bool Expect(const ojson& j, bool array, const std::string& file, std::vector<std::string>& errors) {
  if (array ? j.is_array() : j.is_object()) return true;
  errors.push_back(file + ": expected " + (array ? "array" : "object") + " at top level, " + Got(j));
  return false;
}

// These names serve both to open the files and to label the faults, so the messages name the file
// that was read.
constexpr const char* kItems = "items.json";
constexpr const char* kHerbs = "herbs.json";
constexpr const char* kRecipes = "recipes.json";
constexpr const char* kLookLists = "lookLists.json";
constexpr const char* kRoomObjects = "roomObjects.json";
constexpr const char* kMessages = "messages.json";
constexpr const char* kCustomers = "customers.json";
constexpr const char* kOutfits = "outfits.json";

// The messages the game looks up by key; each must exist.
constexpr const char* kRequiredMessages[] = {"AttractCustomer", "NotMoney", "NoRecipe", "BuyItem", "UnlockPotion",
                                             "UnlockHerb"};

// Carries a herb's plant from LoadItems to LoadHerbs, because ItemData has no field for it.
struct HerbTree {
  std::string tree;
};

void LoadItems(const ojson& j, DataCatalogue& cat, std::map<std::string, HerbTree, std::less<>>& trees,
               std::vector<std::string>& errors) {
  if (!Expect(j, false, kItems, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    EntryReader r(errors, std::string(kItems) + ": item " + Quote(it.key()), it.value());
    ItemData item;
    item.name = it.key();
    // Read before the herb branch below, which depends on it. A missing or unknown type stays
    // None, and the entry is then checked as a non-herb.
    r.Required("type", item.type);
    r.Required("image", item.image);
    r.Optional("TH", item.TH);
    r.Optional("EN", item.EN);
    r.Optional("ES", item.ES);
    r.Optional("FR", item.FR);
    r.Required("price", item.price);
    r.Required("value", item.value);
    r.Optional("reward", item.reward);
    r.Required("obj", item.obj);
    HerbTree tree;
    if (item.type == ItemType::Herb) {
      // A herb's growth time and plant cannot fall back to defaults unnoticed.
      r.Required("addValue", item.addValue);
      r.Required("tree", tree.tree);
    } else {
      r.Optional("addValue", item.addValue);
      if (r.HasField("tree")) r.Fail("tree", "only herb items have a plant");
      // Marked after the check above, so that a plant on a non-herb gives one fault and not an
      // "unknown field" line too.
      r.Known("tree");
    }
    // A missing or malformed number keeps its default of 1, which passes these range checks, so it
    // is reported only once.
    if (item.price < 0) r.Fail("price", "must not be negative");
    if (item.value < 0) r.Fail("value", "must not be negative");
    if (item.type == ItemType::Herb && item.addValue < 1) r.Fail("addValue", "a growth step lasts at least 1 second");
    // Kept even when faulty, so that references to it do not report it as
    // missing too; a catalogue with faults is never handed out.
    r.Finish();
    trees[item.name] = tree;
    // The key is copied before the item's contents are moved, because a pair builds its first
    // member before its second.
    cat.items.emplace(item.name, std::move(item));
  }
}

// Joins each listed name to its item and to the plant kept in trees, so LoadItems must have run.
// The position in the array becomes the herb kind. A rejected entry is skipped and would shift the
// later kinds, but its error line also withholds the catalogue.
void LoadHerbs(const ojson& j, DataCatalogue& cat, const std::map<std::string, HerbTree, std::less<>>& trees,
               std::vector<std::string>& errors) {
  if (!Expect(j, true, kHerbs, errors)) return;
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string where = std::string(kHerbs) + ": herb kind " + std::to_string(i);
    std::string name;
    if (auto p = Convert(j[i], name)) {
      errors.push_back(where + ": " + *p);
      continue;
    }
    where += " (" + Quote(name) + ")";
    const ItemData* item = cat.FindItem(name);
    if (!item) {
      errors.push_back(where + ": no such item in " + kItems);
      continue;
    }
    if (item->type != ItemType::Herb) {
      errors.push_back(where + ": item is not of type Herb");
      continue;
    }
    if (!seen.insert(name).second) {
      errors.push_back(where + ": listed twice");
      continue;
    }
    HerbItemData herb;
    // Assigning through the base type copies the item fields and leaves tree alone; the next line
    // fills it from the map.
    static_cast<ItemData&>(herb) = *item;
    if (auto t = trees.find(name); t != trees.end()) herb.tree = t->second.tree;
    cat.herbs.push_back(std::move(herb));
  }
}

// Needs both the items and the herb kinds loaded. Recipes are appended in file order, which is the
// unlock order.
void LoadRecipes(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, true, kRecipes, errors)) return;
  std::set<std::string, std::less<>> herbKinds;
  // Ingredients are checked against the listed kinds, not the item type: a Herb item absent from
  // the herb list cannot be used in a recipe.
  for (const auto& h : cat.herbs) herbKinds.insert(h.name);
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string where = std::string(kRecipes) + ": recipe " + std::to_string(i);
    if (j[i].is_object()) {
      // The name is looked up ahead of the normal reading so that faults can show it. If it is
      // unreadable, the index alone marks the recipe.
      if (auto n = j[i].find("name"); n != j[i].end() && n->is_string()) where += " (" + Quote(n->get<std::string>()) + ")";
    }
    EntryReader r(errors, where, j[i]);
    RecipeData recipe;
    r.Required("name", recipe.name);
    r.Optional("potionName", recipe.potionName);
    r.Required("ingredients", recipe.ingredients);
    r.Optional("time", recipe.time);
    // With a field missing or malformed, the checks below would run on defaults and report faults
    // that follow from the first one.
    if (!r.Finish()) continue;
    // Must come before the potion lookup: a recipe that gives no potionName is looked up under its
    // own name.
    recipe.FillPotionName();
    bool ok = true;
    // Records a fault without leaving the loop body, so one recipe can report several faults in
    // one load.
    auto fail = [&](const std::string& problem) {
      errors.push_back(where + ": " + problem);
      ok = false;
    };
    if (recipe.name.empty()) fail("field \"name\": must not be empty");
    // Zero and negative times fail, and so does a tiny one such as 1e-60, which has already become
    // 0 as a float.
    if (!(recipe.time > 0.0f)) fail("field \"time\": must be more than 0 seconds");
    const ItemData* potion = cat.FindItem(recipe.potionName);
    if (!potion)
      fail("potion " + Quote(recipe.potionName) + ": no such item in " + kItems);
    else if (potion->type != ItemType::Potion)
      fail("potion " + Quote(recipe.potionName) + ": item is not of type Potion");
    // Guards the indexing of entries 0 and 1 below. Entries after the second are accepted without
    // being looked up.
    if (recipe.ingredients.size() < 2) {
      fail("field \"ingredients\": needs two herbs");
    } else {
      for (std::size_t k = 0; k < 2; ++k) {
        const std::string& herb = recipe.ingredients[k];
        if (!cat.FindItem(herb))
          fail("ingredient " + Quote(herb) + ": no such item in " + kItems);
        else if (!herbKinds.count(herb))
          fail("ingredient " + Quote(herb) + ": not a herb kind of " + kHerbs);
      }
      if (recipe.ingredients[0] == recipe.ingredients[1]) fail("field \"ingredients\": the two herbs must differ");
    }
    if (ok) cat.recipes.push_back(std::move(recipe));
  }
}

// Copies the item records into each list, so its users get the looks in order without further
// lookups. Items must be loaded first.
void LoadLookLists(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kLookLists, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string where = std::string(kLookLists) + ": look list " + Quote(it.key());
    std::vector<std::string> names;
    if (auto p = Convert(it.value(), names)) {
      errors.push_back(where + ": " + *p);
      continue;
    }
    // An empty list is reported but still stored, for the reason given at the end of the loop.
    if (names.empty()) errors.push_back(where + ": has no looks");
    ItemListData list;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const ItemData* item = cat.FindItem(names[i]);
      if (!item) {
        errors.push_back(where + ": look " + std::to_string(i) + ": no item " + Quote(names[i]) + " in " + kItems);
        continue;
      }
      list.items.push_back(*item);
    }
    // Kept even when faulty, so that room objects using it are not reported too.
    cat.lookLists.emplace(it.key(), std::move(list));
  }
}

void LoadRoomObjects(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kRoomObjects, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string where = std::string(kRoomObjects) + ": room object " + Quote(it.key());
    std::string list;
    if (auto p = Convert(it.value(), list)) {
      errors.push_back(where + ": " + *p);
      continue;
    }
    // Needs the look lists loaded. If that file could not be read, no list is known and every room
    // object with a readable list name is reported here.
    if (!cat.FindLookList(list)) {
      errors.push_back(where + ": no look list " + Quote(list) + " in " + kLookLists);
      continue;
    }
    // Stores only the list's name; LookListOfObject turns it into the list on request.
    cat.roomObjects.emplace(it.key(), std::move(list));
  }
}

void LoadMessages(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kMessages, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    EntryReader r(errors, std::string(kMessages) + ": message " + Quote(it.key()), it.value());
    ConversationScript m;
    // All four languages must be present, though an empty text is accepted.
    r.Required("TH", m.TH);
    r.Required("EN", m.EN);
    r.Required("ES", m.ES);
    r.Required("FR", m.FR);
    if (r.Finish()) cat.messages.emplace(it.key(), std::move(m));
  }
  for (const char* key : kRequiredMessages) {
    // Looks in the JSON and not in cat.messages, so a required message that is present but faulty
    // is not also called missing.
    if (!j.contains(key)) errors.push_back(std::string(kMessages) + ": message " + Quote(key) + ": missing");
  }
}

// The position in the array becomes the customer kind. As with herbs, a faulty entry is left out
// and its error withholds the catalogue, so shifted kinds are never handed out.
void LoadCustomers(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, true, kCustomers, errors)) return;
  for (std::size_t i = 0; i < j.size(); ++i) {
    EntryReader r(errors, std::string(kCustomers) + ": customer kind " + std::to_string(i), j[i]);
    CustomerInfo c;
    r.Required("Sprite", c.Sprite);
    r.Required("male", c.male);
    if (r.Finish()) cat.customers.push_back(std::move(c));
  }
}

void LoadOutfits(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kOutfits, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string where = std::string(kOutfits) + ": part " + Quote(it.key());
    EntryReader r(errors, where, it.value());
    OutfitPartData part;
    part.panelName = it.key();
    r.Required("unwearable", part.unwearable);
    // Gathers the faults of the pieces. Each piece has its own reader, so its faults do not show
    // in the result of r.
    bool ok = true;
    // A part that is not an object was reported by the reader's constructor, so it has no pieces
    // to look for.
    if (it.value().is_object()) {
      auto pieces = it.value().find("pieces");
      if (pieces == it.value().end()) {
        r.Fail("pieces", "missing");
      } else if (!pieces->is_array()) {
        r.Fail("pieces", "expected array, " + Got(*pieces));
      } else {
        for (std::size_t i = 0; i < pieces->size(); ++i) {
          EntryReader pr(errors, where + ": piece " + std::to_string(i), (*pieces)[i]);
          CharPriceData piece;
          pr.Required("sprite", piece.sprite);
          pr.Optional("obj", piece.obj);
          pr.Required("price", piece.price);
          // A missing or malformed price keeps its default of 0 and passes this check, leaving one
          // fault for the field.
          if (piece.price < 0) pr.Fail("price", "must not be negative");
          if (pr.Finish())
            part.charPrices.push_back(std::move(piece));
          else
            ok = false;
        }
      }
    }
    r.Known("pieces");  // read by hand above
    // Finish stands first so that it runs even when a piece was faulty; with ok first, unknown
    // fields of that part would go unreported.
    if (r.Finish() && ok) cat.outfits.push_back(std::move(part));
  }
}

}  // namespace

// Accepts a string_view without building a string, thanks to the map's transparent comparison. The
// pointer refers into the map and is valid only while the catalogue keeps that entry.
const ItemData* DataCatalogue::FindItem(std::string_view name) const {
  auto it = items.find(name);
  return it == items.end() ? nullptr : &it->second;
}

const ConversationScript* DataCatalogue::FindMessage(std::string_view key) const {
  auto it = messages.find(key);
  return it == messages.end() ? nullptr : &it->second;
}

const ItemListData* DataCatalogue::FindLookList(std::string_view listName) const {
  auto it = lookLists.find(listName);
  return it == lookLists.end() ? nullptr : &it->second;
}

// Goes in two steps, from object name to list name to list. Null means that either step found
// nothing.
const ItemListData* DataCatalogue::LookListOfObject(std::string_view objectName) const {
  auto it = roomObjects.find(objectName);
  return it == roomObjects.end() ? nullptr : FindLookList(it->second);
}

// Searches in sequence because the parts are held in a vector to keep the tab order.
const OutfitPartData* DataCatalogue::FindOutfitPart(std::string_view part) const {
  for (const auto& p : outfits)
    if (p.panelName == part) return &p;
  return nullptr;
}

CatalogueLoadResult CatalogueLoader::Load(const std::filesystem::path& dataDir) {
  CatalogueLoadResult result;
  // An alias into result, so faults added by the loaders are returned without copying.
  std::vector<std::string>& errors = result.errors;
  DataCatalogue cat;

  // Files that others refer to come first, so references can be checked.
  std::map<std::string, HerbTree, std::less<>> trees;
  // A file that cannot be read skips only its own loader. The others still run, so one load can
  // report faults from several files, including references that fail because the earlier file was
  // not loaded.
  if (auto j = ReadFile(dataDir, kItems, errors)) LoadItems(*j, cat, trees, errors);
  if (auto j = ReadFile(dataDir, kHerbs, errors)) LoadHerbs(*j, cat, trees, errors);
  if (auto j = ReadFile(dataDir, kRecipes, errors)) LoadRecipes(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kLookLists, errors)) LoadLookLists(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kRoomObjects, errors)) LoadRoomObjects(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kMessages, errors)) LoadMessages(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kCustomers, errors)) LoadCustomers(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kOutfits, errors)) LoadOutfits(*j, cat, errors);

  // With any fault, cat is dropped and the optional stays empty, so entries kept despite faults
  // never reach a caller.
  if (errors.empty()) result.catalogue = std::move(cat);
  return result;
}
