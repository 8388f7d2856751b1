#pragma once
#include <string>

namespace engine {
class World;
}

// A whole number in format "N0" with the group separators of the device's culture.
std::string DeviceN0(engine::World& world, long long value);
