/*
 * Tests RasterDC, which renders GDI-style primitives onto an in-memory RasterSurface, by reading
 * the pixels back. Each test builds a surface, wraps it in a RasterDC, selects pens, brushes and
 * fonts, and draws. It then compares Pixel values with exact text pictures, geometric distances or
 * an untouched copy of the surface. Helpers turn regions into text, count changed pixels and fill
 * surfaces with noise so that misplaced writes show. Raster operations, line styles, fill rules,
 * hatch anchoring, text, clipping and huge coordinates each get a test, and a last test saves a
 * composite image for viewing.
 */
#include "platform/RasterDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace raster_dc_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// DcPen is built as {style, width, color}; width 1 and a solid style are the defaults, so most
// cases pass only a colour.
DcPen Pen(COLORREF color, int width = 1, int style = PS_SOLID) { return DcPen{style, width, color}; }
// A PS_NULL pen draws no outline, so a filled shape shows only its brush.
DcPen NullPen() { return DcPen{PS_NULL, 0, 0}; }

// The pixels of `area` as text, one string a row: the character of a colour in `legend`, '.'
// for any other colour.
std::vector<std::string> Picture(const RasterSurface& s, const CRect& area, const std::map<COLORREF, char>& legend) {
  std::vector<std::string> rows;
  for (int y = area.top; y < area.bottom; ++y) {
    std::string row;
    for (int x = area.left; x < area.right; ++x) {
      auto it = legend.find(s.Pixel(x, y));
      row += it == legend.end() ? '.' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// Counts the pixels over the whole surface that differ from `color`, the usual measure of how much
// a primitive drew.
int CountNot(const RasterSurface& s, COLORREF color) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) != color;
  }
  return n;
}

// A background where every pixel differs from its neighbours, so misplaced writes show.
RasterSurface Noise(int w, int h) {
  RasterSurface s(w, h);
  // The fixed seed makes the noise the same on every run, so a copy taken before drawing can be
  // compared exactly.
  uint32_t v = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      v = v * 1103515245u + 12345u;
      s.SetPixelRaw(x, y, v >> 8);
    }
  }
  return s;
}

TEST(RasterDC, EveryBinaryRasterOperationCombinesPenAndDestinationBitwise) {
  // With these values R2_XORPEN gives 0xC3A55A ^ 0x66F00F = 0xA55555. Every result that uses ~ is
  // masked to 24 bits because ~ on a COLORREF also sets the unused top byte.
  const COLORREF d = 0x00C3A55A, p = 0x0066F00F;
  const struct {
    int rop;
    COLORREF expected;
  } cases[] = {
      {R2_BLACK, 0},
      {R2_NOTMERGEPEN, ~(d | p) & 0xFFFFFF},
      {R2_MASKNOTPEN, d & ~p},
      {R2_NOTCOPYPEN, ~p & 0xFFFFFF},
      {R2_MASKPENNOT, p & ~d},
      {R2_NOT, ~d & 0xFFFFFF},
      {R2_XORPEN, d ^ p},
      {R2_NOTMASKPEN, ~(d & p) & 0xFFFFFF},
      {R2_MASKPEN, d & p},
      {R2_NOTXORPEN, ~(d ^ p) & 0xFFFFFF},
      {R2_NOP, d},
      {R2_MERGENOTPEN, (d | ~p) & 0xFFFFFF},
      {R2_COPYPEN, p},
      {R2_MERGEPENNOT, (p | ~d) & 0xFFFFFF},
      {R2_MERGEPEN, d | p},
      {R2_WHITE, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rop);
    RasterSurface s(4, 1, d);
    RasterDC dc(s);
    // The pen and the brush carry the same colour, so the line path and the fill path must apply
    // the operation the same way.
    dc.SelectPen(Pen(p));
    dc.SelectBrush(DcBrush::SolidBrush(p));
    // SetROP2 returns the previous mode, which is R2_COPYPEN on a new context.
    EXPECT_EQ(dc.SetROP2(c.rop), R2_COPYPEN);
    dc.MoveTo(0, 0);
    dc.LineTo(1, 0);  // pen: pixel 0
    dc.SelectPen(NullPen());
    dc.Rectangle(2, 0, 3, 1);  // brush: pixel 2
    EXPECT_EQ(s.Pixel(0, 0), c.expected);
    // Pixels 1 and 3 keep the destination colour: the thin line stops before its end pixel, and
    // the rectangle excludes its right column.
    EXPECT_EQ(s.Pixel(1, 0), d);
    EXPECT_EQ(s.Pixel(2, 0), c.expected);
    EXPECT_EQ(s.Pixel(3, 0), d);
  }
  RasterSurface s(1, 1);
  RasterDC dc(s);
  // Codes outside the sixteen operations return 0 and leave the current mode unchanged.
  EXPECT_EQ(dc.SetROP2(0), 0);  // refused
  EXPECT_EQ(dc.SetROP2(17), 0);
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

// Drawing twice with R2_NOT or R2_XORPEN must give back every pixel, which holds only when each
// primitive touches each pixel once.
TEST(RasterDC, InvertingTwiceRestoresTheSurface) {
  const CPoint zigzag[] = {{5, 5}, {60, 20}, {8, 22}, {62, 40}, {30, 4}, {30, 60}};
  const CPoint star[] = {{40, 5}, {52, 60}, {10, 25}, {70, 25}, {28, 60}};
  const std::vector<std::pair<const char*, std::function<void(RasterDC&)>>> shapes = {
      {"thin line", [](RasterDC& dc) { dc.MoveTo(3, 70); dc.LineTo(77, 2); }},
      {"dashed polyline, gaps opaque",
       [&](RasterDC& dc) {
         dc.SelectPen(Pen(kBlue, 1, PS_DASHDOT));
         dc.Polyline(zigzag, 6);
       }},
      {"wide polyline over itself",
       [&](RasterDC& dc) {
         dc.SelectPen(Pen(kBlue, 7));
         dc.Polyline(zigzag, 6);
       }},
      {"self-intersecting polygon, hatch brush",
       [&](RasterDC& dc) {
         dc.SelectBrush(DcBrush::HatchBrush(HS_DIAGCROSS, kRed));
         dc.Polygon(star, 5);
       }},
      {"polygon, wide pen",
       [&](RasterDC& dc) {
         dc.SelectPen(Pen(kRed, 4));
         dc.Polygon(star, 5);
       }},
      {"rectangle, wide pen", [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 5)); dc.Rectangle(10, 10, 50, 40); }},
      {"ellipse, thin pen", [](RasterDC& dc) { dc.Ellipse(4, 6, 71, 58); }},
      {"ellipse, wide pen", [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 6)); dc.Ellipse(4, 6, 71, 58); }},
      {"opaque text", [](RasterDC& dc) { dc.TextOut(2, 20, "Kyrax Wg"); }},
      {"transparent text",
       [](RasterDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SelectFont(DcFont{30, 700, true});
         dc.TextOut(-5, 30, "ffi AV");
       }},
  };
  // Both self-inverting operations are run on every shape.
  for (int rop : {R2_NOT, R2_XORPEN}) {
    for (const auto& [name, draw] : shapes) {
      SCOPED_TRACE(std::string(name) + (rop == R2_NOT ? " NOT" : " XOR"));
      // A fresh noise surface for each case, so each pair of draws starts from the same pixels.
      const RasterSurface original = Noise(80, 72);
      RasterSurface s = original;
      RasterDC dc(s);
      dc.SetROP2(rop);
      // The colours matter only under R2_XORPEN; under R2_NOT the result is ~d whatever the
      // colour, so only coverage counts.
      dc.SelectPen(Pen(RGB(10, 100, 200)));
      dc.SetTextColor(RGB(10, 200, 30));
      dc.SetBkColor(RGB(90, 90, 220));
      draw(dc);
      // The first draw must change something, or the comparison after the second draw would say
      // nothing.
      EXPECT_NE(s, original);
      draw(dc);
      // Drawing the same shape a second time must give back every pixel of the noise.
      EXPECT_EQ(s, original);
    }
  }
}

double SegmentDistance(double px, double py, CPoint a, CPoint b) {
  // Distance from (px, py) to segment ab. t is the projection along ab, clamped to [0, 1] so that
  // points beyond an end measure to that end point, which models the round caps. For a=(0,0),
  // b=(10,0) and the point (-4,3), t is -0.4, clamped to 0, giving 5.
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // A zero-length segment gives t = 0, the distance to its single point.
  double t = len2 == 0 ? 0 : ((px - a.x) * dx + (py - a.y) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

TEST(RasterDC, WidePolylineCoversEveryPixelWithinHalfTheWidthOnce) {
  const struct {
    std::vector<CPoint> points;
    int width;
  } cases[] = {
      {{{10, 10}, {50, 14}, {12, 20}}, 6},                 // acute turn, segments overlap
      {{{10, 30}, {50, 30}, {20, 30}, {40, 31}}, 5},       // back and forth along itself
      {{{5, 5}, {55, 45}, {5, 45}, {55, 5}}, 2},           // crossing itself
      {{{30, 25}, {30, 25}}, 9},                           // a dot
      {{{-20, 10}, {40, 70}, {70, -5}}, 11},               // leaving the surface
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    RasterSurface s(64, 50, kBlack);
    RasterDC dc(s);
    // XOR of red on black makes a pixel red after one touch and black again after two. The exact
    // comparison below therefore fails both for missing coverage and for joints or overlaps that
    // were drawn twice.
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(Pen(kRed, c.width));
    dc.Polyline(c.points.data(), static_cast<int>(c.points.size()));
    // A pixel is inked when its centre is closer than half the width to some segment; width 5
    // gives r = 2.5.
    const double r = c.width / 2.0;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        double d = 1e9;
        // Minimum over all segments; the dot case has one segment of zero length.
        for (size_t i = 0; i + 1 < c.points.size(); ++i) d = std::min(d, SegmentDistance(x, y, c.points[i], c.points[i + 1]));
        if (std::abs(d - r) < 1e-9) continue;  // exactly on the edge: either way
        // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
        ASSERT_EQ(s.Pixel(x, y), d < r ? kRed : kBlack) << x << "," << y << " at distance " << d;
      }
    }
  }
}

TEST(RasterDC, WidePenHasRoundCapsAndAZeroLengthLineIsADot) {
  RasterSurface s(64, 64, kWhite);
  RasterDC dc(s);
  // Width 9 gives a radius of 4.5, which decides every inked-or-not pair below.
  dc.SelectPen(Pen(kBlack, 9));
  dc.MoveTo(10, 10);
  dc.LineTo(30, 10);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(30, 10));
  EXPECT_EQ(s.Pixel(6, 10), kBlack);   // 4 before the start
  EXPECT_EQ(s.Pixel(5, 10), kWhite);
  EXPECT_EQ(s.Pixel(34, 10), kBlack);  // the end is capped too
  EXPECT_EQ(s.Pixel(35, 10), kWhite);
  EXPECT_EQ(s.Pixel(7, 7), kBlack);    // 4.24 from the start
  EXPECT_EQ(s.Pixel(6, 7), kWhite);    // 5.0 from it: a square cap would have it
  EXPECT_EQ(s.Pixel(33, 13), kBlack);
  EXPECT_EQ(s.Pixel(34, 13), kWhite);
  // (20,14) lies 4 below the segment and is inked, while (20,15) lies 5 below and is not, so the
  // body has the same half-width as the caps.
  EXPECT_EQ(s.Pixel(20, 14), kBlack);
  EXPECT_EQ(s.Pixel(20, 15), kWhite);

  RasterSurface dot(16, 16, kWhite);
  RasterDC dotDc(dot);
  // Radius 2.5: of the 25 offsets in -2..2, those with dx² + dy² < 6.25 are all but the 4 corners,
  // 21 pixels.
  dotDc.SelectPen(Pen(kBlack, 5));
  dotDc.MoveTo(8, 8);
  dotDc.LineTo(8, 8);
  EXPECT_EQ(CountNot(dot, kWhite), 21);  // the points within 2.5 of the centre
  dotDc.SelectPen(Pen(kBlack, 1));
  // A thin line never draws its end pixel, and here the end is the start.
  dotDc.MoveTo(2, 2);
  dotDc.LineTo(2, 2);
  EXPECT_EQ(dot.Pixel(2, 2), kWhite);  // a thin one draws nothing
}

TEST(RasterDC, ThinLineStopsBeforeItsEndPixelInEveryDirection) {
  // Ends around (20, 20) on every axis and diagonal and between them, plus (33, 25) and the
  // one-step (21, 21).
  const CPoint ends[] = {{30, 20}, {30, 24}, {30, 30}, {26, 30}, {20, 30}, {13, 30}, {10, 30}, {10, 27},
                         {10, 20}, {10, 13}, {10, 10}, {17, 10}, {20, 10}, {23, 10}, {30, 10}, {30, 17},
                         {33, 25}, {21, 21}};
  for (CPoint end : ends) {
    SCOPED_TRACE(testing::Message() << end.x << "," << end.y);
    RasterSurface s(40, 40, kWhite);
    RasterDC dc(s);
    dc.MoveTo(20, 20);
    dc.LineTo(end);
    const int dx = end.x - 20, dy = end.y - 20;
    EXPECT_EQ(s.Pixel(20, 20), kBlack);
    EXPECT_EQ(s.Pixel(end.x, end.y), kWhite);
    // One pixel per step along the major axis and none at the end: for (30, 24), dx = 10 and dy =
    // 4, so columns 20 to 29 get one pixel each.
    EXPECT_EQ(CountNot(s, kWhite), std::max(std::abs(dx), std::abs(dy)));
    // One pixel per step along the major axis, each within half a pixel of the true line.
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (s.Pixel(x, y) != kBlack) continue;
        if (std::abs(dx) >= std::abs(dy)) {
          // For the end (30, 24) at x = 25 the true line is at y = 22, so only row 22 may be inked
          // in that column.
          EXPECT_LE(std::abs((y - 20) - double(dy) * (x - 20) / dx), 0.5) << x << "," << y;
        } else {
          EXPECT_LE(std::abs((x - 20) - double(dx) * (y - 20) / dy), 0.5) << x << "," << y;
        }
      }
    }
  }
}

TEST(RasterDC, PolylineDrawsEachVertexOnceAndNotTheLast) {
  RasterSurface s(20, 20, kWhite);
  RasterDC dc(s);
  const CPoint pts[] = {{5, 5}, {15, 5}, {15, 15}};
  dc.Polyline(pts, 3);
  EXPECT_EQ(s.Pixel(5, 5), kBlack);
  EXPECT_EQ(s.Pixel(15, 5), kBlack);
  EXPECT_EQ(s.Pixel(15, 14), kBlack);
  EXPECT_EQ(s.Pixel(15, 15), kWhite);
  // Each segment inks its start but not its end: 10 pixels along the top and 10 down the side.
  // (15, 5) is drawn once by the second segment, and (15, 15) is never drawn.
  EXPECT_EQ(CountNot(s, kWhite), 20);
}

TEST(RasterDC, LineStylesRunOnAcrossVerticesAndFillGapsWhenOpaque) {
  std::vector<std::string> seen;
  for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
    SCOPED_TRACE(style);
    RasterSurface s(64, 8, kWhite);
    RasterDC dc(s);
    dc.SelectPen(Pen(kRed, 1, style));
    // Transparent gaps keep the white surface, so only the dashes show as '#'.
    dc.SetBkMode(TRANSPARENT);
    const CPoint row2[] = {{0, 2}, {7, 2}, {20, 2}, {61, 2}};
    dc.Polyline(row2, 4);
    dc.MoveTo(0, 4);
    dc.LineTo(61, 4);
    dc.MoveTo(0, 6);
    dc.LineTo(7, 6);
    dc.LineTo(20, 6);
    dc.LineTo(61, 6);
    const auto rows = Picture(s, CRect(0, 0, 64, 8), {{kRed, '#'}});
    // Rows 2, 4 and 6 are drawn as one polyline, one line and a chain of LineTo calls. Equal
    // pictures show that the pattern runs on across vertices instead of restarting at each one.
    EXPECT_EQ(rows[2], rows[4]);
    EXPECT_EQ(rows[6], rows[4]);
    EXPECT_NE(rows[4].find('#'), std::string::npos);
    // A gap must appear before the end, so the style really broke the line, and the pattern must
    // start with ink on the first pixel.
    EXPECT_NE(rows[4].substr(0, 61).find('.'), std::string::npos);
    EXPECT_EQ(rows[4][0], '#');
    seen.push_back(rows[4]);

    // Opaque: the gaps take the background colour.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kBlue);
    dc.MoveTo(0, 7);
    dc.LineTo(61, 7);
    const auto opaque = Picture(s, CRect(0, 7, 64, 8), {{kRed, '#'}, {kBlue, '-'}})[0];
    std::string expected = rows[4].substr(0, 61);
    std::replace(expected.begin(), expected.end(), '.', '-');
    // Column 61 is the end point and is not drawn, so columns 61 to 63 stay white.
    EXPECT_EQ(opaque, expected + "...");
  }
  // The four styles must give four different patterns.
  for (size_t i = 0; i < seen.size(); ++i) {
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  }
}

TEST(RasterDC, RectangleCoversRightAndBottomExclusive) {
  // The rectangle (2, 1, 10, 5) covers columns 2 to 9 and rows 1 to 4, because the right and
  // bottom coordinates are outside. A thin pen draws on the outermost of those pixels, and the
  // brush fills inside them.
  const struct {
    const char* name;
    DcPen pen;
    DcBrush brush;
    CRect rect;
    std::vector<std::string> picture;
  } cases[] = {
      {"pen and brush", Pen(kRed), DcBrush::SolidBrush(kBlue), {2, 1, 10, 5},
       {"............", "..RRRRRRRR..", "..RBBBBBBR..", "..RBBBBBBR..", "..RRRRRRRR..", "............"}},
      {"no brush", Pen(kRed), DcBrush::NullBrush(), {2, 1, 10, 5},
       {"............", "..RRRRRRRR..", "..R......R..", "..R......R..", "..RRRRRRRR..", "............"}},
      {"no pen", NullPen(), DcBrush::SolidBrush(kBlue), {2, 1, 10, 5},
       {"............", "..BBBBBBBB..", "..BBBBBBBB..", "..BBBBBBBB..", "..BBBBBBBB..", "............"}},
      // A wide pen straddles the outermost pixels, with round corners.
      {"wide pen", Pen(kRed, 3), DcBrush::SolidBrush(kBlue), {2, 1, 10, 9},
       {".RRRRRRRRRR.", ".RRRRRRRRRR.", ".RRRRRRRRRR.", ".RRRBBBBRRR.", ".RRRBBBBRRR.", ".RRRBBBBRRR.",
        ".RRRBBBBRRR.", ".RRRRRRRRRR.", ".RRRRRRRRRR.", ".RRRRRRRRRR."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool reversed : {false, true}) {
      // Each case is drawn once as given and once with its corners swapped, and both must give the
      // same picture.
      RasterSurface s(12, static_cast<int>(c.picture.size()), kWhite);
      RasterDC dc(s);
      dc.SelectPen(c.pen);
      dc.SelectBrush(c.brush);
      if (reversed) {
        dc.Rectangle(c.rect.right, c.rect.bottom, c.rect.left, c.rect.top);
      } else {
        dc.Rectangle(c.rect);
      }
      // In the width-3 case the outline spreads one pixel either side of the edge pixels, to
      // columns 1 to 10 and rows 0 to 9. That leaves the brush in columns 4 to 7 and rows 3 to 6.
      EXPECT_EQ(Picture(s, s.Bounds(), {{kRed, 'R'}, {kBlue, 'B'}}), c.picture);
    }
  }
}

TEST(RasterDC, EllipseFitsItsBoxAndTouchesEveryEdge) {
  {
    RasterSurface s(8, 8, kWhite);
    RasterDC dc(s);
    dc.SelectPen(Pen(kRed));
    dc.SelectBrush(DcBrush::SolidBrush(kBlue));
    // An 8 by 8 box yields this exact circle, reaching all four edges, with the right and bottom
    // coordinates outside.
    dc.Ellipse(0, 0, 8, 8);
    const std::vector<std::string> circle = {"..RRRR..", ".RBBBBR.", "RBBBBBBR", "RBBBBBBR",
                                             "RBBBBBBR", "RBBBBBBR", ".RBBBBR.", "..RRRR.."};
    EXPECT_EQ(Picture(s, s.Bounds(), {{kRed, 'R'}, {kBlue, 'B'}}), circle);
  }
  // Odd and even sizes, a one-pixel-wide box, a 2 by 2 box and one wider than tall.
  const CRect boxes[] = {{3, 2, 13, 12}, {2, 3, 21, 10}, {5, 3, 6, 11}, {4, 4, 6, 6}, {3, 3, 32, 23}};
  for (const CRect& box : boxes) {
    for (int width : {1, 4}) {
      SCOPED_TRACE(testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom
                                      << " pen " << width);
      RasterSurface s(36, 28, kWhite);
      RasterDC dc(s);
      dc.SelectPen(Pen(kRed, width));
      dc.SelectBrush(DcBrush::SolidBrush(kBlue));
      dc.Ellipse(box);
      const int grow = width / 2;  // a wide pen straddles the outline
      CRect outer = box;
      outer.InflateRect(grow, grow);
      // Only a thin pen must reach each edge row and column exactly; for a wide pen the flags
      // start true, so only the grown bound is checked.
      bool top = width > 1, bottom = width > 1, left = width > 1, right = width > 1;
      for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
          const COLORREF c = s.Pixel(x, y);
          if (c == kWhite) continue;
          // No ink may fall outside the box grown by half the pen width; with width 4 that is two
          // pixels on each side.
          ASSERT_TRUE(outer.PtInRect(CPoint(x, y))) << x << "," << y;
          top |= y == outer.top;
          bottom |= y == outer.bottom - 1;
          left |= x == outer.left;
          right |= x == outer.right - 1;
          // Symmetric about the centre of the box.
          EXPECT_EQ(s.Pixel(box.left + box.right - 1 - x, y), c);
          EXPECT_EQ(s.Pixel(x, box.top + box.bottom - 1 - y), c);
          // The outline closes: the interior never touches the outside.
          if (c == kBlue) {
            for (CPoint n : {CPoint(x - 1, y), CPoint(x + 1, y), CPoint(x, y - 1), CPoint(x, y + 1)}) {
              EXPECT_NE(s.Pixel(n.x, n.y), kWhite) << x << "," << y;
            }
          }
        }
      }
      EXPECT_TRUE(top && bottom && left && right);
    }
  }
}

TEST(RasterDC, PolygonAlternateFillCoversPixelCentresInside) {
  // Each picture is the 8 by 8 window where the shape lands after it is moved by (3, 2).
  const struct {
    const char* name;
    std::vector<CPoint> points;
    std::vector<std::string> picture;
  } cases[] = {
      {"triangle",
       {{0, 0}, {8, 0}, {0, 8}},
       {"########", "#######.", "######..", "#####...", "####....", "###.....", "##......", "#......."}},
      {"diamond",
       {{4, 0}, {8, 4}, {4, 8}, {0, 4}},
       {"........", "...##...", "..####..", ".######.", "########", ".######.", "..####..", "...##..."}},
      {"bow tie",
       {{0, 0}, {8, 8}, {8, 0}, {0, 8}},
       {"........", "#......#", "##....##", "###..###", "########", "###..###", "##....##", "#......#"}},
      {"wound twice round the middle",
       {{0, 0}, {8, 0}, {8, 8}, {2, 8}, {2, 2}, {6, 2}, {6, 6}, {0, 6}},
       {"########", "########", "##....##", "##....##", "##....##", "##....##", "..######", "..######"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface s(14, 12, kWhite);
    RasterDC dc(s);
    dc.SelectPen(NullPen());
    dc.SelectBrush(DcBrush::SolidBrush(kBlack));
    std::vector<CPoint> moved;
    for (CPoint p : c.points) moved.push_back(p + CPoint(3, 2));
    // The fill follows the alternate rule. In the last case the middle square is enclosed twice
    // and stays empty; in the bow tie both triangles fill.
    dc.Polygon(moved.data(), static_cast<int>(moved.size()));
    EXPECT_EQ(Picture(s, CRect(3, 2, 11, 10), {{kBlack, '#'}}), c.picture);
    // The total of inked pixels must equal the '#' count of the picture, so nothing was filled
    // outside the window.
    EXPECT_EQ(CountNot(s, kWhite), [&] {
      int n = 0;
      for (const auto& row : c.picture) n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      return n;
    }());
  }
}

TEST(RasterDC, PolygonOutlineIncludesTheClosingSegment) {
  RasterSurface s(10, 9, kWhite);
  RasterDC dc(s);
  dc.SelectPen(Pen(kRed));
  dc.SelectBrush(DcBrush::SolidBrush(kBlue));
  const CPoint square[] = {{2, 2}, {7, 2}, {7, 6}, {2, 6}};
  // With a thin pen the outline runs over the vertex pixels on all four sides, including the
  // closing segment from (2, 6) back to (2, 2).
  dc.Polygon(square, 4);
  EXPECT_EQ(Picture(s, s.Bounds(), {{kRed, 'R'}, {kBlue, 'B'}}),
            (std::vector<std::string>{"..........", "..........", "..RRRRRR..", "..RBBBBR..", "..RBBBBR..",
                                      "..RBBBBR..", "..RRRRRR..", "..........", ".........."}));
}

TEST(RasterDC, HatchBrushesRepeatEveryEightPixelsFromTheSurfaceOrigin) {
  // Steps through the six hatch styles, whose codes run consecutively from HS_HORIZONTAL to
  // HS_DIAGCROSS.
  for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
    SCOPED_TRACE(style);
    RasterSurface full(32, 32, kWhite);
    RasterDC dc(full);
    dc.SelectBrush(DcBrush::HatchBrush(style, kBlack));
    // PatBlt fills the whole surface with the brush, so the bare pattern can be read from it.
    dc.PatBlt(full.Bounds());
    auto on = [&](int x, int y) { return full.Pixel(x, y) == kBlack; };
    int count = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(on(x, y), on(x + 8, y));
        EXPECT_EQ(on(x, y), on(x, y + 8));
        count += on(x, y);
      }
    }
    EXPECT_GT(count, 0);
    // The pattern is anchored so that the surface origin is inked.
    EXPECT_TRUE(on(0, 0));
    // The direction of the lines.
    for (int y = 1; y < 31; ++y) {
      for (int x = 1; x < 31; ++x) {
        if (!on(x, y)) continue;
        switch (style) {
          case HS_HORIZONTAL: EXPECT_TRUE(on(x + 1, y) && !on(x, y + 1)); break;
          case HS_VERTICAL: EXPECT_TRUE(on(x, y + 1) && !on(x + 1, y)); break;
          case HS_FDIAGONAL: EXPECT_TRUE(on(x + 1, y + 1) && !on(x + 1, y) && !on(x + 1, y - 1)); break;
          case HS_BDIAGONAL: EXPECT_TRUE(on(x + 1, y - 1) && !on(x + 1, y) && !on(x + 1, y + 1)); break;
          case HS_CROSS: EXPECT_TRUE(on(x + 1, y) || on(x, y + 1)); break;
          case HS_DIAGCROSS: EXPECT_TRUE(on(x + 1, y - 1) || on(x + 1, y + 1)); break;
        }
      }
    }
    // A shape filled anywhere shows the same pattern, and only the hatch when transparent.
    RasterSurface part(32, 32, kBlue);
    RasterDC partDc(part);
    partDc.SelectBrush(DcBrush::HatchBrush(style, kBlack));
    partDc.SelectPen(NullPen());
    partDc.SetBkMode(TRANSPARENT);
    // The rectangle starts at (5, 3), off the 8-pixel grid. Matching `full` pixel for pixel shows
    // that the hatch follows surface coordinates, not the corner of the shape.
    partDc.Rectangle(5, 3, 27, 29);
    for (int y = 3; y < 29; ++y) {
      for (int x = 5; x < 27; ++x) EXPECT_EQ(part.Pixel(x, y), on(x, y) ? kBlack : kBlue) << x << "," << y;
    }
    partDc.SetBkMode(OPAQUE);
    partDc.SetBkColor(kRed);
    // Opaque mode paints the gaps of the hatch in the background colour.
    partDc.Rectangle(5, 3, 27, 29);
    for (int y = 3; y < 29; ++y) {
      for (int x = 5; x < 27; ++x) EXPECT_EQ(part.Pixel(x, y), on(x, y) ? kBlack : kRed) << x << "," << y;
    }
  }
}

TEST(RasterDC, DirectFillsIgnoreTheRasterOperation) {
  RasterSurface s(10, 10, RGB(1, 2, 3));
  RasterDC dc(s);
  // With XOR selected, any of these calls that obeyed the operation would leave a mixed colour
  // instead of the exact one.
  dc.SetROP2(R2_XORPEN);
  dc.FillSolidRect(CRect(5, 5, 0, 0), RGB(40, 50, 60));  // reversed corners still fill
  EXPECT_EQ(s.Pixel(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(s.Pixel(4, 4), RGB(40, 50, 60));
  EXPECT_EQ(s.Pixel(5, 5), RGB(1, 2, 3));
  dc.SelectBrush(DcBrush::SolidBrush(RGB(7, 8, 9)));
  dc.PatBlt(CRect(6, 6, 8, 8));
  EXPECT_EQ(s.Pixel(7, 7), RGB(7, 8, 9));
  dc.SetPixel(9, 9, RGB(70, 80, 90));
  EXPECT_EQ(s.Pixel(9, 9), RGB(70, 80, 90));
  dc.SelectBrush(DcBrush::NullBrush());
  dc.PatBlt(s.Bounds());
  // A null brush makes PatBlt draw nothing.
  EXPECT_EQ(s.Pixel(7, 7), RGB(7, 8, 9));
}

struct InkStats {
  // Pixels that differ from the paper.
  int changed = 0;
  // Changed pixels equal to the ink, that is, fully covered ones.
  int exact = 0;
  bool between = true;  // every changed pixel lies between the two colours, channel by channel
  // Starts inverted so the first changed pixel sets every side; it stays inverted if nothing
  // changed.
  CRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

// Gathers InkStats over the pixels that differ from `paper`. Smoothed glyph edges give blends, and
// the per-channel check requires each blend to lie between paper and ink.
InkStats Ink(const RasterSurface& s, COLORREF paper, COLORREF ink) {
  InkStats st;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const COLORREF c = s.Pixel(x, y);
      if (c == paper) continue;
      ++st.changed;
      st.exact += c == ink;
      // Checks the three 8-bit channels of the COLORREF in turn.
      for (int shift = 0; shift < 24; shift += 8) {
        const int v = (c >> shift) & 255, a = (paper >> shift) & 255, b = (ink >> shift) & 255;
        st.between = st.between && v >= std::min(a, b) && v <= std::max(a, b);
      }
      st.bounds = CRect(std::min(st.bounds.left, x), std::min(st.bounds.top, y), std::max(st.bounds.right, x + 1),
                        std::max(st.bounds.bottom, y + 1));
    }
  }
  return st;
}

TEST(RasterDC, TextDrawsInTheTextColorWithinItsCell) {
  const COLORREF ink = RGB(200, 30, 40);
  RasterSurface s(200, 40, kWhite);
  RasterDC dc(s);
  dc.SelectFont(DcFont{20});
  dc.SetTextColor(ink);
  dc.SetBkMode(TRANSPARENT);
  const CSize extent = dc.GetTextExtent("Hamburg");
  // The cell height equals the requested font height of 20.
  EXPECT_EQ(extent.cy, 20);
  dc.TextOut(10, 8, "Hamburg");
  const InkStats st = Ink(s, kWhite, ink);
  EXPECT_GT(st.changed, 100);
  EXPECT_GT(st.exact, 10);
  EXPECT_TRUE(st.between);
  EXPECT_GE(st.bounds.left, 10);
  // Ink may reach one column past the advance width, but no further.
  EXPECT_LE(st.bounds.right, 10 + extent.cx + 1);
  EXPECT_GE(st.bounds.top, 8);
  EXPECT_LE(st.bounds.bottom, 8 + extent.cy);
  EXPECT_GT(st.bounds.bottom, 8 + extent.cy * 3 / 4);  // the g hangs below the baseline

  // Opaque: the cell takes the background colour, the ink stays the same.
  RasterSurface o(200, 40, kWhite);
  RasterDC odc(o);
  odc.SelectFont(DcFont{20});
  odc.SetTextColor(ink);
  odc.SetBkColor(kBlue);
  odc.TextOut(10, 8, "Hamburg");
  const InkStats ost = Ink(o, kWhite, ink);
  // With a background the whole cell from (10, 8) to the extent is painted, so the changed area is
  // exactly the cell.
  EXPECT_EQ(ost.bounds, CRect(10, 8, 10 + extent.cx, 8 + extent.cy));
  EXPECT_EQ(o.Pixel(10, 8), kBlue);
  // Measured against the blue background, the fully inked pixels number the same as in transparent
  // mode.
  EXPECT_EQ(Ink(o, kBlue, ink).exact, st.exact);

  // Other raster operations use whole pixels: each changed pixel is the operation's result.
  RasterSurface x(200, 40, kWhite);
  RasterDC xdc(x);
  xdc.SelectFont(DcFont{20});
  xdc.SetTextColor(ink);
  xdc.SetBkMode(TRANSPARENT);
  xdc.SetROP2(R2_XORPEN);
  xdc.TextOut(10, 8, "Hamburg");
  // Under R2_XORPEN a pixel is either untouched or becomes white ^ ink, with no blends, so every
  // changed pixel counts as exact. Partly covered pixels now count whole, so there are more exact
  // pixels than with smoothing.
  const InkStats xst = Ink(x, kWhite, kWhite ^ ink);
  EXPECT_EQ(xst.changed, xst.exact);
  EXPECT_GT(xst.exact, st.exact);
}

TEST(RasterDC, TextExtentAddsUpAndFollowsTheFont) {
  RasterSurface s(10, 10);
  RasterDC dc(s);
  dc.SelectFont(DcFont{16});
  const CSize ab = dc.GetTextExtent("ab"), a = dc.GetTextExtent("a"), b = dc.GetTextExtent("b");
  // The widths of a and b add up to that of ab, with nothing added between the glyphs.
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(ab.cy, 16);
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
  const CSize regular = dc.GetTextExtent("Hamburg");
  dc.SelectFont(DcFont{16, 700});
  EXPECT_GT(dc.GetTextExtent("Hamburg").cx, regular.cx);  // the bold face
  dc.SelectFont(DcFont{32});
  // Doubling the height must widen the text by more than half.
  EXPECT_GT(dc.GetTextExtent("Hamburg").cx, regular.cx * 3 / 2);
  dc.SelectFont(DcFont{-16});  // a negative height is the em size: the cell is taller
  EXPECT_GT(dc.GetTextExtent("Hamburg").cy, 16);
}

TEST(RasterDC, TextIsReadAsWindows1252) {
  auto render = [](std::string_view text) {
    RasterSurface s(40, 30, kWhite);
    RasterDC dc(s);
    dc.SelectFont(DcFont{24});
    dc.TextOut(4, 2, text);
    return s;
  };
  // 0x80 is the euro sign, not the missing glyph that an unassigned code shows.
  EXPECT_NE(render("\x80"), render("\x81"));
  EXPECT_NE(render("\x80"), render("\xC7"));
  // Two codes that the code page leaves unassigned draw the same missing glyph.
  EXPECT_EQ(render("\x81"), render("\x8D"));
  // A byte above 0x7F draws differently from the plain letter e.
  EXPECT_NE(render("\xE9"), render("e"));
}

TEST(RasterDC, ClippingKeepsEveryPrimitiveInside) {
  const RasterSurface original = Noise(40, 40);
  RasterSurface s = original;
  RasterDC dc(s);
  dc.SetClipRect(CRect(20, 20, 10, 10));  // normalised
  EXPECT_EQ(dc.GetClipBox(), CRect(10, 10, 20, 20));
  dc.SelectPen(Pen(kRed, 5));
  dc.SelectBrush(DcBrush::SolidBrush(kBlue));
  // The wide pen and the solid brush cover the whole clip area, so every pixel inside changes
  // while the noise outside must stay.
  dc.Rectangle(0, 0, 40, 40);
  dc.MoveTo(0, 15);
  dc.LineTo(40, 15);
  dc.Ellipse(0, 0, 40, 40);
  const CPoint tri[] = {{0, 0}, {39, 5}, {5, 39}};
  dc.Polygon(tri, 3);
  dc.TextOut(0, 5, "Clipped text");
  dc.FillSolidRect(CRect(0, 0, 40, 12), kRed);
  dc.PatBlt(CRect(0, 0, 12, 40));
  dc.SetPixel(5, 5, kRed);
  dc.SetPixel(15, 15, kRed);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
      if (inside) {
        EXPECT_NE(s.Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
      } else {
        ASSERT_EQ(s.Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
      }
    }
  }

  dc.SetClipRect(CRect(30, -5, 60, 8));
  // The clip rectangle is intersected with the surface bounds.
  EXPECT_EQ(dc.GetClipBox(), CRect(30, 0, 40, 8));
  dc.SetClipRect(CRect(50, 50, 60, 60));  // off the surface: nothing draws
  EXPECT_TRUE(dc.GetClipBox().IsRectEmpty());
  const RasterSurface before = s;
  dc.Rectangle(0, 0, 40, 40);
  dc.TextOut(0, 0, "x");
  EXPECT_EQ(s, before);
  dc.SetClipRect(CRect());  // empty: the whole surface
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 40, 40));
  dc.SetClipRect(CRect(1, 1, 2, 2));
  // ResetClip makes the whole surface the clip area again.
  dc.ResetClip();
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 40, 40));
}

TEST(RasterDC, CoordinatesFarOutsideAreClippedBeforeDrawing) {
  // Two billion is close to INT_MAX, so the difference of two such coordinates, about four
  // billion, does not fit in an int.
  constexpr int kFar = 2000000000;
  {
    RasterSurface s(32, 32, kWhite);
    RasterDC dc(s);
    dc.MoveTo(-kFar, -kFar);
    dc.LineTo(kFar, kFar);
    // The diagonal still lands exactly on (k, k), one pixel per row.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(s.Pixel(k, k), kBlack) << k;
    EXPECT_EQ(CountNot(s, kWhite), 32);
  }
  {
    RasterSurface s(32, 32, kWhite);
    RasterDC dc(s);
    dc.SelectPen(Pen(kBlack, 5));
    dc.MoveTo(-kFar, 5);
    dc.LineTo(kFar, 5);
    // A width-5 pen at y = 5 covers rows 3 to 7, whose centres lie within 2.5 of the line: 32
    // times 5 pixels.
    EXPECT_EQ(CountNot(s, kWhite), 32 * 5);
    EXPECT_EQ(s.Pixel(31, 3), kBlack);
    EXPECT_EQ(s.Pixel(0, 7), kBlack);
  }
  {
    RasterSurface s(32, 32, kWhite);
    RasterDC dc(s);
    dc.SelectPen(NullPen());
    dc.SelectBrush(DcBrush::SolidBrush(kBlack));
    const CPoint tri[] = {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}};
    dc.Polygon(tri, 3);
    EXPECT_EQ(CountNot(s, kBlack), 0);  // the whole surface is inside
  }
  // Everything else just has to finish quickly and stay within the surface.
  const std::vector<std::function<void(RasterDC&)>> calls = {
      [](RasterDC& dc) { dc.Rectangle(-kFar, -kFar, kFar, kFar); },
      [](RasterDC& dc) { dc.Ellipse(-kFar, -kFar, kFar, kFar); },
      [](RasterDC& dc) { dc.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
      [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 7)); dc.Ellipse(-kFar, 3, kFar, 20); },
      [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 7)); dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
      [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 1, PS_DOT)); dc.MoveTo(INT_MIN, INT_MAX); dc.LineTo(INT_MAX, INT_MIN); },
      [](RasterDC& dc) { dc.MoveTo(INT_MIN, 3); dc.LineTo(INT_MAX, 4); },
      [](RasterDC& dc) { dc.SelectPen(Pen(kRed, 1000000)); dc.MoveTo(INT_MIN, INT_MIN); dc.LineTo(INT_MAX, 7); },
      [](RasterDC& dc) {
        const CPoint pts[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {5, 5}, {INT_MIN, INT_MAX}};
        dc.SelectPen(Pen(kRed, 3));
        dc.Polygon(pts, 5);
        dc.Polyline(pts, 5);
      },
      [](RasterDC& dc) { dc.TextOut(INT_MAX - 5, INT_MAX - 5, "far away"); dc.TextOut(INT_MIN, 3, "far away"); },
      [](RasterDC& dc) { dc.FillSolidRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), kRed); },
      [](RasterDC& dc) { dc.SetPixel(INT_MIN, INT_MAX, kRed); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    RasterSurface s(32, 32, kWhite);
    RasterDC dc(s);
    calls[i](dc);
    // Reaching this check shows that the call returned, and the surface keeps its size.
    EXPECT_EQ(s.Width(), 32);
  }
}

TEST(RasterDC, DrawsOnAResizedSurface) {
  RasterSurface s(8, 8, kWhite);
  RasterDC dc(s);
  dc.Rectangle(0, 0, 8, 8);
  // The surface is resized after the RasterDC was made; the context must draw to the new size and
  // clip by it.
  s.Resize(20, 12, kWhite);
  dc.SelectBrush(DcBrush::SolidBrush(kBlack));
  dc.Rectangle(0, 0, 20, 12);
  // The black brush and the default black pen together cover all 240 pixels.
  EXPECT_EQ(CountNot(s, kWhite), 20 * 12);
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 20, 12));
}

// One picture of everything, for a person to look at.
TEST(RasterDC, CompositePicture) {
  RasterSurface s(360, 240, RGB(250, 250, 245));
  RasterDC dc(s);
  dc.SelectFont(DcFont{14});
  int x = 8;
  for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
    dc.SelectPen(Pen(RGB(20, 20, 120), 1, style));
    dc.MoveTo(x, 8);
    dc.LineTo(x + 60, 60);
    x += 14;
  }
  dc.SelectPen(Pen(RGB(180, 40, 40), 9));
  const CPoint track[] = {{110, 20}, {170, 20}, {200, 50}, {200, 90}};
  dc.Polyline(track, 4);
  dc.SelectPen(Pen(kBlack));
  dc.SelectBrush(DcBrush::HatchBrush(HS_BDIAGONAL, RGB(0, 140, 0)));
  dc.SetBkMode(TRANSPARENT);
  const CPoint plane[] = {{220, 10}, {350, 20}, {330, 100}, {240, 80}};
  dc.Polygon(plane, 4);
  dc.SelectBrush(DcBrush::SolidBrush(RGB(230, 200, 0)));
  dc.SelectPen(Pen(RGB(120, 60, 0), 3));
  dc.Ellipse(20, 110, 90, 170);
  dc.SelectPen(Pen(kBlack));
  dc.Rectangle(100, 110, 160, 170);
  const CPoint star[] = {{220, 110}, {245, 180}, {185, 135}, {255, 135}, {195, 180}};
  dc.SelectBrush(DcBrush::SolidBrush(RGB(80, 80, 200)));
  dc.Polygon(star, 5);
  dc.SetROP2(R2_NOT);
  dc.SelectBrush(DcBrush::NullBrush());
  dc.Rectangle(90, 10, 240, 110);  // a rubber band
  dc.SetROP2(R2_COPYPEN);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(270, 120, "Kyrax \x80 \x93PCB\x94");
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(255, 255, 160));
  dc.SetTextColor(RGB(160, 0, 0));
  dc.SelectFont(DcFont{18, 700});
  dc.TextOut(270, 145, "U1 pin 14");
  // The clip is set last, so the wide line below shows a clipped edge in the picture.
  dc.SetClipRect(CRect(20, 180, 340, 230));
  dc.SelectPen(Pen(RGB(0, 120, 160), 15));
  dc.MoveTo(0, 240);
  dc.LineTo(360, 170);
  // ASSERT reports a failed save; the file goes to the test output directory.
  ASSERT_TRUE(s.SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/raster_composite.png"));
}

}  // namespace raster_dc_test
