/*
 * Resolves capture paths against the data folder: "shots" becomes its subfolder of that name, an
 * absolute path is kept. No folder is created here.
 */
#include "game/devtools/capture_folder.h"

#include "engine/platform/environment.h"
#include "engine/scene/world.h"

std::filesystem::path CaptureFolder(engine::World& world, const std::string& path) {
  const std::filesystem::path& data = world.Service<engine::Environment>().dataDir();
  if (path.empty()) return data / "captures";
  std::filesystem::path p(path);
  return p.is_absolute() ? p : data / p;
}

bool DevelopmentRun(engine::World& world) { return world.Service<engine::Environment>().developmentRun(); }
