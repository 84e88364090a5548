#pragma once
// Scripted windows of the DOS imports: the layer map dialog runs its own show and OK rules with the
// combo choices a test sets, the file chooser answers from a queue.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "io/legacy/ImportLmc.h"

class FakeDosUi : public DosImportUi {
 public:
  int DoModal(CDlgImportKyraxLayerMap& dlg) override {
    shown.push_back(dlg.configPath);
    helpContexts.push_back(dlg.helpContext);
    if (cancelDialog) return IDCANCEL;
    dlg.OnShow();
    if (edit) edit(dlg);
    dlg.OnOK();
    return IDOK;
  }
  std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (files.empty()) return {};
    std::vector<std::string> answer = files.front();
    files.pop_front();
    return answer;
  }

  bool cancelDialog = false;
  std::function<void(CDlgImportKyraxLayerMap&)> edit;
  std::deque<std::vector<std::string>> files;
  std::vector<std::string> shown;
  std::vector<unsigned> helpContexts;
  std::vector<FileDialogRequest> requests;
};
