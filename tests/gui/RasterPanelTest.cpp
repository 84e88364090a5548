// The board area's window: it asks for a surface of its size and puts that surface on the screen,
// colours the right way round and damaged parts repainted.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/region.h>

#include <memory>

#include "GuiTestUtil.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"

namespace raster_panel_test {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);

::testing::AssertionResult PixelIs(const wxImage& image, int x, int y, COLORREF c) {
  if (x >= image.GetWidth() || y >= image.GetHeight())
    return ::testing::AssertionFailure() << x << "," << y << " lies outside the picture";
  const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
  if (r == GetRValue(c) && g == GetGValue(c) && b == GetBValue(c)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << r << "," << g << "," << b
                                       << " instead of " << GetRValue(c) << "," << GetGValue(c) << "," << GetBValue(c);
}

TEST(RasterPanel, SurfaceToImageTurnsColorRefsIntoRgb) {
  RasterSurface surface(4, 3, kBlue);
  surface.SetPixelRaw(2, 1, RGB(10, 20, 30));
  const wxImage part = SurfaceToImage(surface, wxRect(1, 1, 3, 2));
  ASSERT_EQ(part.GetSize(), wxSize(3, 2));
  EXPECT_TRUE(PixelIs(part, 1, 0, RGB(10, 20, 30)));
  EXPECT_TRUE(PixelIs(part, 0, 0, kBlue));
  // Clipped to the surface; nothing left gives no picture.
  EXPECT_EQ(SurfaceToImage(surface, wxRect(2, 2, 10, 10)).GetSize(), wxSize(2, 1));
  EXPECT_FALSE(SurfaceToImage(surface, wxRect(5, 0, 2, 2)).IsOk());
}

// A frame holding only the panel; the panel's surface is red on the left half, blue on the right.
class RasterPanelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "RasterPanel test", wxPoint(0, 0), wxDefaultSize);
    frame_->SetClientSize(320, 200);
    panel_ = new RasterPanel(frame_);
    panel_->SetPaintedHandler([this] { painted_.Union(panel_->GetUpdateRegion()); });
    panel_->SetRenderHandler([this](const wxSize& size) {
      ++renders_;
      surface_ = std::make_unique<RasterSurface>(size.x, size.y, kRed);
      for (int y = 0; y < size.y; ++y)
        for (int x = size.x / 2; x < size.x; ++x) surface_->SetPixelRaw(x, y, kBlue);
      panel_->SetSurface(surface_.get());
    });
    frame_->Show();
  }
  void TearDown() override {
    // Gone from the screen before the next test shows its frame at the same place.
    frame_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(frame_); });
  }

  // Until the panel has painted the rectangle (all of it by default) from a surface of its own size.
  bool WaitForPaint(wxRect rect = wxRect()) {
    painted_.Clear();
    return RunEventsUntil([&] {
      const wxSize size = panel_->GetClientSize();
      const wxRect want = rect.IsEmpty() ? wxRect(size) : rect;
      return surface_ && surface_->Width() == size.x && surface_->Height() == size.y &&
             painted_.Contains(want) == wxInRegion;
    });
  }

  wxFrame* frame_ = nullptr;
  RasterPanel* panel_ = nullptr;
  std::unique_ptr<RasterSurface> surface_;
  wxRegion painted_;
  int renders_ = 0;
};

TEST_F(RasterPanelWindow, ShowsItsSurfaceAtItsSize) {
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(panel_->GetClientSize(), frame_->GetClientSize());
  EXPECT_EQ(surface_->Width(), 320);
  EXPECT_EQ(surface_->Height(), 200);

  const wxImage shot = CaptureWindow(panel_).ConvertToImage();
  ASSERT_EQ(shot.GetSize(), wxSize(320, 200));
  EXPECT_TRUE(PixelIs(shot, 0, 0, kRed));
  EXPECT_TRUE(PixelIs(shot, 159, 199, kRed));
  EXPECT_TRUE(PixelIs(shot, 160, 0, kBlue));
  EXPECT_TRUE(PixelIs(shot, 319, 199, kBlue));
}

TEST_F(RasterPanelWindow, RepaintsWhatWasMarkedChanged) {
  ASSERT_TRUE(WaitForPaint());
  for (int y = 10; y < 30; ++y)
    for (int x = 150; x < 170; ++x) surface_->SetPixelRaw(x, y, kGreen);
  panel_->MarkChanged(CRect(150, 10, 170, 30));
  ASSERT_TRUE(WaitForPaint(wxRect(150, 10, 20, 20)));

  const wxImage shot = CaptureWindow(panel_).ConvertToImage();
  EXPECT_TRUE(PixelIs(shot, 150, 10, kGreen));
  EXPECT_TRUE(PixelIs(shot, 169, 29, kGreen));
  EXPECT_TRUE(PixelIs(shot, 149, 10, kRed));
  EXPECT_TRUE(PixelIs(shot, 170, 29, kBlue));
  EXPECT_TRUE(PixelIs(shot, 160, 30, kBlue));
}

TEST_F(RasterPanelWindow, RendersAgainAtANewSize) {
  ASSERT_TRUE(WaitForPaint());
  const int rendered = renders_;
  frame_->SetClientSize(400, 260);
  ASSERT_TRUE(WaitForPaint());
  EXPECT_EQ(renders_, rendered + 1);
  EXPECT_EQ(surface_->Width(), 400);
  EXPECT_EQ(surface_->Height(), 260);
  const wxImage shot = CaptureWindow(panel_).ConvertToImage();
  EXPECT_TRUE(PixelIs(shot, 199, 259, kRed));
  EXPECT_TRUE(PixelIs(shot, 399, 259, kBlue));
}

}  // namespace raster_panel_test
