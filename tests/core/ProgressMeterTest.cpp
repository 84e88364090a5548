#include "core/ProgressMeter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/ProgressDlg.h"

namespace progress_meter_test {

using namespace std::chrono_literals;

class ProgressMeterTest : public ::testing::Test {
 protected:
  ScriptedProgressUi ui_;
  ProgressUiScope scope_{ui_};
};

TEST_F(ProgressMeterTest, StagesShareTheBarAndItNeverGoesBack) {
  ProgressMeter::IntervalScope everyReport(0s);
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  ProgressMeter meter(&dlg);
  EXPECT_EQ(ui_.ranges.back(), std::make_pair(0, ProgressMeter::kScale));
  const struct {
    int from, to;  // the stage, set when from >= 0
    long long done, total;
    int pos;
    const char* percent;
  } cases[] = {
      {0, 250, 0, 4, 0, "0%"},
      {-1, -1, 1, 4, 62, "6%"},
      {-1, -1, 4, 4, 250, "25%"},
      {-1, -1, 9, 4, 250, "25%"},  // more than the stage: its end
      {250, 1000, 1, 3, 500, "50%"},
      {-1, -1, 0, 3, 500, "50%"},  // a report behind the last one keeps the bar where it is
      {-1, -1, 2, 0, 1000, "100%"},  // a stage without work is done
  };
  for (const auto& c : cases) {
    if (c.from >= 0) meter.SetStage(c.from, c.to);
    const int pumps = ui_.pumps;
    EXPECT_TRUE(meter.Report(c.done, c.total));
    EXPECT_EQ(ui_.pumps, pumps + 1) << "every report dispatches with no interval";
    EXPECT_EQ(dlg.GetPos(), c.pos) << c.done << " of " << c.total;
    EXPECT_EQ(dlg.GetPercentText(), c.percent) << c.done << " of " << c.total;
  }
  EXPECT_EQ(meter.GetPumps(), 7);
}

TEST_F(ProgressMeterTest, ReportsWithinTheIntervalOnlyMoveTheCount) {
  ProgressMeter::IntervalScope hourly(std::chrono::hours(1));
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  ProgressMeter meter(&dlg);
  for (int i = 1; i <= 1000; ++i) EXPECT_FALSE(meter.Report(i, 2000));
  EXPECT_EQ(ui_.pumps, 0);
  EXPECT_EQ(meter.GetPos(), 500);
  EXPECT_EQ(dlg.GetPos(), 0);
  meter.Finish();
  EXPECT_EQ(ui_.pumps, 1);
  EXPECT_EQ(dlg.GetPos(), ProgressMeter::kScale);
  EXPECT_EQ(dlg.GetPercentText(), "100%");
}

TEST_F(ProgressMeterTest, DispatchesAgainOnceTheIntervalHasPassed) {
  ProgressMeter::IntervalScope soon(1ms);
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  ProgressMeter meter(&dlg);
  const auto start = ProgressMeter::Clock::now();
  const int before = ui_.pumps;
  int64_t reports = 0;
  while (ui_.pumps < before + 3) meter.Report(++reports, 1000000000);
  // Three dispatches, each at least an interval after the one before (the first after the meter was made, a
  // moment before start): more than two intervals in all.
  EXPECT_GE(ProgressMeter::Clock::now() - start, 2ms);
  EXPECT_GT(reports, 3);
}

TEST(ProgressMeter, WithoutADialogItCountsAlone) {
  ProgressMeter meter(nullptr);
  EXPECT_FALSE(meter.Report(1, 2));
  EXPECT_EQ(meter.GetPos(), 500);
  meter.Finish();
  EXPECT_EQ(meter.GetPos(), ProgressMeter::kScale);
}

}  // namespace progress_meter_test
