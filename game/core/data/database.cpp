/*
 * Loads the catalogue when the object wakes, logs the faults found, and answers item and message
 * lookups from it. Without a catalogue these give null or an empty string.
 */
#include "game/core/data/database.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

void Database::Awake() {
  // A failed load leaves catalogue_ empty, so another Awake reads the files again.
  if (catalogue_) return;
  auto result = CatalogueLoader::Load(world().assetDir() / "data");
  errors_ = std::move(result.errors);
  for (const std::string& e : errors_) engine::LogError(e);
  catalogue_ = std::move(result.catalogue);
}

const ItemData* Database::Item(std::string_view name) const { return catalogue_ ? catalogue_->FindItem(name) : nullptr; }

const ConversationScript* Database::FindMessage(std::string_view key) const {
  return catalogue_ ? catalogue_->FindMessage(key) : nullptr;
}

std::string Database::Message(std::string_view key, std::string_view lang) const {
  const ConversationScript* m = FindMessage(key);
  return m ? m->Text(lang) : std::string();
}
