#pragma once
#include <string>
#include <vector>

#include "game/core/save/save_data.h"

// Bounds of a save record that a played game stays within. A record read from
// a file is held to them before the game uses it:
// - rejected (SaveDataError, so the file counts as unreadable and the backup
//   or a new game is used): lists and maps longer than any game grows them,
//   and names longer than any item has; these only come from crafted files
//   and would cost memory and time in every loop over them;
// - clamped into range, with the field named in `clamped`: single values out
//   of what the game can reach (gems, levels, steps, states, times, the
//   bottles and recipes owned, which only grow from a new game's), entries no
//   game writes (ready bottles past the owned ones; a second customer of one
//   kind, one of a kind not unlocked or past the store's 20), since the rest
//   of the record is still the player's. Coins are taken as they are: costs
//   may take the balance below zero.
// Indices into scene or catalogue lists (herb kinds, recipes, customer kinds,
// looks) are checked again where they are used, against the lists then loaded.
namespace saverecord {

inline constexpr int kMaxBedLevel = 7;
inline constexpr int kMaxGrowthLevel = 10;
inline constexpr int kMaxGrowStep = 3;
inline constexpr int kMaxCount = 100000;       // bottles, barrels, a slot's herbs, kinds
inline constexpr std::size_t kMaxList = 1000;  // entries of any list or map
inline constexpr std::size_t kMaxName = 256;   // bytes of an item or object name
inline constexpr float kMaxSeconds = 7.0f * 24 * 3600;
inline constexpr int kFirstBottles = 10;      // owned at a new game; only grows
inline constexpr int kFirstRecipes = 3;       // unlocked at a new game; only grows
inline constexpr std::size_t kMaxCustomers = 20;  // in the store at once

}  // namespace saverecord

// Holds `data` to the bounds above. Throws SaveDataError for what is rejected.
void ApplySaveRecordLimits(SaveData& data, std::vector<std::string>* clamped = nullptr);
