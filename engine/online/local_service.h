#pragma once
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/online/http_player_service.h"

namespace engine {

// The player service of this machine's user: one process on 127.0.0.1 whose
// folder (database, local secret, "service.json" with its port) is shared by
// every data folder of the user, so two of them act as two devices of one cloud.
struct LocalServiceOptions {
  std::filesystem::path program;  // the service program
  std::filesystem::path folder;   // its data folder
  std::chrono::seconds startLimit{15};
  int idleExitSeconds = 1800;     // the service ends itself after this long without requests
};

// Finds the running service through its port file and a health check with
// its secret, else starts it (detached, in a session of its own) and waits
// for its port file. Two games starting at once start one service: the
// start is under a lock in the folder. Runs off the main thread.
OnlineResult<ServiceEndpoint> LocateLocalService(const LocalServiceOptions& options);

}  // namespace engine
