// The editing state: the tool and its step, the selection filter, view flags, zoom, grids and
// snapping, the views and panes the document talks to, and the layer-use counters.
#include <algorithm>
#include <array>
#include <iterator>

#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace {

constexpr int kMinZoom = 10;

bool IsPlaneTool(unsigned id) {
  return id == 32895 || (id >= 32930 && id <= 32935) || id == 32937 || id == 32938 || (id >= 32940 && id <= 32945);
}

// The grid a tool snaps to: 1 the block grid of the component tools, 2 the text grid, else 0.
int GridForTool(unsigned id) {
  switch (id) {
    case 32853: case 32854: case 32857: case 32858: case 32861: case 32862: case 32863: case 32864:
    case 32865: case 32866: case 33059:
      return 1;
    case 32860: case 32907: case 33069:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tool and edit state

void CKyraxDoc::SetTool(unsigned id) {
  // What the tool holds (a part moved or at the pointer, a run's leg following the pointer) is given up as Escape gives
  // it up: another tool chosen never lays what the user had not laid yet, nor keeps it.
  if (!IsAtRest() && HoldsAnEditStep()) EndHeldEditFirst();
  if (GetSelCount() > 0) {
    if (DocView* view = GetBoardView()) view->OnCommand(kCmdEndMode, 0);
  }
  SelectAll(false);
  m_pComponents->ReleaseCurText();
  SetEditState(1);

  m_nTool = id;
  // Escape or another tool before the polyline plane's square was shaped: no plane was drawn.
  if (!IsPlaneTool(id)) m_pCommand->TakeBackPlaneBeingAdded();
  if (m_nCurPlane >= 0 && !IsPlaneTool(id)) m_nCurPlane -= kPlaneParkOffset;

  if (m_bShapeEdit || id == kToolReplacePads) {
    m_nPadComboMode = 2;
  } else if (id == kToolAddRemoveVia) {
    m_nPadComboMode = 4;
  } else {
    m_nPadComboMode = 1;
  }
  if (m_bRubberBandOn) SetRubberBandOn(false);
  SelectGridForTool();

  m_pSwap.reset();
  if (id == kToolPinSwap && m_env.engines) m_pSwap = m_env.engines->MakePinSwap(*this);

  SetTitle();
  UpdateToolCombos();
  UpdateAllViews(0);
}

void CKyraxDoc::SetEditState(int state) {
  m_nEditState = state;
  // An edit begins: the next change takes its undo snapshot first.
  if (state == 2) m_pCommand->Arm(true);
}

bool CKyraxDoc::SelectGridForTool() {
  const int grid = GridForTool(m_nTool);
  const bool changed = m_pGrids->GetCurGrid() != grid;
  m_pGrids->SetCurGrid(grid);
  return changed;
}

void CKyraxDoc::SetPadComboMode(int mode) {
  if (mode != m_nPadComboMode) m_nPadComboMode = mode;
}

// ---------------------------------------------------------------------------------------------
// Selection filter and selection

void CKyraxDoc::SetSelFilter(unsigned bits, bool on) {
  // The five kinds of the low byte exclude each other.
  if (bits < 256) m_nSelFilter &= ~0xFFu;
  m_nSelFilter &= ~bits;
  if (on) m_nSelFilter |= bits;
  if (!on) {
    // One of electrical and non-electrical objects always stays selectable.
    if (bits & 0x20000000u) SetSelFilter(0x10000000u, true);
    if (bits & 0x10000000u) SetSelFilter(0x20000000u, true);
  }
  m_ptCursor = m_pGrids->SnapPoint(m_ptMouseRaw.x, m_ptMouseRaw.y, m_nGridOriginX, m_nGridOriginY);
  m_ptPrevCursor = m_ptCursor;
}

void CKyraxDoc::ToggleSelFilter(unsigned bits) {
  SetSelFilter(bits, !IsSelFilter(bits));
  SetModified();
}

int CKyraxDoc::SelectAll(bool on) {
  int result = m_pLines->SelectAll(on);
  result += m_pComponents->SelectAll(on);
  result += m_pNets->SelectAll(on);
  result += m_pTexts->SelectAll(on);
  for (const auto& plane : m_pPlanes) {
    if (plane->IsSelected() != on) {
      plane->SetSelected(on);
      ++result;
    }
  }
  m_pNets->SetCurNet(0);
  return result;
}

int CKyraxDoc::GetSelCount() const {
  int count = m_pLines->GetSelCount() + m_pNets->GetSelCount() + m_pComponents->GetSelCount() +
              m_pTexts->GetSelCount();
  for (const auto& plane : m_pPlanes) count += plane->IsSelected() ? 1 : 0;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Zoom, grids and snapping

void CKyraxDoc::SetZoom(int zoom) {
  zoom = std::max(zoom, kMinZoom);
  if (zoom == m_nZoom) return;
  m_nZoom = zoom;
  SetModified();
}

void CKyraxDoc::ToggleSnapToGrid() {
  m_pGrids->SetCurSnap(!m_pGrids->GetCurSnap());
  if (DocView* view = GetBoardView()) view->OnCommand(kCmdRedraw, 1);
  SetModified();
}

void CKyraxDoc::CycleSnapToGuides() {
  const int level = m_pGrids->GetGuideFactor();
  if (level <= 3) {
    m_pGrids->SetGuideFactor(level + 1);
    m_pGrids->SetGuidesFromNet(*this);
  } else {
    m_pGrids->SetGuideFactor(0);
    m_pGrids->ClearGuides();
  }
  UpdateAllViews(0);
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Views and panes

DocView* CKyraxDoc::GetBoardView() {
  for (DocView* v : m_views) {
    if (v->GetKind() == DocView::Kind::kBoard) {
      v->OnCommand(kCmdRedraw, 0);
      return v;
    }
  }
  return nullptr;
}

void CKyraxDoc::RedrawLeftPane(int hint) {
  if (!m_bShowLeftPane) return;
  const std::vector<DocView*> views = m_views;
  for (DocView* v : views) {
    if (v->GetKind() == DocView::Kind::kLeftPane) v->OnCommand(kCmdRedraw, hint);
  }
}

void CKyraxDoc::ClearMessageLines() {
  m_aBottomLines.clear();
  NotifyMessageLines();
}

void CKyraxDoc::AddMessageLine(const std::string& line) {
  m_aBottomLines.push_back(line);
  NotifyMessageLines();
}

// A line shows as soon as it is added, not at the next document update.
void CKyraxDoc::NotifyMessageLines() {
  const std::vector<DocView*> views = m_views;
  for (DocView* v : views) v->OnMessageLinesChanged();
}

// ---------------------------------------------------------------------------------------------
// Layer use

void CKyraxDoc::CountLayerUse() {
  std::fill(std::begin(m_aLayerUseA), std::end(m_aLayerUseA), 0);
  std::fill(std::begin(m_aLayerUseB), std::end(m_aLayerUseB), 0);
  m_pLines->CountLayerUse();
  m_pNets->CountLayerUsage();
  m_pComponents->CountLayerUse();
  for (int layer = 1; layer < kLayerCount; ++layer) {
    m_aLayerUseA[layer] = m_pLines->GetLayerUse(layer) + m_pNets->GetTrackPointsOnLayer(layer) +
                          m_pComponents->GetOutlineLayerUse(layer);
    m_aLayerUseB[layer] = m_pNets->GetPadsOnSlot(layer) + m_pComponents->GetPadLayerUse(layer);
    m_aLayerUseA[0] += m_aLayerUseA[layer];
    m_aLayerUseB[0] += m_aLayerUseB[layer];
  }
}

int CKyraxDoc::GetLayerUseCount(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return m_aLayerUseA[layer] + m_aLayerUseB[layer];
}

// ---------------------------------------------------------------------------------------------
// Design settings

bool CKyraxDoc::DesignConfiguration(int startPage) {
  SelectAll(false);
  COutput* job = m_pDisplaySets->GetJob(m_pDisplaySets->GetCurJob());
  const int record = job ? job->m_nCurRecord : 0;
  const int work = GetCurLayer();
  std::array<bool, kLayerCount> wasEnabled{};
  for (int layer = 1; layer < kLayerCount; ++layer) wasEnabled[layer] = m_pLayers->IsLayerEnabled(layer);
  CountLayerUse();
  bool ok = false;
  if (m_env.designConfig) {
    CGridArr grids;
    grids.Copy(*m_pGrids);
    ok = m_env.designConfig->Run(*this, startPage, grids);
    if (ok) m_pGrids->Copy(grids);
  }
  // The sheet may have removed records: the old choice comes back only while it exists.
  job = m_pDisplaySets->GetJob(m_pDisplaySets->GetCurJob());
  if (job && record < job->GetRecordCount()) job->m_nCurRecord = record;
  // A layer enabled now is shown on the board the user looks at (the other sets are the user's own choice).
  if (COutputRec* shown = m_pDisplaySets->GetCurRecord())
    for (int layer = 1; layer < kLayerCount; ++layer)
      if (!wasEnabled[layer] && m_pLayers->IsLayerEnabled(layer)) shown->ShowLayer(layer);
  // The Layers page applies at once, even on Cancel: a work layer it disabled hands the tools to the new one.
  if (GetCurLayer() != work) ApplyWorkLayer(GetCurLayer());
  // Layers enabled or disabled and display sets changed: the toolbar's boxes list what is there now.
  FillToolCombos();
  return ok;
}
