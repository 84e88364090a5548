// The fill on generated boards of components at any angle, checked independently (FillCheck.h).
#include <gtest/gtest.h>

#include "core/ProgressDlg.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "tests/engines/FillBoard.h"
#include "tests/engines/FillCheck.h"
#include "tests/model/FontFixture.h"

namespace plane_fill_check_test {

// Each parameter is a board seed. The scripted shell and progress UI are installed for the whole
// test, so anything the fill reports or shows as progress goes to these fakes.
class PlaneFillCheck : public ::testing::TestWithParam<uint32_t> {
 protected:
  PlaneFillCheck() : shellScope(shell), progressScope(progress) {}

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedProgressUi progress;
  ProgressUiScope progressScope;
  FakeFillDocument doc;
  // Members are built in declaration order, so doc exists before the checker that takes it, and
  // each fake exists before the scope that installs it.
  fillcheck::Checker check{doc};
};

TEST_P(PlaneFillCheck, CopperKeepsClearAndJoinsItsPads) {
  ASSERT_TRUE(doc.font.LoadFont(fontfixture::CommittedFontPath()));
  fillboard::Options o;
  o.seed = GetParam();
  o.cols = 6;
  o.rows = 4;
  // Seeds divisible by three, here 3, 6, 9 and 12, give a cross fill at hatch rotation 30000. The
  // other seeds give a solid fill with no rotation.
  o.fillStyle = GetParam() % 3 == 0 ? CPour::kFillCross : CPour::kFillSolid;
  o.hatchRotation = GetParam() % 3 == 0 ? 30000 : 0;
  fillboard::Make(doc, o);
  for (auto& plane : doc.planes) {
    // The build object is used only while it is constructed. The plane's error count and hatch
    // lines are read right after.
    CPlaneBuild build(&doc, plane.get());
    ASSERT_EQ(plane->GetErrorCount(), 0) << plane->GetName();
    ASSERT_FALSE(plane->GetHatchLines().empty()) << plane->GetName();
  }
  // Checking starts only after every plane has been built.
  for (auto& plane : doc.planes) {
    check.CheckClearance(*plane);
    const auto obstacles = check.Obstacles(*plane);
    check.CheckJoins(*plane, obstacles);
    // The coverage count from the checker must exceed 100 for every plane.
    EXPECT_GT(check.CheckCoverage(*plane, obstacles, 20000), 100);
  }
  // At least one join must have been checked across the board, so a board with nothing to join
  // fails.
  EXPECT_GT(check.joinsChecked, 0);
  // Neither the fill nor the checks may leave a message in the scripted shell.
  EXPECT_TRUE(shell.messages.empty());
}

// A sanitised build runs each board many times slower: it checks the first few.
#ifdef KYRAX_SANITIZED
INSTANTIATE_TEST_SUITE_P(GeneratedBoards, PlaneFillCheck, ::testing::Range(1u, 5u));
#else
// Seeds 1 to 12, because the range's end is exclusive.
INSTANTIATE_TEST_SUITE_P(GeneratedBoards, PlaneFillCheck, ::testing::Range(1u, 13u));
#endif

}  // namespace plane_fill_check_test
