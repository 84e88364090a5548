#include "ui/LibraryTableDlgs.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "core/CommandIds.h"
#include "dialogs/MyList.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/wx/ContextMenu.h"
#include "platform/wx/DialogClasses.h"
#include "ui/DesignTextFields.h"
#include "ui/HelpViewer.h"
#include "ui/MyListDlg.h"
#include "ui/WxIds.h"

namespace {
// The window's "Close" command, 32806, as wx takes it.
constexpr int kCloseCommand = WxId(32806);
}

CLibraryTableGrid::CLibraryTableGrid(wxWindow* parent, std::function<void(GridModel&, const GridModel::Measure&)> fill,
                                     std::function<bool(int)> lengthColumn)
    : GridBase(parent), m_fill(std::move(fill)), m_lengthColumn(std::move(lengthColumn)) {}

void CLibraryTableGrid::OnSetup() {
  m_fill(m_model, [this](const std::string& t) { return MeasureText(t); });
  ShowModel();
  for (int r = 0; r < m_model.GetNumberRows(); ++r) {
    for (int c = 0; c < m_model.GetNumberCols(); ++c) {
      SetReadOnly(r, c);
      if (m_lengthColumn(c)) SetCellAlignment(r, c, wxALIGN_RIGHT, wxALIGN_CENTRE);
    }
  }
  AutoSizeColumns(15);
  // A viewer: it takes no typing, so it must not look like a form to type into. Its cells wear the colour of the
  // window rather than of a field, and a whole row is marked, never one cell with the frame of a cell to edit.
  EnableEditing(false);
  SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  SetCellHighlightPenWidth(0);
  SetCellHighlightROPenWidth(0);
  // Rows keep their height.
  DisableDragRowSize();
  SetRowLabelSize(0);
  // The headers as high as their text in the grid's font, which a desktop may make larger than the usual.
  SetColLabelSize(wxGRID_AUTOSIZE);
  SetSelectionMode(wxGridSelectRows);
}

void CLibraryTableGrid::OnRClicked(int /*col*/, int /*row*/) {
  wxMenu menu;
  menu.Append(kCloseCommand, "Close");
  ShowContextMenu(*this, menu, wxDefaultPosition, [this](int id, ContextMenuChoiceHold) {
    if (id == kCloseCommand && m_onCloseCommand) m_onCloseCommand();
  });
}

KYRAX_DIALOG_CLASS(CLibraryTableDlg);
CLibraryTableDlg::CLibraryTableDlg(wxWindow* parent, const std::string& title, unsigned long helpContext)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxSize(900, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // Enter leaves the window as it is; Escape closes it through the grid, once the grid is there.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_onClose) {
      m_onClose();
    } else {
      // Never deleted inside its own handler: the application destroys it when idle.
      wxTheApp->ScheduleForDestruction(this);
    }
  });
  BindHelpKey(this, [helpContext] { return helpContext; });
}

void CLibraryTableDlg::Build(std::function<void(GridModel&, const GridModel::Measure&)> fill,
                             std::function<bool(int)> lengthColumn) {
  m_pGrid = new CLibraryTableGrid(this, std::move(fill), std::move(lengthColumn));
  m_pGrid->m_onCloseCommand = [this] { Close(); };
  m_pGrid->CloseHostOnWindowKeys(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pGrid, 1, wxEXPAND);
  SetSizer(sizer);
  m_pGrid->Setup();
  Layout();
  m_pGrid->FitWindowToGrid(this);
  // The first two columns stay in view when the grid scrolls sideways; locked only once the grid
  // has its size, as they must fit in it.
  m_pGrid->LockColumns(2);
}

void CLibraryTableDlg::GoTo(int col, int row) {
  if (row >= 0) m_pGrid->GotoCell(col, row);
}

KYRAX_DIALOG_CLASS(CPadstackTableDlg);
CPadstackTableDlg::CPadstackTableDlg(wxWindow* parent, CKyraxDoc& doc, CShapeLib& lib)
    : CLibraryTableDlg(parent, "Padstack Table", kHelpContext), m_table(doc, lib) {
  SetTitle(DesignTextToWx(m_table.Caption()));
  Build([this](GridModel& grid, const GridModel::Measure& measure) { m_table.Fill(grid, measure); },
        &CPadStackTable::IsLengthColumn);
  Grid()->SetColSize(CPadStackTable::kColLayer, Grid()->GetColSize(CPadStackTable::kColLayer) + 10);
  GoTo(CPadStackTable::kColName, m_table.DefaultPadStackRow(Grid()->Model()));
}

KYRAX_DIALOG_CLASS(CShapeTableDlg);
CShapeTableDlg::CShapeTableDlg(wxWindow* parent, CKyraxDoc& doc, const CShapeLib& lib, const std::string& libName)
    : CLibraryTableDlg(parent, "Shape Table", kHelpContext), m_table(doc, lib, libName) {
  SetTitle(DesignTextToWx(m_table.Caption()));
  Build([this](GridModel& grid, const GridModel::Measure& measure) { m_table.Fill(grid, measure); },
        &CShapeTable::IsLengthColumn);
  Grid()->m_hint = &CShapeTable::CellHint;
  GoTo(CShapeTable::kColName, m_table.CurrentShapeRow(Grid()->Model()));
}

int RunLibraryPicker(wxWindow* parent, CMyList& list) { return RunMyList(parent, list); }

namespace {

// The chosen group's library and name; null when cancelled or gone.
CShapeLib* PickLibrary(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray* libs, const char* caption, unsigned helpId,
                       const LibraryPicker& pick, std::string* name) {
  CMyList list;
  list.m_strCaption = caption;
  list.m_arrItems = LibraryGroupNames(libs);
  list.m_nHelpId = static_cast<int>(helpId);
  list.m_nResult = 0;
  if (pick(parent, list) != wxID_OK || list.m_nResult < 0) return nullptr;
  CShapeLib* lib = LibraryOfGroupChoice(doc, libs, list.m_nResult);
  if (lib && name) *name = list.m_arrItems[static_cast<size_t>(list.m_nResult)];
  return lib;
}

template <class Dlg>
void Own(Dlg* dlg, wxWeakRef<Dlg>& window) {
  window = dlg;
  // The view destroys the window when it reports its closing, after the close handler returned.
  dlg->m_onClose = [dlg] { wxTheApp->ScheduleForDestruction(dlg); };
  dlg->Show();
}

}  // namespace

bool OpenPadstackTable(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray* libs, wxWeakRef<CPadstackTableDlg>& window,
                       const LibraryPicker& pick) {
  if (window && !wxTheApp->IsScheduledForDestruction(window.get())) {
    window->Raise();
    return true;
  }
  CShapeLib* lib = PickLibrary(parent, doc, libs, "Select Library Group", ID_PADS_PADSTACK_TABLE, pick, nullptr);
  if (!lib) return false;
  Own(new CPadstackTableDlg(parent, doc, *lib), window);
  return true;
}

bool OpenShapeTable(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray* libs, wxWeakRef<CShapeTableDlg>& window,
                    const LibraryPicker& pick) {
  std::string name;
  CShapeLib* lib = PickLibrary(parent, doc, libs, "Select Shape Library Group", ID_COMP_SHAPE_TABLE, pick, &name);
  if (!lib || lib->GetShapeCount() == 0) return false;
  if (window && !wxTheApp->IsScheduledForDestruction(window.get())) {
    window->Raise();
    return true;
  }
  Own(new CShapeTableDlg(parent, doc, *lib, name), window);
  return true;
}
