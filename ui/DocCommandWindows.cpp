#include "ui/DocCommandWindows.h"
#include "ui/FieldKind.h"
#include "ui/FieldSize.h"

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "ui/BoardCleanDlg.h"
#include "ui/CompTableDlg.h"
#include "ui/ImportDlgs.h"
#include "ui/ViewDlgs.h"
#include "ui/LibraryTableDlgs.h"
#include "ui/NetlistTableDlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dialogs/Config.h"
#include "dialogs/MyList.h"
#include "dialogs/SmallDialogs.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "platform/wx/ContextMenu.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/FocusHome.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/LayerTableDlg.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"

namespace {

constexpr int kBoardSizeWindow = 1028;  // the dialog's "Window" button

// "Board Size": the two sizes as text, OK, Cancel and Window (drag the board on the board view).
class BoardSizeDlg : public wxDialog {
 public:
  BoardSizeDlg(wxWindow* parent, const BoardSizeRequest& request)
      : wxDialog(parent, wxID_ANY, "Board Size", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
        unit_(request.unit) {
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    sizeX_ = new wxTextCtrl(this, wxID_ANY, ToWx(request.sizeX));
    sizeY_ = new wxTextCtrl(this, wxID_ANY, ToWx(request.sizeY));
    MarkField(sizeX_, FieldKind::kLength);
    MarkField(sizeY_, FieldKind::kLength);
    // Wide enough for a length with its unit in the font shown, whatever the screen's scale.
    for (wxTextCtrl* field : {sizeX_, sizeY_})
      SizeFieldForChars(field, std::max<int>(14, static_cast<int>(field->GetValue().length()) + 2));
    grid->Add(new wxStaticText(this, wxID_ANY, "Size X"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(sizeX_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Size Y"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(sizeY_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    auto* window = new wxButton(this, wxID_ANY, "Window");
    buttons->Add(window, 0, wxALL, 4);
    window->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kBoardSizeWindow); });
    // A refused side was reported; the dialog stays for the user to correct it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      if (Result().Read(true)) EndModal(wxID_OK);
    }, wxID_OK);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL | wxEXPAND, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
  }
  BoardSizeRequest Result() const {
    return {DesignTextWhileTyping(sizeX_->GetValue()), DesignTextWhileTyping(sizeY_->GetValue()), unit_};
  }

 private:
  int unit_;
  wxTextCtrl* sizeX_;
  wxTextCtrl* sizeY_;
};
KYRAX_DIALOG_CLASS(BoardSizeDlg);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Table editors

namespace {

// Every design's table windows, to see where a new one would hide another.
std::vector<CDesignTableWindows*>& AllDesignsTables() {
  static std::vector<CDesignTableWindows*> all;
  return all;
}

// About a title bar: enough to show the one behind.
constexpr int kCascadeStep = 32;

}  // namespace

CDesignTableWindows::CDesignTableWindows(wxWindow* parent, std::function<void(unsigned, int)> notify)
    : parent_(parent), notify_(std::move(notify)) {
  AllDesignsTables().push_back(this);
}

// The editors are the parent's children and go with it; only their pointers are dropped here.
CDesignTableWindows::~CDesignTableWindows() { std::erase(AllDesignsTables(), this); }

wxWindow* CDesignTableWindows::GetWindow(TableKind kind) const {
  const auto it = windows_.find(kind);
  return it == windows_.end() ? nullptr : it->second;
}

void CDesignTableWindows::Notify(TableKind kind, int arg) {
  // From now until the notice has destroyed it, no menu opens on the editor and no menu's choice runs on it.
  if (wxWindow* w = GetWindow(kind); w && arg == kTableClosed) MarkClosePending(*w);
  // Never from inside the editor's handler: the notice may destroy it.
  parent_->CallAfter([this, kind, arg] {
    if (notify_) notify_(static_cast<unsigned>(kind), arg);
  });
}

bool CDesignTableWindows::OpenLayerTable(CKyraxDoc& doc) {
  auto* dlg = new CLayerTableDlg(parent_, doc);
  dlg->m_onClose = [this] { Notify(TableKind::kLayer, kTableClosed); };
  dlg->Table().m_onRedraw = [this] { Notify(TableKind::kLayer, kTableRedraw); };
  Shown(TableKind::kLayer, dlg);
  return true;
}

bool CDesignTableWindows::OpenComponentTable(CKyraxDoc& doc) {
  auto* dlg = new CCompTableDlg(parent_, doc);
  dlg->m_onClose = [this] { Notify(TableKind::kComponent, kTableClosed); };
  Shown(TableKind::kComponent, dlg);
  return true;
}

bool CDesignTableWindows::OpenNetlistTable(CKyraxDoc& doc) {
  auto* dlg = new CNetlistTableDlg(parent_, doc);
  dlg->Table().m_onRedraw = [&doc] { doc.UpdateAllViews(ID_VIEW_REDRAW); };
  dlg->m_onClose = [this] { Notify(TableKind::kNetlist, kTableClosed); };
  Shown(TableKind::kNetlist, dlg);
  return true;
}

bool CDesignTableWindows::OpenPadstackTable(CKyraxDoc& doc, CShapeLib& lib) {
  auto* dlg = new CPadstackTableDlg(parent_, doc, lib);
  dlg->m_onClose = [this] { Notify(TableKind::kPadstack, kTableClosed); };
  libs_[TableKind::kPadstack] = &lib;
  Shown(TableKind::kPadstack, dlg);
  return true;
}

bool CDesignTableWindows::OpenShapeTable(CKyraxDoc& doc, CShapeLib& lib, const std::string& libraryName) {
  auto* dlg = new CShapeTableDlg(parent_, doc, lib, libraryName);
  dlg->m_onClose = [this] { Notify(TableKind::kShape, kTableClosed); };
  libs_[TableKind::kShape] = &lib;
  Shown(TableKind::kShape, dlg);
  return true;
}

void CDesignTableWindows::Shown(TableKind kind, wxTopLevelWindow* dlg) {
  windows_[kind] = dlg;
  bases_[kind] = dlg->GetTitle();
  Retitle(kind);
  PlaceBesideOtherDesigns(dlg);
  dlg->Show();
  // The keys go into the table as it opens, also when the list a library table was chosen from has just closed:
  // the window system gives them back to the window that had them before that list, after this.
  wxWindow* keys = dlg;
  for (wxWindow* child : dlg->GetChildren()) {
    if (dynamic_cast<wxGrid*>(child)) {
      keys = child;
      break;
    }
  }
  FocusHome::GiveFocus(keys);
  keys->CallAfter([keys] {
    if (!FocusHome::CanTakeFocus(keys)) return;
    wxGetTopLevelParent(keys)->Raise();
    FocusHome::GiveFocus(keys);
  });
}

// Every design window lies at one place, so a table of the second design would open exactly over the first
// design's and hide it: it steps down and right until it covers no other design's table, staying on the screen.
void CDesignTableWindows::PlaceBesideOtherDesigns(wxTopLevelWindow* dlg) const {
  dlg->CentreOnParent();
  std::vector<wxPoint> taken;
  for (const CDesignTableWindows* other : AllDesignsTables()) {
    if (other == this) continue;
    for (const auto& [kind, window] : other->windows_)
      if (window && window->IsShown()) taken.push_back(window->GetPosition());
  }
  const int display = wxDisplay::GetFromWindow(parent_);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxPoint start = dlg->GetPosition();
  wxPoint at = start;
  const auto covers = [&](const wxPoint& p) {
    for (const wxPoint& t : taken)
      if (std::abs(t.x - p.x) < kCascadeStep / 2 && std::abs(t.y - p.y) < kCascadeStep / 2) return true;
    return false;
  };
  // Its title bar stays on the screen: at the lower right it stops there.
  while (covers(at) && at.x + 2 * kCascadeStep < area.GetRight() && at.y + 2 * kCascadeStep < area.GetBottom())
    at += wxPoint(kCascadeStep, kCascadeStep);
  if (at != start) dlg->Move(at);
}

void CDesignTableWindows::Retitle(TableKind kind) {
  auto* w = dynamic_cast<wxTopLevelWindow*>(GetWindow(kind));
  // Tables of several designs look alike: the title says which design a table edits.
  if (w && !designName_.empty()) w->SetTitle(bases_[kind] + " - " + PathToWx(designName_));
}

void CDesignTableWindows::SetDesignName(const std::string& tab) {
  if (tab == designName_) return;
  designName_ = tab;
  for (const auto& [kind, window] : windows_) Retitle(kind);
}

void CDesignTableWindows::CloseTablesOn(const CShapeLib& lib) {
  for (CDesignTableWindows* tables : AllDesignsTables()) {
    for (const TableKind kind : {TableKind::kPadstack, TableKind::kShape}) {
      const auto it = tables->libs_.find(kind);
      if (it == tables->libs_.end() || it->second != &lib) continue;
      // Gone at once, so no paint or key reaches it; the view forgets it when the notice arrives.
      wxWindow* w = tables->GetWindow(kind);
      tables->windows_.erase(kind);
      tables->libs_.erase(it);
      if (w) {
        w->Hide();
        w->Destroy();
      }
      tables->Notify(kind, kTableClosed);
    }
  }
}

void CDesignTableWindows::Activate(TableKind kind) {
  if (wxWindow* w = GetWindow(kind)) {
    w->Show();
    w->Raise();
    w->SetFocus();
  }
}

void CDesignTableWindows::Focus(TableKind kind) {
  if (wxWindow* w = GetWindow(kind)) w->SetFocus();
}

void CDesignTableWindows::Destroy(TableKind kind) {
  wxWindow* w = GetWindow(kind);
  windows_.erase(kind);
  libs_.erase(kind);
  // The keys were in the table, or went with one closed before: they go back to the design's board, where the keys
  // of the program work; the design window itself takes none of them.
  wxWindow* focus = wxWindow::FindFocus();
  const bool hadKeys = !FocusHome::CanTakeFocus(focus) || (w && (focus == w || w->IsDescendant(focus)));
  if (w) w->Destroy();
  if (hadKeys) FocusHome::GiveFocus(FocusHome::For(keysHome_ ? keysHome_() : parent_));
}

// ---------------------------------------------------------------------------------------------
// Dialogs and settings

CDesignCommandHost::CDesignCommandHost(wxWindow* parent, CMainFrame* frame) : parent_(parent), frame_(frame) {}

bool CDesignCommandHost::ChooseFromList(const std::string& caption, const std::vector<std::string>& items,
                                        unsigned helpId, int& index) {
  return ChooseFromMyList(parent_, caption, items, helpId, index);
}

bool ChooseFromMyList(wxWindow* parent, const std::string& caption, const std::vector<std::string>& items,
                      unsigned helpId, int& index) {
  CMyList list;
  list.m_strCaption = caption;
  list.m_arrItems = items;
  list.m_nResult = index;
  list.m_nHelpId = static_cast<int>(helpId);
  if (RunMyList(parent, list) != wxID_OK) return false;
  index = list.m_nResult;
  return true;
}

CShapeLibArray* CDesignCommandHost::GetLibraries() { return frame_ ? frame_->m_pShapeLibs.get() : nullptr; }

DocCommandHost::BoardSizeEnd CDesignCommandHost::RunBoardSize(BoardSizeRequest& request) {
  BoardSizeDlg dlg(parent_, request);
  const int end = dlg.ShowModal();
  if (end == kBoardSizeWindow) return BoardSizeEnd::kWindow;
  if (end != wxID_OK) return BoardSizeEnd::kCancel;
  request = dlg.Result();
  return BoardSizeEnd::kOk;
}

bool CDesignCommandHost::RunBoardClean(CKyraxDoc& doc) { return ::RunBoardClean(parent_, doc); }

void CDesignCommandHost::ShowBoardProperties(const CPCBDesignInfoDlg& info) { ShowDesignInfoDialog(parent_, info); }

bool CDesignCommandHost::RunDxfToShapes(CKyraxDoc& doc) {
  if (!frame_ || !frame_->m_pShapeLibs) return false;
  RunImportDxfToShape(parent_, *frame_->m_pShapeLibs, doc.GetLayerArray());
  return true;
}

void CDesignCommandHost::OpenDocumentFile(const std::string& path) {
  if (frame_) frame_->OpenDocumentFile(path);
}

std::string CDesignCommandHost::GetSchematicAppPath() const {
  return frame_ && frame_->m_pConfig ? frame_->m_pConfig->m_startUp.m_strSchematicAppPath : std::string();
}

std::string CDesignCommandHost::GetSchematicAppExtension() const {
  return frame_ && frame_->m_pConfig ? frame_->m_pConfig->m_startUp.m_strSchematicAppExtension : std::string();
}

std::string CDesignCommandHost::GetBackupFolder() const {
  return frame_ && frame_->m_pConfig ? frame_->m_pConfig->m_files.m_strBackupDirectory : std::string();
}

void CDesignCommandHost::ReportUnavailable(const std::string& what) {
  Shell::Get().MessageBox("The " + what + " is not available in this version yet.", LoadResString(kIdsAppTitle),
                          MB_OK | MB_ICONINFORMATION);
}
