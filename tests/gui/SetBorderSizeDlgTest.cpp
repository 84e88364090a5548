// Set border size: starts at 0.200 mm; OK gives the typed border, Esc gives none.
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/Units.h"
#include "ui/SetBorderSizeDlg.h"

namespace set_border_size_dlg_test {

TEST(SetBorderSizeDlgTest, OkGivesTheBorderAndEscGivesNone) {
  {
    DialogScript<SetBorderSizeDlg> play([](SetBorderSizeDlg& dlg) {
      EXPECT_EQ(dlg.Combo()->GetValue(), "0.200 mm");
      EXPECT_EQ(dlg.Combo()->GetCount(), 7u);
      dlg.Combo()->SetValue("0.35");
      const wxImage shot = ShowAndCapture(dlg, &dlg);
      shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/set-border-size.png", wxBITMAP_TYPE_PNG);
      dlg.Hide();
      return wxID_OK;
    });
    SetBorderSizeDlg dlg(nullptr, 1000000);
    EXPECT_EQ(dlg.Run(), MmToUnits(0.35));
  }
  {
    DialogScript<SetBorderSizeDlg> play([](SetBorderSizeDlg&) { return wxID_CANCEL; });  // Esc or the close box
    SetBorderSizeDlg dlg(nullptr, 1000000);
    EXPECT_EQ(dlg.Run(), std::nullopt);
  }
}

}  // namespace set_border_size_dlg_test
