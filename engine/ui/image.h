#pragma once
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

// What a canvas element draws (an Image or a Text) over its RectTransform.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes taps inside its rectangle
  bool maskable = true;       // false: drawn and tapped outside the masks above it

  RectTransform* rectTransform() const;
  // The colour drawn: `color` times the transition tint of a control that
  // targets this graphic (a disabled button's grey).
  Color drawColor() const { return color * tint_; }

 protected:
  void VisitGraphic(FieldVisitor& v);

 private:
  friend class UiSystem;
  Color tint_{1, 1, 1, 1};
};

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// A sprite (or a plain colour without one) filling the element's rectangle.
//
// imageType (numbers in scene data):
//  - Simple (0): the picture stretched over the rectangle; `preserveAspect`
//    fits it inside, centred, with its own aspect ratio.
//  - Sliced (1): nine-slice: corners keep their size, edges stretch along one
//    axis, the centre (when `fillCenter`) both ways. The borders, in the
//    sprite's source units (SVG viewBox or bitmap pixels) as [left, bottom,
//    right, top], come from `sliceBorder` when any is non-zero, else from
//    "border" of the sprite's entry in sprites/sprites.json; one source unit
//    is drawn as `borderScale` canvas units. Borders larger than the
//    rectangle shrink in proportion.
//  - Filled (2): only `fillAmount` (0..1) of the picture, cut by `fillMethod`:
//    Horizontal (0; fillOrigin 0 left, 1 right), Vertical (1; 0 bottom, 1 top)
//    or Radial360 (2; a pie swept about the centre from fillOrigin 0 bottom,
//    1 right, 2 top, 3 left, clockwise unless `fillClockwise` is false).
// The locked look (grayscale): the picture drawn in grey (its luma), dimmed by
// a GrayscaleEffect's `dim`, while `grayscale` is set or an enabled
// GrayscaleEffect sits on the same object.
class Image : public Graphic {
 public:
  std::string sprite;
  ImageType imageType = ImageType::Simple;  // "imageType" in scene data ("type" names the component)
  bool preserveAspect = false;
  bool fillCenter = true;
  std::array<float, 4> sliceBorder{0, 0, 0, 0};
  float borderScale = 1;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool grayscale = false;

  void Visit(FieldVisitor& v) override;

  // Grey look switched on by the field or by an enabled GrayscaleEffect; 0..1 brightness in `dim`.
  bool DrawsGrayscale(float* dim = nullptr) const;
};

// A UI effect for canvas images: while enabled, the Image of the same object
// is drawn in grey and dimmed by `dim` (1 keeps the grey's brightness) —
// the locked look of portraits and entries not yet earned.
class GrayscaleEffect : public Component {
 public:
  float dim = 0.75f;

  void Visit(FieldVisitor& v) override;
};

}  // namespace engine
