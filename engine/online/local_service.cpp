/*
 * Finds the player service of this machine or starts it, and returns its address and secret.
 * LocateLocalService asks Running before taking the lock, again under it, and then repeatedly
 * after the spawn, since the port file is how it learns where the new process listens. The lock is
 * held until the service answers, stops or runs out of time, so a second game waits and can then
 * find the service the first one started.
 */
#include "engine/online/local_service.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

constexpr const char* kPortFile = "service.json";

// The endpoint the port file names, when a service answers there with its secret.
std::optional<ServiceEndpoint> Running(const std::filesystem::path& folder) {
  std::string text;
  if (ReadWholeFile(folder / kPortFile, text, 4096) != ReadFileStatus::Ok) return std::nullopt;
  // With exceptions off, broken JSON gives a discarded value that is_object rejects, so a
  // half-written file reads as no service yet.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("port") || !j["port"].is_number_integer() || !j.contains("secret") ||
      !j["secret"].is_string())
    return std::nullopt;
  int port = j["port"].get<int>();
  if (port <= 0 || port > 65535) return std::nullopt;
  ServiceEndpoint ep{"http://127.0.0.1:" + std::to_string(port), j["secret"].get<std::string>()};
  HttpRequest req{"GET", ep.baseUrl + "/v1/health", {"X-Local-Secret: " + ep.localSecret}, "", 3};
  HttpResponse r = PerformHttp(req);
  if (r.status != 200) return std::nullopt;
  // A port file left by an ended service may name a port that another program now uses, so a 200
  // alone is not enough.
  auto h = nlohmann::json::parse(r.body, nullptr, false);
  if (!h.is_object() || h.value("service", "") != "potionshop-service") return std::nullopt;
  return ep;
}

}  // namespace

OnlineResult<ServiceEndpoint> LocateLocalService(const LocalServiceOptions& o) {
  if (auto ep = Running(o.folder)) return *ep;
  std::error_code ec;
  std::filesystem::create_directories(o.folder, ec);
  ::chmod(o.folder.c_str(), 0700);
  if (ec) return OnlineError{OnlineErrorKind::Network, 0, -1, "cannot make the service folder: " + ec.message()};
  // O_CLOEXEC keeps the lock out of the service: a flock lasts while any copy of its descriptor is
  // open, so an inherited one would stay locked for the service's whole life.
  int lock = ::open((o.folder / "start.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return OnlineError{OnlineErrorKind::Network, 0, -1, "cannot lock the service folder"};
  ::flock(lock, LOCK_EX);
  auto unlock = [&] { ::close(lock); };
  // Another game may have started it while this one waited for the lock.
  if (auto ep = Running(o.folder)) {
    unlock();
    return *ep;
  }
  // An old port file has to go before the start, or the loop below could read it instead of the
  // new one.
  std::filesystem::remove(o.folder / kPortFile, ec);
  std::vector<std::string> words = {o.program.string(), "--data", o.folder.string(), "--listen", "127.0.0.1:0",
                                    "--port-file", (o.folder / kPortFile).string(), "--idle-exit",
                                    std::to_string(o.idleExitSeconds)};
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change before posix_spawn returns.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, (o.folder / "service.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order they were added, so descriptor 1 is already the log when stderr
  // is made a copy of it.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    unlock();
    return OnlineError{OnlineErrorKind::Network, 0, -1,
                       "the player service could not be started (" + o.program.string() + "): " + std::strerror(rc)};
  }
  Log("started the player service of this machine (" + o.program.string() + ")");
  auto deadline = std::chrono::steady_clock::now() + o.startLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto ep = Running(o.folder)) {
      // The service lives on after the game; its exit is reaped here or by init.
      std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
      unlock();
      return *ep;
    }
    int status = 0;
    // WNOHANG gives 0 while the service runs. Once it gives pid the child is already reaped, so
    // this path needs no waiting thread.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      unlock();
      return OnlineError{OnlineErrorKind::Network, 0, -1,
                         "the player service stopped at its start (see " + (o.folder / "service.log").string() + ")"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The slow process is not killed, only reaped when it ends, and a later call may still find it.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  unlock();
  return OnlineError{OnlineErrorKind::Network, 0, -1, "the player service did not start in time"};
}

}  // namespace engine
