/*
 * Builds the About box: an icon beside a column of five labels, with an OK button below. The
 * constructor creates the labels empty and then calls OnInitDialog, which fills them from
 * MakeAboutText(lookup_) and resizes the dialog to fit. ShowModal calls OnInitDialog again, so
 * each showing reads the texts afresh. F1 opens the help for kHelpContext.
 */
#include "ui/AboutDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <utility>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/HelpViewer.h"

KYRAX_DIALOG_CLASS(CAboutDlg);
CAboutDlg::CAboutDlg(wxWindow* parent, VersionLookup lookup)
    : wxDialog(parent, wxID_ANY, wxString()),
      lookup_(std::move(lookup)) {
  // The program's icon where the main window has one, else the standard information picture.
  wxBitmap icon;
  // wxDynamicCast yields null when there is no app or the top window is not top-level; the icon is
  // copied only when it is valid.
  if (auto* top = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxTopLevelWindow);
      top && top->GetIcon().IsOk())
    icon.CopyFromIcon(top->GetIcon());
  if (!icon.IsOk()) icon = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX);

  // The product name is shown bold and one size larger.
  product_ = new wxStaticText(this, kIdProduct, wxString());
  wxFont bold = product_->GetFont();
  bold.MakeBold().MakeLarger();
  product_->SetFont(bold);
  version_ = new wxStaticText(this, kIdVersion, wxString());
  legal_ = new wxStaticText(this, kIdLegal, wxString());
  support_ = new wxStaticText(this, wxID_ANY, wxString());
  postal_ = new wxStaticText(this, wxID_ANY, wxString());

  auto* texts = new wxBoxSizer(wxVERTICAL);
  texts->Add(product_, 0, wxBOTTOM, 6);
  texts->Add(version_, 0, wxBOTTOM, 6);
  texts->Add(legal_, 0, wxBOTTOM, 12);
  texts->Add(support_, 0, wxBOTTOM, 2);
  texts->Add(postal_);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL, 12);
  body->Add(texts, 1, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
  auto* ok = new wxButton(this, wxID_OK);
  ok->SetDefault();
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  top->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 12);
  SetSizer(top);
  BindHelpKey(this, [] { return kHelpContext; });
  OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
  const AboutText text = MakeAboutText(lookup_);
  SetTitle(ToWx(text.caption));
  // Version and legal texts are kept in members for GetVersionText and GetLegalText.
  m_strVersion = ToWx(text.version);
  m_strLegal = ToWx(text.legal);
  product_->SetLabelText(ToWx(text.product));
  version_->SetLabelText(m_strVersion);
  legal_->SetLabelText(m_strLegal);
  support_->SetLabelText(ToWx(text.support));
  postal_->SetLabelText(ToWx(text.postal));
  // Size hints are recomputed from the new texts, so a longer text enlarges the dialog.
  GetSizer()->SetSizeHints(this);
  Layout();
}

int CAboutDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}
