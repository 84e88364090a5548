#pragma once
// A 32-bit pixel buffer that the software rasteriser draws on and the GUI copies to the screen.
//
// Each pixel is stored as a COLORREF value, 0x00BBGGRR, row-major with a stride of Width() pixels
// and the high byte kept at 0. Storing the colour as the device context sees it lets the binary
// raster operations work as plain bitwise operations on the stored values. Whoever shows the
// buffer converts each value to red, green and blue with GetRValue/GetGValue/GetBValue.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class RasterSurface {
 public:
  RasterSurface() = default;
  // Negative sizes count as 0.
  RasterSurface(int width, int height, COLORREF fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  CRect Bounds() const { return CRect(0, 0, width_, height_); }

  // A new size; every pixel becomes fill (nothing of the old picture is kept).
  void Resize(int width, int height, COLORREF fill = 0);
  void Fill(COLORREF color);

  // Outside the surface Pixel gives 0 and SetPixelRaw does nothing.
  COLORREF Pixel(int x, int y) const {
    return Contains(x, y) ? pixels_[Index(x, y)] : 0;
  }
  void SetPixelRaw(int x, int y, COLORREF color) {
    if (Contains(x, y)) pixels_[Index(x, y)] = color & 0x00FFFFFF;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  const uint32_t* Data() const { return pixels_.data(); }
  uint32_t* MutableData() { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

  // Copies a w x h block of src at (srcX, srcY) to (dstX, dstY), clipped to both surfaces.
  // src may be this surface; overlapping blocks copy as if through a temporary.
  void BitBlt(int dstX, int dstY, int w, int h, const RasterSurface& src, int srcX, int srcY);

  // An RGB PNG of the surface (for debugging and picture tests); false when it cannot be written
  // or the surface is empty.
  bool SavePng(const std::string& path) const;

  friend bool operator==(const RasterSurface&, const RasterSurface&) = default;

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};
