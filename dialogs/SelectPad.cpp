/*
 * Backs the padstack chooser. FillList recounts use in the Cache library, lists the padstacks of
 * one usage as "name (count)" entries, sorts them and picks a selection. The selected entry is
 * mapped back to a padstack index by name through NameOfEntry and FindPadStack. OnOK, AddNew,
 * EndEdit and OnDelete change the library and then refresh the toolbar combos. BeginEdit must come
 * before EndEdit, because it keeps the copy that EndEdit puts back on cancel.
 */
#include "dialogs/SelectPad.h"

#include <algorithm>

#include "document/KyraxDoc.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "platform/Text.h"

namespace {

bool LessNoCase(const std::string& a, const std::string& b) { return CompareNoCase1252(a, b) < 0; }

bool HasUsage(const CPadStackArray& stacks, int s, int usage) {
  // Any usage other than general or shape is tested as a via.
  if (usage == CPadStack::kUsageGeneral) return stacks.IsGeneralPad(s);
  if (usage == CPadStack::kUsageShape) return stacks.IsShapePad(s);
  return stacks.IsVia(s);
}

}  // namespace

CSelectPad::CSelectPad(CKyraxDoc& doc, int usage) : m_pDoc(&doc), m_nUsage(usage) {}

std::string CSelectPad::Caption() const {
  if (m_nUsage == CPadStack::kUsageShape) return "Select Shape Pad";
  if (m_nUsage == CPadStack::kUsageVia) return "Select Via";
  return "Select Pad";
}

void CSelectPad::OnInitDialog() {
  const CPadStackArray& stacks = m_pDoc->GetCacheLibrary().GetPadStacks();
  FillList(stacks.GetPadStackName(stacks.GetDefaultPadStack(m_nUsage)));
}

void CSelectPad::FillList(const std::string& name) {
  CShapeLib& lib = m_pDoc->GetCacheLibrary();
  // Recounted first so that the counts shown in the entries match the design as it stands now.
  lib.UpdatePadStackUsage(*m_pDoc);
  const CPadStackArray& stacks = lib.GetPadStacks();
  const std::vector<uint32_t>& use = lib.GetUsageCounts();
  m_entries.clear();
  std::string remembered;
  for (int s = 0; s < stacks.GetCount(); ++s) {
    if (!HasUsage(stacks, s, m_nUsage)) continue;
    // A padstack past the end of the count vector shows 0 uses.
    const uint32_t count = static_cast<size_t>(s) < use.size() ? use[static_cast<size_t>(s)] : 0;
    std::string entry = StrFormat("%s (%d)", stacks.GetPadStackName(s).c_str(), static_cast<int>(count));
    // Only an exact name match is remembered, and if two entries match, the later one wins.
    if (stacks.GetPadStackName(s) == name) remembered = entry;
    m_entries.push_back(std::move(entry));
  }
  // The list box sorts its entries, ignoring case.
  std::stable_sort(m_entries.begin(), m_entries.end(), LessNoCase);
  // The list box's prefix search, from the second entry round to the first.
  m_nSelection = -1;
  const int n = static_cast<int>(m_entries.size());
  for (int k = 0; k < n; ++k) {
    // Example: with 3 entries, k = 0..2 tries indices 1, 2, 0. An empty remembered text matches
    // the second entry at once.
    const int i = (k + 1) % n;
    if (StartsWithNoCase1252(m_entries[static_cast<size_t>(i)], remembered)) {
      m_nSelection = i;
      break;
    }
  }
}

std::string CSelectPad::NameOfEntry(const std::string& entry) {
  const size_t open = entry.rfind('(');
  if (open == std::string::npos || open == 0) return std::string();
  // open - 1 drops the blank that the format puts before the bracket: "VIA20 (3)" gives "VIA20".
  return entry.substr(0, open - 1);
}

int CSelectPad::GetSelectedPadStack() const {
  if (m_nSelection < 0) return -1;
  return m_pDoc->GetCacheLibrary().GetPadStacks().FindPadStack(NameOfEntry(m_entries[static_cast<size_t>(m_nSelection)]));
}

int CSelectPad::PreviewSlot(int s) const {
  const CPadStackArray& stacks = m_pDoc->GetCacheLibrary().GetPadStacks();
  const int work = m_pDoc->GetCurLayer();
  // The work layer is used only when it lies in 1..kDrillSlot and the padstack has a pad there.
  if (stacks.GetPad(s, work) && work >= 1 && work <= CPadStack::kDrillSlot) return work;
  for (int l = 1; l <= CPadStack::kDrillSlot; ++l) {
    if (stacks.GetPad(s, l)) return l;
  }
  return 1;
}

int CSelectPad::DrawPreview(DrawContext& dc, int w, int h) const {
  const int s = GetSelectedPadStack();
  if (s < 0) return 0;
  const int slot = PreviewSlot(s);
  // The pad is drawn in the colour of the slot's layer and the hole in the colour of the drill
  // slot.
  const PadPreviewColours colours{m_pDoc->GetLayerColor(0, slot), m_pDoc->GetLayerColor(0, CPadStack::kDrillSlot)};
  return DrawPadStackPreview(dc, m_pDoc->GetCacheLibrary().GetPadStacks(), s, slot, w, h, colours);
}

void CSelectPad::OnOK() {
  if (m_nSelection >= 0) {
    CPadStackArray& stacks = m_pDoc->GetCacheLibrary().GetPadStacks();
    const std::string name = NameOfEntry(m_entries[static_cast<size_t>(m_nSelection)]);
    stacks.UpdateLayerMasks();
    for (int s = 0; s < stacks.GetCount(); ++s) {
      if (HasUsage(stacks, s, m_nUsage) && stacks.GetPadStackName(s) == name) {
        stacks.SetDefaultPadStack(m_nUsage, s);
        break;
      }
    }
  }
  m_pDoc->UpdateToolCombos();
}

void CSelectPad::AddNew(const CPadStack& made) {
  CPadStackArray& stacks = m_pDoc->GetCacheLibrary().GetPadStacks();
  // A negative result means nothing was appended, and the list stays as it was.
  if (stacks.AppendCopy(made) < 0) return;
  // The appended copy is the last padstack, so its index is GetCount() - 1.
  FillList(stacks.GetPadStackName(stacks.GetCount() - 1));
  m_pDoc->UpdateToolCombos();
}

int CSelectPad::BeginEdit() {
  m_nEditIndex = GetSelectedPadStack();
  m_editCopy.reset();
  if (m_nEditIndex < 0) return -1;
  m_editCopy = std::make_unique<CPadStack>(*m_pDoc->GetCacheLibrary().GetPadStacks().GetPadStack(m_nEditIndex));
  return m_nEditIndex;
}

bool CSelectPad::EndEdit(bool ok) {
  if (m_nEditIndex < 0 || !m_editCopy) return false;
  CPadStackArray& stacks = m_pDoc->GetCacheLibrary().GetPadStacks();
  bool restored = false;
  if (ok) {
    FillList(stacks.GetPadStackName(m_nEditIndex));
    m_pDoc->UpdateToolCombos();
  } else if (stacks.IsValidIndex(m_nEditIndex)) {
    // Cancel writes back the copy taken in BeginEdit, but only if the index still exists.
    stacks.SetAt(m_nEditIndex, *m_editCopy);
    restored = true;
  }
  m_editCopy.reset();
  m_nEditIndex = -1;
  return restored;
}

bool CSelectPad::OnDelete() {
  // Delete needs at least two entries, so the list is never emptied by it.
  if (!IsDeleteEnabled()) return false;
  const int old = m_nSelection;
  const int s = GetSelectedPadStack();
  if (s < 0) return false;
  if (!m_pDoc->GetCacheLibrary().RemovePadStack(*m_pDoc, s)) return false;
  FillList(std::string());
  const int n = static_cast<int>(m_entries.size());
  // Example: if the old selection was 4 and four entries remain after the refill, the selection
  // becomes min(4, 3) = 3.
  m_nSelection = n == 0 ? -1 : std::min(old, n - 1);
  m_pDoc->UpdateToolCombos();
  return true;
}
