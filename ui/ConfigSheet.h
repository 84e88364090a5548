#pragma once
// The settings sheet of File/User Configuration: pages "Start-up" and "Files" over the main
// frame's CConfig. It edits a copy; OK and Apply take the fields into the settings and write the
// store (section "Files" only when its page was shown), Cancel changes nothing.
#include <wx/propdlg.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/Config.h"
#include "platform/Profile.h"

class wxCheckBox;
class wxRadioButton;
class IntegerSpin;
class wxTextCtrl;

// Called with the library path whenever the library setting changes: at once after Browse, and
// on OK or Apply when the entry differs from the one last applied (the main frame reloads it).
// Answers why the library could not be loaded, or nothing when it was; the sheet tells the user.
struct LibraryLoadAnswer {
  LibraryLoadAnswer(std::string said = {}, bool isFault = true) : text(std::move(said)), fault(isFault) {}
  std::string text;
  bool fault;  // false: a note (a file yet to be made), not a failure
};
using LibraryChangedFn = std::function<LibraryLoadAnswer(const std::string& library)>;

class ConfigSheet : public wxPropertySheetDialog {
 public:
  ConfigSheet(wxWindow* parent, CConfig& config, Profile& profile, LibraryChangedFn onLibraryChanged = {});

  // OK and Apply: the fields into the settings, the settings into the store.
  void Apply();
  // The typed fields, before OK or Apply takes anything: an extension with a letter the settings cannot hold, a
  // text that is no whole number ("Enter an integer.") or one out of its range is said, its page shown and its
  // field given the keys; false then, and nothing is taken.
  bool CheckTypedFields();
  // Cancel: the library entry goes back to the one last applied, and a library Browse loaded meanwhile gives way
  // to it again: the library in use is always the one the settings name.
  void Cancel();
  bool FilesPageShown() const { return filesShown_; }

  // The fields, for the tests that drive the sheet.
  struct StartUpFields {
    wxCheckBox *loadDesign, *bottomPane, *leftPane, *scrollbars, *statusbar, *toolbar, *loadSchematic;
    wxTextCtrl *schematicPath, *schematicExtension;
    wxRadioButton *english, *dutch, *french, *german;
  };
  struct FilesFields {
    wxCheckBox* automatic;
    wxTextCtrl *backupDirectory, *pcbDirectory, *netlistDirectory, *defaultTemplate, *library;
    IntegerSpin *interval, *maxFiles;
  };
  const StartUpFields& StartUp() const { return startUp_; }
  const FilesFields& Files() const { return files_; }
  enum BrowseId { kBrowseBackup = 1126, kBrowseLibrary = 1134, kBrowsePcb = 1139, kBrowseTemplate = 1140,
                  kBrowseNetlist = 1145, kBrowseSchematic = 1194 };
  // What a click on that Browse button does.
  void Browse(int id);

 private:
  wxWindow* BuildStartUpPage(wxWindow* book);
  wxWindow* BuildFilesPage(wxWindow* book);
  void ShowValues();   // working copy -> fields
  void TakeValues();   // fields -> working copy
  void OnLanguage();
  // The library given to onLibraryChanged_, its failure said once for each choice.
  void LibraryChanged(const std::string& library);

  CConfig& live_;
  Profile& profile_;
  LibraryChangedFn onLibraryChanged_;
  CConfig work_;
  bool filesShown_ = false;
  std::string reportedLibrary_;  // the last library whose failure was said
  std::optional<std::string> loadedLibrary_;  // the last library this sheet had loaded
  StartUpFields startUp_{};
  FilesFields files_{};
};

// Runs the sheet modally on the Start-up page; true when it ended with OK.
bool RunConfigSheet(wxWindow* parent, CConfig& config, Profile& profile, LibraryChangedFn onLibraryChanged = {});
