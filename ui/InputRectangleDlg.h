#pragma once
// "Create Rectangle": position, width and height of a shape track and the reference point of the
// position. The "Window" button leaves the dialog to drag the shape with the mouse instead. For a
// circle the Height field is disabled and takes the width on OK.
#include <wx/dialog.h>

#include "edit/InputRectangle.h"

class wxRadioBox;
class wxTextCtrl;

class InputRectangleDlg : public wxDialog {
 public:
  static constexpr int kWindowButton = 1725;

  InputRectangleDlg(wxWindow* parent, const InputRectangleData& data);
  // Runs modally: IDOK (the data read back), IDCANCEL or kInputRectangleWindow.
  int Run(InputRectangleData& data);
  // The fields as OK reads them.
  InputRectangleData Read() const;

  wxTextCtrl* X() const { return x_; }
  wxTextCtrl* Y() const { return y_; }
  wxTextCtrl* Width() const { return width_; }
  wxTextCtrl* Height() const { return height_; }
  wxRadioBox* Reference() const { return reference_; }

 private:
  InputRectangleData data_;
  wxTextCtrl* x_ = nullptr;
  wxTextCtrl* y_ = nullptr;
  wxTextCtrl* width_ = nullptr;
  wxTextCtrl* height_ = nullptr;
  wxRadioBox* reference_ = nullptr;
};
