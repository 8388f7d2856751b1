#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

// Whether an address may be handed to the device: "https://" with a host, or
// one of the phone stores' own schemes ("market://", "itms-apps://"); at most
// 2048 bytes, no spaces, no control or non-ASCII bytes. Anything else (plain
// http, file:, javascript:, a bare word, an option-like "-x") is never opened.
bool IsOpenableUrl(std::string_view url);

// Opens web addresses: the device's browser or store app takes them.
//
// By default the system does it (SDL_OpenURL). A program may name a command
// instead (tests do, to see the address): it runs with the address as its
// last argument, without a shell, and is not waited for; the opener reaps it
// later and, when it goes, waits a moment for the ones still running. A run
// with neither (headless) only logs the address.
class UrlOpener : public WorldService {
 public:
  using Handler = std::function<bool(const std::string& url)>;

  explicit UrlOpener(World&);
  ~UrlOpener() override;

  // The system's browser or store app.
  void UseSystem();
  // Words separated by spaces: the program and its first arguments. Empty
  // words are dropped; an empty command means the system.
  void UseCommand(const std::string& command);
  // Nothing leaves the program; the address is logged.
  void UseNone();
  // Any function (tests); it gets only addresses that passed IsOpenableUrl.
  void SetHandler(Handler h) { handler_ = std::move(h); }

  // False, with a log line, for an address that may not be opened or when the
  // opener could not start.
  bool Open(const std::string& url);

 private:
  bool RunCommand(const std::string& url);
  void Reap(bool wait);

  Handler handler_;
  std::vector<std::string> command_;
  std::vector<pid_t> children_;
};

}  // namespace engine
