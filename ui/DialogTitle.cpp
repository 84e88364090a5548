#include "ui/DialogTitle.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {
// The close button and the margins of a title bar, as common window managers draw them.
constexpr int kTitleButtonsWidth = 96;
}  // namespace

int TitleBarWidth(const wxTopLevelWindow& window) {
  wxFont font = window.GetFont();
  if (!font.IsOk()) font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // Title bars are usually set in bold and a little larger than the dialog's text.
  font.MakeBold().MakeLarger();
  wxClientDC dc(const_cast<wxTopLevelWindow*>(&window));
  dc.SetFont(font);
  return dc.GetTextExtent(window.GetTitle()).x + kTitleButtonsWidth;
}

int TitleBarWidth(const wxString& title) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.MakeBold().MakeLarger();
  wxScreenDC dc;
  dc.SetFont(font);
  return dc.GetTextExtent(title).x + kTitleButtonsWidth;
}

void FitTitleWidth(wxTopLevelWindow& window) {
  const int width = TitleBarWidth(window);
  const wxSize size = window.GetSize();
  wxSize min = window.GetMinSize();
  min.x = std::max(min.x, width);
  window.SetMinSize(min);
  if (size.x < width) window.SetSize(width, size.y);
}
