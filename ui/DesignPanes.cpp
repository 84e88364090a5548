#include "ui/DesignPanes.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"

namespace {

constexpr int kLineHeight = 14;
// Column positions of the violation table.
constexpr int kColumns[CBottomView::kTitleColumns] = {2, 42, 162, 262, 362, 442, 522, 622, 722, 822};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bottom view: item 0 is the title line in the table.

CBottomViewWindow::CBottomViewWindow(wxWindow* parent, CKyraxDoc& doc)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)), doc_(doc), model_(doc) {
  SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  doc_.AddView(this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    const int item = VirtualHitTest(e.GetY());
    ClickLine(item < 0 ? static_cast<int>(GetItemCount()) : item);
    e.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    doc_.m_bShowBottomPane = GetClientSize().y > 0;
    e.Skip();
  });
  Refill();
}

CBottomViewWindow::~CBottomViewWindow() { doc_.RemoveView(this); }

void CBottomViewWindow::Refill() {
  const size_t rows = static_cast<size_t>(model_.GetRowCount()) + (model_.GetMode() == 2 ? 1 : 0);
  SetItemCount(rows);
  Refresh(false);
}

void CBottomViewWindow::OnDocumentUpdate(unsigned) { Refill(); }

void CBottomViewWindow::OnCommand(unsigned id, int arg) {
  if (id != ID_VIEW_REDRAW) return;
  model_.SetCurRow(arg);
  Refill();
}

void CBottomViewWindow::ClickLine(int line) {
  if (model_.OnClickLine(line) && visited_) visited_();
  Refresh(false);
}

wxCoord CBottomViewWindow::OnMeasureItem(size_t) const { return kLineHeight; }

void CBottomViewWindow::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (!doc_.m_bShowBottomPane) return;
  if (model_.GetMode() == 1) {
    const auto cells = model_.GetRow(static_cast<int>(n));
    if (!cells.empty()) dc.DrawText(ToWx(cells[0]), rect.x + 2, rect.y);
    return;
  }
  const std::vector<std::string> cells =
      n == 0 ? CBottomView::GetTitles() : model_.GetRow(static_cast<int>(n) - 1);
  const bool current = n > 0 && static_cast<int>(n) - 1 == model_.GetCurRow();
  if (current) {
    dc.SetBrush(wxBrush(wxColour(0, 0, 200)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(*wxWHITE);
  }
  for (size_t i = 0; i < cells.size() && i < std::size(kColumns); ++i)
    dc.DrawText(ToWx(cells[i]), rect.x + kColumns[i], rect.y);
  if (current) dc.SetTextForeground(GetForegroundColour());
}

// ---------------------------------------------------------------------------------------------
// Left pane

CLeftPaneWindow::CLeftPaneWindow(wxWindow* parent, CKyraxDoc& doc)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)), doc_(doc), model_(doc) {
  SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  doc_.AddView(this);
  SetItemCount(static_cast<size_t>(model_.GetRowCount()));
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    if (model_.OnClickRow(GetSelection()) && visited_) visited_();
  });
}

CLeftPaneWindow::~CLeftPaneWindow() { doc_.RemoveView(this); }

void CLeftPaneWindow::OnDocumentUpdate(unsigned) {
  SetItemCount(static_cast<size_t>(model_.GetRowCount()));
  Refresh(false);
}

wxCoord CLeftPaneWindow::OnMeasureItem(size_t) const { return kLineHeight; }

void CLeftPaneWindow::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  dc.DrawText(ToWx(model_.GetRow(static_cast<int>(n))), rect.x + 2, rect.y);
}

// ---------------------------------------------------------------------------------------------
// Mini view

CMiniViewWindow::CMiniViewWindow(wxWindow* parent, CKyraxDoc& doc, std::function<wxSize()> boardViewSize)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)),
      doc_(doc),
      model_(doc),
      boardViewSize_(std::move(boardViewSize)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  doc_.AddView(this);
  Bind(wxEVT_PAINT, &CMiniViewWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    down_ = e.GetPosition();
    if (!HasCapture()) CaptureMouse();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (HasCapture()) ReleaseMouse();
    const wxSize size = GetClientSize();
    if (model_.OnButtonUp(CPoint(down_.x, down_.y), CPoint(e.GetX(), e.GetY()), size.x, size.y)) {
      doc_.UpdateAllViews(ID_VIEW_REDRAW);
      if (visited_) visited_();
    }
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

CMiniViewWindow::~CMiniViewWindow() { doc_.RemoveView(this); }

void CMiniViewWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  surface_.Resize(size.x, size.y, RGB(0x60, 0x60, 0x60));
  const wxSize board = boardViewSize_ ? boardViewSize_() : wxSize();
  if (!model_.Paint(surface_, board.x, board.y)) {
    dc.SetBackground(wxBrush(wxColour(0x60, 0x60, 0x60)));
    dc.Clear();
    return;
  }
  dc.DrawBitmap(wxBitmap(SurfaceToImage(surface_, wxRect(0, 0, size.x, size.y))), 0, 0);
}
