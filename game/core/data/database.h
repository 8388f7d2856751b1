#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/core/data/data_catalogue.h"

// The game's fixed data on the game root: items by name and messages by key,
// plus the ordered lists their users read (herb kinds, recipes, look lists,
// customer kinds, outfit parts). Read from assets/data when the object wakes.
class Database : public engine::Component {
 public:
  void Awake() override;

  // True when every data file loaded and cross-checked; otherwise the faults
  // were logged and listed in errors().
  bool ok() const { return catalogue_.has_value(); }
  const std::vector<std::string>& errors() const { return errors_; }

  const ItemData* Item(std::string_view name) const;
  // The message in the language code ("TH", "EN", "ES", "FR"); "" when the key is missing.
  std::string Message(std::string_view key, std::string_view lang) const;
  const ConversationScript* FindMessage(std::string_view key) const;
  const DataCatalogue& catalogue() const { return *catalogue_; }

 private:
  std::optional<DataCatalogue> catalogue_;
  std::vector<std::string> errors_;
};
