// Move User Offset: the pin lists, the negated pin position in the design's unit, and where OK,
// "Reset (0,0)" and "Center of PCB" put the grid origin.
#include "dialogs/MoveUserOffset.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"

namespace move_user_offset_test {

class MoveUserOffsetTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    doc->m_nUnits = 1;  // mm
  }
  // A footprint with pins at the given offsets (none for an outline-only shape).
  int AddShape(const std::string& name, const std::vector<CPoint>& pins) {
    CShapeLib& lib = *doc->m_pCacheLib;
    const int shape = lib.AddShape(name).value();
    for (const CPoint& p : pins) lib.AddShapePad(shape, p.x, p.y, 0, 0);
    lib.UpdateShapeRect(shape);
    return shape;
  }
  void AddComponent(const std::string& ref, int shape, CPoint pos, int rotation = 0) {
    CComponentArray& comps = *doc->m_pComponents;
    comps.AddNewWithShape(shape);
    const int n = comps.GetSize() - 1;
    comps.SetPos(n, pos.x, pos.y);
    comps.SetRotation(n, rotation);
    comps.SetText(n, 0, ref);
  }
  CPoint Origin() const { return {doc->m_nGridOriginX, doc->m_nGridOriginY}; }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(MoveUserOffsetTest, FieldsShowTheZeroPointSeenFromPinOneAndOkMovesTheOrigin) {
  const int res = AddShape("RES", {{0, 0}, {MmToUnits(2.54), 0}});
  AddComponent("R1", res, {MmToUnits(5), MmToUnits(2)});
  AddComponent("R2", res, {MmToUnits(20), MmToUnits(10)});
  doc->m_nGridOriginX = 123;
  doc->m_nGridOriginY = 456;

  CMoveUserOffsetDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_components, (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(dlg.m_nComponent, 0);
  EXPECT_EQ(dlg.m_pins, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(dlg.m_nPin, 0);
  EXPECT_EQ(dlg.m_strX, "-5.000 mm");
  EXPECT_EQ(dlg.m_strY, "-2.000 mm");

  dlg.m_strX = "0";
  dlg.OnOK();
  EXPECT_EQ(Origin(), CPoint(MmToUnits(5), 0));
}

TEST_F(MoveUserOffsetTest, UnchangedFieldsPutTheOriginAtZeroForAnyPin) {
  const int res = AddShape("RES", {{0, 0}, {MmToUnits(2.54), 0}});
  AddComponent("R1", res, {MmToUnits(5), MmToUnits(2)});
  AddComponent("Q7", res, {MmToUnits(20), MmToUnits(10)}, 90000);
  doc->m_nUnits = 2;  // mil
  doc->m_nGridOriginX = 999;

  CMoveUserOffsetDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.OnSelComponent(1);
  dlg.OnSelPin(1);
  const CPoint pin = doc->m_pComponents->GetPadPos(1, 1);
  EXPECT_NE(pin, CPoint(MmToUnits(20) + MmToUnits(2.54), MmToUnits(10)));  // turned by the rotation
  EXPECT_EQ(dlg.m_strX, FormatLengthField(2, -pin.x));
  EXPECT_EQ(dlg.m_strY, FormatLengthField(2, -pin.y));
  dlg.OnOK();
  // The texts show the position to the unit: the origin comes to lie on the pin.
  EXPECT_EQ(Origin(), CPoint(0, 0));

  // An empty text counts 0 in its axis.
  dlg.m_strX = "";
  dlg.m_strY = "-1";
  dlg.OnOK();
  EXPECT_EQ(Origin(), CPoint(pin.x, pin.y - 2540));
}

TEST_F(MoveUserOffsetTest, ResetAndCenterSetTheOriginWithoutReadingTheFields) {
  const int res = AddShape("RES", {{0, 0}});
  AddComponent("R1", res, {MmToUnits(5), MmToUnits(2)});
  doc->m_sizeBoard = {1001, 801};
  CMoveUserOffsetDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strX = "7 mm";
  dlg.OnCenterOfBoard();
  EXPECT_EQ(Origin(), CPoint(500, 400));  // the odd sizes lose their half unit
  dlg.OnResetOrigin();
  EXPECT_EQ(Origin(), CPoint(0, 0));
}

TEST_F(MoveUserOffsetTest, NoComponentsOrNoPinsLeaveTheOriginAlone) {
  {
    doc->m_nGridOriginX = 11;
    doc->m_nGridOriginY = 22;
    CMoveUserOffsetDlg dlg(*doc);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_components.empty());
    EXPECT_TRUE(dlg.m_pins.empty());
    EXPECT_EQ(dlg.m_nComponent, -1);
    dlg.m_strX = "3";
    dlg.OnOK();
    EXPECT_EQ(Origin(), CPoint(11, 22));
    doc->m_sizeBoard = {2000, 1000};
    dlg.OnCenterOfBoard();
    EXPECT_EQ(Origin(), CPoint(1000, 500));
  }
  {
    const int outline = AddShape("FRAME", {});
    const int res = AddShape("RES", {{0, 0}});
    AddComponent("LOGO", outline, {MmToUnits(1), MmToUnits(1)});
    AddComponent("R1", res, {MmToUnits(5), MmToUnits(2)});
    doc->m_nGridOriginX = 11;
    CMoveUserOffsetDlg dlg(*doc);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_nComponent, 0);
    EXPECT_TRUE(dlg.m_pins.empty());
    EXPECT_EQ(dlg.m_nPin, -1);
    EXPECT_EQ(dlg.m_strX, "");
    dlg.OnOK();
    EXPECT_EQ(Origin(), CPoint(11, 500));

    // Choosing the second component fills its pins.
    dlg.OnSelComponent(1);
    EXPECT_EQ(dlg.m_pins, (std::vector<std::string>{"1"}));
    EXPECT_EQ(dlg.m_strX, "-5.000 mm");
  }
}

}  // namespace move_user_offset_test
