#pragma once
// The shape library browser ("Get Shape" / "Shape Library"), the name input and "New Shape" on wx.
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>

#include "dialogs/NameDialogs.h"
#include "dialogs/ShapeLibBrowser.h"
#include "model/ShapeLib.h"
#include "platform/wx/WxListBox.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;
class PreviewPanel;

// Keeps the letters of a text field in capitals as they are typed.
void BindUpperCase(wxTextCtrl* field);

class WxEditDlg : public wxDialog {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 32904;
  WxEditDlg(wxWindow* parent, CEditDlg& model);
  void OnOK();
  wxTextCtrl* TextField() const { return text_; }

 private:
  CEditDlg& model_;
  wxTextCtrl* text_ = nullptr;
};

class WxEditNewShapeDlg : public wxDialog {
 public:
  WxEditNewShapeDlg(wxWindow* parent, CEditNewShapeDlg& model);
  void OnUnit(int unit);
  void OnOK();
  wxTextCtrl* NameField() const { return name_; }
  wxTextCtrl* WidthField() const { return width_; }
  wxTextCtrl* HeightField() const { return height_; }
  wxRadioButton* UnitRadio(int unit) const { return units_[unit]; }

 private:
  void ShowSizes();
  CEditNewShapeDlg& model_;
  wxTextCtrl* name_ = nullptr;
  wxTextCtrl* width_ = nullptr;
  wxTextCtrl* height_ = nullptr;
  wxRadioButton* units_[3] = {};
  wxRadioButton* outlines_[2] = {};
};

// The browser's surroundings on wx: the name input, New Shape and the pick list as dialogs, the
// main frame's shape-edit slot through the two callbacks.
class WxShapeBrowserHost : public ShapeBrowserHost {
 public:
  WxShapeBrowserHost(wxWindow* parent, NewShapeSettings& settings) : parent_(parent), settings_(&settings) {}
  bool InputName(std::string& text) override;
  bool NewShape(std::string& name, const std::function<bool(const std::string&)>& taken) override;
  int PickCopyTarget(const std::vector<std::string>& items, int preselected) override;
  bool IsEditingShape() const override { return m_isEditing && m_isEditing(); }
  void HoldForEditing(std::unique_ptr<CShapeLib> copy) override {
    if (m_hold) m_hold(std::move(copy));
  }

  std::function<bool()> m_isEditing;
  std::function<void(std::unique_ptr<CShapeLib>)> m_hold;

 private:
  wxWindow* parent_;
  NewShapeSettings* settings_;
};

class WxEditShapeLibDlg : public wxDialog {
 public:
  // The model's OnShowWindow has not run yet; the window runs it.
  WxEditShapeLibDlg(wxWindow* parent, CEditShapeLibDlg& model);

  void ShowModel();
  void OnOK();
  // Cancel, Escape and the window's close: ends the dialog unless the user keeps it for its changes.
  void OnCancel();
  // A shape command that may end the dialog for a shape edit.
  void EndIfEditing(int code);

  wxListBox* Groups() const { return groups_; }
  wxListBox* Shapes() const { return shapes_; }
  wxComboBox* Filter() const { return filter_; }
  wxCheckBox* UseFilter() const { return useFilter_; }
  wxComboBox* Reference() const { return reference_; }
  wxComboBox* Type() const { return type_; }
  wxButton* Button(int b) const { return buttons_[b]; }
  PreviewPanel* Preview() const { return preview_; }

 private:
  CEditShapeLibDlg& model_;
  wxListBox* groups_ = nullptr;
  wxListBox* shapes_ = nullptr;
  wxComboBox* filter_ = nullptr;
  wxCheckBox* useFilter_ = nullptr;
  wxComboBox* reference_ = nullptr;
  wxComboBox* type_ = nullptr;
  wxButton* buttons_[CEditShapeLibDlg::kButtonCount] = {};
  PreviewPanel* preview_ = nullptr;
  std::unique_ptr<ShownListLines> groupRows_;
  std::unique_ptr<ShownListLines> shapeRows_;
  bool showing_ = false;
};

// A library file is there that the set was not read from (damaged, of another version): nothing can be written
// over it, and the browser says why once, when it would open.
bool LibraryFileLeftUnread(const CShapeLibArray& libs);

// Components/Edit Shape Library...: the library file is saved before the browser shows and after
// OK (a set as it was read is not written), and read back after Cancel (the library set's changes undone; the design's Cache keeps its
// own). The end code; on kEditShape the frame's slot (hold) has the library copy to edit.
int RunEditShapeLibrary(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray& libs, NewShapeSettings& settings,
                        std::function<bool()> isEditing, std::function<void(std::unique_ptr<CShapeLib>)> hold);

// The shape the component tool places (add mode) or that replaces components' shapes (replace
// mode), already in the design's "Cache", with the reference and type of add mode.
struct ChosenShape {
  std::optional<int> cacheIndex;
  std::string reference;
  std::string type;
};
// Components/Add... and Components/Replace Shape...: the browser without its library commands;
// on OK the chosen shape is taken into the Cache. wxID_OK or wxID_CANCEL.
int RunGetShape(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray& libs, bool replace, NewShapeSettings& settings,
                ChosenShape& chosen);
