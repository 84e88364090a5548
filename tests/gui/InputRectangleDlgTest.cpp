// Create Rectangle: its fields show what the shape tool proposes; OK reads them back (a circle's
// height is its width), Window asks for the shape to be dragged instead, Cancel changes nothing.
#include <gtest/gtest.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "platform/Shell.h"
#include "ui/InputRectangleDlg.h"

namespace input_rectangle_dlg_test {

// Builds what the shape tool proposes: the circle gets the caption "Create Circle", while the
// rectangle's empty caption leaves the dialog titled "Create Rectangle", as the later checks
// expect.
InputRectangleData Proposal(bool circle) {
  InputRectangleData d;
  d.caption = circle ? "Create Circle" : "";
  d.circle = circle;
  d.x = "20.000 mm";
  d.y = "5.000 mm";
  d.width = "10.000 mm";
  d.height = "10.000 mm";
  d.reference = 1;
  return d;
}

TEST(InputRectangleDlgTest, OkReadsTheFieldsWindowAndCancelLeaveThem) {
  {
    // The circle's Height field is disabled, so OK copies the width typed here ("4") into the
    // height as well.
    DialogScript<InputRectangleDlg> play([](InputRectangleDlg& dlg) {
      EXPECT_EQ(dlg.GetTitle(), "Create Circle");
      EXPECT_EQ(dlg.X()->GetValue(), "20.000 mm");
      EXPECT_FALSE(dlg.Height()->IsEnabled());
      EXPECT_EQ(dlg.Reference()->GetSelection(), 1);
      dlg.Width()->SetValue("4");
      dlg.Reference()->SetSelection(0);
      const wxImage shot = ShowAndCapture(dlg, &dlg);
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/create-circle.png", wxBITMAP_TYPE_PNG);
      dlg.Hide();
      return wxID_OK;
    });
    InputRectangleDlg dlg(nullptr, Proposal(true));
    // Run writes the fields back into this separate copy, so the checks below see only what the
    // dialog read on OK.
    InputRectangleData data = Proposal(true);
    EXPECT_EQ(dlg.Run(data), IDOK);
    EXPECT_EQ(data.width, "4");
    EXPECT_EQ(data.height, "4");
    EXPECT_EQ(data.reference, 0);
  }
  // Each ending pairs the button pressed with the value Run must return.
  const std::pair<int, int> endings[] = {{InputRectangleDlg::kWindowButton, kInputRectangleWindow},
                                         {wxID_CANCEL, IDCANCEL}};
  for (const auto& [button, result] : endings) {
    // X is changed to "99" before each ending, and data.x still holds "20.000 mm" afterwards:
    // neither ending reads the fields.
    DialogScript<InputRectangleDlg> play([button = button](InputRectangleDlg& dlg) {
      EXPECT_EQ(dlg.GetTitle(), "Create Rectangle");
      EXPECT_TRUE(dlg.Height()->IsEnabled());
      dlg.X()->SetValue("99");
      return button == InputRectangleDlg::kWindowButton ? kInputRectangleWindow : wxID_CANCEL;
    });
    InputRectangleDlg dlg(nullptr, Proposal(false));
    InputRectangleData data = Proposal(false);
    EXPECT_EQ(dlg.Run(data), result);
    EXPECT_EQ(data.x, "20.000 mm");
  }
}

}  // namespace input_rectangle_dlg_test
