#pragma once
// The print preview window of the board and of the panes' lists.
#include <wx/log.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxFrame;
class wxPrintDialogData;
class wxPrintout;
class wxWindow;

// A print preview in a window of its own (wxPreviewFrame_AppModal: the other windows wait) over `parent`; it owns
// both printouts. Its Print button runs the print dialog inside the window's own handlers, and a shown printout
// that is a PrintoutDrawing lets events through while its page is drawn, so while either runs the window stays: a
// close asked for meanwhile (its Close button, the window manager) closes it once that is over. `closed` is told as the window really closes. Null when the preview cannot be made.
// A printout whose page lets events through while it is drawn (its progress): the preview must not go meanwhile.
class PrintoutDrawing {
 public:
  virtual ~PrintoutDrawing() = default;
  bool IsDrawing() const { return drawing_; }
  // Told once, as the page being drawn is done.
  void WhenDrawn(std::function<void()> then) { whenDrawn_ = std::move(then); }

 protected:
  void BeginDrawing() { drawing_ = true; }
  void EndDrawing() {
    drawing_ = false;
    if (auto then = std::exchange(whenDrawn_, nullptr)) then();
  }

 private:
  bool drawing_ = false;
  std::function<void()> whenDrawn_;
};

wxFrame* ShowPrintPreview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData& data, wxWindow* parent,
                          std::function<void()> closed = {});

// Takes the errors the toolkit logs while a print runs, so that the program says them itself, with their cause:
// GTK's file printer fails with an empty reason, which wx shows as "Error while printing: " and nothing more, and
// a printer that fails after the dialog has closed would be told only at the next event, over whatever it opens.
class PrintErrors : public wxLog {
 public:
  PrintErrors() : previous_(wxLog::SetActiveTarget(this)) {}
  ~PrintErrors() override { wxLog::SetActiveTarget(previous_); }
  PrintErrors(const PrintErrors&) = delete;
  PrintErrors& operator=(const PrintErrors&) = delete;
  std::vector<std::string> errors;

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

 private:
  wxLog* previous_;
};

// What is said of a print that failed: the toolkit's words, and for a print to a file why that file cannot be
// written, where the words give no reason.
std::string PrintFailure(const std::vector<std::string>& errors, const std::string& file);
