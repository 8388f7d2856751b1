#pragma once
// Shared pieces of the game tests: a log capture, a fresh data folder, and a
// world set up like the game's (environment, simulated audio, the build's assets).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/environment.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_store.h"
#include "engine/scene/world.h"
#include "game/core/save/new_game.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "tests/support/log_capture.h"

namespace gametest {

using testsupport::LogCapture;

// A data folder of its own for each test, removed afterwards.
inline std::filesystem::path FreshDataDir(const std::string& tag) {
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("potion_" + tag + "_" + info->test_suite_name() + "_" + info->name() + "_" +
                               std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// Points a world at a data folder with simulated audio.
inline void PrepareWorld(engine::World& world, const std::filesystem::path& dataDir, const std::string& deviceLang = "EN") {
  world.Service<engine::Environment>().SetDataDir(dataDir);
  world.Service<engine::Environment>().SetDeviceLanguage(deviceLang);
  world.Service<engine::AudioService>().SetSimulated(true);
}

// Writes `record` as the save file of `dataDir`, as a game of this build would.
inline void WriteSaveFile(const std::filesystem::path& dataDir, const SaveData& record) {
  std::filesystem::create_directories(dataDir);
  engine::SaveStore store(SaveManager::StoreSettings(dataDir));
  ASSERT_TRUE(store.Save("system", SaveDataToJson(record), "system.sav").ok());
}

// A new-game record with the tutorial done, the wand notice closed (it
// would cover the shop once play starts) and the given coins.
inline SaveData PlayedRecord(int money) {
  SaveData d = MakeNewGameData();
  d.tut = 1;
  d.wand = 1;
  d.money = money;
  return d;
}

template <class F>
bool StepUntil(engine::World& world, F done, double limitSeconds = 10.0) {
  for (double t = 0; t < limitSeconds && !done(); t += 1.0 / 60.0) world.Step(1.0f / 60.0f);
  return done();
}

// Loads the Main scene on a w x h screen from a played record with `money`
// coins, and runs it until the title picture has faded (it takes every press
// until then). False when it never fades.
inline bool LaunchPlayedMain(engine::World& world, const std::filesystem::path& dataDir, int w, int h,
                             int money = 300) {
  PrepareWorld(world, dataDir);
  world.Service<engine::RenderSettings>().SetScreenSize(w, h);
  WriteSaveFile(dataDir, PlayedRecord(money));
  world.LoadSceneNow("Main");
  return StepUntil(world, [&] { return !world.Find("Main/Canvas/Title")->activeSelf(); });
}

inline void StepSeconds(engine::World& world, double seconds) {
  int frames = static_cast<int>(seconds * 60.0 + 0.5);
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
}

}  // namespace gametest
