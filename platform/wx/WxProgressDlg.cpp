#include "platform/wx/WxProgressDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <climits>

#include "platform/wx/DialogClasses.h"
#include "platform/wx/FocusHome.h"
#include "platform/wx/WxConvert.h"

KYRAX_DIALOG_CLASS(WxProgressDlg);
WxProgressDlg::WxProgressDlg(wxWindow* parent, std::function<void()> onCancel)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      onCancel_(std::move(onCancel)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  status_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(330, 8)),
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  top->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  percent_ = new wxStaticText(this, wxID_ANY, " 0 %", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  top->Add(percent_, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, ConvertDialogToPixels(wxSize(325, 15)),
                       wxGA_HORIZONTAL | wxGA_SMOOTH);
  row->Add(gauge_, 1, wxALIGN_CENTRE_VERTICAL);
  row->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 10);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  if (parent) CentreOnParent();

  // Cancel, Escape and the close box only raise the flag; the dialog stays open.
  Bind(wxEVT_BUTTON, &WxProgressDlg::OnCancelButton, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &WxProgressDlg::OnClose, this);
}

void WxProgressDlg::OnCancelButton(wxCommandEvent&) {
  if (onCancel_) onCancel_();
}

void WxProgressDlg::OnClose(wxCloseEvent& event) {
  if (onCancel_) onCancel_();
  if (event.CanVeto())
    event.Veto();
  else
    event.Skip();
}

WxProgressWindow::WxProgressWindow(std::function<void()> onCancel, std::chrono::steady_clock::duration showAfter)
    : showAt_(std::chrono::steady_clock::now() + showAfter) {
  ++open_;
  // The main window is the owner: the dialog stays above it.
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  dialog_ = new WxProgressDlg(owner, std::move(onCancel));
  if (showAfter <= std::chrono::steady_clock::duration::zero()) ShowWhenDue();
}

bool WxProgressWindow::ShowWhenDue() {
  if (showing_) return true;
  WxProgressDlg* dialog = dialog_.get();
  if (!dialog || std::chrono::steady_clock::now() < showAt_) return false;
  showing_ = true;
  focus_ = wxWindow::FindFocus();
  disabler_ = std::make_unique<wxWindowDisabler>(dialog);
  dialog->Show();
  // The keys come here: Escape stops the run at its first press, not only once the user has clicked the window.
  dialog->Raise();
  if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL)) cancel->SetFocus();
  return true;
}

WxProgressWindow::~WxProgressWindow() {
  // What waited for the command behind the last window runs from the idle time that follows.
  if (--open_ == 0) wxWakeUpIdle();
  // The other windows come back first, so the focus can return to the owner.
  disabler_.reset();
  if (WxProgressDlg* dialog = dialog_.get()) {
    dialog->Hide();
    dialog->Destroy();
  }
  // Disabled, the windows lost the keyboard focus, and the owner activated again would keep it itself: it goes
  // back to the window that had it, or to the board when that window has gone with a dialog just closed. A window
  // never shown took nothing.
  if (showing_) FocusHome::GiveFocus(FocusHome::For(focus_.get()));
}

void WxProgressWindow::SetTitle(const std::string& text) {
  if (dialog_) dialog_->SetTitle(ShownTextToWx(text));
}

void WxProgressWindow::SetStatusText(const std::string& text) {
  // Shown as it is: '&' in a net name is no mnemonic.
  if (dialog_) dialog_->StatusCtrl()->SetLabelText(ShownTextToWx(text));
}

void WxProgressWindow::SetPercentText(const std::string& text) {
  if (dialog_) dialog_->PercentCtrl()->SetLabelText(ToWx(text));
}

void WxProgressWindow::SetBarRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  ShowBar();
}

void WxProgressWindow::SetBarPos(int pos) {
  pos_ = pos;
  ShowBar();
}

void WxProgressWindow::ShowBar() {
  if (!dialog_) return;
  // The gauge counts from 0; an empty or reversed range shows an empty bar.
  const long long span = std::clamp<long long>(static_cast<long long>(upper_) - lower_, 1, INT_MAX);
  const long long value = std::clamp<long long>(static_cast<long long>(pos_) - lower_, 0, span);
  wxGauge* gauge = dialog_->Gauge();
  if (gauge->GetRange() != span) gauge->SetRange(static_cast<int>(span));
  if (gauge->GetValue() != value) gauge->SetValue(static_cast<int>(value));
}

void WxProgressWindow::Repaint() {
  if (dialog_ && ShowWhenDue()) dialog_->Update();
}

void WxProgressWindow::PumpMessages() {
  if (!wxTheApp) return;
  // Only when not dispatching already: a step called from inside an event handler must not
  // recurse into the event loop.
  if (ShowWhenDue()) {
    wxTheApp->Yield(true);
    return;
  }
  // Not shown yet, the other windows are not disabled: the user's clicks and keys wait in the queue, for the
  // window or for the run's end, while the program draws and its timers run.
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop && !loop->IsYielding()) loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}

std::unique_ptr<ProgressWindow> WxProgressUi::CreateProgressWindow(std::function<void()> onCancel) {
  auto window = std::make_unique<WxProgressWindow>(std::move(onCancel), showAfter_);
  if (!window->GetDialog()) return nullptr;
  return window;
}
