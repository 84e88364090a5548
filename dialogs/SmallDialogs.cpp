/*
 * Fills and reads the fields of three small board dialogs from the document: the default-layer
 * list from the layer array, the border-size choices and their upper limit, and the design-info
 * figures. Each dialog works on its own and shares no state with the others.
 */
#include "dialogs/SmallDialogs.h"

#include <algorithm>

#include "core/BoardLayers.h"
#include "dialogs/NumberField.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"

namespace {
// The layer names start with the number right-aligned, so "begins with" matches one layer only.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
}  // namespace

// Rows cover layers 1 up to GetLayerCount()-1. The first row whose name begins with the current
// layer's name is selected. An empty current name selects nothing.
void CDefaultLayer::OnShowWindow() {
  m_list.clear();
  m_nSel = -1;
  const CLayerArray& layers = m_pDoc->GetLayerArray();
  const std::string work = layers.GetLayerName(m_pDoc->GetCurLayer());
  for (int i = 1; i < layers.GetLayerCount(); ++i) {
    if (i == kDrillLayer || !layers.IsLayerEnabled(i)) continue;
    m_list.push_back(layers.GetLayerName(i));
    if (m_nSel < 0 && !work.empty() && StartsWith(m_list.back(), work)) m_nSel = static_cast<int>(m_list.size()) - 1;
  }
}

bool CDefaultLayer::OnOK() {
  if (!CanOk()) return false;
  // The layer number is found again by looking up the chosen row's name, not by its position in
  // the list.
  m_nLayer = m_pDoc->GetLayerArray().FindLayerByName(m_list[static_cast<size_t>(m_nSel)]);
  return true;
}

std::vector<std::string> CEditPlaneSetBorderSizeDlg::DefaultChoices() {
  std::vector<std::string> out;
  // Each millimetre value is converted to units, rounded, and formatted with unit 1, the unit that
  // Result parses back with.
  for (double mm : {0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 1.0}) out.push_back(FormatLengthField(1, RoundToInt(MmToUnitsD(mm))));
  return out;
}

void CEditPlaneSetBorderSizeDlg::OnInitDialog() {
  // The sort compares strings byte by byte. With fewer than three choices the field starts empty.
  std::sort(m_choices.begin(), m_choices.end());
  m_strText = m_choices.size() > 2 ? m_choices[2] : std::string();
}

int CEditPlaneSetBorderSizeDlg::MaxBorder(const CKyraxDoc& doc) {
  // Whole thousandths of a millimetre, as the dialog shows them: the limit never reads as half
  // the side itself.
  const int side = std::min(doc.GetBoardWidth(), doc.GetBoardHeight());
  // The result is rounded down to a multiple of 100. For example, side 10001 gives
  // (5000-1)/100*100 = 4900. A side of 2 or less gives 0.
  return side > 2 ? (side / 2 - 1) / 100 * 100 : 0;
}

bool CEditPlaneSetBorderSizeDlg::OnOK() {
  FieldReader fields(1);
  fields.Length("Border", m_strText, 0, m_nMaxBorder);
  return fields.Report("Set border size");
}

std::optional<int> CEditPlaneSetBorderSizeDlg::Result(bool endedWithOk) const {
  if (!endedWithOk) return std::nullopt;
  // Text that does not parse gives a border of 0.
  return TryParseLength(1, m_strText).value_or(0);
}

void CPCBDesignInfoDlg::Fill(CKyraxDoc& doc) {
  const int unit = doc.GetDisplayUnit();
  m_strSizeX = FormatLengthField(unit, doc.GetBoardWidth());
  m_strSizeY = FormatLengthField(unit, doc.GetBoardHeight());
  CComponentArray& comps = doc.GetComponentArray();
  int pins = 0;
  // The pin count is the sum of the pad counts of every component.
  for (int i = 0; i < comps.GetSize(); ++i) pins += comps.GetPadCount(i);
  m_strComponents = std::to_string(comps.GetSize());
  m_strPins = std::to_string(pins);
  m_strNets = std::to_string(doc.GetNetList().GetSize());
}
