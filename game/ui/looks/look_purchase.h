#pragma once

// What buying a look takes, shared by the look chooser and the edit signs.

// The player holds at least `coins` coins and `gems` gems.
bool CanAfford(int coins, int gems);
// Pays for a look through the gem and coin counters (gems first).
void SpendOnLook(int coins, int gems);
// Counts one more look bought; every eighth may bring a new kind of customer.
void CountLookBought();
