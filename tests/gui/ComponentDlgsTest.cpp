// The component dialogs on wx: each opened on the fixture design, edited through its controls,
// its picture kept, and the design checked after OK.
#include "ui/ComponentDlgs.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "SettledShot.h"
#include "document/DocFixture.h"
#include "model/Component.h"
#include "model/ComponentArray.h"

namespace component_dlgs_test {


// Each test loads kCurrentDesign into a new document, sets its units to 1 and makes component 0
// current, so the dialogs open on that first part.
class ComponentDlgsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    // Unit 1 is the unit FormatLength(1, ...) uses in the tests below, so a typed "2" is an offset
    // of 200000 in the design's own coordinates.
    doc->m_nUnits = 1;
    doc->m_strNetlistPath.clear();
    Comps().SetCurComp(0);
  }
  CComponentArray& Comps() { return doc->GetComponentArray(); }
  std::unique_ptr<CKyraxDoc> doc;
  WxAssertsAsFailures asserts_;
};

// The reference is stored trimmed and upper-cased (" r5 " becomes "R5"); a cluster of "1.5" keeps
// the dialog open until it is changed to an integer.
TEST_F(ComponentDlgsTest, PropertiesWritesTheFieldsAndLocksOnOk) {
  CComponentPropertiesDlg model(*doc, 0);
  model.OnInitDialog();
  WxComponentPropertiesDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.Field(WxComponentPropertiesDlg::kReference)->GetValue(), "R1");
    EXPECT_FALSE(dlg.Field(WxComponentPropertiesDlg::kShape)->IsEditable());
    dlg.Field(WxComponentPropertiesDlg::kReference)->SetValue(" r5 ");
    dlg.Field(WxComponentPropertiesDlg::kCluster)->SetValue("1.5");
    dlg.OnOK();  // not an integer: stays open
    EXPECT_TRUE(dlg.IsShown());
    dlg.Field(WxComponentPropertiesDlg::kCluster)->SetValue("9");
    dlg.LockBox(2)->SetValue(false);  // Move
    SettledScreenshot(&dlg, "component-properties");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(Comps().GetReference(0), "R5");
  EXPECT_EQ(Comps().GetCluster(0), 9);
  EXPECT_TRUE(Comps().GetComponent(0)->TestFlag(CComponent::kLockMove));
}

// Typing 2 into field 2 and leaving it rewrites field 0 as pad 0's X plus 200000; after the dialog
// closes, the test calls Apply, which moves the part by that same 200000.
TEST_F(ComponentDlgsTest, SetPositionMovesByTheTypedOffset) {
  const CPoint pos = Comps().GetPos(0);
  CCompSetPosDlg model(*doc);
  WxCompSetPosDlg dlg(nullptr, model);
  const int driven = RunDriven(dlg, [&] {
    EXPECT_TRUE(dlg.Choice(CCompSetPosDlg::kPinNumber)->GetValue());
    dlg.Field(2)->SetValue("2");
    dlg.LeaveField(2);
    EXPECT_EQ(dlg.Field(0)->GetValue(), wxString::FromUTF8(FormatLength(1, Comps().GetPadPos(0, 0).x + 200000)));
    SettledScreenshot(&dlg, "set-position");
    dlg.OnOK();
  });
  EXPECT_EQ(driven, wxID_OK);
  ASSERT_TRUE(model.Apply());
  EXPECT_EQ(Comps().GetPos(0), CPoint(pos.x + 200000, pos.y));
}

// An absolute X typed and OK pressed with Enter, the field never left: the part moves there.
TEST_F(ComponentDlgsTest, SetPositionTakesAnAbsoluteValueTypedLast) {
  const CPoint pos = Comps().GetPos(0);
  CCompSetPosDlg model(*doc);
  WxCompSetPosDlg dlg(nullptr, model);
  const int driven = RunDriven(dlg, [&] {
    // ChangeValue sends no change event and the field is never left, so OK itself must read the
    // typed text: pad X plus 300000 becomes a relative X of 300000.
    dlg.Field(0)->ChangeValue(wxString::FromUTF8(FormatLength(1, Comps().GetPadPos(0, 0).x + 300000)));
    dlg.OnOK();
  });
  EXPECT_EQ(driven, wxID_OK);
  EXPECT_EQ(model.m_strRelX, FormatLength(1, 300000));
  ASSERT_TRUE(model.Apply());
  EXPECT_EQ(Comps().GetPos(0), CPoint(pos.x + 300000, pos.y));
}

// With one part in the circle the step per part is 360.000; center (10, 20) and radius 5 put it at
// (10 + 5, 20), which is (1500000, 2000000) at 100000 per unit.
TEST_F(ComponentDlgsTest, CircularMoveListsAndCenterTextBoxes) {
  CCompMoveCircularDlg model(*doc);
  WxCompMoveCircularDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    ASSERT_EQ(dlg.Available()->GetCount(), 1u);
    dlg.Available()->SetSelection(0);
    dlg.OnRight();
    EXPECT_EQ(dlg.InCircle()->GetString(0), "R1");
    EXPECT_EQ(dlg.Field(WxCompMoveCircularDlg::kPerComp)->GetValue(), "360.000");
    dlg.Field(WxCompMoveCircularDlg::kCenterX)->ChangeValue("10");
    dlg.Field(WxCompMoveCircularDlg::kCenterY)->ChangeValue("20");
    dlg.Field(WxCompMoveCircularDlg::kRadius)->ChangeValue("5");
    dlg.InCircle()->SetSelection(0);
    // The screenshot waits until the list is on screen, so the picture holds the finished layout.
    RunEventsUntil([&] { return dlg.InCircle()->IsShownOnScreen(); });
    SettledScreenshot(&dlg, "move-circular");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(Comps().GetPos(0), CPoint(1500000, 2000000));

  // Only OK is pressed, so the reference, type and shape boxes are all expected to be checked from
  // the start.
  CCompCenterTextDlg center;
  WxCompCenterTextDlg centerDlg(nullptr, center);
  RunDriven(centerDlg, [&] {
    SettledScreenshot(&centerDlg, "center-all-text");
    centerDlg.OnOK();
  });
  EXPECT_TRUE(center.m_bReference && center.m_bType && center.m_bShape);
}

}  // namespace component_dlgs_test
