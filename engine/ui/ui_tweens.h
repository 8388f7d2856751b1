#pragma once
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of canvas elements, bound to the component they animate (they die
// with it). Chain the options on the handle:
//   TweenFade(group, 0, 0.4f).SetEase(Ease::OutQuad).OnComplete(...);

// The group's alpha.
TweenHandle TweenFade(CanvasGroup* group, float alpha, float duration);
// A graphic's (Image or Text) colour, or only its alpha.
TweenHandle TweenColor(Graphic* graphic, Color to, float duration);
TweenHandle TweenFade(Graphic* graphic, float alpha, float duration);
// A filled image's fill amount (0..1).
TweenHandle TweenFill(Image* image, float amount, float duration);
// Rectangle placement.
TweenHandle TweenAnchorPos(RectTransform* rect, Vec2 to, float duration);
TweenHandle TweenSizeDelta(RectTransform* rect, Vec2 to, float duration);

}  // namespace engine
