// Set Grid on a fixture design: Cancel leaves the grid, OK stores the typed size in X and Y.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/GridArr.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "ui/SetGridDlg.h"

namespace set_grid_dlg_test {


// Message boxes raised while the design opens or the dialog runs go to this scripted shell;
// Install(nullptr) at the end takes it out again.
TEST(SetGridDlgTest, CancelLeavesTheGridAndOkStoresTheTypedSize) {
  ScriptedShell shell;
  Shell::Install(&shell);
  DocEnvironment env;
  CKyraxDoc doc(env);
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  doc.m_nUnits = 1;  // mm
  CGridArr& grids = doc.GetGrids();
  double x0 = 0, y0 = 0;
  // The snap step before either dialog, so the cancelled run can be checked against it.
  grids.GetCurSnapStep(&x0, &y0);
  auto type = [](SetGridDlg& dlg) {
    // SetValue and ChangeValue send no wx events, so ToggleLinked and LeaveX run by hand what a
    // click and leaving the field would; once linked, Y shows X's value and is greyed out.
    dlg.Linked()->SetValue(true);
    dlg.ToggleLinked();
    dlg.SizeX()->ChangeValue("0.0254");
    dlg.LeaveX();
    EXPECT_EQ(dlg.SizeY()->GetValue(), "0.0254 mm");
    EXPECT_FALSE(dlg.SizeY()->IsEnabled());
  };
  {
    DialogScript<SetGridDlg> play([&](SetGridDlg& dlg) {
      type(dlg);
      return wxID_CANCEL;
    });
    SetGridDlg dlg(nullptr, doc);
    dlg.ShowModal();
  }
  double x = 0, y = 0;
  grids.GetCurSnapStep(&x, &y);
  EXPECT_EQ(x, x0);
  {
    DialogScript<SetGridDlg> play([&](SetGridDlg& dlg) {
      type(dlg);
      const wxImage shot = ShowAndCapture(dlg, &dlg);
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/set-grid.png", wxBITMAP_TYPE_PNG);
      dlg.Hide();
      EXPECT_TRUE(dlg.Ok());
      return wxID_OK;
    });
    SetGridDlg dlg(nullptr, doc);
    dlg.ShowModal();
  }
  grids.GetCurSnapStep(&x, &y);
  // 0.0254 mm comes back as 2540 in both steps, Y having followed X through the link.
  EXPECT_DOUBLE_EQ(x, 2540.0);
  EXPECT_DOUBLE_EQ(y, 2540.0);
  Shell::Install(nullptr);
}

}  // namespace set_grid_dlg_test
