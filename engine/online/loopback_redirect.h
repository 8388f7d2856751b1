#pragma once
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace engine {

// What the browser brought back to the loopback redirect.
struct RedirectResult {
  enum class Outcome { Code, Denied, Error, TimedOut, Cancelled } outcome = Outcome::Error;
  std::string code;    // with Code
  std::string detail;  // for the log: the OAuth error, or what was wrong (never the code)
};

// The one-request redirect listener of a native app's browser sign-in
// (RFC 8252 7.3): a socket on 127.0.0.1 at a port the system picks, waiting
// for "GET /callback?code=...&state=..." from the browser. Requests for other
// paths are answered 404 and waiting goes on; a callback whose `state` is not
// the expected one is refused and ends the wait with an error, so a page
// that guesses the port cannot slip a code of its own in.
class LoopbackRedirectListener {
 public:
  LoopbackRedirectListener() = default;
  ~LoopbackRedirectListener();
  LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
  LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

  // Binds and listens; false (with `error`) when no socket could be had.
  bool Open(std::string* error = nullptr);
  int port() const { return port_; }
  // "http://127.0.0.1:PORT/callback"
  std::string RedirectUri() const;
  // Waits until the callback came, `deadline` passed or `cancel` became true.
  RedirectResult Wait(const std::string& expectedState, std::chrono::steady_clock::time_point deadline,
                      const std::atomic<bool>& cancel);
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Decodes a URL query ("a=1&b=x%20y") value by name; nothing when absent.
std::optional<std::string> QueryValue(const std::string& query, const std::string& name);
std::string UrlEncode(const std::string& s);

}  // namespace engine
