#pragma once
// "Import Properties from Template" on wx: shows a CImportTemplate model on a design. The list
// and the boxes are read into the model before each of its commands and written back after.
#include <wx/dialog.h>

#include <string>

#include "io/netlist/ImportTemplate.h"

class CConfig;
class CKyraxDoc;
class wxCheckBox;
class wxListBox;

class WxImportTemplateDlg : public wxDialog {
 public:
  static constexpr int kIdTemplates = 1471;
  // Data
  static constexpr int kIdAllData = 1455;
  static constexpr int kIdBoard = 1457;
  static constexpr int kIdLines = 1462;
  static constexpr int kIdGenericPads = 1464;
  static constexpr int kIdPlanes = 1467;
  static constexpr int kIdText = 1469;
  static constexpr int kIdTracks = 1470;
  static constexpr int kIdComponents = 1459;
  // Definitions
  static constexpr int kIdAllDefinitions = 1456;
  static constexpr int kIdLayers = 1461;
  static constexpr int kIdColors = 1458;
  static constexpr int kIdDisplays = 1460;
  static constexpr int kIdOutputs = 1463;
  static constexpr int kIdShapes = 1468;
  static constexpr int kIdPads = 1465;
  static constexpr int kIdPens = 1466;
  // Opened by Board/Import from Template, whose help F1 shows.
  static constexpr unsigned long kHelpContext = 0x10000 + 32986;

  // defaultTemplatePath: the "Default Temlate" setting as a native path; its folder is listed.
  WxImportTemplateDlg(wxWindow* parent, CKyraxDoc& doc, const std::string& defaultTemplatePath);

  wxListBox* TemplateList() const { return list_; }
  // The check box of a control id above; null for any other id.
  wxCheckBox* Box(int id) const;
  const CImportTemplate& Model() const { return model_; }

  // The dialog's commands as its controls run them.
  void OnAllData();
  void OnAllDefinitions();
  void OnOK();  // "Import"

 private:
  struct BoxField {
    int id;
    const char* label;
    bool CImportTemplate::*field;
  };
  static const BoxField kDefinitions[8];
  static const BoxField kData[8];

  void ShowModel();  // the model's list, selection and boxes into the controls
  void ReadModel();  // the controls into the model

  CImportTemplate model_;
  wxListBox* list_ = nullptr;
};

// The "Default Temlate" setting as the dialog takes it: a stored relative or drive path is taken
// from the user's data folder, as the settings take every stored path.
std::string DefaultTemplatePath(const CConfig& config);

// Runs the dialog modally on the design: wxID_OK when something was imported, wxID_CANCEL
// otherwise (Cancel, or Import with no box checked).
int RunImportTemplateDialog(wxWindow* parent, CKyraxDoc& doc, const CConfig& config);

// The command Board/Import from Template: asks "Under Construction! Try?" first and goes on only
// on OK; after an import every view of the design is updated. True when the design was changed.
bool RunImportFromTemplateCommand(wxWindow* parent, CKyraxDoc& doc, const CConfig& config);
