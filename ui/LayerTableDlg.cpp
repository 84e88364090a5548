/*
 * Shows a CLayerTable in a grid inside a modeless "Layer Table" window. The table fills the grid
 * model and holds the names and colours; the grid makes every column but the name read-only,
 * paints the three colour columns from the rows the table returns, and sends name edits and colour
 * choices back to the table. Colours are picked through the replaceable m_chooseColour, which by
 * default opens the system colour dialog with the layer's three colours as its custom colours.
 */
#include "ui/LayerTableDlg.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>

#include "platform/wx/DialogClasses.h"
#include "ui/HelpViewer.h"

namespace {

// Only red, green and blue pass between COLORREF and wxColour.
wxColour ToWx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// Empty when the user cancels; SetChooseFull asks for the dialog with its custom-colour part open.
std::optional<COLORREF> SystemColourDialog(wxWindow* parent, COLORREF start, const COLORREF (&custom)[3]) {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(ToWx(start));
  for (int i = 0; i < 3; ++i) data.SetCustomColour(i, ToWx(custom[i]));
  wxColourDialog dlg(parent, &data);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return ToColorRef(dlg.GetColourData().GetColour());
}

}  // namespace

CLayerGridCtrl::CLayerGridCtrl(wxWindow* parent, CLayerTable& table) : GridBase(parent), m_pTable(&table) {
  m_chooseColour = [this](COLORREF start, const COLORREF (&custom)[3]) {
    return SystemColourDialog(this, start, custom);
  };
}

void CLayerGridCtrl::OnSetup() {
  const auto rows = m_pTable->Fill(m_model, [this](const std::string& t) { return MeasureText(t); });
  // The model is filled; the window shows it.
  ShowModel();
  for (int r = 0; r < m_model.GetNumberRows(); ++r) {
    for (int c = 0; c < m_model.GetNumberCols(); ++c) {
      if (c != CLayerTable::kColName) SetReadOnly(r, c);
    }
    // Grid columns 1 to 3 take colors[0] to colors[2] of the row, and rows is indexed by grid row,
    // so Fill must return one entry for each row of the model.
    for (int c = 1; c <= 3; ++c) SetCellBackgroundColour(r, c, ToWx(rows[static_cast<size_t>(r)].colors[c - 1]));
  }
  AutoSizeColumns(15);
  SetRowLabelSize(0);
  // The headers as high as their text in the grid's font, which a desktop may make larger than the usual.
  SetColLabelSize(wxGRID_AUTOSIZE);
  const int row = CLayerTable::WorkLayerRow(m_model, m_pTable->GetWorkLayer());
  // GotoCell takes the column first; when no row holds the work layer the cursor is left where it
  // was.
  if (row >= 0) GotoCell(0, row);
}

void CLayerGridCtrl::OnDClicked(int col, int row) {
  if (CLayerTable::IsColourColumn(col)) EditLayerColour(col, row);
}

bool CLayerGridCtrl::OnCharDown(int key) {
  const int col = GetGridCursorCol();
  if (!CLayerTable::IsColourColumn(col)) return false;  // the name column edits in place
  // Return, Space or a printable ASCII key (codes 33 to 126) on a colour cell opens the colour
  // choice; any other key returns false and is not handled here.
  if (key != WXK_RETURN && key != WXK_SPACE && (key < 33 || key > 126)) return false;
  EditLayerColour(col, GetGridCursorRow());
  return true;
}

bool CLayerGridCtrl::OnEditStart(int col, int /*row*/) { return col == CLayerTable::kColName; }

void CLayerGridCtrl::OnEditContinue(int col, int row) {
  if (col != CLayerTable::kColName) return;
  const int layer = m_model.GetRowKey(row);
  if (layer < 0) return;
  // Taken or not, the cell shows the name the layer has: with its number in front.
  if (m_pTable->Rename(layer, m_model.GetCell(col, row)) && m_model.GetCell(col, row) == m_pTable->GetName(layer))
    return;
  SetCellText(col, row, m_pTable->GetName(layer));
  ForceRefresh();
}

void CLayerGridCtrl::EditLayerColour(int col, int row) {
  if (!CLayerTable::IsColourColumn(col)) return;
  const int layer = m_model.GetRowKey(row);
  if (layer < 0) return;
  const COLORREF custom[3] = {m_pTable->GetColour(layer, 1), m_pTable->GetColour(layer, 2),
                              m_pTable->GetColour(layer, 3)};
  const std::optional<COLORREF> chosen = m_chooseColour(m_pTable->GetColour(layer, col), custom);
  // A cancelled choice changes nothing; otherwise the cell and the table both take the chosen
  // colour.
  if (!chosen) return;
  SetCellBackgroundColour(row, col, ToWx(*chosen));
  m_pTable->SetColour(layer, col, *chosen);
  ForceRefresh();
}

KYRAX_DIALOG_CLASS(CLayerTableDlg);
CLayerTableDlg::CLayerTableDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Layer Table", wxDefaultPosition, wxSize(640, 700),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_table(doc) {
  // Enter leaves the window as it is; Escape and Ctrl+W close it.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  m_pGrid = new CLayerGridCtrl(this, m_table);
  m_pGrid->CloseHostOnWindowKeys(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pGrid, 1, wxEXPAND);
  SetSizer(sizer);
  // Setup fills the grid before Layout and FitWindowToGrid, so the window is sized to the filled
  // columns.
  m_pGrid->Setup();
  Layout();
  m_pGrid->FitWindowToGrid(this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_onClose) {
      m_onClose();
    } else {
      Destroy();
    }
  });
  BindHelpKey(this, [] { return kHelpContext; });
}
