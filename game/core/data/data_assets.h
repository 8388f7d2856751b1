#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/records/record_fields.h"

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

template <class J>
records::Problem ReadValue(const J& j, ItemType& out) {
  if (!j.is_string()) return "expected item type name, " + records::Got(j);
  auto t = ItemTypeFromName(j.template get<std::string>());
  if (!t) return "unknown item type \"" + j.template get<std::string>() + "\"";
  out = *t;
  return std::nullopt;
}
inline records::Json WriteValue(ItemType type) { return records::Json(std::string(ItemTypeName(type))); }

// Each record below lists its fields once (see record_fields.h); the data
// files hold them under these names.

// A name and a description in one language.
struct DescriptionData {
  std::string name;
  std::string desc;
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v("name", r.name);
    v("desc", r.desc);
  }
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

  // The item's name is its key in the file, not a field.
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("type", r.type);
    v.Required("image", r.image);
    v("TH", r.TH);
    v("EN", r.EN);
    v("ES", r.ES);
    v("FR", r.FR);
    v.Required("price", r.price);
    v.Required("value", r.value);
    v("reward", r.reward);
    v("addValue", r.addValue);
    v.Required("obj", r.obj);
  }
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

  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("name", r.name);
    v("potionName", r.potionName);
    v.Required("ingredients", r.ingredients);
    v("time", r.time);
  }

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

  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("TH", r.TH);
    v.Required("EN", r.EN);
    v.Required("ES", r.ES);
    v.Required("FR", r.FR);
  }

  // The text of the language code "TH", "EN", "ES" or "FR"; any other code
  // reads the English text.
  const std::string& Text(std::string_view lang) const;
};

// One customer kind.
struct CustomerInfo {
  std::string Sprite;  // sprite name
  bool male = false;   // which voice set the kind uses

  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("Sprite", r.Sprite);
    v.Required("male", r.male);
  }
};

// One outfit piece of the witch.
struct CharPriceData {
  std::string sprite;  // sprite name: the slot picture; worn as is for "Face" and "Eyes"
  std::string obj;     // template name: worn for "Hat", "Hair", "Glasses", "Body", "Scarf"
  int32_t price = 0;   // coins

  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("sprite", r.sprite);
    v("obj", r.obj);
    v.Required("price", r.price);
  }
};

// The pieces of one outfit part, in piece order.
struct OutfitPartData {
  std::string panelName;  // "Hat", "Hair", ...
  bool unwearable = false;  // tapping the worn piece takes it off
  std::vector<CharPriceData> charPrices;
  // Inputs of the price generator (tools/outfit_prices.py writes the prices
  // with them): piece i costs startPrice + floor(i / subPriceAt) * multiplyPrice.
  int32_t startPrice = 0;
  int32_t multiplyPrice = 0;
  int32_t subPriceAt = 9;

  // The part's name is its key in the file.
  template <class R, class V>
  static void Fields(R& r, V& v) {
    v.Required("unwearable", r.unwearable);
    v.Required("pieces", r.charPrices);
    v("startPrice", r.startPrice);
    v("multiplyPrice", r.multiplyPrice);
    v("subPriceAt", r.subPriceAt);
  }
};
