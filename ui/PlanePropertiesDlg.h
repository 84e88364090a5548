#pragma once
// "Plane Properties" on wx: shows a CPlanePropertiesDlg model of the document's current plane.
#include <wx/dialog.h>

#include "dialogs/PlaneProperties.h"
#include "ui/DesignTextFields.h"

class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

class WxPlanePropertiesDlg : public wxDialog {
 public:
  static constexpr int kIdName = 1299;
  static constexpr int kIdLayer = 1296;
  static constexpr int kIdNet = 1300;
  static constexpr int kIdMinSpace = 1298;
  static constexpr int kIdPenWidth = 1302;
  static constexpr int kIdHatchGrid = 1292;
  static constexpr int kIdHatchRotation = 1303;
  static constexpr int kIdSeedX = 1304;
  static constexpr int kIdSeedY = 1305;
  static constexpr int kIdSolid = 1307;
  static constexpr int kIdLine = 1297;
  static constexpr int kIdCross = 1289;
  static constexpr int kIdThermalPads = 1308;
  static constexpr int kIdExcludeNet0 = 1309;
  static constexpr int kIdExcludeVias = 1310;
  static constexpr int kIdDefault = 1290;

  // The document must have a current plane.
  WxPlanePropertiesDlg(wxWindow* parent, CKyraxDoc& doc);

  wxTextCtrl* Text(int id) const;
  wxComboBox* LayerCombo() const { return layer_; }
  wxComboBox* NetCombo() const { return net_; }
  wxRadioButton* FillRadio(int index) const { return fill_[index]; }

  void OnOK();
  void OnDefault();
  void OnSelLayer(const wxString& layer);
  void OnFillStyle(int index);

 private:
  void ShowModel();  // the model into the controls
  // The controls into the model; a name refused by `names` leaves the model's name as it was.
  void ReadModel(DesignTextReader& names);
  void ReadModel() {
    DesignTextReader quiet;
    ReadModel(quiet);
  }

  CPlanePropertiesDlg model_;
  wxComboBox* layer_ = nullptr;
  wxComboBox* net_ = nullptr;
  wxRadioButton* fill_[3] = {};
  wxCheckBox* thermal_[3] = {};
};

// Runs the dialog modally; whatever the result, the plane combo is refilled afterwards (the
// caller redraws its view).
int RunPlaneProperties(wxWindow* parent, CKyraxDoc& doc);
