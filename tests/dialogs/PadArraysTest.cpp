// Pad arrays, coil and the copy-array texts: where the objects go, how many, and the refusals of
// arrays that are too large or leave the coordinate range.
#include "dialogs/PadArrays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace pad_arrays_test {


// Each test opens the current design in mm. The grid origin X is 0.5 mm and the cursor is at (10,
// 20) mm, where the rectangular and circular arrays are expected to start.
class PadArraysTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;
    // The start field is measured from the grid origin: a cursor at 10 mm with the origin at 0.5
    // mm shows as "9.500 mm".
    doc->m_nGridOriginX = MmToUnits(0.5);
    doc->SetCursor(CPoint(MmToUnits(10), MmToUnits(20)));
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PadArraysTest, RectangularDefaultsPlaceTwoRowsOfEightAtTheCursor) {
  CDlgAddPadArray dlg(*doc);
  EXPECT_EQ(dlg.m_strXStart, "9.500 mm");
  EXPECT_EQ(dlg.m_strXDistance, "2.540 mm");
  EXPECT_EQ(dlg.m_strArrayRotation, "0.000");
  // With a null error sink, Compute returns the pad list, or nothing when the array is refused.
  const auto pads = dlg.Compute(nullptr);
  ASSERT_TRUE(pads);
  // The default 8 by 2 array gives 16 pads.
  ASSERT_EQ(pads->size(), 16u);
  EXPECT_EQ((*pads)[0].pos, CPoint(MmToUnits(10), MmToUnits(20)));
  // Pads run along x first. Pad 7 sits 7 pitches of 2.54 mm (254000 units) right of the cursor,
  // and pad 8 starts the second row one pitch down in y.
  EXPECT_EQ((*pads)[7].pos, CPoint(MmToUnits(10) + 7 * 254000, MmToUnits(20)));
  EXPECT_EQ((*pads)[8].pos, CPoint(MmToUnits(10), MmToUnits(20) + 254000));

  // Turned a quarter: the rows run along y; the pads turn by their own angle.
  dlg.m_strArrayRotation = "90";
  dlg.m_strPadRotation = "45.5";
  const auto turned = dlg.Compute(nullptr);
  // After a 90° turn the first row runs towards negative y.
  EXPECT_EQ((*turned)[7].pos, CPoint(MmToUnits(10), MmToUnits(20) - 7 * 254000));
  // Pad rotation is stored in thousandths of a degree: 45.5 becomes 45500.
  EXPECT_EQ((*turned)[7].rotation, 45500);

  CNet* net = doc->GetNetList().GetCurNet();
  const int points = net->GetPointCount();
  // OnOK adds all 16 pads to the current net. The first new point gets the design's default
  // padstack for the current pad combo mode.
  EXPECT_TRUE(dlg.OnOK());
  EXPECT_EQ(net->GetPointCount(), points + 16);
  EXPECT_EQ(net->GetPointPadStack(points),
            doc->GetCacheLibrary().GetPadStacks().GetDefaultPadStack(doc->m_nPadComboMode));
}

TEST_F(PadArraysTest, ArraysTooLargeOrOutOfRangeAreRefusedWithAMessage) {
  struct Case {
    std::string nx, ny, dx;
    bool placed;
    size_t pads;
  };
  // The pad count is refused between 10000 (100 x 100) and 10100 (101 x 100). Counts of 2147483647
  // are refused, and so are counts of 0.
  const Case cases[] = {
      {"0", "5", "1", false, 0},  // a count is at least 1
      {"100", "100", "1", true, 10000},
      {"101", "100", "1", false, 0},
      {"2147483647", "2147483647", "1", false, 0},
      {"8", "1", "3000000", false, 0},  // 7 x 3 km
  };
  for (const Case& c : cases) {
    CDlgAddPadArray dlg(*doc);
    dlg.m_strXCount = c.nx;
    dlg.m_strYCount = c.ny;
    dlg.m_strXDistance = c.dx;
    std::string error;
    const auto pads = dlg.Compute(&error);
    EXPECT_EQ(pads.has_value(), c.placed) << c.nx << "x" << c.ny;
    if (pads) {
      EXPECT_EQ(pads->size(), c.pads);
    }
    // An error text is filled exactly when the array is refused.
    EXPECT_EQ(error.empty(), c.placed);
  }
  CNet* net = doc->GetNetList().GetCurNet();
  const int points = net->GetPointCount();
  CDlgAddPadArray dlg(*doc);
  dlg.m_strXCount = "101";
  dlg.m_strYCount = "100";
  // A refused OnOK shows one message and adds no points.
  EXPECT_FALSE(dlg.OnOK());
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(net->GetPointCount(), points);
}

TEST_F(PadArraysTest, CircularPlacesExactlyTheCountFromBelowTheCentre) {
  CDlgAddPadArrayCircular dlg;
  dlg.Init(*doc);
  // The default radius is 12.700 mm, i.e. half an inch, which r mirrors below.
  EXPECT_EQ(dlg.m_strRadius, "12.700 mm");
  EXPECT_EQ(dlg.m_strLastAngle, "360.000");
  const CPoint c(MmToUnits(10), MmToUnits(20));
  const int r = InchToUnits(0.5);
  const auto pads = dlg.Compute(*doc, nullptr);
  // With first and last angle 0 and 360, the 12 pads step by 30°, so no pad lands twice at 0°.
  ASSERT_EQ(pads->size(), 12u);
  // Angle 0 is at the centre plus r in y.
  EXPECT_EQ((*pads)[0].pos, CPoint(c.x, c.y + r));
  EXPECT_EQ((*pads)[3].pos.x, c.x + r);
  // At 90° pad 3 lands on +x; y may be off by one unit from rounding sin and cos.
  EXPECT_NEAR((*pads)[3].pos.y, c.y, 1);
  EXPECT_GT((*pads)[1].pos.x, c.x);  // on towards positive x
  EXPECT_EQ((*pads)[11].rotation, 0);

  dlg.m_bIncrementRotation = true;
  dlg.m_strFirstRotation = "10";
  // The first rotation of 10° is 10000, and each later pad adds the 30° step: 10000 + 11 * 30000.
  EXPECT_EQ(dlg.Compute(*doc, nullptr)->back().rotation, 10000 + 11 * 30000);

  // Angles beyond a turn, even beyond any double, are refused by name.
  dlg.m_strFirstAngle = "-1e999";
  dlg.m_strLastAngle = "1e999";
  std::string angleError;
  EXPECT_FALSE(dlg.Compute(*doc, &angleError));
  EXPECT_EQ(angleError, "Angle First Pad must lie between -360.000 and 360.000.");
  dlg.m_strLastAngle = "360";

  dlg.m_strFirstAngle = dlg.m_strLastAngle = "90";
  // Equal first and last angles give an empty list, which is not a refusal.
  EXPECT_TRUE(dlg.Compute(*doc, nullptr)->empty());
  dlg.m_strFirstAngle = "0";
  dlg.m_strCount = "10001";
  std::string error;
  EXPECT_FALSE(dlg.Compute(*doc, &error));
  EXPECT_FALSE(error.empty());
  dlg.m_strCount = "4";
  dlg.m_strRadius = "20000000";  // 20 km
  EXPECT_FALSE(dlg.Compute(*doc, nullptr));
  // Compute alone shows nothing; Place reports the refusal as one message.
  EXPECT_FALSE(dlg.Place(*doc));
  EXPECT_EQ(shell.messages.size(), 1u);
}

TEST(Coil, SpiralsOutwardEveryTwoDegrees) {
  const int inner = MmToUnits(1), outer = MmToUnits(10);
  const auto cw = CPlaceCoilDlg::CoilVertices(0, 0, inner, outer, 10, false);
  // Ten windings at 2° per step give 1800 steps. The clockwise list has one vertex more than the
  // counter-clockwise one, plus the start vertex.
  ASSERT_EQ(cw.size(), 1u + 1801u);
  // The radius runs from half the inner value (50000) to half the outer value (500000).
  EXPECT_EQ(cw[0], CPoint(0, inner / 2));
  EXPECT_NEAR(cw.back().x, 0, 1);
  EXPECT_EQ(cw.back().y, outer / 2);
  const auto ccw = CPlaceCoilDlg::CoilVertices(0, 0, inner, outer, 10, true);
  ASSERT_EQ(ccw.size(), 1u + 1800u);
  const double a = 2 * 3.14159265359 / 180;
  // The radius grows by (500000 - 50000) / 1800 = 250 per step. The counter-clockwise list stops
  // one step short, at 2° and radius 499750.
  EXPECT_EQ(ccw.back(), CPoint(static_cast<int>(std::sin(a) * 499750), static_cast<int>(std::cos(a) * 499750)));
  // An inner value of 15 units yields no vertices at all.
  EXPECT_TRUE(CPlaceCoilDlg::CoilVertices(0, 0, 15, outer, 10, false).empty());
}

TEST_F(PadArraysTest, CoilIsOnePolylineOnTheWorkLayerAndBoundedWindings) {
  CDrawRecArray& lines = doc->GetDrawRecArray();
  const int before = lines.GetSize();
  CPlaceCoilDlg dlg;
  dlg.Init(*doc);
  EXPECT_EQ(dlg.m_strInner, "1.000 mm");
  EXPECT_EQ(dlg.m_strOuter, "10.000 mm");
  dlg.m_strWindings = "2";
  ASSERT_TRUE(dlg.AddCoil(*doc));
  // Two windings give 360 steps, plus 1 for the 361 vertices, plus one leading record with pen 0.
  ASSERT_EQ(lines.GetSize(), before + 1 + 361);
  EXPECT_EQ(lines.GetPen(before), 0);
  EXPECT_EQ(lines.GetPen(before + 1), lines.GetCurPen());
  EXPECT_EQ(lines.GetLayer(before + 5), doc->GetCurLayer());
  // The new coil is left unselected, and the document counts as modified.
  EXPECT_EQ(lines.GetSelCount(), 0);
  EXPECT_TRUE(doc->IsModified());

  dlg.m_strWindings = "1001";
  EXPECT_FALSE(dlg.AddCoil(*doc));
  EXPECT_EQ(shell.messages.size(), 1u);
  // The refused 1001 windings leave the 362 records of the first coil as they were.
  EXPECT_EQ(lines.GetSize(), before + 362);
}

TEST(CopyArrayTexts, StartAtAHundredAndRefuseTooManyOrTooFar) {
  CopyArrayRequest request;
  request.xDistance = request.yDistance = "50.8";
  // Init sets the increment text to "100".
  CCopySelectedDlg::Init(request);
  EXPECT_EQ(request.increment, "100");
  EXPECT_EQ(CCopySelectedDlg::IncrementChoices().front(), "Default");
  // Check returns an empty string for an accepted request and a message otherwise.
  EXPECT_EQ(CCopySelectedDlg::Check(request, 1), "");
  request.columns = "40";
  request.rows = "30";
  // 40 columns by 30 rows, 1200 copies, are refused.
  EXPECT_NE(CCopySelectedDlg::Check(request, 1), "");
  request.columns = "1000";
  request.rows = "1";
  request.xDistance = "20000";  // 20 m steps
  EXPECT_NE(CCopySelectedDlg::Check(request, 1), "");
  request.xDistance = "5";
  // The 1000 copies pass at 5, so the distance alone refused them at 20000.
  EXPECT_EQ(CCopySelectedDlg::Check(request, 1), "");
}

}  // namespace pad_arrays_test
