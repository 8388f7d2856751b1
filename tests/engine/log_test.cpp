/*
 * Swaps in a capturing log sink to check levels and debug filtering; sink and debug flag outlive a
 * test, so each test restores what it changed.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, SinkCapturesLinesWithLevels) {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  auto old = engine::SetLogSink([&](engine::LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
  engine::Log("Game Saved !!");
  engine::LogWarning("volume missing");
  // Restored before the ASSERT, which may return early and leave a sink pointing at the dead
  // `lines`.
  engine::SetLogSink(old);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].second, "Game Saved !!");
  EXPECT_EQ(lines[1].first, engine::LogLevel::Warning);
}

TEST(Log, DebugLinesOnlyWhenDebugLoggingIsOn) {
  std::vector<std::string> lines;
  auto old = engine::SetLogSink([&](engine::LogLevel, std::string_view s) { lines.emplace_back(s); });
  const bool was = engine::DebugLogging();
  engine::SetDebugLogging(false);
  engine::LogDebug("hidden");
  engine::Log("shown");
  engine::SetDebugLogging(true);
  engine::LogDebug("on save data Loaded.");
  engine::SetDebugLogging(was);
  engine::SetLogSink(old);
  // "hidden" is dropped for good, not held until debug logging comes on.
  EXPECT_EQ(lines, (std::vector<std::string>{"shown", "on save data Loaded."}));
}
