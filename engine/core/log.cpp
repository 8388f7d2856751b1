/*
 * Log calls all end in LogAt, which drops debug lines while debug logging is off, then passes the
 * line to the installed sink or, with none, prints it to stderr.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
// A function-local static is built on first use, so logging works even during another file's
// static initialization.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool& DebugOn() {
  static bool on = false;
  return on;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug: ";
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void LogAt(LogLevel level, std::string_view line) {
  if (level == LogLevel::Debug && !DebugOn()) return;
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  // The view may lack a terminating null, so the precision argument bounds how much is read.
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}
void LogDebug(std::string_view line) { LogAt(LogLevel::Debug, line); }
void Log(std::string_view line) { LogAt(LogLevel::Info, line); }
void LogWarning(std::string_view line) { LogAt(LogLevel::Warning, line); }
void LogError(std::string_view line) { LogAt(LogLevel::Error, line); }

void SetDebugLogging(bool on) { DebugOn() = on; }
bool DebugLogging() { return DebugOn(); }

LogSink SetLogSink(LogSink sink) {
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

}  // namespace engine
