/*
 * Lists the serialized fields of the graphic components and decides whether an image is drawn
 * grey. Image visits the fields shared by graphics through VisitGraphic, between its sprite and
 * its own settings.
 */
#include "engine/ui/image.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::VisitGraphic(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
  v.Field("maskable", maskable);
}

void Image::Visit(FieldVisitor& v) {
  v.Field("sprite", sprite);
  VisitGraphic(v);
  v.Field("imageType", imageType);
  v.Field("preserveAspect", preserveAspect);
  v.Field("fillCenter", fillCenter);
  v.Field("sliceBorder", sliceBorder);
  v.Field("borderScale", borderScale);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillAmount", fillAmount);
  v.Field("fillClockwise", fillClockwise);
  v.Field("grayscale", grayscale);
}

bool Image::DrawsGrayscale(float* dim) const {
  // Set before the search, so a caller reads full brightness when only the `grayscale` field
  // applies, or neither source does.
  if (dim) *dim = 1;
  if (gameObject())
    if (GrayscaleEffect* fx =
            gameObject()->FirstComponentOf<GrayscaleEffect>([](GrayscaleEffect* e) { return e->enabled(); })) {
      // An enabled effect wins over the field; a `dim` of 1.5 is reported as 1.
      if (dim) *dim = Clamp01(fx->dim);
      return true;
    }
  return grayscale;
}

void GrayscaleEffect::Visit(FieldVisitor& v) { v.Field("dim", dim); }

}  // namespace engine
