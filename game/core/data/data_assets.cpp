/*
 * Converts item types to names and back through one table, and supplies the fallbacks for a
 * recipe's potion name and a message's language.
 */
#include "game/core/data/data_assets.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, ItemType>, 7> kTypeNames{{
    {"None", ItemType::None},
    {"Decorate", ItemType::Decorate},
    {"Herb", ItemType::Herb},
    {"Potion", ItemType::Potion},
    {"Weapon", ItemType::Weapon},
    {"Cloth", ItemType::Cloth},
    {"Antique", ItemType::Antique},
}};

}  // namespace

std::optional<ItemType> ItemTypeFromName(std::string_view name) {
  for (const auto& [n, t] : kTypeNames)
    if (n == name) return t;
  return std::nullopt;
}

std::string_view ItemTypeName(ItemType type) {
  for (const auto& [n, t] : kTypeNames)
    if (t == type) return n;
  // Reached by a value outside the table, such as a cast 7.
  return "None";
}

// Call it after the fields are read: a recipe "Red" without potionName then makes "Red".
void RecipeData::FillPotionName() {
  if (potionName.empty()) potionName = name;
}

const std::string& ConversationScript::Text(std::string_view lang) const {
  if (lang == "TH") return TH;
  if (lang == "ES") return ES;
  if (lang == "FR") return FR;
  return EN;
}
