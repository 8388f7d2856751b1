#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Letter-by-letter reveal of a text, independent of drawing. A "letter" is a
// user-perceived character (grapheme cluster), so the visible prefix never
// ends inside a UTF-8 sequence nor separates a Thai vowel or tone mark from
// its consonant.
class Typewriter {
 public:
  using Callback = std::function<void()>;

  // Starts revealing `text` from nothing at `lettersPerSecond`. A rate of 0 or
  // less shows the whole text at the next Advance. Restarting arms the
  // completion callback again.
  void Start(std::string text, double lettersPerSecond);
  // Moves time on by dt seconds (negative dt is ignored). Raises the
  // completion callback once, on the call that shows the last letter; an
  // empty text completes on its first Advance.
  void Advance(double dt);
  // Shows the whole text now and raises the completion callback if it has not
  // been raised for this text.
  void SkipToEnd();

  // Raised once per started text when the whole text is shown. May call Start.
  void SetOnComplete(Callback callback) { onComplete_ = std::move(callback); }

  std::string_view Text() const { return text_; }
  std::string_view VisibleText() const;
  std::size_t VisibleLetters() const { return visible_; }
  std::size_t TotalLetters() const { return boundaries_.size() - 1; }
  bool IsRunning() const { return running_; }
  bool IsComplete() const { return done_; }

 private:
  void Reveal(std::size_t letters);

  std::string text_;
  std::vector<std::size_t> boundaries_{0};
  double rate_ = 0;
  double elapsed_ = 0;
  std::size_t visible_ = 0;
  bool running_ = false;
  bool done_ = false;
  Callback onComplete_;
};

}  // namespace engine
