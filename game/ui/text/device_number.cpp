/*
 * Asks the world's Environment service for the device locale on each call and hands the formatting
 * to the engine's number formatter.
 */
#include "game/ui/text/device_number.h"

#include "engine/platform/environment.h"
#include "engine/scene/world.h"
#include "engine/text/number_format.h"

std::string DeviceN0(engine::World& world, long long value) {
  return engine::FormatN0(value, engine::NumberCulture::ForLocale(world.Service<engine::Environment>().deviceLocale()));
}
