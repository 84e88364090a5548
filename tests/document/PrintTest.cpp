// The printed sheet of an output job's record: scale and offset, print colours and black and
// white, the border, component texts, pads over everything, and the screen's state afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <stdexcept>
#include <vector>

#include "core/ProgressMeter.h"
#include "document/DesignForBackup.h"
#include "document/DocFixture.h"
#include "document/SampleBoard.h"
#include "io/Output.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace print_test {

constexpr int kPpi = 254;  // 10000 units (0.1 mm) per pixel at scale 1
constexpr COLORREF kPaper = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kPrintBoard = 0x30C0C0;
constexpr COLORREF kPrintTop = 0x0000E0;
constexpr COLORREF kPrintBottom = 0xE00000;
constexpr COLORREF kPrintSilk = 0x00A000;

class PrintTest : public DocTestBase {
 protected:
  PrintTest() : doc(MakeDoc()) {
    BuildSampleBoard(*doc, 320, 220);
    doc->m_aColors[4][0] = kPrintBoard;
    doc->m_aColors[4][1] = kPrintTop;
    doc->m_aColors[4][2] = kPrintBottom;
    doc->m_aColors[4][21] = kPrintSilk;
    doc->m_pOutputJobs->RemoveAll();
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "WINDOWS";
    job->m_strName = "Sheets";
    doc->m_pOutputJobs->m_aJobs.push_back(std::move(job));
    doc->m_pOutputJobs->SetCurJob(0);
  }

  COutput& Job() { return *doc->m_pOutputJobs->GetJob(0); }

  COutputRec& AddSheet(std::initializer_list<int> layers, bool colour) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_aLayers.fill(0);
    size_t i = 0;
    for (int layer : layers) rec->m_aLayers[i++] = static_cast<uint8_t>(layer);
    rec->m_nColor = colour ? 1 : 0;
    Job().m_aRecords.push_back(std::move(rec));
    return *Job().m_aRecords.back();
  }

  RasterSurface Print(int record, int width = 320, int height = 220) {
    RasterSurface surface(width, height, kPaper);
    RasterDC dc(surface);
    EXPECT_TRUE(doc->PrintPage(dc, record, kPpi));
    return surface;
  }

  // A board point given in tenths of a millimetre: one pixel each on a sheet of scale 1 without offset.
  static COLORREF At(const RasterSurface& s, int xMm10, int yMm10) { return s.Pixel(xMm10, yMm10); }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST(PrintZoom, UnitsPerDevicePixelNeverBelowOne) {
  struct Case {
    double scale;
    int ppi;
    int zoom;
  };
  const Case cases[] = {
      {2.0, 600, 2116},   // 2116.67 truncated
      {1.0, 600, 4233},   // 4233.33
      {1.0, 254, 10000},  //
      {0.5, 300, 16933},  //
      {1e7, 600, 1},      // would be 0: a page zoom divides
      {0.0, 254, 10000},  // no scale prints full size
      {-2.0, 254, 10000},
      {1.0, 0, 2540000},  // a device without a resolution counts as one pixel per inch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CKyraxDoc::PrintZoom(c.scale, c.ppi), c.zoom) << c.scale << " at " << c.ppi;
  }
}

TEST_F(PrintTest, BlackAndWhiteShowsHolesWhiteInBlackCopperOnAWhiteBoard) {
  AddSheet({1, 2, 26}, false);
  const RasterSurface page = Print(0);
  EXPECT_EQ(At(page, 170, 50), kBlack) << "top track";
  EXPECT_EQ(At(page, 170, 130), kBlack) << "bottom track";
  EXPECT_EQ(At(page, 20, 100), kPaper) << "empty board";
  EXPECT_EQ(At(page, 0, 100), kBlack) << "board edge";
  EXPECT_EQ(At(page, 50, 50), kPaper) << "drill hole of R1's first pin";
  EXPECT_EQ(At(page, 56, 50), kBlack) << "copper ring around it";
}

TEST_F(PrintTest, PrintColoursAndTheBorderOption) {
  COutputRec& sheet = AddSheet({2, 1}, true);
  RasterSurface page = Print(0);
  EXPECT_EQ(At(page, 170, 50), kPrintTop);
  EXPECT_EQ(At(page, 170, 130), kPrintBottom);
  EXPECT_EQ(At(page, 20, 100), kPrintBoard);

  sheet.SetNoBorder(true);
  page = Print(0);
  EXPECT_EQ(At(page, 20, 100), kPaper);
  EXPECT_EQ(At(page, 170, 50), kPrintTop);
}

TEST_F(PrintTest, ScaleAndOffsetOfTheJobPlaceTheBoard) {
  AddSheet({1}, false);
  Job().m_dScale = 2.0;
  Job().m_nOffsetX = 20 * kMm;
  Job().m_nOffsetY = 0;
  // 5000 units per pixel; the offset is divided by the scale: (17 mm + 10 mm) / 0.05 mm.
  const RasterSurface page = Print(0, 640, 440);
  EXPECT_EQ(page.Pixel(540, 100), kBlack);
  EXPECT_EQ(page.Pixel(340, 100), kPaper) << "where the track would be without the offset";
}

// On the screen a later layer's lines cover a pad; on the sheet pads come last.
TEST_F(PrintTest, PadsPrintOverTheLinesOfLaterLayers) {
  doc->m_pLines->StartPolyline(3 * kMm, 5 * kMm, 8 * kMm, 5 * kMm, 21, 1, 0);
  AddSheet({1, 21}, true);
  const RasterSurface page = Print(0);
  EXPECT_EQ(At(page, 56, 50), kPrintTop) << "pad ring over the silkscreen line";
  EXPECT_EQ(At(page, 75, 50), kPrintSilk) << "the line beside the pad";
}

TEST_F(PrintTest, ComponentTextsOnlyOnSilkscreenAndOnlyTheKindsAsked) {
  doc->m_pComponents->SetText(0, 1, "10K");
  doc->m_pComponents->SetText(1, 1, "22K");
  struct Case {
    std::vector<int> layers;
    bool reference;
    bool type;
    bool changes;
  };
  const Case cases[] = {
      {{1, 21}, true, false, true},
      {{1, 21}, false, true, true},
      {{1, 21}, false, false, false},
      {{1}, true, true, false},   // no silkscreen layer on the sheet
      {{1, 22}, true, true, false},  // both resistors sit on top
  };
  for (const Case& c : cases) {
    Job().m_aRecords.clear();
    COutputRec& sheet = AddSheet({}, false);
    for (size_t i = 0; i < c.layers.size(); ++i) sheet.m_aLayers[i] = static_cast<uint8_t>(c.layers[i]);
    const RasterSurface without = Print(0);
    sheet.SetShowReference(c.reference);
    sheet.SetShowType(c.type);
    sheet.SetCompTextType(c.reference ? 1 : c.type ? 2 : 0);
    const RasterSurface with = Print(0);
    EXPECT_EQ(!(with == without), c.changes)
        << "reference " << c.reference << ", type " << c.type << ", " << c.layers.size() << " layers";
  }
}

// Each sheet's text pen has the width of the text kind it prints (kind k, width entry k - 1),
// not that of the current record.
TEST_F(PrintTest, TextPensComeFromTheSheetBeingPrinted) {
  doc->m_pComponents->SetTextWidth(0, 20000);
  doc->m_pComponents->SetTextWidth(1, 60000);
  AddSheet({21}, false).SetCompTextType(1);
  AddSheet({21}, false).SetCompTextType(2);
  Job().m_nCurRecord = 0;
  Print(1);
  EXPECT_EQ(doc->m_apCompTextPen[0][0].width, 6);
  Print(0);
  EXPECT_EQ(doc->m_apCompTextPen[0][0].width, 2);
}

TEST_F(PrintTest, TheScreenGetsItsStateBackAndDrawsInScreenColours) {
  AddSheet({1, 2, 26}, true);
  doc->m_pComponents->Select(0, true);
  doc->m_pNets->SetCurNet(1);
  const int zoom = doc->m_nZoom;
  const CPoint scroll = doc->m_ptScroll;

  Print(0);
  EXPECT_EQ(doc->m_nZoom, zoom);
  EXPECT_EQ(doc->m_ptScroll, scroll);
  EXPECT_FALSE(doc->m_bPrinting);
  EXPECT_FALSE(doc->m_pComponents->IsSelected(0));
  EXPECT_EQ(doc->m_pNets->GetCurNetIndex(), 0);

  // The page zoom equals the screen's here: the screen must still rebuild its own tools.
  RasterSurface screen(320, 220, 0);
  RasterDC dc(screen);
  doc->Draw(dc);
  const CPoint topTrack = doc->BoardToPixel(CPoint(17 * kMm, 5 * kMm));
  EXPECT_EQ(screen.Pixel(topTrack.x, topTrack.y), doc->m_aColors[2][1]);
}

// A mirrored sheet shows its layers as seen from below: the board turned over, the sheet's own copper on it. The
// top track runs from 10 to 24 mm at 5 mm, the bottom one from 10 to 24 mm at 13 mm; turned, both run from 6 to 20 mm.
TEST_F(PrintTest, AMirroredSheetShowsItsOwnLayersTurnedOverAndARecordOutsideTheJobPrintsNothing) {
  const struct {
    int layer;
    bool mirrored;
    CPoint ink, paper;  // in tenths of a millimetre
  } cases[] = {
      {2, true, {70, 130}, {70, 50}},    // the bottom copper, mirrored (toner transfer of the bottom side)
      {1, true, {70, 50}, {70, 130}},    // the top copper, mirrored
      {2, false, {170, 130}, {70, 130}}, // the bottom copper as seen from the top
      {1, false, {170, 50}, {170, 130}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + (c.mirrored ? " mirrored" : ""));
    Job().m_aRecords.clear();
    AddSheet({c.layer}, false).SetMirrored(c.mirrored);
    const RasterSurface page = Print(0);
    EXPECT_EQ(doc->IsMirrorView(), c.mirrored);
    EXPECT_EQ(At(page, c.ink.x, c.ink.y), kBlack);
    EXPECT_EQ(At(page, c.paper.x, c.paper.y), kPaper);
  }

  RasterSurface surface(10, 10, kPaper);
  RasterDC dc(surface);
  EXPECT_FALSE(doc->PrintPage(dc, 1, kPpi));
  EXPECT_FALSE(doc->PrintPage(dc, -1, kPpi));
}

// The Output page's picture of a sheet shows what its print shows: a mirrored sheet its own copper turned over.
TEST_F(PrintTest, TheOutputPagesPictureOfAMirroredSheetShowsItsOwnLayers) {
  const struct {
    int layer;
    bool mirrored;
    CPoint ink, bare;  // in tenths of a millimetre, about one pixel each in a picture of the board's size
  } cases[] = {
      {1, true, {70, 50}, {70, 130}},
      {1, false, {170, 50}, {170, 130}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + (c.mirrored ? " mirrored" : ""));
    Job().m_aRecords.clear();
    AddSheet({c.layer}, true).SetMirrored(c.mirrored);
    RasterSurface picture(320, 220, kPaper);
    {
      RasterDC dc(picture);
      doc->DrawPreview(dc, *Job().GetRecord(0), &Job(), 320, 220);
    }
    // The board is filled: copper is what is neither board nor paper.
    EXPECT_NE(At(picture, c.ink.x, c.ink.y), kPrintBoard);
    EXPECT_NE(At(picture, c.ink.x, c.ink.y), kPaper);
    EXPECT_EQ(At(picture, c.bare.x, c.bare.y), kPrintBoard);
    EXPECT_FALSE(doc->IsMirrorView());
  }
}

// A page that fails half way (its progress report throws, as a page out of memory would): the screen's zoom and
// scroll come back, which the design file keeps, and the board is no longer taken for printing.
TEST_F(PrintTest, APageThatFailsGivesTheScreenItsStateBack) {
  AddSheet({1, 2, 26}, true);
  doc->m_nZoom = 3 * doc->m_nZoom + 7;
  const int zoom = doc->m_nZoom;
  const CPoint scroll = doc->m_ptScroll;
  RasterSurface surface(320, 220, kPaper);
  RasterDC dc(surface);
  EXPECT_THROW(doc->PrintPage(dc, 0, kPpi, [](int64_t, int64_t) { throw std::runtime_error("no memory"); }),
               std::runtime_error);
  EXPECT_EQ(doc->m_nZoom, zoom);
  EXPECT_EQ(doc->m_ptScroll, scroll);
  EXPECT_FALSE(doc->m_bPrinting);
}

// A page tells how far its drawing is as it goes, piece after piece of every layer and with the pads last, up to the
// whole; what it draws is the same told or not.
TEST_F(PrintTest, APageToldHowFarItsDrawingIsDrawsTheSame) {
  AddSheet({1, 2, 21, 26}, true);
  const RasterSurface quiet = Print(0);
  std::vector<std::pair<int64_t, int64_t>> told;
  RasterSurface surface(320, 220, kPaper);
  RasterDC dc(surface);
  ASSERT_TRUE(doc->PrintPage(dc, 0, kPpi, [&told](int64_t done, int64_t total) { told.emplace_back(done, total); }));
  ASSERT_FALSE(told.empty());
  const int64_t total = told.front().second;
  // Several pieces per layer: a page of seconds moves its bar more than once a layer.
  EXPECT_GE(total, 2 * 4);
  int64_t last = 0;
  for (const auto& [done, whole] : told) {
    EXPECT_EQ(whole, total);
    EXPECT_TRUE(done == last || done == last + 1) << done << " after " << last;
    last = done;
  }
  EXPECT_EQ(last, total) << "the drawing ended short of its whole";
  for (int y = 0; y < 220; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(surface.Pixel(x, y), quiet.Pixel(x, y)) << x << "," << y;
}

// A context that counts what it draws.
class CountingDC : public RasterDC {
 public:
  using RasterDC::RasterDC;
  long drawn = 0;
  void LineTo(int x, int y) override {
    ++drawn;
    RasterDC::LineTo(x, y);
  }
  void Polyline(const CPoint* pts, int count) override {
    ++drawn;
    RasterDC::Polyline(pts, count);
  }
  void Polygon(const CPoint* pts, int count) override {
    ++drawn;
    RasterDC::Polygon(pts, count);
  }
  void Rectangle(int l, int t, int r, int b) override {
    ++drawn;
    RasterDC::Rectangle(l, t, r, b);
  }
  void Ellipse(int l, int t, int r, int b) override {
    ++drawn;
    RasterDC::Ellipse(l, t, r, b);
  }
  void SetPixel(int x, int y, COLORREF c) override {
    ++drawn;
    RasterDC::SetPixel(x, y, c);
  }
  void FillSolidRect(const CRect& r, COLORREF c) override {
    ++drawn;
    RasterDC::FillSolidRect(r, c);
  }
  void PatBlt(const CRect& r) override {
    ++drawn;
    RasterDC::PatBlt(r);
  }
  void TextOut(int x, int y, std::string_view text) override {
    ++drawn;
    RasterDC::TextOut(x, y, text);
  }
};

// A busy board: on every layer of the sheet hundreds of objects of each kind (tracks of many nets and of one long
// net, lines, texts, parts with their pads and outlines, a plane's hatch). The page lets the program run between
// any two of them: the longest stretch of drawing without a report is what one object draws, never a layer's
// tracks or all the parts' pads. Whatever runs at a report (a repaint setting the screen's zoom, scroll and tools)
// leaves the page as a quiet one.
TEST_F(PrintTest, APageReportsBetweenAnyTwoObjectsAndWhatRunsThenLeavesItWhole) {
  constexpr int kMany = 300;
  CNetArray& nets = *doc->m_pNets;
  CNet& longNet = *nets.GetNet(1);
  for (int i = 0; i < kMany; ++i) {
    const int x = 1 * kMm + i * 9000, y = 2 * kMm + (i % 7) * kMm;
    longNet.AddTrackPoint(x, y, 1, i == 0 ? 0 : 1);
    CNet& net = *nets.GetNet(nets.AddNet("N" + std::to_string(i)));
    net.SetPenTable({0, 20000});
    net.AddTrackPoint(x, 3 * kMm, 2, 0);
    net.AddTrackPoint(x, 17 * kMm, 2, 1);
    doc->m_pLines->StartPolyline(x, 18 * kMm, x + 5000, 19 * kMm, 21, 1, 0);
  }
  for (int i = 0; i < kMany; ++i) {
    CKyraxText text;
    text.SetText("T");
    text.SetPos(CPoint(1 * kMm + (i % 30) * kMm, 1 * kMm + (i / 30) * kMm));
    text.SetLayer(21);
    text.SetHeight(kMm / 2);
    text.SetWidth(10000);
    doc->m_pTexts->AddText(&text);
    doc->m_pComponents->AddNewWithShape(doc->m_pComponents->GetComponent(0)->GetShapeIndex());
    doc->m_pComponents->SetPos(doc->m_pComponents->GetSize() - 1, (i % 30) * kMm, (i / 30) * 2 * kMm);
  }
  doc->m_pComponents->RebuildNetPins();
  doc->SelectAll(false);
  AddSheet({1, 2, 21, 26}, true);
  const RasterSurface quiet = Print(0);

  // Every report lets the program run.
  ProgressMeter::IntervalScope everyChance(ProgressMeter::Clock::duration::zero());
  RasterSurface surface(320, 220, kPaper);
  CountingDC dc(surface);
  long reportedAt = 0, longest = 0, reports = 0;
  const int screenZoom = doc->m_nZoom;
  ASSERT_TRUE(doc->PrintPage(dc, 0, kPpi, [&](int64_t, int64_t) {
    longest = std::max(longest, dc.drawn - reportedAt);
    reportedAt = dc.drawn;
    ++reports;
    // The screen drawn meanwhile, with its own zoom, scroll and tools.
    doc->m_nZoom = screenZoom;
    doc->m_ptScroll = CPoint(3 * kMm, 2 * kMm);
    doc->CreatePens(0, screenZoom);
    doc->m_pCacheLib->SetScale(screenZoom);
  }));
  longest = std::max(longest, dc.drawn - reportedAt);
  EXPECT_GT(dc.drawn, 5L * kMany);
  // The most one object of this board draws: its text of five letters, stroke by stroke.
  EXPECT_LE(longest, 20) << "of " << dc.drawn << " drawn in " << reports << " reports";
  long differing = 0;
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 320; ++x) differing += surface.Pixel(x, y) != quiet.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

// A backup written while a mirrored sheet's page lets the program run (the backup tick, a signal, the display lost)
// holds the design as the user has it, not turned over for the sheet nor at the page's zoom.
TEST_F(PrintTest, ABackupDuringAMirroredPageHoldsTheDesignAsTheUserHasIt) {
  AddSheet({2}, false).SetMirrored(true);
  ASSERT_FALSE(doc->IsMirrorView());
  const std::vector<uint8_t> atRest = StoreDesignForBackup(*doc);
  std::vector<uint8_t> during;
  bool mirroredDuring = false;
  RasterSurface surface(320, 220, kPaper);
  RasterDC dc(surface);
  doc->HoldMirrorState(true);  // as a print run holds it
  ASSERT_TRUE(doc->PrintPage(dc, 0, kPpi, [&](int64_t, int64_t) {
    if (!during.empty()) return;
    mirroredDuring = doc->IsMirrorView();
    during = StoreDesignForBackup(*doc);
  }));
  doc->HoldMirrorState(false);
  ASSERT_FALSE(during.empty());
  ASSERT_TRUE(mirroredDuring) << "the page never lay turned over: nothing was tried";
  auto reread = MakeDoc();
  ASSERT_TRUE(reread->LoadDesignBytes(during, "x.PCB"));
  EXPECT_FALSE(reread->IsMirrorView()) << "the backup reopens turned over";
  // Compared as read back: a design read is stored tidied.
  auto rest = MakeDoc();
  ASSERT_TRUE(rest->LoadDesignBytes(atRest, "x.PCB"));
  EXPECT_TRUE(reread->StoreDesignForFile() == rest->StoreDesignForFile()) << "the backup differs from the design at rest";
}

}  // namespace print_test
