/*
 * Tests RecordingDC, a DrawContext that stores each call as a DcRecord holding the pen, brush and
 * raster operation in effect at the time. The records can be listed per operation with RecordsOf
 * or printed all at once with ToText. DrawOverlay changes state inside a DcStateSaver and returns,
 * and the first test checks that the records after it show the default state again. The second
 * test checks the values the recorder gives back the way a device context would: the previous
 * ROP2, text extent, current position, clip box and printing flag.
 */
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace recording_dc_test {

// The overlay pattern of the board view: state changed inside a scope, drawn, restored.
void DrawOverlay(DrawContext& dc) {
  // When the saver is destroyed at the end of this function it puts back the pen, brush and ROP2.
  // In the text this shows as three more SelectPen, SelectBrush and SetROP2 lines.
  DcStateSaver saver(dc);
  dc.SelectPen(DcPen{PS_SOLID, 3, RGB(0, 0, 255)});
  dc.SelectBrush(DcBrush::NullBrush());
  dc.SetROP2(R2_XORPEN);
  dc.MoveTo(0, 0);
  dc.LineTo(10, 5);
  dc.Rectangle(1, 2, 3, 4);
}

TEST(RecordingDC, RecordsEachCallWithThePenBrushAndOperationInEffect) {
  RecordingDC dc;
  DrawOverlay(dc);
  dc.LineTo(20, 5);
  const CPoint pts[] = {{1, 1}, {2, 3}, {4, 1}};
  dc.SelectBrush(DcBrush::HatchBrush(HS_BDIAGONAL, RGB(0, 128, 0)));
  dc.Polygon(pts, 3);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 0, 0));
  dc.TextOut(7, 8, "U1");
  dc.FillSolidRect(CRect(0, 0, 4, 4), RGB(1, 2, 3));

  // Only the two LineTo calls: the one inside the overlay and the one after the saver restored
  // state.
  const std::vector<DcRecord> lines = dc.RecordsOf(DcOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen, (DcPen{PS_SOLID, 3, RGB(0, 0, 255)}));
  EXPECT_EQ(lines[0].rop, R2_XORPEN);
  EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{0, 0}, {10, 5}}));
  EXPECT_EQ(lines[1].pen, DcPen{});  // restored by the saver
  EXPECT_EQ(lines[1].rop, R2_COPYPEN);
  EXPECT_EQ(lines[1].points, (std::vector<CPoint>{{10, 5}, {20, 5}}));

  // Each state change prints as its own line, and each drawing line ends with the state it was
  // drawn with. The second LineTo starts at (10,5), the position the overlay left behind.
  EXPECT_EQ(dc.ToText(),
            "SelectPen pen=SOLID,3,#0000FF\n"
            "SelectBrush brush=NULL\n"
            "SetROP2 rop=XORPEN\n"
            "MoveTo (0,0)\n"
            "LineTo (0,0)-(10,5) pen=SOLID,3,#0000FF rop=XORPEN\n"
            "Rectangle [1,2,3,4] pen=SOLID,3,#0000FF brush=NULL rop=XORPEN\n"
            "SelectPen pen=SOLID,0,#000000\n"
            "SelectBrush brush=SOLID,#FFFFFF\n"
            "SetROP2 rop=COPYPEN\n"
            "LineTo (10,5)-(20,5) pen=SOLID,0,#000000 rop=COPYPEN\n"
            "SelectBrush brush=BDIAGONAL,#008000\n"
            "Polygon (1,1)-(2,3)-(4,1) pen=SOLID,0,#000000 brush=BDIAGONAL,#008000 rop=COPYPEN\n"
            "SetBkMode TRANSPARENT\n"
            "SetTextColor #FF0000\n"
            "TextOut (7,8) \"U1\" #FF0000 TRANSPARENT font=12,400 rop=COPYPEN\n"
            "FillSolidRect [0,0,4,4] #010203\n");
}

TEST(RecordingDC, AnswersLikeADeviceContext) {
  RecordingDC dc;
  // SetROP2 returns the previous mode, R2_COPYPEN on a new recorder. Mode 99 is refused, returns 0
  // and leaves R2_NOT in place, so only one record exists.
  EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
  EXPECT_EQ(dc.SetROP2(99), 0);  // refused and not recorded
  EXPECT_EQ(dc.GetROP2(), R2_NOT);
  EXPECT_EQ(dc.Records().size(), 1u);
  dc.SelectFont(DcFont{-15});
  // With font height -15 the extent of "Pin 1" is 40 by 15, the recorder's own measure for this
  // text.
  EXPECT_EQ(dc.GetTextExtent("Pin 1"), CSize(40, 15));
  dc.MoveTo(3, 4);
  dc.LineTo(5, 6);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 6));
  dc.SetSurfaceSize(300, 200);
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 300, 200));
  // The rectangle is given with left above right and top above bottom, and GetClipBox returns it
  // ordered.
  dc.SetClipRect(CRect(10, 10, 5, 5));
  EXPECT_EQ(dc.GetClipBox(), CRect(5, 5, 10, 10));
  dc.ResetClip();
  EXPECT_EQ(dc.GetClipBox(), CRect(0, 0, 300, 200));
  EXPECT_FALSE(dc.IsPrinting());
  dc.SetPrinting(true);
  EXPECT_TRUE(dc.IsPrinting());
  // Clear empties the records.
  dc.Clear();
  EXPECT_TRUE(dc.Records().empty());
}

}  // namespace recording_dc_test
