#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Picture files the engine writes. Numbers as in scene data.
enum class ImageFormat { Jpg = 0, Png = 1, Tga = 2 };

// ".jpg", ".png" or ".tga".
const char* ImageExtension(ImageFormat f);

// The bytes of `surface` as a file of `format`:
//  - JPG: 24-bit colour at `jpgQuality` (1..100), alpha dropped;
//  - PNG: with the surface's alpha when it has one;
//  - TGA: uncompressed, 24-bit colour, or 32-bit with alpha when the surface has it.
// False with the reason in `error`.
bool EncodeImage(SDL_Surface* surface, ImageFormat format, std::vector<uint8_t>& out, std::string* error,
                 int jpgQuality = 100);

}  // namespace engine
