/*
 * Moves the target plane's settings between the document and the dialog's text fields.
 * OnInitDialog names unnamed planes, fills the layer and net lists and calls ReadFromPlane, which
 * formats lengths in the display unit. ApplyToPlane parses every field through one FieldReader and
 * writes nothing unless all pass, then stores them and has the plane clamp them; OnOK adds a
 * refill. m_strNameLayer records which layer the name was made for, so the name can follow a later
 * layer change.
 */
#include "dialogs/PlaneProperties.h"

#include <algorithm>
#include <cmath>

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

bool CPlanePropertiesDlg::OnInitDialog() {
  auto& planes = m_pDoc->GetPlanes();
  for (size_t i = 0; i < planes.size(); ++i) {
    // The number is the 1-based position: an unnamed plane at index 2 becomes "Plane 3".
    if (planes[i]->GetName().empty()) planes[i]->SetName(StrFormat("Plane %d", static_cast<int>(i) + 1));
  }
  const CLayerArray& layers = m_pDoc->GetLayers();
  m_layerNames.clear();
  // Layer 0 is never listed; disabled copper layers are left out too.
  for (int layer = 1; layer < layers.GetLayerCount(); ++layer) {
    // A plane is copper: the other layers would give a fill no board maker reads as copper.
    if (IsCopperLayer(layer) && layers.IsLayerEnabled(layer)) m_layerNames.push_back(layers.GetLayerName(layer));
  }
  const CNetArray& nets = m_pDoc->GetNetList();
  m_netNames.clear();
  // Listed in index order, so a net's position in the combo equals its index.
  for (int net = 0; net < nets.GetSize(); ++net) m_netNames.push_back(nets.GetNetName(net));
  ReadFromPlane();
  return true;
}

void CPlanePropertiesDlg::ReadFromPlane() {
  const CPour* plane = m_pDoc->TargetPlane();
  if (!plane) return;
  const int units = m_pDoc->GetDisplayUnit();
  m_strName = plane->GetName();
  m_strLayer = m_pDoc->GetLayers().GetLayerName(plane->GetLayer());
  m_strNameLayer = m_strLayer;
  const int net = plane->GetNet();
  // A net index outside the net list shows as an empty net name.
  m_strNet = net >= 0 && net < m_pDoc->GetNetList().GetSize() ? m_pDoc->GetNetList().GetNetName(net) : std::string();
  m_strPenWidth = FormatLengthField(units, plane->GetPenWidth());
  m_strMinSpace = FormatLengthField(units, plane->GetMinSpace());
  m_strSeedX = FormatLengthField(units, plane->GetSeed().x);
  m_strSeedY = FormatLengthField(units, plane->GetSeed().y);
  m_strHatchGrid = FormatLengthField(units, plane->GetHatchGrid());
  // The plane keeps thousandths of a degree: 45000 shows as "45.000".
  m_strHatchRotation = StrFormat("%5.3f", plane->GetHatchRotation() * 0.001);
  // The plane's fill style is 1-based and the radio index 0-based: style 3 checks Cross (2).
  m_nFillStyle = plane->GetFillStyle() - 1;
  m_bThermalPads = plane->GetThermalPads();
  m_bExcludeNet0 = plane->GetExcludeNet0();
  m_bExcludeVias = plane->GetExcludeVias();
}

bool CPlanePropertiesDlg::ApplyToPlane() {
  CPour* plane = m_pDoc->TargetPlane();
  if (!plane) return false;
  FieldReader fields(m_pDoc->GetDisplayUnit());
  const int space = fields.Length("Minimal Space", m_strMinSpace, 0, kMaxMinSpace);
  const int pen = fields.Length("Pen Width", m_strPenWidth, CPour::kMinPenWidth, CPour::kMaxPenWidth);
  // The seed lies on the board, where every plane outline lies.
  const int seedX = fields.Length("Start X", m_strSeedX, 0, m_pDoc->GetBoardWidth());
  const int seedY = fields.Length("Start Y", m_strSeedY, 0, m_pDoc->GetBoardHeight());
  int grid = 0;
  double rotation = 0;
  // The hatch fields are checked only while the user can edit them.
  if (AreHatchFieldsEnabled()) {
    // Hatch lines closer than their own width would overlap.
    grid = fields.Length("Hatch Grid", m_strHatchGrid, std::max(pen, CPour::kMinPenWidth), CPour::kMaxHatchGrid);
    rotation = fields.Number("Hatch Rotation", m_strHatchRotation, -360.0, 360.0, 3);
  } else {
    // Hidden from the user: written back as read, the plane keeps them in its own range.
    grid = TryParseLength(m_pDoc->GetDisplayUnit(), m_strHatchGrid).value_or(0);
    rotation = AtoF(m_strHatchRotation);
    // A rotation that is not a finite number within ±360 is written back as 0.
    if (!std::isfinite(rotation) || std::fabs(rotation) > 360.0) rotation = 0;
  }
  // One refused field shows the message and returns here, so the plane stays exactly as it was.
  if (!fields.Report("Plane Properties")) return false;
  // The name follows the chosen layer before it is stored.
  NameAfterLayer();
  plane->SetName(m_strName);
  plane->SetLayer(m_pDoc->GetLayers().FindLayerByName(m_strLayer));
  // The net is stored both as the index found for the name and as the name itself.
  plane->SetNet(m_pDoc->GetNetList().GetNetIndex(m_strNet));
  plane->SetNetName(m_strNet);
  plane->SetPenWidth(pen);
  plane->SetMinSpace(space);
  plane->SetSeed(CPoint(seedX, seedY));
  plane->SetHatchGrid(grid);
  // Degrees back to thousandths, truncated toward zero: -12.5 becomes -12500.
  plane->SetHatchRotation(static_cast<int32_t>(rotation * 1000.0));
  plane->SetFillStyle(m_nFillStyle + 1);
  plane->SetThermalPads(m_bThermalPads);
  plane->SetExcludeNet0(m_bExcludeNet0);
  plane->SetExcludeVias(m_bExcludeVias);
  // Runs after all setters, so values stored unchecked, such as the hidden hatch fields, end up in
  // the plane's own range.
  plane->ClampParameters();
  m_pDoc->SetModified();
  return true;
}

bool CPlanePropertiesDlg::OnOK() {
  if (!ApplyToPlane()) return false;
  // The refill runs only after a successful apply; a false return keeps the dialog open with the
  // texts entered.
  m_pDoc->RefillPlane(m_pDoc->GetTargetPlane());
  return true;
}

void CPlanePropertiesDlg::OnDefault() {
  const int units = m_pDoc->GetDisplayUnit();
  m_strPenWidth = FormatLengthField(units, 30100);
  m_strHatchGrid = FormatLengthField(units, 90000);
  m_strHatchRotation = "45.000";
  m_nFillStyle = 2;
}

void CPlanePropertiesDlg::OnSelLayer() { NameAfterLayer(); }

void CPlanePropertiesDlg::NameAfterLayer() {
  const CLayerArray& layers = m_pDoc->GetLayers();
  const int layer = layers.FindLayerByName(m_strLayer);
  if (layer < 1) return;  // no layer of that name: the name stays
  const std::string layerName = layers.GetLayerName(layer);
  // PlaneNameForLayer gets the current name, the layer it was made for and the new layer;
  // recording the new layer lets the next change compare against it.
  m_strName = PlaneNameForLayer(m_strName, m_strNameLayer, layerName);
  m_strNameLayer = layerName;
}

void CPlanePropertiesDlg::OnDeletePlane() { m_pDoc->DeleteCurPlane(); }
