#include "engine/render/light2d.h"

namespace engine {

void Light2D::Visit(FieldVisitor& v) {
  v.Field("sprite", sprite);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("radius", radius);
}

}  // namespace engine
