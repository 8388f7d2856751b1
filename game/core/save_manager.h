#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/save/save_store.h"
#include "engine/scene/component.h"
#include "game/core/save_data.h"

namespace engine {
class Preferences;
}

// Holds the one save record of the game and the player's language; reads the
// record from the encrypted "system.sav" at start-up (or builds a new game)
// and writes it back when asked.
class SaveManager : public engine::Component {
 public:
  static inline SaveManager* Ins = nullptr;
  static constexpr const char* kFileName = "system.sav";
  static constexpr const char* kKey = "system";
  // Names this game's save files in the key derivation; changing it makes every existing save unreadable.
  static constexpr const char* kKeyLabel = "potion shop save";

  // How this build opens the save files of a data folder.
  static engine::SaveSettings StoreSettings(const std::filesystem::path& folder);

  std::function<void()> onLoaded;
  std::function<void()> onSaved;
  SaveData data;
  std::string lang = "TH";
  bool availableSaving = true;

  void Awake() override;
  void OnDestroy() override;
  void Visit(engine::FieldVisitor& v) override;

  // Reads the record (or builds a new game), then calls onLoaded.
  void Load();
  // Writes the record and the preferences, then calls onSaved.
  void Save();
  // Replaces `data` with a new-game record.
  void SetNewData();

  // False when the last Save could not write the file (the reason is in the log).
  bool lastSaveSucceeded() const { return lastSaveOk_; }
  engine::Preferences& prefs() const;

 private:
  // A file that is there but cannot be used: keep it aside, then try the backup.
  bool RecoverFromDamage(const std::string& why);
  bool ReadRecord(engine::SaveCopy copy, SaveData& out, std::string& why) const;
  engine::SaveStatus WriteRecord();

  std::unique_ptr<engine::SaveStore> setting;
  bool lastSaveOk_ = true;
};
