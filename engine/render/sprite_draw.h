#pragma once
#include <SDL2/SDL.h>

#include "engine/core/math.h"

namespace engine {

class TextureCache;
struct SpriteInfo;

// Low-level drawing of one sprite picture as a textured quad.
// Corners are in output pixels (SDL, y down), in the picture's order:
// bottom-left, bottom-right, top-right, top-left.

SDL_Color ToSdlColor(const Color& c);

// Width in texture pixels the picture needs so that it is not magnified.
float NeededRasterWidth(const SpriteInfo& sprite, const Vec2 pixelCorners[4]);

// Cuts an upright copy of `tex` (mirrored by `flip`) to the texels that land
// inside the renderer's viewport: `dst` becomes the visible part (widened to
// whole texels) and `src` its texels. False when nothing is visible. The
// software renderer makes a temporary picture the size of the destination
// for mirrored and scaled copies, so an uncut picture far larger than the
// screen would cost its whole area in memory.
bool ClipUprightCopy(SDL_Renderer* r, SDL_Texture* tex, int flip, SDL_FRect& dst, SDL_Rect& src);

// Two triangles, or an upright copy cut to the viewport.
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pixelCorners[4], SDL_Color color);

// A grid of `cells` x `cells` quads whose texture coordinates turn about the
// picture's centre: `amount` 1 turns the centre kTwistTurns full turns,
// fading to no turn at the inscribed circle's edge; 0 is the plain picture.
constexpr float kTwistTurns = 2.0f;
void DrawTwistedQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pixelCorners[4], SDL_Color color, float amount,
                     int cells = 16);

}  // namespace engine
