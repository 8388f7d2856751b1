#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

class CharacterPanel;
class GameManager;
class SaveManager;

// The outfit shop: a tab and a page per outfit part, in the tab order "Hat",
// "Hair", "Glasses", "Body", "Scarf", "Face", "Eyes". Only the chosen page
// shows; the tab chosen last stays chosen when the shop opens again.
class CharacterBox : public engine::Component {
 public:
  static constexpr const char* kParts[] = {"Hat", "Hair", "Glasses", "Body", "Scarf", "Face", "Eyes"};

  engine::Ref<engine::RectTransform> box;  // the panel that pops in
  std::vector<engine::Ref<CharacterPanel>> panels;  // one page per part (scene data)
  std::vector<engine::Ref<engine::RectTransform>> buttons;  // the seven tabs, in tab order
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  bool inited = false;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;  // the shop hides itself when the scene creates it

  void Init();
  void Show();
  void Hide();
  void ShowHat() { ShowTab(0); }
  void ShowHair() { ShowTab(1); }
  void ShowGlasses() { ShowTab(2); }
  void ShowBody() { ShowTab(3); }
  void ShowScarf() { ShowTab(4); }
  void ShowFace() { ShowTab(5); }
  void ShowEyes() { ShowTab(6); }

  // The page of a part, or null.
  CharacterPanel* Panel(std::string_view part) const;
  bool isOpen() const;
  int tab() const { return tab_; }

 private:
  void ShowTab(int tab);
  int tab_ = -1;
};
