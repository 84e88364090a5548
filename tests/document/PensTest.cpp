// The drawing tools built from the color tables: screen, print colors, black and white.
#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"

namespace pens_test {

// Each test gets a fresh document from MakeDoc, so color tables, pens and output settings start
// from the document's defaults.
class PensTest : public DocTestBase {
 protected:
  PensTest() : doc(MakeDoc()) {}
  std::unique_ptr<CKyraxDoc> doc;
};

// The pen an empty slot reports: null style, zero width and color, so anything drawn with it
// leaves no mark.
constexpr DcPen kNoPen{PS_NULL, 0, 0};

// In mode 0, tables 2 and 3 are copied into tables 0 and 1, and every layer pen is solid, one
// pixel wide, in its table color.
TEST_F(PensTest, ScreenModeBuildsBothSetsFromTheScreenTables) {
  doc->m_pComponents->SetTextWidth(0, 30000);
  doc->CreatePens(0, 1000);
  EXPECT_FALSE(doc->m_bPensDirty);
  for (int layer : {0, 1, 2, 21, 26, 30}) {
    EXPECT_EQ(doc->m_aColors[0][layer], doc->m_aColors[2][layer]);
    EXPECT_EQ(doc->m_aColors[1][layer], doc->m_aColors[3][layer]);
    EXPECT_EQ(doc->GetLayerPen(0, layer), (DcPen{PS_SOLID, 1, doc->m_aColors[2][layer]}));
    EXPECT_EQ(doc->GetLayerBrush(1, layer), DcBrush::SolidBrush(doc->m_aColors[3][layer]));
  }
  // The reference text width by the zoom: 30000 / 1000.
  EXPECT_EQ(doc->GetCompTextPen(false, false), (DcPen{PS_SOLID, 30, 0x00A5A5}));
  EXPECT_EQ(doc->GetCompTextPen(true, true), (DcPen{PS_SOLID, 30, 0xFFFF00}));
  // A zoom larger than the width: one pixel; a zoom of 0 divides as 1.
  doc->CreatePens(0, 100000);
  EXPECT_EQ(doc->GetCompTextPen(false, false).width, 1);
  doc->CreatePens(0, 0);
  EXPECT_EQ(doc->GetCompTextPen(false, false).width, 30000);
}

// Mode 2 builds only the normal set, from table 4, so the highlight slots stay empty and the
// getters hand out the normal pen and brush instead.
TEST_F(PensTest, PrintColorsMakeNoHighlightSetAndItFallsBackToTheNormalTools) {
  doc->m_aColors[4][1] = 0x123456;
  doc->m_pOutputJobs->GetCurRecord()->SetCompTextType(0);
  doc->CreatePens(0, 2000);
  doc->CreatePens(2, 2000);
  EXPECT_EQ(doc->m_apLayerPen[1][1], kNoPen);
  EXPECT_EQ(doc->m_apLayerBrush[1][1], DcBrush::NullBrush());
  EXPECT_EQ(doc->GetLayerPen(1, 1), (DcPen{PS_SOLID, 1, 0x123456}));
  EXPECT_EQ(doc->GetLayerBrush(1, 1), DcBrush::SolidBrush(0x123456));
  EXPECT_EQ(doc->m_aColors[1][1], doc->m_aColors[3][1]);  // table 1 keeps its values
  // Text kind 0: no component text pens at all, so those texts draw nothing.
  EXPECT_EQ(doc->GetCompTextPen(false, false), kNoPen);
  EXPECT_EQ(doc->GetCompTextPen(true, false), kNoPen);

  // With text kind 2, the pen for a selected component text takes text width 1: 40000 divided by
  // the zoom of 2000 gives a width of 20.
  doc->m_pComponents->SetTextWidth(1, 40000);
  doc->m_pOutputJobs->GetCurRecord()->SetCompTextType(2);
  doc->CreatePens(2, 2000);
  EXPECT_EQ(doc->GetCompTextPen(false, true).width, 20);
}

// Mode 3 paints every brush and pen in black or white and zeroes table 0; only layers 0 and 26
// keep a white normal brush.
TEST_F(PensTest, BlackAndWhiteFillsBoardAndHolesWhite) {
  doc->CreatePens(3, 2000);
  for (int layer = 0; layer < CKyraxDoc::kLayerCount; ++layer) {
    const bool white = layer == 0 || layer == 26;
    EXPECT_EQ(doc->GetLayerBrush(0, layer), DcBrush::SolidBrush(white ? 0xFFFFFF : 0x000000)) << layer;
    EXPECT_EQ(doc->GetLayerBrush(1, layer), DcBrush::SolidBrush(0xFFFFFF));
    EXPECT_EQ(doc->GetLayerPen(0, layer), (DcPen{PS_SOLID, 1, 0x000000}));
    EXPECT_EQ(doc->GetLayerPen(1, layer), (DcPen{PS_SOLID, 1, 0xFFFFFF}));
    EXPECT_EQ(doc->m_aColors[0][layer], 0u);
  }
}

// After DeletePens, the dirty flag set again means the pens must be rebuilt before the next
// drawing.
TEST_F(PensTest, DeletePensEmptiesEverySlotAndMarksThemDirty) {
  doc->CreatePens(0, 600);
  doc->DeletePens();
  EXPECT_TRUE(doc->m_bPensDirty);
  EXPECT_EQ(doc->GetLayerPen(0, 1), kNoPen);
  EXPECT_EQ(doc->GetLayerPen(1, 1), kNoPen);
  EXPECT_EQ(doc->GetLayerBrush(0, 0), DcBrush::NullBrush());
  EXPECT_EQ(doc->GetCompTextPen(false, false), kNoPen);
  EXPECT_EQ(doc->GetLayerPen(0, 31), kNoPen);
}

}  // namespace pens_test
