#pragma once
// "New PCB Design" answered through its own model: a 60 x 40 mm board in millimetres of the given
// name in the folder, from the template given (none when empty), with no netlist.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/NewDesign.h"
#include "document/DocHost.h"

class ScriptedNewDesign : public NewDesignDialog {
 public:
  std::string folder_;
  std::string name_ = "E2E";
  std::string template_;
  bool Run(CKyraxDoc& doc) override {
    CNewProjectDlg dlg(doc);
    dlg.OnInitDialog(folder_, template_, folder_);
    dlg.m_name = PathName::FromDesktop(name_);
    dlg.OnKillFocusName();
    dlg.m_sizeFromTemplate = 0;
    dlg.m_units = 1;
    dlg.m_sizeX = "60";
    dlg.m_sizeY = "40";
    NewDesignUi ui;
    ui.askYesNo = [](const std::string&) { return true; };
    ui.askOkCancel = [](const std::string&) { return true; };
    ui.report = [](const std::string& m) { ADD_FAILURE() << m; };
    ui.loadNetlist = [](CKyraxDoc&, const std::string&) { return false; };
    return dlg.OnOK(ui);
  }
};
