#pragma once
// Collects the engine log while it lives, for tests that check what was logged.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace testsupport {

struct LogCapture {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::LogSink old;
  LogCapture() {
    old = engine::SetLogSink([this](engine::LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
  }
  ~LogCapture() { engine::SetLogSink(old); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines containing `part`.
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& [level, text] : lines) n += text.find(part) != std::string::npos;
    return n;
  }
  // Warning lines containing `part`.
  int Warnings(const std::string& part) const {
    int n = 0;
    for (const auto& [level, text] : lines) n += level == engine::LogLevel::Warning && text.find(part) != std::string::npos;
    return n;
  }
  // A line containing `part`.
  bool Contains(const std::string& part) const { return Count(part) > 0; }
  // A line exactly `line`.
  bool Has(const std::string& line) const {
    for (const auto& [level, text] : lines)
      if (text == line) return true;
    return false;
  }
};

}  // namespace testsupport
