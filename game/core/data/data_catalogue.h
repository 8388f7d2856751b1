#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/data/data_assets.h"

// All fixed data of the game, read from the files of assets/data/:
//   items.json        object: item name -> item record (every herb, potion, look)
//   herbs.json        array: item names of the herb kinds, in kind order
//   recipes.json      array: recipes in unlock order
//   lookLists.json    object: look-list name -> array of item names, in look order
//   roomObjects.json  object: room object name -> the look-list name it uses
//   messages.json     object: message key -> {"TH","EN","ES","FR"}
//   customers.json    array: customer kinds, in kind order
//   outfits.json      object: outfit part -> {"unwearable", "pieces"}, in tab order
struct DataCatalogue {
  std::map<std::string, ItemData, std::less<>> items;
  std::map<std::string, ConversationScript, std::less<>> messages;
  std::vector<HerbItemData> herbs;  // index = herb kind
  std::vector<RecipeData> recipes;  // unlock order; potion names filled
  std::map<std::string, ItemListData, std::less<>> lookLists;
  std::map<std::string, std::string, std::less<>> roomObjects;
  std::vector<CustomerInfo> customers;  // index = customer kind
  std::vector<OutfitPartData> outfits;  // tab order

  const ItemData* FindItem(std::string_view name) const;
  const ConversationScript* FindMessage(std::string_view key) const;
  const ItemListData* FindLookList(std::string_view listName) const;
  // The look list of a room object (by its scene-object name), or null.
  const ItemListData* LookListOfObject(std::string_view objectName) const;
  const OutfitPartData* FindOutfitPart(std::string_view part) const;
};

struct CatalogueLoadResult {
  // Set only when every file loaded and every cross-check passed.
  std::optional<DataCatalogue> catalogue;
  // One line per fault, naming the file and the entry, e.g.
  // items.json: item "Potion_Love": field "price": expected integer
  std::vector<std::string> errors;
};

class CatalogueLoader {
 public:
  // Reads every file of the data folder. Faults are collected, not thrown;
  // a catalogue with any fault is not returned.
  static CatalogueLoadResult Load(const std::filesystem::path& dataDir);
};
