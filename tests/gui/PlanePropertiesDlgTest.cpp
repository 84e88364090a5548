// Plane Properties on wx: the current plane shown in the controls, the hatch fields following
// the fill style, "Default", and OK writing into the plane.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "platform/Shell.h"
#include "ui/PlanePropertiesDlg.h"

namespace plane_properties_dlg_test {

class PlanePropertiesDlgTest : public ::testing::Test {
 protected:
  PlanePropertiesDlgTest() : scope_(shell_) {
    doc_.m_nUnits = 1;
    doc_.SetBoardRect(0, 0, 5000000, 4000000);
    // Only two of these arguments are pinned down by the test below: 30100 is the pen width, shown
    // as "0.301 mm", and 45000 is the hatch rotation, shown as "45.000".
    auto plane = std::make_unique<CPour>(-1, 1, 1500000, 1500000, CPour::kFillSolid, 30100, 60000, 45000);
    // The square's first corner is repeated at the end, so the outline closes.
    plane->Outline() = {{1000000, 1000000}, {2000000, 1000000}, {2000000, 2000000}, {1000000, 2000000}, {1000000, 1000000}};
    doc_.GetPlanes().push_back(std::move(plane));
    doc_.SetTool(ID_PLANES_EDIT);
    // Selects the plane pushed just above, which the dialog reads when it is built.
    doc_.m_nCurPlane = 0;
  }
  std::string TextOf(WxPlanePropertiesDlg& dlg, int id) { return dlg.Text(id)->GetValue().ToStdString(); }

  ScriptedShell shell_;
  ShellScope scope_;
  CKyraxDoc doc_;
};

TEST_F(PlanePropertiesDlgTest, ShowsThePlaneAndFollowsTheFillStyle) {
  WxPlanePropertiesDlg dlg(nullptr, doc_);
  EXPECT_EQ(TextOf(dlg, WxPlanePropertiesDlg::kIdName), "Plane 1");
  EXPECT_EQ(TextOf(dlg, WxPlanePropertiesDlg::kIdPenWidth), "0.301 mm");
  EXPECT_EQ(TextOf(dlg, WxPlanePropertiesDlg::kIdHatchRotation), "45.000");
  EXPECT_TRUE(dlg.NetCombo()->GetValue().empty());
  EXPECT_TRUE(dlg.FillRadio(0)->GetValue());
  // Fill radio 0 is the solid style, which the hatch fields are disabled under.
  EXPECT_FALSE(dlg.Text(WxPlanePropertiesDlg::kIdHatchGrid)->IsEnabled());

  dlg.Text(WxPlanePropertiesDlg::kIdName)->ChangeValue("GND plane");
  // Default resets the hatch grid and fill style but leaves the name just typed.
  dlg.OnDefault();
  EXPECT_EQ(TextOf(dlg, WxPlanePropertiesDlg::kIdHatchGrid), "0.900 mm");
  EXPECT_TRUE(dlg.FillRadio(2)->GetValue());
  EXPECT_TRUE(dlg.Text(WxPlanePropertiesDlg::kIdHatchRotation)->IsEnabled());
  EXPECT_EQ(TextOf(dlg, WxPlanePropertiesDlg::kIdName), "GND plane");
  ShowAndCapture(dlg, &dlg).SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/plane-properties.png", wxBITMAP_TYPE_PNG);

  // Going back to solid disables the hatch fields again.
  dlg.OnFillStyle(0);
  EXPECT_FALSE(dlg.Text(WxPlanePropertiesDlg::kIdHatchRotation)->IsEnabled());
  dlg.Hide();
}

TEST_F(PlanePropertiesDlgTest, OkWritesThePlaneAndRefillsIt) {
  WxPlanePropertiesDlg dlg(nullptr, doc_);
  dlg.Text(WxPlanePropertiesDlg::kIdPenWidth)->ChangeValue("0.5");
  dlg.Text(WxPlanePropertiesDlg::kIdHatchRotation)->ChangeValue("22.5");
  // ShowModal blocks, so OK is queued to run inside the dialog's own modal loop.
  dlg.CallAfter([&dlg] { dlg.OnOK(); });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  const CPour& plane = *doc_.GetPlanes()[0];
  // The units follow from the first test: 30100 shows as 0.301 mm, so "0.5" mm becomes 50000, and
  // "22.5" degrees becomes 22500.
  EXPECT_EQ(plane.GetPenWidth(), 50000);
  EXPECT_EQ(plane.GetHatchRotation(), 22500);
  // Non-empty filled polygons show that OK refilled the plane as well as writing it.
  EXPECT_FALSE(plane.GetFilledPolygons().empty());
  EXPECT_TRUE(doc_.IsModified());
}

}  // namespace plane_properties_dlg_test
