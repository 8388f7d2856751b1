/*
 * Turns an SDL surface into the bytes of a picture file held in memory. EncodeImage rejects an
 * empty picture, then either hands the surface to EncodeTga, which writes header and pixels
 * itself, or lets SDL_image write JPG or PNG through a VectorStream. That stream holds only
 * pointers to the caller's vector and to a position, so both have to outlive it.
 */
#include "engine/render/image_file.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Owned = std::unique_ptr<SDL_Surface, SurfaceFree>;

// An SDL stream that appends to a byte vector.
struct VectorStream {
  static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Bytes(rw).size()); }
  static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // A target past the end is accepted: the vector grows only on the next Write, and the gap is
    // then filled with zeros.
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Pos(rw) : Size(rw);
    Sint64 p = base + offset;
    // SDL_SetError returns -1, which is also the failure value of a seek.
    if (p < 0) return SDL_SetError("seek before the start");
    Pos(rw) = p;
    return p;
  }
  static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t n) {
    auto& bytes = Bytes(rw);
    size_t len = size * n;
    size_t at = static_cast<size_t>(Pos(rw));
    // Grows only by what is lacking, so writing after a seek back overwrites bytes in place and
    // keeps those behind them.
    if (bytes.size() < at + len) bytes.resize(at + len);
    std::copy_n(static_cast<const uint8_t*>(data), len, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    Pos(rw) += static_cast<Sint64>(len);
    // The stream contract counts objects, not bytes, hence n and not len.
    return n;
  }
  static int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
  static std::vector<uint8_t>& Bytes(SDL_RWops* rw) { return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1); }
  static Sint64& Pos(SDL_RWops* rw) { return *static_cast<Sint64*>(rw->hidden.unknown.data2); }
};

SDL_RWops* OpenVectorStream(std::vector<uint8_t>& out, Sint64& pos) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->size = VectorStream::Size;
  rw->seek = VectorStream::Seek;
  rw->read = VectorStream::Read;
  rw->write = VectorStream::Write;
  rw->close = VectorStream::Close;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->hidden.unknown.data2 = &pos;
  return rw;
}

bool HasAlpha(const SDL_Surface* s) { return s->format->Amask != 0; }

bool EncodeTga(SDL_Surface* surface, std::vector<uint8_t>& out, std::string* error) {
  const bool alpha = HasAlpha(surface);
  // TGA stores blue first, so the pixels are converted to that byte order before they are copied.
  Owned px(SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_BGR24, 0));
  if (!px) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const int w = px->w, h = px->h, bpp = alpha ? 4 : 3;
  // Width and height get two header bytes each, which is where the limit comes from.
  if (w > 0xffff || h > 0xffff) {
    if (error) *error = "a TGA picture is at most 65535 pixels wide and tall";
    return false;
  }
  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  // Low byte first: a width of 300 is stored as 44, 1 (44 + 1 * 256).
  header[12] = static_cast<uint8_t>(w & 0xff), header[13] = static_cast<uint8_t>(w >> 8);
  header[14] = static_cast<uint8_t>(h & 0xff), header[15] = static_cast<uint8_t>(h >> 8);
  header[16] = static_cast<uint8_t>(bpp * 8);
  header[17] = static_cast<uint8_t>((alpha ? 8 : 0) | 0x20);  // alpha bits; rows from the top
  out.assign(header, header + sizeof header);
  out.reserve(out.size() + static_cast<size_t>(w) * h * bpp);
  const auto* rows = static_cast<const uint8_t*>(px->pixels);
  for (int y = 0; y < h; ++y) {
    // Rows are copied one at a time because pitch may include padding that must not reach the
    // file: 3 pixels of 24 bits use 9 bytes, while the pitch may be 12.
    const uint8_t* row = rows + static_cast<ptrdiff_t>(y) * px->pitch;
    out.insert(out.end(), row, row + static_cast<ptrdiff_t>(w) * bpp);
  }
  return true;
}

}  // namespace

const char* ImageExtension(ImageFormat f) {
  switch (f) {
    case ImageFormat::Jpg: return ".jpg";
    case ImageFormat::Png: return ".png";
    case ImageFormat::Tga: return ".tga";
  }
  return ".img";
}

bool EncodeImage(SDL_Surface* surface, ImageFormat format, std::vector<uint8_t>& out, std::string* error,
                 int jpgQuality) {
  out.clear();
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    if (error) *error = "no picture to write";
    return false;
  }
  if (format == ImageFormat::Tga) return EncodeTga(surface, out, error);
  Sint64 pos = 0;
  SDL_RWops* rw = OpenVectorStream(out, pos);
  if (!rw) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc;
  if (format == ImageFormat::Jpg) {
    Owned rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0));
    // The 1 leaves closing the stream to SDL_image; when the conversion fails it is never called,
    // so the stream is closed here.
    rc = rgb ? IMG_SaveJPG_RW(rgb.get(), rw, 1, std::clamp(jpgQuality, 1, 100)) : (SDL_RWclose(rw), -1);
  } else {
    rc = IMG_SavePNG_RW(surface, rw, 1);
  }
  // An encoder may have written part of the file before failing, so the output is emptied and
  // callers never get a truncated picture.
  if (rc != 0 || out.empty()) {
    if (error) *error = std::string("cannot encode the picture: ") + IMG_GetError();
    out.clear();
    return false;
  }
  return true;
}

}  // namespace engine
