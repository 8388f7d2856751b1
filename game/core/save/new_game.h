#pragma once
#include "game/core/save/save_data.h"

// The record of a new game: what the save manager starts with when there is
// no save file. Only the record; the caller logs and resets the audio outputs.
SaveData MakeNewGameData();
