// The board drawing into a raster surface: pictures compared pixel for pixel with goldens that a
// person looked at once, and what each display choice changes in them.
//
// KYRAX_UPDATE_GOLDENS=1 writes the goldens anew (tests/data/render); look at them before you
// commit them. A mismatch leaves the picture drawn in the test output folder beside its name.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "document/DocFixture.h"
#include "document/SampleBoard.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"

namespace render_test {

constexpr int kWidth = 320;
constexpr int kHeight = 220;
constexpr COLORREF kBackground = 0x606060;

bool LoadPng(const std::string& path, RasterSurface& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  size_t i = 0;
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x, i += 3) out.SetPixelRaw(x, y, RGB(rgb[i], rgb[i + 1], rgb[i + 2]));
  }
  return true;
}

class RenderTest : public DocTestBase {
 protected:
  RenderTest() : doc(MakeDoc()) { Build(*doc); }

  void Build(CKyraxDoc& d) { BuildSampleBoard(d, kWidth, kHeight); }

  COutputRec& Record() { return *doc->m_pDisplaySets->GetCurRecord(); }

  RasterSurface Render(bool withSelection = false) {
    RasterSurface surface(kWidth, kHeight, kBackground);
    RasterDC dc(surface);
    doc->Draw(dc);
    if (withSelection) doc->DrawSelected(dc);
    return surface;
  }

  // Compares with the golden of that name (or writes it when asked to).
  void ExpectGolden(const RasterSurface& actual, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(KYRAX_TEST_DATA_DIR) / "render" / (name + ".png");
    if (std::getenv("KYRAX_UPDATE_GOLDENS")) {
      std::filesystem::create_directories(golden.parent_path());
      ASSERT_TRUE(actual.SavePng(golden.string()));
      return;
    }
    RasterSurface expected;
    ASSERT_TRUE(LoadPng(golden.string(), expected)) << golden;
    if (!(expected == actual)) {
      const auto out = std::filesystem::path(KYRAX_TEST_OUT_DIR) / ("render_" + name + ".png");
      actual.SavePng(out.string());
      ADD_FAILURE() << name << " differs from its golden; the drawing is in " << out;
    }
  }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(RenderTest, GoldenPictures) {
  ExpectGolden(Render(), "board");

  doc->m_pComponents->Select(1, true);
  doc->m_pNets->SelectNet(1, true);
  ExpectGolden(Render(true), "selection");
  doc->SelectAll(false);

  doc->m_nZoom = 4000;
  doc->m_ptScroll = CPoint(-2 * kMm, 0);
  ExpectGolden(Render(), "zoomed");
}

TEST_F(RenderTest, EachDisplayChoiceChangesThePicture) {
  const RasterSurface base = Render();
  const CPoint bottomTrack = doc->BoardToPixel(CPoint(17 * kMm, 13 * kMm));
  const CPoint topTrack = doc->BoardToPixel(CPoint(17 * kMm, 5 * kMm));
  EXPECT_EQ(base.Pixel(bottomTrack.x, bottomTrack.y), doc->m_aColors[2][2]);
  EXPECT_EQ(base.Pixel(topTrack.x, topTrack.y), doc->m_aColors[2][1]);

  // Layer 2 left out of the order: its track is gone, the board shows through.
  Record().m_aLayers = {1, 21, 26};
  const RasterSurface noBottom = Render();
  EXPECT_EQ(noBottom.Pixel(bottomTrack.x, bottomTrack.y), doc->m_aColors[2][0]);
  EXPECT_EQ(noBottom.Pixel(topTrack.x, topTrack.y), doc->m_aColors[2][1]);
  EXPECT_FALSE(doc->m_pLayers->IsLayerVisible(2));
  Record().m_aLayers = {2, 1, 21, 26};

  // The mirrored display set mirrors the design before drawing.
  Record().SetMirrored(true);
  const RasterSurface mirrored = Render();
  EXPECT_TRUE(doc->IsMirrorView());
  const CPoint mirroredTop = doc->BoardToPixel(CPoint(13 * kMm, 5 * kMm));
  EXPECT_EQ(mirrored.Pixel(mirroredTop.x, mirroredTop.y), doc->m_aColors[2][2]) << "top copper went to the bottom";
  EXPECT_FALSE(mirrored == base);
  Record().SetMirrored(false);
  EXPECT_EQ(Render(), base);
  EXPECT_FALSE(doc->IsMirrorView());

  doc->m_nZoom = 5000;
  EXPECT_FALSE(Render() == base);
}

TEST_F(RenderTest, TheOrderDecidesWhatLiesOnTop) {
  // A silkscreen line across the top track: drawn last it covers the copper, drawn first it is
  // covered.
  doc->m_pLines->StartPolyline(17 * kMm, 2 * kMm, 17 * kMm, 8 * kMm, 21, 1, 0);
  const CPoint cross = doc->BoardToPixel(CPoint(17 * kMm, 5 * kMm));
  EXPECT_EQ(Render().Pixel(cross.x, cross.y), doc->m_aColors[2][21]);
  Record().m_aLayers = {21, 2, 1, 26};
  EXPECT_EQ(Render().Pixel(cross.x, cross.y), doc->m_aColors[2][1]);
}

TEST_F(RenderTest, ThePlaneBeingEditedIsHighlightedEvenWhenSelected) {
  const CPoint inPlane = doc->BoardToPixel(CPoint(26 * kMm, 17 * kMm));
  EXPECT_EQ(Render().Pixel(inPlane.x, inPlane.y), doc->m_aColors[2][2]);
  doc->m_pPlanes[0]->SetSelected(true);
  EXPECT_EQ(Render().Pixel(inPlane.x, inPlane.y), doc->m_aColors[2][0]);  // left to the overlay
  EXPECT_EQ(Render(true).Pixel(inPlane.x, inPlane.y), doc->m_aColors[3][2]);
  doc->m_nCurPlane = 0;
  EXPECT_EQ(Render().Pixel(inPlane.x, inPlane.y), doc->m_aColors[3][2]);
}

TEST_F(RenderTest, ToolsAreRebuiltOnlyWhenTheZoomChanges) {
  Render();
  EXPECT_EQ(doc->m_nPenZoom, 10000);
  doc->m_aColors[2][1] = 0x112233;
  Render();
  EXPECT_NE(doc->m_aColors[0][1], 0x112233u);  // same zoom: the old tools are kept
  doc->m_nZoom = 9000;
  Render();
  EXPECT_EQ(doc->m_aColors[0][1], 0x112233u);
  EXPECT_EQ(doc->m_nPenZoom, 9000);
}

TEST_F(RenderTest, TheGridOriginMarkIsLeftOutAtLargeZooms) {
  RecordingDC rec;
  doc->DrawCrossMark(rec, 0, 0, 125000, 0xFFFFFF);
  EXPECT_FALSE(rec.Records().empty());
  RecordingDC none;
  doc->DrawCrossMark(none, 0, 0, 125001, 0xFFFFFF);
  EXPECT_TRUE(none.Records().empty());
}

TEST_F(RenderTest, BandAndZoomRectanglesInvertAndComeOffAgain) {
  RasterSurface surface = Render();
  const RasterSurface before = surface;
  RasterDC dc(surface);
  doc->m_rcBand = CRect(2 * kMm, 2 * kMm, 20 * kMm, 12 * kMm);
  doc->m_rcZoom = CRect(3 * kMm, 3 * kMm, 9 * kMm, 9 * kMm);
  doc->DrawRubberBand(dc);
  doc->DrawZoomRect(dc);
  EXPECT_FALSE(surface == before);
  doc->DrawRubberBand(dc);
  doc->DrawZoomRect(dc);
  EXPECT_EQ(surface, before);
}

TEST_F(RenderTest, ADrawingWithNoClientOrAZeroZoomDoesNotFault) {
  doc->m_nZoom = 0;
  doc->m_nClientWidth = 0;
  doc->m_nClientHeight = 0;
  RasterSurface surface(16, 16, kBackground);
  RasterDC dc(surface);
  EXPECT_TRUE(doc->Draw(dc));
  doc->DrawSelected(dc);
}

TEST_F(RenderTest, SelectedPadsAreHighlightedOnlyForTheFirst27Slots) {
  doc->m_pComponents->Select(0, true);
  // Pad 0 of R1 has no net: its highlight comes from the overlay alone.
  const CPoint pad = doc->BoardToPixel(CPoint(5 * kMm + 60000, 5 * kMm));
  auto& slots = Record().m_aLayers;
  slots.fill(0);
  slots[0] = 1;
  EXPECT_EQ(Render(true).Pixel(pad.x, pad.y), doc->m_aColors[3][1]);

  // The same layer in slot position 28: shown, but its selected pads are not highlighted.
  int next = 0;
  for (int layer = 2; next < 27; ++layer) {
    if (layer != 26) slots[static_cast<size_t>(next++)] = static_cast<uint8_t>(layer);
  }
  slots[27] = 1;
  EXPECT_NE(Render(true).Pixel(pad.x, pad.y), doc->m_aColors[3][1]);
}

TEST_F(RenderTest, ThePadAtTheCursorIsDrawnSolidOrInvertedOnce) {
  doc->m_nPadComboMode = 4;  // vias
  CPadStackArray& stacks = doc->m_pCacheLib->GetPadStacks();
  stacks.SetDefaultPadStack(4, stacks.FindPadStack("VIA 1"));
  doc->m_ptCursor = CPoint(20 * kMm, 10 * kMm);
  const CPoint c = doc->BoardToPixel(doc->m_ptCursor);
  RasterSurface surface = Render();
  const RasterSurface before = surface;
  RasterDC dc(surface);
  doc->DrawPadAtCursor(dc, true, true);
  EXPECT_EQ(surface.Pixel(c.x + 4, c.y), doc->m_aColors[3][1]);  // the copper ring
  EXPECT_EQ(surface.Pixel(c.x, c.y), doc->m_aColors[3][26]);     // the drill
  const CRect r = doc->GetPadCursorRect();
  EXPECT_TRUE(r.PtInRect(CPoint(c.x + 4, c.y)));
  EXPECT_FALSE(r.PtInRect(CPoint(c.x + 20, c.y)));

  surface = before;
  doc->DrawPadAtCursor(dc, false, false);
  EXPECT_FALSE(surface == before);
  doc->DrawPadAtCursor(dc, false, false);
  EXPECT_EQ(surface, before);
}

}  // namespace render_test
