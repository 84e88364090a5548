#include "ui/ToolDialogs.h"

#include <wx/textdlg.h>

#include "dialogs/TextDialogs.h"
#include "platform/wx/WxConvert.h"
#include "ui/TextDlgs.h"

bool WxToolDialogs::RunSelectCompText(int& choice) {
  CSelectCompTextDlg model;
  model.m_nChoice = choice;
  WxSelectCompTextDlg dlg(parent_, model);
  if (dlg.ShowModal() != wxID_OK) return false;
  choice = model.m_nChoice;
  return true;
}

bool WxToolDialogs::RunEditLine(const std::string& title, std::string& text) {
  wxTextEntryDialog dlg(parent_, wxString(), ToWx(title), ToWx(text));
  if (dlg.ShowModal() != wxID_OK) return false;
  text = FromWx(dlg.GetValue());
  return true;
}
