// The plane fill engine on small boards: its geometry, guides, run, tracing and hatching.
#include "engines/fill/PlaneBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "model/KyraxText.h"
#include "model/Pad.h"
#include "platform/Shell.h"
#include "tests/engines/FakeFillDocument.h"
#include "tests/model/FontFixture.h"

namespace plane_build_test {

constexpr int kMm = 100000;

// Whether the point lies left of the guide's line as seen on the screen (y down).
bool LeftOf(const DLine3& g, CPoint p) {
  const double cross =
      static_cast<double>(g.x2 - g.x1) * (p.y - g.y1) - static_cast<double>(g.y2 - g.y1) * (p.x - g.x1);
  return cross < 0;
}

class PlaneBuildTest : public ::testing::Test {
 protected:
  PlaneBuildTest() : shellScope(shell), progressScope(progress) {
    gnd = doc.nets.AddNet("GND");
    sig = doc.nets.AddNet("SIG");
  }

  // A rectangular plane of net "GND" on layer 1, clearance 0.2 mm, pen 0.3 mm.
  CPour& AddPlane(CRect r, CPoint seed, int style = CPour::kFillSolid, const std::string& net = "GND") {
    auto plane = std::make_unique<CPour>(0, 1, seed.x, seed.y, style, 30000, 50000, 0);
    plane->SetName(net + " plane");
    plane->SetNetName(net);
    plane->SetMinSpace(20000);
    plane->Outline() = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    doc.planes.push_back(std::move(plane));
    return *doc.planes.back();
  }
  CPour& AddBoardPlane(int style = CPour::kFillSolid) {
    return AddPlane(CRect(0, 0, 20 * kMm, 10 * kMm), CPoint(2 * kMm, 2 * kMm), style);
  }
  // An engine with no run of its own (a plane of two points): for the primitives.
  CPlaneBuild& Primitives(CRect bounds = CRect(-100 * kMm, -100 * kMm, 100 * kMm, 100 * kMm), int pen = 30000) {
    tiny = std::make_unique<CPour>(0, 1, 0, 0, 1, pen, 50000, 0);
    tiny->Outline() = {{0, 0}, {kMm, 0}};
    engine = std::make_unique<CPlaneBuild>(&doc, tiny.get());
    engine->SetBounds(bounds);
    engine->SetPen(pen);
    return *engine;
  }
  int PadStack(int kind, CRect r) {
    return doc.PadStacks().AddPadStack("P" + std::to_string(kind), kind, r, 0, 0, CPadStack::kUsageShape, 16);
  }
  int Fill(CPour& plane) {
    CPlaneBuild build(&doc, &plane);
    return build.GetGuideCount();
  }

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedProgressUi progress;
  ProgressUiScope progressScope;
  FakeFillDocument doc;
  int gnd = 0, sig = 0;
  std::unique_ptr<CPour> tiny;
  std::unique_ptr<CPlaneBuild> engine;
};

// ---- geometry ----

TEST(PlaneBuildGeometry, DirectionsKindsAndTurns) {
  struct Case {
    int x2, y2;
    double angle;
    int kind;
  };
  for (const Case& c :
       {Case{10, 0, 0, 0}, Case{10, -10, 45, 1}, Case{0, -10, 90, 2}, Case{-10, -10, 135, 3}, Case{-10, 0, 180, 4},
        Case{-10, 10, 225, 5}, Case{0, 10, 270, 6}, Case{10, 10, 315, 7}, Case{0, 0, 0, 0}}) {
    const double a = CPlaneBuild::DirectionAngle(0, 0, c.x2, c.y2);
    EXPECT_NEAR(a, c.angle, 1e-6) << c.x2 << "," << c.y2;
    EXPECT_EQ(CPlaneBuild::GuideKind(a), c.kind) << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(CPlaneBuild::RotateByDegrees(100, 0, 90), CPoint(0, -100));
  EXPECT_EQ(CPlaneBuild::RotateByDegrees(100, 0, -90), CPoint(0, 100));
  EXPECT_EQ(CPlaneBuild::RotateByDegrees(100, 0, 405), CPoint(71, -71));
  EXPECT_EQ(CPlaneBuild::RotateByDegrees(100, 7, 0), CPoint(100, 7));
}

TEST(PlaneBuildGeometry, InsideTestWorksLeftOfAndAboveTheOrigin) {
  const std::vector<CPoint> square = {{-10, -10}, {-5, -10}, {-5, -5}, {-10, -5}, {-10, -10}};
  EXPECT_TRUE(CPlaneBuild::IsPointInPolygon(square, -7, -7));
  EXPECT_TRUE(CPlaneBuild::IsPointInPolygon(square, -5, -5));  // a corner
  EXPECT_FALSE(CPlaneBuild::IsPointInPolygon(square, -3, -7));
  EXPECT_FALSE(CPlaneBuild::IsPointInPolygon(square, -12, -7));
  // The closing edge counts: without it the left side would be missing.
  const std::vector<CPoint> open = {{-10, -10}, {-5, -10}, {-5, -5}, {-10, -5}};
  EXPECT_FALSE(CPlaneBuild::IsPointInPolygon(open, -7, -7));
}

// ---- grid ----

TEST(PlaneBuildGrid, CellsQueriesAndTheirCache) {
  std::vector<DLine3> guides = {{kMm, kMm, 11 * kMm, kMm, 0, 0}, {kMm, 2 * kMm, 5 * kMm - 50, 2 * kMm, 0, 0}};
  CPlaneBuildGrid grid;
  grid.BuildAll(CRect(0, 0, 12 * kMm, 7 * kMm), guides.data(), 2, true);
  EXPECT_EQ(grid.GetCols(), 4);
  EXPECT_EQ(grid.GetRows(), 3);
  EXPECT_EQ(grid.CellRange(kMm, kMm, 11 * kMm, kMm), CRect(0, 0, 2, 0));
  // 50 units short of the border still reaches into the next cell.
  EXPECT_EQ(grid.CellRange(kMm, 2 * kMm, 5 * kMm - 50, 2 * kMm), CRect(0, 0, 1, 0));
  EXPECT_TRUE(grid.Query(0, 0, 12 * kMm, kMm));
  EXPECT_EQ(grid.Result(), (std::vector<int>{0, 1}));     // once each, though both span cells
  EXPECT_FALSE(grid.Query(kMm, kMm, 11 * kMm, 2 * kMm));  // same cells: the answer is kept
  grid.BuildAll(CRect(0, 0, 12 * kMm, 7 * kMm), guides.data(), 2, false);
  EXPECT_TRUE(grid.Query(0, 0, 12 * kMm, kMm));                 // first query after a build collects
  EXPECT_EQ(grid.Result(), (std::vector<int>{0, 1, 0, 1, 0}));  // as the cells hold them
}

TEST(PlaneBuildGrid, SitsOnThePlanesOwnBounds) {
  std::vector<DLine3> guides = {{-19 * kMm, -19 * kMm, -6 * kMm, -19 * kMm, 0, 0}};
  CPlaneBuildGrid grid;
  grid.BuildAll(CRect(-20 * kMm, -20 * kMm, -5 * kMm, -5 * kMm), guides.data(), 1, true);
  EXPECT_EQ(grid.GetCols(), 5);
  EXPECT_EQ(grid.CellRange(-19 * kMm, -19 * kMm, -6 * kMm, -19 * kMm), CRect(0, 0, 2, 0));
  grid.Query(-7 * kMm, -19 * kMm, -6 * kMm, -19 * kMm);
  EXPECT_EQ(grid.Result(), std::vector<int>{0});
}

// ---- primitives ----

TEST_F(PlaneBuildTest, TrackOutlineHasItsCopperOnTheLeftOfEveryGuide) {
  CPlaneBuild& e = Primitives();
  e.GuidesClear();
  const CPoint p(0, 0), q(10 * kMm, 0);
  e.GuidesAddSegment(p, q, 50000);
  ASSERT_EQ(e.Guides().size(), 2u);
  EXPECT_EQ(e.Guides()[0], (DLine3{10 * kMm, -50000, 0, -50000, 0, 0}));  // above, pointing to -x
  EXPECT_EQ(e.Guides()[1], (DLine3{0, 50000, 10 * kMm, 50000, 0, 0}));    // below, pointing to +x
  e.GuidesAddBackCap(p, q, 50000);
  e.GuidesAddFrontCap(p, q, 50000);
  EXPECT_EQ(e.Guides().size(), 26u);  // two half circles of 12 chords
  // At any angle the segment lies left of every guide of its grown outline.
  for (int angle : {0, 17000, 90000, 133000, 200000, 271000, 330000}) {
    e.GuidesClear();
    const CPoint a(kMm, 2 * kMm);
    const CPoint d = RotatePoint(3 * kMm, 0, angle);
    const CPoint b(a.x + d.x, a.y + d.y);
    e.GuidesAddSegment(a, b, 40000);
    e.GuidesAddBackCap(a, b, 40000);
    e.GuidesAddFrontCap(a, b, 40000);
    ASSERT_EQ(e.Guides().size(), 26u) << angle;
    const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    for (const DLine3& g : e.Guides()) {
      EXPECT_TRUE(LeftOf(g, mid)) << angle;
    }
  }
}

TEST_F(PlaneBuildTest, PadOutlinesByKind) {
  struct Case {
    int kind;
    CRect rect;
    size_t guides;
  };
  for (const Case& c :
       {Case{PAD_ROUND, {-40000, -40000, 40000, 40000}, 24}, Case{PAD_SQUARE, {-50000, -50000, 50000, 50000}, 4},
        Case{PAD_RECTANGLE, {-60000, -30000, 60000, 30000}, 4}, Case{PAD_OCTAGON, {-60000, -60000, 60000, 60000}, 8},
        Case{PAD_OCTAGON_W, {-80000, -50000, 80000, 50000}, 8},
        // Oval: the obround, its two sides and two half circles.
        Case{PAD_OVAL, {-80000, -40000, 80000, 40000}, 26},
        // Connector pads with an extent are rectangles; without one, nothing.
        Case{PAD_CONNECTOR, {-50000, -20000, 50000, 20000}, 4}, Case{PAD_CONNECTOR, {0, 0, 0, 0}, 0}}) {
    CPlaneBuild& e = Primitives();
    e.GuidesClear();
    CPad pad;
    pad.SetShape(c.kind, c.rect);
    e.GuidesAddPad(pad, 3 * kMm, 3 * kMm, true, 33000, 20000);
    EXPECT_EQ(e.Guides().size(), c.guides) << "kind " << c.kind;
    // Counter-clockwise round the pad: its centre on the left of each guide.
    for (const DLine3& g : e.Guides()) {
      EXPECT_TRUE(LeftOf(g, CPoint(3 * kMm, 3 * kMm))) << "kind " << c.kind;
    }
  }
}

TEST_F(PlaneBuildTest, GuidesAreDroppedOrClippedAtTheBounds) {
  CPlaneBuild& e = Primitives(CRect(0, 0, 10 * kMm, 10 * kMm));
  e.GuidesClear();
  e.GuidesAddLine({5, 5, 6, 6, 0, 0});                          // shorter than 2 units
  e.GuidesAddLine({-kMm, kMm, 12 * kMm, kMm, 0, 0});            // horizontal, cut
  e.GuidesAddLine({kMm, 11 * kMm, kMm, -kMm, 0, 0});            // vertical up, cut
  e.GuidesAddLine({-kMm, -kMm, 2 * kMm, 2 * kMm, 0, 0});        // diagonal meeting the bounds: whole
  e.GuidesAddLine({-3 * kMm, -3 * kMm, -kMm, -2 * kMm, 0, 0});  // diagonal outside
  e.GuidesAddLine({kMm, 12 * kMm, 5 * kMm, 12 * kMm, 0, 0});    // horizontal below
  EXPECT_EQ(e.Guides(),
            (std::vector<DLine3>{
                {0, kMm, 10 * kMm, kMm, 0, 0}, {kMm, 10 * kMm, kMm, 0, 0, 0}, {-kMm, -kMm, 2 * kMm, 2 * kMm, 0, 0}}));
}

TEST_F(PlaneBuildTest, ThermalReliefsTurnWithTheirPadExceptRoundOnes) {
  for (int kind : {PAD_ROUND, PAD_SQUARE, PAD_OCTAGON, PAD_OVAL, PAD_CONNECTOR}) {
    CPlaneBuild& e = Primitives();
    CPad pad;
    pad.SetShape(kind, -60000, -60000, 60000, 60000);
    e.GuidesClear();
    e.GuidesAddThermalPad(pad, 0, 0, false, 0, 15000);
    const std::vector<DLine3> straight = e.Guides();
    e.GuidesClear();
    e.GuidesAddThermalPad(pad, 0, 0, false, 30000, 15000);
    if (kind == PAD_OVAL || kind == PAD_CONNECTOR) {
      EXPECT_TRUE(e.Guides().empty()) << kind;
    } else if (kind == PAD_ROUND) {
      EXPECT_EQ(e.Guides(), straight);
      EXPECT_EQ(straight.size(), 4u * (2 + 6));
    } else {
      EXPECT_EQ(e.Guides().size(), straight.size()) << kind;
      EXPECT_NE(e.Guides(), straight) << kind;
    }
  }
}

TEST_F(PlaneBuildTest, CollinearGuidesOfOneDirectionMerge) {
  CPlaneBuild& e = Primitives();
  e.GuidesClear();
  e.GuidesAdd({0, 0, 10000, 0, 0, 0});  // touches the next: merged into it
  e.GuidesAdd({10000, 0, 20000, 0, 0, 0});
  e.GuidesAdd({30000, 0, 40000, 0, 0, 0});  // a gap: stays
  e.GuidesAdd({20000, 500, 0, 500, 0, 0});  // opposite directions never merge
  e.GuidesAdd({0, 500, 20000, 500, 0, 0});
  e.GuidesAdd({0, 0, 30000, -30000, 0, 0});  // diagonal, overlapping the next
  e.GuidesAdd({20000, -20000, 40000, -40000, 0, 0});
  e.GuidesOptimize();
  int done = 0;
  for (const DLine3& g : e.Guides()) done += g.IsDone();
  EXPECT_EQ(done, 2);  // the absorbed ones
  auto has = [&](DLine3 want) {
    return std::any_of(e.Guides().begin(), e.Guides().end(), [&](const DLine3& g) {
      return !g.IsDone() && g.x1 == want.x1 && g.y1 == want.y1 && g.x2 == want.x2 && g.y2 == want.y2;
    });
  };
  EXPECT_TRUE(has({0, 0, 20000, 0, 0, 0}));
  EXPECT_TRUE(has({30000, 0, 40000, 0, 0, 0}));
  EXPECT_TRUE(has({20000, 500, 0, 500, 0, 0}));
  EXPECT_TRUE(has({0, 0, 40000, -40000, 0, 0}));
}

// ---- the run ----

TEST_F(PlaneBuildTest, RunPreparesThePlaneAndReportsItsSteps) {
  doc.nets.AddNet("EXTRA");
  CPour& plane = AddBoardPlane();
  plane.SetNet(7);  // the name wins
  CPlaneBuild build(&doc, &plane);
  EXPECT_EQ(plane.GetNet(), gnd);
  EXPECT_EQ(plane.GetPenWidth(), 30100);
  EXPECT_EQ(plane.GetErrorPos(), CPoint(-254000, -254000));
  EXPECT_EQ(plane.GetErrorCount(), 0);
  EXPECT_EQ(doc.statusPane, "GND plane");
  EXPECT_EQ(doc.messageLinesCleared, 1);
  EXPECT_EQ(doc.redraws, 1);
  ASSERT_FALSE(progress.titles.empty());
  EXPECT_EQ(progress.titles.back(), "Build Plane: GND plane; Layer: 1; Net: GND");
  for (const char* s : {"Add Net:0", "Add Net:1", "Add Net:2", "Add Net:3"}) {
    EXPECT_NE(std::find(progress.statusTexts.begin(), progress.statusTexts.end(), s), progress.statusTexts.end()) << s;
  }
  // The window's first line is the user's, as every status after it: no name of the engine's code.
  ASSERT_FALSE(progress.statusTexts.empty());
  EXPECT_EQ(progress.statusTexts.front(), "Collecting the copper around the plane");
  for (const std::string& s : progress.statusTexts) {
    for (const char* code : {"CPlane", "Guides", "pGrid", "->", "::"}) EXPECT_EQ(s.find(code), std::string::npos) << s;
  }
  // The bar ends full.
  ASSERT_FALSE(progress.positions.empty());
  EXPECT_EQ(progress.positions.back(), progress.ranges.back().second);
  EXPECT_EQ(progress.destroyed, progress.created);
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PlaneBuildTest, UnknownNetNameKeepsTheIndexLoweredToTheLastNet) {
  CPour& plane = AddBoardPlane();
  plane.SetNetName("NOSUCH");
  plane.SetNet(9);
  Fill(plane);
  EXPECT_EQ(plane.GetNet(), sig);
}

TEST_F(PlaneBuildTest, EarlyExitsLeaveNoFill) {
  CPour& small = AddPlane(CRect(0, 0, 20000, 5 * kMm), CPoint(10000, kMm));  // narrower than the pen
  small.AddHatchLine({1, 2, 3, 4});
  Fill(small);
  EXPECT_TRUE(small.GetHatchLines().empty());
  EXPECT_EQ(small.GetErrorPos(), CPoint(-254000, -254000));
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(doc.redraws, 0);

  CPour& outside = AddPlane(CRect(0, 0, 10 * kMm, 10 * kMm), CPoint(20 * kMm, 2 * kMm));
  Fill(outside);
  EXPECT_TRUE(outside.GetFilledPolygons().empty());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Move the Seedpoint\n(Minimum distance to Obstacles must be 1.0 mm)\n\nGND plane");
  EXPECT_EQ(doc.tool, CPlaneBuild::kToolMoveSeed);
  EXPECT_EQ(doc.redraws, 0);
}

TEST_F(PlaneBuildTest, AHoleIsTracedRoundATrackOfAnotherNet) {
  doc.nets.GetNet(sig)->AddTrack(5 * kMm, 3 * kMm, 15 * kMm, 7 * kMm, 1, 1);
  doc.nets.GetNet(sig)->AddTrack(5 * kMm, 8 * kMm, 15 * kMm, 8 * kMm, 2, 1);  // other layer
  CPour& plane = AddBoardPlane();
  Fill(plane);
  ASSERT_EQ(plane.GetErrorCount(), 0);
  const auto& polys = plane.GetFilledPolygons();
  ASSERT_EQ(polys.size(), 2u);
  for (const auto& p : polys) EXPECT_EQ(p.front(), p.back());               // closed exactly
  EXPECT_TRUE(CPlaneBuild::IsPointInPolygon(polys[0], 2 * kMm, 2 * kMm));   // the seed
  EXPECT_TRUE(CPlaneBuild::IsPointInPolygon(polys[1], 10 * kMm, 5 * kMm));  // the track
  EXPECT_FALSE(CPlaneBuild::IsPointInPolygon(polys[1], 10 * kMm, 8 * kMm));
  const CRect hole = CPlaneBuild::PolygonBounds(polys[1]);
  // Track half-width 0.125 mm + clearance 0.2 mm + half the pen.
  const int grow = doc.nets.GetNet(sig)->GetPenWidth(1) / 2 + 20000 + 30100 / 2;
  // Within the sag of the cap's chords.
  EXPECT_NEAR(hole.left, 5 * kMm - grow, 400);
  EXPECT_NEAR(hole.right, 15 * kMm + grow, 400);
}

TEST_F(PlaneBuildTest, APlaneLeftOfAndAboveTheOriginFills) {
  doc.nets.GetNet(sig)->AddTrack(-15 * kMm, -5 * kMm, -5 * kMm, -5 * kMm, 1, 1);
  CPour& plane = AddPlane(CRect(-20 * kMm, -10 * kMm, 0, 0), CPoint(-18 * kMm, -8 * kMm));
  Fill(plane);
  EXPECT_EQ(plane.GetErrorCount(), 0);
  EXPECT_EQ(plane.GetFilledPolygons().size(), 2u);
  EXPECT_FALSE(plane.GetHatchLines().empty());
}

TEST_F(PlaneBuildTest, OnlyEarlierPlanesAreFlowedAround) {
  doc.nets.AddNet("VCC");
  CPour& vcc = AddPlane(CRect(8 * kMm, 0, 20 * kMm, 10 * kMm), CPoint(15 * kMm, 5 * kMm), CPour::kFillSolid, "VCC");
  CPour& gnd1 = AddBoardPlane();
  Fill(vcc);
  const auto alone = vcc.GetFilledPolygons();
  Fill(gnd1);
  Fill(vcc);  // the later GND plane changes nothing
  EXPECT_EQ(vcc.GetFilledPolygons(), alone);
  // GND stays left of VCC's copper by the clearance.
  int right = 0;
  for (const auto& p : gnd1.GetFilledPolygons()) {
    for (const CPoint& pt : p) right = std::max(right, pt.x);
  }
  EXPECT_LT(right, 8 * kMm);
  EXPECT_GT(right, 7 * kMm);
}

// A seed the earlier planes, other nets' copper or the plane's own edge leave no free area round fails the fill: the
// message names the plane and what covers its seed, and a seed moved into free area fills it. The seed test lets
// each of them through: it knows no planes, and looks only for copper touching its round pad, not for the clearance.
TEST_F(PlaneBuildTest, ASeedInNoFreeAreaFailsSayingWhatCoversIt) {
  const std::string tail =
      ": there is no free area to fill from there. Move the seed point with Planes/Move "
      "Seedpoint.";
  doc.nets.AddNet("VCC");
  CPour& vcc = AddPlane(CRect(0, 0, 10 * kMm, 10 * kMm), CPoint(5 * kMm, 5 * kMm), CPour::kFillSolid, "VCC");
  Fill(vcc);
  ASSERT_FALSE(vcc.GetFilledPolygons().empty());
  // 1.2 mm from the seed: 0.99 mm of the seed's pad and 0.125 mm of the track's half width are clear of it, the
  // plane's clearance of 1 mm with half its pen is not.
  doc.nets.GetNet(sig)->AddTrack(100 * kMm, 620000, 120 * kMm, 620000, 1, 1);
  struct Case {
    const char* name;
    CRect outline;
    CPoint seed, freeSeed;
    int layer, minSpace;
    std::string reason;
  };
  const Case cases[] = {
      {"an earlier plane of another net", CRect(0, 0, 20 * kMm, 10 * kMm), CPoint(2 * kMm, 2 * kMm),
       CPoint(15 * kMm, 5 * kMm), 1, 20000,
       std::string("The seed point lies on the copper of the plane \"VCC plane\" (Layer: 1; Net: VCC), or nearer to "
                   "it than the clearance") +
           tail},
      {"a track of another net", CRect(100 * kMm, 0, 120 * kMm, 10 * kMm), CPoint(102 * kMm, 5 * kMm),
       CPoint(102 * kMm, 3 * kMm), 1, kMm,
       std::string("The seed point lies on copper of another net (a pad, via, track or text) or in the gap of a "
                   "thermal relief, or nearer to it than the clearance") +
           tail},
      {"the plane's edge, on a layer without copper", CRect(200 * kMm, 0, 220 * kMm, 10 * kMm),
       CPoint(200 * kMm + 5000, 5 * kMm), CPoint(202 * kMm, 5 * kMm), 21, 20000,
       "The seed point lies nearer to the plane's outline than half the pen width" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.messages.clear();
    CPour& plane = AddPlane(c.outline, c.seed, CPour::kFillSolid, "");
    plane.SetName("Rect");
    plane.SetNet(-1);
    plane.SetLayer(c.layer);
    plane.SetMinSpace(c.minSpace);
    Fill(plane);
    EXPECT_EQ(plane.GetErrorCount(), 1);
    EXPECT_TRUE(plane.GetFilledPolygons().empty());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Error. Fill Plane Failure.\n\n\"Rect\" (Layer: " + std::to_string(c.layer) +
                                          "; Net: none)\n\n" + c.reason);

    shell.messages.clear();
    plane.SetSeed(c.freeSeed);
    Fill(plane);
    EXPECT_EQ(plane.GetErrorCount(), 0);
    EXPECT_FALSE(plane.GetFilledPolygons().empty());
    EXPECT_TRUE(shell.messages.empty()) << shell.messages.front().text;
  }
}

TEST_F(PlaneBuildTest, CancelledRunLeavesThePlaneUnfilled) {
  // Enough holes for the tracing to poll Cancel.
  for (int i = 0; i < 20; ++i)
    doc.nets.GetNet(sig)->AddTrack(3 * kMm + i * 70000, 5 * kMm, 4 * kMm + i * 70000, 7 * kMm, 1, 1);
  CPour& plane = AddBoardPlane();
  // Every report let through, so the tracing polls Cancel.
  ProgressMeter::IntervalScope everyReport(std::chrono::seconds(0));
  progress.cancelAtPump = {1, 2, 3, 4, 5, 6, 7, 8};
  CPlaneBuild build(&doc, &plane);
  EXPECT_TRUE(build.WasCancelled());
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  EXPECT_TRUE(plane.GetHatchLines().empty());
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back().text, "Cancel?");
  EXPECT_EQ(progress.destroyed, progress.created);
}

TEST_F(PlaneBuildTest, AFullGuideStoreIsReportedOnceAndFails) {
  // 40,000 short tracks of 26 guides each: more than the store holds.
  CNet& net = *doc.nets.GetNet(sig);
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j)
      net.AddTrack(10 * kMm + i * 40000, 10 * kMm + j * 40000, 10 * kMm + i * 40000 + 5000, 10 * kMm + j * 40000, 1, 1);
  }
  CPour& plane = AddPlane(CRect(0, 0, 100 * kMm, 100 * kMm), CPoint(2 * kMm, 2 * kMm));
  Fill(plane);
  EXPECT_EQ(plane.GetErrorCount(), 1);
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(shell.messages[0].text, "Error: CPlaneBuild::GuidesAdd(DLine3 l)");
  EXPECT_EQ(shell.messages[1].text, "Error. Fill Plane Failure.");
}

// ---- hatching ----

TEST_F(PlaneBuildTest, HatchStyles) {
  struct Case {
    int style, pen, rotation;
    int spacing;      // between neighbouring lines of one family
    size_t families;  // directions of the lines
  };
  for (const Case& c :
       {Case{CPour::kFillSolid, 30000, 45000, 20100, 1}, Case{CPour::kFillSolid, 10000, 0, 8000, 1},
        Case{CPour::kFillLine, 30000, 45000, 50000, 1}, Case{CPour::kFillCross, 30000, 45000, 50000, 2}}) {
    CPour& plane = AddBoardPlane(c.style);
    plane.SetPenWidth(c.pen);
    plane.SetHatchRotation(c.rotation);
    Fill(plane);
    EXPECT_EQ(plane.GetHatchGrid(), 50000);  // solid planes put the grid back
    std::set<std::pair<int, int>> directions;
    for (const DLine& l : plane.GetHatchLines()) {
      const int dx = l.x2 - l.x1, dy = l.y2 - l.y1;
      if (dx == 0 && dy == 0) continue;  // a pair of equal crossings
      directions.insert({dx == 0 ? 0 : (dx > 0 ? 1 : -1), dy == 0 ? 0 : (dy > 0 ? 1 : -1)});
    }
    EXPECT_EQ(directions.size(), c.families) << c.style;
    if (c.style == CPour::kFillSolid) {
      EXPECT_EQ(*directions.begin(), std::make_pair(1, 0));  // horizontal whatever the rotation
      const auto& h = plane.GetHatchLines();
      EXPECT_EQ(h[1].y1 - h[0].y1, c.spacing);
    } else {
      // 45 degrees: upper left to lower right on the screen.
      EXPECT_TRUE(directions.count({1, 1})) << c.style;
      if (c.families == 2) {
        EXPECT_TRUE(directions.count({1, -1}) || directions.count({-1, 1}));
      }
    }
    doc.planes.clear();
  }
}

// ---- texts and thermal reliefs ----

TEST_F(PlaneBuildTest, TextsAreObstaclesExceptForPlanesOfNetZero) {
  ASSERT_TRUE(doc.font.LoadFont(fontfixture::CommittedFontPath()));
  CPour& plane = AddBoardPlane();
  const int none = Fill(plane);
  doc.texts.AddText();
  CKyraxText& t = *doc.texts.GetText(0);
  t.SetText("AB");
  t.SetPos(CPoint(10 * kMm, 5 * kMm));
  t.SetHeight(150000);
  t.SetLayer(2);
  EXPECT_EQ(Fill(plane), none);  // another layer
  t.SetLayer(1);
  const int withText = Fill(plane);
  EXPECT_GT(withText, none);
  EXPECT_EQ(plane.GetErrorCount(), 0);
  EXPECT_GT(plane.GetFilledPolygons().size(), 1u);
  plane.SetNetName("");
  plane.SetNet(0);
  EXPECT_EQ(Fill(plane), none);
}

TEST_F(PlaneBuildTest, ThermalReliefFlags) {
  const int round = PadStack(PAD_ROUND, CRect(-60000, -60000, 60000, 60000));
  doc.nets.GetNet(gnd)->AddPin(10 * kMm, 5 * kMm, 0, 0, round, 0, false, 3);
  doc.nets.GetNet(0)->AddPin(14 * kMm, 5 * kMm, 0, 1, round, 0, false, 3);
  CPour& plane = AddBoardPlane();
  const int plain = Fill(plane);
  plane.SetThermalPads(true);
  const int pins = Fill(plane);
  EXPECT_EQ(pins, plain + 4 * (2 + 6));
  doc.nets.GetNet(gnd)->AddVia(5 * kMm, 5 * kMm, round, 0, false);
  EXPECT_EQ(Fill(plane), pins + 4 * (2 + 6));
  plane.SetExcludeVias(true);
  EXPECT_EQ(Fill(plane), pins);
  // Net 0's own plane: thermals unless net 0 is excluded.
  plane.SetNetName("");
  plane.SetNet(0);
  plane.SetExcludeVias(false);
  const int net0 = Fill(plane);
  plane.SetExcludeNet0(true);
  EXPECT_EQ(Fill(plane), net0 - 4 * (2 + 6));
}


// ---- degenerate walks ----

class PlaneBuildWalkTest : public PlaneBuildTest {};

// One oval pad of another net, 1.0 x 1.45 mm turned a quarter, in a 60 x 59 mm plane: the cap's
// first chord starts inside the straight side and so crosses it at its own start.
TEST_F(PlaneBuildWalkTest, AnOvalPadTurnedAQuarterIsFlowedAround) {
  const int oval = PadStack(PAD_OVAL, CRect(-50000, -72500, 50000, 72500));
  for (const CPoint at : {CPoint(30 * kMm, 29 * kMm), CPoint(12 * kMm + 37, 41 * kMm + 11), CPoint(47 * kMm, 7 * kMm)}) {
    doc.nets.GetNet(sig)->AddPin(at.x, at.y, 0, 0, oval, 90000, false, 3);
  }
  CPour& plane = AddPlane(CRect(0, 0, 60 * kMm, 59 * kMm), CPoint(3 * kMm, 3 * kMm));
  Fill(plane);
  ASSERT_EQ(plane.GetErrorCount(), 0);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(plane.GetFilledPolygons().size(), 4u);
  EXPECT_FALSE(plane.GetHatchLines().empty());
}


// A second plane whose outline starts just beyond the first plane's outline, closer than the
// clearance: the first plane's edges outside the second's bounds still push its copper away.
TEST_F(PlaneBuildWalkTest, ASecondPlaneKeepsClearOfAnEarlierPlaneJustOutsideItsBounds) {
  doc.nets.AddNet("VCC");
  for (const int gap : {10000, 30000, 60000}) {
    doc.planes.clear();
    CPour& gnd = AddPlane(CRect(0, 0, 10 * kMm, 10 * kMm), CPoint(2 * kMm, 5 * kMm));
    CPour& vcc = AddPlane(CRect(10 * kMm + gap, 0, 20 * kMm, 10 * kMm), CPoint(18 * kMm, 5 * kMm), CPour::kFillSolid, "VCC");
    Fill(gnd);
    CPlaneBuild build(&doc, &vcc);
    ASSERT_EQ(vcc.GetErrorCount(), 0);
    EXPECT_EQ(build.GetCounters().freeAreaFills, 0) << "the walk alone flows around";
    int gndRight = 0, vccLeft = INT32_MAX;
    for (const auto& p : gnd.GetFilledPolygons()) {
      for (const CPoint& pt : p) gndRight = std::max(gndRight, pt.x);
    }
    for (const auto& p : vcc.GetFilledPolygons()) {
      for (const CPoint& pt : p) vccLeft = std::min(vccLeft, pt.x);
    }
    // Centre lines of the two strokes: a pen apart plus the clearance, less the sag of the caps' chords.
    EXPECT_GE(vccLeft - gndRight, 30100 + 20000 - 400) << "gap " << gap;
  }
}

// A plane over an earlier plane of another net: the walk alone makes the seed's own area the first
// polygon, and no hatch line of it lies in the earlier plane's area.
TEST_F(PlaneBuildWalkTest, TheSeedsOwnAreaIsTheFirstPolygonBesideAnEarlierPlane) {
  doc.nets.AddNet("VCC");
  CPour& gnd = AddPlane(CRect(0, 0, 12 * kMm, 10 * kMm), CPoint(2 * kMm, 5 * kMm));
  CPour& vcc = AddPlane(CRect(0, 0, 20 * kMm, 10 * kMm), CPoint(17 * kMm, 5 * kMm), CPour::kFillSolid, "VCC");
  Fill(gnd);
  CPlaneBuild build(&doc, &vcc);
  ASSERT_EQ(vcc.GetErrorCount(), 0);
  EXPECT_EQ(build.GetCounters().freeAreaFills, 0) << "the walk alone finds the seed's area";
  ASSERT_FALSE(vcc.GetFilledPolygons().empty());
  EXPECT_TRUE(CPlaneBuild::IsPointInPolygon(vcc.GetFilledPolygons()[0], 17 * kMm, 5 * kMm));
  for (const DLine& l : vcc.GetHatchLines()) EXPECT_GT(std::min(l.x1, l.x2), 12 * kMm) << l.y1;
}

}  // namespace plane_build_test
