#include "ui/CompTableDlg.h"

#include <wx/sizer.h>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/HelpViewer.h"

CCompGridCtrl::CCompGridCtrl(wxWindow* parent, CCompTable& table) : GridBase(parent), m_pTable(&table) {
  // The display unit may change while the table stays open.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    if (!m_pTable->FollowUnit(m_model)) return;
    ShowAllCells();
    // "1000 mil" and "25.400 mm" are not of one width.
    AutoSizeColumns(15);
  });
}

void CCompGridCtrl::OnSetup() {
  m_pTable->Fill(m_model, [this](const std::string& t) { return MeasureText(t); });
  AppendCols(m_model.GetNumberCols());
  AppendRows(m_model.GetNumberRows());
  for (int c = 0; c < m_model.GetNumberCols(); ++c) SetColLabelValue(c, ToWx(m_model.GetHeading(c)));
  ShowAllCells();
  AutoSizeColumns(15);
  SetRowLabelSize(0);
  // The headers as high as their text in the grid's font, which a desktop may make larger than the usual.
  SetColLabelSize(wxGRID_AUTOSIZE);
  SetSortingColumn(0, true);
}

void CCompGridCtrl::OnTH_LClicked(int col) {
  if (!m_pTable->OnHeadingClick(m_model, col)) return;
  ShowAllCells();
  SetSortingColumn(col, m_pTable->m_sort.ascending);
}

void SetUpTableWindow(wxDialog* dlg, GridBase* grid, int lockedColumns, unsigned long helpContext,
                      std::function<void()>* onClose) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 1, wxEXPAND);
  dlg->SetSizer(sizer);
  grid->Setup();
  dlg->Layout();
  grid->FitWindowToGrid(dlg);
  // Locked only once the grid has its size, as the columns must fit in it.
  grid->LockColumns(lockedColumns);
  dlg->SetEscapeId(wxID_NONE);
  dlg->SetAffirmativeId(wxID_NONE);
  grid->CloseHostOnWindowKeys(dlg);
  dlg->Bind(wxEVT_CLOSE_WINDOW, [dlg, onClose](wxCloseEvent&) {
    // With an owner, the owner destroys the window once this handler has returned.
    if (*onClose) {
      (*onClose)();
      return;
    }
    // Destroy() of a top-level window only schedules the deletion: the window is still there
    // when this handler returns.
    dlg->Destroy();
  });
  BindHelpKey(dlg, [helpContext] { return helpContext; });
}

KYRAX_DIALOG_CLASS(CCompTableDlg);
CCompTableDlg::CCompTableDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Component Table", wxDefaultPosition, wxSize(760, 300),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_table(doc) {
  m_pGrid = new CCompGridCtrl(this, m_table);
  // Nr and Reference stay in view while the table scrolls sideways.
  SetUpTableWindow(this, m_pGrid, 2, CCompTable::kHelpContext, &m_onClose);
}

CCompTableDlg* OpenCompTable(wxWindow* parent, CKyraxDoc& doc, wxWeakRef<CCompTableDlg>& slot) {
  return OpenTableWindow(slot, [&] { return new CCompTableDlg(parent, doc); });
}
