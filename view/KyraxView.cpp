// The board view's rules: painting, scrolling, zoom, input dispatch and the timer's work.
#include "view/KyraxView.h"

#include "view/DisplayCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/CommandIds.h"
#include "core/ScopedFlag.h"
#include "core/Dir.h"
#include "core/Geometry.h"
#include "core/GridArr.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "edit/LineTool.h"
#include "edit/TextTool.h"
#include "edit/ComponentTool.h"
#include "edit/PinSwap.h"
#include "edit/PadTool.h"
#include "edit/TrackTool.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/RasterDC.h"
#include "platform/Text.h"
#include "platform/OtherWrites.h"
#include "document/DesignForBackup.h"
#include "view/CommandRouter.h"
#include "view/MenuTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkDelete = 0x2E;
constexpr int kVkF2 = 0x71;
constexpr int kVkF5 = 0x74;
constexpr int kVkF6 = 0x75;
constexpr int kVkF9 = 0x78;
constexpr unsigned kCmdQuickGrid = 33074;
constexpr unsigned kCmdDrcActive = 32848;
constexpr unsigned kCmdSelectLayerset = 33212;
constexpr unsigned kCmdSetGrid = 33118;
constexpr unsigned kCmdLayer = 32834;
constexpr unsigned kCmdPinInfo = 33231;
constexpr unsigned kCmdPenWidth = 32836;
constexpr unsigned kCmdSelectPen = 33115;
constexpr unsigned kCmdAutoroute = 33068;
constexpr unsigned kCmdInputPosition = 32999;
constexpr unsigned kCmdCompText = 33203;
constexpr unsigned kCmdTracksEdit = 32908;
constexpr unsigned kCmdLinesEdit = 32872;
constexpr unsigned kCmdCompMove = 32858;
constexpr unsigned kCmdPadsAdd = 33066;
constexpr unsigned kCmdTracksAdd = 33070;
constexpr unsigned kCmdLinesDraw = 33061;
constexpr unsigned kCmdAddVia = 32775;
constexpr unsigned kCmdGuidesDown = 33124;
constexpr unsigned kCmdGuidesUp = 33125;
constexpr unsigned kToolWorkspaceSize = 33120;
constexpr unsigned kToolConnectPins = 33027;

int ClampInt(int64_t v) { return ClampToInt32(v); }

// The context menu under construction, for the tools and the plane editing alike.
class MenuItems : public ToolMenu, public PlaneContextMenu {
 public:
  explicit MenuItems(std::vector<unsigned> first) : items(std::move(first)) {}
  void ModifyItem(int position, unsigned id) override {
    if (position >= 0 && static_cast<size_t>(position) < items.size()) items[static_cast<size_t>(position)] = id;
  }
  void AppendItem(unsigned id) override { items.push_back(id); }
  std::vector<unsigned> items;
};

// The guide crosses go on the picture being painted.
class GuideTarget : public IGridView {
 public:
  GuideTarget(DrawContext& dc, const CKyraxDoc& doc) : dc_(dc), doc_(doc) {}
  DrawContext* GetWindowDC() override { return &dc_; }
  CPoint GetScrollOffset() const override { return doc_.GetScrollOffset(); }
  int GetZoom() const override { return doc_.GetZoom(); }

 private:
  DrawContext& dc_;
  const CKyraxDoc& doc_;
};

// The track tools that take characters and show the guide crosses.
bool IsTrackEditTool(unsigned tool) {
  return tool == ID_TRACKS_EDIT || tool == ID_TRACKS_ADD || (tool >= ID_TRACKS_CHANGE_WIDTH && tool <= ID_TRACKS_DELETE_SEGMENTS);
}

// Families whose handler takes keys, characters and the context menu.
bool IsEditingFamily(ToolFamily f) {
  return f == ToolFamily::kComponents || f == ToolFamily::kTracks || f == ToolFamily::kLines ||
         f == ToolFamily::kPads || f == ToolFamily::kTexts;
}

// Whether a ratsnest line passes the square Route Manual looks in around the mouse point.
bool RatsLineNear(const CNetArray& nets, CPoint p) {
  constexpr int kHalf = 20000;  // 0.2 mm, as the routing click looks
  const CRect square(ClampToInt32(int64_t{p.x} - kHalf), ClampToInt32(int64_t{p.y} - kHalf),
                     ClampToInt32(int64_t{p.x} + kHalf), ClampToInt32(int64_t{p.y} + kHalf));
  for (int n = 1; n < nets.GetSize(); ++n) {
    for (const CRect& line : nets.GetNet(n)->GetRatsnest()) {
      if (SegmentCrossesRect(square, line.left, line.top, line.right, line.bottom)) return true;
    }
  }
  return false;
}

}  // namespace

BackupSettings BackupSettings::Clamped() const {
  BackupSettings s = *this;
  s.maxFiles = std::clamp(maxFiles, 0, 20);
  s.intervalMinutes = std::clamp(intervalMinutes, 1, 60);
  return s;
}

CKyraxView::CKyraxView(CKyraxDoc& doc, BoardViewHost& host) : doc_(doc), host_(host) {
  // The families that need no dialog to work; the window gives them their dialogs.
  SetToolHandler(ToolFamily::kLines, std::make_unique<LineTool>());
  SetToolHandler(ToolFamily::kTexts, std::make_unique<TextTool>());
  SetToolHandler(ToolFamily::kComponents, std::make_unique<ComponentToolHandler>());
  SetToolHandler(ToolFamily::kSwap, std::make_unique<PinSwapHandler>());
  SetToolHandler(ToolFamily::kTracks, std::make_unique<TrackToolHandler>());
  SetToolHandler(ToolFamily::kPads, std::make_unique<PadToolHandler>());
  SetToolHandler(ToolFamily::kVia, std::make_unique<ViaToolHandler>());
}

// ---------------------------------------------------------------------------------------------
// Tool families

ToolFamily CKyraxView::FamilyOf(unsigned tool) {
  struct Span {
    unsigned first, last;
    ToolFamily family;
  };
  using F = ToolFamily;
  static constexpr Span kSpans[] = {
      {ID_COMP_ADD, ID_COMP_ADD, F::kComponents},
      {ID_COMP_COPY, ID_COMP_DELETE, F::kComponents},
      {ID_COMP_MIRROR, ID_COMP_MOVE_ROTATE, F::kComponents},
      {ID_COMP_MOVE_ROTATE_TEXT, ID_COMP_SNAP_TO_GRID, F::kComponents},
      {ID_TRACKS_ADD, ID_TRACKS_ADD, F::kTracks},
      {ID_TRACKS_ADD_CIRCLES, ID_TRACKS_ADD_CIRCLES, F::kTracks},
      {ID_TRACKS_ADD_ELLIPSES, ID_TRACKS_ADD_ELLIPSES, F::kTracks},
      {ID_TRACKS_ADD_RECTANGLES, ID_TRACKS_ADD_RECTANGLES, F::kTracks},
      {ID_TRACKS_EDIT, ID_TRACKS_EDIT, F::kTracks},
      {ID_TRACKS_CHANGE_WIDTH, ID_TRACKS_DELETE_SEGMENTS, F::kTracks},
      {ID_LINES_ADD, ID_LINES_ADD_RECTANGLES, F::kLines},
      {ID_LINES_ADD_COILS, ID_LINES_ADD_COILS, F::kLines},
      {ID_LINES_EDIT, ID_LINES_EDIT, F::kLines},
      {ID_LINES_CHANGE_WIDTH, ID_LINES_DELETE, F::kLines},
      {ID_LINES_DELETE_SEGMENTS, ID_LINES_DELETE_SEGMENTS, F::kLines},
      {ID_PADS_ADD_MANUALLY, ID_PADS_ADD_MANUALLY, F::kPads},
      {ID_PADS_COPY, ID_PADS_SET_ORDER, F::kPads},
      {ID_BOARD_PLACE_TEXT, ID_BOARD_PLACE_TEXT, F::kTexts},
      {ID_BOARD_EDIT_TEXT, ID_BOARD_EDIT_TEXT, F::kTexts},
      {32895, 32895, F::kPlanes},
      {32930, ID_PLANES_ADD_FULL_BOARD, F::kPlanes},
      {ID_PLANES_ADD_POLYLINE, ID_PLANES_ADD_POLYLINE, F::kPlanes},
      {32935, 32935, F::kPlanes},
      {ID_PLANES_DELETE_ALL, 32938, F::kPlanes},
      {ID_PLANES_MOVE_SEEDPOINT, 32945, F::kPlanes},
      {ID_PLANES_ADD_CIRCLE, ID_PLANES_ADD_CIRCLE, F::kPlaneBands},
      {ID_PLANES_ADD_RECTANGLE, ID_PLANES_ADD_RECTANGLE, F::kPlaneBands},
      {ID_TRACKS_ADD_REMOVE_VIA, ID_TRACKS_ADD_REMOVE_VIA, F::kVia},
      {33029, 33029, F::kSwap},
      {ID_NETLIST_CONNECT_PINS, ID_NETLIST_CONNECT_PINS, F::kConnectPins},
      {ID_TOOLS_ROUTE_MANUAL, ID_TOOLS_ROUTE_MANUAL, F::kRouteManual},
  };
  for (const Span& span : kSpans)
    if (tool >= span.first && tool <= span.last) return span.family;
  return F::kNone;
}

void CKyraxView::SetToolHandler(ToolFamily family, std::unique_ptr<ToolHandler> handler) {
  if (family == ToolFamily::kNone || family == ToolFamily::kCount) return;
  tools_[static_cast<size_t>(family)] = std::move(handler);
}

ToolHandler* CKyraxView::GetToolHandler(ToolFamily family) const {
  if (family == ToolFamily::kNone || family == ToolFamily::kCount) return nullptr;
  return tools_[static_cast<size_t>(family)].get();
}

ToolHandler* CKyraxView::ToolFor(unsigned tool) const { return GetToolHandler(FamilyOf(tool)); }

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

// The box holding both (an empty one counts as none).
CRect Joined(const CRect& a, const CRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

bool Holds(const CRect& outer, const CRect& inner) {
  return inner.IsRectEmpty() || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                                 inner.bottom <= outer.bottom);
}

}  // namespace

void CKyraxView::Redraw(bool rebuild) {
  if (leftPaneAfterNetlist_) {
    host_.ShowLeftPane();
    leftPaneAfterNetlist_ = false;
  }
  if (doc_.m_bRebuildBackBuffer) return;  // a rebuild is pending and the view already invalid
  doc_.m_bRebuildBackBuffer = rebuild;
  if (rebuild) {
    UpdateScrollBars();
    host_.UpdateOtherViews();
  }
  if (rebuild || !overlaysKnown_ || backBufferDrawnInto_ || doc_.m_aBoardOutline.empty()) {
    overlaysKnown_ = false;
    host_.Invalidate();
    return;
  }
  // Only the overlays change: the picture changes where they were and where they are now, whatever the screen's size.
  const CRect now = OverlayInk();
  const CRect area = Joined(shownInk_, now);
  // What the screen shows of the overlays until the paint: either.
  shownInk_ = area;
  overlaysChanged_ = true;
  if (!area.IsRectEmpty()) host_.InvalidateRect(area);
}

bool CKyraxView::Paint(RasterSurface& frame, const CRect& update) {
  if (doc_.m_aBoardOutline.empty()) {
    overlaysKnown_ = false;
    return false;
  }
  const int w = doc_.m_nClientWidth, h = doc_.m_nClientHeight;
  if (backBuffer_.Width() < w || backBuffer_.Height() < h)
    backBuffer_.Resize(std::max(backBuffer_.Width(), w), std::max(backBuffer_.Height(), h), kBackground);
  // A page being printed lets events through for its progress: the board shows what it showed until the page's end,
  // as the pens, zoom and mirror are the page's meanwhile, and a screen drawing would put its own into the page.
  const bool printing = doc_.m_bPrinting;
  bool whole = !overlaysKnown_ || backBufferDrawnInto_;
  if (doc_.m_bRebuildBackBuffer && !printing) {
    if (!skipPointerSync_ && pointerSyncWanted_ && !keepPointer_) MoveMouseToCursor();
    skipPointerSync_ = false;
    keepPointer_ = false;
    // The whole client: the board is drawn everywhere, so a partial fill would leave stale pixels.
    RebuildBackBuffer(CRect(0, 0, w, h));
    whole = true;
  }
  if (frame.Width() != w || frame.Height() != h) {
    frame.Resize(w, h, kBackground);
    whole = true;
  }
  const CRect client(0, 0, w, h);
  CRect r;
  r.IntersectRect(update, client);
  if (printing) {
    if (!r.IsRectEmpty()) frame.BitBlt(r.left, r.top, r.Width(), r.Height(), backBuffer_, r.left, r.top);
    // The overlays come back whole after the print.
    overlaysKnown_ = false;
    partialRepaint_ = false;
    return true;
  }
  if (whole) {
    // The frame is made whole, so that what the screen is given later is right; the rest of the screen follows.
    frame.BitBlt(0, 0, w, h, backBuffer_, 0, 0);
    RasterDC dc(frame);
    DrawOverlays(dc);
    shownInk_ = dc.InkBox();
    overlaysKnown_ = true;
    overlaysChanged_ = false;
    backBufferDrawnInto_ = false;
    if (!Holds(r, client)) host_.Invalidate();
  } else {
    // The back buffer is unchanged: only the damaged part is put together again, its overlays clipped to it.
    CRect drawn;
    if (!r.IsRectEmpty()) {
      frame.BitBlt(r.left, r.top, r.Width(), r.Height(), backBuffer_, r.left, r.top);
      RasterDC dc(frame);
      dc.SetClipRect(r);
      DrawOverlays(dc);
      drawn = dc.InkBox();
    }
    if (Holds(r, client)) {
      // Drawn whole (a repaint of the whole view, whoever asked for it).
      shownInk_ = drawn;
      overlaysChanged_ = false;
    } else if (overlaysChanged_) {
      // An overlay that changed after the view was told lies partly outside: that part follows in another paint.
      const CRect now = OverlayInk();
      const CRect needed = Joined(shownInk_, now);
      shownInk_ = now;
      if (!Holds(r, needed)) {
        shownInk_ = needed;
        host_.InvalidateRect(needed);
      } else {
        overlaysChanged_ = false;
      }
    }
  }
  partialRepaint_ = false;
  return true;
}

DrawContext* CKyraxView::GetBoardDC() {
  const int w = doc_.m_nClientWidth, h = doc_.m_nClientHeight;
  if (w <= 0 || h <= 0) return nullptr;
  if (backBuffer_.Width() < w || backBuffer_.Height() < h)
    backBuffer_.Resize(std::max(backBuffer_.Width(), w), std::max(backBuffer_.Height(), h), kBackground);
  // What is drawn into the buffer shows at the next paint, which puts the whole picture together.
  backBufferDrawnInto_ = true;
  // A fresh context each time: the buffer may have grown since the last one.
  auto dc = std::make_unique<RasterDC>(backBuffer_);
  dc->SelectFont(doc_.m_pPinFont);
  boardDC_ = std::move(dc);
  return boardDC_.get();
}

void CKyraxView::RebuildBackBuffer(const CRect& rect) {
  doc_.m_bRebuildBackBuffer = false;
  ++rebuilds_;
  // Nets left dirty (a design just read) are numbered before anything shows their sub-nets, counts
  // or to-do list; an edit in progress keeps its numbers until it is done.
  if (AtRest()) doc_.m_pNets->UpdateSubNets();
  RasterDC dc(backBuffer_);
  dc.FillSolidRect(rect, kBackground);
  const DcFont oldFont = dc.SelectFont(doc_.m_pPinFont);
  doc_.Draw(dc);
  dc.SelectFont(oldFont);
  if (doc_.m_bRatsnestActive) {
    // A net changed since its lines were joined shows its lines as they are now, never stale ones.
    doc_.m_pNets->UpdateRatsnests();
    doc_.DrawOtherRatsnests(dc);
    if (doc_.GetCurNetIndex() > 0) doc_.DrawRatsnest(dc);
  }
  UpdateStatusBar();
}

CRect CKyraxView::OverlayInk() {
  const int w = doc_.m_nClientWidth, h = doc_.m_nClientHeight;
  if (w <= 0 || h <= 0 || backBuffer_.Width() < w || backBuffer_.Height() < h) return CRect(0, 0, std::max(w, 0), std::max(h, 0));
  RasterDC dc(backBuffer_);  // nothing is written
  dc.SetMeasureOnly(true);
  dc.SetClipRect(CRect(0, 0, w, h));
  DrawOverlays(dc);
  return dc.InkBox();
}

// Overlays go on the copy of the back buffer, so moving one never needs a rebuild.
void CKyraxView::DrawOverlays(DrawContext& dc) {
  const unsigned tool = doc_.GetTool();
  if (ToolHandler* handler = ToolFor(tool)) handler->DrawOverlay(*this, dc);
  if (tool == ID_TRACKS_EDIT || tool == ID_TRACKS_ADD) {
    GuideTarget target(dc, doc_);
    doc_.m_pGrids->DrawGuides(target);
  }
  if (doc_.GetSelCount() > 0) {
    doc_.DrawSelected(dc);
    // A component picked in the left pane shows where its pins want to go.
    const int picked = doc_.m_nPickedComp;
    if (picked >= 0 && picked < doc_.m_pComponents->GetSize() && doc_.m_pComponents->GetSelCount() == 1)
      doc_.m_pNets->DrawCompRatsLines(dc, picked);
  }
  if (doc_.m_bRatsnestActive && doc_.GetCurNetIndex() > 0) doc_.DrawCurNetRatsnest(dc);
  doc_.m_pNets->NetErrArrDraw(dc);
  if (doc_.m_bRubberBandOn) doc_.DrawRubberBand(dc);
  if (doc_.m_bZoomWindow) doc_.DrawZoomRect(dc);
  if (doc_.m_nCurPlane >= 0) {
    doc_.DrawCurPlane(dc, true);
    doc_.DrawCurPlaneSeed(dc);
  }
  if (replaceShape_ >= 0 && tool == ID_COMP_REPLACE_SHAPE) {
    CShapeLib& cache = doc_.GetCacheLibrary();
    cache.SetScale(std::max(doc_.m_nZoom, 1));
    cache.DrawShapeGhost(dc, replaceShape_, ClampInt(int64_t{doc_.m_ptCursor.x} + doc_.m_ptScroll.x),
                         ClampInt(int64_t{doc_.m_ptCursor.y} + doc_.m_ptScroll.y));
  }
  auto crosshairs = [&](CPoint at, bool lng, bool diagonal) {
    if (!lng && !diagonal) return;
    const ScreenMap map = ScreenMap::Of(doc_);
    const CPoint p = map.ToScreen(at);
    const int w = doc_.m_nClientWidth, h = doc_.m_nClientHeight;
    const DcPen old = dc.SelectPen(DcPen{PS_SOLID, 1, 0x808080});
    const int oldRop = dc.SetROP2(R2_XORPEN);
    if (lng) {
      dc.MoveTo(0, p.y);
      dc.LineTo(w, p.y);
      dc.MoveTo(p.x, 0);
      dc.LineTo(p.x, h);
    }
    if (diagonal) {
      const int r = std::max(w, h);
      dc.MoveTo(p.x - r, p.y - r);
      dc.LineTo(p.x + r, p.y + r);
      dc.MoveTo(p.x - r, p.y + r);
      dc.LineTo(p.x + r, p.y - r);
    }
    dc.SetROP2(oldRop);
    dc.SelectPen(old);
  };
  crosshairs(doc_.m_ptCursor, longCrosshair_, diagonalCrosshair_);
  crosshairs(crosshairOnceAt_, longCrosshairOnce_, diagonalCrosshairOnce_);
}

// ---------------------------------------------------------------------------------------------
// Size, scroll bars, scrolling, panning

void CKyraxView::OnSize(int width, int height, int frameWidth, int frameHeight) {
  skipPointerSync_ = true;
  const int bw = std::max({backBuffer_.Width(), frameWidth, width});
  const int bh = std::max({backBuffer_.Height(), frameHeight, height});
  if (bw > backBuffer_.Width() || bh > backBuffer_.Height()) backBuffer_.Resize(bw, bh, kBackground);
  doc_.m_nClientWidth = width;
  doc_.m_nClientHeight = height;
  if (width > 0 && height > 0) {
    if (fitPending_) Fit();
    UpdateScrollBars();
  }
  Redraw(true);
}

void CKyraxView::FitOnOpen() {
  fitPending_ = true;
  if (doc_.m_nClientWidth > 0 && doc_.m_nClientHeight > 0) {
    Fit();
    Redraw(true);
  }
}

void CKyraxView::Fit() {
  // Fitting a design just made is no change of the user's.
  const CKyraxDoc::ChangeMark mark = doc_.GetChangeMark();
  const bool backup = doc_.m_bBackupPending;
  doc_.ZoomBoard();
  // Parts beside the board (those a netlist brought in) are shown too.
  bool partsBeside = false;
  const CRect board(0, 0, doc_.m_sizeBoard.cx, doc_.m_sizeBoard.cy);
  for (int n = 0; n < doc_.m_pComponents->GetSize() && !partsBeside; ++n) {
    const CRect r = doc_.m_pComponents->GetRect(n);
    partsBeside = r.left < board.left || r.top < board.top || r.right > board.right || r.bottom > board.bottom;
  }
  if (doc_.IsShapeEditDoc() || partsBeside) doc_.ZoomAll();
  doc_.PutChangeMarkBack(mark);
  doc_.m_bBackupPending = backup;
}

void CKyraxView::ComputeScrollBars(ScrollBarState& hbar, ScrollBarState& vbar) const {
  hbar = ScrollBarState{};
  vbar = ScrollBarState{};
  const int64_t z = std::max(doc_.m_nZoom, 1);
  const int64_t W = int64_t{doc_.m_nClientWidth} * z;
  const int64_t H = int64_t{doc_.m_nClientHeight} * z;
  const int64_t B = doc_.GetBoardWidth();
  const int64_t C = doc_.GetBoardHeight();
  if (B < W && C < H) return;
  const CSize e = doc_.GetScrollExtent();
  if (B >= W) {
    const int64_t ratio = std::max<int64_t>(W > 0 ? B / W : 1, 1);
    hbar.shown = true;
    hbar.page = e.cx / ratio;
    hbar.max = e.cx + hbar.page;
    hbar.pos = -int64_t{doc_.m_ptScroll.x};
  }
  if (C >= H) {
    const double ratio = std::max(H > 0 ? static_cast<double>(C) / static_cast<double>(H) : 1.0, 1.0);
    vbar.shown = true;
    vbar.page = static_cast<int64_t>(static_cast<double>(e.cy) / ratio);
    vbar.max = e.cy + vbar.page;
    vbar.pos = -int64_t{doc_.m_ptScroll.y};
  }
}

void CKyraxView::UpdateScrollBars() {
  ScrollBarState h, v;
  if (scrollBars_) {
    if (doc_.m_nClientWidth <= 0 || doc_.m_nClientHeight <= 0) return;
    ComputeScrollBars(h, v);
  }
  host_.SetScrollBars(h, v);
}

void CKyraxView::OnScroll(bool horizontal, ScrollCode code, int64_t trackPos) {
  fitPending_ = false;
  skipPointerSync_ = true;
  const CSize extent = doc_.GetScrollExtent();
  const int64_t e = horizontal ? extent.cx : extent.cy;
  const int64_t page = std::max<int64_t>(e / 10, 1);
  const int64_t line = std::max<int64_t>(page / 10, 1);
  int64_t d = 0;
  switch (code) {
    case ScrollCode::kLineUp: d = line; break;
    case ScrollCode::kLineDown: d = -line; break;
    case ScrollCode::kPageUp: d = page; break;
    case ScrollCode::kPageDown: d = -page; break;
    case ScrollCode::kThumbTrack:
      d = -int64_t{horizontal ? doc_.m_ptScroll.x : doc_.m_ptScroll.y} - trackPos;
      break;
    case ScrollCode::kOther: break;
  }
  if (d != 0) {
    if (horizontal) doc_.ScrollBy(ClampInt(d), 0);
    else doc_.ScrollBy(0, ClampInt(d));
  }
  pointerSyncWanted_ = false;
  Redraw(true);
}

void CKyraxView::AutoPan(bool force) {
  if (!force && !doc_.IsAutoPan()) return;
  const int64_t z = std::max(doc_.m_nZoom, 1);
  const int64_t hw = static_cast<int64_t>(doc_.m_nClientWidth * 0.5 * static_cast<double>(z));
  const int64_t hh = static_cast<int64_t>(doc_.m_nClientHeight * 0.5 * static_cast<double>(z));
  int64_t dx = hw - (int64_t{doc_.m_ptCursor.x} + doc_.m_ptScroll.x);
  int64_t dy = hh - (int64_t{doc_.m_ptCursor.y} + doc_.m_ptScroll.y);
  if (!force) {
    if (0.75 * static_cast<double>(hw) > static_cast<double>(std::llabs(dx))) dx = 0;
    if (0.75 * static_cast<double>(hh) > static_cast<double>(std::llabs(dy))) dy = 0;
  }
  if (dx == 0 && dy == 0) return;
  if (!(std::llabs(dx) > hw && std::llabs(dy) > hh)) {
    if (std::llabs(dy) < std::llabs(dx)) dy = 0;
    else dx = 0;
  }
  doc_.ScrollBy(ClampInt(dx), ClampInt(dy));
  pointerSyncWanted_ = true;
  Redraw(true);
  MoveMouseToCursor();
}

void CKyraxView::MoveMouseToCursor() {
  if (!host_.HasFocus()) return;
  host_.MovePointerTo(doc_.BoardToPixel(doc_.m_ptCursor));
}

void CKyraxView::OnSetFocus() {
  // Back from a shape-library edit: the library file is written once, and the view still repaints.
  if (doc_.m_bLibraryEdited && !host_.IsShapeLibraryUnderEdit()) {
    doc_.m_bLibraryEdited = false;
    std::string error;
    if (!host_.SaveShapeLibraryFile(error)) host_.Report(error);
  }
  Redraw(true);
}

void CKyraxView::OnKillFocus() {
  skipPointerSync_ = true;
  doc_.DeletePens();
}

// ---------------------------------------------------------------------------------------------
// Zoom

int CKyraxView::NextZoomIn(int zoom, double step) {
  int n = static_cast<int>(zoom * (1.0 - step));
  if (n == zoom) n = static_cast<int>(zoom * 0.6);
  return std::max(n, 2);
}

int CKyraxView::NextZoomOut(int zoom, double step) {
  const double d = std::min(zoom * (1.0 + step), static_cast<double>(kMaxZoom));
  int n = static_cast<int>(d);
  if (n == zoom) n = static_cast<int>(std::min(zoom * 1.5, static_cast<double>(kMaxZoom)));
  return std::clamp(n, 2, kMaxZoom);
}

void CKyraxView::ZoomDone() {
  MoveMouseToCursor();
  pointerSyncWanted_ = false;
  Redraw(true);
}

void CKyraxView::ZoomIn() {
  doc_.CenterOnCursor();
  doc_.SetZoom(NextZoomIn(doc_.m_nZoom, doc_.m_dZoomStep));
  doc_.CenterOnCursor();
  ZoomDone();
}

void CKyraxView::ZoomOut() {
  doc_.CenterOnCursor();
  doc_.SetZoom(NextZoomOut(doc_.m_nZoom, doc_.m_dZoomStep));
  doc_.CenterOnCursor();
  ZoomDone();
}

void CKyraxView::RegisterCommands(CommandTarget& t) {
  display_commands::Register(t, *this);
  t.On(ID_VIEW_ZOOM_IN, [this] { ZoomIn(); });
  t.OnUpdate(ID_VIEW_ZOOM_IN, [this](CommandState& s) { s.Enable(doc_.m_nZoom > 2); });
  t.On(ID_VIEW_ZOOM_OUT, [this] { ZoomOut(); });
  t.OnUpdate(ID_VIEW_ZOOM_OUT, [this](CommandState& s) { s.Enable(doc_.m_nZoom < 10000); });
  t.On(ID_VIEW_ZOOM_WINDOW, [this] {
    doc_.SetEditState(kEditReady);
    doc_.m_bZoomWindow = true;
  });
  t.OnUpdate(ID_VIEW_ZOOM_WINDOW, [this](CommandState& s) { s.SetCheck(doc_.m_bZoomWindow); });
  t.On(ID_VIEW_ZOOM_ALL, [this] {
    doc_.ZoomAll();
    ZoomDone();
  });
  t.On(ID_VIEW_ZOOM_PCB, [this] {
    if (!doc_.ZoomBoard()) return;
    pointerSyncWanted_ = true;
    Redraw(true);
  });
  t.On(ID_VIEW_ZOOM_HEIGHT, [this] {
    doc_.ZoomHeight();
    pointerSyncWanted_ = true;
    Redraw(true);
  });
  t.On(ID_VIEW_ZOOM_WIDTH, [this] {
    doc_.ZoomWidth();
    pointerSyncWanted_ = true;
    Redraw(true);
  });
  t.OnRange(ID_VIEW_ZOOM_1, ID_VIEW_ZOOM_1 + 4, [this](unsigned id, uintptr_t) {
    static constexpr int kZooms[] = {5000, 2000, 1000, 500, 200};
    doc_.SetZoom(kZooms[id - ID_VIEW_ZOOM_1]);
    doc_.CenterOnCursor();
    ZoomDone();
  });
  t.On(ID_VIEW_REDRAW, [this] { Redraw(true); });

  // Display units: no repaint, the status bar shows the unit at the next cursor move.
  static constexpr std::pair<unsigned, int> kUnits[] = {{ID_VIEW_INCHES, 0}, {ID_VIEW_METRIC, 1}, {ID_VIEW_MIL, 2}};
  for (const auto& [id, unit] : kUnits) {
    t.On(id, [this, u = unit] { doc_.RunAsUndoStep([this, u] { doc_.m_nUnits = u; }); });
    t.OnUpdate(id, [this, u = unit](CommandState& s) { s.SetCheck(doc_.m_nUnits == u); });
  }
  t.On(ID_VIEW_BOTTOM_PANE, [this] { doc_.ShowBottomPane(!doc_.m_bShowBottomPane); });
  t.OnUpdate(ID_VIEW_BOTTOM_PANE, [this](CommandState& s) { s.SetCheck(doc_.m_bShowBottomPane); });
  t.On(ID_VIEW_LEFT_PANE, [this] { doc_.ShowLeftPane(!doc_.m_bShowLeftPane); });
  t.OnUpdate(ID_VIEW_LEFT_PANE, [this](CommandState& s) { s.SetCheck(doc_.m_bShowLeftPane); });
  t.On(ID_VIEW_SCROLL_BARS, [this] {
    scrollBars_ = !scrollBars_;
    UpdateScrollBars();
  });
  t.OnUpdate(ID_VIEW_SCROLL_BARS, [this](CommandState& s) { s.SetCheck(scrollBars_); });
  t.On(ID_VIEW_GRID, [this] {
    doc_.RunAsUndoStep([this] { doc_.m_pGrids->CycleCurDisplayMode(); });
    Redraw(true);
  });
  t.OnUpdate(ID_VIEW_GRID, [this](CommandState& s) { s.SetCheck(doc_.IsGridVisible()); });
  t.On(ID_VIEW_GUIDELINES, [this] {
    doc_.RunAsUndoStep([this] { doc_.m_pGrids->SetShowGuides(!doc_.m_pGrids->GetShowGuides()); });
    Redraw(true);
  });
  t.OnUpdate(ID_VIEW_GUIDELINES, [this](CommandState& s) {
    s.Enable(doc_.GetNetCount() > 1);
    s.SetCheck(doc_.m_pGrids->GetShowGuides());
  });
  t.On(ID_VIEW_LONG_CURSOR, [this] {
    longCrosshair_ = !longCrosshair_;
    Redraw(false);
  });
  t.OnUpdate(ID_VIEW_LONG_CURSOR, [this](CommandState& s) { s.SetCheck(longCrosshair_); });
  t.On(ID_VIEW_TOOLTIP_AT_CURSOR, [this] {
    doc_.RunAsUndoStep([this] { doc_.SetTooltipAtCursor(!doc_.IsTooltipAtCursor()); });
    // Switched off, the tip it showed goes with it.
    if (!doc_.IsTooltipAtCursor() && !tipText_.empty()) {
      tipText_.clear();
      host_.SetTipText(tipText_);
    }
  });
  t.OnUpdate(ID_VIEW_TOOLTIP_AT_CURSOR, [this](CommandState& s) { s.SetCheck(doc_.IsTooltipAtCursor()); });
  // The view switches below are stored with the design: each is an undo step of its own.
  t.On(ID_VIEW_SHOW_NET_AT_CURSOR,
       [this] { doc_.RunAsUndoStep([this] { doc_.SetShowNetAtCursor(!doc_.IsShowNetAtCursor()); }); });
  t.OnUpdate(ID_VIEW_SHOW_NET_AT_CURSOR, [this](CommandState& s) { s.SetCheck(doc_.IsShowNetAtCursor()); });
  t.On(ID_VIEW_HOLES_VISIBLE, [this] {
    doc_.RunAsUndoStep([this] {
      if (!doc_.IsHolesAlwaysVisible()) {
        doc_.SetCurLayer(26);
        Redraw(true);
      }
      doc_.SetHolesAlwaysVisible(!doc_.IsHolesAlwaysVisible());
    });
  });
  t.OnUpdate(ID_VIEW_HOLES_VISIBLE, [this](CommandState& s) { s.SetCheck(doc_.IsHolesAlwaysVisible()); });
  t.On(ID_VIEW_AUTO_PANNING, [this] { doc_.RunAsUndoStep([this] { doc_.SetAutoPan(!doc_.IsAutoPan()); }); });
  t.OnUpdate(ID_VIEW_AUTO_PANNING, [this](CommandState& s) { s.SetCheck(doc_.IsAutoPan()); });
  t.On(ID_VIEW_COMP_REF_NAMES, [this] {
    doc_.RunAsUndoStep([this] { doc_.SetShowCompRefNames(!doc_.IsShowCompRefNames()); });
    Redraw(true);
  });
  t.OnUpdate(ID_VIEW_COMP_REF_NAMES, [this](CommandState& s) { s.SetCheck(doc_.IsShowCompRefNames()); });
  static constexpr std::pair<unsigned, int> kPinInfo[] = {
      {ID_VIEW_PIN_INFO_HIDE, 0},          {ID_VIEW_PIN_INFO_PIN_NUMBERS, 1},    {ID_VIEW_PIN_INFO_HOLE_DIAMETERS, 2},
      {ID_VIEW_PIN_INFO_PADSTACK_NAMES, 3}, {ID_VIEW_PIN_INFO_PADSTACK_INDEX, 4}, {ID_VIEW_PIN_INFO_NET_NAMES, 5},
      {ID_VIEW_PIN_INFO_NET_INDEX, 6}};
  for (const auto& [id, mode] : kPinInfo) {
    t.On(id, [this, m = mode] {
      doc_.RunAsUndoStep([this, m] { doc_.m_nPinInfoMode = m; });
      Redraw(true);
    });
    t.OnUpdate(id, [this, m = mode](CommandState& s) { s.SetCheck(doc_.m_nPinInfoMode == m); });
  }
  t.On(ID_VIEW_PIN_INFO_SUBNET_MARK, [this] {
    doc_.RunAsUndoStep([this] { doc_.m_bSubnetMark = !doc_.m_bSubnetMark; });
    Redraw(true);
  });
  t.OnUpdate(ID_VIEW_PIN_INFO_SUBNET_MARK, [this](CommandState& s) { s.SetCheck(doc_.m_bSubnetMark != 0); });
  t.On(ID_VIEW_UPDATE_ALL, [this] {
    skipPointerSync_ = true;
    Redraw(true);
    doc_.UpdateLayerCombo();
  });
}

// ---------------------------------------------------------------------------------------------
// Input

void CKyraxView::NoteActivity() {
  fitPending_ = false;
  doc_.m_bActivity = true;
  idleTime_ = 0;
}

// The document's answer names the same states as the view's constants.
static_assert(CKyraxView::kEditReady == 1 && CKyraxView::kEditSelected == 0x40000100);

bool CKyraxView::AtRest() const { return doc_.IsAtRest(); }

void CKyraxView::SettleUndoAtRest() {
  if (AtRest()) doc_.SettleUndo();
}

void CKyraxView::EndHeldEdit() {
  // A tool whose Escape chooses another tool comes back here through SetMode: once is enough.
  if (AtRest() || endingHeldEdit_) return;
  const ScopedFlag ending(endingHeldEdit_);
  EscapeStep();
  // A tool whose Escape left it holding keeps its steps.
  SettleUndoAtRest();
}

bool CKyraxView::FollowsThePointer() {
  const unsigned tool = doc_.GetTool();
  if (tool == CKyraxDoc::kToolSelect) return doc_.IsEditState(kEditDrag) || doc_.IsEditState(kEditCopy);
  ToolHandler* handler = ToolFor(tool);
  return handler && handler->FollowsThePointer(*this);
}

void CKyraxView::EscapeStep() {
  // A track edit's Escape gives the whole edit up, corners clicked included: the user's work ends as End Mode ends it.
  if (doc_.IsTool(ID_TRACKS_EDIT)) {
    EndMode();
    return;
  }
  OnKeyDown(kVkEscape, KeyMods{});
}

void CKyraxView::EndMode() {
  // A tool whose end step chooses another tool comes back here through SetMode; once is enough.
  if (endingMode_) return;
  const ScopedFlag ending(endingMode_);
  const unsigned tool = doc_.GetTool();
  const ToolFamily family = FamilyOf(tool);
  if (tool == CKyraxDoc::kToolSelect) {
    EndSelectionMode();
  } else if (family == ToolFamily::kPlanes || family == ToolFamily::kPlaneBands || tool == ID_PLANES_DELETE) {
    doc_.EndPlaneEdit(*this);
  } else if (IsEditingFamily(family)) {
    if (ToolHandler* handler = GetToolHandler(family)) handler->EndMode(*this);
  } else {
    OnKeyDown(kVkEscape, KeyMods{});
  }
}

void CKyraxView::EndSelectionMode() {
  if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
    doc_.SelectAll(false);
    SetMode(ID_VIEW_IDLE);
  } else if (doc_.IsEditState(kEditCopy)) {
    doc_.DeleteSelectedCopy();
    doc_.SetEditState(kEditReady);
    Redraw(false);
  } else {
    doc_.SelectAll(false);
    doc_.SetRubberBandOn(false);
    doc_.SetEditState(kEditReady);
    Redraw(true);
  }
}

void CKyraxView::SaveCursorPos() { savedCursor_ = doc_.GetCursor(); }

void CKyraxView::RestoreCursorPos() {
  doc_.SetCursor(savedCursor_);
  MoveMouseToCursor();
}

void CKyraxView::SetMode(unsigned id) {
  // An edit the tool holds is given up as Escape gives it up (a part moved goes back, a new part or copy at the
  // pointer goes, a run keeps its corners clicked): the new tool never lays what the user had not laid.
  if (doc_.HoldsAnEditStep()) EndHeldEdit();
  // A step in progress ends by its own rules (completed or removed) even when nothing is
  // selected, so switching tools never leaves a half-made object behind.
  if (doc_.GetSelCount() > 0 || !doc_.IsEditState(kEditReady)) EndMode();  // ready alone: band
  doc_.SelectAll(false);
  // A zoom window still waiting for its drag would take the new tool's clicks.
  doc_.m_bZoomWindow = false;
  doc_.SetTool(id);
  Redraw(true);
  if (id != ID_COMP_REPLACE_SHAPE) replaceShape_ = -1;
}

void CKyraxView::OnLButtonDown(int /*px*/, int /*py*/, KeyMods mods) {
  if (captured_) return;
  captured_ = true;
  eventMods_ = mods;
  doc_.m_cPrevKey = 0;
  NoteActivity();
  doc_.SetMoveOrigin();
  if (!doc_.m_bRulerLocked) {
    doc_.m_ptRulerOrigin = doc_.m_ptCursor;
    UpdateStatusBar();
  }
  if (doc_.m_bZoomWindow) {
    if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
      const CPoint p = doc_.m_ptMouseRaw;
      doc_.m_rcZoom = CRect(p.x, p.y, p.x, p.y);
      doc_.SetEditState(kEditZoomBand);
    }
    return;
  }
  const unsigned tool = doc_.GetTool();
  if (tool == CKyraxDoc::kToolSelect) {
    switch (doc_.GetEditState()) {
      case kEditReady:
        doc_.StartRubberBand();
        doc_.SetEditState(kEditBand);
        break;
      case kEditSelected:
        if (doc_.IsMouseInBand()) {
          doc_.SetMoveOrigin();
          MoveMouseToCursor();
          doc_.SetEditState(kEditDrag);
          Redraw(true);
        } else {
          EndMode();
        }
        break;
      case kEditDrag: EndMode(); break;
      case kEditCopy:
        doc_.CopySelection();
        Redraw(true);
        break;
      default: break;
    }
    return;
  }
  if (tool == ID_BOARD_SIZE || tool == kToolWorkspaceSize) {
    if (!doc_.IsEditState(kEditReady)) return;  // ready alone: machine
    CGridArr& grids = *doc_.m_pGrids;
    const bool snap = grids.GetCurSnap();
    grids.SetCurSnap(true);
    doc_.m_ptCursor = grids.SnapPoint(doc_.m_ptMouseRaw.x, doc_.m_ptMouseRaw.y, doc_.m_nGridOriginX,
                                      doc_.m_nGridOriginY);
    grids.SetCurSnap(snap);
    doc_.MoveSelectionByCursorStep();
    MoveMouseToCursor();
    UpdateStatusBar();
    doc_.StartRubberBand();
    doc_.SetEditState(kEditBand);
    return;
  }
  if (tool == ID_SETTINGS_SET_GRID_OFFSET) {
    doc_.SnapCursorToItem(false);
    doc_.RunAsUndoStep([this] {
      doc_.m_nGridOriginX = doc_.m_ptCursor.x;
      doc_.m_nGridOriginY = doc_.m_ptCursor.y;
    });
    doc_.SetTool(ID_SETTINGS_SET_GRID_OFFSET);
    Redraw(true);
    return;
  }
  if (tool == ID_VIEW_IDLE) return;
  switch (FamilyOf(tool)) {
    case ToolFamily::kPlanes: doc_.OnPlaneToolClick(*this); return;
    case ToolFamily::kPlaneBands:
      if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
        doc_.StartRubberBand();
        doc_.SetEditState(kEditBand);
      }
      return;
    case ToolFamily::kConnectPins:
      if (doc_.m_pNets->ConnectPinsOnSpaceBarDown(doc_)) Redraw(true);
      return;
    case ToolFamily::kRouteManual: {
      if (!doc_.IsEditState(kEditReady)) return;  // ready alone: machine
      const bool onLine = RatsLineNear(*doc_.m_pNets, doc_.m_ptMouseRaw);
      if (doc_.RunRouting([this] { doc_.m_pNets->RouteRatsLineAtCursor(doc_); })) {
        Redraw(true);
      } else if (onLine) {
        // The router gives no reason; the user at least learns that the click was taken.
        host_.Report("No route was found for this connection on layer " +
                     doc_.GetLayers().GetLayerName(doc_.GetCurLayer()) + ".");
      }
      return;
    }
    default: break;
  }
  if (ToolHandler* handler = ToolFor(tool)) handler->OnSpaceBarDown(*this);
  else host_.Report("OnSpaceBarDown::NotSupported Action!");
}

void CKyraxView::OnKeyUp(int vk, KeyMods mods) {
  if (vk == kVkSpace) OnLButtonUp(0, 0, mods);
}

void CKyraxView::OnLButtonUp(int /*px*/, int /*py*/, KeyMods mods) {
  const bool wasCaptured = captured_;
  captured_ = false;  // every path ends with the capture released
  if (!wasCaptured) return;
  if (doc_.m_bZoomWindow) {
    if (doc_.IsEditState(kEditZoomBand)) doc_.ZoomWindow();
    // A click without a drag spans no rectangle: Zoom Window ends all the same, so that the next click goes to
    // the tool again.
    doc_.m_bZoomWindow = false;
    doc_.SetEditState(kEditReady);
  } else if (doc_.GetTool() == ID_BOARD_SIZE) {
    doc_.SetBoardFromBand();
    SetMode(ID_VIEW_IDLE);
  } else if (!doc_.IsEditState(kEditBand)) {
    return;
  } else if (IsEditingFamily(FamilyOf(doc_.GetTool()))) {
    // A tool's own band (a shape spanned with the mouse) ends with its next click, not here.
    return;
  } else if (doc_.GetTool() == ID_PLANES_ADD_CIRCLE) {
    doc_.EndPlaneBand();
    // A click without a drag makes no plane: the tool waits for a band.
    if (doc_.AddPlaneCircle()) {
      doc_.RefillPlane(doc_.m_nCurPlane);
      SetMode(ID_PLANES_EDIT);
    }
  } else if (doc_.GetTool() == ID_PLANES_ADD_RECTANGLE) {
    doc_.EndPlaneBand();
    if (doc_.AddPlaneRect()) SetMode(ID_PLANES_EDIT);
  } else {
    doc_.SetEditState(kEditSelected);
    doc_.SelectInBand(mods.ctrl);
    if (doc_.GetSelCount() == 0) {
      EndMode();
      return;
    }
  }
  Redraw(true);
}

void CKyraxView::OnMouseMove(int px, int py, KeyMods mods) {
  if (host_.IsSidePaneFocused()) {
    host_.TakeFocus();
    const int picked = doc_.m_nPickedComp;
    if (doc_.m_pComponents->GetSelCount() == 1 && picked >= 0 && picked < doc_.m_pComponents->GetSize()) {
      if (doc_.IsEditState(kEditPicked)) {
        // The part picked in the left pane jumps to the cursor and follows it from here on. The
        // drag begins before the jump, so that the move's undo snapshot holds the part where it was,
        // and starts from there, so that Escape puts it back there.
        doc_.m_pComponents->SetCurComp(picked);
        doc_.m_ptMoveOrigin = doc_.m_pComponents->GetPos(picked);
        doc_.SetEditState(kEditDrag);
        doc_.MoveCurCompToCursor();
        doc_.UpdateAllViews(0);
      } else {
        doc_.SelectAll(false);
      }
      Redraw(true);
    }
  }
  if (doc_.IsTool(CKyraxDoc::kToolSelect) && doc_.IsEditState(kEditBand)) {
    doc_.m_ptMouseRaw = doc_.PixelToBoard(px, py);
    doc_.m_ptPrevCursor = doc_.m_ptCursor;
    doc_.m_ptCursor = doc_.m_ptMouseRaw;
    DispatchMouseMove(mods);
  } else if (doc_.SetMousePos(px, py) || doc_.m_bZoomWindow) {
    DispatchMouseMove(mods);
  }
  if (!doc_.IsTool(kToolConnectPins) && doc_.IsEditState(kEditReady)) {  // ready alone: machine
    const int32_t mask = static_cast<int32_t>(doc_.m_nSelectableLayers);
    if (doc_.IsTooltipAtCursor()) {
      std::string text;
      if (doc_.m_pNets->GetToolTipInfo(doc_.m_ptMouseRaw, mask, 1)) text = doc_.m_pNets->GetInfoTextLong();
      if (text != tipText_) {
        tipText_ = text;
        host_.SetTipText(tipText_);
      }
    }
    if (doc_.IsShowNetAtCursor()) {
      if (doc_.m_pNets->SetCurNetAt(doc_.m_ptMouseRaw, mask)) {
        doc_.SetStatusText(doc_.m_pNets->GetCurNetStatusText(true));
        UpdateStatusBar();
        Redraw(true);
      }
    } else {
      if (doc_.GetCurNetIndex() > 0) {
        doc_.m_pNets->SetCurNet(0);
        Redraw(true);
      }
      if (!doc_.m_strStatus.empty()) {
        doc_.SetStatusText(std::string());
        UpdateStatusBar();
      }
    }
  }
}

void CKyraxView::DispatchMouseMove(KeyMods mods) {
  if (longCrosshairOnce_ || diagonalCrosshairOnce_) {
    longCrosshairOnce_ = diagonalCrosshairOnce_ = false;
    Redraw(false);
  }
  if (longCrosshair_ || diagonalCrosshair_) Redraw(false);
  if (doc_.m_bZoomWindow && !doc_.IsEditState(kEditReady)) {  // ready alone: machine
    AutoPan(false);
    doc_.m_rcZoom.right = doc_.m_ptMouseRaw.x;
    doc_.m_rcZoom.bottom = doc_.m_ptMouseRaw.y;
    Redraw(false);
    return;
  }
  if (mods.shift && doc_.IsEditState(kEditDrag)) {
    const CPoint o = doc_.m_ptMoveOrigin;
    CPoint& c = doc_.m_ptCursor;
    if (std::llabs(int64_t{c.y} - o.y) < std::llabs(int64_t{c.x} - o.x)) c.y = o.y;
    else c.x = o.x;
    MoveMouseToCursor();
  }
  const unsigned tool = doc_.GetTool();
  if (replaceShape_ >= 0 && tool == ID_COMP_REPLACE_SHAPE) {
    // The ghost follows the cursor on the next paint.
    Redraw(false);
    return;
  }
  const bool bandTool = tool == ID_BOARD_SIZE || tool == kToolWorkspaceSize;
  if ((tool == CKyraxDoc::kToolSelect && doc_.IsEditState(kEditBand)) ||
      (bandTool && !doc_.IsEditState(kEditReady) && doc_.IsCursorMoved())) {  // ready alone: machine
    AutoPan(false);
    doc_.UpdateRubberBand();
    Redraw(false);
    UpdateStatusBar();
    return;
  }
  if (!doc_.IsCursorMoved()) return;
  if (!doc_.IsEditState(kEditReady)) AutoPan(false);  // ready alone: machine
  UpdateStatusBar();
  if (tool == CKyraxDoc::kToolSelect) {
    if (doc_.IsRubberBandOn() && (doc_.IsEditState(kEditDrag) || doc_.IsEditState(kEditCopy))) {
      doc_.MoveRubberBand();
      doc_.MoveSelectionByCursorStep();
      Redraw(false);
    }
    return;
  }
  switch (FamilyOf(tool)) {
    case ToolFamily::kPlanes: doc_.OnPlaneToolMouseMove(*this); return;
    case ToolFamily::kPlaneBands:
      if (doc_.IsEditState(kEditBand)) {
        doc_.UpdateRubberBand();
        Redraw(false);
      }
      return;
    case ToolFamily::kVia:
      // The via tool's handler marks the pad under the cursor; without one only the overlay follows.
      if (ToolHandler* handler = ToolFor(tool)) handler->OnMouseMove(*this, mods);
      else Redraw(false);
      return;
    default: break;
  }
  if (ToolHandler* handler = ToolFor(tool)) handler->OnMouseMove(*this, mods);
}

void CKyraxView::OnMouseWheel(int delta) {
  fitPending_ = false;
  if (delta < 0) ZoomOut();
  else ZoomIn();
}

void CKyraxView::OnKeyDown(int vk, KeyMods mods) {
  NoteActivity();
  keyTakenForChar_ = 0;
  if (vk == kVkSpace) return;
  // A band (a selection's or a zoom window's) holds no edit: it goes alone, where the tool's own Escape would act
  // on what the tool left before.
  if (vk == kVkEscape && (doc_.IsEditState(kEditBand) || doc_.IsEditState(kEditZoomBand))) {
    doc_.SetEditState(kEditReady);
    doc_.SetRubberBandOn(false);
    Redraw(false);
    return;
  }
  if (vk == kVkF5) {
    // The key of Toggle Transparent Colors: a setting the design keeps, one undo step as the menu's.
    doc_.RunAsUndoStep([this] { doc_.OnToggleTransparentColors(); });
    Redraw(true);
    return;
  }
  if (vk == kVkF6) {
    doc_.m_ptRulerOrigin = doc_.m_ptCursor;
    doc_.m_bRulerLocked = !doc_.m_bRulerLocked;
    UpdateStatusBar();
    return;
  }
  if (vk == kVkF9) {
    host_.SendCommand(kCmdQuickGrid);
    return;
  }
  const char key = static_cast<char>(vk & 0x7f);
  doc_.m_cLastKey = key;
  const bool afterZ = doc_.m_cPrevKey == 'Z';
  auto clearPrefix = [this] { doc_.m_cPrevKey = 0; };
  if (key >= '0' && key <= '9') {
    if (doc_.SetCurLayerByKey(key, mods.shift, mods.ctrl)) Redraw(true);
    return;
  }
  if (key >= 'A' && key <= 'Z') {
    switch (key) {
      case 'A':
      case 'Q': {
        clearPrefix();
        const bool lng = key == 'A';
        if (mods.shift) {
          bool& on = lng ? longCrosshair_ : diagonalCrosshair_;
          on = !on;
        } else {
          // Once at the cursor; a second press takes it away, and so does the next move.
          bool& once = lng ? longCrosshairOnce_ : diagonalCrosshairOnce_;
          once = !once;
          crosshairOnceAt_ = doc_.m_ptCursor;
        }
        Redraw(false);
        return;
      }
      case 'C':
        clearPrefix();
        if (mods.shift) {
          if (doc_.CenterOnCursor()) {
            MoveMouseToCursor();
            pointerSyncWanted_ = false;
            Redraw(true);
          }
        } else {
          AutoPan(true);
        }
        return;
      case 'D':
        clearPrefix();
        host_.SendCommand(mods.ctrl ? kCmdDrcActive : kCmdSelectLayerset);
        return;
      case 'E':
        if (!afterZ) break;
        clearPrefix();
        keyTakenForChar_ = 'E';  // not also the Edit tool
        doc_.ZoomAll();
        ZoomDone();
        return;
      case 'G':
        clearPrefix();
        if (mods.ctrl) host_.SendCommand(kCmdSetGrid);
        return;
      case 'H':
        clearPrefix();
        host_.SendCommand(ID_VIEW_TOOLTIP_AT_CURSOR);
        return;
      case 'I':
        // Zooming in on the way keeps a waiting Z: Z, I, Z still shows the whole board.
        ZoomIn();
        return;
      case 'O':
        clearPrefix();
        ZoomOut();
        return;
      case 'L':
        clearPrefix();
        host_.SendCommand(kCmdLayer);
        return;
      case 'N':
        clearPrefix();
        host_.SendCommand(kCmdPinInfo);
        return;
      case 'W':
        if (afterZ) {
          clearPrefix();
          host_.SendCommand(ID_VIEW_ZOOM_WINDOW);
          return;
        }
        [[fallthrough]];
      case 'P':
        clearPrefix();
        host_.SendCommand(doc_.IsEditState(kEditReady) ? kCmdPenWidth : kCmdSelectPen);  // ready alone: selection
        return;
      case 'R':
        clearPrefix();
        host_.SendCommand(kCmdAutoroute);
        return;
      case 'U':
        clearPrefix();
        if (mods.ctrl) {
          // The units are the design's, as Inches, Metric and Mil of the menu set them: one undo step.
          doc_.RunAsUndoStep([this] {
            doc_.m_nUnits = (doc_.m_nUnits + 1) % 3;
            if (doc_.IsShapeEditDoc()) {
              const double step = doc_.m_nUnits == 1 ? MmToUnitsD(2.5) : InchToUnitsD(0.1);
              for (int i = 0; i < CGridArr::kGridCount; ++i) doc_.m_pGrids->SetDisplayStep(i, step, step);
            }
          });
          Redraw(true);
          UpdateStatusBar();
          doc_.UpdateAllViews(0);
        }
        return;
      case 'X':
      case 'Y':
        clearPrefix();
        host_.SendCommand(kCmdInputPosition);
        return;
      case 'Z':
        if (afterZ) {
          clearPrefix();
          if (doc_.ZoomBoard()) {
            MoveMouseToCursor();
            pointerSyncWanted_ = false;
            Redraw(true);
          }
          return;
        }
        doc_.m_cPrevKey = 'Z';
        doc_.SetStatusText("A = All, H = Height, N = Offset(X=0 Y=0), W = Width, Z = All PCB");
        UpdateStatusBar();
        doc_.SetStatusText({});
        return;
      default: break;
    }
  }
  if (doc_.StepCursor(vk)) {
    DispatchMouseMove(mods);
    MoveMouseToCursor();
    return;
  }
  const unsigned tool = doc_.GetTool();
  if (tool == CKyraxDoc::kToolSelect) {
    if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
      if (vk == kVkEscape) SetMode(ID_VIEW_IDLE);
    } else if (doc_.IsEditState(kEditDrag) || doc_.IsEditState(kEditSelected)) {
      if (vk == kVkReturn) {
        EndMode();
      } else if (vk == kVkEscape) {
        EndMode();
        Redraw(true);
      } else if (vk == kVkDelete) {
        doc_.DeleteSelection();
        doc_.SetRubberBandOn(false);
        doc_.SetEditState(kEditReady);
        Redraw(true);
      } else if (vk == kVkF2) {
        doc_.RotateSelected90();
        Redraw(false);
      }
    } else if (doc_.IsEditState(kEditCopy) && vk == kVkEscape) {
      doc_.DeleteSelectedCopy();
      doc_.SetEditState(kEditReady);
      Redraw(true);
    }
    return;
  }
  const ToolFamily family = FamilyOf(tool);
  if (family == ToolFamily::kPlanes || family == ToolFamily::kPlaneBands) {
    doc_.OnPlaneToolKey(*this, vk);
    return;
  }
  if (family == ToolFamily::kVia && vk == kVkEscape) {
    SetMode(ID_VIEW_IDLE);
    return;
  }
  if (IsEditingFamily(family)) {
    if (ToolHandler* handler = GetToolHandler(family)) {
      handler->OnKeyDown(*this, vk, mods);
      return;
    }
  }
  OtherToolKey(tool, vk);
}

void CKyraxView::OtherToolKey(unsigned tool, int vk) {
  doc_.SetEditState(kEditReady);
  if (vk == kVkEscape && tool != ID_VIEW_IDLE) SetMode(ID_VIEW_IDLE);
}

void CKyraxView::OnChar(int c, KeyMods mods) {
  const char taken = std::exchange(keyTakenForChar_, 0);
  if (taken != 0 && (c == taken || c == taken - 'A' + 'a')) return;
  if (c == kVkEscape) return;
  if (c == '*') {
    doc_.m_cPrevKey = 0;
    // The key of Snap to Grid, a switch the design keeps with the grid shown, and the selection taken along as the
    // cursor snaps: one undo step, and a mark only where something changed (a shape keeps no switch, and a snap that
    // moved nothing selected changes nothing).
    doc_.RunAsUndoStep([this] {
      doc_.ToggleSnapToGrid();
      if (!doc_.m_pGrids->GetCurSnap()) return;
      doc_.m_pGrids->SetDisplayMode(0, 1);
      const CPoint origin = doc_.GetGridOrigin();
      doc_.m_ptCursor = doc_.m_pGrids->SnapPoint(doc_.m_ptCursor.x, doc_.m_ptCursor.y, origin.x, origin.y);
      // What follows the cursor is what a held edit holds: the snap moves it as the edit's own.
      doc_.ActOnHeldEdit();
      doc_.MoveSelectionByCursorStep();
    });
    if (doc_.m_pGrids->GetCurSnap()) {
      MoveMouseToCursor();
      UpdateStatusBar();
    }
    Redraw(true);
  }
  if (c == '.') host_.SendCommand(ID_VIEW_GRID);
  if (c == '/') {
    host_.OpenContextMenu();  // as from the keyboard
    return;
  }
  // The track and pad tools take their own characters first (the track shape tools take none).
  {
    const unsigned tool = doc_.GetTool();
    const ToolFamily family = FamilyOf(tool);
    if (family == ToolFamily::kPads || (family == ToolFamily::kTracks && IsTrackEditTool(tool))) {
      eventMods_ = mods;
      if (ToolHandler* handler = GetToolHandler(family); handler && handler->OnCharFirst(*this, c)) return;
    }
  }
  const bool copper = CKyraxDoc::IsCopperLayer(doc_.GetCurLayer());
  const int u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  if (doc_.IsShapeEditDoc() && u != 'E' && u != 'S' && u != 'T') {
    // a shape being edited takes only E, S and T
  } else {
    switch (u) {
      case ';':
        host_.SendCommand(kCmdCompText);
        Redraw(true);
        return;
      case 'E':
        if (copper) host_.SendCommand(kCmdTracksEdit);
        else SetMode(kCmdLinesEdit);
        return;
      case 'M': host_.SendCommand(kCmdCompMove); return;
      case 'S':
        if (copper) host_.SendCommand(kCmdPadsAdd);
        break;
      case 'T':
        if (copper) host_.SendCommand(kCmdTracksAdd);
        else SetMode(kCmdLinesDraw);
        return;
      case 'V':
        if (doc_.IsTool(ID_VIEW_IDLE)) {
          host_.SendCommand(kCmdAddVia);
          return;
        }
        break;
      case '[': host_.SendCommand(kCmdGuidesDown); return;
      case ']': host_.SendCommand(kCmdGuidesUp); return;
      default: break;
    }
  }
  const unsigned tool = doc_.GetTool();
  const ToolFamily family = FamilyOf(tool);
  switch (family) {
    case ToolFamily::kComponents:
    case ToolFamily::kLines:
    case ToolFamily::kTexts:
      if (ToolHandler* handler = GetToolHandler(family)) handler->OnChar(*this, c);
      return;
    // The track and pad tools were offered the character before the shortcuts.
    case ToolFamily::kPads:
    case ToolFamily::kTracks: return;
    case ToolFamily::kPlanes:
    case ToolFamily::kPlaneBands: doc_.OnPlaneToolChar(*this, c); return;
    case ToolFamily::kConnectPins:
      if (c == '+') host_.SendCommand(ID_NETLIST_ADD_NET);
      return;
    case ToolFamily::kSwap: break;
    default:
      if (tool != CKyraxDoc::kToolSelect) return;
      break;
  }
  if (c == ' ') OnLButtonDown(0, 0, mods);
}

// ---------------------------------------------------------------------------------------------
// Status bar

double CKyraxView::GetAngle(double x1, double y1, double x2, double y2) {
  if (x2 == x1) {
    if (y2 < y1) return 90.0;
    if (y2 > y1) return 270.0;
    return 0.0;
  }
  if (y2 == y1) return x2 > x1 ? 0.0 : 180.0;
  const double t = std::atan(std::fabs(y1 - y2) / std::fabs(x2 - x1)) * 180.0 / 3.141592654;
  if (x2 > x1) return y2 < y1 ? t : 360.0 - t;
  return y2 < y1 ? 180.0 - t : 180.0 + t;
}

std::array<std::string, 8> CKyraxView::StatusTexts() const {
  const int u = doc_.m_nUnits;
  const CPoint c = doc_.m_ptCursor;
  const CPoint r = doc_.m_ptRulerOrigin;
  const int64_t dx = int64_t{c.x} - r.x;
  const int64_t dy = int64_t{c.y} - r.y;
  const double len = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                               static_cast<double>(dy) * static_cast<double>(dy));
  std::array<std::string, 8> t;
  t[0] = doc_.m_strStatus;
  t[1] = "X:" + FormatLength(u, ClampInt(int64_t{c.x} - doc_.m_nGridOriginX));
  t[2] = "Y:" + FormatLength(u, ClampInt(int64_t{c.y} - doc_.m_nGridOriginY));
  t[3] = doc_.m_bRulerLocked ? "Lock" : "Free";
  t[4] = "XR:" + FormatLength(u, ClampInt(dx));
  t[5] = "YR:" + FormatLength(u, ClampInt(dy));
  t[6] = "LN:" + FormatLength(u, ClampInt(static_cast<int64_t>(std::min(len, 4e18))));
  t[7] = StrFormat("AN:%3.3f", GetAngle(0, 0, static_cast<double>(dx), static_cast<double>(dy)));
  return t;
}

void CKyraxView::UpdateStatusBar() { host_.SetStatusTexts(StatusTexts()); }

// ---------------------------------------------------------------------------------------------
// Timer and backup

void CKyraxView::OnMinuteTick(const BackupSettings& settings, bool aboutBoxOpen) {
  if (aboutBoxOpen) return;
  CountEditMinute();
  OnBackupMinute(settings);
}

void CKyraxView::CountEditMinute() {
  if (doc_.m_bShapeEdit || !doc_.m_bActivity) return;
  if (idleTime_ > kIdleStop) {
    doc_.m_bActivity = false;
    idleTime_ = kMinute;
  } else {
    idleTime_ += kMinute;
    // Saturates instead of wrapping after about 24 days of editing.
    const int64_t sum = int64_t{doc_.m_nEditTime} + kMinute;
    doc_.m_nEditTime = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
  }
}

bool CKyraxView::OnBackupMinute(const BackupSettings& settings, bool editUnderWay) {
  if (doc_.m_bShapeEdit || !doc_.m_bBackupPending) return false;
  if (doc_.m_nBackupMinutes < std::numeric_limits<int32_t>::max()) ++doc_.m_nBackupMinutes;
  return BackupIfDue(settings, editUnderWay);
}

bool CKyraxView::BackupIfDue(const BackupSettings& settings, bool editUnderWay) {
  if (doc_.m_bShapeEdit || !doc_.m_bBackupPending) return false;
  // Saved, or taken back to as it was saved: the file holds it, and a backup would only claim changes it lacks.
  if (!doc_.IsModified()) {
    doc_.m_bBackupPending = false;
    doc_.m_nBackupMinutes = 0;
    return false;
  }
  const BackupSettings s = settings.Clamped();
  if (!s.automatic || s.maxFiles == 0 || doc_.m_nBackupMinutes <= s.intervalMinutes) return false;
  // Never inside a dialog, a fill (it works on the design between pumped events) or a print or output run (the
  // board may be mirrored for a sheet): the backup waits for its end. A selection left up is no edit.
  if (editUnderWay || doc_.IsFillRunning() || doc_.IsMirrorStateHeld()) return true;
  // An edit the tool holds (a run under way, a new part at the pointer) may be held for long: the design is written
  // as giving the edit up would leave it, once, and what the edit makes is written as soon as it ends.
  if (!AtRest()) {
    if (!BackedUpInThisEdit()) AutoBackup(s);
    return true;
  }
  // A backup that fails is tried again at the next minute, not at once.
  AutoBackup(s);
  return false;
}

bool CKyraxView::BackedUpInThisEdit() const { return backedUpInEdit_ && *backedUpInEdit_ == DesignChangeCount(doc_); }

std::string CKyraxView::AutoBackup(const BackupSettings& settings) { return WriteBackup(settings, false); }

std::string CKyraxView::AutoBackupKeepingAll(const BackupSettings& settings, bool keptAside, bool quiet) {
  return WriteBackup(settings, true, keptAside, quiet);
}

std::string CKyraxView::WriteBackup(const BackupSettings& settings, bool keepAll, bool keptAside, bool quiet) {
  const BackupSettings s = settings.Clamped();
  // Kept all, the numbers go on above the newest (up to the 99 that are counted).
  const int maxFiles = keepAll ? 99 : std::max(s.maxFiles, 1);
  // Folder names keep their case: the file system here tells letter cases apart.
  const std::string folder = doc_.BackupFolder(s.folder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string title = doc_.BackupStem(folder, true);
  // Written in the middle of an edit, the backup leaves out what the edit holds; in the middle of a fill or a print
  // it holds the design as it is then. Either way the backup of what they leave is still due.
  const bool inEdit = !AtRest() || doc_.IsFillRunning() || doc_.IsMirrorStateHeld();
  const auto done = [&](const std::string& name) {
    backupFailureReported_ = false;
    // A backup is no save, nor a change: the mark stays as it was. A design saved since the change that made the
    // backup due stays saved.
    if (inEdit) {
      backedUpInEdit_ = DesignChangeCount(doc_);
    } else {
      backedUpInEdit_.reset();
      doc_.m_bBackupPending = false;
      doc_.m_nBackupMinutes = 0;
    }
    return name;
  };

  // Only this design's own numbers count: "AMP" must not take "AMPLIFIER BAK 01.PCB" or another
  // AMP's "AMP ~1234ABCD BAK 01.PCB" for one of its backups. The higher the number, the newer.
  std::vector<int> present;
  for (int i = 1; i <= 99; ++i)
    if (fs::exists(CKyraxDoc::BackupFileName(folder, title, i), ec)) present.push_back(i);
  std::string error;
  auto fail = [&](const std::string& message) {
    // The status line named the backup as it was begun: it must not stand there as if it had been written.
    doc_.SetStatusText("Backup failed");
    if (!quiet) UpdateStatusBar();
    if (!backupFailureReported_ && !quiet) host_.Report(message);
    backupFailureReported_ = true;
    return std::string();
  };
  // Kept out of the rotation, under the first free name for kept backups: the name said stays until the design
  // file is saved after it. With every such name taken, above the numbered ones.
  for (int n = 1; keptAside && n <= CKyraxDoc::kMaxKeptBackups; ++n) {
    const std::string name = CKyraxDoc::KeptBackupName(folder, title, n);
    if (fs::exists(fs::symlink_status(name, ec))) continue;
    doc_.SetStatusText("Backup: " + name);
    if (!quiet) UpdateStatusBar();
    if (!WriteFileAtomically(name, StoreDesignForBackup(doc_), &error))
      return fail("The automatic backup could not be written: " + error);
    return done(name);
  }
  // Number 00 holds the newest backup when the renames of the last rotation stopped midway: it
  // takes the number above the others before 00 is written again.
  const std::string spare = CKyraxDoc::BackupFileName(folder, title, 0);
  if (fs::exists(fs::symlink_status(spare, ec))) {
    const int above = present.empty() ? 1 : present.back() + 1;
    std::string reason;
    if (!RenameWithoutReplacing(spare, CKyraxDoc::BackupFileName(folder, title, above), &reason))
      return fail("The automatic backup could not be written: cannot rename \"" + spare + "\" to \"" +
                  CKyraxDoc::BackupFileName(folder, title, above) + "\": " + reason);
    present.push_back(above);
  }
  // A backup kept aside at a crash stays out of the count until the design file is saved after it; then it is
  // among the oldest, the first to go.
  std::vector<std::pair<fs::file_time_type, std::string>> released;
  if (const PathName design = doc_.GetDesignFile(); !design.empty()) {
    const fs::file_time_type saved = fs::last_write_time(CDir::NativePath(design).Fs(), ec);
    for (int n = 1; !ec && n <= CKyraxDoc::kMaxKeptBackups; ++n) {
      const std::string kept = CKyraxDoc::KeptBackupName(folder, title, n);
      std::error_code missing;
      const fs::file_time_type written = fs::last_write_time(kept, missing);
      if (!missing && written <= saved) released.emplace_back(written, kept);
    }
    ec.clear();
  }
  std::sort(released.begin(), released.end());
  const size_t room = static_cast<size_t>(maxFiles - 1);
  for (size_t i = 0; i < released.size() && released.size() - i + present.size() > room; ++i)
    RemoveAutomaticBackup(released[i].second, ec);
  // The newest maxFiles - 1 stay, numbered from 1 in their order; the new backup comes after them.
  const size_t keep = std::min(present.size(), static_cast<size_t>(maxFiles - 1));
  const size_t drop = present.size() - keep;
  const bool rotate = drop > 0 || (!present.empty() && present.back() != static_cast<int>(present.size()));
  const std::string name = CKyraxDoc::BackupFileName(folder, title, static_cast<int>(keep) + 1);
  doc_.SetStatusText("Backup: " + name);
  if (!quiet) UpdateStatusBar();

  // When backups have to go or move, the new backup is written first under number 00, outside the
  // counted ones: a full disk then keeps every old backup, and a crash before the renames leaves
  // the newest under its own name.
  const std::string target = rotate ? spare : name;
  bool ok = WriteFileAtomically(target, StoreDesignForBackup(doc_), &error);
  // A design with no unsaved change (one about to take a netlist) is what its file holds: its backup bears the
  // file's time, so that no later open offers it as newer work.
  if (ok && !doc_.IsModified() && !doc_.GetPathName().empty()) {
    const fs::file_time_type saved = fs::last_write_time(CDir::NativePath(doc_.GetPathName()).Fs(), ec);
    if (!ec) GiveBackupTheTime(target, saved, ec);
  }
  if (ok && rotate) {
    // The oldest go first, then the others move down in order. No rename replaces a file, and the
    // first that fails stops the rest, so a backup never takes the place of a newer one; the new
    // backup then stays under 00.
    for (size_t i = 0; i < drop; ++i) RemoveAutomaticBackup(CKyraxDoc::BackupFileName(folder, title, present[i]), ec);
    std::string reason, from, to;
    for (size_t j = 0; j <= keep && ok; ++j) {
      from = j < keep ? CKyraxDoc::BackupFileName(folder, title, present[drop + j]) : spare;
      to = CKyraxDoc::BackupFileName(folder, title, static_cast<int>(j) + 1);
      if (from != to) ok = RenameWithoutReplacing(from, to, &reason);
    }
    if (!ok)
      return fail("The automatic backup is \"" + spare + "\": the older ones could not be numbered again, \"" + from +
                  "\" cannot be renamed to \"" + to + "\": " + reason);
  }
  if (!ok) return fail("The automatic backup could not be written: " + error);
  return done(name);
}

// ---------------------------------------------------------------------------------------------
// Document just loaded

void CKyraxView::OnDocJustLoaded(JustLoadedServices* services, const BackupSettings& settings) {
  // The fill's progress window and the questions run the event loop, which may deliver the step again: that run
  // would ask about the netlist a second time, and its OK would reload it once more over the first reload's log.
  if (!services || doc_.m_pImportNetlist || justLoadedRunning_) return;
  justLoadedRunning_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{justLoadedRunning_};
  if (!planesFilled_ && services->CanFillPlanes()) {
    planesFilled_ = true;
    auto& planes = doc_.m_pPlanes;
    const size_t before = planes.size();
    for (size_t i = 0; i < planes.size();) {
      if (planes[i]->GetFilledPolygons().empty()) services->FillPlane(doc_, static_cast<int>(i));
      // The question names the plane: the fill's message before it may have been about another one.
      if (planes[i]->GetFilledPolygons().empty() &&
          host_.AskOkCancel("Delete selected Plane?\n\n" + PlaneLabel(*planes[i], *doc_.m_pNets))) {
        // A deletion like any other: the design is marked changed, and Undo brings the plane back.
        doc_.RunAsUndoStep(
            [&] { doc_.ChangePlanes([&] { planes.erase(planes.begin() + static_cast<std::ptrdiff_t>(i)); }); });
        continue;  // the next plane now holds this place
      }
      ++i;
    }
    // The toolbar's plane box must not go on offering a plane that is gone.
    if (planes.size() != before) doc_.UpdatePlaneCombo();
  }
  if (!netlistPromptArmed_ || !doc_.IsNetlistNewer()) return;
  if (!host_.AskOkCancel("Netlist is Newer, Reload Netlist?")) {
    netlistPromptArmed_ = false;
    return;
  }
  const CKyraxDoc::ChangeMark mark = doc_.GetChangeMark();
  AutoBackup(settings);
  if (services->ReloadNetlist(doc_, doc_.m_strNetlistPath)) {
    leftPaneAfterNetlist_ = true;
  } else {
    // The design is back as it was, and so is its mark. The load has said why it failed:
    // asked again at every activation, the user could only fail again.
    doc_.PutChangeMarkBack(mark);
    netlistPromptArmed_ = false;
  }
  Redraw(true);
}

// ---------------------------------------------------------------------------------------------
// Settings, selection filters, toolbar combos

void CKyraxView::RegisterSettingsCommands(CommandTarget& t) {
  static constexpr std::pair<unsigned, unsigned> kFilters[] = {
      {ID_SELECT_POINTS, 0x1},          {ID_SELECT_SEGMENTS, 0x2},        {ID_SELECT_LINES, 0x4},
      {ID_SELECT_NETS, 0x8},            {ID_SELECT_BLOCKS, 0x10},         {ID_SELECT_COMPONENTS, 0x100},
      {ID_SELECT_PADS, 0x200},          {ID_SELECT_TEXTS, 0x400},         {ID_SELECT_VIAS, 0x800},
      {ID_SELECT_PLANES, 0x1000},       {ID_SELECT_NON_ELECTRICAL, 0x10000000},
      {ID_SELECT_ELECTRICAL, 0x20000000}};
  for (const auto& [id, bits] : kFilters) {
    // The filter is stored with the design: each switch is an undo step of its own.
    t.On(id, [this, b = bits] { doc_.RunAsUndoStep([this, b] { doc_.ToggleSelFilter(b); }); });
    t.OnUpdate(id, [this, b = bits, planes = id == ID_SELECT_PLANES](CommandState& s) {
      s.SetCheck(doc_.IsSelFilter(b));
      s.Enable(doc_.IsEditState(kEditReady) && (!planes || !doc_.m_pPlanes.empty()));  // ready alone: selection
    });
  }
  t.On(ID_SELECT_ONLY_AT_WORKLAYER, [this] {
    doc_.m_bOnlyAtWorkLayer = !doc_.m_bOnlyAtWorkLayer;
    doc_.UpdateLayerMask();
  });
  t.OnUpdate(ID_SELECT_ONLY_AT_WORKLAYER, [this](CommandState& s) { s.SetCheck(doc_.m_bOnlyAtWorkLayer); });
  t.On(ID_SELECT_TRACKS_OF_COMPONENTS,
       [this] { doc_.RunAsUndoStep([this] { doc_.m_bTracksOfComps = !doc_.m_bTracksOfComps; }); });
  t.OnUpdate(ID_SELECT_TRACKS_OF_COMPONENTS, [this](CommandState& s) { s.SetCheck(doc_.m_bTracksOfComps); });
  t.On(ID_SETTINGS_LOCK_RULER, [this] { doc_.m_bRulerLocked = !doc_.m_bRulerLocked; });
  t.OnUpdate(ID_SETTINGS_LOCK_RULER, [this](CommandState& s) { s.SetCheck(doc_.m_bRulerLocked); });
  t.On(ID_SETTINGS_PENSTYLE_45, [this] { doc_.RunAsUndoStep([this] { doc_.m_bPenstyle45 = !doc_.m_bPenstyle45; }); });
  t.OnUpdate(ID_SETTINGS_PENSTYLE_45, [this](CommandState& s) { s.SetCheck(doc_.m_bPenstyle45); });

  t.On(ID_LAYER_SELECTION, [this] {
    ComboEntry entry;
    if (!host_.GetComboChoice(ComboKind::Layer, entry)) return;
    const std::string name = entry.text.substr(0, entry.text.find('*'));
    int layer = 2;  // a name that matches no layer
    for (int i = 1; i < CKyraxDoc::kLayerCount; ++i) {
      if (doc_.m_pLayers->GetLayerName(i) == name) {
        layer = i;
        break;
      }
    }
    if (doc_.SetCurLayer(layer)) Redraw(true);
    host_.TakeFocus();
    doc_.MarkLayerChoice();
  });
  t.On(ID_SELECT_PEN, [this] {
    ComboEntry entry;
    if (!host_.GetComboChoice(ComboKind::Pen, entry)) return;
    // The pens live in the nets and lines, which undo puts back whole: the choice is a step of its own, or
    // undoing an older step would take it back unasked.
    doc_.RunAsUndoStep([&] { doc_.SetCurPen(entry.value); });
    host_.TakeFocus();
  });
  t.On(ID_PADSTACK_ARRAY, [this] {
    ComboEntry entry;
    if (!host_.GetComboChoice(ComboKind::PadStack, entry)) return;
    CPadStackArray& stacks = doc_.GetCacheLibrary().GetPadStacks();
    const int index = stacks.FindPadStack(entry.text);
    // The default padstack is stored in the design's library, which undo puts back whole: the choice is an undo
    // step of its own, or undoing an older step would take it back unasked.
    if (index >= 0) doc_.RunAsUndoStep([&] { stacks.SetDefaultPadStack(doc_.m_nPadComboMode, index); });
    host_.TakeFocus();
    Redraw(false);
  });
  t.On(ID_SELECT_NET, [this] {
    ComboEntry entry;
    if (!host_.GetComboChoice(ComboKind::Net, entry)) return;
    doc_.m_pNets->SetCurNet(entry.value);
    host_.TakeFocus();
    Redraw(true);
  });
}

// ---------------------------------------------------------------------------------------------
// Context menu

std::vector<unsigned> CKyraxView::ContextMenuItems() {
  MenuItems menu({ID_EDIT_END_MODE, ID_3D_DRAW_ALL});
  std::vector<unsigned>& items = menu.items;
  const unsigned tool = doc_.GetTool();
  const ToolFamily family = FamilyOf(tool);
  ToolHandler* handler = GetToolHandler(family);
  // The owners that fill the menu themselves: lines, pads and the drawing track tools everywhere,
  // components and texts in a design.
  const bool ownerMenu = family == ToolFamily::kLines || family == ToolFamily::kPads ||
                         (family == ToolFamily::kTracks && IsTrackEditTool(tool)) ||
                         (!doc_.IsShapeEditDoc() && (family == ToolFamily::kComponents || family == ToolFamily::kTexts));
  if (doc_.IsShapeEditDoc()) {
    items[0] = ID_FILE_CLOSE;
    items.push_back(0);
    if (ownerMenu) {
      if (handler) handler->OnContextMenu(*this, menu);
    } else if (tool == CKyraxDoc::kToolSelect) {
      if (doc_.GetSelCount() > 0) {
        for (unsigned id : {ID_EDIT_COPY_SELECTION, ID_EDIT_COPY_ARRAY, ID_EDIT_DELETE_SELECTION, 33093u, 33094u,
                            ID_EDIT_CHANGE_LAYER_SELECTION})
          items.push_back(id);
      } else if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
        for (unsigned id : {ID_LINES_ADD, ID_LINES_ADD_CIRCLES, ID_LINES_ADD_ELLIPSES, ID_LINES_ADD_RECTANGLES,
                            ID_LINES_ADD_COILS, ID_LINES_EDIT, ID_LINES_COPY, ID_LINES_DELETE, ID_LINES_DELETE_SEGMENTS,
                            0u, ID_PADS_ADD_MANUALLY, ID_PADS_COPY, ID_PADS_DELETE, ID_PADS_MOVE_ROTATE,
                            ID_PADS_ROTATE, ID_PADS_REPLACE, ID_PADS_SET_ORDER, 0u, ID_SELECT_POINTS,
                            ID_SELECT_LINES, 0u, ID_SELECT_PADS})
          items.push_back(id);
      }
    }
  } else if (ownerMenu) {
    if (handler) handler->OnContextMenu(*this, menu);
  } else if (family == ToolFamily::kPlanes || family == ToolFamily::kPlaneBands) {
    doc_.AddPlaneContextMenu(*this, menu);
  } else if (tool == CKyraxDoc::kToolSelect) {
    const int state = doc_.GetEditState();
    auto editItems = [&](bool save) {
      for (unsigned id : {0u, 33093u, 33094u, 0u, ID_EDIT_CHANGE_LAYER_SELECTION, ID_EDIT_CHANGE_PEN_SELECTION, 0u,
                          ID_EDIT_COPY_SELECTION, ID_EDIT_COPY_ARRAY})
        items.push_back(id);
      if (save) items.push_back(33096);
      if (doc_.m_pComponents->GetSelCount() > 0) items.push_back(33087);
      items.push_back(0);
      items.push_back(ID_EDIT_DELETE_SELECTION);
    };
    if (state == kEditReady) {
      for (unsigned id : {0u, ID_SELECT_NON_ELECTRICAL, ID_SELECT_ELECTRICAL, 0u, ID_SELECT_POINTS, ID_SELECT_LINES,
                          ID_SELECT_NETS, ID_SELECT_BLOCKS, 0u, ID_SELECT_COMPONENTS, ID_SELECT_TRACKS_OF_COMPONENTS,
                          ID_SELECT_PADS})
        items.push_back(id);
    } else if (state == kEditDrag) {
      editItems(false);
    } else if (state != 0x2000 && doc_.GetSelCount() > 0) {
      editItems(true);
    }
  } else if (doc_.IsEditState(kEditReady)) {  // ready alone: machine
    items[0] = CKyraxDoc::IsCopperLayer(doc_.GetCurLayer()) ? ID_TRACKS_EDIT : ID_LINES_EDIT;
    items.push_back(ID_COMP_MOVE_ROTATE);
    items.push_back(32886);
  }
  for (unsigned id : {0u, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_WINDOW, ID_VIEW_ZOOM_ALL}) items.push_back(id);
  // An entry with no text would be a blank row that does nothing (the track tool's 33102).
  std::erase_if(items, [](unsigned id) { return id != 0 && ContextMenuText(id).empty(); });
  return items;
}

CKyraxView::CursorShape CKyraxView::GetCursorShape() const {
  const unsigned tool = doc_.GetTool();
  if (doc_.m_cPrevKey == 'Z') return CursorShape::kZoom;
  if (tool == ID_BOARD_SIZE) return CursorShape::kBoardSize;
  if (longCrosshair_ || diagonalCrosshair_) return CursorShape::kCrosshair;
  if (doc_.IsEditState(kEditDrag) || doc_.IsEditState(0x40000400)) return CursorShape::kDrag;
  if (doc_.m_bZoomWindow) return CursorShape::kBoardSize;
  if (tool == CKyraxDoc::kToolSelect && !doc_.IsEditState(kEditSelected)) return CursorShape::kSelect;
  if (doc_.IsTooltipAtCursor() && tool != CKyraxDoc::kToolSelect && tool != kToolConnectPins)
    return CursorShape::kTooltip;
  return CursorShape::kDefault;
}
