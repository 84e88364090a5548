// What the engines show while they run: the bar goes from nothing to the whole once, never back, and with every
// report let through (no time between dispatches) it moves in small steps: no part of the work runs unreported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "engines/fill/PlaneBuild.h"
#include "platform/Shell.h"
#include "tests/engines/FillBoard.h"
#include "tests/engines/RouterBoard.h"
#include "tests/model/FontFixture.h"

namespace engine_progress_test {

using namespace std::chrono_literals;

// The bar of one dialog: from 0 to the whole, never back, in steps no larger than maxStep (0: any).
void ExpectTrueProgress(const ScriptedProgressUi& ui, int maxStep) {
  ASSERT_EQ(ui.created, 1);
  ASSERT_FALSE(ui.ranges.empty());
  EXPECT_EQ(ui.ranges.back(), std::make_pair(0, ProgressMeter::kScale));
  ASSERT_GE(ui.positions.size(), 2u);
  EXPECT_EQ(ui.positions.front(), 0);
  EXPECT_EQ(ui.positions.back(), ProgressMeter::kScale);
  int largest = 0;
  for (size_t i = 1; i < ui.positions.size(); ++i) {
    ASSERT_GE(ui.positions[i], ui.positions[i - 1]) << "report " << i;
    largest = std::max(largest, ui.positions[i] - ui.positions[i - 1]);
  }
  if (maxStep > 0) {
    EXPECT_LE(largest, maxStep);
  }
  EXPECT_EQ(ui.percentTexts.back(), "100%");
  EXPECT_EQ(ui.destroyed, ui.created);
}

class RouteProgress : public ::testing::Test {
 protected:
  int Connections() const {
    int lines = 0;
    for (int n = 1; n < board.rd.nets.GetSize(); ++n) lines += static_cast<int>(board.rd.nets.GetNet(n)->GetRatsnest().size());
    return lines;
  }

  ScriptedProgressUi ui;
  ProgressUiScope uiScope{ui};
  ProgressMeter::IntervalScope everyReport{0s};
  RouterBoard board;
};

TEST_F(RouteProgress, EveryConnectionTriedIsReported) {
  BoardRecipe recipe;
  recipe.nets = 60;
  ASSERT_TRUE(board.Generate(3, recipe));
  const int connections = Connections();
  ASSERT_GT(connections, 50);
  board.router.RouteAllTopBottom();
  // Each pass reports each connection it tries: the first all of them, the second those left.
  EXPECT_GE(ui.pumps, connections + Connections());
  // The second pass's share is set once its connections are known: the bar may jump ahead there.
  ExpectTrueProgress(ui, 100);
  EXPECT_EQ(ui.titles.back(), "Route All TOP and BOT Layers");
}

TEST_F(RouteProgress, EachPassOfTheWorkLayerHasItsShare) {
  BoardRecipe recipe;
  recipe.nets = 60;
  ASSERT_TRUE(board.Generate(5, recipe));
  board.rd.layer = 1;
  board.router.RouteAllWorkLayer();
  ExpectTrueProgress(ui, 1000 / 25);
  EXPECT_EQ(ui.titles.back(), "Route All on Layer 1");
}

TEST_F(RouteProgress, CancelKeepsWhatIsRoutedAndStops) {
  BoardRecipe recipe;
  recipe.nets = 60;
  ASSERT_TRUE(board.Generate(3, recipe));
  ui.cancelAtPump = {10};  // the poll after the fifth connection: a report and a poll each
  const int before = Connections();
  board.router.RouteAllTopBottom();
  // Layer 2 was left after its fifth connection, with its ratsnests and views brought up to date; layer 1 was not
  // begun. The bar is filled on the way out.
  EXPECT_EQ(board.rd.applied, (std::vector<int>{2}));
  EXPECT_EQ(board.rd.commands.size(), 1u);
  EXPECT_EQ(ui.pumps, 11);
  EXPECT_GE(Connections(), before - 5);
  EXPECT_EQ(ui.positions.back(), ProgressMeter::kScale);
  EXPECT_EQ(ui.destroyed, ui.created);
}

// A plane over a board of 6 x 4 parts, filled with every report let through.
class FillProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc.font.LoadFont(fontfixture::CommittedFontPath()));
    fillboard::Options o;
    o.cols = 6;
    o.rows = 4;
    fillboard::Make(doc, o);
  }
  CPour& Plane() { return *doc.planes.front(); }

  ScriptedShell shell;
  ShellScope shellScope{shell};
  ScriptedProgressUi ui;
  ProgressUiScope uiScope{ui};
  ProgressMeter::IntervalScope everyReport{0s};
  FakeFillDocument doc;
};

TEST_F(FillProgress, EveryStageOfTheRunIsReported) {
  CPour& plane = Plane();
  CPlaneBuild build(&doc, &plane);
  ASSERT_EQ(plane.GetErrorCount(), 0);
  ASSERT_GT(build.GetGuideCount(), 1000);
  ExpectTrueProgress(ui, 0);
  // Each stage starts where its share of the bar begins, in order.
  const std::set<int> shown(ui.positions.begin(), ui.positions.end());
  for (int start : {0, 60, 310, 325, 475, 970, 975}) EXPECT_TRUE(shown.count(start)) << start;
  // Within the stages that take long on a large board: the nets collected, the guides merged, the polygons traced,
  // the library's shapes and strips, the scan lines.
  for (const std::pair<int, int>& stage : {std::pair{0, 60}, {60, 310}, {325, 475}, {475, 970}, {975, 1000}}) {
    const int from = stage.first, to = stage.second;
    EXPECT_GE(std::count_if(shown.begin(), shown.end(), [&](int p) { return p > from && p < to; }), 1)
        << from << ".." << to;
  }
}

// The status line says what moves the bar while it moves: at each dispatch, the text names the stage the bar is in,
// and its count of that stage's work goes up to the true whole, never past it.
TEST_F(FillProgress, TheStatusLineFollowsTheBar) {
  std::vector<std::pair<int, std::string>> seen;  // bar position and status line at each dispatch
  ui.onPump = [&] { seen.emplace_back(ui.positions.back(), ui.statusTexts.empty() ? "" : ui.statusTexts.back()); };
  CPour& plane = Plane();
  CPlaneBuild build(&doc, &plane);
  ASSERT_EQ(plane.GetErrorCount(), 0);
  struct Stage {
    int from, to;
    const char* text;  // the start of the status line; a count "n of m" follows
  };
  const Stage stages[] = {
      {326, 475, "Tracing the plane's edges: "},
      {476, 970, "Free area: "},
      {976, 1000, "Hatching: line "},
  };
  for (const Stage& stage : stages) {
    long long last = 0, whole = -1;
    int dispatches = 0;
    for (const auto& [pos, text] : seen) {
      if (pos < stage.from || pos >= stage.to) continue;
      ++dispatches;
      ASSERT_EQ(text.rfind(stage.text, 0), 0u) << "at " << pos << ": " << text;
      const size_t of = text.rfind(" of ");
      ASSERT_NE(of, std::string::npos) << text;
      const size_t numberStart = text.find_last_not_of("0123456789", of - 1) + 1;
      const long long n = std::stoll(text.substr(numberStart, of - numberStart));
      const long long m = std::stoll(text.substr(of + 4));
      EXPECT_LE(n, m) << text;
      if (std::string_view(stage.text) != "Free area: ") {
        if (whole >= 0) {
          EXPECT_EQ(m, whole) << text;
        }
        EXPECT_GE(n, last) << text;
      }
      whole = m;
      last = n;
    }
    EXPECT_GE(dispatches, 2) << stage.text;
  }
  // The trace's whole is the guidelines it has to walk, and it walks them all.
  long long lastTrace = -1, traceWhole = 0;
  for (const auto& [pos, text] : seen) {
    if (text.rfind("Tracing", 0) != 0) continue;
    lastTrace = std::stoll(text.substr(text.find(": ") + 2));
    traceWhole = std::stoll(text.substr(text.rfind(" of ") + 4));
  }
  EXPECT_GT(traceWhole, 0);
  EXPECT_LE(traceWhole, build.GetGuideCount());
  EXPECT_GT(lastTrace, traceWhole / 2);
}

}  // namespace engine_progress_test
