/*
 * Builds the modal update question: an information icon and a headline, a two-column grid with the
 * current and new version in read-only fields, and three buttons. The OK and Cancel buttons end
 * the modal loop by their ids. Only the "What's new" button has a handler of its own, which opens
 * the history link and leaves the dialog open. Ask turns the wx result into IDOK or IDCANCEL for
 * the update check.
 */
#include "ui/UpdateDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/Utility.h"
#include "platform/Shell.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"

KYRAX_DIALOG_CLASS(askForUpdate);
askForUpdate::askForUpdate(wxWindow* parent, const std::string& currentVersion, const std::string& newVersion,
                           const std::string& historyUrl)
    : wxDialog(parent, 502, "Update Kyrax PCB"),
      m_strCurrentVersion(currentVersion),
      m_strNewVersion(newVersion),
      historyUrl_(historyUrl) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
            wxRIGHT, 12);
  head->Add(new wxStaticText(this, wxID_ANY, "There is an update for Kyrax PCB."), 0, wxALIGN_CENTER_VERTICAL);
  top->Add(head, 0, wxALL, 12);

  // The grid has two columns with 6 pixels between rows and columns. Column 1 grows, so the
  // version fields take whatever width is left after the labels.
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Current Version:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, ID_CURRENT_VERSION, ToWx(m_strCurrentVersion), wxDefaultPosition, wxSize(200, -1),
                           wxTE_READONLY),
            1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "New Version:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, ID_NEW_VERSION, ToWx(m_strNewVersion), wxDefaultPosition, wxSize(200, -1),
                           wxTE_READONLY),
            1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // wxDialog ends ShowModal by itself for the wxID_OK and wxID_CANCEL buttons, so these two need
  // no bindings. SetDefault lets Enter choose the download page.
  auto* open = new wxButton(this, wxID_OK, "Open the download page");
  open->SetDefault();
  buttons->Add(open, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
  auto* whatsNew = new wxButton(this, ID_WHATS_NEW, "What's new");
  // Bound directly, without EndModal, so the history opens while the dialog stays up for a later
  // choice.
  whatsNew->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnWhatsNew(); });
  buttons->Add(whatsNew);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 12);
  // SetSizerAndFit sizes the dialog to the sizer's minimum, so the two 200-pixel fields set its
  // width.
  SetSizerAndFit(top);
  CentreOnScreen();
}

void askForUpdate::OnWhatsNew() { RunInternetExplorer(historyUrl_); }

int WxUpdateQuestion::Ask(const std::string& currentVersion, const std::string& newVersion,
                          const std::string& historyUrl) {
  askForUpdate dialog(nullptr, currentVersion, newVersion, historyUrl);
  // Only wxID_OK counts as IDOK; any other result of ShowModal maps to IDCANCEL.
  return dialog.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}
