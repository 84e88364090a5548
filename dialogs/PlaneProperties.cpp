#include "dialogs/PlaneProperties.h"

#include <cstdlib>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

bool CPlanePropertiesDlg::OnInitDialog() {
  auto& planes = m_pDoc->GetPlanes();
  for (size_t i = 0; i < planes.size(); ++i) {
    if (planes[i]->GetName().empty()) planes[i]->SetName(StrFormat("Plane %d", static_cast<int>(i) + 1));
  }
  const CLayerArray& layers = m_pDoc->GetLayers();
  m_layerNames.clear();
  for (int layer = 1; layer < layers.GetLayerCount(); ++layer) {
    if (layers.IsLayerEnabled(layer)) m_layerNames.push_back(layers.GetLayerName(layer));
  }
  const CNetArray& nets = m_pDoc->GetNetList();
  m_netNames.clear();
  for (int net = 0; net < nets.GetSize(); ++net) m_netNames.push_back(nets.GetNetName(net));
  ReadFromPlane();
  return true;
}

void CPlanePropertiesDlg::ReadFromPlane() {
  const CPour* plane = m_pDoc->GetCurPlane();
  if (!plane) return;
  const int units = m_pDoc->GetDisplayUnit();
  m_strName = plane->GetName();
  m_strLayer = m_pDoc->GetLayers().GetLayerName(plane->GetLayer());
  const int net = plane->GetNet();
  m_strNet = net >= 0 && net < m_pDoc->GetNetList().GetSize() ? m_pDoc->GetNetList().GetNetName(net) : std::string();
  m_strPenWidth = FormatLength(units, plane->GetPenWidth());
  m_strMinSpace = FormatLength(units, plane->GetMinSpace());
  m_strSeedX = FormatLength(units, plane->GetSeed().x);
  m_strSeedY = FormatLength(units, plane->GetSeed().y);
  m_strHatchGrid = FormatLength(units, plane->GetHatchGrid());
  m_strHatchRotation = StrFormat("%5.3f", plane->GetHatchRotation() * 0.001);
  m_nFillStyle = plane->GetFillStyle() - 1;
  m_bThermalPads = plane->GetThermalPads();
  m_bExcludeNet0 = plane->GetExcludeNet0();
  m_bExcludeVias = plane->GetExcludeVias();
}

void CPlanePropertiesDlg::ApplyToPlane() {
  CPour* plane = m_pDoc->GetCurPlane();
  if (!plane) return;
  const int units = m_pDoc->GetDisplayUnit();
  plane->SetName(m_strName);
  plane->SetLayer(m_pDoc->GetLayers().FindLayerByName(m_strLayer));
  plane->SetNet(m_pDoc->GetNetList().GetNetIndex(m_strNet));
  plane->SetNetName(m_strNet);
  plane->SetPenWidth(ParseLength(units, m_strPenWidth));
  plane->SetMinSpace(ParseLength(units, m_strMinSpace));
  plane->SetSeed(CPoint(ParseLength(units, m_strSeedX), ParseLength(units, m_strSeedY)));
  plane->SetHatchGrid(ParseLength(units, m_strHatchGrid));
  plane->SetHatchRotation(static_cast<int32_t>(std::atof(m_strHatchRotation.c_str()) * 1000.0));
  plane->SetFillStyle(m_nFillStyle + 1);
  plane->SetThermalPads(m_bThermalPads);
  plane->SetExcludeNet0(m_bExcludeNet0);
  plane->SetExcludeVias(m_bExcludeVias);
  plane->ClampParameters();
  m_pDoc->SetModified();
}

void CPlanePropertiesDlg::OnOK() {
  ApplyToPlane();
  m_pDoc->RefillPlane(m_pDoc->m_nCurPlane);
}

void CPlanePropertiesDlg::OnDefault() {
  const int units = m_pDoc->GetDisplayUnit();
  m_strPenWidth = FormatLength(units, 30100);
  m_strHatchGrid = FormatLength(units, 90000);
  m_strHatchRotation = "45.000";
  m_nFillStyle = 2;
}

void CPlanePropertiesDlg::OnDeletePlane() { m_pDoc->DeleteCurPlane(); }
