// potionshop-service: the player service as a program. See docs/player-service.md.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "service/crypto.h"
#include "service/player_service.h"

namespace fs = std::filesystem;
using namespace potion::service;

namespace {

// Ends the main loop. It is set by OnSignal and by the idle check in main, and polled there about
// every 200 ms.
std::atomic<bool> g_stop{false};
// Sets the flag and does nothing more, since stopping the server or printing is not allowed inside
// a signal handler; main does that work once it sees the flag.
void OnSignal(int) { g_stop = true; }

const char* kUsage =
    "usage: potionshop-service (--data DIR | --postgres CONNINFO) [options]\n"
    "  --data DIR          the service's folder: the SQLite database DIR/service.db (unless\n"
    "                      --postgres is given) and the local secret\n"
    "  --postgres CONNINFO use PostgreSQL (libpq connection string) as the shared store\n"
    "  --listen HOST:PORT  address to listen on (default 127.0.0.1:0, a free port); loopback only\n"
    "                      unless --public-url is given\n"
    "  --port-file FILE    local mode: write {port, pid, secret, instance} to FILE (mode 0600) once\n"
    "                      listening; requests must then carry X-Local-Secret (needs --data)\n"
    "  --public-url URL    deployment behind a TLS proxy: the Host header must be URL's host, the\n"
    "                      proxy's X-Forwarded-For names the player's address, cookies are Secure\n"
    "  --rate-scale N      multiply every rate limit by N (load tests from one address)\n"
    "  --idle-exit SECONDS stop after that long without a request\n"
    "  --connections N     database connections of this process (default 8)\n";

bool IsLoopbackHost(const std::string& h) {
  return h == "::1" || h == "localhost" || h.rfind("127.", 0) == 0;
}

// The per-folder secret of local mode, made on first use.
std::string LocalSecret(const fs::path& dir) {
  fs::path file = dir / "local-secret";
  std::ifstream in(file);
  std::string secret;
  // Reuse keeps the secret, and the instance id derived from it, the same across restarts. A
  // missing, empty or cut-off file fails the length test and is replaced by a new secret.
  if (in && std::getline(in, secret) && secret.size() == 43) return secret;
  secret = crypto::RandomToken();
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The mode given to open counts only when the file is created, so fchmod also narrows a file
  // that was already there. A short write is a failure, as it would leave part of a secret behind.
  if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::write(fd, secret.data(), secret.size()) != (ssize_t)secret.size()) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot write " + file.string());
  }
  ::close(fd);
  return secret;
}

// Writes a temporary file beside the target and renames it over, so a reader polling the path sees
// the old content or the whole new content, never half of it. The temporary file must stay in the
// same folder, because rename does not work across file systems.
void WritePrivateFile(const fs::path& path, const std::string& text) {
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The chain stops at its first failure, and fsync comes before the rename so that the name does
  // not point to data that is not on disk yet.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == (ssize_t)text.size() &&
            ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path.string());
}

// Wall-clock time in whole seconds, not a steady clock: expiry times go into the database and must
// still mean the same after a restart.
int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  ::umask(077);
  std::string data, postgres, listen = "127.0.0.1:0", portFile, publicUrl;
  double rateScale = 1.0;
  long idleExit = 0, connections = 8;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. It does not look at the text: "--data --listen" makes "--listen" the folder name.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "potionshop-service: %s needs a value\n%s", a.c_str(), kUsage);
        std::exit(2);
      }
      return argv[++i];
    };
    // std::stod and std::stol throw on text that is no number or is out of range; the handler
    // below turns that into exit code 2 and names the option.
    try {
      if (a == "--help" || a == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (a == "--data") data = value();
      else if (a == "--postgres") postgres = value();
      else if (a == "--listen") listen = value();
      else if (a == "--port-file") portFile = value();
      else if (a == "--public-url") publicUrl = value();
      else if (a == "--rate-scale") rateScale = std::stod(value());
      else if (a == "--idle-exit") idleExit = std::stol(value());
      else if (a == "--connections") connections = std::stol(value());
      else {
        std::fprintf(stderr, "potionshop-service: unknown option %s\n%s", a.c_str(), kUsage);
        return 2;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "potionshop-service: bad value for %s\n", a.c_str());
      return 2;
    }
  }
  // Both may be given: PostgreSQL is then the store and the folder holds just the local secret.
  if (data.empty() && postgres.empty()) {
    std::fprintf(stderr, "potionshop-service: give --data, --postgres or both\n%s", kUsage);
    return 2;
  }
  if (!portFile.empty() && data.empty()) {
    std::fprintf(stderr, "potionshop-service: --port-file needs --data (the local secret lives there)\n");
    return 2;
  }
  // An idleExit of 0 is valid and means the service does not stop by itself.
  if (rateScale <= 0 || connections < 1 || connections > 256 || idleExit < 0) {
    std::fprintf(stderr, "potionshop-service: --rate-scale, --connections or --idle-exit out of range\n");
    return 2;
  }
  // The last colon splits host from port, because an IPv6 host has colons of its own: "[::1]:8080"
  // gives "[::1]" and "8080", and the brackets come off below.
  size_t colon = listen.rfind(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "potionshop-service: --listen wants HOST:PORT\n");
    return 2;
  }
  std::string host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  try {
    port = std::stoi(listen.substr(colon + 1));
  } catch (const std::exception&) {
    // Not a number, so the value is put outside the range and the check below reports it.
    port = -1;
  }
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "potionshop-service: bad port in --listen\n");
    return 2;
  }
  if (publicUrl.empty() && !IsLoopbackHost(host)) {
    std::fprintf(stderr, "potionshop-service: without --public-url the service listens on loopback only\n");
    return 2;
  }
  std::string publicHost;
  if (!publicUrl.empty()) {
    if (publicUrl.rfind("https://", 0) != 0) {
      std::fprintf(stderr, "potionshop-service: --public-url must be https:// (the TLS proxy's address)\n");
      return 2;
    }
    publicHost = publicUrl.substr(8);
    publicHost = publicHost.substr(0, publicHost.find('/'));
  }

  try {
    // Comes before LocalSecret and RandomToken, which need the crypto code ready.
    crypto::Init();
    ServiceConfig config;
    ConnectionFactory factory;
    if (!data.empty()) {
      fs::create_directories(data);
      // create_directories leaves the mode of an existing folder alone, so the owner-only mode is
      // set each time.
      fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    }
    factory = postgres.empty() ? SqliteFactory((fs::path(data) / "service.db").string()) : PostgresFactory(postgres);
    auto storage = MakeSqlStorage(factory, static_cast<size_t>(connections));
    if (!portFile.empty()) {
      config.localSecret = LocalSecret(data);
      // Sixteen hex digits of a hash identify this folder's service on /v1/health without showing
      // the secret. A client can compare them with "instance" in the port file to see that it
      // reached the right process.
      config.instanceId = crypto::Sha256Hex("instance:" + config.localSecret).substr(0, 16);
    } else {
      config.instanceId = crypto::RandomToken().substr(0, 16);
    }
    config.rateScale = rateScale;
    if (!publicHost.empty()) {
      config.trustForwardedFor = true;
      config.secureCookies = true;
    }
    // The service keeps a reference to the storage, and the server's handlers point to the
    // service. This order of declaration destroys them in reverse, server first.
    PlayerService service(*storage, config, Now);
    httplib::Server server;
    service.Register(server);
    // Binding apart from listening makes the real port known before the first request is served;
    // with port 0 the system picks it.
    int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
      std::fprintf(stderr, "potionshop-service: cannot listen on %s\n", listen.c_str());
      return 1;
    }
    // The host list must be complete before the serving thread starts, because the request handler
    // reads it on other threads.
    if (!publicHost.empty()) {
      service.AllowHosts({publicHost});
    } else {
      std::string p = std::to_string(bound);
      service.AllowHosts({"127.0.0.1:" + p, "localhost:" + p, "[::1]:" + p});
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Without this, writing to a connection the client has closed could end the whole process; now
    // the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running() && !g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Written only after the wait above, so a launcher that waits for this file can connect as
    // soon as it appears.
    if (!portFile.empty()) {
      nlohmann::json info{{"port", bound}, {"pid", static_cast<int>(::getpid())}, {"secret", config.localSecret},
                          {"instance", config.instanceId}};
      WritePrivateFile(portFile, info.dump() + "\n");
    }
    std::fprintf(stderr, "potionshop-service: listening on %s:%d (%s)\n", host.c_str(), bound,
                 postgres.empty() ? "SQLite" : "PostgreSQL");
    // Zero makes the first pass of the loop purge at once; after that it happens every 600
    // seconds.
    int64_t lastPurge = 0;
    const int64_t started = Now();
    while (!g_stop && server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      int64_t now = Now();
      if (now - lastPurge >= 600) {
        // Set before the attempt, so a failing purge is tried again after ten minutes and not on
        // every 200 ms pass.
        lastPurge = now;
        try {
          storage->Purge(now);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "potionshop-service: purge failed: %s\n", e.what());
        }
      }
      // The start time is the floor, so a service nobody has called yet still gets its full idle
      // time. With idleExit 300, a start at 1000 and a last request at 1200, it stops at 1500.
      if (idleExit > 0 && now - std::max(started, service.LastRequest()) >= idleExit) g_stop = true;
    }
    // stop makes listen_after_bind return, which lets join finish. The join must come before this
    // block ends, as the thread uses the local server.
    server.stop();
    serving.join();
    if (!portFile.empty()) fs::remove(portFile);
    std::fprintf(stderr, "potionshop-service: stopped\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "potionshop-service: %s\n", e.what());
    return 1;
  }
  return 0;
}
