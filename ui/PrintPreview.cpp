#include "ui/PrintPreview.h"

#include <wx/frame.h>
#include <wx/print.h>
#include <wx/weakref.h>

#include <utility>

#include "ui/DialogRules.h"

namespace {

// A preview that knows while its own print runs, and closes its window once that print is over when a close was
// asked for meanwhile.
class GuardedPrintPreview : public wxPrintPreview {
 public:
  using wxPrintPreview::wxPrintPreview;
  bool Print(bool interactive) override {
    ++printing_;
    const bool ok = wxPrintPreview::Print(interactive);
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
  auto* frame = new wxPreviewFrame(preview, parent, "Print Preview", wxDefaultPosition, wxSize(800, 700));
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  // Over the window it was asked from, not at the screen's corner.
  CentreOverWindowToOpenOver(*frame);
  // Destroyed during its own print, the preview would take the print dialog's printout from under it; during a
  // page's drawing, the page's printout.
  auto* drawing = dynamic_cast<PrintoutDrawing*>(shown);
  wxWeakRef<wxFrame> alive(frame);
  frame->Bind(wxEVT_CLOSE_WINDOW, [preview, drawing, alive, closed = std::move(closed)](wxCloseEvent& event) mutable {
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
    // Once: a close queued before the window went (the one after a print) may still come, after its caller has gone.
    if (closed) std::exchange(closed, nullptr)();
  });
  frame->Show();
  return frame;
}

