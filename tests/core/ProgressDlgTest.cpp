/*
 * Tests CProgressDlg against a scripted UI that records the titles, ranges, positions, percent
 * texts, status texts, repaints, event pumps, creations and destructions the dialog sends it, so
 * each test reads back what was drawn. The fixture installs that UI for the test's lifetime
 * through a scope object. The last test has no fixture and checks that the dialog still counts
 * without any UI installed.
 */
#include "core/ProgressDlg.h"

#include <gtest/gtest.h>

namespace progress_dlg_test {

class ProgressDlgTest : public ::testing::Test {
 protected:
  ScriptedProgressUi ui_;
  // Declared after ui_, so it is built after and destroyed before the UI it is given; swapping the
  // two members would leave the scope outliving its UI.
  ProgressUiScope scope_{ui_};
};


TEST_F(ProgressDlgTest, CreateShowsTheDefaultsAndCaption) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_TRUE(dlg.IsCreated());
  EXPECT_EQ(ui_.titles, (std::vector<std::string>{"CProgDlg"}));
  EXPECT_EQ(ui_.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
  EXPECT_EQ(ui_.positions, (std::vector<int>{0}));
  // The text shown before any step has spaces, " 0 %", unlike the "0%" that steps set.
  EXPECT_EQ(ui_.percentTexts, (std::vector<std::string>{" 0 %"}));

  CProgressDlg other(336);
  other.SetRange(20, 40);
  ASSERT_TRUE(other.Create());
  EXPECT_EQ(ui_.titles.back(), "Design Configuration");
  EXPECT_EQ(ui_.ranges.back(), (std::pair<int, int>{20, 40}));
  EXPECT_EQ(other.GetPos(), 20);  // the bar starts at the lower bound
  other.SetWindowText("Test all Nets (12)");
  EXPECT_EQ(ui_.titles.back(), "Test all Nets (12)");
}

TEST_F(ProgressDlgTest, PercentText) {
  const struct {
    int lower, upper, step, steps;
    const char* text;
    int pos;
  } cases[] = {
      {0, 100, 50, 1, "50%", 50},
      {0, 100, 10, 10, "100%", 100},  // exactly the end
      {0, 100, 10, 11, "10%", 10},    // 110 % of the range: the bar has started over
      {0, 100, 30, 4, "20%", 20},
      {-100, 100, 100, 1, "50%", 0},
      {0, 200000, 100000, 1, "50%", 100000},  // a range beyond 16 bits
      {0, 2000000000, 1000000000, 1, "50%", 1000000000},
  };
  // Each case uses a fresh dialog, so positions.back() is that dialog's last position.
  for (const auto& c : cases) {
    CProgressDlg dlg;
    dlg.SetRange(c.lower, c.upper);
    dlg.SetStep(c.step);
    ASSERT_TRUE(dlg.Create());
    for (int i = 0; i < c.steps; ++i) dlg.StepIt();
    EXPECT_EQ(dlg.GetPercentText(), c.text) << c.lower << ".." << c.upper << " x" << c.steps;
    EXPECT_EQ(dlg.GetPos(), c.pos) << c.lower << ".." << c.upper << " x" << c.steps;
    EXPECT_EQ(ui_.positions.back(), c.pos);
  }
}

TEST_F(ProgressDlgTest, StepItReturnsTheOldPositionAndSetsAChangedTextOnly) {
  CProgressDlg dlg;
  dlg.SetRange(0, 1000);
  dlg.SetStep(1);
  ASSERT_TRUE(dlg.Create());
  // Drops the creation's " 0 %" so only texts set by steps remain.
  ui_.percentTexts.clear();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(dlg.StepIt(), i);
  // Nine steps of 1 in 0..1000 reach 0.9 %, still "0%"; the tenth step reaches 1 %.
  EXPECT_EQ(ui_.percentTexts, (std::vector<std::string>{"0%"}));  // once, not nine times
  dlg.StepIt();
  EXPECT_EQ(ui_.percentTexts, (std::vector<std::string>{"0%", "1%"}));
  EXPECT_EQ(ui_.pumps, 10);  // every step lets pending events through
}

TEST_F(ProgressDlgTest, EmptyRangeLeavesThePercentAlone) {
  CProgressDlg dlg;
  dlg.SetRange(5, 5);
  ASSERT_TRUE(dlg.Create());
  dlg.StepIt();
  // With lower equal to upper, stepping neither changes the creation text nor moves the bar.
  EXPECT_EQ(dlg.GetPercentText(), " 0 %");
  EXPECT_EQ(dlg.GetPos(), 5);
}

TEST_F(ProgressDlgTest, CancelIsReportedOncePerPoll) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_FALSE(dlg.CheckCancelButton());
  dlg.OnCancel();
  dlg.OnCancel();  // pressed twice before the poll
  // Two presses set one flag, and reading it clears it.
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_FALSE(dlg.CheckCancelButton());
  EXPECT_TRUE(dlg.IsCreated());  // Cancel never closes the dialog
}

TEST_F(ProgressDlgTest, CancelPressedWhileEventsArePumped) {
  // The scripted UI delivers a Cancel press during the pumps counted here.
  ui_.cancelAtPump = {2, 4};
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.StepIt();                          // pump 1
  // CheckCancelButton pumps events before it reads the flag, so pump 2 falls inside this call.
  EXPECT_TRUE(dlg.CheckCancelButton());   // pump 2 delivers the press before the flag is read
  EXPECT_FALSE(dlg.CheckCancelButton());  // pump 3
  dlg.StepIt();                          // pump 4: pressed during a step
  EXPECT_TRUE(dlg.CheckCancelButton());
  // Two steps and three checks, one pump each.
  EXPECT_EQ(ui_.pumps, 5);
}

TEST_F(ProgressDlgTest, StatusAndMessage) {
  CProgressDlg dlg;
  dlg.SetMessage("before");  // kept and shown when the window comes
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(ui_.statusTexts, (std::vector<std::string>{"before"}));
  dlg.SetStatus("Test Net:1  GND");
  // SetStatus causes no repaint; SetMessage below repaints at once.
  EXPECT_EQ(ui_.repaints, 0);
  dlg.SetMessage("Add line 15 of max. 200 lines");
  EXPECT_EQ(ui_.statusTexts.back(), "Add line 15 of max. 200 lines");
  EXPECT_EQ(ui_.repaints, 1);  // the message is painted at once
}

TEST_F(ProgressDlgTest, WindowLifetime) {
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(ui_.created, 1);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(ui_.destroyed, 1);
    // No window is left, so a second destroy reports false.
    EXPECT_FALSE(dlg.DestroyWindow());
  }
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
  }  // the destructor destroys a window still shown
  EXPECT_EQ(ui_.created, 2);
  EXPECT_EQ(ui_.destroyed, 2);
}

TEST_F(ProgressDlgTest, FailedCreateLeavesNoWindowAndTheDialogStillAnswers) {
  ui_.failCreate = true;
  CProgressDlg dlg;
  EXPECT_FALSE(dlg.Create());
  EXPECT_FALSE(dlg.IsCreated());
  // Without a window StepIt returns 0, and status text is not passed to the UI.
  EXPECT_EQ(dlg.StepIt(), 0);
  EXPECT_FALSE(dlg.CheckCancelButton());
  dlg.SetStatus("x");
  EXPECT_TRUE(ui_.statusTexts.empty());
}

TEST(ProgressDlgHeadless, RunsWithoutAWindowSystem) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.SetStep(25);
  dlg.StepIt();
  dlg.StepIt();
  EXPECT_EQ(dlg.GetPercentText(), "50%");
  EXPECT_FALSE(dlg.CheckCancelButton());
}

}  // namespace progress_dlg_test
