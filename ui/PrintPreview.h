#pragma once
// The print preview window of the board and of the panes' lists.
#include <functional>
#include <utility>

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
