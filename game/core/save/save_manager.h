#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/save/save_store.h"
#include "engine/scene/component.h"
#include "game/core/save/save_data.h"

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

  // Whether `bytes` are a save file this build reads whole, holding a record
  // within the limits a played game keeps (what a restore may put in place).
  bool CheckSaveFileBytes(std::string_view bytes, std::string* why) const;
  // Puts `bytes` in place of the save file as they are, atomically, keeping
  // the current file as the backup.
  bool ReplaceSaveFile(std::string_view bytes, std::string* why);
  std::filesystem::path FilePath() const;

  // False when the last Save could not write the file (the reason is in the log).
  bool lastSaveSucceeded() const { return lastSaveOk_; }
  engine::Preferences& prefs() const;

 private:
  // What one copy of the save file (current or backup) turned out to hold.
  struct CopyRead {
    enum class Kind { Good, Missing, Unusable, IoError } kind = Kind::Missing;
    SaveData record;
    engine::DecodedSaveFile file;
    std::string why;
  };
  CopyRead ReadCopy(engine::SaveCopy copy);
  // Keeps an unusable copy aside under a new name, saying so in the log.
  void KeepAside(engine::SaveCopy copy, const char* what);
  engine::SaveStatus WriteRecord();

  std::unique_ptr<engine::SaveStore> setting;
  bool lastSaveOk_ = true;
  bool loadFailed_ = false;  // the file could not be read at all: never written over
};
