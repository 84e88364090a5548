/*
 * Tests RasterSurface: how it stores pixels, how BitBlt clips against both surfaces, how it copies
 * within one surface when the areas overlap, and how it saves PNG files, including that a failed
 * save leaves the earlier file as it was. Numbered fills a surface with values that differ pixel
 * by pixel, so a misplaced pixel shows. ExpectedBlit works out the wanted result one destination
 * pixel at a time, apart from BitBlt, so each blit case can compare the whole surface. The PNG
 * tests write into KYRAX_TEST_OUT_DIR. The full-disk case limits space with
 * LimitDiskSpaceForTesting for a single save.
 */
#include "platform/RasterSurface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace raster_surface_test {

// Every pixel a different value.
RasterSurface Numbered(int w, int h, uint32_t base) {
  // Pixel (x,y) gets base + y*256 + x, so pixel (3,2) of Numbered(9,8,0x10000) holds 0x10000 + 515
  // = 0x10203. With widths under 256 no two pixels of one surface share a value. The bases 0x10000
  // and 0x200000 keep source values apart from destination values.
  RasterSurface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.SetPixelRaw(x, y, base + static_cast<uint32_t>(y * 256 + x));
  }
  return s;
}

// What BitBlt must give, worked out per destination pixel.
RasterSurface ExpectedBlit(const RasterSurface& dst, int dx, int dy, int w, int h, const RasterSurface& src, int sx,
                           int sy) {
  // Starts from a copy of the destination, so pixels outside the copied rectangle keep their old
  // values.
  RasterSurface out = dst;
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      // Offsets are worked out in int64_t, so cases such as dx = INT_MIN or w = INT_MAX cannot
      // overflow. A pixel is written only if it lies inside the w x h rectangle and its source
      // pixel lies inside src. Example: dx=-3, dy=-2 sends destination (0,0) to i=3, j=2, which
      // reads source (sx+3, sy+2).
      const int64_t i = int64_t{x} - dx, j = int64_t{y} - dy;
      if (i < 0 || j < 0 || i >= w || j >= h) continue;
      const int64_t fx = sx + i, fy = sy + j;
      if (fx < 0 || fy < 0 || fx >= src.Width() || fy >= src.Height()) continue;
      out.SetPixelRaw(x, y, src.Pixel(static_cast<int>(fx), static_cast<int>(fy)));
    }
  }
  return out;
}

// Reading off the surface gives 0 and writing there does nothing, as the writes at column 3,
// column -1 and row 2 show.
TEST(RasterSurface, HoldsColorValuesAndIgnoresPixelsOutside) {
  RasterSurface s(3, 2, RGB(1, 2, 3));
  EXPECT_EQ(s.Width(), 3);
  EXPECT_EQ(s.Height(), 2);
  // Index 5 is the last pixel of a 3x2 surface, so the fill colour reached the end of the buffer.
  EXPECT_EQ(s.Data()[5], RGB(1, 2, 3));
  s.SetPixelRaw(2, 1, 0xFF123456);  // the unused high byte stays 0
  EXPECT_EQ(s.Pixel(2, 1), 0x00123456u);
  EXPECT_EQ(s.Data()[1 * 3 + 2], 0x00123456u);  // row-major, stride = width
  // Each of these three coordinates is just outside a different edge of the 3x2 surface.
  s.SetPixelRaw(3, 0, 7);
  s.SetPixelRaw(-1, 0, 7);
  s.SetPixelRaw(0, 2, 7);
  EXPECT_EQ(s.Pixel(3, 0), 0u);
  EXPECT_EQ(s.Pixel(INT_MIN, INT_MAX), 0u);
  EXPECT_EQ(s, RasterSurface(s));

  s.Resize(4, 5, RGB(9, 9, 9));
  EXPECT_EQ(s.Width(), 4);
  EXPECT_EQ(s.Pixel(2, 1), RGB(9, 9, 9));  // nothing kept
  // A negative width leaves an empty surface, and reading from it gives 0.
  s.Resize(-3, 4);
  EXPECT_EQ(s.Width(), 0);
  EXPECT_EQ(s.Pixel(0, 0), 0u);
}

TEST(RasterSurface, BitBltClipsToBothSurfaces) {
  // Each case is a destination offset, a size and a source offset. The last four push dx+w and
  // sx+i past the int range, and ExpectedBlit's 64-bit sums decide which pixels, if any, must
  // change.
  const struct {
    int dx, dy, w, h, sx, sy;
  } cases[] = {
      {2, 3, 5, 4, 1, 1},                      // inside both
      {-3, -2, 8, 8, 0, 0},                    // left of and above the destination
      {1, 1, 8, 8, -4, -1},                    // left of and above the source
      {10, 7, 9, 9, 0, 0},                     // past the destination's right and bottom
      {0, 0, 30, 30, 5, 4},                    // past the source's right and bottom
      {-5, 2, 20, 3, -2, 6},                   // both at once
      {0, 0, -4, 5, 0, 0},                     // negative size: nothing
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {0, 0, INT_MAX, INT_MAX, INT_MIN, 0},
      {3, 2, INT_MAX, INT_MAX, 0, 0},
  };
  const RasterSurface src = Numbered(9, 8, 0x10000);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                    << c.sy);
    // A fresh destination for each case, so one blit cannot affect the next. Expected is taken
    // from it before BitBlt changes it.
    RasterSurface dst = Numbered(14, 11, 0x200000);
    const RasterSurface expected = ExpectedBlit(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy);
    dst.BitBlt(c.dx, c.dy, c.w, c.h, src, c.sx, c.sy);
    EXPECT_EQ(dst, expected);
  }
}

// Source and destination are one surface, and each move makes the 8x6 rectangle overlap itself in
// a different direction. The result must equal a copy made from an untouched snapshot, so a copy
// order that reads pixels it has already overwritten fails.
TEST(RasterSurface, BitBltWithinOneSurfaceCopiesAsThroughATemporary) {
  const struct {
    int dx, dy, sx, sy;
  } moves[] = {{3, 2, 0, 0}, {0, 0, 3, 2}, {2, 0, 0, 0}, {0, 0, 0, 3}, {0, 3, 2, 0}, {4, 0, 1, 5}};
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.dx << "," << m.dy << " from " << m.sx << "," << m.sy);
    RasterSurface s = Numbered(12, 10, 0x1000);
    // copy is the snapshot ExpectedBlit reads from, taken before s changes.
    const RasterSurface copy = s;
    const RasterSurface expected = ExpectedBlit(s, m.dx, m.dy, 8, 6, copy, m.sx, m.sy);
    s.BitBlt(m.dx, m.dy, 8, 6, s, m.sx, m.sy);
    EXPECT_EQ(s, expected);
  }
}

// The file is read back through libpng's simplified API as PNG_FORMAT_RGB, so the bytes compare as
// R, G, B per pixel whatever channel order the surface uses in memory.
TEST(RasterSurface, SavePngWritesRedGreenBlueInThatOrder) {
  RasterSurface s(3, 2, RGB(255, 255, 255));
  s.SetPixelRaw(0, 0, RGB(255, 0, 0));
  s.SetPixelRaw(1, 0, RGB(0, 255, 0));
  s.SetPixelRaw(2, 0, RGB(0, 0, 255));
  s.SetPixelRaw(1, 1, RGB(12, 34, 56));
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/raster_surface_colours.png";
  ASSERT_TRUE(s.SavePng(path));

  png_image image;
  // The simplified API needs a zeroed png_image with version set before
  // png_image_begin_read_from_file.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  // Row 0 is red, green, blue. Row 1 is white, (12,34,56), white.
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 12, 34, 56, 255, 255, 255};
  EXPECT_EQ(rgb, expected);

  // SavePng returns false both for a surface with no pixels and for a path whose folder does not
  // exist.
  EXPECT_FALSE(RasterSurface().SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/empty.png"));
  EXPECT_FALSE(s.SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/no/such/folder/x.png"));
}

// A picture that cannot be written whole leaves the one that was there as it was.
TEST(RasterSurface, SavePngOnAFullDiskKeepsTheOldPicture) {
  const std::string path = std::string(KYRAX_TEST_OUT_DIR) + "/raster_surface_full_disk.png";
  // A 4x4 picture is saved first, so there is an old file whose bytes must survive.
  ASSERT_TRUE(RasterSurface(4, 4, RGB(1, 2, 3)).SavePng(path));
  // Reads the whole file as raw bytes for an exact comparison.
  auto bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string old = bytes();
  // Space is limited to 0 for the one save and set back with -1 before any check runs.
  LimitDiskSpaceForTesting(0);
  const bool saved = RasterSurface(40, 40, RGB(200, 100, 50)).SavePng(path);
  LimitDiskSpaceForTesting(-1);
  EXPECT_FALSE(saved);
  EXPECT_EQ(bytes(), old);
}

}  // namespace raster_surface_test
