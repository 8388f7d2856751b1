/*
 * Holds the label data and paces the letter by letter reveal. Play hands the label's text to the
 * Typewriter, Update advances it by the frame's time, and Apply copies its progress into the
 * label's revealBytes_, where visibleText cuts the string. World labels enter and leave the
 * world's WorldTextSet as they are enabled and disabled.
 */
#include "engine/ui/text_label.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/text/text_renderer.h"

namespace engine {

namespace {

void VisitStyle(FieldVisitor& v, LabelStyle& s) {
  v.Field("font", s.font);
  v.Field("fontSize", s.fontSize);
  v.Field("alignment", s.alignment);
  v.Field("lineSpacing", s.lineSpacing);
  v.Field("material", s.material);
}

}  // namespace

TextOptions MakeTextOptions(const LabelStyle& style, int pixelSize, int boxWidth, bool wrap) {
  TextOptions o;
  o.font = style.font;
  o.sizePx = pixelSize;
  o.color = {255, 255, 255, 255};  // drawn white, tinted when drawn
  int a = static_cast<int>(style.alignment);
  // The second modulo keeps negative numbers in range: 5 gives column 2 (right), and -1 gives 2 as
  // well.
  int col = ((a % 3) + 3) % 3;
  o.hAlign = col == 0 ? HAlign::Left : col == 1 ? HAlign::Center : HAlign::Right;
  o.vAlign = VAlign::Top;  // the label places the picture in its box itself
  o.boxWidth = boxWidth;
  o.boxHeight = 0;
  o.wrap = wrap;
  o.lineSpacing = style.lineSpacing > 0 ? style.lineSpacing : 1.0f;
  return o;
}

// ---------------------------------------------------------------- Text

void Text::Visit(FieldVisitor& v) {
  v.Field("text", text);
  VisitGraphic(v);
  VisitStyle(v, style);
  v.Field("wrap", wrap);
  v.Field("overflow", overflow);
}

std::string_view Text::visibleText() const {
  std::string_view all = text;
  // The view points into `text`, so it must not be kept across a change of the label. A mark at or
  // past the end shows everything.
  return revealBytes_ < all.size() ? all.substr(0, revealBytes_) : all;
}

// ---------------------------------------------------------------- WorldText

void WorldText::Visit(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("color", color);
  VisitStyle(v, style);
  v.Field("pixelsPerUnit", pixelsPerUnit);
  v.Field("width", width);
  v.Field("sortingLayer", sortingLayer);
  v.Field("sortingOrder", sortingOrder);
}

void WorldText::OnEnable() { world().Service<WorldTextSet>().texts.Add(this); }

void WorldText::OnDisable() {
  if (auto* set = world().FindService<WorldTextSet>()) set->texts.Remove(this);
}

// ---------------------------------------------------------------- TextReveal

void TextReveal::Visit(FieldVisitor& v) {
  v.Field("lettersPerSecond", lettersPerSecond);
  v.Field("playOnEnable", playOnEnable);
  v.Field("onComplete", onComplete);
}

void TextReveal::Methods(MethodTable& m) {
  m.Add("Play", [this] { Play(); });
  m.Add("SkipToEnd", [this] { SkipToEnd(); });
}

void TextReveal::OnEnable() {
  if (playOnEnable) Play();
}

void TextReveal::Play(const std::string& s) {
  if (Text* t = GetComponent<Text>()) t->text = s;
  Play();
}

void TextReveal::Play() {
  Text* t = GetComponent<Text>();
  if (!t) return;
  // The callback holds a Ref, so it does nothing once this component is gone.
  writer_.SetOnComplete([ref = Ref<TextReveal>(this)] {
    if (TextReveal* r = ref.get()) r->onComplete.Invoke();
  });
  writer_.Start(t->text, lettersPerSecond);
  // Set before Apply, which clears it again if the writer is already complete.
  active_ = true;
  Apply();
}

void TextReveal::SkipToEnd() {
  if (!active_) return;
  writer_.SkipToEnd();
  Apply();
}

void TextReveal::Update() {
  if (!active_) return;
  Text* t = GetComponent<Text>();
  if (!t) return;
  // Checked before advancing, because a byte count measured on the old text could cut the new one
  // in the wrong place.
  if (t->text != writer_.Text()) {
    // Someone else wrote the label: show their text whole.
    t->revealBytes_ = std::string::npos;
    active_ = false;
    return;
  }
  if (writer_.IsRunning()) writer_.Advance(time().deltaTime());
  Apply();
}

void TextReveal::Apply() {
  Text* t = GetComponent<Text>();
  if (!t) return;
  // npos rather than the full size, so text that is lengthened later is not cut.
  t->revealBytes_ = writer_.IsComplete() ? std::string::npos : writer_.VisibleText().size();
  if (writer_.IsComplete()) active_ = false;
}

}  // namespace engine
