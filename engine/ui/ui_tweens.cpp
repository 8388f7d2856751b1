/*
 * Each function starts a tween that reads and writes one field of a canvas component through a
 * getter and a setter, on the tween service of that component's world. The lambdas hold the raw
 * component pointer, so the component is also passed as the tween's owner. A null component gives
 * an empty handle and starts nothing.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

TweenHandle TweenFade(CanvasGroup* g, float alpha, float duration) {
  if (!g) return {};
  return Tweens(g->world()).To(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

TweenHandle TweenColor(Graphic* g, Color to, float duration) {
  if (!g) return {};
  return Tweens(g->world()).To(g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
}

// Shares the alpha with TweenColor, which writes all of color, so run only one of them on a
// graphic.
TweenHandle TweenFade(Graphic* g, float alpha, float duration) {
  if (!g) return {};
  return Tweens(g->world()).To(g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

TweenHandle TweenFill(Image* img, float amount, float duration) {
  if (!img) return {};
  // Clamped on each write: from 0 towards 1, an ease that overshoots to 1.1 stores 1.
  return Tweens(img->world()).To(
      img, [img] { return img->fillAmount; }, [img](float f) { img->fillAmount = Clamp01(f); }, amount, duration);
}

TweenHandle TweenAnchorPos(RectTransform* rt, Vec2 to, float duration) {
  if (!rt) return {};
  return Tweens(rt->world()).To(
      rt, [rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, to, duration);
}

TweenHandle TweenSizeDelta(RectTransform* rt, Vec2 to, float duration) {
  if (!rt) return {};
  return Tweens(rt->world()).To(rt, [rt] { return rt->sizeDelta; }, [rt](Vec2 s) { rt->sizeDelta = s; }, to, duration);
}

}  // namespace engine
