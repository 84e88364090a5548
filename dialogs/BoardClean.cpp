#include "dialogs/BoardClean.h"

#include <algorithm>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"

namespace {
constexpr int kDrillSlot = 26;
}  // namespace

void CBoardCleanDlg::OnInitDialog() {
  m_bRemoveShapes = m_bRemoveNets = m_bRemovePads = m_bCheckPadSize = true;
  const std::vector<std::string> choices = BorderChoices();
  m_strBorder = choices[static_cast<size_t>(kDefaultBorderItem)];
}

std::vector<std::string> CBoardCleanDlg::BorderChoices() const {
  std::vector<std::string> choices;
  for (double mm : {0.1, 0.15, 0.2, 0.25, 0.3, 0.35})
    choices.push_back(FormatLengthField(m_pDoc->m_nUnits, RoundToInt(MmToUnitsD(mm))));
  std::sort(choices.begin(), choices.end());
  return choices;
}

int CBoardCleanDlg::RemoveUnusedShapes(CShapeLib& lib, CComponentArray& components) {
  const int count = lib.GetShapeCount();
  std::vector<int> uses(static_cast<size_t>(count), 0);
  for (int c = 0; c < components.GetSize(); ++c) {
    const int s = components.GetShapeIndex(c);
    if (s >= 0 && s < count) ++uses[static_cast<size_t>(s)];
  }
  // New index of every kept shape: the number of kept shapes before it.
  std::vector<int> renumber(static_cast<size_t>(count), -1);
  int kept = 0;
  for (int s = 0; s < count; ++s) {
    if (uses[static_cast<size_t>(s)] > 0) renumber[static_cast<size_t>(s)] = kept++;
  }
  for (int c = 0; c < components.GetSize(); ++c) {
    const int s = components.GetShapeIndex(c);
    if (s >= 0 && s < count) components.SetShapeIndex(c, renumber[static_cast<size_t>(s)]);
  }
  for (int s = count - 1; s >= 0; --s) {
    if (uses[static_cast<size_t>(s)] == 0) lib.RemoveShape(s);
  }
  lib.SetCurrentShape(0);
  return count - kept;
}

bool CBoardCleanDlg::OnOK() {
  // A negative border would make the inner rings smaller than their holes. The field is read even
  // while its box is clear: what it shows is either a border or named.
  FieldReader fields(m_pDoc->m_nUnits);
  const int border = fields.Length("Border", m_strBorder, 0, kMaxBorder);
  if (!fields.Report("Clean")) return false;
  CShapeLib& lib = m_pDoc->GetCacheLibrary();
  if (m_bRemoveNets) m_pDoc->DeleteUnusedNets();
  if (m_bRemoveShapes) RemoveUnusedShapes(lib, m_pDoc->GetComponentArray());
  if (m_bRemovePads) lib.RemoveUnusedPadStacks(*m_pDoc);
  CPadStackArray& pads = lib.GetPadStacks();
  if (m_bCheckPadSize) {
    for (int s = 0; s < pads.GetCount(); ++s) {
      if (pads.GetPad(s, kDrillSlot)) pads.SetHole(s, pads.GetPadWidth(s, kDrillSlot), border);
    }
  }
  pads.CleanPads();
  // Shapes, padstacks and nets were renumbered under the snapshots, which cannot restore them.
  m_pDoc->ClearUndo();
  m_pDoc->GetComponentArray().UpdateAllRects();
  m_pDoc->SetModified();
  return true;
}
