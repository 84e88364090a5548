/*
 * Builds the modal "New PCB Design" dialog in three boxes (name and sizes, templates, netlist)
 * over a CNewProjectDlg model that holds the values and applies the rules. Each control event
 * makes the same round: Take copies all controls into the model, the model's handler runs, and
 * ShowModel writes the model back into the controls and their enabled states. The OK button is
 * bound to Ok, which settles the name, gives the model callbacks for its questions, reports and
 * netlist loading, and ends the dialog only when the model's OnOK succeeds. The starting folders
 * come from the frame's configuration when there is one.
 */
#include "ui/NewDesignDlg.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"
#include "ui/FieldSize.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/Dir.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/MainFrame.h"

namespace {
// Spacing in pixels around the controls and boxes.
constexpr int kBorder = 5;
// The three Browse buttons' ids; Browse(id) tells by them which file dialog to open.
enum { kBrowseDesign = 1556, kBrowseTemplate = 1557, kBrowseNetlist = 1555 };
}  // namespace

KYRAX_DIALOG_CLASS(NewDesignDlg);
NewDesignDlg::NewDesignDlg(wxWindow* parent, CKyraxDoc& doc, CMainFrame* frame)
    : wxDialog(parent, wxID_ANY, "New PCB Design"), model_(doc), frame_(frame) {
  auto* col = new wxBoxSizer(wxVERTICAL);

  auto* project = new wxStaticBoxSizer(wxVERTICAL, this, "Project Name and Sizes");
  designDir_ = new wxStaticText(project->GetStaticBox(), 1563, "");
  project->Add(designDir_, 0, wxALL, kBorder);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  name_ = new wxTextCtrl(project->GetStaticBox(), 1562, "");
  SizeFieldForChars(name_, 36);
  nameRow->Add(name_, 1, wxRIGHT, kBorder);
  nameRow->Add(new wxButton(project->GetStaticBox(), kBrowseDesign, "Browse..."));
  project->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
  fromTemplate_ = new wxCheckBox(project->GetStaticBox(), 1566, "Boardsizes alike Templatesizes");
  project->Add(fromTemplate_, 0, wxALL, kBorder);
  // Two columns: each row is a label and then its control.
  auto* sizes = new wxFlexGridSizer(2, kBorder, kBorder);
  units_ = new wxChoice(project->GetStaticBox(), 1568);
  // The order is the model's unit index, because Take stores the selection: inch is 0, mm 1, mil
  // 2.
  for (const char* u : {"inch", "mm", "mil"}) units_->Append(u);
  sizeX_ = new wxTextCtrl(project->GetStaticBox(), 1569, "");
  sizeY_ = new wxTextCtrl(project->GetStaticBox(), 1570, "");
  SizeFieldForChars(sizeX_, 18);
  SizeFieldForChars(sizeY_, 18);
  MarkField(name_, FieldKind::kText);
  MarkField(sizeX_, FieldKind::kLength);
  MarkField(sizeY_, FieldKind::kLength);
  sizes->Add(new wxStaticText(project->GetStaticBox(), wxID_ANY, "Units"), 0, wxALIGN_CENTER_VERTICAL);
  sizes->Add(units_);
  sizes->Add(new wxStaticText(project->GetStaticBox(), wxID_ANY, "Boardsize X"), 0, wxALIGN_CENTER_VERTICAL);
  sizes->Add(sizeX_);
  sizes->Add(new wxStaticText(project->GetStaticBox(), wxID_ANY, "Boardsize Y"), 0, wxALIGN_CENTER_VERTICAL);
  sizes->Add(sizeY_);
  project->Add(sizes, 0, wxALL, kBorder);
  col->Add(project, 0, wxEXPAND | wxALL, kBorder);

  auto* tmpl = new wxStaticBoxSizer(wxVERTICAL, this, "Templates");
  templateDir_ = new wxStaticText(tmpl->GetStaticBox(), 1567, "");
  tmpl->Add(templateDir_, 0, wxALL, kBorder);
  auto* tmplRow = new wxBoxSizer(wxHORIZONTAL);
  templates_ = new wxListBox(tmpl->GetStaticBox(), 1565, wxDefaultPosition, wxSize(300, 110));
  tmplRow->Add(templates_, 1, wxRIGHT, kBorder);
  tmplRow->Add(new wxButton(tmpl->GetStaticBox(), kBrowseTemplate, "Browse..."));
  tmpl->Add(tmplRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
  col->Add(tmpl, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);

  auto* net = new wxStaticBoxSizer(wxVERTICAL, this, "Netlist");
  link_ = new wxCheckBox(net->GetStaticBox(), 1558, "Link with External Netlist:");
  net->Add(link_, 0, wxALL, kBorder);
  netlistDir_ = new wxStaticText(net->GetStaticBox(), 1561, "");
  net->Add(netlistDir_, 0, wxLEFT | wxRIGHT, kBorder);
  auto* netRow = new wxBoxSizer(wxHORIZONTAL);
  netlistName_ = new wxTextCtrl(net->GetStaticBox(), 1560, "");
  SizeFieldForChars(netlistName_, 36);
  MarkField(netlistName_, FieldKind::kText);
  netRow->Add(netlistName_, 1, wxRIGHT, kBorder);
  netlistBrowse_ = new wxButton(net->GetStaticBox(), kBrowseNetlist, "Browse...");
  netRow->Add(netlistBrowse_);
  net->Add(netRow, 0, wxEXPAND | wxALL, kBorder);
  col->Add(net, 0, wxEXPAND | wxALL, kBorder);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
  SetSizerAndFit(col);

  // Each focus loss runs a model round; Skip lets wx's own focus handling go on afterwards.
  name_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    LeaveName();
    e.Skip();
  });
  sizeX_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    LeaveSize(true);
    e.Skip();
  });
  sizeY_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    LeaveSize(false);
    e.Skip();
  });
  units_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseUnits(); });
  fromTemplate_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToggleChecks(); });
  link_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToggleChecks(); });
  // The id is captured by value, so each button's lambda calls Browse with its own id.
  for (int id : {kBrowseDesign, kBrowseTemplate, kBrowseNetlist})
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Browse(id); }, id);
  // Bound on wxID_OK, this handler takes the button over from the default one: EndModal runs only
  // when Ok succeeds, and otherwise the dialog stays open with the model's corrections shown.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Ok()) EndModal(wxID_OK);
  }, wxID_OK);

  // files is null without a frame or its configuration; then the design and netlist folders are
  // the user data folder, and the template is Template/Template1.PCB under it.
  const CConfigFiles* files = frame_ && frame_->m_pConfig ? &frame_->m_pConfig->m_files : nullptr;
  const std::string data = UserDataFolder();
  model_.OnInitDialog(files ? ResolveSettingsPath(files->m_strPcbDirectory, data) : data,
                      files ? ResolveSettingsPath(files->m_strDefaultTemplate, data) : data + "/Template/Template1.PCB",
                      files ? ResolveSettingsPath(files->m_strNetlistDirectory, data) : data);
  ShowModel();
  // Typing starts in the name: left on OK, keys went nowhere and Enter closed the dialog.
  name_->SetFocus();
}

// Copies every control into the model, so each model handler sees the current texts, checks and
// selections.
void NewDesignDlg::Take() {
  // A name typed is a file or folder name: taken as the desktop names files, never through the design's code page.
  model_.m_name = PathNameFromWx(name_->GetValue());
  model_.m_sizeFromTemplate = fromTemplate_->GetValue() ? 1 : 0;
  // No selection (-1) becomes 1, which is mm in the units list.
  model_.m_units = units_->GetSelection() < 0 ? 1 : units_->GetSelection();
  model_.m_sizeX = DesignTextWhileTyping(sizeX_->GetValue());
  model_.m_sizeY = DesignTextWhileTyping(sizeY_->GetValue());
  const int sel = templates_->GetSelection();
  // A template is taken only for a valid row; otherwise the model keeps its earlier choice.
  if (sel != wxNOT_FOUND && sel < static_cast<int>(model_.m_templates.size())) {
    model_.m_templateSel = sel;
    model_.m_template = model_.m_templates[static_cast<size_t>(sel)];
  }
  model_.m_linkNetlist = link_->GetValue() ? 1 : 0;
  model_.m_netlistName = PathFromWx(netlistName_->GetValue());
}

// Writes the model back into the controls; ChangeValue sets a text without sending a text event,
// so showing never looks like typing.
void NewDesignDlg::ShowModel() {
  designDir_->SetLabel(PathToWx(model_.m_designDir));
  name_->ChangeValue(PathToWx(model_.m_name));
  fromTemplate_->SetValue(model_.m_sizeFromTemplate != 0);
  units_->SetSelection(model_.m_units);
  sizeX_->ChangeValue(ToWx(model_.m_sizeX));
  sizeY_->ChangeValue(ToWx(model_.m_sizeY));
  // The units and both sizes are enabled together by the model's SizesEnabled.
  for (wxWindow* w : {static_cast<wxWindow*>(units_), static_cast<wxWindow*>(sizeX_), static_cast<wxWindow*>(sizeY_)})
    w->Enable(model_.SizesEnabled());
  templateDir_->SetLabel(PathToWx(model_.m_templateDir));
  // The list is rebuilt from the model each time, and its selection is restored only when the
  // model has one.
  templates_->Clear();
  for (const auto& t : model_.m_templates) templates_->Append(PathToWx(t));
  if (model_.m_templateSel >= 0) templates_->SetSelection(model_.m_templateSel);
  link_->SetValue(model_.m_linkNetlist != 0);
  netlistDir_->SetLabel(PathToWx(model_.m_netlistDir));
  netlistName_->ChangeValue(PathToWx(model_.m_netlistName));
  netlistName_->Enable(model_.NetlistEnabled());
  netlistBrowse_->Enable(model_.NetlistEnabled());
}

// Leaving the name: the model's name rule runs on the freshly taken text, and the result is shown.
void NewDesignDlg::LeaveName() {
  Take();
  model_.OnKillFocusName();
  ShowModel();
}

void NewDesignDlg::LeaveSize(bool x) {
  Take();
  x ? model_.OnKillFocusSizeX() : model_.OnKillFocusSizeY();
  ShowModel();
}

void NewDesignDlg::ChooseUnits() {
  Take();
  model_.OnSelUnits();
  ShowModel();
}

// There is no model step: the checks change only the enabled states, which ShowModel reads from
// the model once Take has copied them.
void NewDesignDlg::ToggleChecks() {
  Take();
  ShowModel();
}

// Take comes first so that text typed but not yet left is in the model before ShowModel rewrites
// the controls.
void NewDesignDlg::Browse(int which) {
  Take();
  if (which == kBrowseDesign) {
    // The Save As dialog is shown again each time the user declines to overwrite an existing file;
    // Cancel returns at once, without ShowModel.
    for (;;) {
      wxFileDialog dlg(this, "Save As", PathToWx(CNewProjectDlg::FolderOf(model_.m_designDir)), "",
                       "Kyrax PCB Design(*.PCB)|*.PCB;*.pcb", wxFD_SAVE);
      if (dlg.ShowModal() != wxID_OK) return;
      std::string path = PathFromWx(dlg.GetPath());
      // A path with no extension gets .PCB: board becomes board.PCB, while board.pcb stays as it
      // is.
      if (CDir::GetExtension(PathName::FromDesktop(path)).empty()) path += ".PCB";
      // The model takes the path before the overwrite question is asked.
      model_.OnBrowseDesign(path);
      if (!CDir::FileExists(PathName::FromDesktop(path)) ||
          wxMessageBox("File Exist. Overwrite?", "New PCB Design", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                       this) == wxYES)
        break;
    }
  } else if (which == kBrowseTemplate) {
    // Templates and netlists are opened, so only existing files can be chosen.
    wxFileDialog dlg(this, "Open", PathToWx(CNewProjectDlg::FolderOf(model_.m_templateDir)), "",
                     "Kyrax PCB Template(*.PCB)|*.PCB;*.pcb", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    model_.OnBrowseTemplate(PathFromWx(dlg.GetPath()));
  } else {
    wxFileDialog dlg(this, "Open", PathToWx(CNewProjectDlg::FolderOf(model_.m_netlistDir)), "",
                     "Kyrax PCB Netlist(*.NET)|*.NET;*.net", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    model_.OnBrowseNetlist(PathFromWx(dlg.GetPath()));
  }
  ShowModel();
}

bool NewDesignDlg::Ok() {
  // The name split and shown before OK asks anything: a box takes the focus from the name field, whose leaving
  // would split the text still shown there a second time.
  LeaveName();
  // The callbacks through which the model asks, reports and loads while it writes the design.
  NewDesignUi ui;
  // Yes/No questions default to No, so Enter does not confirm.
  ui.askYesNo = [this](const std::string& q) {
    return wxMessageBox(MessageTextToWx(q), "New PCB Design", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) ==
           wxYES;
  };
  ui.askOkCancel = [this](const std::string& q) {
    return wxMessageBox(MessageTextToWx(q), "New PCB Design", wxOK | wxCANCEL | wxICON_EXCLAMATION, this) == wxOK;
  };
  // Through the shell, as the size fields report theirs.
  ui.report = [](const std::string& m) { Shell::Get().MessageBox(m, "New PCB Design", MB_OK | MB_ICONWARNING); };
  // The import uses the frame's shape libraries when there is a frame, and none otherwise.
  ui.loadNetlist = [this](CKyraxDoc& doc, const std::string& path) {
    CImportNetlist importer(frame_ ? frame_->m_pShapeLibs.get() : nullptr);
    importer.SetUserDataFolder(UserDataFolder());
    return importer.Load(&doc, path);
  };
  if (model_.OnOK(ui)) return true;
  // The dialog stays: it shows the name as OK split it, folder label included.
  ShowModel();
  return false;
}

// The frame is both the dialog's parent and its source of configuration and shape libraries; the
// result is true only for OK.
bool WxNewDesignDialog::Run(CKyraxDoc& doc) {
  NewDesignDlg dlg(frame_, doc, frame_);
  return dlg.ShowModal() == wxID_OK;
}
