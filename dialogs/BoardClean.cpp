#include "dialogs/BoardClean.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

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

namespace {

// Every slot of every padstack, to tell afterwards which stacks the ring check and the slot
// clean-up changed.
std::vector<std::vector<CPad>> PadSlots(const CPadStackArray& pads) {
  std::vector<std::vector<CPad>> slots(static_cast<size_t>(pads.GetCount()));
  for (int s = 0; s < pads.GetCount(); ++s) {
    for (int l = 0; l < CPadStack::kSlotCount; ++l) slots[static_cast<size_t>(s)].push_back(pads.GetPadStack(s)->GetSlot(l));
  }
  return slots;
}

}  // namespace

bool CBoardCleanDlg::OnOK() {
  // A negative border would make the inner rings smaller than their holes. The field is read even
  // while its box is clear: what it shows is either a border or named.
  FieldReader fields(m_pDoc->m_nUnits);
  const int border = fields.Length("Border", m_strBorder, 0, kMaxBorder);
  if (!fields.Report("Clean")) return false;
  // One undo step: a snapshot holds the nets, components and the design's library together, so
  // undo gives back the old numbering with the objects that use it. Given while a run was held, the
  // clean joins the step the run left: one Undo takes both.
  CShapeLib& lib = m_pDoc->GetCacheLibrary();
  CNetArray& nets = m_pDoc->GetNetList();
  const int netsBefore = nets.GetSize();
  int shapesRemoved = 0, padStacksRemoved = 0, padStacksChanged = 0;
  m_pDoc->RunAsUndoStep([&] {
    if (m_bRemoveNets) m_pDoc->DeleteUnusedNets();
    if (m_bRemoveShapes) shapesRemoved = RemoveUnusedShapes(lib, m_pDoc->GetComponentArray());
    CPadStackArray& pads = lib.GetPadStacks();
    // The table keeps its marker padstack: what went is told by the count.
    const int padStacksBefore = pads.GetCount();
    if (m_bRemovePads) lib.RemoveUnusedPadStacks(*m_pDoc);
    padStacksRemoved = padStacksBefore - pads.GetCount();
    const std::vector<std::vector<CPad>> slotsBefore = PadSlots(pads);
    if (m_bCheckPadSize) {
      for (int s = 0; s < pads.GetCount(); ++s) {
        if (pads.GetPad(s, kDrillSlot)) pads.SetHole(s, pads.GetPadWidth(s, kDrillSlot), border);
      }
    }
    pads.CleanPads();
    const std::vector<std::vector<CPad>> slotsAfter = PadSlots(pads);
    for (size_t s = 0; s < slotsAfter.size(); ++s) padStacksChanged += slotsAfter[s] != slotsBefore[s] ? 1 : 0;
    m_pDoc->GetComponentArray().UpdateAllRects();
    m_pDoc->SetModified();
  });

  // Pads that grow may now overlap their neighbours: the user is told what the clean did.
  std::string report;
  if (m_bRemoveNets) report += StrFormat("Unused nets removed: %d\n", netsBefore - nets.GetSize());
  if (m_bRemoveShapes) report += StrFormat("Unused shapes removed: %d\n", shapesRemoved);
  if (m_bRemovePads) report += StrFormat("Unused padstacks removed: %d\n", padStacksRemoved);
  report += StrFormat("Padstacks changed: %d\n", padStacksChanged);
  if (m_bCheckPadSize && padStacksChanged > 0) report += "\nRun the design rule check: larger pads may now overlap.\n";
  report += "Edit/Undo takes the clean back.";
  Shell::Get().MessageBox(report, "Clean", MB_OK | MB_ICONINFORMATION);
  return true;
}
