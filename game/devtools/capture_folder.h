#pragma once
#include <filesystem>
#include <string>

namespace engine {
class World;
}

// Where a capture aid writes: its `path` from scene data, taken inside the
// data folder when relative, and the data folder's "captures" when empty.
std::filesystem::path CaptureFolder(engine::World& world, const std::string& path);

// The developers' aids work only in a development run, never in a player's game.
bool DevelopmentRun(engine::World& world);
