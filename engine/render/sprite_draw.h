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

// Two triangles.
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pixelCorners[4], SDL_Color color);

// A grid of `cells` x `cells` quads whose texture coordinates turn about the
// picture's centre: `amount` 1 turns the centre kTwistTurns full turns,
// fading to no turn at the inscribed circle's edge; 0 is the plain picture.
constexpr float kTwistTurns = 2.0f;
void DrawTwistedQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pixelCorners[4], SDL_Color color, float amount,
                     int cells = 16);

}  // namespace engine
