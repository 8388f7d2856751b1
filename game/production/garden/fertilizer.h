#pragma once
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/interact_object.h"

class FertilizerUI;
class PlantHerb;
class GameManager;
class SaveManager;

// A bed's fertilizer spot: a tap opens the fertilizer popup for its bed, and
// its badge shows when the bed's next level is affordable.
class Fertilizer : public engine::Component, public InteractObject {
 public:
  engine::Ref<FertilizerUI> fertilizerUI;
  engine::Ref<PlantHerb> plantHerb;
  engine::Ref<engine::GameObject> noti;
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;
  void OnTap() override { Interact(); }

  void Interact() override;
  void CheckAvailableBuy();

 private:
  FertilizerUI* Popup();
};
