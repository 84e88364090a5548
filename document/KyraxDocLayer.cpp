// The work layer and the layer order (both live in the current display-set record), the
// selectable-layer mask, the current pen, and the context toolbar's combo boxes.
#include <algorithm>
#include <array>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

namespace {

constexpr const char* kCustomSetName = "Custom";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Work layer and layer order

void CKyraxDoc::UpdateLayerMask() {
  if (m_bOnlyAtWorkLayer) {
    const int layer = GetCurLayer();
    m_nSelectableLayers = layer == 0 ? 0xFFFFFFFFu : static_cast<unsigned>(LayerMaskBit(layer));
    return;
  }
  unsigned mask = 0;
  if (const COutputRec* rec = m_pDisplaySets->GetCurRecord()) {
    for (uint8_t layer : rec->m_aLayers) {
      if (layer > 0 && m_pLayers->IsLayerVisible(layer)) mask |= static_cast<unsigned>(LayerMaskBit(layer));
    }
  }
  m_nSelectableLayers = mask;
}

void CKyraxDoc::ApplyWorkLayer(int layer) {
  // Layer 26 is left as it stands: the tool, the current net, the record's work layer and the
  // layer table stay unchanged.
  if (layer == 26) return;
  const bool copper = IsCopperLayer(layer);
  const bool editing = IsEditState(2);
  // Track tools while editing (IsEditState(2)): a copper layer moves the track at the cursor
  // there, and a non-copper layer is ignored. When not editing, a non-copper layer swaps to the
  // matching lines tool and clears the current net.
  if (m_nTool == kToolTracksEdit || m_nTool == kToolTracksAdd) {
    if (editing) {
      if (!copper) return;
      if (CNet* net = m_pNets->GetCurNet()) net->SetTrackLayerAtCursor(layer);
    } else if (!copper) {
      SetTool(m_nTool == kToolTracksEdit ? kToolLinesEdit : kToolLinesDraw);
      m_pNets->SetCurNet(0);
    }
  } else if (m_nTool == kToolLinesEdit || m_nTool == kToolLinesDraw) {
    if (editing) {
      if (copper) return;
      m_pLines->SetRunLayer(layer);
    } else if (copper) {
      SetTool(m_nTool == kToolLinesEdit ? kToolTracksEdit : kToolTracksAdd);
    } else {
      m_pNets->SetCurNet(0);
    }
  } else if (!copper) {
    m_pNets->SetCurNet(0);
  }
  // The layer is written into both the current display-set record and the layer table; each early
  // return above leaves both unchanged.
  if (COutputRec* rec = m_pDisplaySets->GetCurRecord()) rec->m_nWorkLayer = layer;
  m_pLayers->SetWorkLayer(layer);
  MarkLayerChoice();
}

void CKyraxDoc::MarkLayerChoice() {
  // A design file keeps the work layer and the layer order; a library shape keeps neither.
  if (!m_bShapeEdit) SetModified();
}

bool CKyraxDoc::SetCurLayer(int layer) {
  // Rejects negatives, layers above kMaxLayer, and positive layers the table reports disabled; 0
  // passes and clears the order below.
  if (layer > COutputRec::kMaxLayer || layer < 0) return false;
  if (layer > 0 && !m_pLayers->IsLayerEnabled(layer)) return false;

  // The user's own set, record 0, takes every change of the order.
  COutput* job = m_pDisplaySets->GetJob(m_pDisplaySets->GetCurJob());
  if (!job || job->GetRecordCount() == 0) return false;
  // The layer already worked on and drawn last: nothing to change, and the set keeps its name.
  if (layer > 0 && layer == GetCurLayer()) {
    if (const COutputRec* shown = job->GetRecord(job->m_nCurRecord)) {
      const auto& order = shown->m_aLayers;
      // The order fills from the front and its first 0 slot ends it, so the slot before that holds
      // the layer drawn last.
      const auto filledEnd = std::find(order.begin(), order.end(), uint8_t{0});
      if (filledEnd != order.begin() && *(filledEnd - 1) == layer) return true;
    }
  }
  // Choosing a layer while a stored set is shown first copies that set into record 0 and selects
  // record 0, so the stored set itself is never altered.
  if (job->m_nCurRecord > 0) {
    if (const COutputRec* cur = job->GetRecord(job->m_nCurRecord)) job->GetRecord(0)->CopyFrom(*cur);
    job->m_nCurRecord = 0;
  }
  COutputRec* current = job->GetRecord(job->m_nCurRecord);
  if (!current) return false;
  COutputRec& rec = *current;
  rec.m_strName = kCustomSetName;

  auto& slots = rec.m_aLayers;
  if (layer > 0) {
    const auto filledEnd = std::find(slots.begin(), slots.end(), uint8_t{0});
    // Example: order [3,5,7,0] with layer 5 rotates the range to [3,7,5,0].
    const auto at = std::find(slots.begin(), filledEnd, static_cast<uint8_t>(layer));
    // A new layer goes into the first empty slot; with every slot full it is not added, yet it
    // still becomes the work layer below.
    if (at == filledEnd) {
      if (filledEnd != slots.end()) *filledEnd = static_cast<uint8_t>(layer);
    } else {
      // Already shown: it moves to the end of the order, drawn last.
      std::rotate(at, at + 1, filledEnd);
    }
  } else {
    // Layer 0 empties the order and turns off reference, type and shape display.
    slots.fill(0);
    rec.SetShowReference(false);
    rec.SetShowType(false);
    rec.SetShowShape(false);
  }
  // The order is settled before the work layer is applied. UpdateLayerCombo then also resyncs
  // layer visibility and the selectable mask from the new order.
  ApplyWorkLayer(layer);
  UpdateLayerCombo();
  UpdatePenCombo();
  MarkLayerChoice();
  return true;
}

bool CKyraxDoc::SetCurLayerByKey(int key, bool shift, bool ctrl) {
  // Only digit keys are handled; any other key returns false.
  if (key < '0' || key > '9') return false;
  // Shift: '1'..'9' give 11..19 and '0' gives 10; Ctrl adds 20.
  int n = shift ? key - 38 : key - 48;
  // Example: Ctrl+Shift+'3' gives 51-38 = 13, plus 20 = 33. SetCurLayer rejects it if 33 is above
  // kMaxLayer.
  if (ctrl) n += 20;
  if (n > 0) return SetCurLayer(n);
  // Plain '0' clears the order. When holes are always visible, layer 26 is then added back to it;
  // ApplyWorkLayer ignores 26, so the work layer from the first call is kept. The result is true
  // whatever the calls return.
  SetCurLayer(0);
  if (IsHolesAlwaysVisible()) SetCurLayer(26);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pens and nets

int CKyraxDoc::GetCurNetIndex() { return m_pNets->GetCurNetIndex(); }

int CKyraxDoc::GetCurPen() {
  // Copper layers take the pen from the current net, and others from the lines list; copper with
  // no current net gives 0.
  if (!IsCopperLayer(GetCurLayer())) return m_pLines->GetCurPen();
  const CNet* net = m_pNets->GetCurNet();
  return net ? net->GetCurPen() : 0;
}

void CKyraxDoc::SetCurPen(int pen) {
  // On copper the index selects a width from net 0's table. The current net returns its own pen
  // for that width, which goes to the track at the cursor when editing tracks, or else becomes the
  // net's current pen.
  if (IsCopperLayer(GetCurLayer())) {
    const CNet* net0 = m_pNets->GetNet(0);
    // A bad index or a missing net returns before the combo refresh and SetModified.
    if (!net0 || pen < 0 || pen >= net0->GetPenCount()) return;
    const int width = net0->GetPenWidth(pen);
    CNet* net = m_pNets->GetCurNet();
    if (!net) return;
    const int own = net->SetCurPenWidth(width);
    if ((m_nTool == kToolTracksEdit || m_nTool == kToolTracksAdd) && IsEditState(2)) {
      net->SetTrackPenAtCursor(own);
    } else {
      net->SetCurPen(own);
    }
  } else {
    // Off copper the index goes straight to the lines list, and also to the run when a lines tool
    // is editing.
    m_pLines->SetCurPen(pen);
    if ((m_nTool == kToolLinesEdit || m_nTool == kToolLinesDraw) && IsEditState(2)) m_pLines->SetRunPen(pen);
  }
  UpdatePenCombo();
  SetModified();
}

int CKyraxDoc::GetCompTextType() const { return m_pDisplaySets->GetCurCompTextType(); }

void CKyraxDoc::SetCompTextType(int kind) {
  // The combo index is 0-based while the record stores the kind one higher, so entry 0 is stored
  // as 1.
  if (COutputRec* rec = m_pDisplaySets->GetCurRecord()) rec->SetCompTextType(kind + 1);
  SetModified();
}

void CKyraxDoc::DeleteUnusedNets() {
  m_pNets->NetErrArrRemoveAll();
  m_pNets->DeleteEmptyNets(*this);
  // The current net is reset because it may be among the deleted empty nets.
  m_pNets->SetCurNet(0);
  UpdateNetCombo();
  UpdateAllViews(0);
}

// ---------------------------------------------------------------------------------------------
// Combo boxes

std::vector<ComboEntry> CKyraxDoc::GetLayerComboEntries(int* selected) const {
  // Layers in the current order are marked, and their names get a '*' suffix; layer 0 and values
  // of kLayerCount or more are skipped.
  std::array<bool, kLayerCount> shown{};
  if (const COutputRec* rec = m_pDisplaySets->GetCurRecord()) {
    for (uint8_t layer : rec->m_aLayers) {
      if (layer > 0 && layer < kLayerCount) shown[layer] = true;
    }
  }
  std::vector<ComboEntry> entries;
  int sel = 0;
  const int work = GetCurLayer();
  for (int layer = 1; layer < kLayerCount; ++layer) {
    if (!m_pLayers->IsLayerEnabled(layer)) continue;
    // The selection is the work layer's position among enabled layers only. A disabled work layer,
    // or layer 0, leaves the first entry selected, and an empty list gives -1.
    if (layer == work) sel = static_cast<int>(entries.size());
    entries.push_back({m_pLayers->GetLayerName(layer) + (shown[layer] ? "*" : ""), layer});
  }
  if (selected) *selected = entries.empty() ? -1 : sel;
  return entries;
}

bool CKyraxDoc::UpdateLayerCombo() {
  if (!ToolbarFrame() || !m_env.frame->HasCombo(ComboKind::Layer)) return false;
  // Visibility is rebuilt from scratch: every layer is hidden, then each one in the current order
  // is shown, so UpdateLayerMask, run last, sees the new state.
  for (int layer = 0; layer < kLayerCount; ++layer) m_pLayers->SetLayerVisible(layer, false);
  if (const COutputRec* rec = m_pDisplaySets->GetCurRecord()) {
    for (uint8_t layer : rec->m_aLayers) {
      if (layer > 0) m_pLayers->SetLayerVisible(layer, true);
    }
  }
  int selected = -1;
  std::vector<ComboEntry> entries = GetLayerComboEntries(&selected);
  m_env.frame->FillCombo(ComboKind::Layer, entries, selected);
  // The filled list is kept so that RefreshLayerComboIfStale can skip refilling when nothing
  // changed.
  m_layerComboShown = {std::move(entries), selected};
  UpdateLayerMask();
  return true;
}

bool CKyraxDoc::RefreshLayerComboIfStale() {
  if (!ToolbarFrame() || !m_env.frame->HasCombo(ComboKind::Layer)) return false;
  int selected = -1;
  std::vector<ComboEntry> entries = GetLayerComboEntries(&selected);
  if (m_layerComboShown.first == entries && m_layerComboShown.second == selected) return false;
  return UpdateLayerCombo();
}

std::vector<ComboEntry> CKyraxDoc::GetPenComboEntries(int* selected) {
  std::vector<ComboEntry> entries;
  int sel = -1;
  if (!IsCopperLayer(GetCurLayer())) {
    // Lines pens start at 1 and pen 0 is never listed, so the combo index is the pen minus one;
    // pen 3 is entry 2.
    for (int pen = 1; pen < m_pLines->GetPenCount(); ++pen) {
      entries.push_back({FormatLengthField(m_nUnits, static_cast<int>(m_pLines->GetPenWidth(pen))), pen});
    }
    const int cur = m_pLines->GetCurPen() - 1;
    if (cur >= 0 && cur < static_cast<int>(entries.size())) sel = cur;
  } else if (CNet* net0 = m_pNets->GetNet(0)) {
    const CNet* cur = m_pNets->GetCurNet();
    // The track tools draw with the current net's pen, which need not be net 0's (a run started on a pad takes
    // the pad's net, whose range may keep it from the default width): the box shows that width.
    const int drawn = cur ? cur->GetCurPenWidth() : 0;
    for (int pen = 1; pen < net0->GetPenCount(); ++pen) {
      const int width = net0->GetPenWidth(pen);
      // Net 0's own range grows to take in every width of the design's table.
      net0->SetMinWidth(std::min(net0->GetMinWidth(), width));
      net0->SetMaxWidth(std::max(net0->GetMaxWidth(), width));
      // Only widths inside the current net's range are listed; with no current net the list stays
      // empty and the selection stays -1.
      if (cur && width >= cur->GetMinWidth() && width <= cur->GetMaxWidth()) {
        if (sel < 0 && width == drawn) sel = static_cast<int>(entries.size());
        entries.push_back({FormatLengthField(m_nUnits, width), pen});
      }
    }
    // A width of the net's own that the design's table lacks is shown all the same; choosing it changes nothing.
    if (sel < 0 && drawn > 0) {
      sel = static_cast<int>(entries.size());
      // This entry carries pen -1, which SetCurPen rejects before any change.
      entries.push_back({FormatLengthField(m_nUnits, drawn), -1});
    }
    if (sel < 0 && !entries.empty()) sel = 0;
  }
  if (selected) *selected = sel;
  return entries;
}

void CKyraxDoc::UpdatePenCombo() {
  if (!ToolbarFrame() || !m_env.frame->HasCombo(ComboKind::Pen)) return;
  int selected = -1;
  const std::vector<ComboEntry> entries = GetPenComboEntries(&selected);
  m_env.frame->FillCombo(ComboKind::Pen, entries, selected);
}

void CKyraxDoc::UpdateToolCombos() {
  if (!ToolbarFrame()) return;
  // The context toolbar is rebuilt before the fill, so the combos are filled into the rebuilt
  // toolbar.
  m_env.frame->RebuildContextToolbar(this);
  FillToolCombos();
}

DocFrame* CKyraxDoc::ToolbarFrame() const {
  // A frame counts only when it reports this document as the one its toolbar serves; every combo
  // updater returns early otherwise.
  return m_env.frame && m_env.frame->IsToolbarDocument(*this) ? m_env.frame : nullptr;
}

void CKyraxDoc::FillToolCombos() {
  if (!ToolbarFrame()) return;
  UpdateLayerCombo();
  UpdatePenCombo();
  UpdateNetCombo();
  if (m_env.frame->HasCombo(ComboKind::PadStack)) {
    const CPadStackArray& stacks = m_pCacheLib->GetPadStacks();
    const int chosen = stacks.GetDefaultPadStack(m_nPadComboMode);
    std::vector<ComboEntry> entries;
    int selected = -1;
    for (int s = 0; s < stacks.GetCount(); ++s) {
      // m_nPadComboMode picks the filter: 2 gives shape pads, 1 gives general pads and any other
      // value gives vias. The selection stays -1 when the default stack is filtered out.
      const bool suits = m_nPadComboMode == 2   ? stacks.IsShapePad(s)
                         : m_nPadComboMode == 1 ? stacks.IsGeneralPad(s)
                                                : stacks.IsVia(s);
      if (!suits) continue;
      if (s == chosen) selected = static_cast<int>(entries.size());
      entries.push_back({stacks.GetPadStackName(s), s});
    }
    m_env.frame->FillCombo(ComboKind::PadStack, entries, selected);
  }
  UpdatePlaneCombo();
  // The toolbar's current visibility is applied again once the combos are filled.
  m_env.frame->ShowContextToolBar(m_env.frame->IsContextToolBarVisible());
}
