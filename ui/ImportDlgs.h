#pragma once
// The windows of the imports of older files: "Import Layermap" of the DOS-era imports, a chooser
// of several symbol files, and "Import DXF to Shape Library". Each shows a model from io/ and
// hands the user's entries back to it.
#include <wx/dialog.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "io/dxf/ImportDxfToShape.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "io/legacy/ImportLmc.h"

class CLayerArray;
class CShapeLibArray;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class LayerMapDlg : public wxDialog {
 public:
  static constexpr int kIdFirstCombo = 1636;
  static constexpr int kIdConfigPath = 1439;
  static constexpr int kIdBrowse = 1440;
  static constexpr int kIdLibraryCheck = 1758;

  // The model has been shown (OnShow) by the caller; the window edits it in place.
  LayerMapDlg(wxWindow* parent, CDlgImportKyraxLayerMap& model);
  wxComboBox* Combo(int dosLayer) const { return combos_.at(static_cast<size_t>(dosLayer)); }
  wxTextCtrl* WidthText(int control) const;
  wxTextCtrl* ConfigPath() const { return path_; }
  wxCheckBox* LibraryCheck() const { return libraryCheck_; }
  // Another configuration file; the combo choices stay.
  void OnBrowse();
  // The controls into the model and the model's OK (the layer map).
  void ApplyOk();

 private:
  void ShowModel();
  void ReadControls();

  CDlgImportKyraxLayerMap& model_;
  std::array<wxComboBox*, CDlgImportKyraxLayerMap::kDosLayers + 1> combos_{};
  std::array<wxTextCtrl*, CDlgImportKyraxLayerMap::kWidthTexts> widths_{};
  wxTextCtrl* path_ = nullptr;
  wxCheckBox* libraryCheck_ = nullptr;
};

// The DOS imports' windows on wx: the layer map dialog and a file chooser for many files.
class WxDosImportUi : public DosImportUi {
 public:
  // parent: the window the dialogs belong to at the time they open (may give null).
  explicit WxDosImportUi(std::function<wxWindow*()> parent) : parent_(std::move(parent)) {}
  int DoModal(CDlgImportKyraxLayerMap& dlg) override;
  std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;

 private:
  std::function<wxWindow*()> parent_;
};

class ImportDxfDlg : public wxDialog {
 public:
  static constexpr int kIdFileName = 1265;
  static constexpr int kIdBrowse = 1032;
  static constexpr int kIdLibrary = 1074;
  static constexpr int kIdShapeName = 1266;
  static constexpr int kIdLayer = 1075;

  ImportDxfDlg(wxWindow* parent, CShapeLibArray& libs, const CLayerArray& layers);
  CImportDxfToShapeDlg& Model() { return model_; }
  wxTextCtrl* FileName() const { return file_; }
  wxComboBox* Library() const { return library_; }
  wxTextCtrl* ShapeName() const { return shape_; }
  wxComboBox* Layer() const { return layer_; }
  void OnBrowse();
  // The import of OK: true when the shape was made (the dialog then closes).
  bool Import();

 private:
  void ReadControls();
  void ShowModel();

  CShapeLibArray& libs_;
  const CLayerArray& layers_;
  CImportDxfToShapeDlg model_;
  wxTextCtrl* file_ = nullptr;
  wxComboBox* library_ = nullptr;
  wxTextCtrl* shape_ = nullptr;
  wxComboBox* layer_ = nullptr;
};

// File/Import/Autodesk DXF to Shapes Library: the dialog on the program's libraries, the layer
// names of the design that asked for it.
void RunImportDxfToShape(wxWindow* parent, CShapeLibArray& libs, const CLayerArray& layers);
