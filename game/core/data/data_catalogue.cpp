/*
 * Reads the eight JSON data files into one catalogue, collecting faults as lines of text and
 * carrying on instead of stopping at the first. The loaders share the catalogue and the error
 * list, and run in order of reference: names in herbs, recipes, look lists and room objects are
 * checked against what earlier loaders stored. Object entries go through ReadEntry and their
 * record's field list, plain names through ReadPlain. The catalogue is handed out only if the
 * error list is still empty at the end, so a loader may keep or skip a faulty entry as suits the
 * later checks.
 */
#include "game/core/data/data_catalogue.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using ojson = nlohmann::ordered_json;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Data files are written by hand: a misspelt field is reported, not ignored.
constexpr records::ReadOptions kStrict{.unknownFieldsAreFaults = true};

// Reads one object entry of a file ("items.json: item \"X\"") through its
// record's field list; `extra` may read or check more fields by hand. Every
// fault is reported against the entry. Returns whether there was none.
template <class T, class Extra>
bool ReadEntry(const ojson& j, const std::string& where, std::vector<std::string>& errors, T& out, Extra&& extra) {
  // An entry of the wrong kind leaves `out` at its defaults, and `extra` is not run.
  if (!j.is_object()) {
    errors.push_back(where + ": expected object, " + records::Got(j));
    return false;
  }
  std::vector<records::Fault> faults;
  records::Reader<ojson> reader(kStrict, faults);
  records::ObjectReader<ojson> fields(reader, j);
  // The order matters: `extra` checks the values that Fields has just put into `out`, and Finish
  // comes last so that fields named by `extra` count as known.
  T::Fields(out, fields);
  extra(fields);
  fields.Finish();
  for (const records::Fault& f : faults) errors.push_back(where + ": " + records::Describe(f));
  return faults.empty();
}

template <class T>
bool ReadEntry(const ojson& j, const std::string& where, std::vector<std::string>& errors, T& out) {
  return ReadEntry(j, where, errors, out, [](records::ObjectReader<ojson>&) {});
}

// A single value (a name in a list): the problem, or none.
template <class T>
records::Problem ReadPlain(const ojson& j, T& out) {
  // Only the first fault is returned, without a place; the callers put the file and entry in front
  // and skip the value.
  std::vector<records::Fault> faults = records::ReadRecord(j, out, kStrict);
  if (faults.empty()) return std::nullopt;
  return records::Describe(faults.front());
}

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
    // The parser throws on malformed text. The catch turns that into one error line, so the other
    // files are still read.
    return ojson::parse(text.str());
  } catch (const ojson::parse_error& e) {
    errors.push_back(file + ": not valid JSON: " + e.what());
    return std::nullopt;
  }
}

// `array` chooses the kind wanted: herbs.json holding an object reports "expected array at top
// level", and its loader returns without reading entries.
bool Expect(const ojson& j, bool array, const std::string& file, std::vector<std::string>& errors) {
  if (array ? j.is_array() : j.is_object()) return true;
  errors.push_back(file + ": expected " + (array ? "array" : "object") + " at top level, " + records::Got(j));
  return false;
}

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

// The plant name of an item, held aside because ItemData has no field for it. LoadItems stores one
// per item, empty for non-herbs, and LoadHerbs joins it to the herb kind.
struct HerbTree {
  std::string tree;
};

void LoadItems(const ojson& j, DataCatalogue& cat, std::map<std::string, HerbTree, std::less<>>& trees,
               std::vector<std::string>& errors) {
  if (!Expect(j, false, kItems, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ItemData item;
    item.name = it.key();
    HerbTree tree;
    // Kept even when faulty, so that references to it do not report it as
    // missing too; a catalogue with faults is never handed out.
    ReadEntry(it.value(), std::string(kItems) + ": item " + Quote(it.key()), errors, item,
              [&](records::ObjectReader<ojson>& r) {
                // The type has been read by now. If it was missing or misspelt it is still None,
                // so a herb with a bad type also gets the fault about its plant.
                if (item.type == ItemType::Herb) {
                  // A herb's growth time and plant cannot fall back to defaults unnoticed.
                  if (!r.Has("addValue")) r.Fail("addValue", "missing");
                  r.Required("tree", tree.tree);
                } else {
                  if (r.Has("tree")) r.Fail("tree", "only herb items have a plant");
                  // Marks the field as dealt with, so that it is not reported a second time as
                  // unknown.
                  r.Known("tree");
                }
                // Zero passes: a value of 0 stands for a look without a gem price.
                if (item.price < 0) r.Fail("price", "must not be negative");
                if (item.value < 0) r.Fail("value", "must not be negative");
                // A missing addValue keeps its default of 1 and passes here, which is why its
                // presence is checked separately above.
                if (item.type == ItemType::Herb && item.addValue < 1)
                  r.Fail("addValue", "a growth step lasts at least 1 second");
              });
    // Must come before the emplace below, which moves the item and its name away.
    trees[item.name] = tree;
    cat.items.emplace(item.name, std::move(item));
  }
}

void LoadHerbs(const ojson& j, DataCatalogue& cat, const std::map<std::string, HerbTree, std::less<>>& trees,
               std::vector<std::string>& errors) {
  if (!Expect(j, true, kHerbs, errors)) return;
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string where = std::string(kHerbs) + ": herb kind " + std::to_string(i);
    std::string name;
    if (auto p = ReadPlain(j[i], name)) {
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
    // Only names that passed the checks above enter the set, so an unknown name listed twice is
    // reported as unknown both times.
    if (!seen.insert(name).second) {
      errors.push_back(where + ": listed twice");
      continue;
    }
    HerbItemData herb;
    // Copies the item part of the herb kind; the plant name then comes from the side table.
    static_cast<ItemData&>(herb) = *item;
    if (auto t = trees.find(name); t != trees.end()) herb.tree = t->second.tree;
    cat.herbs.push_back(std::move(herb));
  }
}

void LoadRecipes(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, true, kRecipes, errors)) return;
  // Built from the herb kinds already loaded. If herbs.json could not be read the set is empty,
  // and ingredients that are valid items are reported as not being herb kinds.
  std::set<std::string, std::less<>> herbKinds;
  for (const auto& h : cat.herbs) herbKinds.insert(h.name);
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string where = std::string(kRecipes) + ": recipe " + std::to_string(i);
    if (j[i].is_object()) {
      // Looks at the name before the record is read, so that even a fault in another field says
      // which recipe it is, as in: recipe 3 ("Red").
      if (auto n = j[i].find("name"); n != j[i].end() && n->is_string()) where += " (" + Quote(n->get<std::string>()) + ")";
    }
    RecipeData recipe;
    // A recipe with read faults skips the checks below, which would otherwise judge default
    // values.
    if (!ReadEntry(j[i], where, errors, recipe)) continue;
    // Needed before the potion lookup, which would otherwise search for an empty name.
    recipe.FillPotionName();
    bool ok = true;
    // Records the problem and goes on, so one pass can report several faults of the same recipe.
    auto fail = [&](const std::string& problem) {
      errors.push_back(where + ": " + problem);
      ok = false;
    };
    if (recipe.name.empty()) fail("field \"name\": must not be empty");
    // Written as a negation so that NaN would be refused along with zero and negative times; `time
    // <= 0` would let it through.
    if (!(recipe.time > 0.0f)) fail("field \"time\": must be more than 0 seconds");
    const ItemData* potion = cat.FindItem(recipe.potionName);
    if (!potion)
      fail("potion " + Quote(recipe.potionName) + ": no such item in " + kItems);
    else if (potion->type != ItemType::Potion)
      fail("potion " + Quote(recipe.potionName) + ": item is not of type Potion");
    if (recipe.ingredients.size() < 2) {
      fail("field \"ingredients\": needs two herbs");
    } else {
      // Only the first two ingredients are brewed with, so further ones are kept but not looked
      // up.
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

void LoadLookLists(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kLookLists, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string where = std::string(kLookLists) + ": look list " + Quote(it.key());
    std::vector<std::string> names;
    if (auto p = ReadPlain(it.value(), names)) {
      errors.push_back(where + ": " + *p);
      continue;
    }
    // No `continue` here: the empty list is still stored below, for the sake of the room objects
    // that name it.
    if (names.empty()) errors.push_back(where + ": has no looks");
    ItemListData list;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const ItemData* item = cat.FindItem(names[i]);
      if (!item) {
        errors.push_back(where + ": look " + std::to_string(i) + ": no item " + Quote(names[i]) + " in " + kItems);
        continue;
      }
      // A copy of the item, so the list does not depend on the item map. The same item may appear
      // in several lists.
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
    if (auto p = ReadPlain(it.value(), list)) {
      errors.push_back(where + ": " + *p);
      continue;
    }
    if (!cat.FindLookList(list)) {
      errors.push_back(where + ": no look list " + Quote(list) + " in " + kLookLists);
      continue;
    }
    // Stores the list's name, not its looks, so several objects can share one list;
    // LookListOfObject follows the name.
    cat.roomObjects.emplace(it.key(), std::move(list));
  }
}

void LoadMessages(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kMessages, errors)) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ConversationScript m;
    if (ReadEntry(it.value(), std::string(kMessages) + ": message " + Quote(it.key()), errors, m))
      cat.messages.emplace(it.key(), std::move(m));
  }
  // Looks in the file's JSON, not in cat.messages: a message that is present but faulty was left
  // out there, and would be reported as missing as well.
  for (const char* key : kRequiredMessages) {
    if (!j.contains(key)) errors.push_back(std::string(kMessages) + ": message " + Quote(key) + ": missing");
  }
}

void LoadCustomers(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, true, kCustomers, errors)) return;
  for (std::size_t i = 0; i < j.size(); ++i) {
    CustomerInfo c;
    // The vector keeps the file's order, so in a catalogue without faults a kind's index equals
    // its position in the file.
    if (ReadEntry(j[i], std::string(kCustomers) + ": customer kind " + std::to_string(i), errors, c))
      cat.customers.push_back(std::move(c));
  }
}

void LoadOutfits(const ojson& j, DataCatalogue& cat, std::vector<std::string>& errors) {
  if (!Expect(j, false, kOutfits, errors)) return;
  // ordered_json iterates keys as they stand in the file, so the parts end up in that order.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string where = std::string(kOutfits) + ": part " + Quote(it.key());
    OutfitPartData part;
    part.panelName = it.key();
    bool ok = ReadEntry(it.value(), where, errors, part, [&](records::ObjectReader<ojson>& r) {
      for (const CharPriceData& piece : part.charPrices)
        if (piece.price < 0) r.Fail("pieces", "a price must not be negative");
      // The price generator divides by this. With startPrice 100, multiplyPrice 50 and subPriceAt
      // 9, piece 10 costs 100 + 1 * 50 = 150; a zero would have no result.
      if (part.subPriceAt < 1) r.Fail("subPriceAt", "must be at least 1");
    });
    if (ok) cat.outfits.push_back(std::move(part));
  }
}

}  // namespace

// Null for an unknown name. The pointer leads into this catalogue's own map, so it must not
// outlive the catalogue.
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

// Two steps: object name to list name, then list name to looks. Load refuses an object whose list
// does not exist, so in a loaded catalogue null means an unknown object.
const ItemListData* DataCatalogue::LookListOfObject(std::string_view objectName) const {
  auto it = roomObjects.find(objectName);
  return it == roomObjects.end() ? nullptr : FindLookList(it->second);
}

// A linear search, since the parts are held in a vector to keep their order.
const OutfitPartData* DataCatalogue::FindOutfitPart(std::string_view part) const {
  for (const auto& p : outfits)
    if (p.panelName == part) return &p;
  return nullptr;
}

CatalogueLoadResult CatalogueLoader::Load(const std::filesystem::path& dataDir) {
  CatalogueLoadResult result;
  std::vector<std::string>& errors = result.errors;
  DataCatalogue cat;

  // Files that others refer to come first, so references can be checked.
  std::map<std::string, HerbTree, std::less<>> trees;
  // If a file cannot be read its loader is skipped but the later ones still run, so a missing
  // items.json also brings "no such item" errors. The lines come in load order, which puts the
  // cause first.
  if (auto j = ReadFile(dataDir, kItems, errors)) LoadItems(*j, cat, trees, errors);
  if (auto j = ReadFile(dataDir, kHerbs, errors)) LoadHerbs(*j, cat, trees, errors);
  if (auto j = ReadFile(dataDir, kRecipes, errors)) LoadRecipes(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kLookLists, errors)) LoadLookLists(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kRoomObjects, errors)) LoadRoomObjects(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kMessages, errors)) LoadMessages(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kCustomers, errors)) LoadCustomers(*j, cat, errors);
  if (auto j = ReadFile(dataDir, kOutfits, errors)) LoadOutfits(*j, cat, errors);

  // One fault in one file is enough to withhold everything; the caller then gets the error lines
  // alone.
  if (errors.empty()) result.catalogue = std::move(cat);
  return result;
}
