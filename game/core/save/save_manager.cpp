/*
 * Loads the game's record at start-up, falling back to the backup copy and then to a new game, and
 * writes record and preferences back on request. Awake has to run first, because it opens the
 * store that reading and writing go through. ReadCopy sorts a copy of the file into good, missing,
 * unusable or failed by the system, and Load decides by that kind: unusable copies give way to the
 * backup or a new game, while a system error stops the load and blocks later saves.
 */
#include "game/core/save/save_manager.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/save/new_game.h"
#include "game/core/save_record_limits.h"
#include "game/presentation/sound/sound_manager.h"

#ifndef POTION_SAVE_PASSWORD
#error "POTION_SAVE_PASSWORD must be defined by the build"
#endif

using engine::SaveCopy;

// Makes this instance reachable through Ins and settles the language: a stored choice wins,
// otherwise the device language gives Thai only for exactly "TH" and English for everything else.
void SaveManager::Awake() {
  Ins = this;
  auto& env = world().Service<engine::Environment>();
  engine::Preferences& p = env.prefs();
  if (p.HasKey("Lang"))
    lang = p.GetString("Lang", lang);
  else
    lang = env.deviceLanguage() == "TH" ? "TH" : "EN";
  // Set only when absent, so a count kept from earlier runs survives.
  if (!p.HasKey("rate")) p.SetInt("rate", 0);
  setting = std::make_unique<engine::SaveStore>(StoreSettings(env.dataDir()));
}

engine::SaveSettings SaveManager::StoreSettings(const std::filesystem::path& folder) {
  return engine::SaveSettings{POTION_SAVE_PASSWORD, folder.string(), kKeyLabel};
}

void SaveManager::OnDestroy() {
  // Ins is cleared only while it still points here, so destroying an older manager after a newer
  // one has awoken leaves the newer one reachable.
  if (Ins == this) Ins = nullptr;
}

void SaveManager::Visit(engine::FieldVisitor& v) {
  v.Field("lang", lang);
  v.Field("availableSaving", availableSaving);
}

engine::Preferences& SaveManager::prefs() const { return world().Service<engine::Environment>().prefs(); }

namespace {

constexpr int kReadAttempts = 3;

std::string Reason(const engine::SaveFailure& f) {
  return std::string(engine::SaveErrorName(f.code)) + (f.detail.empty() ? "" : ": " + f.detail);
}

}  // namespace

// Takes one copy through file read, key look-up, conversion and range limits. The result starts as
// Missing, which is why the NotFound case returns it untouched; the other early returns set a kind
// and a reason for the log.
SaveManager::CopyRead SaveManager::ReadCopy(SaveCopy copy) {
  using Kind = CopyRead::Kind;
  CopyRead out;
  for (int attempt = 1;; ++attempt) {
    auto file = setting->Read(kFileName, copy);
    if (file) {
      out.file = std::move(file.value());
      break;
    }
    if (file.error() == engine::SaveError::NotFound) return out;
    out.why = Reason(file.failure());
    // Only a system error is worth another attempt; any other failure is a verdict on the file and
    // ends the read at once.
    if (file.error() != engine::SaveError::IoError) {
      out.kind = Kind::Unusable;
      return out;
    }
    // The system could not read it: that says nothing about the file, so it
    // is tried again and, failing that, left alone.
    if (attempt == kReadAttempts) {
      out.kind = Kind::IoError;
      return out;
    }
    // The pause grows with each attempt: 20 ms after the first failure and 40 ms after the second.
    // The third failure returns above, so one call waits 60 ms at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
  }
  auto it = out.file.records.find(kKey);
  if (it == out.file.records.end()) {
    out.kind = Kind::Unusable;
    out.why = std::string("no record under the key \"") + kKey + "\"";
    return out;
  }
  try {
    out.record = SaveDataFromJson(*it);
    std::vector<std::string> clamped;
    // Values out of range do not cost the player the save: they are adjusted, named in the log,
    // and the record still counts as good.
    ApplySaveRecordLimits(out.record, &clamped);
    if (!clamped.empty()) {
      std::string fields;
      for (const auto& f : clamped) fields += (fields.empty() ? "" : ", ") + f;
      engine::LogWarning("save record values out of range were brought into range: " + fields);
    }
  } catch (const std::exception& e) {
    out.kind = Kind::Unusable;
    out.why = std::string("not a valid record: ") + e.what();
    return out;
  }
  // Set last, so that a record is good only after passing every step above.
  out.kind = Kind::Good;
  return out;
}

// A failed move is logged and not passed on to the caller, so Load carries on either way.
void SaveManager::KeepAside(SaveCopy copy, const char* what) {
  auto moved = setting->MoveAside(kFileName, copy);
  if (moved)
    engine::LogWarning(std::string("the ") + what + " was kept as \"" + moved.value() + "\"");
  else
    engine::LogError(std::string("the ") + what + " could not be moved aside (" + Reason(moved.failure()) +
                     "); it is left as it is");
}

engine::SaveStatus SaveManager::WriteRecord() { return setting->Save(kKey, SaveDataToJson(data), kFileName); }

// The backup is read only when the current copy is missing or unusable, and a new game begins only
// when neither copy gives a record. If the current file is missing but the backup is good, for
// example, the player gets the backup rather than a new game.
void SaveManager::Load() {
  using Kind = CopyRead::Kind;
  const std::string name = std::string("\"") + kFileName + "\"";
  // Throws, so the code after a call to it does not run. loadFailed_ is set first, so even if the
  // exception is caught, a later Save refuses to write over the file.
  auto fail = [&](const std::string& which, const std::string& why) {
    loadFailed_ = true;
    availableSaving = false;
    throw std::runtime_error("the save file " + which + " cannot be read (" + why +
                             "); it was left as it is. Check the data folder and start again.");
  };
  CopyRead main = ReadCopy(SaveCopy::Current);
  bool loaded = false;
  if (main.kind == Kind::Good) {
    engine::LogDebug("Save Loaded");
    data = std::move(main.record);
    loaded = true;
  } else if (main.kind == Kind::IoError) {
    fail(name, main.why);
  } else {
    if (main.kind == Kind::Unusable) engine::LogError("save file " + name + " cannot be read (" + main.why + ")");
    CopyRead backup = ReadCopy(SaveCopy::Backup);
    // A backup the system could not read may still be good, so this stops the load instead of
    // starting a new game over it.
    if (backup.kind == Kind::IoError) fail(std::string("backup \"") + kFileName + ".bak\"", backup.why);
    if (backup.kind == Kind::Good) {
      // The restored record is written before the unusable file moves aside,
      // so a kill in between still finds one or the other.
      auto restored = setting->Restore(kFileName, backup.file);
      // A failed restore is only a warning, because the backup's record is already in memory and
      // is used below. A non-empty name in the result tells where the damaged file went.
      if (!restored) {
        engine::LogWarning("could not put the restored save in place: " + Reason(restored.failure()));
      } else if (!restored.value().empty()) {
        engine::LogWarning("the damaged save file was kept as \"" + restored.value() + "\"");
      }
      data = std::move(backup.record);
      engine::LogWarning("the previous good save was restored from its backup");
      loaded = true;
    } else {
      if (backup.kind == Kind::Unusable) {
        engine::LogError("the backup cannot be read either (" + backup.why + ")");
        KeepAside(SaveCopy::Backup, "unreadable backup");
      }
      // Moved aside before the new game begins, so that its saves do not take the place of a file
      // that might still be recovered.
      if (main.kind == Kind::Unusable) KeepAside(SaveCopy::Current, "damaged save file");
      if (main.kind == Kind::Unusable || backup.kind == Kind::Unusable) engine::LogWarning("starting a new game");
    }
  }
  if (!loaded) SetNewData();
  // Preferences a first start sets (a new game's volumes, the rating prompt's
  // count) are written now, while the game starts, rather than by the first
  // pause save: that one then waits on the disk for the record alone, as
  // every later save does.
  prefs().Save();
  // Called last, when data is final whichever way it was obtained; a load that throws does not get
  // here.
  if (onLoaded) onLoaded();
}

// onSaved is called on failure as well as on success, and lastSaveOk_ is set before it, so a
// listener can ask lastSaveSucceeded() for the outcome.
void SaveManager::Save() {
  if (loadFailed_) {  // the file on disk was never read: writing would replace it
    lastSaveOk_ = false;
    engine::LogError("the game is not saved: its save file could not be read at start");
    if (onSaved) onSaved();
    return;
  }
  // The record and the preferences share one folder sync.
  engine::FolderSyncBatch folderSync;
  auto st = WriteRecord();
  lastSaveOk_ = st.ok();
  if (!st)
    engine::LogError(std::string("the game could not be saved: ") + engine::SaveErrorName(st.error()) +
                     (st.failure().detail.empty() ? "" : " (" + st.failure().detail + ")"));
  // The preferences are written even when the record was not; lastSaveOk_ speaks for the record
  // alone.
  prefs().Save();
  folderSync.Flush();
  if (onSaved) onSaved();
}

// A trial read that changes neither the disk nor data. The reason is written only when why is not
// null.
bool SaveManager::CheckSaveFileBytes(std::string_view bytes, std::string* why) const {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (bytes.empty()) return fail("empty file");
  if (bytes.size() > engine::saveformat::kMaxFileSize) return fail("file too large");
  auto decoded = engine::DecodeSaveFile(bytes, POTION_SAVE_PASSWORD, kKeyLabel);
  if (!decoded) return fail(Reason(decoded.failure()));
  auto it = decoded.value().records.find(kKey);
  if (it == decoded.value().records.end()) return fail(std::string("no record under the key \"") + kKey + "\"");
  try {
    SaveData record = SaveDataFromJson(*it);
    std::vector<std::string> clamped;
    ApplySaveRecordLimits(record, &clamped);
    // Stricter than ReadCopy: a value that would be adjusted there makes the bytes unacceptable
    // here.
    if (!clamped.empty()) {
      std::string fields;
      for (const auto& f : clamped) fields += (fields.empty() ? "" : ", ") + f;
      return fail("values no played game reaches: " + fields);
    }
  } catch (const std::exception& e) {
    return fail(std::string("not a valid record: ") + e.what());
  }
  return true;
}

// Does no checking itself, so CheckSaveFileBytes belongs before it. The record in memory stays the
// old one until Load runs again, and a Save before that would write the old record over the new
// bytes.
bool SaveManager::ReplaceSaveFile(std::string_view bytes, std::string* why) {
  auto st = setting->ReplaceWithBytes(kFileName, bytes);
  if (!st && why) *why = Reason(st.failure());
  return st.ok();
}

std::filesystem::path SaveManager::FilePath() const { return setting->folder() / kFileName; }

// Changes memory and sound only; the new record reaches the disk with the next Save.
void SaveManager::SetNewData() {
  engine::LogDebug("new data!!");
  data = MakeNewGameData();
  // A new game starts with every output at full volume.
  engine::AudioSystem& audio = world().Service<engine::AudioService>().system();
  audio.SetOutputVolume(engine::AudioOutput::Master, 1.0f);
  audio.SetOutputVolume(engine::AudioOutput::Music, 1.0f);
  audio.SetOutputVolume(engine::AudioOutput::SFX, 1.0f);
  // Hands the sound manager its own two volumes again after the outputs were reset; skipped when
  // there is no sound manager.
  if (SoundManager* sound = SoundManager::Ins) {
    sound->SetBGMVolume(sound->BGMVolume());
    sound->SetSFXVolume(sound->SFXVolume());
  }
}
