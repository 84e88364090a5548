// Plane editing: the four ways to make a plane, the current plane and the plane combo, the plane
// tools' clicks, keys and mouse moves on the current plane's outline, and the whole-list helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ScreenMap.h"
#include "core/Units.h"
#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "document/PlaneToolView.h"
#include "document/Undo.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyInsert = 0x2D;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyAdd = 0x6B;
constexpr int kKeySubtract = 0x6D;
constexpr unsigned kToolMoveSeed = 32945;
constexpr unsigned kCmdEndEdit = 32925;

constexpr int kParkOffset = CKyraxDoc::kPlaneParkOffset;

// A parked index is k - kParkOffset for a plane k; "none" lies below that range.
bool IsParked(int index) { return index >= -kParkOffset && index < -kParkOffset / 2; }

std::string LayerTail(const CLayerArray& layers, int layer) {
  const std::string name = layers.GetLayerName(layer);
  return name.size() > 3 ? name.substr(3) : std::string();
}

}  // namespace

// ---------------- New planes ----------------

namespace {

// Appends, makes current, names and announces a new plane of the work layer. The new plane is an undo step of its
// own, which also ends what redo could still bring back: that was undone from a design without this plane.
void AdoptNewPlane(CKyraxDoc& doc, std::unique_ptr<CPour> plane) {
  doc.SaveUndo();
  auto& planes = doc.GetPlanes();
  planes.push_back(std::move(plane));
  doc.SetCurPlane(static_cast<int>(planes.size()) - 1);
  CPour& added = *planes.back();
  added.SetThermalPads(true);
  added.SetName(StrFormat("Plane %d - %s", static_cast<int>(planes.size()),
                          LayerTail(doc.GetLayerArray(), added.GetLayer()).c_str()));
  doc.SetModifiedFlag();
  doc.UpdatePlaneCombo();
}

std::unique_ptr<CPour> MakePlane(int layer, CPoint seed, int penWidth) {
  return std::make_unique<CPour>(-1, layer, seed.x, seed.y, CPour::kFillSolid, penWidth, 60000, 45000);
}

}  // namespace

bool CKyraxDoc::AddPlaneFullBoard(PlaneToolView& view) {
  static constexpr int kBorders[] = {10000, 15000, 20000, 25000, 30000, 50000, 100000};
  std::vector<std::string> choices;
  for (int b : kBorders) choices.push_back(FormatLength(1, b));
  const std::string border = view.RunBorderSizeDialog(choices, 2);
  if (border.empty()) return false;  // the dialog was cancelled: no plane
  const int b = TryParseLength(1, border).value_or(0);

  // A board without the five-point outline gets its size rectangle.
  CPoint o[5];
  if (m_aBoardOutline.size() >= 5) {
    for (int i = 0; i < 5; ++i) o[i] = CPoint(m_aBoardOutline[i].x, m_aBoardOutline[i].y);
  } else {
    const int w = m_sizeBoard.cx;
    const int h = m_sizeBoard.cy;
    o[0] = {0, 0}, o[1] = {w, 0}, o[2] = {w, h}, o[3] = {0, h}, o[4] = {0, 0};
  }
  auto plane = MakePlane(GetCurLayer(), m_ptMouseRaw, 30100);
  // Each corner moves inward, whichever way round the outline runs (imported boards run the other
  // way); for an outline drawn clockwise from the top left this is the plain inset.
  int64_t cx = 0, cy = 0;
  for (int i = 0; i < 4; ++i) cx += o[i].x, cy += o[i].y;
  auto inset = [&](CPoint p) {
    const int64_t x = int64_t{p.x} * 4 < cx ? int64_t{p.x} + b : int64_t{p.x} - b;
    const int64_t y = int64_t{p.y} * 4 < cy ? int64_t{p.y} + b : int64_t{p.y} - b;
    return CPoint(ClampToInt32(x), ClampToInt32(y));
  };
  plane->Outline() = {inset(o[0]), inset(o[1]), inset(o[2]), inset(o[3]), inset(o[4])};
  AdoptNewPlane(*this, std::move(plane));
  return true;
}

bool CKyraxDoc::AddPlanePolyline() {
  // A plane still being added is laid as it is: each new plane is a step of its own.
  m_pCommand->KeepPlaneBeingAdded();
  auto plane = MakePlane(GetCurLayer(), m_ptCursor, 30100);
  plane->OutlineStartRectangle(*this);
  AdoptNewPlane(*this, std::move(plane));
  m_pCommand->PlaneAdded(m_pPlanes.back()->GetIdentity());
  return true;
}


// The band a plane is spanned in, within the coordinate range: the cursor reaches the ends of int32 when
// zoomed far out, and the fill needs room around a plane's outline.
namespace {
CRect PlaneBand(const CRect& band) {
  return CRect(ClampToCoordRange(band.left), ClampToCoordRange(band.top), ClampToCoordRange(band.right),
               ClampToCoordRange(band.bottom));
}
}  // namespace

bool CKyraxDoc::AddPlaneRect() {
  const CRect r = PlaneBand(m_rcBand);
  if (r.left == r.right || r.top == r.bottom) return false;
  auto plane = MakePlane(GetCurLayer(), CPoint(r.left + 100000, r.top + 100000), 20100);
  plane->Outline() = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  AdoptNewPlane(*this, std::move(plane));
  RefillPlane(m_nCurPlane);
  return true;
}

bool CKyraxDoc::AddPlaneCircle() {
  CRect r = PlaneBand(m_rcBand);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  const CPoint c(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
  const int radius = (r.right - r.left) >> 1;
  if (radius == 0) return false;
  auto plane = MakePlane(GetCurLayer(), c, 30100);
  std::vector<CPoint>& outline = plane->Outline();
  outline.clear();
  for (int step = 0; step < 48; ++step) {
    const double a = step * 7.5 * 3.14159265359 / 180.0;
    outline.emplace_back(c.x + static_cast<int>(std::lround(radius * std::cos(a))),
                         c.y - static_cast<int>(std::lround(radius * std::sin(a))));
  }
  outline.push_back(outline.front());
  AdoptNewPlane(*this, std::move(plane));
  return true;
}

// ---------------- Current plane and combo ----------------

CPour* CKyraxDoc::GetCurPlane() {
  if (m_nCurPlane < 0 || m_nCurPlane >= static_cast<int>(m_pPlanes.size())) return nullptr;
  return m_pPlanes[static_cast<size_t>(m_nCurPlane)].get();
}

void CKyraxDoc::SetCurPlane(int index) {
  m_nCurPlane = std::min(index, static_cast<int>(m_pPlanes.size()) - 1);
  if (m_nCurPlane < 0) {
    SetTool(kToolView);
  } else {
    SetCurLayer(m_pPlanes[static_cast<size_t>(m_nCurPlane)]->GetLayer());
  }
}

int CKyraxDoc::GetTargetPlane() const {
  const int count = static_cast<int>(m_pPlanes.size());
  int index = m_nCurPlane;
  if (index < 0) {
    if (!IsParked(index)) return -1;
    index += kParkOffset;
  }
  return index < count ? index : -1;
}

CPour* CKyraxDoc::TargetPlane() {
  const int index = GetTargetPlane();
  return index >= 0 ? m_pPlanes[static_cast<size_t>(index)].get() : nullptr;
}

void CKyraxDoc::ChangePlanes(const std::function<void()>& change) {
  const int target = GetTargetPlane();
  const bool parked = m_nCurPlane < 0;
  const uint64_t identity = target >= 0 ? m_pPlanes[static_cast<size_t>(target)]->GetIdentity() : 0;
  change();
  m_nCurPlane = kNoPlane;
  if (target < 0) return;
  for (size_t i = 0; i < m_pPlanes.size(); ++i) {
    if (m_pPlanes[i]->GetIdentity() != identity) continue;
    m_nCurPlane = parked ? static_cast<int>(i) - kParkOffset : static_cast<int>(i);
    return;
  }
}

void CKyraxDoc::DeleteCurPlane() {
  const int index = GetTargetPlane();
  if (index < 0) return;
  const bool parked = m_nCurPlane < 0;
  SaveUndo();
  m_pPlanes.erase(m_pPlanes.begin() + index);
  if (parked) {
    // The tool that parked it stays on; its neighbour waits parked in its place.
    const int count = static_cast<int>(m_pPlanes.size());
    m_nCurPlane = count > 0 ? std::min(index, count - 1) - kParkOffset : kNoPlane;
  } else {
    SetCurPlane(index);
  }
  UpdatePlaneCombo();
  UpdateAllViews(0);
}

void CKyraxDoc::UpdatePlaneCombo() {
  if (!ToolbarFrame() || !m_env.frame->HasCombo(ComboKind::Plane)) return;
  std::vector<ComboEntry> entries;
  const int count = static_cast<int>(m_pPlanes.size());
  if (count == 0) {
    m_env.frame->FillCombo(ComboKind::Plane, entries, -1);
    return;
  }
  // A parked plane comes back; with none chosen, plane 0 becomes current.
  const int target = GetTargetPlane();
  m_nCurPlane = target >= 0 ? target : 0;
  for (int i = 0; i < count; ++i) entries.push_back({m_pPlanes[static_cast<size_t>(i)]->GetName(), i});
  m_env.frame->FillCombo(ComboKind::Plane, entries, m_nCurPlane);
}

// ---------------- Tool input ----------------

void CKyraxDoc::OnPlaneToolClick(PlaneToolView& view) {
  switch (m_nTool) {
    case ID_PLANES_ADD_FULL_BOARD:
      if (!AddPlaneFullBoard(view)) break;
      RefillPlane(m_nCurPlane);
      view.Redraw(true);
      view.SelectTool(ID_PLANES_EDIT);
      break;
    case ID_PLANES_ADD_POLYLINE:
      if (m_nEditState == 1) {
        AddPlanePolyline();
        // Straight to the Edit tool: ending the square's edit state first would leave the plane tools for a moment,
        // which takes back a plane still being added.
        SetEditState(1);
        view.SelectTool(ID_PLANES_EDIT);
      } else {
        view.Redraw(true);
      }
      break;
    case ID_PLANES_EDIT: {
      CPour* plane = GetCurPlane();
      if (!plane) break;
      if (m_nEditState == 1) {
        // The pick may insert a vertex: it and the edit it starts are one step (none when nothing changes).
        SaveUndo();
        CPoint pt = m_ptCursor;
        const int hit = plane->OutlinePickPoint(pt, GetCurLayer());
        if (hit < 0) break;
        plane->SetEditIndex(hit);
        SetEditState(2);
        m_ptCursor = pt;
        plane->OutlineSave();
        view.MoveMouseToCursor();
        view.Redraw(false);
      } else if (m_nEditState == 2) {
        plane->OutlineClose();
        SetEditState(1);
        view.Redraw(false);
      }
      break;
    }
    case kToolMoveSeed: {
      CPour* plane = GetCurPlane();
      if (plane && m_pNets->TestSeedPoint(m_ptCursor.x, m_ptCursor.y, *plane)) {
        SaveUndo();
        plane->SetSeed(m_ptCursor);
        RefillPlane(m_nCurPlane);
        view.Redraw(true);
      }
      break;
    }
    default:
      break;
  }
}

void CKyraxDoc::OnPlaneToolKey(PlaneToolView& view, int key) {
  if (key == kKeyEscape && m_nEditState == 1) {
    EndPlaneEdit(view);
    return;
  }
  CPour* plane = GetCurPlane();
  if (!plane || m_nEditState != 2) return;
  const int last = static_cast<int>(plane->GetOutline().size()) - 1;
  switch (key) {
    case kKeyEnter:
      EndPlaneEdit(view);
      return;
    case kKeyEscape:
      CancelPlaneEdit(view);
      return;
    case kKeyInsert:
      plane->OutlineInsertPoint();
      view.Redraw(false);
      return;
    case kKeyDelete:
      if (plane->GetOutline().size() < 4) return;
      plane->OutlineDeletePoint(plane->GetEditIndex());
      plane->SetEditIndex(std::min(plane->GetEditIndex(), static_cast<int>(plane->GetOutline().size()) - 1));
      break;
    case kKeyAdd:
      if (plane->GetEditIndex() >= last) return;
      plane->SetEditIndex(plane->GetEditIndex() + 1);
      break;
    case kKeySubtract:
      if (plane->GetEditIndex() < 1) return;
      plane->SetEditIndex(plane->GetEditIndex() - 1);
      break;
    default:
      return;
  }
  const int at = plane->GetEditIndex();
  if (at >= 0 && at < static_cast<int>(plane->GetOutline().size())) m_ptCursor = plane->GetOutline()[static_cast<size_t>(at)];
  view.MoveMouseToCursor();
  view.Redraw(false);
}

void CKyraxDoc::OnPlaneToolChar(PlaneToolView& view, int ch) {
  if ((ch == 'F' || ch == 'f') && GetCurPlane()) {
    RefillPlane(m_nCurPlane);
    view.Redraw(true);
  }
}

void CKyraxDoc::OnPlaneToolMouseMove(PlaneToolView& view) {
  CPour* plane = GetCurPlane();
  if (m_nEditState != 2 || !plane) return;
  plane->OutlineSetPoint(*this, m_ptCursor.x, m_ptCursor.y, false);
  view.Redraw(false);
}

void CKyraxDoc::EndPlaneEdit(PlaneToolView& view) {
  CPour* plane = GetCurPlane();
  if (plane && m_nTool == ID_PLANES_EDIT && m_nEditState == 2) {
    plane->OutlineClose();
    SetEditState(1);
    RefillPlane(m_nCurPlane);
    view.Redraw(true);
  } else {
    view.SelectTool(kToolView);
  }
}

void CKyraxDoc::CancelPlaneEdit(PlaneToolView& view) {
  CPour* plane = GetCurPlane();
  if (!plane || m_nTool != ID_PLANES_EDIT || m_nEditState != 2) return;
  SetEditState(1);
  plane->OutlineRestore();
  RefillPlane(m_nCurPlane);
  view.Redraw(true);
}

void CKyraxDoc::AddPlaneContextMenu(PlaneToolView& /*view*/, PlaneContextMenu& menu) {
  menu.ModifyItem(0, m_nEditState == 2 ? kCmdEndEdit : kCmdEndMode);
  static constexpr unsigned kItems[] = {0,
                                        ID_PLANES_ADD_FULL_BOARD,
                                        ID_PLANES_ADD_RECTANGLE,
                                        ID_PLANES_ADD_CIRCLE,
                                        ID_PLANES_ADD_POLYLINE,
                                        0,
                                        ID_PLANES_MOVE_SEEDPOINT,
                                        ID_PLANES_EDIT,
                                        0,
                                        ID_PLANES_REFILL_LAYER,
                                        ID_PLANES_REFILL_ALL,
                                        0,
                                        ID_PLANES_DELETE,
                                        0,
                                        ID_PLANES_PROPERTIES};
  for (unsigned id : kItems) menu.AppendItem(id);
}

void CKyraxDoc::EndPlaneBand() {
  NormalizeBand();
  SetRubberBandOn(false);
  SetEditState(1);
}

// ---------------- Drawing ----------------

void CKyraxDoc::DrawCurPlane(DrawContext& dc, bool handles) {
  const CPour* plane = GetCurPlane();
  if (!plane) return;
  if (handles) {
    plane->DrawOutlineHandles(dc, ScreenMap(m_ptScroll, m_nZoom));
  } else {
    plane->DrawOutline(dc, *this);
  }
}

void CKyraxDoc::DrawCurPlaneSeed(DrawContext& dc) {
  if (const CPour* plane = GetCurPlane()) plane->DrawSeedPoint(dc, ScreenMap(m_ptScroll, m_nZoom));
}

// ---------------- Whole list ----------------

int CKyraxDoc::SetPlaneSelected(int index, bool select) {
  if (index < 0 || index >= static_cast<int>(m_pPlanes.size())) return 0;
  CPour& plane = *m_pPlanes[static_cast<size_t>(index)];
  if (plane.IsSelected() == select) return 0;
  plane.SetSelected(select);
  return 1;
}

int CKyraxDoc::SelectAllPlanes(bool select) {
  int changed = 0;
  for (int i = 0; i < static_cast<int>(m_pPlanes.size()); ++i) changed += SetPlaneSelected(i, select);
  return changed;
}

int CKyraxDoc::GetPlaneViewMode() const {
  return m_pPlanes.empty() ? CPour::kDisplayWysiwyg : m_pPlanes.front()->GetDisplayMode();
}

void CKyraxDoc::SetPlaneViewMode(int mode) {
  for (auto& plane : m_pPlanes) plane->SetDisplayMode(mode);
}
