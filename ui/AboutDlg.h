#pragma once
// The About box: the program's name, version and legal notice. The main frame keeps one for the
// whole run; each showing reads the texts again from the version information.
#include <wx/dialog.h>

#include "dialogs/AboutText.h"

class wxStaticText;

class CAboutDlg : public wxDialog {
 public:
  static constexpr int kIdProduct = 525;
  static constexpr int kIdVersion = 1726;
  static constexpr int kIdLegal = 1201;
  // Opened by Help/About, whose help F1 shows.
  static constexpr unsigned long kHelpContext = 0x10000 + 57664;

  // lookup: the version information (the program's own when empty).
  explicit CAboutDlg(wxWindow* parent, VersionLookup lookup = {});

  // Reads the texts and shows them; ShowModal does it first.
  void OnInitDialog();
  int ShowModal() override;

  const wxString& GetVersionText() const { return m_strVersion; }
  const wxString& GetLegalText() const { return m_strLegal; }

 private:
  VersionLookup lookup_;
  wxString m_strVersion;
  wxString m_strLegal;
  wxStaticText* product_ = nullptr;
  wxStaticText* version_ = nullptr;
  wxStaticText* legal_ = nullptr;
  wxStaticText* support_ = nullptr;
  wxStaticText* postal_ = nullptr;
};
