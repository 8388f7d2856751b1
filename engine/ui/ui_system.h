#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/world.h"

namespace engine {

class Canvas;
class FontCache;
class RectTransform;
class TextRenderer;

// One active canvas element as it is drawn this frame.
struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;         // the root canvas of its tree
  RectTransform* rect = nullptr;    // may be null (an object without one)
  int parent = -1;                  // index of the parent's node
  Affine2 toScreen;                 // element space -> screen pixels (y up)
  float alpha = 1;                  // product of the CanvasGroup alphas above and on it
  bool interactable = true;         // every CanvasGroup above and on it is interactable
  bool blocksRaycasts = true;       // every CanvasGroup above and on it blocks
  bool clipped = false;             // inside a Mask: `clip` applies
  Rect clip;                        // screen pixels, y up
  bool childClipped = false;        // what applies to the children (a Mask here narrows it)
  Rect childClip;
};

// The canvas trees of a world: layout, and the list of elements in draw
// order that drawing and tap routing share. Created by the first Canvas.
class UiSystem : public WorldService {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  // Lays out every canvas tree for the screen size of the world's RenderSettings.
  void PostLate(World&) override;
  void Layout();
  void Layout(int screenWidth, int screenHeight);

  // The active elements of every enabled root canvas, canvases back to
  // front, elements in draw order; refreshed by Layout.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  // The node of an object laid out last; null when it is not an active canvas element.
  const UiNode* NodeOf(const GameObject* obj) const;

  // Canvases join while enabled (Canvas does it).
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);

  // Fonts of the world's assets (<assetDir>/fonts) and the shaping text renderer.
  FontCache& fonts();
  TextRenderer& textRenderer();

 private:
  void LayoutTree(GameObject* obj, const Rect& parentRect, bool parentHasRect);
  void Collect(GameObject* obj, Canvas* canvas, int parent, const Affine2& toScreen);

  World& world_;
  EnabledSet<Canvas> canvases_;
  std::vector<Canvas*> roots_;  // this frame's root canvases, in drawing order
  std::vector<UiNode> nodes_;
  std::vector<std::pair<const GameObject*, int>> index_;  // by object, for NodeOf
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<TextRenderer> text_;
};

// Lays the canvases out now, so rectangles and positions can be read.
void ForceLayout(World& world);
// Centre of a canvas element's rectangle in screen pixels (y up), after a
// fresh layout; nothing when the object is not an active canvas element.
std::optional<Vec2> ScreenPositionOf(GameObject* obj);

}  // namespace engine
