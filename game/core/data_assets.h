#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of the game's fixed data: items, recipes, look lists, messages,
// customer kinds and outfit pieces. They are read from assets/data/ and never
// changed while the game runs. Pictures and object templates are referred to
// by name; the engine resolves the names.

enum class ItemType : int32_t {
  None = 0,
  Decorate = 1,
  Herb = 2,
  Potion = 3,
  Weapon = 4,
  Cloth = 5,
  Antique = 6,
};

// "Herb" -> ItemType::Herb, and back. The data files use the names.
std::optional<ItemType> ItemTypeFromName(std::string_view name);
std::string_view ItemTypeName(ItemType type);

// A name and a description in one language.
struct DescriptionData {
  std::string name;
  std::string desc;
  friend bool operator==(const DescriptionData&, const DescriptionData&) = default;
};

// One item: a herb, a potion, a room look or another object.
struct ItemData {
  std::string name;  // the item's name, by which everything refers to it
  std::string image;  // sprite name
  DescriptionData TH;
  DescriptionData EN;
  DescriptionData ES;
  DescriptionData FR;
  ItemType type = ItemType::None;
  int32_t price = 1;     // coins: sale price of a herb or potion, coin price of a look
  int32_t value = 1;     // gems: gem price of a look (0 none); for a herb kind, the coins to unlock it
  std::string reward;
  int32_t addValue = 1;  // for a herb kind: seconds of one growth step before fertilizer
  std::string obj;       // template name of what is placed in the scene
};

// A herb kind of the garden: its item plus the grown plant.
struct HerbItemData : ItemData {
  std::string tree;  // template name of the grown plant
};

struct RecipeData {
  std::string name;  // the recipe's own name
  std::string potionName;  // item name of the potion made
  std::vector<std::string> ingredients;  // the first two are the herbs used
  float time = 2.0f;  // brew seconds

  // A recipe without a potion name makes the potion named like the recipe.
  void FillPotionName();
};

// The looks of one kind of room object, in look order.
struct ItemListData {
  std::vector<ItemData> items;
};

// One message in the four languages; the field names are the language codes.
struct ConversationScript {
  std::string TH;
  std::string EN;
  std::string ES;
  std::string FR;

  // The text of the language code "TH", "EN", "ES" or "FR"; any other code
  // reads the English text.
  const std::string& Text(std::string_view lang) const;
};

// One customer kind.
struct CustomerInfo {
  std::string Sprite;  // sprite name
  bool male = false;   // which voice set the kind uses
};

// One outfit piece of the witch.
struct CharPriceData {
  std::string sprite;  // sprite name: the slot picture; worn as is for "Face" and "Eyes"
  std::string obj;     // template name: worn for "Hat", "Hair", "Glasses", "Body", "Scarf"
  int32_t price = 0;   // coins
};

// The pieces of one outfit part, in piece order.
struct OutfitPartData {
  std::string panelName;  // "Hat", "Hair", ...
  bool unwearable = false;  // tapping the worn piece takes it off
  std::vector<CharPriceData> charPrices;
};
