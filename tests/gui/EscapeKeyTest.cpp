// Esc cancels a dialog that has no Cancel button for the framework to click.
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "ui/SetBorderSizeDlg.h"

namespace escape_key_test {

TEST(EscapeKeyTest, SetBorderSizeEndsCancelledAndGivesNoBorder) {
  SetBorderSizeDlg dlg(nullptr, 1000000);
  EXPECT_EQ(ShowAndPressEsc(dlg), wxID_CANCEL);
  EXPECT_FALSE(dlg.Result(false).has_value());
}

}  // namespace escape_key_test
