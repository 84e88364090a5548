// Random boards (FillBoard.h, MakeRandom): every fill succeeds and passes the independent check of
// FillCheck.h. A long run: KYRAX_FILL_SEED=first KYRAX_FILL_BOARDS=count test_engines
// --gtest_filter='PlaneFillProperty.*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/ProgressDlg.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "tests/engines/FillBoard.h"
#include "tests/engines/FillCheck.h"
#include "tests/model/FontFixture.h"

namespace plane_fill_property_test {

uint32_t FromEnvironment(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return end && *end == '\0' ? static_cast<uint32_t>(value) : fallback;
}

TEST(PlaneFillProperty, EveryPlaneOfARandomBoardFillsAndChecksClean) {
  const uint32_t first = FromEnvironment("KYRAX_FILL_SEED", 1);
  // A sanitised debug build runs each board about a hundred times slower: fewer boards there.
#ifdef KYRAX_SANITIZED
  constexpr uint32_t kBoards = 24;
#else
  constexpr uint32_t kBoards = 200;
#endif
  const uint32_t count = FromEnvironment("KYRAX_FILL_BOARDS", kBoards);
  CKyraxFont font;
  ASSERT_TRUE(font.LoadFont(fontfixture::CommittedFontPath()));
  int freeAreaFills = 0, covered = 0;
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("board " + std::to_string(seed));
    ScriptedShell shell;
    ShellScope shellScope(shell);
    ScriptedProgressUi progress;
    ProgressUiScope progressScope(progress);
    FakeFillDocument doc;
    doc.font = font;
    fillboard::MakeRandom(doc, seed);
    for (auto& plane : doc.planes) {
      // Every other board cuts the free area into strips of a few shapes, as a large board does.
      PlaneBuildOptions options;
      if (seed % 2) options.shapesPerStrip = 20;
      CPlaneBuild build(&doc, plane.get(), options);
      freeAreaFills += build.GetCounters().freeAreaFills;
      ASSERT_EQ(plane->GetErrorCount(), 0) << plane->GetName();
      ASSERT_FALSE(plane->GetHatchLines().empty()) << plane->GetName();
    }
    ASSERT_TRUE(shell.messages.empty()) << shell.messages.front().text;
    fillcheck::Checker check(doc);
    for (auto& plane : doc.planes) {
      check.CheckClearance(*plane);
      const std::vector<fillcheck::Shape> obstacles = check.Obstacles(*plane);
      check.CheckJoins(*plane, obstacles);
      covered += check.CheckCoverage(*plane, obstacles, 20000);
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(covered, 0);
  RecordProperty("free_area_fills", freeAreaFills);
  std::printf("%u boards, %d walks handed to the polygon library\n", count, freeAreaFills);
}

}  // namespace plane_fill_property_test
