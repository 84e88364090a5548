#pragma once
// The progress dialog's window on wx: a modeless dialog with the status line, the percent text,
// a gauge and a Cancel button. While it is shown every other top-level window is disabled; those
// that were enabled before are enabled again when it goes, and the keyboard focus goes back where it was,
// or home (see FocusHome) when that window has gone.
//
// A window may wait before it shows (WxProgressUi's delay): a run shorter than that shows nothing. Until it shows,
// its pumps let the program draw and its timers run, while the user's input waits for the run's end or the window.
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <memory>

#include "core/ProgressDlg.h"

class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class WxProgressDlg : public wxDialog {
 public:
  // parent: the window the dialog stays above (the main window); may be null.
  WxProgressDlg(wxWindow* parent, std::function<void()> onCancel);

  wxStaticText* StatusCtrl() const { return status_; }
  wxStaticText* PercentCtrl() const { return percent_; }
  wxGauge* Gauge() const { return gauge_; }

 private:
  void OnCancelButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  std::function<void()> onCancel_;
  wxStaticText* status_ = nullptr;
  wxStaticText* percent_ = nullptr;
  wxGauge* gauge_ = nullptr;
};

class WxProgressWindow : public ProgressWindow {
 public:
  // showAfter: how long the run goes before the dialog shows; zero shows it at once.
  explicit WxProgressWindow(std::function<void()> onCancel,
                            std::chrono::steady_clock::duration showAfter = std::chrono::steady_clock::duration::zero());
  ~WxProgressWindow() override;

  void SetTitle(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void SetPercentText(const std::string& text) override;
  void SetBarRange(int lower, int upper) override;
  void SetBarPos(int pos) override;
  void Repaint() override;
  void PumpMessages() override;

  WxProgressDlg* GetDialog() const { return dialog_.get(); }
  // The dialog is on the screen (its delay over).
  bool IsShowing() const { return showing_; }

  // Whether a command runs behind a progress window: it works on its design between pumped events, so a backup,
  // a close or another design's opening waits for it to end.
  static bool AnyOpen() { return open_ > 0; }

 private:
  void ShowBar();
  // Shows the dialog once its delay is over; true when it is shown.
  bool ShowWhenDue();

  // Weak: wx tears the dialog down itself when the program is forced to end.
  wxWeakRef<WxProgressDlg> dialog_;
  wxWeakRef<wxWindow> focus_;  // where the keys were when the dialog came up
  std::unique_ptr<wxWindowDisabler> disabler_;
  static inline int open_ = 0;
  std::chrono::steady_clock::time_point showAt_;
  bool showing_ = false;
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
};

class WxProgressUi : public ProgressUi {
 public:
  // How long the program's runs go before their progress window shows: a short fill or print shows no window, which
  // would only flash by, disable the other windows and take the keyboard focus for a moment.
  static constexpr std::chrono::milliseconds kProgramShowAfter{1000};

  explicit WxProgressUi(std::chrono::steady_clock::duration showAfter = std::chrono::steady_clock::duration::zero())
      : showAfter_(showAfter) {}
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override;

 private:
  std::chrono::steady_clock::duration showAfter_;
};
