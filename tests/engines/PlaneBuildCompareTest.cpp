// The fast procedures of the plane fill against the documented ones, and the growth of the work
// with the board.
#include <gtest/gtest.h>

#include <string>

#include "core/ProgressDlg.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "tests/engines/FillBoard.h"
#include "tests/model/FontFixture.h"

namespace plane_build_compare_test {

class PlaneBuildCompare : public ::testing::Test {
 protected:
  // Members are built in declaration order, so shell and progress exist before their scopes take
  // them.
  PlaneBuildCompare() : shellScope(shell), progressScope(progress) {}

  // Fills both planes of a generated board; the counters of the GND plane's run.
  static PlaneBuildCounters Fill(FakeFillDocument& doc, const fillboard::Options& o, bool literal) {
    doc.font.LoadFont(fontfixture::CommittedFontPath());
    fillboard::Make(doc, o);
    PlaneBuildCounters counters;
    // Planes are built in list order so each one sees the earlier ones; counters is overwritten on
    // every pass.
    for (auto& plane : doc.planes) {
      // true selects the documented procedures, false the fast ones.
      CPlaneBuild build(&doc, plane.get(), PlaneBuildOptions{literal});
      counters = build.GetCounters();
    }
    return counters;
  }

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedProgressUi progress;
  ProgressUiScope progressScope;
};

TEST_F(PlaneBuildCompare, FastProceduresGiveTheDocumentedPolygonsAndLines) {
  struct Case {
    uint32_t seed;
    int style;
    int rotation;
  };
  // Each seed gets a different generated board, mixing the three fill styles with several hatch
  // rotations.
  for (const Case& c :
       {Case{1, CPour::kFillSolid, 0}, Case{2, CPour::kFillCross, 30000}, Case{3, CPour::kFillLine, 45000},
        Case{4, CPour::kFillSolid, 0}, Case{5, CPour::kFillCross, 10000}, Case{6, CPour::kFillLine, 90000}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    fillboard::Options o;
    o.seed = c.seed;
    o.cols = 5;
    o.rows = 4;
    o.fillStyle = c.style;
    o.hatchRotation = c.rotation;
    FakeFillDocument fast, literal;
    Fill(fast, o, false);
    Fill(literal, o, true);
    ASSERT_EQ(fast.planes.size(), literal.planes.size());
    for (size_t i = 0; i < fast.planes.size(); ++i) {
      const CPour& a = *fast.planes[i];
      const CPour& b = *literal.planes[i];
      EXPECT_EQ(a.GetErrorCount(), 0);
      EXPECT_FALSE(a.GetHatchLines().empty());
      // Exact equality: every point of the fast run must match the documented run.
      EXPECT_TRUE(a.GetFilledPolygons() == b.GetFilledPolygons()) << "plane " << i << ": polygons differ";
      EXPECT_TRUE(a.GetHatchLines() == b.GetHatchLines()) << "plane " << i << ": hatch lines differ";
    }
  }
  // No case may raise a message box.
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PlaneBuildCompare, WorkGrowsInLineWithTheBoard) {
  // 1x, 2x and 4x the area at the same density.
  const std::pair<int, int> sizes[3] = {{6, 4}, {12, 4}, {12, 8}};
  PlaneBuildCounters c[3];
  for (int i = 0; i < 3; ++i) {
    fillboard::Options o;
    o.cols = sizes[i].first;
    o.rows = sizes[i].second;
    FakeFillDocument doc;
    c[i] = Fill(doc, o, false);
    // The second plane must fill cleanly for its counters to mean anything.
    ASSERT_EQ(doc.planes[1]->GetErrorCount(), 0);
  }
  struct Counter {
    const char* name;
    // A pointer to member lets one loop check each counter.
    int64_t PlaneBuildCounters::*field;
  };
  for (const Counter& k : {Counter{"box tests", &PlaneBuildCounters::boxTests},
                           Counter{"distance evaluations", &PlaneBuildCounters::distanceEvals},
                           Counter{"query entries", &PlaneBuildCounters::queryEntries},
                           Counter{"hatch edge visits", &PlaneBuildCounters::hatchEdgeVisits}}) {
    for (int i = 1; i < 3; ++i) {
      // A counter of 0 at the smaller size would divide by zero.
      const double ratio = static_cast<double>(c[i].*k.field) / static_cast<double>(c[i - 1].*k.field);
      // The ratio must lie between 1.5 and 2.6, close to the doubled area, which rules out the 4
      // of work growing with the square of the area.
      EXPECT_GT(ratio, 1.5) << k.name << " step " << i;
      EXPECT_LT(ratio, 2.6) << k.name << " step " << i;
    }
  }
}

}  // namespace plane_build_compare_test
