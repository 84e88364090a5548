/*
 * Builds the two-page User Configuration sheet over a working copy of the live CConfig. ShowValues
 * copies that working copy into the controls and TakeValues copies the controls back. Browse
 * changes the working copy's paths itself and then shows it again. Apply copies the working copy
 * into the live settings and writes them to the profile; it copies the Files section only after
 * that page was shown. The OK and Apply buttons first run CheckTypedFields and do nothing while it
 * refuses. RunConfigSheet calls Apply after an OK close and Cancel otherwise, and Cancel puts back
 * the library last applied.
 */
#include "ui/ConfigSheet.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

#include "ui/HelpViewer.h"
#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "dialogs/NumberField.h"
#include "platform/Shell.h"
#include "platform/wx/IntegerSpin.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

namespace {

constexpr int kBorder = 6;
constexpr unsigned kHelpContext = 0x10000 + 33195;  // dialogs: 0x10000 + the command that opened them

wxString Title() {
  // The sheet's own caption is empty in English; the command's name stands in for it.
  const std::string caption = LoadResString(323);
  return caption.empty() ? wxString("User Configuration") : ToWx(caption);
}

// A folder a file chooser can start in: the folder of the file when it exists, otherwise the fallback.
std::string StartFolderOf(const std::string& file, const std::string& fallback) {
  // A bare file name or an empty entry has no parent folder, so the fallback is used. For
  // "lib/parts.SHP" the start folder is "lib" when that folder exists.
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return (!folder.empty() && CDir::DirectoryExists(PathName::FromDesktop(folder))) ? folder : fallback;
}

}  // namespace

KYRAX_DIALOG_CLASS(ConfigSheet);
ConfigSheet::ConfigSheet(wxWindow* parent, CConfig& config, Profile& profile, LibraryChangedFn onLibraryChanged)
    : live_(config), profile_(profile), onLibraryChanged_(std::move(onLibraryChanged)), work_(config) {
  // The sheet is made in two steps: the book control and the buttons exist only after Create.
  Create(parent, wxID_ANY, Title());
  CreateButtons(wxOK | wxCANCEL | wxAPPLY);
  wxBookCtrlBase* book = GetBookCtrl();
  book->AddPage(BuildStartUpPage(book), "Start-up", true);
  book->AddPage(BuildFilesPage(book), "Files", false);
  // filesShown_ is set when page 1 (Files) becomes current and is never cleared. Skip lets the
  // book go on handling the event.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    if (e.GetSelection() == 1) filesShown_ = true;
    e.Skip();
  });
  // Apply keeps the sheet open; a refused number leaves everything untaken.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (CheckTypedFields()) Apply();
  }, wxID_APPLY);
  // Only a skipped event reaches the default OK handling that ends the modal loop, so a refused
  // number keeps the sheet open. The settings are taken later, in RunConfigSheet.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (CheckTypedFields()) e.Skip();
  }, wxID_OK);
  // F1 anywhere in the sheet: the topic of File/User Configuration.
  BindHelpRequest(this, [] { Shell::Get().ShowHelpTopic(HelpFilePath, kHelpContext); });
  // The controls get their values before the layout is computed.
  ShowValues();
  LayoutDialog();
}

wxWindow* ConfigSheet::BuildStartUpPage(wxWindow* book) {
  auto* page = new wxPanel(book);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto check = [page](const char* label) { return new wxCheckBox(page, wxID_ANY, label); };

  StartUpFields& f = startUp_;
  f.loadDesign = check("Load last PCB at Startup");
  top->Add(f.loadDesign, 0, wxALL, kBorder);

  auto* view = new wxStaticBoxSizer(wxVERTICAL, page, "View");
  f.bottomPane = check("Bottom Pane");
  f.leftPane = check("Left Pane");
  f.scrollbars = check("Scroll bars");
  f.statusbar = check("StatusBar");
  f.toolbar = check("ToolBar");
  for (wxCheckBox* box : {f.bottomPane, f.leftPane, f.scrollbars, f.statusbar, f.toolbar})
    view->Add(box, 0, wxALL, 2);

  auto* language = new wxStaticBoxSizer(wxVERTICAL, page, "Language");
  // wxRB_GROUP on English starts the group; the three buttons made after it join the same group.
  f.english = new wxRadioButton(page, 1753, "English", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  f.dutch = new wxRadioButton(page, 1754, "Dutch");
  f.french = new wxRadioButton(page, 1755, "French");
  f.german = new wxRadioButton(page, 1756, "German");
  for (wxRadioButton* r : {f.english, f.dutch, f.french, f.german}) {
    language->Add(r, 0, wxALL, 2);
    r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnLanguage(); });
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(view, 1, wxEXPAND | wxRIGHT, kBorder);
  row->Add(language, 1, wxEXPAND);
  top->Add(row, 0, wxEXPAND | wxALL, kBorder);

  f.loadSchematic = check("Load Schematic Design Program at Startup");
  top->Add(f.loadSchematic, 0, wxALL, kBorder);
  // Three columns per row (label, field, button), with the field column taking the extra width.
  auto* grid = new wxFlexGridSizer(3, kBorder, kBorder);
  grid->AddGrowableCol(1);
  f.schematicPath = new wxTextCtrl(page, 1197, "", wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(f.schematicPath, 40);
  MarkField(f.schematicPath, FieldKind::kText);
  grid->Add(new wxStaticText(page, wxID_ANY, "Path"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(f.schematicPath, 1, wxEXPAND);
  auto* browse = new wxButton(page, kBrowseSchematic, "Browse...");
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(kBrowseSchematic); });
  grid->Add(browse);
  f.schematicExtension = new wxTextCtrl(page, 1195, "");
  MarkField(f.schematicExtension, FieldKind::kText);
  grid->Add(new wxStaticText(page, wxID_ANY, "Extension"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(f.schematicExtension, 0);
  // The extension row has no button; the spacer fills its third cell so the grid keeps three cells
  // per row.
  grid->AddSpacer(0);
  top->Add(grid, 0, wxEXPAND | wxALL, kBorder);
  page->SetSizer(top);
  return page;
}

wxWindow* ConfigSheet::BuildFilesPage(wxWindow* book) {
  auto* page = new wxPanel(book);
  auto* top = new wxBoxSizer(wxVERTICAL);
  FilesFields& f = files_;

  auto* defaults = new wxStaticBoxSizer(wxVERTICAL, page, "Default Directories and Files");
  auto* grid = new wxFlexGridSizer(3, kBorder, kBorder);
  grid->AddGrowableCol(1);
  // All four calls pass true, so these paths cannot be typed and change only through their Browse
  // buttons. browseId is copied into the handler because the handler outlives this call.
  auto pathRow = [&](const char* label, int editId, int browseId, bool readOnly) {
    auto* edit = new wxTextCtrl(page, editId, "", wxDefaultPosition, wxDefaultSize, readOnly ? wxTE_READONLY : 0);
    SizeFieldForChars(edit, 45);
    MarkField(edit, FieldKind::kText);
    auto* button = new wxButton(page, browseId, "Browse...");
    button->Bind(wxEVT_BUTTON, [this, browseId](wxCommandEvent&) { Browse(browseId); });
    grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit, 1, wxEXPAND);
    grid->Add(button);
    return edit;
  };
  f.pcbDirectory = pathRow("PCB Design Directory", 1138, kBrowsePcb, true);
  f.netlistDirectory = pathRow("Netlist Directory", 1144, kBrowseNetlist, true);
  f.defaultTemplate = pathRow("PCB Template", 1137, kBrowseTemplate, true);
  f.library = pathRow("Library", 1133, kBrowseLibrary, true);
  defaults->Add(grid, 0, wxEXPAND | wxALL, kBorder);
  top->Add(defaults, 0, wxEXPAND | wxALL, kBorder);

  auto* backups = new wxStaticBoxSizer(wxVERTICAL, page, wxEmptyString);
  f.automatic = new wxCheckBox(page, 1124, "Automatic");
  backups->Add(f.automatic, 0, wxALL, kBorder);
  auto* every = new wxBoxSizer(wxHORIZONTAL);
  f.interval = new IntegerSpin(page, 1127, CConfigFiles::kMinBackupInterval, CConfigFiles::kMaxBackupInterval, 5);
  f.maxFiles = new IntegerSpin(page, 1129, CConfigFiles::kMinBackupFiles, CConfigFiles::kMaxBackupFiles, 10);
  every->Add(new wxStaticText(page, wxID_ANY, "Every"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  every->Add(f.interval, 0, wxRIGHT, kBorder);
  // The wider right gap separates the interval pair from the file-count pair.
  every->Add(new wxStaticText(page, wxID_ANY, "Minutes"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * kBorder);
  every->Add(new wxStaticText(page, wxID_ANY, "Maximum Files"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  every->Add(f.maxFiles, 0);
  backups->Add(every, 0, wxALL, kBorder);
  auto* dirRow = new wxBoxSizer(wxHORIZONTAL);
  f.backupDirectory = new wxTextCtrl(page, 1125, "", wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(f.backupDirectory, 38);
  MarkField(f.backupDirectory, FieldKind::kText);
  auto* browse = new wxButton(page, kBrowseBackup, "Browse...");
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(kBrowseBackup); });
  dirRow->Add(new wxStaticText(page, wxID_ANY, "Backup directory"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  dirRow->Add(f.backupDirectory, 1, wxEXPAND | wxRIGHT, kBorder);
  dirRow->Add(browse);
  backups->Add(dirRow, 0, wxEXPAND | wxALL, kBorder);
  top->Add(backups, 0, wxEXPAND | wxALL, kBorder);
  page->SetSizer(top);
  return page;
}

// ChangeValue, unlike SetValue, sends no text event, so filling the fields triggers no handlers.
void ConfigSheet::ShowValues() {
  const CConfigStartUp& s = work_.m_startUp;
  startUp_.loadDesign->SetValue(s.m_bLoadDesign);
  startUp_.bottomPane->SetValue(s.m_bBottomPane);
  startUp_.leftPane->SetValue(s.m_bLeftPane);
  startUp_.scrollbars->SetValue(s.m_bScrollbars);
  startUp_.statusbar->SetValue(s.m_bStatusbar);
  startUp_.toolbar->SetValue(s.m_bToolbar);
  startUp_.loadSchematic->SetValue(s.m_bLoadSchematicApp);
  startUp_.schematicPath->ChangeValue(PathToWx(s.m_strSchematicAppPath));
  startUp_.schematicExtension->ChangeValue(PathToWx(s.m_strSchematicAppExtension));
  // One radio group: the first language that is on shows, English when none is.
  wxRadioButton* on = startUp_.english;
  // When several flags are on, Dutch goes before French and French before German.
  if (s.m_bLanguage031) on = startUp_.dutch;
  else if (s.m_bLanguage033) on = startUp_.french;
  else if (s.m_bLanguage049) on = startUp_.german;
  on->SetValue(true);

  const CConfigFiles& f = work_.m_files;
  files_.automatic->SetValue(f.m_bBackupsAutomatic);
  files_.backupDirectory->ChangeValue(PathToWx(f.m_strBackupDirectory));
  files_.pcbDirectory->ChangeValue(PathToWx(f.m_strPcbDirectory));
  files_.netlistDirectory->ChangeValue(PathToWx(f.m_strNetlistDirectory));
  files_.defaultTemplate->ChangeValue(PathToWx(f.m_strDefaultTemplate));
  files_.library->ChangeValue(PathToWx(f.m_strLibrary));
  files_.interval->ShowNumber(f.m_nBackupIntervalTime);
  files_.maxFiles->ShowNumber(f.m_nBackupMaxFiles);
}

void ConfigSheet::TakeValues() {
  CConfigStartUp& s = work_.m_startUp;
  s.m_bLoadDesign = startUp_.loadDesign->GetValue();
  s.m_bBottomPane = startUp_.bottomPane->GetValue();
  s.m_bLeftPane = startUp_.leftPane->GetValue();
  s.m_bScrollbars = startUp_.scrollbars->GetValue();
  s.m_bStatusbar = startUp_.statusbar->GetValue();
  s.m_bToolbar = startUp_.toolbar->GetValue();
  s.m_bLoadSchematicApp = startUp_.loadSchematic->GetValue();
  s.m_strSchematicAppPath = PathFromWx(startUp_.schematicPath->GetValue());
  s.m_strSchematicAppExtension = PathFromWx(startUp_.schematicExtension->GetValue());
  // Each flag is read from its own button, so whichever button is checked is the one flag stored
  // as on.
  s.m_bLanguage044 = startUp_.english->GetValue();
  s.m_bLanguage031 = startUp_.dutch->GetValue();
  s.m_bLanguage033 = startUp_.french->GetValue();
  s.m_bLanguage049 = startUp_.german->GetValue();

  CConfigFiles& f = work_.m_files;
  f.m_bBackupsAutomatic = files_.automatic->GetValue();
  f.m_strBackupDirectory = PathFromWx(files_.backupDirectory->GetValue());
  // A typed text OK refuses is left out (Browse takes the fields too): the number the field held stays.
  const auto take = [](const IntegerSpin* spin, int& value, int min, int max) {
    if (const std::optional<int> typed = spin->Typed(); typed && *typed >= min && *typed <= max) value = *typed;
  };
  // For example, text that gives no number, or one below the minimum, keeps the stored number as
  // it was.
  take(files_.interval, f.m_nBackupIntervalTime, CConfigFiles::kMinBackupInterval, CConfigFiles::kMaxBackupInterval);
  take(files_.maxFiles, f.m_nBackupMaxFiles, CConfigFiles::kMinBackupFiles, CConfigFiles::kMaxBackupFiles);
  // The four read-only paths change only through Browse, which writes the working copy itself.
}

void ConfigSheet::Browse(int id) {
  TakeValues();  // typed text survives the refresh
  CConfigFiles& f = work_.m_files;
  Shell& shell = Shell::Get();
  // The path changes only when the chooser returns a folder; a cancelled chooser leaves it as it
  // was.
  auto folder = [&](std::string& member) {
    if (auto chosen = shell.ChooseFolder(LoadResString(384), member)) member = *chosen;
  };
  // The chooser picks an existing file, so no overwrite question is asked.
  auto file = [&](const char* ext, const char* filter, const std::string& start, const std::string& title = {}) {
    FileDialogRequest r;
    r.defaultExt = ext;
    r.filter = filter;
    r.initialPath = PathName::FromDesktop(start);
    r.title = title;
    r.overwritePrompt = false;
    return shell.ChooseFile(r);
  };
  const std::string userData = UserDataFolder();
  switch (id) {
    case kBrowseBackup: folder(f.m_strBackupDirectory); break;
    case kBrowsePcb: folder(f.m_strPcbDirectory); break;
    case kBrowseNetlist: folder(f.m_strNetlistDirectory); break;
    case kBrowseTemplate:
      // The chooser starts in the current template's folder if it exists, otherwise in the
      // Template folder under the user data folder.
      if (auto chosen = file("PCB", "Kyrax PCB Template|*.PCB||",
                             StartFolderOf(f.m_strDefaultTemplate, userData + "/Template")))
        f.m_strDefaultTemplate = chosen->Bytes();
      break;
    case kBrowseLibrary:
      if (auto chosen = file("SHP", "Kyrax PCB Library|*.SHP||", StartFolderOf(f.m_strLibrary, userData))) {
        f.m_strLibrary = chosen->Bytes();
        // Loaded at once, for its note or fault to be said now; the entry counts as applied only on OK or Apply,
        // and Cancel loads the applied one back.
        LibraryChanged(f.m_strLibrary);
      }
      break;
    case kBrowseSchematic:
      // There is no extension filter. The chooser starts in the folder of the current program
      // path, else in /usr/bin.
      if (auto chosen = file("", "Application|*||", StartFolderOf(work_.m_startUp.m_strSchematicAppPath, "/usr/bin"),
                             LoadResString(383)))
        work_.m_startUp.m_strSchematicAppPath = chosen->Bytes();
      break;
    // An unknown id returns before the refresh, so nothing is shown again.
    default: return;
  }
  // The refresh shows what was chosen; a number typed stays as typed, for OK to take or refuse.
  const wxString interval = files_.interval->Text(), maxFiles = files_.maxFiles->Text();
  ShowValues();
  files_.interval->SetText(interval);
  files_.maxFiles->SetText(maxFiles);
}

// The numbers are checked in order and the first one refused stops the check. The sheet turns to
// page 1, where both spins live, reports under the sheet's title, then focuses the spin and
// selects all its text for retyping.
bool ConfigSheet::CheckTypedFields() {
  const struct {
    IntegerSpin* spin;
    const char* label;
    int min, max;
  } numbers[] = {
      {files_.interval, "Every", CConfigFiles::kMinBackupInterval, CConfigFiles::kMaxBackupInterval},
      {files_.maxFiles, "Maximum Files", CConfigFiles::kMinBackupFiles, CConfigFiles::kMaxBackupFiles},
  };
  for (const auto& n : numbers) {
    FieldReader reader;
    reader.Integer(n.label, DesignTextWhileTyping(n.spin->Text()), n.min, n.max);
    if (reader.Ok()) continue;
    GetBookCtrl()->SetSelection(1);
    reader.Report(GetTitle().utf8_string());
    n.spin->SetFocus();
    n.spin->SetSelection(-1, -1);
    return false;
  }
  return true;
}

// With no callback nothing is loaded, so loadedLibrary_ stays unset and Cancel has nothing to put
// back.
void ConfigSheet::LibraryChanged(const std::string& library) {
  if (!onLibraryChanged_) return;
  loadedLibrary_ = library;
  const LibraryLoadAnswer answer = onLibraryChanged_(library);
  // Browse loads it and OK loads it again: a damaged file is said when it is chosen, not twice.
  if (answer.text.empty()) {
    reportedLibrary_.clear();
  } else if (library != reportedLibrary_) {
    reportedLibrary_ = library;
    Shell::Get().MessageBox(answer.text, LoadResString(kIdsAppTitle),
                            MB_OK | (answer.fault ? MB_ICONWARNING : MB_ICONINFORMATION));
  }
}

void ConfigSheet::OnLanguage() { Shell::Get().MessageBox(LoadResString(615), LoadResString(kIdsAppTitle), MB_OK); }

// The Start-up section is always taken and saved. The Files section only counts once its page was
// shown, so the saved files settings are not rewritten from a page the user never saw.
void ConfigSheet::Apply() {
  TakeValues();
  live_.m_startUp = work_.m_startUp;
  live_.m_startUp.Save(profile_);
  if (filesShown_) {
    // The live previous-library entry is kept through the copy from the working copy. ApplyLibrary
    // decides whether the library is loaded again, and the working copy then takes the live value
    // so that a later Apply agrees with it.
    const std::string prev = live_.m_files.m_strPrevLibrary;
    live_.m_files = work_.m_files;
    live_.m_files.m_strPrevLibrary = prev;
    live_.m_files.Save(profile_);
    if (live_.m_files.ApplyLibrary()) LibraryChanged(live_.m_files.m_strLibrary);
    work_.m_files.m_strPrevLibrary = live_.m_files.m_strPrevLibrary;
  }
  // Both Save calls are written to the store in one flush at the end.
  profile_.Flush();
}

// The library is loaded again only if this sheet loaded one and it is not the one the live
// settings name. For example, after Browse loaded B while the live settings name A, A is loaded
// again; if the sheet never loaded a library, nothing is called.
void ConfigSheet::Cancel() {
  live_.m_files.CancelLibrary();
  // What was said of the applied library when it was loaded before is not said again.
  if (onLibraryChanged_ && loadedLibrary_ && *loadedLibrary_ != live_.m_files.m_strLibrary) {
    loadedLibrary_ = live_.m_files.m_strLibrary;
    onLibraryChanged_(*loadedLibrary_);
  }
}

// Apply and Cancel run after the modal loop ends, while the sheet object and its fields still
// exist.
bool RunConfigSheet(wxWindow* parent, CConfig& config, Profile& profile, LibraryChangedFn onLibraryChanged) {
  ConfigSheet sheet(parent, config, profile, std::move(onLibraryChanged));
  const bool ok = sheet.ShowModal() == wxID_OK;
  if (ok) {
    sheet.Apply();
  } else {
    sheet.Cancel();
  }
  return ok;
}
