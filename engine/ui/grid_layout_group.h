#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

// Places the active children of its element in a grid of `columns` columns,
// row by row from the top, each child `cellSize` canvas units big with
// `spacing` between cells; the grid is centred horizontally and starts
// `padding` below the top edge. The children's anchors, pivot, position and
// size are written at every layout, so lists filled at run time need no
// positions of their own.
class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{200, 200};
  Vec2 spacing{0, 0};
  int columns = 2;
  float padding = 0;

  void Visit(FieldVisitor& v) override;

  // Writes the placement of every active child of this element.
  void Arrange() const;
};

}  // namespace engine
