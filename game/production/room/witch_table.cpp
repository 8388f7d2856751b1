/*
 * Registers Command by name; a tap runs the same handler.
 */
#include "game/production/room/witch_table.h"

void WitchTable::Methods(engine::MethodTable& m) { m.Add("Command", [this] { Command(); }); }
