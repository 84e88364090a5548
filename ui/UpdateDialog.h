#pragma once
// The question of the update check: "Update Kyrax PCB" with the current and the new version. Its
// default button opens the download page in the browser; nothing is downloaded.
#include <wx/dialog.h>

#include <string>

#include "view/UpdateCheck.h"

class wxTextCtrl;

class askForUpdate : public wxDialog {
 public:
  enum { ID_WHATS_NEW = 510, ID_CURRENT_VERSION = 512, ID_NEW_VERSION = 513 };

  askForUpdate(wxWindow* parent, const std::string& currentVersion, const std::string& newVersion,
               const std::string& historyUrl);

  // "What's new": the change history in the browser; the dialog stays open.
  void OnWhatsNew();

  std::string m_strCurrentVersion;
  std::string m_strNewVersion;

 private:
  std::string historyUrl_;
};

// The question on the wx dialog, shown without a parent before the main window exists.
class WxUpdateQuestion : public UpdateQuestion {
 public:
  int Ask(const std::string& currentVersion, const std::string& newVersion, const std::string& historyUrl) override;
};
