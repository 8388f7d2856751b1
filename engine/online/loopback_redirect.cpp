/*
 * Receives the browser's redirect at the end of a sign-in on a small loopback HTTP server. Open
 * must succeed first, because it fixes the port that RedirectUri reports; Wait then accepts one
 * connection at a time, takes the target out of the request line and reads state, error and code
 * from its query, in that order. The browser gets a short page for each request, while the caller
 * gets a single RedirectResult. Wait leaves the listening socket open; Close or the destructor
 * ends it.
 */
#include "engine/online/loopback_redirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/online/pkce.h"

namespace engine {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: "+" becomes a space and "%2F" becomes 2 * 16 + 15 = 47, a slash. A percent
// sign without two hex digits after it is kept as it stands, so "100%" comes out unchanged.
std::string Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

void Reply(int fd, int status, const char* reason, const std::string& body) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                  "Referrer-Policy: no-referrer\r\nConnection: close\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body;
  size_t sent = 0;
  while (sent < r.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection the
    // browser has closed into an error instead of a SIGPIPE that would end the game.
    ssize_t n = ::send(fd, r.data() + sent, r.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

// The text goes into the HTML unescaped, so callers pass fixed strings, not anything from the
// request.
std::string Page(const char* text) {
  return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Potion Shop</title></head>"
                     "<body style=\"font-family:sans-serif;text-align:center;margin-top:20vh\"><h1>") +
         text + "</h1></body></html>";
}

}  // namespace

// Splits at "&" before decoding, so an encoded "%26" inside a value does not cut it. The first
// pair with the name wins, and a name without "=" gives an empty string, not nullopt. In
// "a=1&b=x%20y", looking for "b" skips "a=1", goes on at index 4 and returns "x y".
std::optional<std::string> QueryValue(const std::string& query, const std::string& name) {
  size_t i = 0;
  while (i <= query.size()) {
    size_t amp = query.find('&', i);
    if (amp == std::string::npos) amp = query.size();
    std::string_view pair(query.data() + i, amp - i);
    size_t eq = pair.find('=');
    if (Decode(pair.substr(0, eq)) == name) return eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
    i = amp + 1;
  }
  return std::nullopt;
}

std::string UrlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: for a byte above 127 a signed char could make c >> 4 a negative
  // index into hex.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

LoopbackRedirectListener::~LoopbackRedirectListener() { Close(); }

bool LoopbackRedirectListener::Open(std::string* error) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below writes the chosen one back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // errno is read before Close, whose own call could change it.
    if (error) *error = std::strerror(errno);
    Close();
    return false;
  }
  port_ = ntohs(addr.sin_port);
  return true;
}

void LoopbackRedirectListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string LoopbackRedirectListener::RedirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/callback";
}

RedirectResult LoopbackRedirectListener::Wait(const std::string& expectedState,
                                              std::chrono::steady_clock::time_point deadline,
                                              const std::atomic<bool>& cancel) {
  using Outcome = RedirectResult::Outcome;
  RedirectResult r;
  while (true) {
    if (cancel.load()) return {Outcome::Cancelled, {}, "cancelled"};
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return {Outcome::TimedOut, {}, "no answer from the browser in time"};
    // Waiting at most 200 ms at a time lets a cancel be noticed soon. The + 1 makes up for the
    // truncated remainder: with 0.4 ms left the count is 0, and poll waits 1 ms instead of
    // spinning.
    int slice = static_cast<int>(
        std::min<long long>(200, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, slice);
    if (n <= 0) continue;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // Read the request head (bounded), giving a slow client a few seconds at most.
    std::string head;
    auto readUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The size is checked before each read, so head can end up to 2047 bytes past 8191. Neither
    // cancel nor the deadline is looked at here, which can delay them by the five seconds.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(readUntil - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[2048];
      ssize_t got = ::recv(c, buf, sizeof buf, 0);
      if (got <= 0) break;
      head.append(buf, static_cast<size_t>(got));
    }
    size_t lineEnd = head.find("\r\n");
    // A connection that closes or stalls before a full first line leaves line empty; it is
    // answered 404 like a foreign path and the wait goes on.
    std::string line = head.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
    // "GET /callback?query HTTP/1.1"
    std::string target;
    if (line.rfind("GET ", 0) == 0) {
      size_t sp = line.find(' ', 4);
      if (sp != std::string::npos) target = line.substr(4, sp - 4);
    }
    std::string path = target.substr(0, target.find('?'));
    if (path != "/callback") {
      Reply(c, 404, "Not Found", Page("Not found"));
      ::close(c);
      continue;
    }
    std::string query = target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
    auto state = QueryValue(query, "state");
    // The state is checked before error and code are read, so a callback from elsewhere can
    // neither deliver a code nor report a refusal.
    if (!state || !SecretsEqual(*state, expectedState)) {
      Reply(c, 400, "Bad Request", Page("This sign-in was not started by the game."));
      ::close(c);
      return {Outcome::Error, {}, "the redirect's state does not match"};
    }
    if (auto err = QueryValue(query, "error")) {
      Reply(c, 200, "OK", Page("Sign-in cancelled. You can close this page and go back to the game."));
      ::close(c);
      return {*err == "access_denied" ? Outcome::Denied : Outcome::Error, {}, *err};
    }
    auto code = QueryValue(query, "code");
    if (!code || code->empty()) {
      Reply(c, 400, "Bad Request", Page("The sign-in did not complete."));
      ::close(c);
      return {Outcome::Error, {}, "the redirect carries no code"};
    }
    Reply(c, 200, "OK", Page("Signed in. You can close this page and go back to the game."));
    ::close(c);
    return {Outcome::Code, *code, {}};
  }
}

}  // namespace engine
