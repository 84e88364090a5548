/*
 * Supplies the rows, titles, printing and key and click handling of the board window's panes. The
 * bottom pane shows its plain lines, or a table of design-rule violations whenever the net list
 * holds errors. The left pane lists components, or the to-do lines of unrouted nets while a track
 * tool is active. The mini view draws the board at a reduced scale, with the visible area and the
 * pins. Each pane works out its mode from the document on every call, so row counts change with
 * the error count or the tool. Keys move a row index on key-down; the key-up then selects, picks
 * or visits that row's object.
 */
#include "view/PaneModels.h"

#include <algorithm>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/DrawContext.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/Text.h"

namespace {

std::string TrimLeft(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// Both panes move their cursor row alike: the cursor and paging keys, held to the rows there are. True when it moved.
bool MoveRowByKey(int vk, int pageRows, int last, int& cur, int& prev) {
  prev = cur;
  // last is the highest row index, so with one row or none nothing can move; prev still takes cur
  // first.
  if (last <= 0) return false;
  int row = cur;
  switch (vk) {
    // Page keys step at least one row even when pageRows is zero or negative.
    case 33: row -= std::max(pageRows, 1); break;  // Page Up
    case 34: row += std::max(pageRows, 1); break;  // Page Down
    case 35: row = last; break;                    // End
    case 36: row = 0; break;                       // Home
    case 38: --row; break;                         // Up
    case 40: ++row; break;                         // Down
    default: return false;
  }
  // With cur 3 and last 5, Page Down with pageRows 10 gives 13, which is held to 5.
  row = std::clamp(row, 0, last);
  if (row == cur) return false;
  cur = row;
  return true;
}

}  // namespace

int CBottomView::GetMode() const { return doc_.m_pNets->GetErrorCount() > 0 ? 2 : 1; }

int CBottomView::GetRowCount() const {
  return GetMode() == 2 ? doc_.m_pNets->GetErrorCount() : static_cast<int>(doc_.m_aBottomLines.size());
}

const std::vector<std::string>& CBottomView::GetTitles() {
  static const std::vector<std::string> titles = {"Nr", "Layer", "Net", "Object", "X:", "Y:", "Net", "Object", "X:", "Y"};
  return titles;
}

int CBottomView::GetPrintPageCount() const {
  // Integer division plus one, so any error count short of a full page still yields page 1; mode 1
  // prints no pages.
  return GetMode() == 2 ? GetRowCount() / CLeftPane::kRowsPerPage + 1 : 0;
}

// Each page carries its share of the violation table, as the pane shows it, so a print is never blank.
bool CBottomView::PrintPage(DrawContext& dc, int page, int ppi, int width, int height) const {
  const int pages = GetPrintPageCount();
  if (page < 1 || page > pages || ppi < 1) return false;
  // Twips become device pixels: at 300 ppi, 720 twips give 150 px. The product is taken in 64
  // bits.
  auto px = [ppi](int twips) { return static_cast<int>(int64_t{twips} * ppi / 1440); };
  DcFont font;
  font.height = std::max(1, px(180));
  const DcFont oldFont = dc.SelectFont(font);
  dc.SetBkMode(1);
  dc.SetTextColor(0);
  // The line pitch is the height of "Xg", which has both an ascender and a descender, plus a gap
  // of 20 twips, at least 1 px.
  const int line = dc.GetTextExtent("Xg").cy + std::max(1, px(20));
  // The pane's columns, spread over the sheet between margins of half an inch.
  const int left = px(720), span = std::max(1, width - 2 * left);
  // Offsets are in 78ths of span. With span 2000 px, the first "Net" column (13) lands 2000*13/78
  // = 333 px past the left margin.
  static constexpr int kColumnEighths[kTitleColumns] = {0, 4, 13, 22, 31, 38, 45, 54, 63, 70};
  auto row = [&](int y, const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size() && i < static_cast<size_t>(kTitleColumns); ++i)
      dc.TextOut(left + span * kColumnEighths[i] / 78, y, cells[i]);
  };
  row(line, GetTitles());
  // The page label ends at the right margin: its width is measured first and subtracted.
  dc.TextOut(width - left - dc.GetTextExtent(StrFormat("Page %d of %d", page, pages)).cx, line,
             StrFormat("Page %d of %d", page, pages));
  const int first = (page - 1) * CLeftPane::kRowsPerPage;
  const int last = std::min(page * CLeftPane::kRowsPerPage, GetRowCount());
  int y = 3 * line;
  // Rows stop at the page's share or once less than one line is left above the bottom of the
  // sheet.
  for (int r = first; r < last && y < height - line; ++r, y += line) row(y, GetRow(r));
  dc.SelectFont(oldFont);
  return true;
}

std::vector<std::string> CBottomView::GetRow(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  if (GetMode() == 1) return {doc_.m_aBottomLines[static_cast<size_t>(row)]};
  const CNetErrorRec& e = doc_.m_pNets->GetError(row);
  const int u = doc_.m_nUnits;
  // Numbers are shown 1-based; the net, object and position of each side come from the error
  // record.
  return {std::to_string(row + 1),
          TrimLeft(doc_.m_pLayers->GetLayerName(e.layer)),
          doc_.m_pNets->GetNetName(e.netA),
          e.objectA,
          FormatLength(u, e.posA.x),
          FormatLength(u, e.posA.y),
          doc_.m_pNets->GetNetName(e.netB),
          e.objectB,
          FormatLength(u, e.posB.x),
          FormatLength(u, e.posB.y)};
}

bool CBottomView::OnClickLine(int line) {
  // line counts from 1. Outside mode 2 the row is stored unclamped and nothing is visited.
  m_nCurRow = line - 1;
  if (GetMode() != 2) return false;
  m_nCurRow = std::max(std::min(m_nCurRow, GetRowCount() - 1), 0);
  return GoToError();
}

bool CBottomView::OnKeyDown(int vk, int pageRows) {
  return MoveRowByKey(vk, pageRows, GetRowCount() - 1, m_nCurRow, m_nPrevRow);
}

bool CBottomView::OnKeyUp(int vk) {
  // Codes 33 to 40 are the paging, End, Home and arrow keys. Left and right (37, 39) pass here,
  // but key-down does not move the row for them.
  if (vk < 33 || vk > 40) return false;
  const bool visited = GetMode() == 2 && GoToError();
  m_nPrevRow = m_nCurRow;
  return visited;
}

bool CBottomView::GoToError() {
  if (GetMode() != 2 || !doc_.m_bShowBottomPane) return false;
  if (m_nCurRow < 0 || m_nCurRow >= doc_.m_pNets->GetErrorCount()) return false;
  const CNetErrorRec e = doc_.m_pNets->GetError(m_nCurRow);  // a copy: the tool change may touch the list
  doc_.SetTool(ID_TRACKS_EDIT);
  doc_.SetCurLayer(e.layer);
  doc_.m_pNets->SetCurNet(e.netA);
  doc_.m_ptCursor = e.posA;
  // A zoom above 4000 is brought down to 4000 before centring; smaller zooms are kept.
  if (doc_.m_nZoom > 4000) doc_.SetZoom(4000);
  doc_.CenterOnCursor();
  doc_.UpdateAllViews(ID_VIEW_REDRAW);
  return true;
}

int CLeftPane::GetMode() const {
  return doc_.IsTool(ID_TRACKS_EDIT) || doc_.IsTool(ID_TRACKS_ADD) ? 2 : 1;
}

int CLeftPane::GetRowCount() const {
  return GetMode() == 2 ? static_cast<int>(doc_.m_pNets->GetToDoLines().size()) : doc_.GetComponentCount();
}

std::vector<std::string> CLeftPane::GetRow(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  if (GetMode() == 2) {
    const std::string& line = doc_.m_pNets->GetToDoLines()[static_cast<size_t>(row)];
    // To-do lines are read in fixed columns: 0-4 the count, 5-16 the net name and 16-21 the pins.
    // A field starting past the end of a short line is empty.
    auto field = [&](size_t from, size_t to) { return from < line.size() ? line.substr(from, to - from) : std::string(); };
    return {TrimRight(field(0, 4)), TrimRight(field(5, 16)), TrimRight(field(16, 21))};
  }
  const CComponentArray& comps = *doc_.m_pComponents;
  const CRect board(0, 0, doc_.GetBoardWidth(), doc_.GetBoardHeight());
  // "+=" marks a component that does not meet the board rectangle; a component on the board gets
  // an empty first cell.
  return {comps.IntersectsRect(row, board) ? std::string() : std::string("+="), comps.GetReference(row),
          comps.GetType(row), comps.GetShapeName(row)};
}

std::vector<PaneColumn> CLeftPane::GetColumns() const {
  // The counts stand right-aligned against the names between them.
  if (GetMode() == 2) return {{35, true}, {40, false}, {135, true}};
  return {{0, false}, {20, false}, {120, false}, {220, false}};
}

std::vector<std::string> CLeftPane::GetTitles() const {
  if (GetMode() == 2) return {"ToDo", "NetName", "Pins"};
  return {"", "Ref.", "Type", "Shape"};  // no title over the outside-the-board mark
}

std::string CLeftPane::GetTotalLine() const { return StrFormat("Total: %d", doc_.m_pNets->GetTotalToDo()); }

void CLeftPane::OnClickLine(int line) {
  // With no rows, this gives max(-1, 0) = 0.
  m_nCurRow = std::max(std::min(line - 1, GetRowCount() - 1), 0);
  if (GetMode() == 1) SelectCurComponent();
  else SelectCurToDoLine();
}

// The component at the cursor row selected alone and picked; false when the row names none.
bool CLeftPane::SelectRowComponent() {
  if (m_nCurRow < 0 || m_nCurRow >= doc_.GetComponentCount()) return false;
  // Everything is deselected first, so the row's component ends up the only one selected.
  doc_.SelectAll(false);
  doc_.m_pComponents->Select(m_nCurRow, true);
  doc_.m_nPickedComp = m_nCurRow;
  return true;
}

void CLeftPane::SelectCurComponent() {
  if (GetMode() != 1 || !doc_.m_bShowLeftPane || !doc_.IsTool(ID_COMP_MOVE_ROTATE)) return;
  if (!SelectRowComponent()) return;
  const CRect board(0, 0, doc_.GetBoardWidth(), doc_.GetBoardHeight());
  // A component on the board gets edit state 1; one wholly outside it is put straight into
  // kEditPicked.
  doc_.SetEditState(doc_.m_pComponents->IntersectsRect(m_nCurRow, board) ? 1 : kEditPicked);
  doc_.UpdateAllViews(0);
}

bool CLeftPane::OnKeyDown(int vk, int pageRows) {
  return MoveRowByKey(vk, pageRows, GetRowCount() - 1, m_nCurRow, m_nPrevRow);
}

void CLeftPane::OnKeyUp(int vk) {
  // Enter picks the row's component in mode 1 and does nothing in mode 2.
  if (vk == 13) {
    if (GetMode() == 1) PickCurComponent();
    return;
  }
  if (vk < 33 || vk > 40) return;
  if (GetMode() == 1) SelectCurComponent();
  else SelectCurToDoLine();
  m_nPrevRow = m_nCurRow;
}

bool CLeftPane::RowShowsRatsnest(int row) const {
  if (GetMode() != 1 || row < 0 || row >= doc_.GetComponentCount()) return false;
  const CComponent* c = doc_.m_pComponents->GetComponent(row);
  return c && c->IsShowRatsnest();
}

bool CLeftPane::IsCurRowShowingRatsnest() const { return RowShowsRatsnest(m_nCurRow); }

void CLeftPane::ToggleCurRowRatsnest() {
  // A row that names no component changes nothing.
  if (GetMode() != 1 || m_nCurRow < 0 || m_nCurRow >= doc_.GetComponentCount()) return;
  CComponent* c = doc_.m_pComponents->GetComponent(m_nCurRow);
  if (!c) return;
  // The design file keeps it: a step of its own, or part of the edit the tool holds.
  doc_.RunAsUndoStep([&] {
    c->SetShowRatsnest(!c->IsShowRatsnest());
    doc_.SetModified();
  });
  doc_.UpdateAllViews(0);
}

int CLeftPane::GetPlacingPageCount() const {
  if (GetMode() != 1) return 0;
  return doc_.GetComponentCount() / kRowsPerPage + 1;
}

std::vector<std::string> CLeftPane::GetPlacingRow(int k) const {
  const CComponentArray& comps = *doc_.m_pComponents;
  if (k < 0 || k >= comps.GetSize()) return {};
  const CPoint pos = comps.GetPos(k);
  const int unit = doc_.GetDisplayUnit();
  return {std::to_string(k + 1),
          comps.GetReference(k),
          comps.GetType(k),
          comps.GetShapeName(k),
          FormatLength(unit, pos.x),
          FormatLength(unit, pos.y),
          StrFormat("%9.3f", comps.GetRotation(k) * 0.001),
          YesNoText(comps.IsMirrored(k))};
}

namespace {
// The design's file name in the page's text (Windows-1252); a letter that text has not prints as '?'.
std::string DesignTextOfName(const PathName& name) { return name.ToDesignText().value_or(Utf8ToCp1252(name.Bytes())); }
}  // namespace

bool CLeftPane::PrintPlacingPage(DrawContext& dc, int page, int ppi, int width, int height, const std::string& now,
                                 const std::string& version) const {
  const int pages = GetPlacingPageCount();
  if (page < 1 || page > pages || ppi < 1) return false;
  // Positions are given in twips (1/1440 inch) from the sheet's top left.
  auto px = [ppi](int twips) { return static_cast<int>(int64_t{twips} * ppi / 1440); };
  DcFont font;
  font.face = "DejaVu Sans";
  font.height = std::max(1, px(180));  // 9 points
  const DcFont oldFont = dc.SelectFont(font);
  dc.SetBkMode(1);  // transparent
  dc.SetTextColor(0);
  const int line = dc.GetTextExtent("Xg").cy + std::max(1, px(20));
  // left takes its x in twips and starts the text there; right takes a pixel x and ends the text
  // there.
  auto left = [&](int twips, int y, const std::string& text) { dc.TextOut(px(twips), y, text); };
  auto right = [&](int xPx, int y, const std::string& text) { dc.TextOut(xPx - dc.GetTextExtent(text).cx, y, text); };

  // Header: the file name, the page, a rule and the column titles.
  left(720, line, "Placing Info: " + DesignTextOfName(doc_.GetDesignFileName()));
  right(width - px(720), line, StrFormat("Page %d of %d", page, pages));
  const DcPen rule{0, std::max(1, px(22)), 0};
  const DcPen oldPen = dc.SelectPen(rule);
  dc.MoveTo(px(720), 2 * line + px(72));
  dc.LineTo(width - px(720), 2 * line + px(72));
  // The titles sit on the third line, below the rule; the component rows begin on the fourth.
  const int titles = 3 * line;
  left(720, titles, "Nr.");
  left(1440, titles, "Reference");
  left(2880, titles, "Type");
  left(4320, titles, "Shape");
  right(px(7200), titles, "Position X");
  right(px(8640), titles, "Position Y");
  right(px(9720), titles, "Rotation");
  left(10008, titles, "Mirror");

  const int first = (page - 1) * kRowsPerPage;
  const int last = std::min(page * kRowsPerPage, doc_.GetComponentCount());
  int y = 4 * line;
  for (int k = first; k < last; ++k, y += line) {
    const std::vector<std::string> cells = GetPlacingRow(k);
    left(720, y, cells[0]);
    left(1440, y, cells[1]);
    left(2880, y, cells[2]);
    left(4320, y, cells[3]);
    right(px(7200), y, cells[4]);
    right(px(8640), y, cells[5]);
    right(px(9720), y, cells[6]);
    left(10008, y, cells[7]);
  }

  // Footer: a rule, the time stamp and the program's version.
  const int footer = height - 2 * line;
  dc.MoveTo(px(720), footer - px(72));
  dc.LineTo(width - px(720), footer - px(72));
  left(720, footer, "TimeStamp: " + now);
  right(width - px(720), footer, "Kyrax PCB " + version + " ");
  // The pen and the font are restored so the caller's DC is left as it was given.
  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
  return true;
}

void CLeftPane::PickCurComponent() {
  if (GetMode() != 1 || !doc_.m_bShowLeftPane || m_nCurRow < 0 || m_nCurRow >= doc_.GetComponentCount()) return;
  doc_.SetTool(ID_COMP_MOVE_ROTATE);
  // The row was checked above, so the result of SelectRowComponent is not needed.
  SelectRowComponent();
  doc_.SetEditState(kEditPicked);
  doc_.UpdateAllViews(0);
}

void CLeftPane::SelectCurToDoLine() {
  const int count = static_cast<int>(doc_.m_pNets->GetToDoLines().size());
  if (GetMode() != 2 || !doc_.m_bShowLeftPane || m_nCurRow < 0 || count == 0) return;
  // A row past the list's end is held to the last to-do line before it is selected.
  m_nCurRow = std::min(m_nCurRow, count - 1);
  doc_.m_pNets->SelectToDoLine(doc_, m_nCurRow);
}

bool CLeftPane::CenterOnCurComponent() {
  if (GetMode() != 1 || !doc_.m_bShowLeftPane || !doc_.IsTool(ID_COMP_MOVE_ROTATE)) return false;
  // The selection is cleared even when the row then turns out to name no component.
  doc_.SelectAll(false);
  if (m_nCurRow < 0 || m_nCurRow >= doc_.GetComponentCount()) return false;
  doc_.m_ptCursor = doc_.m_pComponents->GetRectCenter(m_nCurRow);
  if (doc_.m_nZoom > 4000) doc_.SetZoom(4000);
  doc_.CenterOnCursor();
  doc_.UpdateAllViews(ID_VIEW_REDRAW);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Mini view

int64_t CMiniView::Scale(int64_t boardW, int64_t boardH, int clientW, int clientH, bool heightToo) {
  // length / s <= limit  <=>  s >= length / (limit + 1) + 1
  auto fit = [](int64_t length, int64_t limit) { return length <= limit ? 1 : length / (limit + 1) + 1; };
  // The scale is never below 100 board units per mini pixel.
  int64_t s = std::max<int64_t>(100, fit(boardW, std::max(clientW, 0)));
  // Only OnButtonUp fits the height too; Paint and WantedHeight fit the width alone.
  if (heightToo) s = std::max(s, fit(boardH, std::max(clientH, 0)));
  return s;
}

int CMiniView::WantedHeight(int clientW) const {
  if (clientW < kMinSize) return kMinSize;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), clientW, 0, false);
  // The board's height at the width-only scale, held between kMinSize and 100000 pixels.
  return static_cast<int>(std::clamp<int64_t>(doc_.GetBoardHeight() / s, kMinSize, 100000));
}

bool CMiniView::Paint(RasterSurface& surface, int boardViewW, int boardViewH) const {
  const int w = surface.Width(), h = surface.Height();
  if (w < kMinSize || h < kMinSize) return false;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), w, h, false);
  RasterDC dc(surface);
  dc.FillSolidRect(CRect(0, 0, static_cast<int>(doc_.GetBoardWidth() / s), static_cast<int>(doc_.GetBoardHeight() / s)),
                   kBoardColor);
  // The scroll offset is negated and scaled to place the visible area's top left.
  const int left = static_cast<int>(-int64_t{doc_.m_ptScroll.x} / s);
  const int top = static_cast<int>(-int64_t{doc_.m_ptScroll.y} / s);
  // f turns board-view pixels into mini pixels: with zoom 1000 and s 200, a view 600 px wide spans
  // 3000 mini pixels.
  const double f = static_cast<double>(doc_.m_nZoom) / static_cast<double>(s);
  const int64_t vw = static_cast<int64_t>(boardViewW * f), vh = static_cast<int64_t>(boardViewH * f);
  dc.FillSolidRect(CRect(left, top, ClampToInt32(left + vw), ClampToInt32(top + vh)), kWindowColor);
  const CNetArray& nets = *doc_.m_pNets;
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    for (const CmpPadRec& pin : net.GetPins())
      surface.SetPixelRaw(static_cast<int>(pin.x / s), static_cast<int>(pin.y / s), 0xFFFFFF);
    for (int i = 0; i < net.GetPointCount(); ++i) {
      // Only points with a pad stack (index 0 or more) are drawn.
      if (net.GetPointPadStack(i) < 0) continue;
      const CPoint p = net.GetPointPos(i);
      surface.SetPixelRaw(static_cast<int>(p.x / s), static_cast<int>(p.y / s), 0xFFFFFF);
    }
  }
  return true;
}

bool CMiniView::OnButtonUp(CPoint down, CPoint up, int clientW, int clientH) {
  if (clientW < kMinSize || clientH < kMinSize) return false;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), clientW, clientH, true);
  // A plain click centres the board on the clicked point, scaled back to board units.
  int64_t tx = up.x * s, ty = up.y * s;
  // It counts as a drag only when both the x and y movement exceed kDragSlop.
  if (std::abs(down.x - up.x) > kDragSlop && std::abs(down.y - up.y) > kDragSlop) {
    const int64_t l = std::min(down.x, up.x) * s, r = std::max(down.x, up.x) * s;
    const int64_t t = std::min(down.y, up.y) * s, b = std::max(down.y, up.y) * s;
    // The zoom is the dragged box's longer side over 1000: a 50 x 30 px drag at s 400 gives 20000
    // / 1000 = 20.
    doc_.SetZoom(ClampToInt32(std::max(r - l, b - t) / 1000));
    tx = l + (r - l) / 2;
    ty = t + (b - t) / 2;
  }
  doc_.CenterOn(ClampToInt32(tx), ClampToInt32(ty));
  return true;
}
