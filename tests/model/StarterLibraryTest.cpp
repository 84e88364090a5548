// The committed starter library (data/Kyrax.SHP, made by tools/make_starter_library.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/ShapeLibArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"

namespace fs = std::filesystem;

namespace starter_library_test {

// Path of the checked-in library under the source data folder; the round-trip test writes only to
// a copy of it.
const std::string kCommitted = std::string(KYRAX_SOURCE_DATA_DIR) + "/" + kStarterLibraryFile;

// Converts millimetres to model units at 100000 per millimetre, rounded, so Mm(2.54) is 254000.
constexpr int Mm(double mm) { return static_cast<int>(std::lround(mm * 100000.0)); }

// Reads the whole file as bytes; a path that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StarterLibrary : public ::testing::Test {
 protected:
  // The scope sends shell messages to shell_ only while the file loads, and a clean load must emit
  // none.
  void SetUp() override {
    ShellScope scope(shell_);
    std::string error;
    ASSERT_TRUE(set_.LoadFile(kCommitted, &error)) << error;
    EXPECT_TRUE(shell_.messages.empty());
  }

  ScriptedShell shell_;
  CShapeLibArray set_;
};

// One row per expected shape; the offsets are compared against the stored positions of pin 1, pin
// 2 and the last pin.
struct Footprint {
  std::string library;
  std::string name;
  int pins;
  double dx2, dy2;  // pin 2 relative to pin 1, mm
  double dxN, dyN;  // the last pin relative to pin 1, mm
  std::string pin1Pad;
  std::string otherPad;  // every other pin; empty for a shape of one pin
};

const std::vector<Footprint>& Table() {
  // Built once on first use and kept for the life of the test binary.
  static const std::vector<Footprint> table = [] {
    std::vector<Footprint> t = {
        {"SMD Passives", "R0402", 2, 1.00, 0, 1.00, 0, "SMT-RCT X=0.55 Y=0.60", "SMT-RCT X=0.55 Y=0.60"},
        {"SMD Passives", "C0402", 2, 1.00, 0, 1.00, 0, "SMT-RCT X=0.55 Y=0.60", "SMT-RCT X=0.55 Y=0.60"},
        {"SMD Passives", "R0603", 2, 1.60, 0, 1.60, 0, "SMT-RCT X=0.90 Y=0.95", "SMT-RCT X=0.90 Y=0.95"},
        {"SMD Passives", "C0603", 2, 1.60, 0, 1.60, 0, "SMT-RCT X=0.90 Y=0.95", "SMT-RCT X=0.90 Y=0.95"},
        {"SMD Passives", "R0805", 2, 1.90, 0, 1.90, 0, "SMT-RCT X=1.20 Y=1.40", "SMT-RCT X=1.20 Y=1.40"},
        {"SMD Passives", "C0805", 2, 1.90, 0, 1.90, 0, "SMT-RCT X=1.20 Y=1.40", "SMT-RCT X=1.20 Y=1.40"},
        {"SMD Passives", "R1206", 2, 3.00, 0, 3.00, 0, "SMT-RCT X=1.20 Y=1.80", "SMT-RCT X=1.20 Y=1.80"},
        {"SMD Passives", "C1206", 2, 3.00, 0, 3.00, 0, "SMT-RCT X=1.20 Y=1.80", "SMT-RCT X=1.20 Y=1.80"},
        {"SMD ICs", "SOT-23", 3, 1.90, 0, 0.95, -2.20, "SMT-RCT X=0.60 Y=0.90", "SMT-RCT X=0.60 Y=0.90"},
        {"SMD ICs", "SO-8", 8, 0, 1.27, 5.40, 0, "SMT-RCT X=1.55 Y=0.60", "SMT-RCT X=1.55 Y=0.60"},
        {"SMD ICs", "SO-14", 14, 0, 1.27, 5.40, 0, "SMT-RCT X=1.55 Y=0.60", "SMT-RCT X=1.55 Y=0.60"},
        {"SMD ICs", "SO-16", 16, 0, 1.27, 5.40, 0, "SMT-RCT X=1.55 Y=0.60", "SMT-RCT X=1.55 Y=0.60"},
        {"Through-hole", "DIP-8", 8, 0, 2.54, 7.62, 0, "SQR D=1.60 H=0.80", "CIR D=1.60 H=0.80"},
        {"Through-hole", "DIP-14", 14, 0, 2.54, 7.62, 0, "SQR D=1.60 H=0.80", "CIR D=1.60 H=0.80"},
        {"Through-hole", "DIP-16", 16, 0, 2.54, 7.62, 0, "SQR D=1.60 H=0.80", "CIR D=1.60 H=0.80"},
        {"Through-hole", "TO-92", 3, 1.27, 0, 2.54, 0, "SQR D=1.05 H=0.75", "CIR D=1.05 H=0.75"},
        {"Through-hole", "TO-220", 3, 2.54, 0, 5.08, 0, "SQR D=2.00 H=1.20", "CIR D=2.00 H=1.20"},
        {"Mechanical", "MH-M2.5", 1, 0, 0, 0, 0, "CIR D=5.00 H=2.70", ""},
        {"Mechanical", "MH-M3", 1, 0, 0, 0, 0, "CIR D=5.60 H=3.20", ""},
    };
    // Pin headers: one column numbered downwards, or two with the odd pins on the left.
    for (int columns = 1; columns <= 2; ++columns) {
      // n runs from 2 to 10 rows and is padded to two digits, so n = 5 gives HDR-1X05 and, with
      // two columns, HDR-2X05 with 10 pins.
      for (int n = 2; n <= 10; ++n) {
        const std::string name = "HDR-" + std::to_string(columns) + "X" + (n < 10 ? "0" : "") + std::to_string(n);
        // Distance from the first row to the last, so n = 5 gives 4 * 2.54 = 10.16 mm.
        const double last = (n - 1) * 2.54;
        if (columns == 1) {
          t.push_back({"Connectors", name, n, 0, 2.54, 0, last, "SQR D=1.70 H=1.00", "CIR D=1.70 H=1.00"});
        } else {
          // With two columns, pin 2 sits 2.54 mm right of pin 1, and the last pin is at the bottom
          // of that right column.
          t.push_back({"Connectors", name, 2 * n, 2.54, 0, 2.54, last, "SQR D=1.70 H=1.00",
                       "CIR D=1.70 H=1.00"});
        }
      }
    }
    return t;
  }();
  return table;
}

TEST_F(StarterLibrary, HoldsTheExpectedLibrariesAndShapes) {
  std::map<std::string, std::vector<std::string>> expected;
  // Groups the table's shape names by library; the order of the libraries is checked separately.
  for (const Footprint& f : Table()) expected[f.library].push_back(f.name);
  const std::vector<std::string> order = {"SMD Passives", "SMD ICs", "Through-hole", "Connectors", "Mechanical"};
  ASSERT_EQ(set_.GetLibraryCount(), static_cast<int>(order.size()));
  for (int i = 0; i < set_.GetLibraryCount(); ++i) {
    const CShapeLib& lib = *set_.GetLibrary(i);
    EXPECT_EQ(lib.GetName(), order[static_cast<size_t>(i)]);
    std::vector<std::string> names;
    for (int s = 0; s < lib.GetShapeCount(); ++s) names.push_back(lib.GetShapeName(s));
    std::vector<std::string> want = expected[lib.GetName()];
    // Sorting both sides makes the comparison ignore the order of shapes within a library.
    std::sort(names.begin(), names.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want) << lib.GetName();
  }
}

TEST_F(StarterLibrary, PinCountsPitchesAndPads) {
  for (const Footprint& f : Table()) {
    SCOPED_TRACE(f.name);
    const CShapeLib* lib = set_.FindLibrary(f.library);
    ASSERT_NE(lib, nullptr);
    const int i = lib->FindShape(f.name);
    ASSERT_GE(i, 0);
    const CShape& shape = *lib->GetShape(i);
    ASSERT_EQ(shape.GetPinCount(), f.pins);
    const CPoint p1 = shape.GetPadPos(0);
    const CPoint pn = shape.GetPadPos(f.pins - 1);
    EXPECT_EQ(CPoint(pn.x - p1.x, pn.y - p1.y), CPoint(Mm(f.dxN), Mm(f.dyN)));
    const CPadStackArray& pads = lib->GetPadStacks();
    EXPECT_EQ(pads.GetPadStackName(shape.GetPadStackIndex(0)), f.pin1Pad);
    if (f.pins > 1) {
      const CPoint p2 = shape.GetPadPos(1);
      EXPECT_EQ(CPoint(p2.x - p1.x, p2.y - p1.y), CPoint(Mm(f.dx2), Mm(f.dy2)));
    }
    // The trace names the shape, and the streamed p names the pin whose padstack differs.
    for (int p = 1; p < f.pins; ++p) EXPECT_EQ(pads.GetPadStackName(shape.GetPadStackIndex(p)), f.otherPad) << p;

    // Surface-mount shapes are referenced to their centre, through-hole ones to pin 1.
    const bool tht = pads.GetPad(shape.GetPadStackIndex(0), CPadStack::kDrillSlot) != nullptr;
    EXPECT_EQ(lib->GetShapeRefPoint(i), tht ? p1 : lib->GetShapeCentre(i));
    // Together with the line above, this requires the chosen reference point to be the origin of
    // the shape's coordinates.
    EXPECT_EQ(lib->GetShapeRefPoint(i), CPoint(0, 0));
  }
}

TEST_F(StarterLibrary, PadstacksAreWhatTheBuildersMake) {
  for (int l = 0; l < set_.GetLibraryCount(); ++l) {
    const CPadStackArray& pads = set_.GetLibrary(l)->GetPadStacks();
    for (int s = 0; s < pads.GetCount(); ++s) {
      const CPadStack& p = *pads.GetPadStack(s);
      SCOPED_TRACE(p.GetName());
      EXPECT_TRUE(p.IsShapePad());
      // The dummy entry is only checked for the shape-pad flag, since there is no geometry to
      // rebuild.
      if (p.GetName() == CPadStackArray::kDummyName) continue;
      CPadStack rebuilt;
      // Slot 1 is the top copper, and its kind and rectangle are all the rebuild takes from p.
      const CPad& top = p.GetSlot(1);
      if (p.GetPadType() == CPadStack::kTypeSmt) {
        rebuilt.MakeSmt(top.GetShapeKind(), top.GetRect(), 5000, 0);
      } else {
        ASSERT_EQ(p.GetPadType(), CPadStack::kTypeTht);
        const int hole = p.GetHoleSize();
        // The ring is the copper left on each side of the hole, (width - hole) / 2, so a 1.60 mm
        // pad with a 0.80 mm hole gives 0.40 mm.
        rebuilt.MakeThroughHole(top.GetShapeKind(), top.GetRect(), hole, (top.GetWidth() - hole) / 2, 5000);
      }
      rebuilt.SetShapePad();
      // Matching shape and name show that each stored padstack's name follows from its geometry as
      // the builders produce it.
      EXPECT_TRUE(rebuilt.IsEqualShape(p));
      EXPECT_EQ(rebuilt.GetName(), p.GetName());
    }
  }
}

// Distance from a point to a pad placed at its pin (0 inside): a circle for round pads, else the
// rectangle.
double DistanceToPad(double x, double y, const CRect& r, bool round) {
  if (round) {
    // Round pads use the rectangle's width as the diameter: the distance from the centre minus the
    // radius, clamped at 0.
    return std::max(0.0, std::hypot(x - (r.left + r.right) / 2.0, y - (r.top + r.bottom) / 2.0) - (r.right - r.left) / 2.0);
  }
  // On each axis this is the distance outside the rectangle, or 0 within its span; the hypotenuse
  // then covers the corners.
  const double dx = std::max({r.left - x, 0.0, x - r.right});
  const double dy = std::max({r.top - y, 0.0, y - r.bottom});
  return std::hypot(dx, dy);
}

// Copper of different pins stays apart, and the silkscreen keeps off the copper.
TEST_F(StarterLibrary, PadsAndSilkscreenKeepTheirDistance) {
  for (int l = 0; l < set_.GetLibraryCount(); ++l) {
    const CShapeLib& lib = *set_.GetLibrary(l);
    const CPadStackArray& pads = lib.GetPadStacks();
    for (int i = 0; i < lib.GetShapeCount(); ++i) {
      const CShape& shape = *lib.GetShape(i);
      SCOPED_TRACE(shape.GetName());
      std::vector<CRect> copper;
      std::vector<bool> round;
      for (int p = 0; p < shape.GetPinCount(); ++p) {
        // Kind and rectangle of slot 1, the top copper, relative to the pin, then shifted to the
        // pin's position.
        round.push_back(pads.GetPadKind(shape.GetPadStackIndex(p), 1) == PAD_ROUND);
        CRect r = pads.GetPadRect(shape.GetPadStackIndex(p), 1);
        const CPoint at = shape.GetPadPos(p);
        copper.emplace_back(r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y);
      }
      for (size_t a = 0; a < copper.size(); ++a) {
        for (size_t b = a + 1; b < copper.size(); ++b) {
          const CRect& p = copper[a];
          const CRect& q = copper[b];
          // Negative gaps on both axes mean the rectangles overlap; the larger gap is the
          // clearance along the better-separated axis, and it must be at least 0.20 mm.
          const double gapX = std::max(q.left - p.right, p.left - q.right);
          const double gapY = std::max(q.top - p.bottom, p.top - q.bottom);
          EXPECT_GE(std::max(gapX, gapY), Mm(0.20)) << "pins " << a + 1 << " and " << b + 1;
        }
      }

      // Record 0 must be a move with pen 0, so every drawn record r has a start point at r - 1.
      ASSERT_GT(shape.GetLineCount(), 1);
      EXPECT_EQ(shape.GetLinePen(0), 0);
      for (int r = 0; r < shape.GetLineCount(); ++r) {
        EXPECT_EQ(shape.GetLineLayer(r), 21);
        // Moves draw nothing, so they need no clearance.
        if (shape.GetLinePen(r) == 0) continue;
        const double halfPen = lib.GetPenWidth(shape.GetLinePen(r)) / 2.0;
        EXPECT_GT(halfPen, 0);
        const CPoint a = shape.GetLinePoint(r - 1);
        const CPoint b = shape.GetLinePoint(r);
        // Samples 101 points along the segment, both ends included, against every pin's copper.
        for (int k = 0; k <= 100; ++k) {
          const double x = a.x + (b.x - a.x) * k / 100.0;
          const double y = a.y + (b.y - a.y) * k / 100.0;
          for (size_t c = 0; c < copper.size(); ++c) {
            // Half the pen width is subtracted so the stroke's edge, not its centre line, keeps
            // 0.10 mm from copper; ASSERT stops at the first offending point.
            ASSERT_GE(DistanceToPad(x, y, copper[c], round[c]) - halfPen, Mm(0.10)) << "record " << r << " pin " << c + 1;
          }
        }
      }
    }
  }
}

// The file is what the program itself would write back: loading and saving gives the same bytes.
TEST_F(StarterLibrary, SavingItBackChangesNothing) {
  // Works on a copy in the test output folder because SaveFile writes back to the loaded path, and
  // the committed file must stay unchanged.
  const fs::path dir = fs::path(KYRAX_TEST_OUT_DIR) / "starter";
  fs::create_directories(dir);
  const std::string copy = (dir / kStarterLibraryFile).string();
  fs::copy_file(kCommitted, copy, fs::copy_options::overwrite_existing);
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(copy));
  std::string error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  // Byte equality means the committed file holds nothing the loader drops and lacks nothing the
  // saver adds.
  EXPECT_EQ(ReadBytes(copy), ReadBytes(kCommitted));
}

TEST(StarterLibraryPath, FoundInTheDataFolder) {
  const fs::path empty = fs::path(KYRAX_TEST_OUT_DIR) / "starter-empty-datadir";
  fs::create_directories(empty);
  // Saves any existing value so the variable can be put back afterwards.
  const char* old = std::getenv("KYRAX_DATA_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("KYRAX_DATA_DIR", empty.c_str(), 1);
  // DefaultLibraryPath still has to reach the committed file, even though KYRAX_DATA_DIR names an
  // empty folder.
  const std::string path = DefaultLibraryPath();
  // The environment is restored before the asserts, so a failure cannot leave the override set for
  // later tests.
  if (saved) {
    ::setenv("KYRAX_DATA_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("KYRAX_DATA_DIR");
  }
  ASSERT_TRUE(fs::exists(path)) << path;
  // equivalent compares the files themselves, so a differently spelled path to the same file also
  // passes.
  EXPECT_TRUE(fs::equivalent(path, kCommitted)) << path;
}

// A contact sheet of every shape as the library editor previews it: silkscreen, top copper,
// drill holes. Look at starter_library.png after a change of the generator.
TEST_F(StarterLibrary, ContactSheet) {
  constexpr int kCell = 150;
  constexpr int kColumns = 8;
  int count = 0;
  for (int l = 0; l < set_.GetLibraryCount(); ++l) count += set_.GetLibrary(l)->GetShapeCount();
  // Rows round up, so the table's 37 shapes fill 8 columns in 5 rows, a sheet of 1200 by 750
  // pixels.
  RasterSurface surface(kColumns * kCell, (count + kColumns - 1) / kColumns * kCell, RGB(0, 0, 0));
  RasterDC dc(surface);
  int cell = 0;
  for (int l = 0; l < set_.GetLibraryCount(); ++l) {
    // EditLibrary gives write access, which SetScale needs.
    CShapeLib& lib = *set_.EditLibrary(l);
    for (int i = 0; i < lib.GetShapeCount(); ++i, ++cell) {
      // Each shape fills its cell: pads reach beyond the pin positions, so leave a margin.
      const CRect b = lib.GetShapeRect(i);
      // The larger side of the shape's rectangle plus 3 mm of margin for pads that reach past it.
      const int size = std::max(b.right - b.left, b.bottom - b.top) + Mm(3.0);
      // Model units per pixel so that size fits in 140 pixels, and at least 1; a 10 mm side gives
      // 1300000 / 140 = 9285.
      const int scale = std::max(1, size / (kCell - 10));
      lib.SetScale(scale);
      const int cx = (cell % kColumns) * kCell + kCell / 2;
      const int cy = (cell / kColumns) * kCell + kCell / 2;
      // Offset in model units chosen so that dividing by scale puts the centre of the shape's
      // rectangle on the cell centre (cx, cy).
      const int x = cx * scale - (b.left + b.right) / 2;
      const int y = cy * scale - (b.top + b.bottom) / 2;
      dc.SelectPen(DcPen{PS_SOLID, 1, RGB(200, 40, 40)});
      dc.SelectBrush(DcBrush::SolidBrush(RGB(200, 40, 40)));
      // Layer 1 is filled red first, then layer 26 in black over it for the holes, then layer 21
      // outlined in yellow; each later layer covers the earlier ones.
      lib.DrawShapeLayer(dc, i, x, y, 1);
      dc.SelectPen(DcPen{PS_SOLID, 1, RGB(0, 0, 0)});
      dc.SelectBrush(DcBrush::SolidBrush(RGB(0, 0, 0)));
      lib.DrawShapeLayer(dc, i, x, y, 26);
      dc.SelectPen(DcPen{PS_SOLID, 1, RGB(240, 240, 0)});
      lib.DrawShapeLayer(dc, i, x, y, 21);
      // Pin 1's copper, between its hole and its edge.
      const CShape& shape = *lib.GetShape(i);
      const CPoint p1 = shape.GetPadPos(0);
      const int s = shape.GetPadStackIndex(0);
      // The point halfway between the hole's edge and the pad's edge, on the +x side of pin 1, in
      // model units.
      const int ring = (lib.GetPadStacks().GetPadWidth(s, 1) / 2 + lib.GetPadStacks().GetPadStack(s)->GetHoleSize() / 2) / 2;
      // Maps the point as the drawing does, (model + offset) / scale; the pixel must still be
      // copper red, so the black hole layer did not cover the ring.
      EXPECT_EQ(surface.Pixel((p1.x + ring + x) / scale, (p1.y + y) / scale), RGB(200, 40, 40)) << lib.GetShapeName(i);
    }
  }
  // Writes the sheet for visual inspection; only the write itself is asserted.
  ASSERT_TRUE(surface.SavePng(std::string(KYRAX_TEST_OUT_DIR) + "/starter_library.png"));
}

}  // namespace starter_library_test
