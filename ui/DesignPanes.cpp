/*
 * Three document views: a bottom list pane, a left list pane and a mini view, each joining the
 * document with AddView in its constructor and leaving with RemoveView in its destructor. The list
 * panes are virtual list boxes drawn row by row from their models; document updates call Refill to
 * reset the item count, and an ID_VIEW_REDRAW command moves the model's cursor row. Movement keys
 * become key codes: the models move the cursor by them on key down and act on them at key up. The
 * mini view paints its model's surface and hands each press and release to the model.
 */
#include "ui/DesignPanes.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include "ui/HelpViewer.h"
#include "core/CommandIds.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "platform/wx/ContextMenu.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"
#include "ui/PanePrintout.h"
#include "ui/WxIds.h"

namespace {

// Every row's height, and the unit of a key page: a pane 100 pixels high pages by 7 rows.
constexpr int kLineHeight = 14;
// The panes' own menu items: ids of their own, so that the program's command states (File/Save,
// Print Preview ...) do not take them over.
constexpr int ID_LEFT_PANE_SHOW_RATSNEST = wxID_HIGHEST + 901;
constexpr int ID_LEFT_PANE_SAVE = wxID_HIGHEST + 902;
constexpr int ID_BOTTOM_PANE_SAVE = wxID_HIGHEST + 903;
constexpr int ID_PANE_PRINT_DIRECT = wxID_HIGHEST + 904;
constexpr int ID_PANE_PRINT_PREVIEW = wxID_HIGHEST + 905;

// The movement keys as Windows key codes; 0 for any other key.
int PaneKey(int wxKey) {
  switch (wxKey) {
    // The main keys and the numeric keypad keys map to the same code.
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return 33;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return 34;
    case WXK_END: case WXK_NUMPAD_END: return 35;
    case WXK_HOME: case WXK_NUMPAD_HOME: return 36;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return 37;
    case WXK_UP: case WXK_NUMPAD_UP: return 38;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return 39;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return 40;
    default: return 0;
  }
}
// Column positions of the violation table.
constexpr int kColumns[CBottomView::kTitleColumns] = {2, 42, 162, 262, 362, 442, 522, 622, 722, 822};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bottom view: item 0 is the title line in the table.

CBottomViewWindow::CBottomViewWindow(wxWindow* parent, CKyraxDoc& doc)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)), doc_(doc), model_(doc) {
  SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  doc_.AddView(this);
  // A click below the last item gets -1 from the hit test and is passed as the item count, one
  // past the last row; Skip lets the list box handle the click as well.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    const int item = VirtualHitTest(e.GetY());
    ClickLine(item < 0 ? static_cast<int>(GetItemCount()) : item);
    e.Skip();
  });
  BindHelpKey(this, [] { return 0x10000ul + ID_VIEW_BOTTOM_PANE; });
  // The keys walk the messages or the violations; releasing one shows the violation on the board.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    const int vk = PaneKey(e.GetKeyCode());
    if (vk == 0) {
      e.Skip();
      return;
    }
    // Rows that fit in the pane, at least 1 so that a tiny pane still pages.
    const int page = std::max(GetClientSize().y / kLineHeight, 1);
    if (model_.OnKeyDown(vk, page)) {
      // In mode 2 item 0 is the title, so the cursor row sits one item lower; mode 1 has no title
      // row.
      ScrollToRow(static_cast<size_t>(model_.GetCurRow()) + (model_.GetMode() == 2 ? 1 : 0));
      Refresh(false);
    }
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    const int vk = PaneKey(e.GetKeyCode());
    // The board follows; the keys stay here so the next violation is one key away.
    if (vk != 0) model_.OnKeyUp(vk);
    // Repainted on every key release, movement key or not.
    Refresh(false);
    e.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // The pane counts as shown while it has height; at zero height OnDrawItem draws nothing.
    doc_.m_bShowBottomPane = GetClientSize().y > 0;
    e.Skip();
  });
  // Its own menu: the violation table prints; Save has nothing behind it and is shown greyed, as the menus show such
  // an entry.
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    const bool errors = model_.GetMode() == 2;
    wxMenu menu;
    menu.Append(ID_BOTTOM_PANE_SAVE, "Save")->Enable(false);
    // Printing is offered only in mode 2, the violation table.
    menu.Append(ID_PANE_PRINT_DIRECT, "Print Direct")->Enable(errors);
    menu.Append(ID_PANE_PRINT_PREVIEW, "Print Preview")->Enable(errors);
    // A menu called up from the keyboard has no position and opens 5 pixels in from the pane's
    // corner; ShowContextMenu takes client coordinates.
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? ClientToScreen(wxPoint(5, 5)) : e.GetPosition();
    ShowContextMenu(*this, menu, ScreenToClient(at));
  });
  // One handler per print mode, each on its own id; both print from the model's page count and
  // page painter under the title Errors.
  for (const bool preview : {false, true}) {
    Bind(wxEVT_MENU, [this, preview](wxCommandEvent&) {
      const PanePrintSource source{[this] { return model_.GetPrintPageCount(); },
                                   [this](DrawContext& dc, int page, int ppi, int w, int h) {
                                     return model_.PrintPage(dc, page, ppi, w, h);
                                   }};
      PrintPaneList(this, source, "Errors", preview);
    }, preview ? ID_PANE_PRINT_PREVIEW : ID_PANE_PRINT_DIRECT);
  }
  // Sets the item count before the first paint.
  Refill();
}

CBottomViewWindow::~CBottomViewWindow() { doc_.RemoveView(this); }

void CBottomViewWindow::Refill() {
  // Mode 2 adds the title row: 5 violations make 6 items.
  const size_t rows = static_cast<size_t>(model_.GetRowCount()) + (model_.GetMode() == 2 ? 1 : 0);
  SetItemCount(rows);
  Refresh(false);
}

void CBottomViewWindow::OnDocumentUpdate(unsigned) { Refill(); }

void CBottomViewWindow::OnMessageLinesChanged() {
  Refill();
  // Only mode 1 follows the newest line, and an empty list is left alone so that no row -1 is set.
  if (model_.GetMode() != 1 || GetItemCount() == 0) return;
  // The cursor row goes along, so that the keys walk back from the newest line.
  model_.SetCurRow(static_cast<int>(GetItemCount()) - 1);
  ScrollToRow(GetItemCount() - 1);
}

void CBottomViewWindow::OnCommand(unsigned id, int arg) {
  // Only ID_VIEW_REDRAW is handled; its arg becomes the cursor row.
  if (id != ID_VIEW_REDRAW) return;
  model_.SetCurRow(arg);
  Refill();
}

void CBottomViewWindow::ClickLine(int line) {
  // visited_ runs only when the model reports that the click acted and a callback is set.
  if (model_.OnClickLine(line) && visited_) visited_();
  Refresh(false);
}

wxCoord CBottomViewWindow::OnMeasureItem(size_t) const { return kLineHeight; }

void CBottomViewWindow::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (!doc_.m_bShowBottomPane) return;
  if (model_.GetMode() == 1) {
    // Mode 1 rows have no title offset and draw only their first cell.
    const auto cells = model_.GetRow(static_cast<int>(n));
    // Message lines name the files they read, in the file system's UTF-8 among the program's words.
    if (!cells.empty()) dc.DrawText(ShownTextToWx(cells[0]), rect.x + 2, rect.y);
    return;
  }
  const std::vector<std::string> cells =
      n == 0 ? CBottomView::GetTitles() : model_.GetRow(static_cast<int>(n) - 1);
  // Item 0 is the title and is never drawn as current.
  const bool current = n > 0 && static_cast<int>(n) - 1 == model_.GetCurRow();
  if (current) {
    dc.SetBrush(wxBrush(wxColour(0, 0, 200)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(*wxWHITE);
  }
  // Cells beyond the ten column positions are not drawn.
  for (size_t i = 0; i < cells.size() && i < std::size(kColumns); ++i)
    dc.DrawText(ToWx(cells[i]), rect.x + kColumns[i], rect.y);
  // The text colour is put back so that later items drawn with this dc are not white.
  if (current) dc.SetTextForeground(GetForegroundColour());
}

// ---------------------------------------------------------------------------------------------
// Left pane

CLeftPaneWindow::CLeftPaneWindow(wxWindow* parent, CKyraxDoc& doc)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)), doc_(doc), model_(doc) {
  SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
  doc_.AddView(this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    // The pane takes the keys after a click (Enter picks, the arrows walk the list).
    SetFocus();
    const int item = VirtualHitTest(e.GetY());
    // Same convention as the bottom pane: a click below the last item passes the item count.
    model_.OnClickLine(item < 0 ? static_cast<int>(GetItemCount()) : item);
    Refresh(false);
  });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
    // A double click centres the board on the current component; visited_ runs only when that
    // succeeded.
    if (model_.CenterOnCurComponent() && visited_) visited_();
  });
  BindHelpKey(this, [] { return 0x10000ul + ID_VIEW_LEFT_PANE; });
  // The pane keeps its own cursor row: the keys move it, and act on it when released.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    const int vk = PaneKey(e.GetKeyCode());
    if (vk == 0) {
      e.Skip();
      return;
    }
    const int page = std::max(GetClientSize().y / kLineHeight, 1);
    if (model_.OnKeyDown(vk, page)) {
      // The left pane always has a title row, hence the +1.
      ScrollToRow(static_cast<size_t>(model_.GetCurRow()) + 1);
      Refresh(false);
    }
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    // Enter is recognised only on release: on key down PaneKey gives 0 for it and the event is
    // skipped, so Enter acts without moving the cursor.
    const int vk = e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER ? 13 : PaneKey(e.GetKeyCode());
    if (vk != 0) {
      model_.OnKeyUp(vk);
      Refresh(false);
    }
    e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // Outside mode 1 the pane shows no menu.
    if (model_.GetMode() != 1) return;
    wxMenu menu;
    menu.AppendCheckItem(ID_LEFT_PANE_SHOW_RATSNEST, "Show &ratsnest")->Check(model_.IsCurRowShowingRatsnest());
    menu.AppendSeparator();
    // Save and both prints need at least one component.
    menu.Append(ID_LEFT_PANE_SAVE, "Save")->Enable(doc_.GetComponentCount() > 0);
    menu.Append(ID_PANE_PRINT_DIRECT, "Print Direct")->Enable(doc_.GetComponentCount() > 0);
    menu.Append(ID_PANE_PRINT_PREVIEW, "Print Preview")->Enable(doc_.GetComponentCount() > 0);
    wxPoint at = e.GetPosition() == wxDefaultPosition ? ClientToScreen(wxPoint(5, 5)) : e.GetPosition();
    ShowContextMenu(*this, menu, ScreenToClient(at));
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    model_.ToggleCurRowRatsnest();
    Refresh(false);
  }, ID_LEFT_PANE_SHOW_RATSNEST);
  // The pane's Save writes the placing list, as File/Export/Assembly list does.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    if (model_.GetMode() != 1) return;
    // Walks up to the nearest MDI child frame and sends it the export command as a menu event;
    // without such an ancestor nothing happens.
    for (wxWindow* w = GetParent(); w; w = w->GetParent()) {
      if (auto* child = dynamic_cast<wxMDIChildFrame*>(w)) {
        wxCommandEvent export_(wxEVT_MENU, WxId(ID_FILE_EXPORT_ASSEMBLY_MACHINE));
        child->GetEventHandler()->ProcessEvent(export_);
        break;
      }
    }
  }, ID_LEFT_PANE_SAVE);
  for (const bool preview : {false, true}) {
    Bind(wxEVT_MENU, [this, preview](wxCommandEvent&) {
      const PanePrintSource source{[this] { return model_.GetPlacingPageCount(); },
                                   [this](DrawContext& dc, int page, int ppi, int w, int h) {
                                     // Placing pages carry the current time text and the program's
                                     // product version.
                                     return model_.PrintPlacingPage(dc, page, ppi, w, h, GetNowText(),
                                                                    GetVersionInfoValue("ProductVersion"));
                                   }};
      PrintPaneList(this, source, "Placing Info", preview);
    }, preview ? ID_PANE_PRINT_PREVIEW : ID_PANE_PRINT_DIRECT);
  }
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Visibility follows width here, as the bottom pane's follows height.
    doc_.m_bShowLeftPane = GetClientSize().x > 0;
    e.Skip();
  });
  Refill();
}

CLeftPaneWindow::~CLeftPaneWindow() { doc_.RemoveView(this); }

// Item 0 is the title line.
void CLeftPaneWindow::Refill() {
  const int rows = model_.GetRowCount();
  // The to-do list ends with its total line.
  const size_t extra = model_.GetMode() == 2 ? 2 : 1;
  // An empty model gives no items at all, not even the title: 4 rows give 5 items in mode 1, or 6
  // in mode 2.
  SetItemCount(rows > 0 ? static_cast<size_t>(rows) + extra : 0);
  Refresh(false);
}

void CLeftPaneWindow::OnDocumentUpdate(unsigned) { Refill(); }

void CLeftPaneWindow::OnCommand(unsigned id, int arg) {
  if (id != ID_VIEW_REDRAW) return;
  model_.SetCurRow(arg);
  // A negative arg sets the cursor row without scrolling; otherwise the row's item, one below the
  // title, is scrolled into view.
  if (arg >= 0) ScrollToRow(static_cast<size_t>(arg) + 1);
  Refill();
}

bool CLeftPaneWindow::HighlightToDoLine(int line) {
  OnCommand(ID_VIEW_REDRAW, line);
  // Always reports the line as handled.
  return true;
}

wxCoord CLeftPaneWindow::OnMeasureItem(size_t) const { return kLineHeight; }

void CLeftPaneWindow::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (!doc_.m_bShowLeftPane) return;
  const std::vector<PaneColumn> columns = model_.GetColumns();
  auto drawCells = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
      const wxString text = ToWx(cells[i]);
      // Right-aligned cells end at the column's x: at x 200, a text 30 pixels wide starts at 170.
      const int x = columns[i].right ? columns[i].x - dc.GetTextExtent(text).x : columns[i].x;
      dc.DrawText(text, rect.x + x, rect.y);
    }
  };
  if (n == 0) {
    drawCells(model_.GetTitles());
    return;
  }
  const int row = static_cast<int>(n) - 1;
  // In mode 2 the row just past the last is the total line, drawn alone at the left edge.
  if (model_.GetMode() == 2 && row == model_.GetRowCount()) {
    dc.DrawText(ToWx(model_.GetTotalLine()), rect.x + 2, rect.y);
    return;
  }
  const bool current = row == model_.GetCurRow();
  // A yellow strip 20 pixels wide marks rows showing the ratsnest; it is drawn first, so the
  // current row's full-width fill covers it.
  if (model_.RowShowsRatsnest(row)) {
    dc.SetBrush(wxBrush(wxColour(255, 255, 128)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect.x, rect.y, 20, rect.height);
  }
  if (current) {
    dc.SetBrush(wxBrush(wxColour(0, 0, 200)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetTextForeground(*wxWHITE);
  }
  drawCells(model_.GetRow(row));
  if (current) dc.SetTextForeground(GetForegroundColour());
}

// ---------------------------------------------------------------------------------------------
// Mini view

CMiniViewWindow::CMiniViewWindow(wxWindow* parent, CKyraxDoc& doc, std::function<wxSize()> boardViewSize)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)),
      doc_(doc),
      model_(doc),
      boardViewSize_(std::move(boardViewSize)) {
  // The paint handler covers the whole client area, so the background is not erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  doc_.AddView(this);
  Bind(wxEVT_PAINT, &CMiniViewWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    down_ = e.GetPosition();
    // Capture keeps the release coming here when the pointer leaves the view during the drag.
    if (!HasCapture()) CaptureMouse();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (HasCapture()) ReleaseMouse();
    const wxSize size = GetClientSize();
    // The press and release points and the view size go to the model; when it reports a change,
    // every view redraws and visited_ runs.
    if (model_.OnButtonUp(CPoint(down_.x, down_.y), CPoint(e.GetX(), e.GetY()), size.x, size.y)) {
      doc_.UpdateAllViews(ID_VIEW_REDRAW);
      if (visited_) visited_();
    }
  });
  // wxWidgets expects a window that captures the mouse to handle the loss of capture; nothing
  // needs undoing here.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

CMiniViewWindow::~CMiniViewWindow() { doc_.RemoveView(this); }

void CMiniViewWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  // The surface is resized to the client area on each paint and filled with the grey background.
  surface_.Resize(size.x, size.y, RGB(0x60, 0x60, 0x60));
  // Without a size callback the board size is 0 by 0.
  const wxSize board = boardViewSize_ ? boardViewSize_() : wxSize();
  // When the model paints nothing, the view is cleared to the same grey.
  if (!model_.Paint(surface_, board.x, board.y)) {
    dc.SetBackground(wxBrush(wxColour(0x60, 0x60, 0x60)));
    dc.Clear();
    return;
  }
  dc.DrawBitmap(wxBitmap(SurfaceToImage(surface_, wxRect(0, 0, size.x, size.y))), 0, 0);
}
