#pragma once
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/scene/component.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

class GameManager;

// The reveal of something just unlocked: its picture pops up over a darkened
// backdrop, stays a moment, then the overlay fades, the reveal is counted in
// the preference "rate" and the buyer's follow-up runs.
//
// A reveal asked for while one is showing waits its turn: each plays whole,
// in order, and each follow-up runs once, after its own reveal.
class ItemFX : public engine::Component {
 public:
  static constexpr float kDarkenSeconds = 0.2f;
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kHoldSeconds = 1.25f;  // unscaled, from the start of the pop
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kBackdropAlpha = 0.8f;
  static constexpr int kRatePromptAfter = 10;  // reveals counted before the rating prompt

  engine::Ref<engine::Image> image;  // the unlocked item's picture
  engine::Ref<engine::Image> bg;     // the backdrop, darkened during the reveal
  engine::Ref<engine::RectTransform> fx;  // the picture's holder, which pops
  engine::Ref<engine::CanvasGroup> group;  // the whole overlay, faded out at the end
  std::function<void()> showCompleted;     // the running reveal's follow-up

  void Visit(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& m) override;
  void Start() override;

  void ShowFX(const std::string& sprite, std::function<void()> action);

  bool isShowing() const { return showing_; }
  size_t queued() const { return waiting_.size(); }

 private:
  void Begin(const std::string& sprite, std::function<void()> action);
  void Show();
  void Hide();
  void OnHide();
  void CountReveal();

  GameManager* gm = nullptr;
  bool showing_ = false;
  std::deque<std::pair<std::string, std::function<void()>>> waiting_;
};
