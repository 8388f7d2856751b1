#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class GameManager;
class LanguageSelector;
class SaveManager;

// The display tables' question: does an owned look go on this table only or
// on every table that owns it? It asks over a backdrop that takes every tap.
class TableBox : public engine::Component {
 public:
  engine::Ref<engine::Image> image;  // the look's picture
  engine::Ref<engine::RectTransform> box;
  engine::Ref<LanguageSelector> one;
  engine::Ref<LanguageSelector> all;
  std::function<void(int)> action;  // 0: this table, 1: all tables
  std::function<void()> cancel;

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Awake() override;

  void Init();
  void Show(const std::string& sprite, std::function<void(int)> _action, std::function<void()> _cancel);
  void OnChangeOne() { Answer(0); }
  void OnChangeAll() { Answer(1); }
  // Closes without an answer: the cancel callback runs.
  void Hide();
  bool isOpen() const;

 private:
  // Takes and clears both callbacks before closing, so a second tap runs nothing.
  void Answer(int type);

  GameManager* gm = nullptr;
  SaveManager* save = nullptr;
};
