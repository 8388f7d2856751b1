#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine log. Game debug lines and engine warnings go here; a sink can be
// installed (tests capture lines, the app writes them to stderr).
// Debug lines are dropped unless debug logging is on (tests and --verbose),
// so a normal start stays quiet.
void LogDebug(std::string_view line);
void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogAt(LogLevel level, std::string_view line);

void SetDebugLogging(bool on);
bool DebugLogging();

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink; returns the previous one. An empty sink restores the default (stderr).
LogSink SetLogSink(LogSink sink);

}  // namespace engine
