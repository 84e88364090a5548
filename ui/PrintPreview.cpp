#include "ui/PrintPreview.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/weakref.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Shell.h"
#include "platform/wx/FocusHome.h"
#include "platform/wx/PrintOutputFile.h"
#include "platform/wx/WxConvert.h"

#include "ui/DialogRules.h"
#include "platform/wx/OtherWrites.h"
#include "ui/PrintJobName.h"

void PrintErrors::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
  if (level <= wxLOG_Error) {
    errors.push_back(msg.utf8_string());  // shown only
  } else if (previous_) {
    previous_->LogRecord(level, msg, info);
  }
}

std::string PrintFailure(const std::vector<std::string>& errors, const std::string& file) {
  std::string said = errors.empty() ? std::string("Error while printing:") : errors.back();
  while (!said.empty() && said.back() == ' ') said.pop_back();
  if (!said.empty() && said.back() != ':') return said;
  const std::string why = WhyNotWritable(file);
  if (!file.empty() && !why.empty()) return said + " cannot write " + file + ": " + why + ".";
  return said + (file.empty() ? " the printer gave no reason." : " the printer gave no reason for " + file + ".");
}

namespace {

// A preview that knows while its own print runs, and closes its window once that print is over when a close was
// asked for meanwhile.
class GuardedPrintPreview : public wxPrintPreview {
 public:
  using wxPrintPreview::wxPrintPreview;
  bool Print(bool interactive) override {
    ++printing_;
    bool ok = false;
    std::vector<std::string> errors;
    {
      PrintErrors taken;
      const wxPrintout* printout = GetPrintoutForPrinting();
      const PrintJobName jobName(printout ? std::string(printout->GetTitle().utf8_str()) : std::string());
      ok = PrintFromPreview(*this, interactive);
      errors = std::move(taken.errors);
    }
    // Said before a close asked for meanwhile is carried out, over the preview the print came from.
    if (!ok && (wxPrinter::GetLastError() == wxPRINTER_ERROR || !errors.empty()))
      Shell::Get().MessageBox(PrintFailure(errors, PrintOutputFile(GetPrintDialogData().GetPrintData())),
                              "Print Preview", MB_OK | MB_ICONWARNING);
    if (--printing_ == 0 && closeAsked_) {
      closeAsked_ = false;
      if (wxFrame* frame = GetFrame()) frame->CallAfter([frame] { frame->Close(true); });
    }
    return ok;
  }
  bool IsPrinting() const { return printing_ > 0; }
  void CloseWhenPrinted() { closeAsked_ = true; }

 private:
  int printing_ = 0;
  bool closeAsked_ = false;
};

}  // namespace

wxFrame* ShowPrintPreview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData& data, wxWindow* parent,
                          std::function<void()> closed) {
  auto* preview = new GuardedPrintPreview(shown, printed, &data);
  if (!preview->IsOk()) {
    delete preview;
    return nullptr;
  }
  // The keys go back where they were once the preview has gone: it holds every other window while it is up, and no
  // dialog's return gives them back, as it is a frame.
  wxWeakRef<wxWindow> keys(wxWindow::FindFocus());
  auto* frame = new wxPreviewFrame(preview, parent, "Print Preview", wxDefaultPosition, wxSize(800, 700));
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  // Escape and Ctrl+W close it, as they close the program's other windows.
  frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
    const bool ctrlW = event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'W' || event.GetKeyCode() == 'w');
    if ((event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) || ctrlW) {
      frame->Close();
      return;
    }
    event.Skip();
  });
  // Over the window it was asked from, not at the screen's corner.
  CentreOverWindowToOpenOver(*frame);
  // Destroyed during its own print, the preview would take the print dialog's printout from under it; during a
  // page's drawing, the page's printout.
  auto* drawing = dynamic_cast<PrintoutDrawing*>(shown);
  wxWeakRef<wxFrame> alive(frame);
  frame->Bind(wxEVT_CLOSE_WINDOW, [preview, drawing, alive, keys, closed = std::move(closed)](wxCloseEvent& event) mutable {
    if (preview->IsPrinting()) {
      preview->CloseWhenPrinted();
      if (event.CanVeto()) event.Veto();
      return;
    }
    if (drawing && drawing->IsDrawing()) {
      drawing->WhenDrawn([alive] {
        if (wxFrame* f = alive.get()) f->CallAfter([f] { f->Close(true); });
      });
      if (event.CanVeto()) event.Veto();
      return;
    }
    event.Skip();
    // Once the preview has let the other windows go (its own close handler runs after this one).
    if (wxWindow* back = FocusHome::For(keys.get())) back->CallAfter([back] { FocusHome::GiveFocus(back); });
    // Once: a close queued before the window went (the one after a print) may still come, after its caller has gone.
    if (closed) std::exchange(closed, nullptr)();
  });
  frame->Show();
  // The keys come to the preview as it opens, as they come to a dialog: under a window manager a new frame is not
  // always given them, and Escape would then go nowhere.
  frame->Raise();
  if (wxWindow* canvas = preview->GetCanvas()) canvas->SetFocus();
  return frame;
}

