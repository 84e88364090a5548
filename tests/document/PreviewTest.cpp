// The design settings sheet's board picture: it fits, it follows the item's border and mirror
// options, and the design is left as it was.
#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace preview_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class PreviewTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
  }
  static int Inked(const RasterSurface& s) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) != kWhite;
    return n;
  }
  // The extent of what was drawn: the last column and row with ink.
  static CPoint Extent(const RasterSurface& s) {
    CPoint e(-1, -1);
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) != kWhite) e = CPoint(std::max(e.x, x), std::max(e.y, y));
    return e;
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(PreviewTest, ThePictureFitsAndTheDesignIsLeftAsItWas) {
  const COutput* job = doc->m_pOutputJobs->GetJob(0);
  ASSERT_NE(job, nullptr);
  ASSERT_GT(job->GetRecordCount(), 0);
  const COutputRec& rec = *job->GetRecord(0);
  const int zoom = doc->m_nZoom;
  const CPoint scroll = doc->GetScrollOffset();
  const bool mirrored = doc->IsMirrorView();
  doc->MarkSaved();
  for (const auto& [w, h] : {std::pair{120, 80}, std::pair{400, 300}}) {
    RasterSurface surface(w, h, kWhite);
    {
      RasterDC dc(surface);
      doc->DrawPreview(dc, rec, job, w, h);
    }
    EXPECT_GT(Inked(surface), 0) << w;
  }
  EXPECT_EQ(doc->m_nZoom, zoom);
  EXPECT_EQ(doc->GetScrollOffset(), scroll);
  EXPECT_EQ(doc->IsMirrorView(), mirrored);
}

TEST_F(PreviewTest, AFileDeviceDrawsTheEdgeAndNoBorderLeavesItOut) {
  COutput job;
  job.m_strDevice = "DXF";
  COutputRec rec;  // no layers: only the board outline can be drawn
  RasterSurface edge(200, 150, kWhite), filled(200, 150, kWhite), none(200, 150, kWhite);
  {
    RasterDC dc(edge);
    doc->DrawPreview(dc, rec, &job, 200, 150);
  }
  COutput printer;
  printer.m_strDevice = "WINDOWS";
  {
    RasterDC dc(filled);
    doc->DrawPreview(dc, rec, &printer, 200, 150);
  }
  rec.SetNoBorder(true);
  {
    RasterDC dc(none);
    doc->DrawPreview(dc, rec, &job, 200, 150);
  }
  EXPECT_GT(Inked(edge), 0);
  EXPECT_GE(Inked(filled), Inked(edge));
  EXPECT_EQ(Inked(none), 0);
}

TEST_F(PreviewTest, TheBoardsRightAndBottomEdgesAreInThePicture) {
  COutput job;
  job.m_strDevice = "DXF";
  COutputRec rec;  // the board's edge alone
  // Every size, so that some make the board an exact number of pixels wide or high.
  for (int w = 90; w <= 160; ++w) {
    const int h = w * 3 / 4;
    RasterSurface s(w, h, kWhite);
    {
      RasterDC dc(s);
      doc->DrawPreview(dc, rec, &job, w, h);
    }
    // The last column and row with ink are the edges themselves, drawn along their length.
    const CPoint e = Extent(s);
    int right = 0, bottom = 0;
    for (int y = 0; y < h; ++y) right += s.Pixel(e.x, y) != kWhite;
    for (int x = 0; x < w; ++x) bottom += s.Pixel(x, e.y) != kWhite;
    EXPECT_GT(right, e.y / 2) << w << " x " << h;
    EXPECT_GT(bottom, e.x / 2) << w << " x " << h;
  }
}

}  // namespace preview_test
