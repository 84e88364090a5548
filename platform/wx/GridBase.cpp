#include "platform/wx/GridBase.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/wx/WxConvert.h"
#include "platform/wx/WxDesktopText.h"
#include "platform/wx/WxShell.h"

GridBase::GridBase(wxWindow* parent, wxWindowID id) : wxGrid(parent, id) {
  CreateGrid(0, 0);
  Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
    if (e.GetRow() < 0 && e.GetCol() >= 0) OnTH_LClicked(e.GetCol());
  });
  Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) { OnDClicked(e.GetCol(), e.GetRow()); });
  Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) { OnRClicked(e.GetCol(), e.GetRow()); });
  Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
    if (!OnEditStart(e.GetCol(), e.GetRow())) e.Veto();
  });
  // A cell holds design text: a typed letter the design cannot hold is refused by name, and the cell keeps the
  // text it had.
  Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const wxWindow* host = wxGetTopLevelParent(this);
    const std::optional<std::string> design =
        DesignTextFromWx(e.GetString(), DesktopTextFromWx(host ? host->GetLabel() : wxString()).Utf8());
    if (!design || !OnEditVerify(e.GetCol(), e.GetRow(), *design)) e.Veto();
  });
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    // Refused when changing, said there: a text the design cannot hold never reaches the model.
    const std::optional<std::string> design = DesignTextFromWx(GetCellValue(e.GetRow(), e.GetCol()), {});
    if (!design) {
      SetCellValue(e.GetRow(), e.GetCol(), ToWx(m_model.GetCell(e.GetCol(), e.GetRow())));
      return;
    }
    m_model.SetCell(e.GetCol(), e.GetRow(), *design);
    OnEditContinue(e.GetCol(), e.GetRow());
  });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (IsCellEditControlShown() || !OnCharDown(e.GetKeyCode())) e.Skip();
  });
}

void GridBase::Setup() {
  BeginBatch();
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  if (GetNumberCols() > 0) DeleteCols(0, GetNumberCols());
  m_model.Clear();
  SetColLabelSize(16);
  const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
  SetDefaultCellFont(font);
  // A row as tall as the font's line with a little room: the tails of "Q", "g" and "_" stay in it.
  int lineHeight = 0;
  GetTextExtent("Qg_", nullptr, &lineHeight, nullptr, nullptr, &font);
  SetDefaultRowSize(std::max(17, lineHeight + 4));
  EnableDragRowSize(false);
  OnSetup();
  EndBatch();
  BindHints();
}

bool GridBase::LockColumns(int cols) {
  const bool locked = FreezeTo(0, cols);
  BindHints();
  return locked;
}

void GridBase::BindHints() {
  for (wxWindow* cells :
       {GetGridWindow(), GetFrozenColGridWindow(), GetFrozenRowGridWindow(), GetFrozenCornerGridWindow()}) {
    if (!cells || std::find(m_hintWindows.begin(), m_hintWindows.end(), cells) != m_hintWindows.end()) continue;
    m_hintWindows.push_back(cells);
    cells->Bind(wxEVT_MOTION, [this, cells](wxMouseEvent& e) {
      ShowHint(cells, e.GetPosition());
      e.Skip();
    });
  }
}

wxGridCellCoords GridBase::CellAtPoint(const wxWindow* cells, wxPoint p) const {
  // Frozen parts do not scroll; the main part starts after them.
  const bool frozenCols = cells == GetFrozenColGridWindow() || cells == GetFrozenCornerGridWindow();
  const bool frozenRows = cells == GetFrozenRowGridWindow() || cells == GetFrozenCornerGridWindow();
  const wxPoint unscrolled = CalcUnscrolledPosition(p);
  int x = p.x, y = p.y;
  if (!frozenCols) {
    x = unscrolled.x;
    for (int c = 0; c < GetNumberFrozenCols(); ++c) x += GetColSize(c);
  }
  if (!frozenRows) {
    y = unscrolled.y;
    for (int r = 0; r < GetNumberFrozenRows(); ++r) y += GetRowSize(r);
  }
  return XYToCell(x, y);
}

void GridBase::ShowHint(wxWindow* cells, wxPoint p) {
  const wxGridCellCoords cell = CellAtPoint(cells, p);
  const std::string hint = cell.GetRow() >= 0 && cell.GetCol() >= 0 ? OnHint(cell.GetCol(), cell.GetRow()) : std::string();
  const wxString text = ToWx(hint);
  if (cells->GetToolTipText() == text) return;
  if (text.empty()) cells->UnsetToolTip();
  else cells->SetToolTip(text);
}

int GridBase::MeasureText(const std::string& text) {
  wxClientDC dc(this);
  dc.SetFont(GetDefaultCellFont());
  return dc.GetTextExtent(ToWx(text)).x;
}

int GridBase::SetHeadingsCsv(const std::string& line) {
  const int cols = m_model.SetHeadingsCsv(line, [this](const std::string& t) { return MeasureText(t); });
  if (GetNumberCols() < cols) AppendCols(cols - GetNumberCols());
  for (int c = 0; c < cols; ++c) {
    SetColLabelValue(c, ToWx(m_model.GetHeading(c)));
    SetColSize(c, m_model.GetColWidth(c));
  }
  return cols;
}

int GridBase::AddRowCsv(const std::string& line, int key) {
  const int row = m_model.AddRowCsv(line, key);
  AppendRows(1);
  for (int c = 0; c < m_model.GetNumberCols(); ++c) {
    SetCellValue(row, c, ToWx(m_model.GetCell(c, row)));
  }
  return row;
}

void GridBase::SetCellText(int col, int row, const std::string& text) {
  m_model.SetCell(col, row, text);
  if (row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols()) {
    SetCellValue(row, col, ToWx(text));
  }
}

int GridBase::GetColumnTextWidth(int col) {
  return m_model.GetColumnTextWidth(col, [this](const std::string& t) { return MeasureText(t); });
}

void GridBase::AutoSizeColumns(int margin) {
  // One drawing context for the whole table, and each text measured once: a table of thousands of rows repeats the
  // same counts, widths and answers down its columns, and a context per text made opening it take a second.
  wxClientDC dc(this);
  dc.SetFont(GetDefaultCellFont());
  std::unordered_map<std::string, int> widths;
  m_model.AutoSizeColumns(margin, [&](const std::string& t) {
    const auto [at, fresh] = widths.try_emplace(t, 0);
    if (fresh) at->second = dc.GetTextExtent(ToWx(t)).x;
    return at->second;
  });
  for (int c = 0; c < m_model.GetNumberCols(); ++c) SetColSize(c, m_model.GetColWidth(c));
}

namespace {

// The shortest a scroll bar of this toolkit may be laid out: its arrows and the least slider.
int ScrollBarLeastLength(wxWindow* parent) {
  static const int length = [parent] {
    auto* bar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    const int best = bar->GetBestSize().y;
    bar->Destroy();
    return best;
  }();
  return length;
}

}  // namespace

void GridBase::CloseHostOnWindowKeys(wxTopLevelWindow* host) {
  host->Bind(wxEVT_CHAR_HOOK, [this, host](wxKeyEvent& event) {
    const bool editing = IsCellEditControlShown();
    if (!IsCloseWindowKey(event) || (editing && event.GetKeyCode() == WXK_ESCAPE)) {
      event.Skip();
      return;
    }
    // An edit still open is dropped, as the close box drops it.
    if (editing) HideCellEditControl();
    host->Close();
  });
}

wxRect GridBase::FitWindowToGrid(wxWindow* host) {
  int gridW = GetRowLabelSize();
  for (int c = 0; c < GetNumberCols(); ++c) gridW += GetColSize(c);
  int gridH = GetColLabelSize();
  for (int r = 0; r < GetNumberRows(); ++r) gridH += GetRowSize(r);
  // The window may cover most of the screen it opens on, and its frame stays on the screen.
  const int display = wxDisplay::GetFromWindow(host);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxSize frame = host->GetSize() - host->GetClientSize();
  const WindowSize limit{area.width * 9 / 10 - frame.x, area.height * 9 / 10 - frame.y};
  // The grid fills the host's client area: only its own frame comes around the cells.
  const wxSize border = GetWindowBorderSize();
  const int bar = std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, host), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, host));
  const int least = ScrollBarLeastLength(this);
  const WindowSize fitted = FitClientToGrid(gridW, gridH, {border.x, border.y}, limit, std::max(bar, 0), {least, least});
  host->SetClientSize(fitted.width, fitted.height);
  return host->GetRect();
}

void GridBase::ShowAllCells() {
  BeginBatch();
  for (int r = 0; r < m_model.GetNumberRows() && r < GetNumberRows(); ++r) {
    for (int c = 0; c < m_model.GetNumberCols() && c < GetNumberCols(); ++c) {
      SetCellValue(r, c, ToWx(m_model.GetCell(c, r)));
    }
  }
  EndBatch();
}

void GridBase::SortBy(int col, bool ascending) {
  m_model.SortRows(col, ascending);
  ShowAllCells();
  SetSortingColumn(col, ascending);
}

void GridBase::GotoCell(int col, int row) {
  if (row < 0 || row >= GetNumberRows() || col < 0 || col >= GetNumberCols()) return;
  SetGridCursor(row, col);
  MakeCellVisible(row, col);
}

void GridBase::ShowModel() {
  AppendCols(m_model.GetNumberCols());
  AppendRows(m_model.GetNumberRows());
  for (int c = 0; c < m_model.GetNumberCols(); ++c) SetColLabelValue(c, ToWx(m_model.GetHeading(c)));
  for (int r = 0; r < m_model.GetNumberRows(); ++r) {
    for (int c = 0; c < m_model.GetNumberCols(); ++c) SetCellValue(r, c, ToWx(m_model.GetCell(c, r)));
  }
}
