/*
 * Backs two text dialogs. The text dialog lists the text-capable layers, proposes one of them, and
 * checks rotation, size and pen. The component-text dialog loads the reference, type and shape
 * text sizes and pens from the component array and writes them back on OK. m_layerList and
 * m_layerNumbers run in parallel, row for row, so a row's name maps to its layer number.
 */
#include "dialogs/TextDialogs.h"

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"

namespace {
// The drill layer holds no text.
// Text heights above 100 mm and pens above 10 mm are typing mistakes, not settings.
constexpr int kMaxTextHeight = MmToUnits(100);
constexpr int kMaxTextPen = MmToUnits(10);
}  // namespace

void CTextDlg::OnShowWindow() {
  m_layerList.clear();
  m_layerNumbers.clear();
  m_nLayerSel = -1;
  // Without a document the list stays empty and nothing is selected.
  if (!m_pDoc) return;
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  int workRow = -1;
  int ownRow = -1;
  for (int layer = 1; layer <= CLayerArray::kMaxLayer; ++layer) {
    if (layer == kDrillLayer || !layers.IsLayerEnabled(layer)) continue;
    if (layer == layers.GetWorkLayer()) workRow = static_cast<int>(m_layerList.size());
    if (layer == m_nOwnLayer) ownRow = static_cast<int>(m_layerList.size());
    m_layerList.push_back(layers.GetLayerName(layer));
    m_layerNumbers.push_back(layer);
  }
  // The work layer is proposed whatever layer the text is on; with the work layer not listed the
  // text keeps its own.
  if (workRow >= 0) SelectLayer(workRow);
  else if (ownRow >= 0) SelectLayer(ownRow);
}

// This only checks the fields and stores nothing. Without a document it reads them in unit 1.
bool CTextDlg::OnOK() const {
  FieldReader fields(m_pDoc ? m_pDoc->GetDisplayUnit() : 1);
  fields.Number("Rotation", m_strRotation, -360.0, 360.0, 3);
  fields.Length("Size", m_strSize, 0, kMaxTextHeight, true);
  fields.Length("Width", m_strWidth, 0, kMaxTextPen);
  return fields.Report("Edit Text");
}

int CTextDlg::GetChosenLayer() const {
  // The row is found by the text in m_strLayer, not by m_nLayerSel, so text that matches no listed
  // name gives -1. When two rows share a name, the first one wins.
  for (size_t i = 0; i < m_layerList.size() && i < m_layerNumbers.size(); ++i)
    if (m_layerList[i] == m_strLayer) return m_layerNumbers[i];
  return -1;
}

void CTextDlg::SelectLayer(int index) {
  // An out-of-range index leaves the current selection as it was.
  if (index < 0 || index >= static_cast<int>(m_layerList.size())) return;
  m_nLayerSel = index;
  m_strLayer = m_layerList[static_cast<size_t>(index)];
}

void CTextCompDlg::OnInitDialog() {
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  const int unit = m_pDoc->GetDisplayUnit();
  // Kinds 0, 1 and 2 are the reference, type and shape rows, in the order of kRows in OnOK.
  for (int kind = 0; kind < 3; ++kind) {
    m_strSize[kind] = FormatLengthField(unit, comps.GetTextHeight(kind));
    m_strPen[kind] = FormatLengthField(unit, comps.GetTextWidth(kind));
  }
}

bool CTextCompDlg::OnOK() {
  static constexpr const char* kRows[3] = {"Reference", "Type", "Shape"};
  FieldReader fields(m_pDoc->GetDisplayUnit());
  int size[3] = {};
  int pen[3] = {};
  for (int kind = 0; kind < 3; ++kind) {
    size[kind] = fields.Length(std::string(kRows[kind]) + " Size", m_strSize[kind], 0, kMaxTextHeight, true);
    pen[kind] = fields.Length(std::string(kRows[kind]) + " Pen (width)", m_strPen[kind], 0, kMaxTextPen);
  }
  // Every field is read before anything is written, so a single bad entry leaves all three kinds
  // unchanged.
  if (!fields.Report("Component Text")) return false;
  CComponentArray& comps = m_pDoc->GetComponentArray();
  for (int kind = 0; kind < 3; ++kind) {
    comps.SetTextWidth(kind, pen[kind]);
    comps.SetTextHeight(kind, size[kind]);
  }
  return true;
}
