#pragma once
#include "engine/scene/component.h"

class ItemSell;

// A place on the store floor that holds one item (a display table).
class ITable {
 public:
  virtual ~ITable() = default;
  // The item standing on the place or flying to it; null when empty.
  virtual ItemSell* GetItem() const = 0;
  virtual void SetItem(ItemSell* item) = 0;
  // Seats the place's item after its flight.
  virtual void SetItemToTable() = 0;
  // The component that implements this place, so items can hold it safely.
  virtual engine::Component* AsComponent() = 0;
};
