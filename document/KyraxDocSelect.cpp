// The selection as a whole over the five collections: rectangle selection, moving, rotating,
// snapping to the grid, copying (in place and as an array), deleting, cancelling a move, mirroring
// the board and taking the board size from a band. Also the plane list's selection operations.
#include <algorithm>
#include <climits>

#include "core/ScopedFlag.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr int kModeSelect = 4;
constexpr int kModeToggle = 16;
constexpr int kMinBoardBand = 500000;   // 5 mm
constexpr int kMinArrayStep = 10000;    // 0.1 mm
constexpr int kMaxArrayCells = 1000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rectangle selection

bool CKyraxDoc::SelectInBand(bool ctrl) {
  const int mode = ctrl ? kModeToggle : kModeSelect;
  if (!ctrl) SelectAll(false);
  NormalizeBand();
  const CRect band = m_rcBand;
  const int32_t mask = static_cast<int32_t>(m_nSelectableLayers);
  bool hit = false;
  if (IsSelFilter(0x10000000)) {
    if (IsSelFilter(0x1)) {
      hit |= m_pLines->SelectPointsInRect(band, mode, mask);
    } else if (IsSelFilter(0x4)) {
      hit |= m_pLines->SelectRunsInRect(band, mode, mask);
    }
  }
  if (IsSelFilter(0x20000000)) {
    if (IsSelFilter(0x200)) hit |= m_pNets->SelectPadsInRect(band, mode, mask);
    if (IsSelFilter(0x1)) {
      hit |= m_pNets->SelectTrackPointsInRect(band, mode, mask);
    } else if (IsSelFilter(0x4)) {
      hit |= m_pNets->SelectTracksInRect(band, mode, mask);
    } else if (IsSelFilter(0x8)) {
      hit |= m_pNets->SelectNetsInRect(band, mode, mask);
    }
    if (IsSelFilter(0x100)) hit |= m_pComponents->SelectInRect(band, mode, mask);
    if (IsSelFilter(0x800)) hit |= m_pNets->SelectViasInRect(band, mode, mask);
  }
  if (IsSelFilter(0x400)) hit |= m_pTexts->SelectInRect(band, mode, mask);
  if (IsSelFilter(0x1000)) hit |= SelectPlanesInRect(band, mode, mask) != 0;
  return hit;
}

// ---------------------------------------------------------------------------------------------
// Move and rotate

void CKyraxDoc::MoveSelection(int dx, int dy) {
  AddUndoForSelection();
  MoveSelectedPlanes(dx, dy);
  m_pLines->MoveSelected(dx, dy);
  m_pNets->MoveSelected(dx, dy);
  m_pTexts->MoveSelected(dx, dy);
  for (int n = 0; n < m_pComponents->GetSize(); ++n) {
    if (m_pComponents->IsSelected(n)) m_pComponents->MoveBy(n, dx, dy);
  }
  SetModified();
}

void CKyraxDoc::MoveSelectionByCursorStep() {
  MoveSelection(m_ptCursor.x - m_ptPrevCursor.x, m_ptCursor.y - m_ptPrevCursor.y);
  SetModified();
}

void CKyraxDoc::MoveCurCompToCursor() {
  if (m_nPickedComp < 0 || m_nPickedComp >= m_pComponents->GetSize()) return;
  const CPoint pos = m_pComponents->GetPos(m_nPickedComp);
  MoveSelection(m_ptCursor.x - pos.x, m_ptCursor.y - pos.y);
}

void CKyraxDoc::RotateSelected(int angle) {
  // The track ends at the pins of the parts that turn go with them, as a move takes them.
  if (m_bTracksOfComps) {
    for (int c = 0; c < m_pComponents->GetSize(); ++c) {
      const CComponent* comp = m_pComponents->GetComponent(c);
      if (comp && comp->IsSelected() && !comp->TestFlag(CComponent::kLockRotate)) m_pNets->SelectAtCompPins(c, true);
    }
  }
  // A selection settles and disarms: the turn takes its own step, unless it turns what a drag in
  // progress moves, whose step it already has.
  if (m_pCommand->Pushes() == 0) m_pCommand->Arm(true);
  AddUndoForSelection();
  const CPoint c = m_ptCursor;
  m_pComponents->RotateSelectedAbout(c.x, c.y, angle);
  m_pLines->RotateSelectedAbout(c.x, c.y, angle);
  m_pTexts->RotateSelectedAbout(c.x, c.y, angle);
  m_pNets->RotateSelected(c.x, c.y, angle);
  RotateSelectedPlanes(c.x, c.y, angle);
  SetModified();
}

int CKyraxDoc::SnapSelectionToGrid() {
  const int count = GetSelCount();
  if (count == 0) return 0;
  bool any = false;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  auto grow = [&](int x, int y) {
    any = true;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  };
  for (const CDrawRec& rec : m_pLines->GetRecords()) {
    if (rec.IsSelected()) grow(rec.x, rec.y);
  }
  for (int n = 0; n < m_pNets->GetSize(); ++n) {
    const CNet& net = *m_pNets->GetNet(n);
    for (int i = 0; i < net.GetPointCount(); ++i) {
      if (net.GetPoint(i).IsSelected()) {
        const CPoint p = net.GetPointPos(i);
        grow(p.x, p.y);
      }
    }
  }
  // Only components, texts or planes selected: no box, so nothing to line up.
  if (!any) return count;
  const CPoint centre(static_cast<int>(minX + (int64_t{maxX} - minX) / 2),
                      static_cast<int>(minY + (int64_t{maxY} - minY) / 2));
  m_ptPrevCursor = centre;
  m_ptCursor = m_pGrids->SnapPoint(centre.x, centre.y, m_nGridOriginX, m_nGridOriginY);
  MoveSelection(m_ptCursor.x - centre.x, m_ptCursor.y - centre.y);
  m_ptMoveOrigin = m_ptCursor;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Copy and delete

namespace {

void CopyInPlace(CKyraxDoc& doc) {
  doc.m_pComponents->CopySelected();
  doc.m_pNets->CopySelected();
  doc.m_pLines->CopySelected();
  doc.m_pTexts->CopySelected();
  doc.CopySelectedPlanes();
}

}  // namespace

bool CKyraxDoc::CopySelection() {
  SaveUndo();
  CopyInPlace(*this);
  return true;
}

bool CKyraxDoc::DeleteSelectedCopy() {
  SetRubberBandOn(false);
  m_pComponents->DeleteSelected();
  m_pLines->DeleteSelected();
  m_pNets->DeleteSelected();
  m_pTexts->DeleteSelected();
  DeleteSelectedPlanes();
  SelectAll(false);
  return true;
}

int CKyraxDoc::DeleteSelection() {
  m_nPickedComp = -1;
  SaveUndo();
  if (m_pNets->GetSelCount() > 0) m_pNets->DeleteSelected();
  if (m_pLines->GetSelCount() > 0) m_pLines->DeleteSelected();
  if (m_pComponents->GetSelCount() > 0) {
    m_pComponents->DeleteSelected();
    m_pComponents->RebuildNetPins();
  }
  if (m_pTexts->GetSelCount() > 0) m_pTexts->DeleteSelected();
  DeleteSelectedPlanes();
  SetModified();
  SelectAll(false);
  return 1;
}

int CKyraxDoc::CopySelectionArray() {
  SetRubberBandOn(false);
  SetEditState(1);
  if (!m_env.copyArrayDialog) return 0;
  CopyArrayRequest request;
  request.unit = m_nUnits;
  request.xDistance = request.yDistance = FormatLengthField(m_nUnits, 5080000);  // 2 inch
  if (!m_env.copyArrayDialog->Run(request)) return 0;

  const int64_t columns = std::atoi(request.columns.c_str());
  const int64_t rows = std::atoi(request.rows.c_str());
  const int increment = std::atoi(request.increment.c_str());
  const int dx = TryParseLength(m_nUnits, request.xDistance).value_or(0);
  const int dy = TryParseLength(m_nUnits, request.yDistance).value_or(0);
  if (columns <= 0 || rows <= 0) return 0;
  const int64_t cells = columns * rows;
  if (cells > kMaxArrayCells || cells <= 1) return 0;
  if (columns > 1 && dx < kMinArrayStep) return 0;
  if (rows > 1 && dy < kMinArrayStep) return 0;

  SaveUndo();
  m_pComponents->SetRefStep(increment);
  CopyInPlace(*this);
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < columns; ++j) {
      if (i == 0 && j == 0) continue;
      MoveSelection(dx, 0);
      CopyInPlace(*this);
    }
    MoveSelection(ClampToInt32(-(columns * dx)), dy);
  }
  // The copy left over after the last cell.
  DeleteSelectedCopy();
  m_pComponents->SetRefStep(0);
  return 1;
}

void CKyraxDoc::CancelMove() {
  if (m_nTool != kToolSelect) Shell::Get().MessageBox("CKyraxDoc::CancelMove", "", MB_OK);
  if (IsEditState(2)) MoveSelection(m_ptMoveOrigin.x - m_ptCursor.x, m_ptMoveOrigin.y - m_ptCursor.y);
  SetEditState(1);
  SetTool(kToolView);
  SetRubberBandOn(false);
  SelectAll(false);
}

// ---------------------------------------------------------------------------------------------
// Board

void CKyraxDoc::MirrorBoardTo(bool mirrored) {
  if (IsMirrorView() == mirrored) return;
  if (!IsMirrorStateHeld()) EndHeldEditFirst();
  // The edit's end may have drawn the board as its display set has it already.
  if (IsMirrorView() != mirrored) FlipBoard(true);
}

void CKyraxDoc::ChooseDisplaySet(COutput* job, int record, bool mirrored) {
  const bool valid = job != nullptr && record >= 0 && record < job->GetRecordCount();
  const int before = GetCurLayer();
  // A set with another work layer moves a run under way off its layer, perhaps off the copper: the run ends first,
  // as Escape ends it, and the tools then follow the layer as they do at rest.
  const bool movesRun = valid && job->GetRecord(record)->m_nWorkLayer != before && IsEditState(2) &&
                        (m_nTool == kToolTracksAdd || m_nTool == kToolTracksEdit);
  if ((IsMirrorView() != mirrored || movesRun) && !IsMirrorStateHeld()) EndHeldEditFirst();
  if (valid) job->m_nCurRecord = record;
  MirrorBoardTo(mirrored);
  // The work layer the set brings is chosen as a layer key chooses it: a track tool on a layer without copper
  // becomes the line tool, so that no click starts a track of no net there.
  if (GetCurLayer() != before) ApplyWorkLayer(GetCurLayer());
}

void CKyraxDoc::EndHeldEditFirst() {
  // Once: the edit's own end may come back here (a redraw that draws the display set's mirror).
  if (m_bEndingHeldEditFirst) return;
  const ScopedFlag ending(m_bEndingHeldEditFirst);
  for (DocView* v : m_views) {
    if (v->GetKind() == DocView::Kind::kBoard) v->EndHeldEdit();
  }
}

void CKyraxDoc::FlipBoard(bool mark) {
  m_nViewFlags ^= kViewMirror;
  const int w = m_sizeBoard.cx;
  // The outline goes with the board: an outline that is not symmetric would stay behind.
  for (CLineRec& p : m_aBoardOutline) p.x = ClampToInt32(int64_t{w} - p.x);
  m_pLines->MirrorAll(w);
  m_pNets->Mirror(w);
  m_pComponents->MirrorAll(w);
  m_pTexts->MirrorAll(w);
  for (const auto& plane : m_pPlanes) plane->Mirror(w);
  UpdateAllViews(kCmdRedraw);
  if (mark) SetModified();
}

void CKyraxDoc::SetBoardFromBand() {
  NormalizeBand();
  if (m_rcBand.Width() > kMinBoardBand && m_rcBand.Height() > kMinBoardBand) {
    const int dx = -m_rcBand.left;
    const int dy = -m_rcBand.top;
    m_pTexts->MoveAll(dx, dy);
    m_pLines->MoveAll(dx, dy);
    m_pNets->Offset(dx, dy);
    m_pComponents->MoveAll(dx, dy);
    OffsetPlanes(dx, dy);
    m_rcBand.OffsetRect(dx, dy);
    SetBoardRect(m_rcBand.left, m_rcBand.top, m_rcBand.right, m_rcBand.bottom);
    ZoomBoard();
  }
  SetRubberBandOn(false);
}

namespace {

constexpr int kMinShapeBand = 100000;  // 1 mm

}  // namespace

bool CKyraxDoc::AddEllipseFromBand() {
  NormalizeBand();
  const int layer = GetCurLayer();
  // Only copper takes an ellipse track: anywhere else nothing is made, so the band ends unused.
  if (m_rcBand.Width() < kMinShapeBand || m_rcBand.Height() < kMinShapeBand || !IsCopperLayer(layer)) {
    SetRubberBandOn(false);
    SetEditState(1);
    return false;
  }
  m_pNets->SetCurNet(0);
  if (!m_pNets->AddEllipseTrack(m_rcBand.left, m_rcBand.top, m_rcBand.right, m_rcBand.bottom, layer)) {
    SetRubberBandOn(false);
    SetEditState(1);
    return false;
  }
  SetRubberBandOn(false);
  SnapSelectionToGrid();
  SetEditState(2);
  return true;
}

bool CKyraxDoc::AddRectangleFromBand() {
  NormalizeBand();
  if (m_rcBand.Width() < kMinShapeBand || m_rcBand.Height() < kMinShapeBand) {
    SetRubberBandOn(false);
    SetEditState(1);
    return false;
  }
  const int layer = GetCurLayer();
  const CRect& r = m_rcBand;
  if (IsCopperLayer(layer)) {
    m_pNets->SetCurNet(0);
    m_pNets->AddRectangleTrack(r.left, r.top, r.right, r.bottom, layer);
  } else {
    // A closed polyline with the lines' current pen, selected whole.
    const int pen = m_pLines->GetCurPen();
    m_pLines->StartPolyline(r.left, r.top, r.right, r.top, layer, pen, 0);
    m_pLines->AddPoint(r.right, r.bottom, layer, pen, 0);
    m_pLines->AddPoint(r.left, r.bottom, layer, pen, 0);
    m_pLines->AddPoint(r.left, r.top, layer, pen, 0);
    m_pLines->SetCurPoint(m_pLines->GetSize() - 1);
    m_pLines->SelectRun(true);
  }
  SetRubberBandOn(false);
  SnapSelectionToGrid();
  SetEditState(2);
  return true;
}

void CKyraxDoc::DrcTestAll() { m_pNets->DrcTestAll(*this); }

// ---------------------------------------------------------------------------------------------
// Plane list

int CKyraxDoc::SelectPlanesInRect(const CRect& rect, int mode, int32_t layerMask) {
  for (const auto& plane : m_pPlanes) plane->SelectInRect(rect, mode, layerMask);
  return 0;
}

int CKyraxDoc::GetSelPlaneCount() const {
  return static_cast<int>(std::count_if(m_pPlanes.begin(), m_pPlanes.end(), [](const auto& p) { return p->IsSelected(); }));
}

void CKyraxDoc::CopySelectedPlanes() {
  const size_t count = m_pPlanes.size();
  for (size_t i = 0; i < count; ++i) {
    CPour& plane = *m_pPlanes[i];
    if (!plane.IsSelected()) continue;
    plane.SetSelected(false);
    const std::string layerName = m_pLayers->GetLayerName(plane.GetLayer());
    const std::string name = StrFormat("%02d. %s", static_cast<int>(m_pPlanes.size()) + 1,
                                       layerName.size() > 3 ? layerName.c_str() + 3 : "");
    m_pPlanes.push_back(std::make_unique<CPour>(plane, name, true));
  }
}

void CKyraxDoc::DeleteSelectedPlanes() {
  ChangePlanes([this] { std::erase_if(m_pPlanes, [](const auto& p) { return p->IsSelected(); }); });
}

void CKyraxDoc::MoveSelectedPlanes(int dx, int dy) {
  for (const auto& plane : m_pPlanes) {
    if (plane->IsSelected()) plane->Move(dx, dy);
  }
}

void CKyraxDoc::OffsetPlanes(int dx, int dy) {
  for (const auto& plane : m_pPlanes) plane->Move(dx, dy);
}

void CKyraxDoc::RotateSelectedPlanes(int cx, int cy, int angle) {
  for (const auto& plane : m_pPlanes) {
    if (plane->IsSelected()) plane->Rotate(cx, cy, angle);
  }
}
