/*
 * Computes grid cells from a running index and writes them straight into the children's
 * RectTransforms, overwriting earlier values.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayoutGroup::Visit(FieldVisitor& v) {
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("columns", columns);
  v.Field("padding", padding);
}

void GridLayoutGroup::Arrange() const {
  // A column count below 1 becomes 1, which keeps the division and modulo by `cols` valid.
  int cols = std::max(1, columns);
  float rowWidth = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
  int i = 0;
  for (GameObject* ch : transform().children()) {
    // Skipped children don't advance `i`, so they leave no empty cell.
    if (ch->IsDestroyed() || !ch->activeSelf()) continue;
    RectTransform* rt = ch->GetComponent<RectTransform>();
    if (!rt) continue;
    int col = i % cols, row = i / cols;
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = cellSize;
    // Two 200-wide columns without spacing give rowWidth 400 and centres at -100 and 100.
    rt->anchoredPosition = {-rowWidth * 0.5f + cellSize.x * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x),
                            -padding - cellSize.y * 0.5f - static_cast<float>(row) * (cellSize.y + spacing.y)};
    ++i;
  }
}

}  // namespace engine
