#pragma once
// "Plane Properties": the settings of the document's target plane, current or parked (name, layer, net,
// clearance, pen, fill style, hatch, seed point, thermal-relief options). OK writes them into
// the plane and refills it. Lengths are texts in the document's display unit.
#include <string>
#include <vector>

class CKyraxDoc;
class CPour;

class CPlanePropertiesDlg {
 public:
  static constexpr int kIdDelete = 1291;
  static constexpr unsigned long kHelpContext = 0x10000 + 32942;
  // The clearance a plane keeps: as much as a net's rule allows.
  static constexpr int kMaxMinSpace = 500000;  // 5 mm

  // Opened by the board view only while the document has a target plane, the one Delete Plane deletes.
  explicit CPlanePropertiesDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Unnamed planes named "Plane %d", the layer (enabled copper layers) and net lists filled, the plane read.
  bool OnInitDialog();
  void ReadFromPlane();
  // The texts and choices written into the plane; the document marked modified. A number out of
  // its field's range is refused with a message, and nothing is written (false).
  bool ApplyToPlane();
  // ApplyToPlane, then the plane refilled; false keeps the dialog open.
  bool OnOK();
  // Pen 0.301 mm, hatch grid 0.9 mm, rotation 45.000, Cross; the rest as entered.
  void OnDefault();
  // Another layer chosen: a name the program made after the layer follows it.
  void OnSelLayer();
  void OnSolid() { SetFillStyle(0); }
  void OnLine() { SetFillStyle(1); }
  void OnCross() { SetFillStyle(2); }
  // The hatch grid and rotation fields are editable for Line and Cross only.
  bool AreHatchFieldsEnabled() const { return m_nFillStyle != 0; }
  // The document deletes the plane (DeleteCurPlane, an undo step); the dialog then ends with Cancel.
  void OnDeletePlane();

  CKyraxDoc* m_pDoc;  // not owned
  std::vector<std::string> m_layerNames;  // the layer combo's list (enabled copper layers)
  std::vector<std::string> m_netNames;    // the net combo's list, net 0 first
  std::string m_strName;
  std::string m_strLayer;
  std::string m_strNet;
  std::string m_strMinSpace;
  std::string m_strPenWidth;
  std::string m_strHatchGrid;
  std::string m_strHatchRotation;
  std::string m_strSeedX;
  std::string m_strSeedY;
  int m_nFillStyle = 0;  // 0 Solid, 1 Line, 2 Cross
  bool m_bThermalPads = true;
  bool m_bExcludeNet0 = false;
  bool m_bExcludeVias = false;

 private:
  void SetFillStyle(int index) { m_nFillStyle = index; }
  // The name made after the layer in m_strLayer, when it was.
  void NameAfterLayer();

  std::string m_strNameLayer;  // the layer the name was last made for
};
