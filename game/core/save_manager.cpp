/*
 * Keeps one game record in `data` and moves it between memory and the save file. Load tries the
 * current file, then the backup through RecoverFromDamage, and falls back to SetNewData, so `data`
 * is filled before onLoaded runs. Save and the recovery path both write through WriteRecord. Awake
 * creates the store behind `setting`, so it must run before Load or Save.
 */
#include "game/core/save_manager.h"

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/new_game.h"
#include "game/presentation/sound_manager.h"

#ifndef POTION_SAVE_PASSWORD
#error "POTION_SAVE_PASSWORD must be defined by the build"
#endif

using engine::SaveCopy;

void SaveManager::Awake() {
  Ins = this;
  auto& env = world().Service<engine::Environment>();
  engine::Preferences& p = env.prefs();
  // A stored language wins over the device's. The one picked from the device is not written to the
  // preferences here, so it is worked out again at each start until something stores "Lang".
  if (p.HasKey("Lang"))
    lang = p.GetString("Lang", lang);
  else
    lang = env.deviceLanguage() == "TH" ? "TH" : "EN";
  if (!p.HasKey("rate")) p.SetInt("rate", 0);
  setting = std::make_unique<engine::SaveStore>(StoreSettings(env.dataDir()));
}

engine::SaveSettings SaveManager::StoreSettings(const std::filesystem::path& folder) {
  return engine::SaveSettings{POTION_SAVE_PASSWORD, folder.string(), kKeyLabel};
}

void SaveManager::OnDestroy() {
  // If a newer manager has already taken over `Ins` in its own Awake, destroying the older one
  // must not clear it.
  if (Ins == this) Ins = nullptr;
}

void SaveManager::Visit(engine::FieldVisitor& v) {
  v.Field("lang", lang);
  v.Field("availableSaving", availableSaving);
}

engine::Preferences& SaveManager::prefs() const { return world().Service<engine::Environment>().prefs(); }

// Fills `out` only on success; on failure it stays untouched and `why` holds the reason for the
// log.
bool SaveManager::ReadRecord(SaveCopy copy, SaveData& out, std::string& why) const {
  auto value = setting->Load(kKey, kFileName, copy);
  if (!value) {
    why = std::string(engine::SaveErrorName(value.error())) + (value.failure().detail.empty() ? "" : ": " + value.failure().detail);
    return false;
  }
  try {
    out = SaveDataFromJson(value.value());
  } catch (const std::exception& e) {
    why = std::string("not a valid record: ") + e.what();
    return false;
  }
  return true;
}

bool SaveManager::RecoverFromDamage(const std::string& why) {
  engine::LogError(std::string("save file \"") + kFileName + "\" cannot be read (" + why + ")");
  // The damaged file is moved away before the restored record is written, so that write cannot
  // replace it.
  auto moved = setting->MoveAside(kFileName);
  if (moved)
    engine::LogWarning("the damaged save file was kept as \"" + moved.value() + "\"");
  else
    engine::LogError("the damaged save file could not be moved aside; it is left as it is");
  std::string backupWhy;
  SaveData fromBackup;
  // `backupWhy` stays empty when there is no backup at all, which is how the log below tells a
  // missing backup from an unreadable one.
  if (setting->Exists(kFileName, SaveCopy::Backup) && ReadRecord(SaveCopy::Backup, fromBackup, backupWhy)) {
    data = std::move(fromBackup);
    engine::LogWarning("the previous good save was restored from its backup");
    // Put it back in place at once, so a quit before the next save keeps it.
    if (moved) {
      auto st = WriteRecord();
      if (!st) engine::LogWarning(std::string("could not rewrite the restored save: ") + engine::SaveErrorName(st.error()));
    }
    return true;
  }
  if (!backupWhy.empty()) engine::LogError("the backup cannot be read either (" + backupWhy + ")");
  engine::LogWarning("starting a new game");
  return false;
}

engine::SaveStatus SaveManager::WriteRecord() { return setting->Save(kKey, SaveDataToJson(data), kFileName); }

void SaveManager::Load() {
  bool loaded = false;
  if (setting->Exists(kFileName)) {
    auto has = setting->HasKey(kKey, kFileName);
    // HasKey has three outcomes: present, absent, or an error. An absent key in a readable file is
    // not damage, so it leads to a new game without moving the file aside.
    if (has && has.value()) {
      std::string why;
      SaveData record;
      if (ReadRecord(SaveCopy::Current, record, why)) {
        engine::LogDebug("Save Loaded");
        data = std::move(record);
        loaded = true;
      } else {
        loaded = RecoverFromDamage(why);
      }
    } else if (!has) {
      loaded = RecoverFromDamage(std::string(engine::SaveErrorName(has.error())) +
                                 (has.failure().detail.empty() ? "" : ": " + has.failure().detail));
    }
  }
  if (!loaded) SetNewData();
  if (onLoaded) onLoaded();
}

void SaveManager::Save() {
  auto st = WriteRecord();
  lastSaveOk_ = st.ok();
  if (!st)
    engine::LogError(std::string("the game could not be saved: ") + engine::SaveErrorName(st.error()) +
                     (st.failure().detail.empty() ? "" : " (" + st.failure().detail + ")"));
  // The preferences are saved and onSaved is called even when the record could not be written; a
  // listener that cares must ask lastSaveSucceeded.
  prefs().Save();
  if (onSaved) onSaved();
}

// Changes memory only; the new record reaches the disk at the next Save.
void SaveManager::SetNewData() {
  engine::LogDebug("new data!!");
  data = MakeNewGameData();
  // A new game starts with every output at full volume.
  engine::AudioSystem& audio = world().Service<engine::AudioService>().system();
  audio.SetOutputVolume(engine::AudioOutput::Master, 1.0f);
  audio.SetOutputVolume(engine::AudioOutput::Music, 1.0f);
  audio.SetOutputVolume(engine::AudioOutput::SFX, 1.0f);
  if (SoundManager* sound = SoundManager::Ins) {
    sound->SetBGMVolume(sound->BGMVolume());
    sound->SetSFXVolume(sound->SFXVolume());
  }
}
