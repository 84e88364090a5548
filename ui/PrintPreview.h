#pragma once
// The print preview window of the board and of the panes' lists.
#include <functional>

class wxFrame;
class wxPrintDialogData;
class wxPrintout;
class wxWindow;

// A print preview in a window of its own (wxPreviewFrame_AppModal: the other windows wait) over `parent`; it owns
// both printouts. Its Print button runs the print dialog inside the window's own handlers, so while that print
// runs the window stays: a close asked for meanwhile (its Close button, the window manager) closes it once the
// print has returned. `closed` is told as the window really closes. Null when the preview cannot be made.
wxFrame* ShowPrintPreview(wxPrintout* shown, wxPrintout* printed, wxPrintDialogData& data, wxWindow* parent,
                          std::function<void()> closed = {});
