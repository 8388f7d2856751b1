#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
}

class CustomerManager;
class CustomerSlot;
class GameManager;
class LanguageSelector;
class SaveManager;

// The album of customer kinds: a portrait per kind the spawner knows, in
// colour once a customer of the kind has been met (the record's
// `visibleCustomer`), a locked silhouette before. A kind met for the first
// time is unlocked as its customer pays.
class CustomerBox : public engine::Component {
 public:
  engine::Ref<LanguageSelector> text;  // the title
  engine::Ref<CustomerManager> customerManager;
  engine::Ref<engine::RectTransform> content;  // parent of the portraits
  std::string cusPrefab;                       // template of one portrait
  engine::Ref<engine::GameObject> bg;          // the child "Box", the panel that pops in
  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
  std::vector<engine::Ref<CustomerSlot>> customers;  // in kind order

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show();
  void Hide();
  // Unlocks the portrait of kind `index`, if the album has one.
  void CheckAvailable(int index);
  bool isOpen() const;

  // The title in a language: "TH", "ES", "FR", anything else English.
  static std::string Title(const std::string& lang);
};
