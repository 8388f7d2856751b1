/*
 * Turns accumulated time into a count of visible letters. Start computes the cluster boundaries
 * once; Advance and SkipToEnd both go through Reveal, which raises the count and detects
 * completion.
 */
#include "engine/text/typewriter.h"

#include <cmath>

#include "engine/text/utf8.h"

namespace engine {

void Typewriter::Start(std::string text, double lettersPerSecond) {
  text_ = std::move(text);
  boundaries_ = utf8::ClusterBoundaries(text_);
  rate_ = lettersPerSecond;
  elapsed_ = 0;
  visible_ = 0;
  running_ = true;
  done_ = false;
}

std::string_view Typewriter::VisibleText() const {
  return std::string_view(text_).substr(0, boundaries_[visible_]);
}

void Typewriter::Advance(double dt) {
  if (!running_) return;
  if (dt > 0) elapsed_ += dt;
  const std::size_t total = TotalLetters();
  std::size_t target = total;
  if (rate_ > 0) {
    // Counted from total elapsed time, so rounding does not build up over frames: 0.25 s at 10
    // letters per second shows 2.
    const double letters = std::floor(elapsed_ * rate_);
    if (letters < static_cast<double>(total)) target = static_cast<std::size_t>(letters);
  }
  Reveal(target);
}

void Typewriter::SkipToEnd() {
  if (!running_) return;
  Reveal(TotalLetters());
}

void Typewriter::Reveal(std::size_t letters) {
  // The count never shrinks within a text.
  if (letters > visible_) visible_ = letters;
  if (visible_ < TotalLetters()) return;
  running_ = false;
  done_ = true;
  // Copy first: the callback may start a new text or replace itself.
  if (Callback cb = onComplete_) cb();
}

}  // namespace engine
