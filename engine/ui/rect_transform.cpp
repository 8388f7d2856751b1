/*
 * Lists the five authored layout fields by name and leaves out the cached layout results.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

void RectTransform::Visit(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

}  // namespace engine
