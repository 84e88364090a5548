/*
 * Unit tests for CPour, a copper plane with a closed outline, fill settings, a flags word, fill
 * results in hatch lines and filled polygons, and an error marker. Planes are built through the
 * constructors and setters, then stored and read through Archive across file versions. Their
 * outlines are edited with the Outline* calls against a fake document. Selection, inside tests,
 * transforms, PrepareFill and the drawing calls are then run against recording and raster device
 * contexts. FakeOutlineDoc and FakeNets answer the plane's document and net queries with values
 * each test sets, and the last test covers PlaneNameForLayer.
 */
#include "model/Pour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "core/Geometry.h"
#include "model/DocServices.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "platform/Archive.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"

namespace pour_test {

// Units per millimetre: the drawing tests divide by the zoom, so with zoom 1000 one millimetre is
// 100 pixels.
constexpr int kMm = 100000;

// One plane record, with fields in the order the file holds them. The default version is high
// enough that every optional field is written. The reserved value 77 shows that a read keeps it,
// while a store writes 0 there.
struct PlaneRec {
  int32_t version = 20040201;
  std::string name = "Plane 1 - Signal Top";
  int32_t minSpace = 30000;
  int32_t reserved = 77;
  int32_t net = 4;
  int32_t layer = 1;
  CPoint seed{150000, 160000};
  int32_t fillStyle = 3;
  int32_t penWidth = 30100;
  int32_t hatchGrid = 90000;
  int32_t hatchRotation = 45000;
  int32_t flags = 0x2001;
  std::vector<CPoint> outline{{0, 0}, {0, 500000}, {500000, 500000}, {0, 0}};
  std::string netName = "GND";
};

// The body of a plane as a file of that version holds it.
ArchiveBytes PlaneBody(const PlaneRec& r) {
  ArchiveBytes out;
  out.I32(r.version);
  if (r.version > 8000) out.Str(r.name).I32(r.minSpace).I32(r.reserved);
  out.I32(r.net).I32(r.layer).I32(r.seed.x).I32(r.seed.y);
  out.I32(r.fillStyle).I32(r.penWidth).I32(r.hatchGrid).I32(r.hatchRotation).I32(r.flags);
  out.U16(static_cast<uint16_t>(r.outline.size()));
  for (CPoint p : r.outline) out.I32(p.x).I32(p.y);
  if (r.version > 8002) out.Str(r.netName);
  return out;
}

// The outline closes by repeating the first point. It runs up the y axis first, the opposite turn
// to the outlines the inside tests below call clockwise on the screen.
std::vector<CPoint> Square(int side = 10 * kMm) { return {{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}}; }

// Net -1 and solid fill. Pen 30100 and grid 60000 lie inside the clamp ranges, so they stay as
// given.
std::unique_ptr<CPour> PlaneWith(std::vector<CPoint> outline, int layer = 1) {
  auto p = std::make_unique<CPour>(-1, layer, 0, 0, CPour::kFillSolid, 30100, 60000, 45000);
  p->Outline() = std::move(outline);
  return p;
}

// SetEditState appends each state so a test can see which ones were asked for. The 50 by 40 mm
// board bounds OutlineSetPoint.
class FakeOutlineDoc : public PlaneOutlineServices {
 public:
  int zoom = 1000;
  CPoint scroll;
  CPoint cursor;
  int curLayer = 1;
  std::vector<int> editStates;
  int boardWidth = 50 * kMm;
  int boardHeight = 40 * kMm;

  int GetZoom() const override { return zoom; }
  CPoint GetScrollOffset() const override { return scroll; }
  CPoint GetCursor() const override { return cursor; }
  int GetCurLayer() const override { return curLayer; }
  void SetEditState(int state) override { editStates.push_back(state); }
  int GetBoardWidth() const override { return boardWidth; }
  int GetBoardHeight() const override { return boardHeight; }
};

class FakeNets : public PlaneNetLookup {
 public:
  std::vector<std::string> names;
  int count = -1;  // the list's own size unless set
  int forced = -2;  // an index FindNet answers whatever the name, unless -2

  int GetNetCount() const override { return count >= 0 ? count : static_cast<int>(names.size()); }
  // Returns the first index whose name is equal, or -1.
  int FindNet(std::string_view name) const override {
    if (forced != -2) return forced;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
};

// ---- construction and settings ----

TEST(PourTest, TheThreeConstructors) {
  // The default constructor, the one reading starts from, names the plane "NotNamed" and marks no
  // error with (-1, -1).
  const CPour read;
  EXPECT_EQ(read.GetName(), "NotNamed");
  EXPECT_EQ(read.GetMinSpace(), 0);
  EXPECT_EQ(read.GetReserved(), 0);
  EXPECT_EQ(read.GetNetName(), "");
  EXPECT_EQ(read.GetErrorPos(), CPoint(-1, -1));
  EXPECT_EQ(read.GetErrorCount(), 0);
  EXPECT_EQ(read.GetEditIndex(), 0);

  // This constructor clamps the same way ClampParameters does: pen 150000 drops to 100000, and
  // grid 50000 is raised to the pen. The flags start at 1 and the name is empty.
  const CPour made(5, 3, 100, 200, CPour::kFillCross, 150000, 50000, 45000);
  EXPECT_EQ(made.GetName(), "");
  EXPECT_EQ(made.GetNetName(), "");
  EXPECT_EQ(made.GetNet(), 5);
  EXPECT_EQ(made.GetLayer(), 3);
  EXPECT_EQ(made.GetSeed(), CPoint(100, 200));
  EXPECT_EQ(made.GetFillStyle(), 3);
  EXPECT_EQ(made.GetPenWidth(), 100000);
  EXPECT_EQ(made.GetHatchGrid(), 100000);
  EXPECT_EQ(made.GetHatchRotation(), 45000);
  EXPECT_EQ(made.GetFlags(), 1);
  EXPECT_EQ(made.GetErrorPos(), CPoint(-1, -1));
  EXPECT_TRUE(made.GetOutline().empty());
}

// Sets every field a copy might take, including the fill, the selection and a saved outline, to
// show what is left behind.
TEST(PourTest, CopyKeepsSettingsOutlineAndTheNetNameButNotTheFill) {
  auto src = PlaneWith(Square(), 3);
  src->SetName("Source");
  src->SetNet(7);
  src->SetNetName("GND");
  src->SetMinSpace(25000);
  src->SetFillStyle(CPour::kFillLine);
  src->SetThermalPads(true);
  src->SetExcludeVias(true);
  src->SetSelected(true);
  src->SetDisplayMode(CPour::kDisplayHatch);
  src->SetSeed({11, 12});
  src->SetEditIndex(2);
  src->SetErrorPos({5, 6});
  src->SetErrorCount(2);
  src->AddHatchLine({1, 2, 3, 4});
  src->AddFilledPolygon({{0, 0}, {1, 1}});
  src->OutlineSave();

  // With false the selected bit is dropped from the copied flags, and the hatch lines and filled
  // polygons are not copied.
  const CPour copy(*src, "Copy", false);
  EXPECT_EQ(copy.GetName(), "Copy");
  EXPECT_EQ(copy.GetNet(), 7);
  EXPECT_EQ(copy.GetNetName(), "GND");
  EXPECT_EQ(copy.GetLayer(), 3);
  EXPECT_EQ(copy.GetMinSpace(), 25000);
  EXPECT_EQ(copy.GetFillStyle(), CPour::kFillLine);
  EXPECT_EQ(copy.GetPenWidth(), 30100);
  EXPECT_EQ(copy.GetHatchGrid(), 60000);
  EXPECT_EQ(copy.GetHatchRotation(), 45000);
  EXPECT_EQ(copy.GetSeed(), CPoint(11, 12));
  EXPECT_EQ(copy.GetFlags(), src->GetFlags() & ~CPour::kFlagSelected);
  EXPECT_EQ(copy.GetEditIndex(), 2);
  EXPECT_EQ(copy.GetErrorPos(), CPoint(5, 6));
  EXPECT_EQ(copy.GetErrorCount(), 2);
  EXPECT_EQ(copy.GetOutline(), Square());
  EXPECT_TRUE(copy.GetHatchLines().empty());
  EXPECT_TRUE(copy.GetFilledPolygons().empty());

  // With true the copy is selected. The saved outline was not copied, so restoring it empties the
  // outline.
  CPour selectedCopy(copy, "Again", true);
  EXPECT_TRUE(selectedCopy.IsSelected());
  selectedCopy.OutlineRestore();  // nothing was saved in the copy
  EXPECT_TRUE(selectedCopy.GetOutline().empty());
}

// The pen is held to 10000 to 100000 first, then the grid to the pen up to 254000. So 5000 and
// 300000 give 10000 and 254000, and 30000 and 20000 give 30000 and 30000.
TEST(PourTest, ClampParametersKeepsPenAndGridInRange) {
  const struct {
    int pen, grid, wantPen, wantGrid;
  } cases[] = {
      {150000, 50000, 100000, 100000}, {5000, 300000, 10000, 254000}, {30000, 20000, 30000, 30000},
      {50000, 100000, 50000, 100000},  {-7, -7, 10000, 10000},         {100000, 254001, 100000, 254000},
  };
  for (const auto& c : cases) {
    CPour p;
    p.SetPenWidth(c.pen);
    p.SetHatchGrid(c.grid);
    p.ClampParameters();
    EXPECT_EQ(p.GetPenWidth(), c.wantPen) << c.pen << " " << c.grid;
    EXPECT_EQ(p.GetHatchGrid(), c.wantGrid) << c.pen << " " << c.grid;
  }
}

// Selected is 0x1000, thermal pads 0x2000, exclude net 0 0x4000 and exclude vias 0x8000, with the
// display mode in the low bits. Clearing two of them from 0xF003 leaves 0xA003.
TEST(PourTest, FlagBitsAndDisplayMode) {
  CPour p(0, 1, 0, 0, 1, 30000, 60000, 0);
  p.SetSelected(true);
  EXPECT_EQ(p.GetFlags(), 0x1001);
  p.SetThermalPads(true);
  p.SetExcludeNet0(true);
  p.SetExcludeVias(true);
  EXPECT_EQ(p.GetFlags(), 0xF001);
  p.SetDisplayMode(3);
  EXPECT_EQ(p.GetFlags(), 0xF003);
  EXPECT_EQ(p.GetDisplayMode(), 3);
  p.SetExcludeNet0(false);
  p.SetSelected(false);
  EXPECT_EQ(p.GetFlags(), 0xA003);
  EXPECT_TRUE(p.GetThermalPads());
  EXPECT_FALSE(p.GetExcludeNet0());
  EXPECT_TRUE(p.GetExcludeVias());
  EXPECT_FALSE(p.IsSelected());
  p.SetDisplayMode(2);
  EXPECT_EQ(p.GetFlags(), 0xA002);
}

TEST(PourTest, OutlineRectNeedsThreePoints) {
  CPour p;
  // With fewer than three points the rect is (0, 0, 1, 1). Otherwise it is the bounding box of the
  // points.
  EXPECT_EQ(p.GetOutlineRect(), CRect(0, 0, 1, 1));
  p.Outline() = {{50, 60}, {70, 80}};
  EXPECT_EQ(p.GetOutlineRect(), CRect(0, 0, 1, 1));
  p.Outline() = {{50, 60}, {-70, 80}, {10, -5}, {50, 60}};
  EXPECT_EQ(p.GetOutlineRect(), CRect(-70, -5, 50, 80));
}

// The text leads with the layer number. Layer 4 is disabled, and layer 0, unknown text and empty
// text are refused too, each leaving the layer at 7.
TEST(PourTest, SetLayerByNameTakesOnlyAnEnabledBoardLayer) {
  CLayerArray layers;
  layers.SetDefaults();
  layers.GetLayer(4)->SetEnabled(false);
  const struct {
    const char* text;
    bool taken;
    int layer;
  } cases[] = {
      {"21 Silkscreen Top", true, 21}, {" 2 Signal Bottom", true, 2}, {" 4 Signal Power", false, 7},
      {"no such layer", false, 7},     {" 0 Common Layer", false, 7}, {"", false, 7},
  };
  for (const auto& c : cases) {
    CPour p(0, 7, 0, 0, 1, 30000, 60000, 0);
    EXPECT_EQ(p.SetLayerByName(c.text, layers), c.taken) << c.text;
    EXPECT_EQ(p.GetLayer(), c.layer) << c.text;
  }
}

// ---- file form ----

TEST(PourFileTest, StoresTheCurrentFormAsATaggedObject) {
  const PlaneRec rec;
  CPour p(rec.net, rec.layer, rec.seed.x, rec.seed.y, rec.fillStyle, rec.penWidth, rec.hatchGrid, rec.hatchRotation);
  p.SetName(rec.name);
  p.SetMinSpace(rec.minSpace);
  p.SetNetName(rec.netName);
  p.SetThermalPads(true);
  p.Outline() = rec.outline;
  // The fill, the saved outline and the error are not stored.
  p.AddHatchLine({1, 2, 3, 4});
  p.SetErrorCount(3);
  p.OutlineSave();

  PlaneRec want = rec;
  want.reserved = 0;
  Archive ar = Archive::ForStoring();
  ar.WriteObject(&p);
  EXPECT_EQ(ar.Bytes(), ArchiveBytes().NewClass("CPour", 0).Append(PlaneBody(want).b).b);
}

// Each body comes from PlaneBody for that version. For 8001 the body holds the minimum space and
// reserved word, which the reader must pass over, as AtEnd shows, yet both stay 0. Version 8002
// keeps them, and only 8036 and later carry the net name.
TEST(PourFileTest, ReadsEveryVersionsFields) {
  const struct {
    int32_t version;
    const char* name;
    int32_t minSpace;
    int32_t reserved;
    const char* netName;
  } cases[] = {
      {8000, "NotNamed", 0, 0, ""},
      {8001, "Plane 1 - Signal Top", 0, 0, ""},
      {8002, "Plane 1 - Signal Top", 30000, 77, ""},
      {8036, "Plane 1 - Signal Top", 30000, 77, "GND"},
      {20040201, "Plane 1 - Signal Top", 30000, 77, "GND"},
  };
  for (const auto& c : cases) {
    PlaneRec rec;
    rec.version = c.version;
    Archive ar = Archive::ForLoading(PlaneBody(rec).b);
    CPour p;
    // The read clears this leftover hatch line and resets the error position to (-1, -1).
    p.AddHatchLine({1, 1, 2, 2});
    p.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd()) << c.version;
    EXPECT_EQ(p.GetName(), c.name) << c.version;
    EXPECT_EQ(p.GetMinSpace(), c.minSpace) << c.version;
    EXPECT_EQ(p.GetReserved(), c.reserved) << c.version;
    EXPECT_EQ(p.GetNetName(), c.netName) << c.version;
    EXPECT_EQ(p.GetNet(), 4);
    EXPECT_EQ(p.GetLayer(), 1);
    EXPECT_EQ(p.GetSeed(), CPoint(150000, 160000));
    EXPECT_EQ(p.GetFillStyle(), 3);
    EXPECT_EQ(p.GetPenWidth(), 30100);
    EXPECT_EQ(p.GetHatchGrid(), 90000);
    EXPECT_EQ(p.GetHatchRotation(), 45000);
    EXPECT_EQ(p.GetFlags(), 0x2001);
    EXPECT_EQ(p.GetOutline(), rec.outline);
    EXPECT_TRUE(p.GetHatchLines().empty());
    EXPECT_EQ(p.GetErrorPos(), CPoint(-1, -1));
  }
}

TEST(PourFileTest, PlaneArraysRoundTripThroughTheRegistry) {
  std::vector<std::unique_ptr<CPour>> planes;
  planes.push_back(PlaneWith(Square(), 2));
  planes.push_back(PlaneWith(Square(5 * kMm), 16));
  planes[1]->SetNetName("VCC");
  Archive out = Archive::ForStoring();
  // The array is written as tagged objects and read back through the global registry, keeping
  // order, layers, outlines and net names.
  out.WriteObjectArray(planes);

  std::vector<std::unique_ptr<CPour>> read;
  Archive in = Archive::ForLoading(out.TakeBytes(), &ArchiveClassRegistry::Global());
  in.ReadObjectArray(read, CPour::Class());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]->GetLayer(), 2);
  EXPECT_EQ(read[1]->GetOutline(), Square(5 * kMm));
  EXPECT_EQ(read[1]->GetNetName(), "VCC");
}

// Layers 31 and -1 fall outside the accepted range and are refused.
TEST(PourFileTest, BadLayersCountsAndClassesAreRefused) {
  PlaneRec highLayer;
  highLayer.layer = 31;
  PlaneRec negativeLayer;
  negativeLayer.layer = -1;
  std::vector<uint8_t> tooManyPoints = PlaneBody(PlaneRec()).b;
  // The outline count sits before 4 points of 8 bytes and the net name.
  const size_t countAt = tooManyPoints.size() - 4 - 4 * 8 - 2;
  // Setting the low byte of the count to 200 claims 200 points, far more than the bytes left.
  tooManyPoints[countAt] = 200;
  std::vector<uint8_t> truncated = PlaneBody(PlaneRec()).b;
  // Drops the last byte of the net name.
  truncated.pop_back();
  const struct {
    const char* what;
    std::vector<uint8_t> body;
  } cases[] = {
      {"layer 31", PlaneBody(highLayer).b},
      {"layer -1", PlaneBody(negativeLayer).b},
      {"outline count beyond the file", tooManyPoints},
      {"truncated net name", truncated},
  };
  for (const auto& c : cases) {
    Archive ar = Archive::ForLoading(c.body);
    CPour p;
    EXPECT_THROW(p.Serialize(ar), ArchiveError) << c.what;
  }

  // A plane array holding a text.
  ArchiveBytes wrongClass;
  // An array count of 1, then a tag for CKyraxText. Calling CKyraxText::Class() first makes the
  // tag name a class the registry holds, so the refusal comes from it not being a CPour.
  wrongClass.U16(1).NewClass("CKyraxText", 0);
  CKyraxText::Class();
  std::vector<std::unique_ptr<CPour>> planes;
  Archive ar = Archive::ForLoading(wrongClass.b, &ArchiveClassRegistry::Global());
  EXPECT_THROW(ar.ReadObjectArray(planes, CPour::Class()), ArchiveError);
}

// ---- outline editing ----

TEST(PourOutlineTest, StartRectangleIsAClosedSquareAboutTheCursor) {
  FakeOutlineDoc doc;
  doc.cursor = {10 * kMm, 20 * kMm};
  doc.curLayer = 2;
  CPour p;
  // The plane takes the document's current layer and asks for edit state 2. It builds a closed
  // square about the cursor and leaves the edit index on the second vertex.
  p.OutlineStartRectangle(doc);
  EXPECT_EQ(p.GetLayer(), 2);
  EXPECT_EQ(doc.editStates, std::vector<int>{2});
  // 127000 is 1.27 mm, half the square's side.
  const int x = 10 * kMm, y = 20 * kMm, c = 127000;
  EXPECT_EQ(p.GetOutline(),
            (std::vector<CPoint>{{x - c, y - c}, {x - c, y + c}, {x + c, y + c}, {x + c, y - c}, {x - c, y - c}}));
  EXPECT_EQ(p.GetEditIndex(), 1);
}

// The square's first side runs from (0, 0) to (0, 10 mm). A click beside a side inserts a vertex
// at its foot, returns its index and moves pt there. Within 1.27 mm of a vertex pt snaps to that
// vertex with no insert. A miss returns -1 and leaves pt as clicked.
TEST(PourOutlineTest, PickPointInsertsOnLongSegmentsAndElseTakesTheNearerEnd) {
  const struct {
    CPoint click;
    int index;
    CPoint vertex;
    size_t size;
  } cases[] = {
      {{5000, 5 * kMm}, 1, {0, 5 * kMm}, 6},          // middle of the first 10 mm side: a new vertex
      {{-15000, 5 * kMm}, 1, {0, 5 * kMm}, 6},        // 0.15 mm beside it still touches the probe
      {{0, kMm}, 0, {0, 0}, 5},                       // within 1.27 mm of the start
      {{0, 9 * kMm}, 1, {0, 10 * kMm}, 5},            // within 1.27 mm of the end
      {{-20000, 5 * kMm}, -1, {-20000, 5 * kMm}, 5},  // 0.2 mm off
      {{5 * kMm, 5 * kMm}, -1, {5 * kMm, 5 * kMm}, 5},
  };
  for (const auto& c : cases) {
    auto p = PlaneWith(Square());
    CPoint pt = c.click;
    EXPECT_EQ(p->OutlinePickPoint(pt, 1), c.index) << c.click.x << "," << c.click.y;
    EXPECT_EQ(pt, c.vertex) << c.click.x << "," << c.click.y;
    EXPECT_EQ(p->GetOutline().size(), c.size) << c.click.x << "," << c.click.y;
  }
}

// Segment n runs from vertex n-1 to vertex n, so index 0 and indices past the last vertex are
// refused. A segment must be longer than 1 mm, and the new point must keep a quarter of its length
// from each end.
TEST(PourOutlineTest, InsertOnSegmentNeedsMoreThanOneMillimetreAndAQuarterFromTheEnds) {
  auto p = PlaneWith({{0, 0}, {kMm, 0}, {kMm, 120000}, {0, 0}});
  EXPECT_FALSE(p->OutlineInsertOnSegment(1, kMm / 2, 0));  // exactly 1 mm long
  EXPECT_FALSE(p->OutlineInsertOnSegment(0, 0, 0));
  EXPECT_FALSE(p->OutlineInsertOnSegment(4, 0, 0));
  // The third side is 1.2 mm: its ends keep 0.3 mm.
  EXPECT_FALSE(p->OutlineInsertOnSegment(2, kMm, 29999));
  EXPECT_FALSE(p->OutlineInsertOnSegment(2, kMm, 90001));
  EXPECT_TRUE(p->OutlineInsertOnSegment(2, kMm, 30000));
  // The accepted point lands as vertex 2, between the segment's ends.
  EXPECT_EQ(p->GetOutline(), (std::vector<CPoint>{{0, 0}, {kMm, 0}, {kMm, 30000}, {kMm, 120000}, {0, 0}}));
}

// The vertex at the edit index is duplicated, and the index moves to the copy, so a following drag
// moves the new vertex.
TEST(PourOutlineTest, InsertPointDuplicatesTheEditVertex) {
  auto p = PlaneWith(Square());
  p->SetEditIndex(2);
  p->OutlineInsertPoint();
  EXPECT_EQ(p->GetEditIndex(), 3);
  EXPECT_EQ(p->GetOutline()[2], p->GetOutline()[3]);
  EXPECT_EQ(p->GetOutline().size(), 6u);
}

// Deleting index 0 removes the vertex after it, and deleting the closing index removes the one
// before it, so the shared corner (0, 0) stays at both ends. Index 5 and -1 fall outside the
// outline and change nothing.
TEST(PourOutlineTest, DeletePointKeepsTheOutlineClosed) {
  const int m = kMm;
  const struct {
    int n;
    bool done;
    std::vector<CPoint> outline;
  } cases[] = {
      {0, true, {{0, 0}, {10 * m, 10 * m}, {10 * m, 0}, {0, 0}}},
      {4, true, {{0, 0}, {0, 10 * m}, {10 * m, 10 * m}, {0, 0}}},
      {2, true, {{0, 0}, {0, 10 * m}, {10 * m, 0}, {0, 0}}},
      {5, false, Square()},
      {-1, false, Square()},
  };
  for (const auto& c : cases) {
    auto p = PlaneWith(Square());
    EXPECT_EQ(p->OutlineDeletePoint(c.n), c.done) << c.n;
    EXPECT_EQ(p->GetOutline(), c.outline) << c.n;
  }
  // An outline of three points is refused and keeps its size.
  auto triangle = PlaneWith({{0, 0}, {0, m}, {m, 0}});
  EXPECT_FALSE(triangle->OutlineDeletePoint(1));
  EXPECT_EQ(triangle->GetOutline().size(), 3u);
}

// Points are clamped to the board, 0 to 50 mm by 0 to 40 mm, so (-5, 60 mm) lands on (0, 40 mm).
// At index 0 both the first and last vertices move. At the last index, true moves only that
// vertex, while false moves the first one with it.
TEST(PourOutlineTest, SetPointClampsToTheBoardAndMovesTheSharedCorner) {
  FakeOutlineDoc doc;
  auto p = PlaneWith(Square());
  p->SetEditIndex(0);
  p->OutlineSetPoint(doc, -5, 60 * kMm, true);
  EXPECT_EQ(p->GetOutline().front(), CPoint(0, 40 * kMm));
  EXPECT_EQ(p->GetOutline().back(), CPoint(0, 40 * kMm));

  p->SetEditIndex(4);
  p->OutlineSetPoint(doc, kMm, 2 * kMm, true);
  EXPECT_EQ(p->GetOutline().front(), CPoint(0, 40 * kMm));
  EXPECT_EQ(p->GetOutline().back(), CPoint(kMm, 2 * kMm));
  p->OutlineSetPoint(doc, 3 * kMm, 4 * kMm, false);
  EXPECT_EQ(p->GetOutline().front(), CPoint(3 * kMm, 4 * kMm));
  EXPECT_EQ(p->GetOutline().back(), CPoint(3 * kMm, 4 * kMm));

  p->SetEditIndex(2);
  p->OutlineSetPoint(doc, 70 * kMm, kMm, false);
  EXPECT_EQ(p->GetOutline()[2], CPoint(50 * kMm, kMm));
  EXPECT_EQ(p->GetOutline().front(), CPoint(3 * kMm, 4 * kMm));
}

// Closing drops a repeated point and a middle point lying on a straight side, then appends the
// first point and puts the edit index on that closing vertex.
TEST(PourOutlineTest, CloseDropsRepeatsAndUncrowdedCollinearPoints) {
  const int M = 10 * kMm, H = 5 * kMm;
  const struct {
    const char* what;
    std::vector<CPoint> open;
    std::vector<CPoint> closed;
  } cases[] = {
      {"collinear middle point", {{0, 0}, {M, 0}, {M, H}, {M, M}, {0, M}}, {{0, 0}, {M, 0}, {M, M}, {0, M}, {0, 0}}},
      {"crowded collinear point",
       {{0, 0}, {M, 0}, {M, H}, {M, M}, {0, M}, {M + 10000, H + 10000}},
       {{0, 0}, {M, 0}, {M, H}, {M, M}, {0, M}, {M + 10000, H + 10000}, {0, 0}}},
      {"repeated point", {{0, 0}, {M, 0}, {M, 0}, {M, M}, {0, M}, {0, 0}}, {{0, 0}, {M, 0}, {M, M}, {0, M}, {0, 0}}},
      {"already closed square", Square(), Square()},
  };
  for (const auto& c : cases) {
    auto p = PlaneWith(c.open);
    p->OutlineClose();
    EXPECT_EQ(p->GetOutline(), c.closed) << c.what;
    EXPECT_EQ(p->GetEditIndex(), static_cast<int>(c.closed.size()) - 1) << c.what;
  }
  // An empty outline stays empty rather than gaining a closing point.
  CPour empty;
  empty.OutlineClose();
  EXPECT_TRUE(empty.GetOutline().empty());
}

// Restore brings back both the outline and the edit index as they were at the save, undoing the
// insert and the delete.
TEST(PourOutlineTest, SaveAndRestore) {
  auto p = PlaneWith(Square());
  p->SetEditIndex(3);
  p->OutlineSave();
  p->OutlineInsertPoint();
  p->OutlineDeletePoint(0);
  p->OutlineRestore();
  EXPECT_EQ(p->GetOutline(), Square());
  EXPECT_EQ(p->GetEditIndex(), 3);
}

// ---- selection and inside test ----

TEST(PourTest, SelectInRectFindsVerticesCrossingsAndEnclosure) {
  // The triangle's vertices are (0, 0), (10 mm, 0) and (0, 10 mm), on layer 1 through PlaneWith. A
  // rect hits when it holds a vertex or an edge crosses it, or else when its corners fall inside
  // the outline. The mask must include the plane's layer bit, and LayerBitMask[0] matches any
  // layer.
  const int M = 10 * kMm;
  const std::vector<CPoint> triangle = {{0, 0}, {M, 0}, {0, M}, {0, 0}};
  const struct {
    const char* what;
    CRect rect;
    int32_t mask;
    bool hit;
  } cases[] = {
      {"a vertex inside", {-10, -10, 10, 10}, LayerBitMask[1], true},
      {"another layer only", {-10, -10, 10, 10}, LayerBitMask[2], false},
      {"every layer", {-10, -10, 10, 10}, LayerBitMask[0], true},
      {"an edge across the band", {4 * kMm, -kMm, 6 * kMm, kMm}, LayerBitMask[1], true},
      {"the band inside the outline", {kMm, kMm, 2 * kMm, 2 * kMm}, LayerBitMask[1], true},
      {"inside the box, outside the outline", {8 * kMm, 8 * kMm, 9 * kMm, 9 * kMm}, LayerBitMask[1], false},
      {"beyond the box", {2 * M, 2 * M, 3 * M, 3 * M}, LayerBitMask[1], false},
  };
  // Clockwise on the screen: the inside test of the rectangle's corners turns it round.
  const std::vector<CPoint> turned(triangle.rbegin(), triangle.rend());
  for (const auto& c : cases) {
    auto p = PlaneWith(triangle);
    EXPECT_EQ(p->SelectInRect(c.rect, 4, c.mask), c.hit) << c.what;
    EXPECT_EQ(p->IsSelected(), c.hit) << c.what;
    // Only the cases that reach the corner test reverse the outline: the hit with the rect inside
    // the triangle, and the miss inside the bounding box.
    const bool cornersTested = c.hit ? std::string(c.what) == "the band inside the outline"
                                     : std::string(c.what) == "inside the box, outside the outline";
    EXPECT_EQ(p->GetOutline(), cornersTested ? turned : triangle) << c.what;
  }
  // The mode is not used: a toggle selects too.
  auto p = PlaneWith(triangle);
  p->SetSelected(true);
  // Mode 16 on an already selected plane still reports a hit and leaves it selected.
  EXPECT_TRUE(p->SelectInRect({-10, -10, 10, 10}, 16, -1));
  EXPECT_TRUE(p->IsSelected());
}

TEST(PourTest, InsideTestOnThePlanesLayerOrientsTheOutline) {
  // Clockwise on the screen: the inside test turns the plane's own outline round.
  const std::vector<CPoint> clockwise = {{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}};
  const std::vector<CPoint> turned(clockwise.rbegin(), clockwise.rend());
  auto p = PlaneWith(clockwise, 5);
  // On another layer the answer is false before any test, and the outline keeps its order.
  EXPECT_FALSE(p->IsPointInside(kMm, kMm, 6));  // another layer: not tested
  EXPECT_EQ(p->GetOutline(), clockwise);
  EXPECT_TRUE(p->IsPointInside(kMm, kMm, 5));
  EXPECT_EQ(p->GetOutline(), turned);
  EXPECT_FALSE(p->IsPointInside(11 * kMm, kMm, 5));
  EXPECT_EQ(p->GetOutline(), turned);  // already counter-clockwise: stays
}

// ---- transforms ----

class PourTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every point kind a transform must move is filled in, as well as the saved outline and error
    // points, which must stay put.
    plane = PlaneWith({{0, 0}, {100, 0}, {100, 50}, {0, 0}}, 1);
    plane->SetSeed({10, 20});
    plane->AddHatchLine({1, 2, 3, 4});
    plane->AddFilledPolygon({{5, 6}, {7, 8}, {5, 6}});
    plane->SetErrorPos({30, 40});
    plane->SetErrorPoints({1, 1}, {2, 2});
    plane->OutlineSave();
  }

  // Every transformed point in one list: seed, outline, hatch ends, fill points.
  std::vector<CPoint> Points() const {
    std::vector<CPoint> out{plane->GetSeed()};
    out.insert(out.end(), plane->GetOutline().begin(), plane->GetOutline().end());
    for (const DLine& l : plane->GetHatchLines()) {
      out.emplace_back(l.x1, l.y1);
      out.emplace_back(l.x2, l.y2);
    }
    for (const auto& poly : plane->GetFilledPolygons()) out.insert(out.end(), poly.begin(), poly.end());
    return out;
  }

  // What a transform must leave alone.
  void ExpectUntouchedExtras() const {
    // Restoring the saved outline brings back the original, which shows the transforms left the
    // saved copy alone.
    plane->OutlineRestore();
    EXPECT_EQ(plane->GetOutline(), (std::vector<CPoint>{{0, 0}, {100, 0}, {100, 50}, {0, 0}}));
    EXPECT_EQ(plane->GetErrorPoints()[0], CPoint(1, 1));
    EXPECT_EQ(plane->GetErrorPoints()[1], CPoint(2, 2));
  }

  std::unique_ptr<CPour> plane;
};

TEST_F(PourTransformTest, MoveShiftsEveryPointAndTheErrorPosition) {
  const std::vector<CPoint> before = Points();
  plane->Move(7, -3);
  const std::vector<CPoint> after = Points();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], CPoint(before[i].x + 7, before[i].y - 3)) << i;
  // The error position (30, 40) moves too, to (37, 37).
  EXPECT_EQ(plane->GetErrorPos(), CPoint(37, 37));
  ExpectUntouchedExtras();
}

TEST_F(PourTransformTest, MirrorFlipsXAndSideAndTwiceRestores) {
  const std::vector<CPoint> before = Points();
  // Mirroring about 1000 maps x to 1000 - x, swaps layers 1 and 2 and moves the error position to
  // (970, 40). A second mirror restores everything.
  plane->Mirror(1000);
  const std::vector<CPoint> after = Points();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], CPoint(1000 - before[i].x, before[i].y)) << i;
  EXPECT_EQ(plane->GetErrorPos(), CPoint(970, 40));
  EXPECT_EQ(plane->GetLayer(), 2);
  plane->Mirror(1000);
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(plane->GetLayer(), 1);
  EXPECT_EQ(plane->GetErrorPos(), CPoint(30, 40));
  ExpectUntouchedExtras();

  // Layer 5 has no pair in this swap and stays 5.
  plane->SetLayer(5);
  plane->Mirror(0);
  EXPECT_EQ(plane->GetLayer(), 5);
}

TEST_F(PourTransformTest, QuarterTurnsOfTheBoardAndAboutAPoint) {
  const std::vector<CPoint> before = Points();
  // A board quarter turn maps (x, y) to (y, 1000 - x), while the error position stays at (30, 40).
  plane->Rotate90(1000);
  std::vector<CPoint> after = Points();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], CPoint(before[i].y, 1000 - before[i].x)) << i;
  EXPECT_EQ(plane->GetErrorPos(), CPoint(30, 40));

  auto turned = PlaneWith({{0, 0}, {100, 0}, {100, 50}, {0, 0}}, 1);
  turned->SetSeed({10, 20});
  // Rotate turns about (50, 50) with RotatePoint, so the corner (100, 0) lands on (0, 0).
  turned->Rotate(50, 50, 90000);
  EXPECT_EQ(turned->GetSeed(), RotatePoint(10 - 50, 20 - 50, 90000) + CPoint(50, 50));
  EXPECT_EQ(turned->GetOutline()[1], RotatePoint(100 - 50, 0 - 50, 90000) + CPoint(50, 50));
  EXPECT_EQ(turned->GetOutline()[1], CPoint(0, 0));
  ExpectUntouchedExtras();
}

// ---- what the fill does first ----

TEST(PourTest, PrepareFillFindsTheNetByNameAndResetsTheFill) {
  // The net list is "", "GND" and "VCC", at indices 0 to 2. A found index is taken only if it is
  // below GetNetCount, so a forced 5, or GND when the count is 1, keeps the old net 9. An unknown
  // name keeps 9 as well.
  FakeNets nets;
  nets.names = {"", "GND", "VCC"};
  const struct {
    const char* netName;
    int count;
    int forced;
    int net;
  } cases[] = {
      {"VCC", -1, -2, 2},
      {"NOPE", -1, -2, 9},
      {"", -1, -2, 0},
      {"VCC", -1, 5, 9},   // an index past the last net is not taken
      {"GND", 1, -2, 9},   // nor one the list does not reach
  };
  for (const auto& c : cases) {
    nets.count = c.count;
    nets.forced = c.forced;
    CPour p(9, 1, 0, 0, 1, 30000, 5000, 0);
    p.SetPenWidth(30000);
    p.SetHatchGrid(5000);
    p.SetNetName(c.netName);
    p.AddHatchLine({1, 2, 3, 4});
    p.AddFilledPolygon({{1, 1}});
    p.SetErrorCount(4);
    p.PrepareFill(nets);
    EXPECT_EQ(p.GetNet(), c.net) << c.netName;
    // Pen 30000 comes out as 30100, and the 5000 grid is raised to that pen. Each case also clears
    // the fill and error count and moves the error position to (-254000, -254000).
    EXPECT_EQ(p.GetPenWidth(), 30100);
    EXPECT_EQ(p.GetHatchGrid(), 30100);
    EXPECT_EQ(p.GetErrorPos(), CPoint(-254000, -254000));
    EXPECT_EQ(p.GetErrorCount(), 0);
    EXPECT_TRUE(p.GetHatchLines().empty());
    EXPECT_TRUE(p.GetFilledPolygons().empty());
  }
  CPour thin(0, 1, 0, 0, 1, 30000, 60000, 0);
  thin.SetPenWidth(5000);
  thin.PrepareFill(nets);
  // A 5000 pen is raised to 10000.
  EXPECT_EQ(thin.GetPenWidth(), 10000);
}

// ---- drawing ----

class PourDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 40000 by 50000 rectangle, with its seed inside.
    plane = PlaneWith({{0, 0}, {0, 50000}, {40000, 50000}, {40000, 0}, {0, 0}}, 1);
    plane->SetSeed({20000, 30000});
  }

  std::unique_ptr<CPour> plane;
  RecordingDC dc;
  static constexpr COLORREF kColor = RGB(10, 20, 30);
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
};

TEST_F(PourDrawTest, HatchViewFillsTheOutlineWithTheBackwardDiagonalBrush) {
  plane->SetDisplayMode(CPour::kDisplayHatch);
  const DcPen pen = dc.GetPen();
  const DcBrush brush = dc.GetBrush();
  // The screen point is (x + offset) / zoom, so (0, 50000) with offset (2000, 3000) and zoom 1000
  // lands at (2, 53). The polygon drops the repeated closing point.
  plane->Draw(dc, ScreenMap(CPoint(2000, 3000), 1000), kColor);
  const std::vector<DcRecord> polygons = dc.RecordsOf(DcOp::Polygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].points, (std::vector<CPoint>{{2, 3}, {2, 53}, {42, 53}, {42, 3}}));
  EXPECT_EQ(polygons[0].pen, (DcPen{PS_SOLID, 1, kColor}));
  EXPECT_EQ(polygons[0].brush, DcBrush::HatchBrush(HS_BDIAGONAL, kColor));
  EXPECT_EQ(polygons[0].bkMode, TRANSPARENT);
  // The background mode is transparent while the hatch polygon is drawn, then set back to opaque.
  // The pen and brush are also put back.
  EXPECT_EQ(dc.RecordsOf(DcOp::SetBkMode).back().bkMode, OPAQUE);
  EXPECT_EQ(dc.GetPen(), pen);
  EXPECT_EQ(dc.GetBrush(), brush);
}

// In wysiwyg view each hatch line is a MoveTo and LineTo with the pen scaled to 30100 / 1000 = 30
// pixels, and each filled polygon is drawn as an open polyline.
TEST_F(PourDrawTest, WysiwygStrokesHatchLinesAndFillContoursThenTheErrorMarker) {
  plane->SetPenWidth(30100);
  plane->AddHatchLine({1000, 2000, 9000, 2000});
  plane->AddFilledPolygon({{0, 0}, {10000, 0}, {10000, 10000}});
  plane->Draw(dc, ScreenMap(CPoint(), 1000), kColor);
  std::vector<std::string> ops;
  for (const DcRecord& r : dc.Records()) {
    if (r.op != DcOp::SelectPen && r.op != DcOp::SelectBrush && r.op != DcOp::SetROP2) {
      ops.push_back(RecordingDC::FormatRecord(r));
    }
  }
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(dc.RecordsOf(DcOp::MoveTo)[0].points.back(), CPoint(1, 2));
  EXPECT_EQ(dc.RecordsOf(DcOp::LineTo)[0].points.back(), CPoint(9, 2));
  EXPECT_EQ(dc.RecordsOf(DcOp::LineTo)[0].pen, (DcPen{PS_SOLID, 30, kColor}));
  EXPECT_EQ(dc.RecordsOf(DcOp::Polyline)[0].points, (std::vector<CPoint>{{0, 0}, {10, 0}, {10, 10}}));

  dc.Clear();
  plane->SetErrorCount(1);
  plane->SetErrorPos({100000, 200000});
  plane->Draw(dc, ScreenMap(CPoint(), 1000), kColor);
  const std::vector<DcRecord> lines = dc.RecordsOf(DcOp::LineTo);
  // With an error, the error marker adds six lines after the one hatch line, and the first of them
  // uses kErrorColor.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1].pen, (DcPen{PS_SOLID, 1, CPour::kErrorColor}));
}

TEST_F(PourDrawTest, OverlappingFillLinesStaySolidAtEveryZoom) {
  // Fill lines as the engine lays them for a solid plane: one every grid step, the pen as wide as
  // the step. Zooms that are no whole divisor of the step showed stripes.
  constexpr int kStep = 25000;
  plane->SetPenWidth(kStep);
  plane->SetHatchGrid(kStep);
  for (int y = 0; y <= 50 * kStep; y += kStep) plane->AddHatchLine({0, y, 40 * kStep, y});
  for (const int zoom : {kStep, 16000, 17000, 20000, 24999, 30000}) {
    RasterSurface surface(80, 100, kWhite);
    RasterDC raster(surface);
    plane->Draw(raster, ScreenMap(CPoint(), zoom), kColor);
    // Rows 1 up to the last fill line must all be painted. The top row and the last row sit on
    // half-width line edges, so they are left out.
    const int lastRow = 50 * kStep / zoom;
    for (int y = 1; y < lastRow; ++y) EXPECT_EQ(surface.Pixel(10, y), kColor) << "zoom " << zoom << ", row " << y;
  }
}

TEST_F(PourDrawTest, ErrorMarkerIsACrossInASquare) {
  plane->SetErrorCount(2);
  plane->SetErrorPos({100000, 200000});
  plane->DrawErrorMarker(dc, ScreenMap(CPoint(5000, 0), 1000));
  std::vector<std::pair<CPoint, bool>> path;
  for (const DcRecord& r : dc.Records()) {
    if (r.op == DcOp::MoveTo || r.op == DcOp::LineTo) path.emplace_back(r.points.back(), r.op == DcOp::LineTo);
  }
  // (100000, 200000) plus offset 5000, at zoom 1000, gives (105, 200). The marker is an X, then a
  // square, both 32 pixels from the centre.
  const int x = 105, y = 200;
  const std::vector<std::pair<CPoint, bool>> expected = {
      {{x - 32, y - 32}, false}, {{x + 32, y + 32}, true},  {{x - 32, y + 32}, false}, {{x + 32, y - 32}, true},
      {{x - 32, y - 32}, false}, {{x - 32, y + 32}, true},  {{x + 32, y + 32}, true},  {{x + 32, y - 32}, true},
      {{x - 32, y - 32}, true}};
  EXPECT_EQ(path, expected);
  EXPECT_EQ(dc.RecordsOf(DcOp::LineTo)[0].pen.color, RGB(255, 200, 200));
}

TEST_F(PourDrawTest, HiddenPlanesAndShortOutlinesDrawNothing) {
  plane->SetErrorCount(1);
  // A hidden plane draws nothing from Draw, DrawSeedPoint or DrawErrorMarker, even with an error
  // set.
  plane->SetDisplayMode(CPour::kDisplayHidden);
  plane->Draw(dc, ScreenMap(CPoint(), 1000), kColor);
  plane->DrawSeedPoint(dc, ScreenMap(CPoint(), 1000));
  plane->DrawErrorMarker(dc, ScreenMap(CPoint(), 1000));
  EXPECT_TRUE(dc.Records().empty());

  FakeOutlineDoc doc;
  for (size_t n : {0u, 1u, 2u}) {
    auto p = PlaneWith(std::vector<CPoint>(n, CPoint(5, 5)));
    p->Draw(dc, ScreenMap(CPoint(), 1000), kColor);
    // Outlines of 0 to 2 points draw no fill. DrawOutline is tried only with 0 or 1 points, and it
    // draws nothing for them.
    if (n < 2) p->DrawOutline(dc, doc);
  }
  EXPECT_TRUE(dc.RecordsOf(DcOp::Polygon).empty());
  EXPECT_TRUE(dc.RecordsOf(DcOp::Polyline).empty());
  EXPECT_TRUE(dc.RecordsOf(DcOp::MoveTo).empty());
}

TEST_F(PourDrawTest, OutlineHandlesAndSeedMark) {
  FakeOutlineDoc doc;
  doc.scroll = {1000, -1000};
  doc.zoom = 500;
  // DrawOutline maps with the document's scroll and zoom: (0, 0) with scroll (1000, -1000) at zoom
  // 500 lands at (2, -2). It draws every point, the closing one included, in a white 1-pixel pen.
  plane->DrawOutline(dc, doc);
  const std::vector<CPoint> screen = {{2, -2}, {2, 98}, {82, 98}, {82, -2}, {2, -2}};
  ASSERT_EQ(dc.RecordsOf(DcOp::Polyline).size(), 1u);
  EXPECT_EQ(dc.RecordsOf(DcOp::Polyline)[0].points, screen);
  EXPECT_EQ(dc.RecordsOf(DcOp::Polyline)[0].pen, (DcPen{PS_SOLID, 1, kWhite}));

  dc.Clear();
  plane->DrawOutlineHandles(dc, ScreenMap(CPoint(1000, -1000), 500));
  EXPECT_EQ(dc.RecordsOf(DcOp::Polyline)[0].points, screen);
  // Each handle is a white square 3 pixels from its vertex each way, with one per outline point,
  // the closing one included.
  const std::vector<DcRecord> squares = dc.RecordsOf(DcOp::Rectangle);
  ASSERT_EQ(squares.size(), screen.size());
  for (size_t i = 0; i < screen.size(); ++i) {
    EXPECT_EQ(squares[i].rect, CRect(screen[i].x - 3, screen[i].y - 3, screen[i].x + 3, screen[i].y + 3));
    EXPECT_EQ(squares[i].brush, DcBrush::SolidBrush(kWhite));
    EXPECT_EQ(squares[i].pen, (DcPen{PS_SOLID, 1, kWhite}));
  }

  dc.Clear();
  plane->DrawSeedPoint(dc, ScreenMap(CPoint(1000, -1000), 500));
  // The seed (20000, 30000) maps to (42, 58). It gets a circle spanning -4 to +5 and a cross 8
  // pixels each way.
  const int x = 42, y = 58;
  ASSERT_EQ(dc.RecordsOf(DcOp::Ellipse).size(), 1u);
  EXPECT_EQ(dc.RecordsOf(DcOp::Ellipse)[0].rect, CRect(x - 4, y - 4, x + 5, y + 5));
  const std::vector<DcRecord> lines = dc.RecordsOf(DcOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{x - 8, y}, {x + 8, y}}));
  EXPECT_EQ(lines[1].points, (std::vector<CPoint>{{x, y - 8}, {x, y + 8}}));
  EXPECT_EQ(lines[1].pen, (DcPen{PS_SOLID, 1, kWhite}));
}

// The names the program makes after a plane's layer follow the layer; a name of the user's stays.
TEST(PlaneNameForLayerTest, OnlyNamesMadeAfterTheOldLayerFollowTheNewOne) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"Plane 3 - Signal Top", "Plane 3 - Signal Bottom"},
      {"Plane 12 - Signal Top", "Plane 12 - Signal Bottom"},
      {"04. Signal Top", "04. Signal Bottom"},
      {"Plane 3 - Signal Bottom", "Plane 3 - Signal Bottom"},  // made after another layer
      {"GND Signal Top", "GND Signal Top"},                    // the user's own
      {"Plane x - Signal Top", "Plane x - Signal Top"},
      {"Plane  - Signal Top", "Plane  - Signal Top"},
      {"My. Signal Top", "My. Signal Top"},
      {"Signal Top", "Signal Top"},
      {"Plane 1", "Plane 1"},
      {"", ""},
  };
  // The old and new layer names carry a leading layer number, which is dropped from both before
  // matching and rewriting.
  for (const Case& c : cases)
    EXPECT_EQ(PlaneNameForLayer(c.name, " 1 Signal Top", " 2 Signal Bottom"), c.expected) << c.name;
  // A layer renamed by the user names the plane by its new name all the same.
  EXPECT_EQ(PlaneNameForLayer("Plane 2 - Signal Top", " 1 Signal Top", " 3 GND"), "Plane 2 - GND");
}

}  // namespace pour_test
