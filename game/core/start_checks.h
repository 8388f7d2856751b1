#pragma once
#include <string>

namespace engine {
class World;
}

// What the game cannot run without, checked once its first scene has loaded:
// the item catalogue read whole, the templates of the scene's pools readable,
// and every font of the fonts folder's list opening. A game without them would run on blank or half-stocked, so the
// start stops instead. False with the files and reasons in `error`.
bool CheckStartAssets(engine::World& world, std::string* error);
