/*
 * Decides when a message is too tall for the desktop's box and builds the dialog that replaces it.
 * MessageBoxRows estimates the wrapped rows, and MessageTooTallForScreen compares them with the
 * screen. The constructor takes the icon from the high bits of the style and the buttons from its
 * low bits. Each button ends the modal loop with its own wx id, and the text box is sized from the
 * screen's free area.
 */
#include "platform/wx/LongMessageDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Shell.h"
#include "platform/wx/DialogClasses.h"

namespace {

// What the box's title bar, margins and button row take beside the text.
constexpr int kChromeHeight = 160;
// The desktop's box wraps at about this many characters.
constexpr int kBoxColumns = 50;

}  // namespace

// Each line counts the columns-wide rows it fills, rounded up, and at least one when empty: 120
// characters at 50 columns give (120+49)/50 = 3 rows, and "abc\n" gives 1 + 1 = 2.
int MessageBoxRows(const wxString& text, int columns) {
  int rows = 0, run = 0;
  const auto endLine = [&] { rows += std::max(1, (run + columns - 1) / columns); };
  for (const wxUniChar c : text) {
    if (c == '\n') {
      endLine();
      run = 0;
    } else if (c != wxUniChar(0x200B)) {
      ++run;
    }
  }
  // The text after the last break is counted too, even when it is empty.
  endLine();
  return rows;
}

bool MessageTooTallForScreen(const wxString& text, int lineHeight, int screenHeight) {
  // With 30 rows of 20 pixels, 600 + 160 = 760 is more than a 700-pixel screen, so the long dialog
  // is used.
  return MessageBoxRows(text, kBoxColumns) * lineHeight + kChromeHeight > screenHeight;
}

KYRAX_DIALOG_CLASS(LongMessageDlg);
LongMessageDlg::LongMessageDlg(wxWindow* parent, const wxString& text, const wxString& caption, unsigned style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  wxArtID icon;
  // Any other value of these bits leaves icon empty, and then no bitmap is added.
  switch (style & 0xF0) {
    case MB_ICONERROR: icon = wxART_ERROR; break;
    case MB_ICONQUESTION: icon = wxART_QUESTION; break;
    case MB_ICONWARNING: icon = wxART_WARNING; break;
    case MB_ICONINFORMATION: icon = wxART_INFORMATION; break;
    default: break;
  }
  if (!icon.empty())
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0, wxRIGHT, 12);
  text_ = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
  row->Add(text_, 1, wxEXPAND);
  top->Add(row, 1, wxEXPAND | wxALL, 12);

  // The buttons and answers of the desktop's box for the same style (see WxShell::MessageBox).
  std::vector<std::pair<int, wxString>> buttons;
  int escape = wxID_CANCEL;
  // Escape gives Cancel unless the style has no Cancel button: Yes/No answers No, and the lone OK
  // answers OK.
  switch (style & 0xF) {
    case MB_OKCANCEL: buttons = {{wxID_OK, "&OK"}, {wxID_CANCEL, "&Cancel"}}; break;
    case MB_RETRYCANCEL: buttons = {{wxID_OK, "&Retry"}, {wxID_CANCEL, "&Cancel"}}; break;
    case MB_YESNO:
      buttons = {{wxID_YES, "&Yes"}, {wxID_NO, "&No"}};
      escape = wxID_NO;
      break;
    case MB_YESNOCANCEL: buttons = {{wxID_YES, "&Yes"}, {wxID_NO, "&No"}, {wxID_CANCEL, "&Cancel"}}; break;
    // The Yes, No and Cancel ids stand for Abort, Retry and Ignore in that order.
    case MB_ABORTRETRYIGNORE: buttons = {{wxID_YES, "&Abort"}, {wxID_NO, "&Retry"}, {wxID_CANCEL, "&Ignore"}}; break;
    default:
      buttons = {{wxID_OK, "&OK"}};
      escape = wxID_OK;
      break;
  }
  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  buttonRow->AddStretchSpacer();
  wxButton* first = nullptr;
  for (const auto& [id, label] : buttons) {
    auto* button = new wxButton(this, id, label);
    if (!first) first = button;
    buttonRow->Add(button, 0, wxLEFT, 6);
    Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); }, id);
  }
  // buttons always holds at least one entry, so first is set here.
  first->SetDefault();
  SetAffirmativeId(first->GetId());
  SetEscapeId(escape);
  top->Add(buttonRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);

  // As wide as the desktop's box, as tall as the text or as the screen leaves room for.
  const int display = wxDisplay::GetFromWindow(parent ? parent : this);
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : static_cast<unsigned>(display)).GetClientArea();
  // With 8-pixel characters this is 62 × 8 = 496, capped at nine tenths of the screen's width.
  const int width = std::min(text_->GetCharWidth() * (kBoxColumns + 12), screen.width * 9 / 10);
  const int wanted = MessageBoxRows(text, kBoxColumns + 10) * text_->GetCharHeight() + 16;
  // At least three lines tall. For example, a 1000-pixel screen caps 200 rows of 17 pixels (3416)
  // at 800.
  const int height = std::max(text_->GetCharHeight() * 3, std::min(wanted, screen.height - kChromeHeight - 40));
  text_->SetInitialSize(wxSize(width, height));
  SetSizerAndFit(top);
  // Resizing can never make the dialog larger than the screen's client area.
  SetMaxSize(screen.GetSize());
  CentreOnParent();
  // The keys go to the buttons, Return answers as the desktop's box does.
  Bind(wxEVT_INIT_DIALOG, [first](wxInitDialogEvent& e) {
    e.Skip();
    first->SetFocus();
  });
}
