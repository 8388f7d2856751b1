#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/text/typewriter.h"
#include "engine/ui/image.h"

namespace engine {

struct TextOptions;

// Where a text sits in its box (numbers in scene data): rows upper, middle,
// lower; columns left, centre, right.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// Text that does not fit the box vertically: drawn beyond it (Overflow, 0) or cut at its edges (Truncate, 1).
enum class TextOverflow { Overflow = 0, Truncate = 1 };

// The style fields shared by canvas and world labels.
struct LabelStyle {
  std::string font = "NotoSans-Regular.ttf";  // file in the fonts folder; its fallbacks fill missing glyphs
  int fontSize = 30;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  // A named look for the glyphs, set by the localisation styles alongside the
  // font and size. Kept with the label; glyphs are drawn alike for every material.
  std::string material;
};

// A text label on the canvas, shaped through the engine's text renderer (Thai
// and Latin, font fallback). Markup in the text is shown as written. The
// glyphs are rasterised at the size they take on the screen (font size times
// canvas scale times the x scale of the transforms), not scaled from a
// bitmap; the picture is kept until the text, the style or that pixel size
// changes (a vertical scale tween squashes the kept picture).
class Text : public Graphic {
 public:
  std::string text;
  LabelStyle style;
  bool wrap = true;  // wrap lines at the rectangle's width; false lets a long line run past it
  TextOverflow overflow = TextOverflow::Overflow;

  void Visit(FieldVisitor& v) override;

  // The part of `text` drawn: all of it, or the prefix a TextReveal has reached.
  std::string_view visibleText() const;

 private:
  friend class TextReveal;
  size_t revealBytes_ = std::string::npos;
};

// A text label placed in the world at its object's transform: the alignment
// point of the text lies on the object's position. `fontSize` is in font
// pixels of which `pixelsPerUnit` make one world unit; `width` (world units,
// 0 for none) is the box lines wrap at. World labels are drawn in their own
// pass right after the sprites (sorted among themselves by sorting layer,
// order and height like sprites), so they show in front of every sprite.
class WorldText : public Component {
 public:
  std::string text;
  LabelStyle style;
  Color color{1, 1, 1, 1};
  float pixelsPerUnit = 100;
  float width = 0;
  std::string sortingLayer = "Default";
  int sortingOrder = 0;

  void Visit(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

// The enabled world labels of a world, kept as they are enabled and disabled,
// so drawing them needs no walk of the scene.
class WorldTextSet : public WorldService {
 public:
  explicit WorldTextSet(World&) {}
  EnabledSet<WorldText> texts;
};

// Reveals the Text on its object letter by letter (grapheme clusters, so
// Thai marks stay on their consonant) at `lettersPerSecond` of scaled time,
// then raises `onComplete` once. Lines are laid out for the visible part, so a
// word may move to the next line when it grows past the box. Changing the
// label's text from elsewhere while revealing shows the new text whole.
class TextReveal : public Component {
 public:
  float lettersPerSecond = 30;
  bool playOnEnable = false;
  Event onComplete;

  void Visit(FieldVisitor& v) override;
  void Methods(MethodTable& m) override;
  void OnEnable() override;
  void Update() override;

  // Writes `text` into the label and reveals it from nothing.
  void Play(const std::string& text);
  // Reveals the label's current text from nothing.
  void Play();
  // Shows everything now (raising onComplete if not yet raised).
  void SkipToEnd();
  bool isRevealing() const { return writer_.IsRunning(); }
  bool isComplete() const { return writer_.IsComplete(); }

 private:
  void Apply();
  Typewriter writer_;
  bool active_ = false;
};

// The text renderer's options for a label drawn at `pixelSize` pixels with a
// box `boxWidth` pixels wide (0: none).
TextOptions MakeTextOptions(const LabelStyle& style, int pixelSize, int boxWidth, bool wrap);

}  // namespace engine
