#pragma once
// The dialogs the tools and the tool commands open, on wx, for one board view.
#include <wx/window.h>

#include <string>

#include "edit/LineTool.h"
#include "edit/TextTool.h"
#include "view/ToolCommands.h"

class WxToolDialogs : public ToolCommandDialogs, public LineToolDialogs, public TextToolDialogs {
 public:
  explicit WxToolDialogs(wxWindow* parent) : parent_(parent) {}
  bool RunSelectCompText(int& choice) override;
  bool RunEditLine(const std::string& title, std::string& text) override;
  End RunShapeRectDialog(ShapeRectDialogData& data) override;
  bool RunCoilDialog(CoilDialogData& data) override;
  bool RunEditText(CTextDlg& dlg) override;

 private:
  wxWindow* parent_;
};
