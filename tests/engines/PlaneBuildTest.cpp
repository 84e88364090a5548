// The plane fill engine on small boards.
#include "engines/fill/PlaneBuild.h"

#include <gtest/gtest.h>

#include "core/ProgressDlg.h"
#include "platform/Shell.h"
#include "tests/engines/FakeFillDocument.h"

namespace {

constexpr int kMm = 100000;

class PlaneBuildTest : public ::testing::Test {
 protected:
  PlaneBuildTest() : shellScope(shell), progressScope(progress) {}

  // A rectangular plane of net "GND" on layer 1.
  CPour& AddPlane(int left, int top, int right, int bottom, CPoint seed, int style = CPour::kFillSolid) {
    auto plane = std::make_unique<CPour>(0, 1, seed.x, seed.y, style, 30000, 50000, 0);
    plane->SetNetName("GND");
    plane->SetMinSpace(20000);
    plane->Outline() = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    doc.planes.push_back(std::move(plane));
    return *doc.planes.back();
  }

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedProgressUi progress;
  ProgressUiScope progressScope;
  FakeFillDocument doc;
};

TEST_F(PlaneBuildTest, FillsAnEmptyRectangle) {
  doc.nets.AddNet("GND");
  CPour& plane = AddPlane(0, 0, 10 * kMm, 5 * kMm, CPoint(5 * kMm, 2 * kMm));
  CPlaneBuild build(&doc, &plane);
  EXPECT_EQ(plane.GetErrorCount(), 0);
  ASSERT_FALSE(plane.GetFilledPolygons().empty());
  EXPECT_FALSE(plane.GetHatchLines().empty());
}

}  // namespace
