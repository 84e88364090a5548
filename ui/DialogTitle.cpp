#include "ui/DialogTitle.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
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

wxRect WorkArea(const wxWindow& window) {
  const int display = wxDisplay::GetFromWindow(&window);
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

void FitTitleWidth(wxTopLevelWindow& window) {
  // A long title (a table window names its design) would push the window and its close box off the screen.
  const wxRect area = WorkArea(window);
  const int width = std::min(TitleBarWidth(window), area.width);
  const wxSize size = window.GetSize();
  wxSize min = window.GetMinSize();
  min.x = std::max(min.x, width);
  window.SetMinSize(min);
  if (size.x >= width) return;
  window.SetSize(width, size.y);
  // Widened to the right: it comes back left as far as the work area's edge asks.
  const wxPoint at = window.GetPosition();
  if (at.x + width > area.GetRight() + 1) window.Move(std::max(area.x, area.GetRight() + 1 - width), at.y);
}
