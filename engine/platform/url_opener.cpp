/*
 * Checks addresses and hands the accepted ones to a replaceable handler. Open drops finished
 * children, tests the address with IsOpenableUrl and then calls handler_, which the last of the
 * Use methods or SetHandler installed; the constructor starts with the system's. UseCommand's
 * handler goes to RunCommand, which starts a process and keeps its id in children_. Reap collects
 * these processes, in one pass without waiting on each Open and with a time limit in the
 * destructor.
 */
#include "engine/platform/url_opener.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxUrl = 2048;
// How long a closing program waits for opener commands still running.
constexpr auto kChildWait = std::chrono::seconds(3);

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrl) return false;
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  if (StartsWith(url, "https://")) {
    std::string_view rest = url.substr(8);
    // The host runs to the first of these marks, or to the end when find_first_of returns npos.
    size_t end = rest.find_first_of("/?#:");
    std::string_view host = rest.substr(0, end);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
      if (!HostChar(c)) return false;
    return true;
  }
  for (std::string_view scheme : {"market://", "itms-apps://"})
    if (StartsWith(url, scheme)) return url.size() > scheme.size();
  return false;
}

UrlOpener::UrlOpener(World&) { UseSystem(); }

UrlOpener::~UrlOpener() { Reap(true); }

void UrlOpener::UseSystem() {
  command_.clear();
  handler_ = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    LogWarning("cannot open " + url + ": " + SDL_GetError());
    return false;
  };
}

void UrlOpener::UseCommand(const std::string& command) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    size_t b = command.find_first_not_of(" \t", i);
    if (b == std::string::npos) break;
    size_t e = command.find_first_of(" \t", b);
    if (e == std::string::npos) e = command.size();
    words.push_back(command.substr(b, e - b));
    i = e;
  }
  if (words.empty()) {
    UseSystem();
    return;
  }
  command_ = std::move(words);
  // The lambda holds this, so it works only while the opener stays at the same place in memory.
  handler_ = [this](const std::string& url) { return RunCommand(url); };
}

void UrlOpener::UseNone() {
  command_.clear();
  handler_ = [](const std::string& url) {
    Log("not opened here (no browser in this run): " + url);
    return true;
  };
}

bool UrlOpener::Open(const std::string& url) {
  Reap(false);
  if (!IsOpenableUrl(url)) {
    LogWarning("not an address to open: \"" + url.substr(0, 200) + "\"");
    return false;
  }
  LogDebug("opening " + url);
  return handler_ ? handler_(url) : false;
}

bool UrlOpener::RunCommand(const std::string& url) {
  // argv borrows from command_ and arg, and the list must end in null: "viewer -n" gives viewer,
  // -n, the address, null.
  std::vector<char*> argv;
  for (std::string& w : command_) argv.push_back(w.data());
  std::string arg = url;
  argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    LogWarning("cannot run the address opener \"" + command_[0] + "\": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void UrlOpener::Reap(bool wait) {
  auto deadline = std::chrono::steady_clock::now() + kChildWait;
  while (!children_.empty()) {
    for (size_t i = 0; i < children_.size();) {
      int status = 0;
      pid_t r = ::waitpid(children_[i], &status, WNOHANG);
      // waitpid gives 0 while the child runs; ECHILD means there is no such child left to collect,
      // so its id is dropped too.
      if (r == children_[i] || (r < 0 && errno == ECHILD)) {
        if (r > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
          LogWarning("the address opener command failed (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        // The next id moves into slot i, so i stays put.
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    // The deadline is set once, so all children share the three seconds; those still running then
    // are left behind.
    if (!wait || children_.empty() || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace engine
