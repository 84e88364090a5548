// The board view's rules driven through a scripted window: repaint and back buffer, scroll bars,
// zoom, panning, input dispatch, the status bar, the minute timer and the automatic backups.
#include "view/KyraxView.h"
#include "core/GridArr.h"
#include "model/ComponentArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "core/CommandIds.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "document/DocFixture.h"
#include "platform/AtomicFile.h"
#include "platform/DrawContext.h"
#include "platform/Text.h"
#include "view/CommandRouter.h"

namespace fs = std::filesystem;

namespace kyrax_view_test {

class ScriptedViewHost : public BoardViewHost {
 public:
  int invalidations = 0;
  ScrollBarState h, v;
  bool focus = true;
  std::vector<CPoint> pointerMoves;
  std::array<std::string, 8> status;
  std::vector<std::string> reports;
  std::vector<unsigned> commands;

  void Invalidate() override {
    ++invalidations;
    areas.push_back(CRect(0, 0, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()));
  }
  // Every area asked to be repainted; the whole view as an unbounded box.
  std::vector<CRect> areas;
  void InvalidateRect(const CRect& r) override {
    ++invalidations;
    areas.push_back(r);
  }
  void SetScrollBars(const ScrollBarState& hb, const ScrollBarState& vb) override {
    h = hb;
    v = vb;
  }
  bool HasFocus() const override { return focus; }
  void MovePointerTo(CPoint p) override { pointerMoves.push_back(p); }
  void SetStatusTexts(const std::array<std::string, 8>& t) override { status = t; }
  void Report(const std::string& m) override { reports.push_back(m); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
  std::vector<std::string> questions;
  std::vector<bool> answers;  // in order; Cancel once they run out
  // What happens while a question is up: a modal box runs the event loop.
  std::function<void()> whileAsking;
  bool AskOkCancel(const std::string& q) override {
    questions.push_back(q);
    if (auto during = std::exchange(whileAsking, nullptr)) during();
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  bool libraryUnderEdit = false;
  int librarySaves = 0;
  bool librarySaveFails = false;
  bool IsShapeLibraryUnderEdit() const override { return libraryUnderEdit; }
  std::map<ComboKind, ComboEntry> combos;
  int focusTaken = 0;
  bool GetComboChoice(ComboKind kind, ComboEntry& entry) const override {
    const auto it = combos.find(kind);
    if (it == combos.end()) return false;
    entry = it->second;
    return true;
  }
  void TakeFocus() override { ++focusTaken; }
  std::vector<std::string> tips;
  void SetTipText(const std::string& text) override { tips.push_back(text); }
  bool SaveShapeLibraryFile(std::string& error) override {
    ++librarySaves;
    if (librarySaveFails) error = "cannot write the library";
    return !librarySaveFails;
  }
};

class ScriptedJustLoaded : public JustLoadedServices {
 public:
  std::vector<int> fillable;  // planes the fill gives a fill to, by index at the time
  std::vector<int> filled;
  std::vector<std::string> reloads;
  bool reloadOk = true;
  bool canFill = true;
  bool CanFillPlanes() const override { return canFill; }
  void FillPlane(CKyraxDoc& doc, int index) override {
    filled.push_back(index);
    if (std::find(fillable.begin(), fillable.end(), index) != fillable.end())
      doc.m_pPlanes[static_cast<size_t>(index)]->AddFilledPolygon({{0, 0}, {10, 0}, {10, 10}});
  }
  bool ReloadNetlist(CKyraxDoc&, const std::string& path) override {
    reloads.push_back(path);
    return reloadOk;
  }
};

class KyraxViewTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    view = std::make_unique<CKyraxView>(*doc, host);
    view->OnSize(400, 300, 800, 600);
  }
  // The design's path in the test folder (backups go next to it or into a folder of their own).
  void MoveDesignToTestDir() { doc->SetPathName(PathName::FromDesktop((TestDir() / "amp.PCB").string()), false); }
  // The design, without planes, in the test folder and linked to a netlist newer than its time stamp.
  void LinkANewerNetlist() {
    MoveDesignToTestDir();
    doc->m_pPlanes.clear();
    WriteText(TestDir() / "amp.net", "netlist");
    doc->m_strNetlistPath = (TestDir() / "amp.net").string();
    doc->m_timeNetlist = 0;
  }
  // With the tooltip on, zooms onto the first pin of the design and puts the mouse on it; the pin's pixel.
  CPoint MouseOnAPinWithTheTooltipOn() {
    doc->SetTooltipAtCursor(true);
    view->Paint(frame, CRect(0, 0, 400, 300));
    doc->UpdateLayerMask();
    const CNet* net = nullptr;
    for (int n = 0; n < doc->m_pNets->GetSize() && !net; ++n)
      if (!doc->m_pNets->GetNet(n)->GetPins().empty()) net = doc->m_pNets->GetNet(n);
    EXPECT_NE(net, nullptr);
    if (!net) return CPoint(0, 0);
    const CmpPadRec& pin = net->GetPins().front();
    doc->SetZoom(2000);
    doc->CenterOn(pin.x, pin.y);
    const CPoint at = doc->BoardToPixel(CPoint(pin.x, pin.y));
    view->OnMouseMove(at.x, at.y, {});
    return at;
  }

  ScriptedViewHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
};

TEST_F(KyraxViewTest, BackBufferIsRebuiltOnlyWhenAsked) {
  const CRect all(0, 0, 400, 300);
  ASSERT_TRUE(view->Paint(frame, all));
  EXPECT_EQ(view->GetRebuildCount(), 1);
  EXPECT_EQ(frame.Width(), 400);
  // The back buffer is the main frame's size and does not shrink with the view.
  EXPECT_EQ(view->GetBackBuffer().Width(), 800);
  view->OnSize(200, 100, 800, 600);
  EXPECT_EQ(view->GetBackBuffer().Width(), 800);

  ASSERT_TRUE(view->Paint(frame, all));
  const int afterSize = view->GetRebuildCount();
  view->Redraw(false);  // overlays moved: copy only
  view->Paint(frame, all);
  EXPECT_EQ(view->GetRebuildCount(), afterSize);

  // A pending rebuild is not asked for again and does not invalidate twice.
  view->Redraw(true);
  const int invalidations = host.invalidations;
  view->Redraw(false);
  view->Redraw(true);
  EXPECT_EQ(host.invalidations, invalidations);
  view->Paint(frame, all);
  EXPECT_EQ(view->GetRebuildCount(), afterSize + 1);
}

// A page being printed lets the window's events through: a repaint meanwhile draws nothing of the board (its pens and
// zoom are the page's), and the rebuild it asked for comes once the page is done.
TEST_F(KyraxViewTest, APaintWhileAPagePrintsWaitsForThePage) {
  const CRect all(0, 0, 400, 300);
  ASSERT_TRUE(view->Paint(frame, all));
  const int before = view->GetRebuildCount();
  view->Redraw(true);
  doc->m_bPrinting = true;
  view->Paint(frame, all);
  EXPECT_EQ(view->GetRebuildCount(), before);
  EXPECT_TRUE(doc->m_bPrinting) << "the screen's drawing ended the page's";
  doc->m_bPrinting = false;
  view->Paint(frame, all);
  EXPECT_EQ(view->GetRebuildCount(), before + 1);
}

TEST_F(KyraxViewTest, NoOutlinePaintsNothing) {
  doc->m_aBoardOutline.clear();
  EXPECT_FALSE(view->Paint(frame, CRect(0, 0, 400, 300)));
  EXPECT_EQ(view->GetRebuildCount(), 0);
}

TEST_F(KyraxViewTest, LongCrosshairIsAnOverlayDrawnWithXor) {
  doc->m_ptCursor = doc->PixelToBoard(100, 80);
  view->Paint(frame, CRect(0, 0, 400, 300));
  const RasterSurface plain = frame;
  view->OnKeyDown('A', KeyMods{true, false});
  ASSERT_TRUE(view->IsLongCrosshair());
  view->Paint(frame, CRect(0, 0, 400, 300));
  EXPECT_EQ(frame.Pixel(5, 80), plain.Pixel(5, 80) ^ 0x808080u);
  EXPECT_EQ(frame.Pixel(100, 5), plain.Pixel(100, 5) ^ 0x808080u);
  view->OnKeyDown('A', KeyMods{true, false});
  view->Paint(frame, CRect(0, 0, 400, 300));
  EXPECT_EQ(frame, plain);
}

TEST_F(KyraxViewTest, ScrollBarsFollowTheBoardSize) {
  struct Case {
    int boardW, boardH;
    bool h, v;
  } cases[] = {
      {1000, 800, false, false},                 // smaller in both directions
      {400 * 600 * 2, 800, true, false},         // wider only
      {1000, 300 * 600 * 2, false, true},        // taller only
      {400 * 600 * 2, 300 * 600 * 2, true, true},
  };
  for (const Case& c : cases) {
    doc->m_nZoom = 600;
    doc->SetBoardSize(c.boardW, c.boardH);
    view->UpdateScrollBars();
    EXPECT_EQ(host.h.shown, c.h) << c.boardW;
    EXPECT_EQ(host.v.shown, c.v) << c.boardH;
    if (c.h) {
      EXPECT_EQ(host.h.pos, -int64_t{doc->m_ptScroll.x});
      EXPECT_EQ(host.h.max, doc->GetScrollExtent().cx + host.h.page);
    }
  }
  view->SetScrollBarsShown(false);
  view->UpdateScrollBars();
  EXPECT_FALSE(host.h.shown);
  EXPECT_FALSE(host.v.shown);
}

TEST_F(KyraxViewTest, ScrollStepsAreTenthsOfTheExtent) {
  const CSize e = doc->GetScrollExtent();
  const int64_t page = std::max<int64_t>(e.cx / 10, 1);
  const int64_t line = std::max<int64_t>(page / 10, 1);
  struct Case {
    ScrollCode code;
    int64_t step;
  } cases[] = {{ScrollCode::kLineUp, line},
               {ScrollCode::kLineDown, -line},
               {ScrollCode::kPageUp, page},
               {ScrollCode::kPageDown, -page},
               {ScrollCode::kOther, 0}};
  for (const Case& c : cases) {
    const int before = doc->m_ptScroll.x;
    view->OnScroll(true, c.code);
    EXPECT_EQ(doc->m_ptScroll.x - before, c.step);
  }
  // The thumb: the offset follows the thumb's position.
  view->OnScroll(false, ScrollCode::kThumbTrack, 12345);
  EXPECT_EQ(doc->m_ptScroll.y, -12345);
}

TEST(KyraxViewZoom, NextZoomSteps) {
  struct Case {
    int zoom;
    double step;
    int in, out;
  } cases[] = {
      {600, 0.2, 480, 720},
      {10, 0.2, 8, 12},            // the document raises 8 to 10 again
      {100, 0.0, 60, 150},         // a step that does not change the zoom
      {100, 0.001, 99, 150},
      {2, 0.2, 2, 3},
      {900000, 0.2, 720000, 1000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CKyraxView::NextZoomIn(c.zoom, c.step), c.in) << c.zoom;
    EXPECT_EQ(CKyraxView::NextZoomOut(c.zoom, c.step), c.out) << c.zoom;
  }
}

TEST_F(KyraxViewTest, WheelZoomsTowardsTheCursor) {
  doc->m_nZoom = 600;
  doc->m_ptCursor = CPoint(50000, 40000);
  view->OnMouseWheel(120);
  EXPECT_EQ(doc->m_nZoom, 480);
  EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  ASSERT_FALSE(host.pointerMoves.empty());
  EXPECT_EQ(host.pointerMoves.back(), CPoint(200, 150));
  view->OnMouseWheel(-120);
  EXPECT_EQ(doc->m_nZoom, 576);
  doc->m_nZoom = 10;
  view->ZoomIn();
  EXPECT_EQ(doc->m_nZoom, 10);
}

TEST_F(KyraxViewTest, KeepMousePointerHoldsThePointerForOneRepaint) {
  const CRect all(0, 0, 400, 300);
  ASSERT_TRUE(view->Paint(frame, all));  // the first paint after a size change never moves it
  host.pointerMoves.clear();
  view->KeepMousePointer();
  view->Redraw(true);
  view->Paint(frame, all);
  EXPECT_TRUE(host.pointerMoves.empty());
  view->Redraw(true);
  view->Paint(frame, all);
  EXPECT_EQ(host.pointerMoves.size(), 1u);
}

TEST_F(KyraxViewTest, ToolsDrawStraightIntoTheBoardPicture) {
  const CRect all(0, 0, 400, 300);
  ASSERT_TRUE(view->Paint(frame, all));
  const RasterSurface before = view->GetBackBuffer();
  const int rebuilds = view->GetRebuildCount();
  DrawContext* dc = view->GetBoardDC();
  ASSERT_NE(dc, nullptr);
  dc->FillSolidRect(CRect(10, 10, 20, 20), before.Pixel(15, 15) ^ 0xFFFFFF);
  EXPECT_NE(view->GetBackBuffer().Pixel(15, 15), before.Pixel(15, 15));
  // A drag step's partial repaint shows it from the kept picture; the paint clears the flag.
  view->SetPartialRepaint(true);
  view->Redraw(false);
  view->Paint(frame, all);
  EXPECT_FALSE(view->IsPartialRepaint());
  EXPECT_EQ(view->GetRebuildCount(), rebuilds);
  EXPECT_EQ(frame.Pixel(15, 15), view->GetBackBuffer().Pixel(15, 15));
}

// A part carried by the pointer asks for the repaint of where it was and where it is, not of the whole view, and
// the picture made of those repaints is the one a whole repaint makes.
TEST_F(KyraxViewTest, APartFollowingThePointerRepaintsOnlyAroundItAsAWholeRepaintWould) {
  const CRect all(0, 0, 400, 300);
  ASSERT_GT(doc->GetComponentCount(), 0);
  doc->m_ptCursor = doc->m_pComponents->GetPos(0);
  view->ZoomIn();
  view->ZoomIn();
  doc->m_pGrids->SetCurSnap(false);
  doc->SetAutoPan(false);
  doc->SetCurLayer(0);
  view->SetMode(ID_COMP_MOVE_ROTATE);
  ASSERT_TRUE(view->Paint(frame, all));
  const CPoint at = doc->BoardToPixel(doc->m_pComponents->GetPos(0));
  view->OnMouseMove(at.x, at.y, {});
  view->OnLButtonDown(at.x, at.y, {});
  view->OnLButtonUp(at.x, at.y, {});
  ASSERT_TRUE(doc->IsEditState(2)) << "the part was not picked up";
  ASSERT_TRUE(view->Paint(frame, all));
  // Paints only what the view asked for, as the window system does.
  auto paintAsked = [&] {
    CRect box;
    for (const CRect& r : host.areas) {
      CRect in;
      if (!in.IntersectRect(r, all)) continue;
      box = box.IsRectEmpty() ? in
                              : CRect(std::min(box.left, in.left), std::min(box.top, in.top),
                                      std::max(box.right, in.right), std::max(box.bottom, in.bottom));
    }
    host.areas.clear();
    if (!box.IsRectEmpty()) view->Paint(frame, box);
    return box;
  };
  host.areas.clear();
  const CPoint steps[] = {{2, 1}, {7, 0}, {0, 11}, {90, 40}, {-150, 20}, {60, -70}, {-5, -9}};
  CPoint p = at;
  const CPoint before = doc->m_pComponents->GetPos(0);
  for (const CPoint& step : steps) {
    p = CPoint(p.x + step.x, p.y + step.y);
    SCOPED_TRACE(testing::Message() << "to " << p.x << "," << p.y);
    view->OnMouseMove(p.x, p.y, {});
    const CRect box = paintAsked();
    EXPECT_FALSE(box.IsRectEmpty()) << "the motion asked for no repaint";
    EXPECT_LT(box.Width() * box.Height(), all.Width() * all.Height() / 4)
        << "repainted " << box.Width() << "x" << box.Height();
    // A repaint asked for because a paint found the overlays elsewhere.
    paintAsked();
  }
  EXPECT_NE(doc->m_pComponents->GetPos(0), before);
  RasterSurface whole;
  ASSERT_TRUE(view->Paint(whole, all));
  EXPECT_TRUE(frame == whole) << "the picture differs from a whole repaint";
  // Escape puts the part back, repainted whole.
  view->OnKeyDown(0x1B, {});
  paintAsked();
  RasterSurface wholeAfter;
  ASSERT_TRUE(view->Paint(wholeAfter, all));
  EXPECT_TRUE(frame == wholeAfter);
}

TEST_F(KyraxViewTest, ZoomCommandsThroughTheRouter) {
  CommandTarget target;
  view->RegisterCommands(target);
  CommandRouter router;
  router.SetTarget(RouteLevel::ActiveView, &target);
  doc->m_ptCursor = CPoint(0, 0);
  ASSERT_TRUE(router.Send(ID_VIEW_ZOOM_1 + 2));
  EXPECT_EQ(doc->m_nZoom, 1000);
  ASSERT_TRUE(router.Send(ID_VIEW_LONG_CURSOR));
  EXPECT_TRUE(view->IsLongCrosshair());
  // Units change without a repaint.
  view->Paint(frame, CRect(0, 0, 400, 300));
  const int inv = host.invalidations;
  ASSERT_TRUE(router.Send(ID_VIEW_MIL));
  EXPECT_EQ(doc->m_nUnits, 2);
  EXPECT_EQ(host.invalidations, inv);
  ASSERT_TRUE(router.Send(ID_VIEW_PIN_INFO_NET_NAMES));
  EXPECT_EQ(doc->m_nPinInfoMode, 5);
  EXPECT_EQ(router.Query(ID_VIEW_PIN_INFO_NET_NAMES).checked, true);
  EXPECT_EQ(router.Query(ID_VIEW_PIN_INFO_HIDE).checked, false);
  ASSERT_GT(doc->GetComponentCount(), 0);
  ASSERT_TRUE(router.Send(33209));  // component Type text
  EXPECT_EQ(router.Query(33209).checked, true);
  EXPECT_EQ(router.Query(33207).checked, false);
}

TEST_F(KyraxViewTest, AutoPanCentresAlongOneAxisOrBoth) {
  doc->SetAutoPan(true);
  doc->m_nZoom = 100;
  doc->SetScrollOffset(0, 0);
  // Half window: 200 x 150 pixels. 80 % of the half width to the right of the centre on x only.
  doc->m_ptCursor = CPoint((200 + 160) * 100, 150 * 100);
  view->AutoPan(false);
  EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  // Outside the window on both axes: both move.
  doc->m_ptCursor = CPoint(-50000, -90000);
  view->AutoPan(false);
  EXPECT_EQ(doc->BoardToPixel(doc->m_ptCursor), CPoint(200, 150));
  // Within three quarters: nothing.
  const CPoint scroll = doc->m_ptScroll;
  doc->m_ptCursor.x += 100 * 100;
  view->AutoPan(false);
  EXPECT_EQ(doc->m_ptScroll, scroll);
}

TEST_F(KyraxViewTest, SelectionBandSelectsOrEnds) {
  doc->SetTool(CKyraxDoc::kToolSelect);
  doc->ZoomBoard();
  view->Paint(frame, CRect(0, 0, 400, 300));
  doc->UpdateLayerMask();  // the selectable layers: those the picture shows
  view->OnMouseMove(1, 1, {});
  view->OnLButtonDown(1, 1, {});
  EXPECT_TRUE(doc->IsEditState(CKyraxView::kEditBand));
  view->OnMouseMove(399, 299, {});
  EXPECT_TRUE(doc->IsRubberBandOn());
  view->OnLButtonUp(399, 299, {});
  EXPECT_GT(doc->GetSelCount(), 0);
  EXPECT_TRUE(doc->IsEditState(CKyraxView::kEditSelected));
  view->OnKeyDown(0x1B, {});
  EXPECT_EQ(doc->GetSelCount(), 0);
  EXPECT_TRUE(doc->IsEditState(CKyraxView::kEditReady));
  // A band over empty space ends the mode.
  view->OnMouseMove(1, 1, {});
  view->OnLButtonDown(1, 1, {});
  view->OnMouseMove(2, 2, {});
  view->OnLButtonUp(2, 2, {});
  EXPECT_EQ(doc->GetSelCount(), 0);
  EXPECT_TRUE(doc->IsEditState(CKyraxView::kEditReady));
}

TEST_F(KyraxViewTest, KeysDispatch) {
  // Z Z: the whole board.
  doc->SetZoom(50);
  view->OnKeyDown('Z', {});
  EXPECT_EQ(doc->m_cPrevKey, 'Z');
  view->OnKeyDown('Z', {});
  EXPECT_EQ(doc->m_cPrevKey, 0);
  EXPECT_GT(doc->m_nZoom, 50);
  // Z W: zoom window through the router; W alone: pen width.
  view->OnKeyDown('Z', {});
  view->OnKeyDown('W', {});
  view->OnKeyDown('W', {});
  EXPECT_EQ(host.commands, (std::vector<unsigned>{ID_VIEW_ZOOM_WINDOW, 32836}));
  // Arrow keys step the cursor and put the pointer on it.
  doc->m_ptCursor = CPoint(0, 0);
  host.pointerMoves.clear();
  view->OnKeyDown(0x27, {});
  EXPECT_GT(doc->m_ptCursor.x, 0);
  EXPECT_FALSE(host.pointerMoves.empty());
  // Every key counts as activity.
  EXPECT_TRUE(doc->m_bActivity);
  EXPECT_EQ(view->GetIdleTime(), 0);
}

// The keys after Z: which of them end the wait, which zoom, and what reaches the router.
TEST_F(KyraxViewTest, ZoomPrefixKeySequences) {
  constexpr int kStart = 50;
  doc->SetZoom(kStart);
  doc->ZoomBoard();
  const int board = doc->m_nZoom;
  ASSERT_NE(board, kStart);
  struct Case {
    const char* keys;
    char prefix;  // waiting afterwards
    std::vector<unsigned> commands;
    bool wholeBoard;
  } cases[] = {
      {"Z", 'Z', {}, false},
      {"ZZ", 0, {}, true},
      {"ZI", 'Z', {}, false},
      {"ZIZ", 0, {}, true},  // zoomed in on the way, still the whole board
      {"ZIIW", 0, {ID_VIEW_ZOOM_WINDOW}, false},
      {"ZO", 0, {}, false},
      {"ZOZ", 'Z', {}, false},
      {"ZA", 0, {}, false},
      {"ZW", 0, {ID_VIEW_ZOOM_WINDOW}, false},
      {"ZL", 0, {32834}, false},
      {"ZLZ", 'Z', {32834}, false},
      {"E", 0, {}, false},
      {"W", 0, {32836}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    doc->SetZoom(kStart);
    doc->m_cPrevKey = 0;
    host.commands.clear();
    for (const char* k = c.keys; *k; ++k) view->OnKeyDown(*k, {});
    EXPECT_EQ(doc->m_cPrevKey, c.prefix);
    EXPECT_EQ(view->GetCursorShape() == CKyraxView::CursorShape::kZoom, c.prefix == 'Z');
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(doc->m_nZoom == board, c.wholeBoard) << doc->m_nZoom;
  }
}

// The window sends a key's press and then its character; a letter that ends a zoom sequence is used up by the
// press. E alone still chooses the edit tool.
TEST_F(KyraxViewTest, TheLetterThatEndsAZoomSequenceChoosesNoTool) {
  struct Case {
    const char* keys;
    bool toolKey;
  } cases[] = {{"ZE", false}, {"ZZ", false}, {"ZW", false}, {"E", true}, {"ZEE", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    view->SetMode(ID_VIEW_IDLE);
    doc->m_cPrevKey = 0;
    host.commands.clear();
    for (const char* k = c.keys; *k; ++k) {
      view->OnKeyDown(*k, {});
      view->OnChar(*k - 'A' + 'a', {});
    }
    const bool chose = doc->GetTool() != ID_VIEW_IDLE ||
                       std::find(host.commands.begin(), host.commands.end(), ID_TRACKS_EDIT) != host.commands.end();
    EXPECT_EQ(chose, c.toolKey) << doc->GetTool();
  }
}

TEST(KyraxViewAngle, Quadrants) {
  struct Case {
    double x, y, angle;
  } cases[] = {{0, -5, 90}, {0, 5, 270}, {5, 0, 0}, {-5, 0, 180}, {0, 0, 0},
               {5, -5, 45}, {5, 5, 315}, {-5, -5, 135}, {-5, 5, 225}};
  for (const Case& c : cases) EXPECT_NEAR(CKyraxView::GetAngle(0, 0, c.x, c.y), c.angle, 1e-6) << c.x << "," << c.y;
}

TEST_F(KyraxViewTest, StatusTexts) {
  doc->m_nUnits = 1;
  doc->m_ptRulerOrigin = CPoint(100000, 200000);
  doc->m_ptCursor = CPoint(100000, 100000);
  doc->m_nGridOriginX = 0;
  doc->m_nGridOriginY = 0;
  doc->m_bRulerLocked = true;
  const auto t = view->StatusTexts();
  EXPECT_EQ(t[1], "X:1.000 mm");
  EXPECT_EQ(t[2], "Y:1.000 mm");
  EXPECT_EQ(t[3], "Lock");
  EXPECT_EQ(t[4], "XR:0.000 mm");
  EXPECT_EQ(t[5], "YR:-1.000 mm");
  EXPECT_EQ(t[6], "LN:1.000 mm");
  EXPECT_EQ(t[7], "AN:90.000");
}

// ---- timer and backups ----

TEST_F(KyraxViewTest, BackupAfterTheIntervalAndRotation) {
  MoveDesignToTestDir();
  const fs::path folder = TestDir() / "bak";
  BackupSettings s{true, folder.string(), 3, 5};
  doc->SetModified();
  for (int minute = 1; minute <= 5; ++minute) view->OnMinuteTick(s);
  EXPECT_FALSE(fs::exists(folder / "AMP BAK 01.PCB"));
  view->OnMinuteTick(s);
  EXPECT_TRUE(fs::exists(folder / "AMP BAK 01.PCB"));
  EXPECT_FALSE(doc->m_bBackupPending);
  EXPECT_TRUE(doc->IsModified());

  for (int n = 2; n <= 3; ++n) EXPECT_EQ(view->AutoBackup(s), (folder / StrFormat("AMP BAK %02d.PCB", n)).string());
  // Three present: the oldest goes, the others move down, the newest is number 3.
  const auto size2 = fs::file_size(folder / "AMP BAK 02.PCB");
  doc->SetBoardSize(123456, 654321);
  EXPECT_EQ(view->AutoBackup(s), (folder / "AMP BAK 03.PCB").string());
  EXPECT_EQ(fs::file_size(folder / "AMP BAK 01.PCB"), size2);
  int count = 0;
  for (const auto& e : fs::directory_iterator(folder)) count += e.path().extension() == ".PCB" ? 1 : 0;
  EXPECT_EQ(count, 3);
  // The newest is a design file that reads back with the change.
  auto copy = MakeDoc();
  ASSERT_TRUE(copy->OnOpenDocument(PathName::FromDesktop((folder / "AMP BAK 03.PCB").string())));
  EXPECT_EQ(copy->GetBoardWidth(), 123456);

  // A disk too full for the next one: no old backup is lost to the rotation, and nothing is left over.
  std::map<std::string, std::uintmax_t> before;
  for (const auto& e : fs::directory_iterator(folder)) before[e.path().filename().string()] = e.file_size();
  LimitDiskSpaceForTesting(100);
  const std::string full = view->AutoBackup(s);
  LimitDiskSpaceForTesting(-1);
  EXPECT_EQ(full, "");
  EXPECT_EQ(host.reports.size(), 1u);
  std::map<std::string, std::uintmax_t> after;
  for (const auto& e : fs::directory_iterator(folder)) after[e.path().filename().string()] = e.file_size();
  EXPECT_EQ(after, before);
}

// Whatever backups a folder holds (more than the maximum after the user lowered it, gaps, one left
// under 00 by a rotation that stopped), a backup keeps the newest ones, numbered from 01 in order
// with the new one last, and drops the oldest.
TEST_F(KyraxViewTest, BackupRotationKeepsTheNewest) {
  MoveDesignToTestDir();
  const fs::path folder = TestDir() / "bak";
  struct Case {
    const char* what;
    std::vector<int> present;  // numbers on disk before, oldest first; 0 is the left-over 00
    int maxFiles;
    std::vector<int> kept;  // what 01, 02, ... hold afterwards; the new backup follows them
  };
  const Case cases[] = {
      {"maximum lowered from 5 to 3", {1, 2, 3, 4, 5}, 3, {4, 5}},
      {"at the maximum", {1, 2, 3}, 3, {2, 3}},
      {"maximum lowered to 1", {1, 2}, 1, {}},
      {"a gap below the maximum", {1, 3}, 5, {1, 3}},
      {"a gap at the maximum", {2, 5, 7}, 3, {5, 7}},
      {"a left-over 00 is the newest", {1, 2, 3, 0}, 3, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string title = doc->BackupStem(folder.string(), true);
    for (int n : c.present) WriteText(CKyraxDoc::BackupFileName(folder.string(), title, n), "old " + std::to_string(n));
    const BackupSettings s{true, folder.string(), c.maxFiles, 5};
    const int newest = static_cast<int>(c.kept.size()) + 1;
    EXPECT_EQ(view->AutoBackup(s), CKyraxDoc::BackupFileName(folder.string(), title, newest));
    EXPECT_TRUE(host.reports.empty());
    std::vector<std::string> backups;  // the folder's backups in number order
    for (int n = 0; n <= 99; ++n)
      if (const std::string name = CKyraxDoc::BackupFileName(folder.string(), title, n); fs::exists(name))
        backups.push_back(n == newest ? "new" : ReadText(name));
    std::vector<std::string> expected;
    for (int n : c.kept) expected.push_back("old " + std::to_string(n));
    expected.push_back("new");
    EXPECT_EQ(backups, expected);
  }
}

// A rename of the rotation that fails stops it: no backup takes the place of a newer one, the new
// backup stays under 00 and is said to be there, and the design is untouched. The next backup puts
// that one in its place.
TEST_F(KyraxViewTest, ABackupRotationStoppedMidwayLosesNothing) {
  MoveDesignToTestDir();
  WriteText(TestDir() / "amp.PCB", "the design");
  const std::string folder = TestDir().string();
  const std::string title = doc->BackupStem(folder, true);
  auto name = [&](int n) { return CKyraxDoc::BackupFileName(folder, title, n); };
  // Number 01 is a folder with something in it: it cannot be removed, nor replaced by 02.
  fs::create_directories(name(1));
  WriteText(fs::path(name(1)) / "keep", "x");
  for (int n : {2, 3}) WriteText(name(n), "old " + std::to_string(n));
  const BackupSettings s{true, "", 3, 5};
  doc->SetBoardSize(111111, 222222);
  doc->SetModified();
  EXPECT_EQ(view->AutoBackup(s), "");
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_NE(host.reports[0].find(name(0)), std::string::npos) << host.reports[0];
  EXPECT_TRUE(doc->m_bBackupPending);
  EXPECT_EQ(ReadText(name(2)), "old 2");
  EXPECT_EQ(ReadText(name(3)), "old 3");
  EXPECT_EQ(ReadText(TestDir() / "amp.PCB"), "the design");
  const std::string stopped = ReadText(name(0));

  fs::remove_all(name(1));
  doc->SetBoardSize(333333, 444444);
  EXPECT_EQ(view->AutoBackup(s), name(3));
  EXPECT_FALSE(fs::exists(name(0)));
  EXPECT_EQ(ReadText(name(1)), "old 3");
  EXPECT_EQ(ReadText(name(2)), stopped);
  auto copy = MakeDoc();
  ASSERT_TRUE(copy->OnOpenDocument(PathName::FromDesktop(name(3))));
  EXPECT_EQ(copy->GetBoardWidth(), 333333);
  EXPECT_EQ(ReadText(TestDir() / "amp.PCB"), "the design");
}

// A design whose title fills the file name (up to 255 bytes with ".PCB") is saved and backed up.
// A backup's name that would be too long keeps the title's start and ends in a hash of it, the same
// at every backup, so the rotation finds its own backups and drops only them; so does another
// design's of that title.
TEST_F(KyraxViewTest, DesignsWithTitlesUpToTheLimitAreSavedAndBackedUp) {
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const std::string titles[] = {
      "amp", std::string(233, 'a'), std::string(241, 'a'), std::string(250, 'a'), std::string(251, 'a'), accented};
  for (const std::string& title : titles) {
    SCOPED_TRACE(title.size());
    const fs::path dir = TestDir() / "long";
    fs::remove_all(dir);
    fs::create_directories(dir / "bak");
    const fs::path design = dir / (title + ".PCB");
    doc->SetPathName(PathName::FromDesktop(design.string()), false);
    ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(design.string())));
    ASSERT_TRUE(fs::exists(design));
    const BackupSettings s{true, (dir / "bak").string(), 2, 5};
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) written.push_back(fs::path(view->AutoBackup(s)).filename().string());
    EXPECT_TRUE(host.reports.empty()) << host.reports.front();
    ASSERT_FALSE(written[0].empty());
    EXPECT_EQ(written[1].substr(0, written[1].size() - 6), written[0].substr(0, written[0].size() - 6));
    EXPECT_EQ(written[2], written[1]);
    EXPECT_TRUE(written[1].ends_with(" BAK 02.PCB")) << written[1];
    const std::string start = MakeUpperUtf8(title.substr(0, 200));
    EXPECT_EQ(written[0].rfind(start, 0), 0u) << written[0];
    if (title.size() + 11 <= 255) {
      EXPECT_EQ(written[0], MakeUpperUtf8(title) + " BAK 01.PCB");
    }
    // Another design of the same title backs up beside them without touching them.
    auto other = MakeDoc();
    other->SetPathName(PathName::FromDesktop((TestDir() / "elsewhere" / (title + ".PCB")).string()), false);
    const std::string otherStem = other->BackupStem((dir / "bak").string(), true);
    EXPECT_LE(otherStem.size() + 14, 255u);
    EXPECT_NE(otherStem, doc->BackupStem((dir / "bak").string(), false));
    int backups = 0;
    for (const auto& e : fs::directory_iterator(dir / "bak")) {
      EXPECT_LE(e.path().filename().string().size(), 255u);
      backups += e.path().extension() == ".PCB";
    }
    EXPECT_EQ(backups, 2);
  }
}

// Backups are named by title: another design of that title, from another folder, keeps its own.
TEST_F(KyraxViewTest, BackupsOfAnotherDesignOfTheSameTitleStay) {
  MoveDesignToTestDir();
  const fs::path folder = TestDir() / "bak";
  fs::create_directories(folder);
  std::ofstream(folder / "AMP BAK OWNER.TXT") << "/elsewhere/t3/amp.PCB\n";
  // The other AMP's backups, and a design whose title only starts alike.
  const char* theirs[] = {"AMP BAK 01.PCB", "AMP BAK 02.PCB", "AMPLIFIER BAK 01.PCB"};
  for (const char* name : theirs) std::ofstream(folder / name) << "theirs";
  const BackupSettings s{true, folder.string(), 2, 5};
  std::vector<std::string> written;
  for (int i = 0; i < 3; ++i) written.push_back(fs::path(view->AutoBackup(s)).filename().string());
  const std::string stem = doc->BackupStem(folder.string(), false);
  EXPECT_NE(stem, "AMP");
  EXPECT_EQ(written, (std::vector<std::string>{stem + " BAK 01.PCB", stem + " BAK 02.PCB", stem + " BAK 02.PCB"}));
  for (const char* name : theirs) {
    std::ifstream in(folder / name);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "theirs") << name;
  }
  // File/Open Backup looks for this design's own.
  EXPECT_EQ(doc->BackupOpenRequest(folder.string()).initialPath.Bytes(), folder.string() + "/" + stem + " BAK*");
  // Each backup names its design, the tagged ones too: one opened is saved back into the design it came from.
  EXPECT_EQ(CKyraxDoc::BackupOwner((folder / written[0]).string()), fs::absolute(doc->GetPathName().Bytes()).string());
  EXPECT_EQ(CKyraxDoc::BackupOwner((folder / "AMP BAK 02.PCB").string()), "/elsewhere/t3/amp.PCB");
  EXPECT_EQ(CKyraxDoc::BackupOwner((folder / "AMPLIFIER BAK 01.PCB").string()), "");  // nobody said whose
  EXPECT_EQ(CKyraxDoc::BackupOwner((folder / "AMP BAK OWNER.TXT").string()), "");

  // The first design to back up into a folder keeps the plain names.
  const fs::path fresh = TestDir() / "fresh";
  EXPECT_EQ(fs::path(view->AutoBackup({true, fresh.string(), 2, 5})).filename(), "AMP BAK 01.PCB");
  EXPECT_EQ(doc->BackupStem(fresh.string(), false), "AMP");
}

TEST_F(KyraxViewTest, BackupWaitsAndCounts) {
  MoveDesignToTestDir();
  const fs::path folder = TestDir() / "bak";
  struct Case {
    BackupSettings settings;
    int editState;
    bool written;
    bool boardHeld = false;  // a print or output run holds the board, perhaps mirrored for a sheet
  } cases[] = {
      {{true, folder.string(), 10, 1}, 1, true},
      {{true, folder.string(), 0, 1}, 1, false},   // no files allowed
      {{false, folder.string(), 10, 1}, 1, false},  // switched off
      {{true, folder.string(), 99, -7}, 1, true},   // clamped to 20 and 1
      {{true, folder.string(), 10, 1}, 1, false, true},  // a run holding the board waits
  };
  for (const Case& c : cases) {
    fs::remove_all(folder);
    doc->SetEditState(c.editState);
    doc->SetModified();
    doc->m_nBackupMinutes = 0;
    doc->HoldMirrorState(c.boardHeld);
    view->OnMinuteTick(c.settings);
    view->OnMinuteTick(c.settings);
    if (c.boardHeld) doc->HoldMirrorState(false);
    EXPECT_EQ(fs::exists(folder / "AMP BAK 01.PCB"), c.written) << c.settings.maxFiles << " " << c.editState;
    EXPECT_EQ(doc->m_nBackupMinutes, c.written ? 0 : 2);
  }
  // Every edit state is written. A design that holds nothing half-done (ready, or a selection left up) is done
  // with; one with a part following the pointer or waiting to, a run, a copy or a band under way is written as giving
  // the edit up leaves it, and the backup of what the edit makes is still due.
  const struct {
    int editState;
    bool atRest;
  } states[] = {
      {CKyraxView::kEditReady, true},     {CKyraxView::kEditSelected, true}, {CKyraxView::kEditDrag, false},
      {CKyraxView::kEditCopy, false},     {CKyraxView::kEditZoomBand, false}, {CKyraxView::kEditBand, false},
      {CKyraxView::kEditPicked, false},
  };
  for (const auto& c : states) {
    fs::remove_all(folder);
    doc->SetEditState(c.editState);
    doc->SetModified();
    doc->m_nBackupMinutes = 0;
    view->OnMinuteTick({true, folder.string(), 10, 1});
    view->OnMinuteTick({true, folder.string(), 10, 1});
    EXPECT_TRUE(fs::exists(folder / "AMP BAK 01.PCB")) << "edit state " << std::hex << c.editState;
    EXPECT_EQ(view->AtRest(), c.atRest) << "edit state " << std::hex << c.editState;
    EXPECT_EQ(doc->m_bBackupPending, !c.atRest) << "edit state " << std::hex << c.editState;
  }
  // An empty folder setting: the design's own folder.
  doc->SetEditState(1);
  EXPECT_EQ(view->AutoBackup({true, "  ", 10, 5}), (TestDir() / "AMP BAK 01.PCB").string());
}

TEST_F(KyraxViewTest, BackupFailureIsReportedOnce) {
  MoveDesignToTestDir();
  const fs::path blocker = TestDir() / "file";
  WriteText(blocker, "x");
  BackupSettings s{true, (blocker / "sub").string(), 10, 1};
  doc->SetModified();
  for (int i = 0; i < 5; ++i) view->OnMinuteTick(s);
  EXPECT_EQ(host.reports.size(), 1u);
  EXPECT_TRUE(doc->m_bBackupPending);
  EXPECT_EQ(doc->m_strStatus, "Backup failed") << "the status line names a backup that was not written";
}

TEST_F(KyraxViewTest, EditTimeCountsWhileActive) {
  BackupSettings s{false, "", 10, 5};
  doc->m_nEditTime = 0;
  view->OnKeyDown(0x10, {});
  for (int i = 0; i < 12; ++i) view->OnMinuteTick(s);
  // Ten counted minutes after the last key (the tenth passes the limit), then it stops.
  EXPECT_EQ(doc->m_nEditTime, 10 * 60000);
  EXPECT_FALSE(doc->m_bActivity);
  view->OnLButtonDown(0, 0, {});
  view->OnMinuteTick(s);
  EXPECT_EQ(doc->m_nEditTime, 11 * 60000);

  doc->m_nEditTime = std::numeric_limits<int32_t>::max() - 1000;
  view->OnMinuteTick(s);
  EXPECT_EQ(doc->m_nEditTime, std::numeric_limits<int32_t>::max());

  doc->m_bShapeEdit = true;
  doc->m_nBackupMinutes = 0;
  doc->SetModified();
  view->OnMinuteTick(s);
  EXPECT_EQ(doc->m_nBackupMinutes, 0);
}

// The question names each plane by its name, layer and net; OK deletes it as an edit like any other: the design is
// marked changed, and each deletion is one undo step that brings the plane back.
TEST_F(KyraxViewTest, JustLoadedFillsPlanesOnceAndOffersEmptyOnesForDeletion) {
  doc->m_pPlanes.clear();
  const int gnd = doc->m_pNets->FindNet("GND");
  ASSERT_GE(gnd, 0);
  for (int i = 0; i < 4; ++i) {
    auto plane = std::make_unique<CPour>(i == 1 ? gnd : -1, i + 1, 0, 0, CPour::kFillSolid, 30100, 60000, 45000);
    plane->SetName(std::string("Plane ") + static_cast<char>('A' + i));
    doc->m_pPlanes.push_back(std::move(plane));
  }
  doc->m_pPlanes[0]->AddFilledPolygon({{0, 0}, {10, 0}, {10, 10}});
  doc->MarkSaved();
  ASSERT_FALSE(doc->CanUndo());
  ScriptedJustLoaded services;
  // Planes B and C stay empty: B is deleted on OK, C (now at place 1) is asked about next and kept on Cancel;
  // plane D (now at place 2) is filled and not asked about.
  services.fillable = {2};
  host.answers = {true, false};
  // The plane tools' box is up (a plane tool was chosen as the design opened): it offers only the planes left.
  DocTestBase::frame.combos = {ComboKind::Plane};
  view->OnDocJustLoaded(&services, {});
  EXPECT_EQ(services.filled, (std::vector<int>{1, 1, 2}));
  std::vector<std::string> offered;
  for (const ComboEntry& e : DocTestBase::frame.comboFills[ComboKind::Plane].first) offered.push_back(e.text);
  EXPECT_EQ(offered, (std::vector<std::string>{"Plane A", "Plane C", "Plane D"}));
  EXPECT_EQ(host.questions, (std::vector<std::string>{"Delete selected Plane?\n\n\"Plane B\" (Layer: 2; Net: GND)",
                                                      "Delete selected Plane?\n\n\"Plane C\" (Layer: 3; Net: none)"}));
  auto names = [&] {
    std::vector<std::string> list;
    for (const auto& plane : doc->m_pPlanes) list.push_back(plane->GetName());
    return list;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Plane A", "Plane C", "Plane D"}));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->CanUndo());
  // Once per view.
  view->OnDocJustLoaded(&services, {});
  EXPECT_EQ(services.filled.size(), 3u);
  // Without a plane engine nothing is filled, asked or deleted.
  CKyraxView other(*doc, host);
  other.OnDocJustLoaded(nullptr, {});
  ScriptedJustLoaded noEngine;
  noEngine.canFill = false;
  other.OnDocJustLoaded(&noEngine, {});
  EXPECT_TRUE(noEngine.filled.empty());
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(doc->m_pPlanes.size(), 3u);

  doc->Undo();
  EXPECT_EQ(names(), (std::vector<std::string>{"Plane A", "Plane B", "Plane C", "Plane D"}));
  EXPECT_FALSE(doc->CanUndo());
}

// Cancel to every question leaves the design as it was opened: unchanged, with nothing to undo.
TEST_F(KyraxViewTest, JustLoadedKeepsTheDesignUnchangedWhenNoPlaneIsDeleted) {
  doc->m_pPlanes.clear();
  doc->m_pPlanes.push_back(std::make_unique<CPour>(-1, 1, 0, 0, CPour::kFillSolid, 30100, 60000, 45000));
  doc->MarkSaved();
  ScriptedJustLoaded services;
  host.answers = {false};
  view->OnDocJustLoaded(&services, {});
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(doc->m_pPlanes.size(), 1u);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(KyraxViewTest, JustLoadedOffersANewerNetlist) {
  LinkANewerNetlist();
  ScriptedJustLoaded services;
  BackupSettings s{true, (TestDir() / "bak").string(), 10, 5};
  // Cancel: not asked again on later activations.
  view->OnDocJustLoaded(&services, s);
  view->OnDocJustLoaded(&services, s);
  EXPECT_EQ(host.questions, std::vector<std::string>{"Netlist is Newer, Reload Netlist?"});
  EXPECT_TRUE(services.reloads.empty());
  // Armed again and OK: a backup first, then the reload.
  view->ArmNetlistPrompt();
  host.answers = {true};
  view->OnDocJustLoaded(&services, s);
  EXPECT_EQ(services.reloads, std::vector<std::string>{doc->m_strNetlistPath});
  EXPECT_TRUE(fs::exists(TestDir() / "bak" / "AMP BAK 01.PCB"));
  EXPECT_EQ(doc->m_pImportNetlist, nullptr);
}

// The question runs the event loop, which may deliver the step again: that run neither asks nor reloads. A reload
// that failed is not offered again until Netlist/Load arms the question.
TEST_F(KyraxViewTest, JustLoadedAsksOnceWhileItsQuestionIsUpAndNotAgainAfterAFailedReload) {
  LinkANewerNetlist();
  ScriptedJustLoaded services;
  services.reloadOk = false;
  BackupSettings s{true, (TestDir() / "bak").string(), 10, 5};
  host.answers = {true, true};
  host.whileAsking = [&] { view->OnDocJustLoaded(&services, s); };
  view->OnDocJustLoaded(&services, s);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(services.reloads.size(), 1u);
  view->OnDocJustLoaded(&services, s);  // the next activation
  EXPECT_EQ(host.questions.size(), 1u);
  view->ArmNetlistPrompt();
  view->OnDocJustLoaded(&services, s);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(services.reloads.size(), 2u);
}

TEST_F(KyraxViewTest, FocusAfterALibraryEditSavesTheLibraryOnceAndStillRepaints) {
  view->Paint(frame, CRect(0, 0, 400, 300));
  doc->m_bLibraryEdited = true;
  host.libraryUnderEdit = true;  // the edit is still open: nothing saved yet
  view->OnSetFocus();
  EXPECT_EQ(host.librarySaves, 0);
  host.libraryUnderEdit = false;
  host.librarySaveFails = true;
  view->Paint(frame, CRect(0, 0, 400, 300));
  const int inv = host.invalidations;
  view->OnSetFocus();
  view->OnSetFocus();
  EXPECT_EQ(host.librarySaves, 1);
  EXPECT_EQ(host.reports, std::vector<std::string>{"cannot write the library"});
  EXPECT_FALSE(doc->m_bLibraryEdited);
  EXPECT_GT(host.invalidations, inv);
}

TEST_F(KyraxViewTest, SelectionFiltersAndSwitches) {
  CommandTarget target;
  view->RegisterSettingsCommands(target);
  CommandRouter router;
  router.SetTarget(RouteLevel::ActiveView, &target);
  const unsigned before = doc->m_nSelFilter;
  ASSERT_TRUE(router.Send(ID_SELECT_TEXTS));
  EXPECT_EQ(doc->m_nSelFilter ^ before, 0x400u);
  const CommandState state = router.Query(ID_SELECT_TEXTS);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.checked, doc->IsSelFilter(0x400));
  doc->SetEditState(2);
  const CommandState dragging = router.Query(ID_SELECT_TEXTS);
  EXPECT_FALSE(dragging.enabled);
  // Planes: only with planes in the design.
  doc->SetEditState(1);
  doc->m_pPlanes.clear();
  const CommandState planes = router.Query(ID_SELECT_PLANES);
  EXPECT_FALSE(planes.enabled);
  doc->m_bRulerLocked = false;
  ASSERT_TRUE(router.Send(ID_SETTINGS_LOCK_RULER));
  EXPECT_TRUE(doc->m_bRulerLocked);
}

TEST_F(KyraxViewTest, ToolbarCombosTakeThePickedEntry) {
  CommandTarget target;
  view->RegisterSettingsCommands(target);
  int other = 0;
  for (int layer = 1; layer < CKyraxDoc::kLayerCount && other == 0; ++layer)
    if (layer != doc->GetCurLayer() && layer != 2 && doc->m_pLayers->IsLayerEnabled(layer)) other = layer;
  ASSERT_NE(other, 0);
  struct Case {
    std::string text;
    int layer;
  } cases[] = {{doc->m_pLayers->GetLayerName(other) + "*", other}, {"no such layer", 2}};
  CommandRouter router;
  router.SetTarget(RouteLevel::ActiveView, &target);
  for (const Case& c : cases) {
    host.combos[ComboKind::Layer] = {c.text, 0};
    ASSERT_TRUE(router.Send(ID_LAYER_SELECTION));
    EXPECT_EQ(doc->GetCurLayer(), c.layer) << c.text;
  }
  EXPECT_EQ(host.focusTaken, 2);
  ASSERT_GE(doc->GetNetCount(), 2);
  host.combos[ComboKind::Net] = {"", 1};
  ASSERT_TRUE(router.Send(ID_SELECT_NET));
  EXPECT_EQ(doc->GetCurNetIndex(), 1);
}

TEST_F(KyraxViewTest, TooltipFollowsTheItemUnderTheMouse) {
  // A pin of the design: its tip shows while the mouse is on it, and goes when it leaves.
  const CPoint at = MouseOnAPinWithTheTooltipOn();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(host.tips.size(), 1u);
  EXPECT_FALSE(host.tips[0].empty());
  view->OnMouseMove(at.x + 1, at.y, {});  // same item: no new text
  EXPECT_EQ(host.tips.size(), 1u);
  view->OnMouseMove(0, 0, {});
  ASSERT_EQ(host.tips.size(), 2u);
  EXPECT_TRUE(host.tips[1].empty());
}

TEST_F(KyraxViewTest, SwitchedOffTheTooltipAndTheNetAtCursorLeaveNothingBehind) {
  CommandTarget target;
  view->RegisterCommands(target);
  const CPoint at = MouseOnAPinWithTheTooltipOn();
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(host.tips.empty());
  ASSERT_FALSE(host.tips.back().empty());
  (*target.FindHandler(ID_VIEW_TOOLTIP_AT_CURSOR))(ID_VIEW_TOOLTIP_AT_CURSOR, 0);
  EXPECT_FALSE(doc->IsTooltipAtCursor());
  EXPECT_TRUE(host.tips.back().empty());
  // Show Net at Cursor off: a net made current earlier and its status text go at the next move.
  doc->SetShowNetAtCursor(false);
  doc->m_pNets->SetCurNet(1);
  doc->SetStatusText("net 1");
  view->OnMouseMove(at.x + 3, at.y, {});
  EXPECT_EQ(doc->GetCurNetIndex(), 0);
  EXPECT_TRUE(doc->m_strStatus.empty());
}

TEST_F(KyraxViewTest, StarSnapsTheCursorWhenSnappingComesOn) {
  doc->m_pGrids->SetCurSnap(false);
  doc->m_ptCursor = CPoint(123457, 98761);
  view->OnChar('*', {});
  ASSERT_TRUE(doc->m_pGrids->GetCurSnap());
  const CPoint o = doc->GetGridOrigin();
  EXPECT_EQ(doc->m_ptCursor, doc->m_pGrids->SnapPoint(123457, 98761, o.x, o.y));
  EXPECT_EQ(doc->m_pGrids->GetDisplayMode(0), 1);
  view->OnChar('*', {});
  EXPECT_FALSE(doc->m_pGrids->GetCurSnap());
}

TEST_F(KyraxViewTest, ContextMenuFollowsToolAndState) {
  struct Case {
    unsigned tool;
    int state;
    unsigned first;
    size_t size;
  } cases[] = {
      {ID_VIEW_IDLE, 1, 0, 9},                           // Edit Track or Edit Lines, Move/Rotate, Net Groups
      {CKyraxDoc::kToolSelect, 1, ID_EDIT_END_MODE, 19},  // the selection filters
      {CKyraxDoc::kToolSelect, 2, ID_EDIT_END_MODE, 18},  // the selection's edits
  };
  for (const Case& c : cases) {
    doc->SetTool(c.tool);
    doc->SetEditState(c.state);
    const std::vector<unsigned> items = view->ContextMenuItems();
    EXPECT_EQ(items.size(), c.size) << c.tool << "/" << c.state;
    const unsigned first = c.first ? c.first
                                   : (CKyraxDoc::IsCopperLayer(doc->GetCurLayer()) ? ID_TRACKS_EDIT : ID_LINES_EDIT);
    EXPECT_EQ(items.front(), first);
    EXPECT_EQ(items.back(), ID_VIEW_ZOOM_ALL);
  }
}

TEST_F(KyraxViewTest, CursorShapeFirstMatchWins) {
  using Shape = CKyraxView::CursorShape;
  doc->SetTooltipAtCursor(false);
  EXPECT_EQ(view->GetCursorShape(), Shape::kDefault);
  doc->SetTooltipAtCursor(true);
  EXPECT_EQ(view->GetCursorShape(), Shape::kTooltip);
  doc->SetTool(CKyraxDoc::kToolSelect);
  EXPECT_EQ(view->GetCursorShape(), Shape::kSelect);
  doc->SetEditState(CKyraxView::kEditSelected);
  EXPECT_EQ(view->GetCursorShape(), Shape::kDefault);  // the tooltip does not count in Select
  doc->SetEditState(CKyraxView::kEditDrag);
  EXPECT_EQ(view->GetCursorShape(), Shape::kDrag);
  view->OnKeyDown('A', KeyMods{true, false});
  EXPECT_EQ(view->GetCursorShape(), Shape::kCrosshair);
  view->OnKeyDown('Z', {});
  EXPECT_EQ(view->GetCursorShape(), Shape::kZoom);
}

}  // namespace kyrax_view_test
