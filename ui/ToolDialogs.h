#pragma once
// The dialogs the tools and the tool commands open, on wx, for one board view.
#include <wx/window.h>

#include <string>

#include "view/ToolCommands.h"

class WxToolDialogs : public ToolCommandDialogs {
 public:
  explicit WxToolDialogs(wxWindow* parent) : parent_(parent) {}
  bool RunSelectCompText(int& choice) override;
  bool RunEditLine(const std::string& title, std::string& text) override;

 private:
  wxWindow* parent_;
};
