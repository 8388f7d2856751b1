#pragma once
#include <optional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GameManager;
class SaveManager;
class PotionTable;

// The registry of the display tables ("Scene/M/PotionTables"): which table
// is free, which item a customer may come for, the saved items put back at
// start-up, one look on every table at once, and the wand button once every
// table is built.
class PotionTableManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> wandButton;
  std::vector<engine::Ref<PotionTable>> tables;  // scene data, fixed order

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  // The tables free at the last AnyFreeTable read; none before the first read.
  std::optional<std::vector<engine::Ref<PotionTable>>> freeTables;
  std::vector<engine::Ref<PotionTable>> available;  // built tables, in registration order

  void Visit(engine::FieldVisitor& v) override;
  void Start() override;

  // Whether some built table holds no item (flying items count); rebuilds freeTables.
  bool AnyFreeTable();
  // The first free table of the last AnyFreeTable read, or null.
  PotionTable* GetFreeTable() const;
  // Picks and books a table whose landed item nobody has chosen; null when none.
  PotionTable* GetItemTable();
  void AddTable(PotionTable* table);
  // After a table was emptied: lets the cauldron's waiting potion go.
  void CheckContinuePotion();
  // Start-up: one record slot per table, the saved items back on their tables.
  void Init();
  // Puts look `index` on every table that owns it and shows another.
  void ChangeAll(int index);

 private:
  void ShowWandNotice();
};
