#include "platform/RasterSurface.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/AtomicFile.h"

RasterSurface::RasterSurface(int width, int height, COLORREF fill) { Resize(width, height, fill); }

void RasterSurface::Resize(int width, int height, COLORREF fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill & 0x00FFFFFF);
}

void RasterSurface::Fill(COLORREF color) { std::fill(pixels_.begin(), pixels_.end(), color & 0x00FFFFFF); }

void RasterSurface::BitBlt(int dstX, int dstY, int w, int h, const RasterSurface& src, int srcX, int srcY) {
  // 64-bit throughout: callers pass positions far outside either surface.
  int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY, cw = w, ch = h;
  if (cw <= 0 || ch <= 0) return;
  auto clipStart = [&](int64_t& a, int64_t& b, int64_t& len) {
    // Moves both starts forward until each is at least 0.
    int64_t shift = std::max<int64_t>({0, -a, -b});
    a += shift;
    b += shift;
    len -= shift;
  };
  clipStart(dx, sx, cw);
  clipStart(dy, sy, ch);
  cw = std::min({cw, int64_t{width_} - dx, int64_t{src.width_} - sx});
  ch = std::min({ch, int64_t{height_} - dy, int64_t{src.height_} - sy});
  if (cw <= 0 || ch <= 0) return;

  const size_t bytes = static_cast<size_t>(cw) * sizeof(uint32_t);
  // Rows go bottom-up when copying downwards within one surface, so no source row is
  // overwritten before it is read; memmove handles the overlap inside a row.
  const bool backwards = (&src == this) && dy > sy;
  for (int64_t i = 0; i < ch; ++i) {
    int64_t row = backwards ? ch - 1 - i : i;
    const uint32_t* from = src.Row(static_cast<int>(sy + row)) + sx;
    uint32_t* to = Row(static_cast<int>(dy + row)) + dx;
    std::memmove(to, from, bytes);
  }
}

bool RasterSurface::SavePng(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  size_t o = 0;
  for (uint32_t c : pixels_) {
    rgb[o++] = static_cast<uint8_t>(GetRValue(c));
    rgb[o++] = static_cast<uint8_t>(GetGValue(c));
    rgb[o++] = static_cast<uint8_t>(GetBValue(c));
  }
  // The simplified API reports errors through its return value instead of longjmp.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGB;
  // Made in memory, then written the safe way like every other file.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> png;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) != 0;
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
    png.resize(size);
  }
  png_image_free(&image);
  return ok && WriteFileAtomically(path, png, nullptr);
}
