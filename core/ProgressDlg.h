#pragma once
// The progress dialog of long operations that run on the UI thread: a caption, a status line, a
// bar with a percent text and a Cancel button. While it is shown the other windows are disabled;
// the operation keeps the program alive by letting the dialog dispatch pending events each time
// it steps the bar or polls Cancel. The dialog never closes itself: Cancel only raises a flag.
//
// The window is the toolkit's (ProgressUi); without one installed the dialog runs headless.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The window of one progress dialog.
class ProgressWindow {
 public:
  // Destroying the window enables again the windows it disabled.
  virtual ~ProgressWindow() = default;
  virtual void SetTitle(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetPercentText(const std::string& text) = 0;
  virtual void SetBarRange(int lower, int upper) = 0;
  virtual void SetBarPos(int pos) = 0;
  virtual void Repaint() = 0;       // paint now
  virtual void PumpMessages() = 0;  // dispatch the pending events
};

// A window that shows nothing: with no display, or where a window is gone; a stand-in overrides what it watches.
class NullProgressWindow : public ProgressWindow {
 public:
  void SetTitle(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
  void SetPercentText(const std::string&) override {}
  void SetBarRange(int, int) override {}
  void SetBarPos(int) override {}
  void Repaint() override {}
  void PumpMessages() override {}
};

// A window that passes every call on to another (Inner): a view of a window shared, or a stand-in that watches the
// real one, overriding what it watches.
class ForwardingProgressWindow : public ProgressWindow {
 public:
  void SetTitle(const std::string& text) override { Inner().SetTitle(text); }
  void SetStatusText(const std::string& text) override { Inner().SetStatusText(text); }
  void SetPercentText(const std::string& text) override { Inner().SetPercentText(text); }
  void SetBarRange(int lower, int upper) override { Inner().SetBarRange(lower, upper); }
  void SetBarPos(int pos) override { Inner().SetBarPos(pos); }
  void Repaint() override { Inner().Repaint(); }
  void PumpMessages() override { Inner().PumpMessages(); }

 protected:
  virtual ProgressWindow& Inner() = 0;
};

class ProgressUi {
 public:
  virtual ~ProgressUi() = default;
  // Shows a new window and disables the program's other windows; null when it cannot. onCancel
  // runs when the user presses Cancel (or Escape, or the close box).
  virtual std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) = 0;

  static ProgressUi& Get();  // the headless one until the application installs its own
  static void Install(ProgressUi* ui);  // not owned; null restores the headless one
};

// No window: for runs without a display.
class HeadlessProgressUi : public ProgressUi {
 public:
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override;
};

// For tests: records what the dialogs showed; presses Cancel on chosen pumps.
class ScriptedProgressUi : public ProgressUi {
 public:
  bool failCreate = false;
  std::set<int> cancelAtPump;  // 1-based numbers of the pumps (counted over all windows)
  std::function<void()> onPump;  // what the pending events do (a window's paint, ...)

  int created = 0;
  int destroyed = 0;
  int pumps = 0;
  int repaints = 0;
  std::vector<std::string> titles;
  std::vector<std::string> statusTexts;
  std::vector<std::string> percentTexts;
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override;
};

// Installs a progress UI for the life of a scope (tests).
class ProgressUiScope {
 public:
  explicit ProgressUiScope(ProgressUi& ui) { ProgressUi::Install(&ui); }
  ~ProgressUiScope() { ProgressUi::Install(nullptr); }
  ProgressUiScope(const ProgressUiScope&) = delete;
  ProgressUiScope& operator=(const ProgressUiScope&) = delete;
};

class CProgressDlg {
 public:
  static constexpr unsigned kDefaultCaptionId = 303;  // "CProgDlg"

  // captionId 0 keeps the default caption.
  explicit CProgressDlg(unsigned captionId = 0);
  ~CProgressDlg();  // destroys a window still shown
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  // Shows the dialog (the other windows disabled); false when the window cannot be made.
  bool Create();
  // Enables the other windows again and destroys the window; false when there was none.
  bool DestroyWindow();
  bool IsCreated() const { return window_ != nullptr; }

  void SetWindowText(const std::string& text);
  // The status line as given, now.
  void SetStatus(const std::string& text);
  // Stores the status text, shows it and repaints at once.
  void SetMessage(const std::string& text);
  void SetRange(int lower, int upper);
  void SetStep(int step);
  // Dispatches pending events, advances the bar by the step (starting over at the lower bound
  // past the upper one) and updates the percent text; returns the old position.
  int StepIt();
  // Dispatches pending events; true once for each Cancel pressed since the last poll.
  bool CheckCancelButton();
  // What the Cancel button does: raises the flag and leaves the dialog open.
  void OnCancel() { cancelled_ = true; }

  int GetPos() const { return pos_; }
  const std::string& GetPercentText() const { return percentText_; }
  ProgressWindow* GetWindow() const { return window_.get(); }

  // Some dialog is shown: the command behind it is under way, and what was queued for later waits for its end.
  static bool AnyShown() { return shown_ > 0; }
  // The events some dialog dispatches are being handled: a command they ask for would come in the middle of the
  // command behind the dialog.
  static bool Dispatching() { return dispatching_ > 0; }

 private:
  void UpdatePercent(long long position);
  void PumpMessages();

  static inline int shown_ = 0;
  static inline int dispatching_ = 0;

  std::unique_ptr<ProgressWindow> window_;
  std::string status_;
  std::string percentText_ = " 0 %";
  unsigned captionId_;
  int lower_ = 0;
  int upper_ = 100;
  int step_ = 10;
  int pos_ = 0;
  bool cancelled_ = false;
};
