// Component list: hit tests, selection, copies, deletion, moves, rotations, mirroring and the
// replacement of shapes and pads.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandIds.h"
#include "core/Geometry.h"
#include "core/QuickSort.h"
#include "core/Units.h"
#include "model/ComponentArray.h"
#include "model/DocServices.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace {

constexpr int kQuarterTurn = 90000;
constexpr int kHalfTurn = 180000;
constexpr int kShapePadUsage = 2;  // the default padstack of shape pins
constexpr int kTopPadLayer = 26;   // pads are looked for on slots 1..26

CPoint Offset(CPoint p, int64_t dx, int64_t dy) { return {ClampToInt32(p.x + dx), ClampToInt32(p.y + dy)}; }

CRect OffsetRect(const CRect& r, int64_t dx, int64_t dy) {
  const CPoint tl = Offset(r.TopLeft(), dx, dy);
  const CPoint br = Offset(r.BottomRight(), dx, dy);
  return {tl.x, tl.y, br.x, br.y};
}

// Moves the placement point, the text points and the outline rectangle; nothing else.
void Displace(CComponent& c, int64_t dx, int64_t dy) {
  const CPoint pos = Offset(c.GetPosition(), dx, dy);
  c.SetPosition(pos.x, pos.y);
  for (int k = 0; k < CComponent::kTextKinds; ++k) c.SetTextPos(k, Offset(c.GetTextPos(k), dx, dy));
  c.SetRect(OffsetRect(c.GetRect(), dx, dy));
}


// Left and top edges inside, right and bottom outside.
bool Holds(const CRect& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Rotation sum brought into 0..359999 without overflowing on a large angle.
int TurnedBy(int rotation, int angle) {
  return CComponent::NormalizeAngle(static_cast<int>((static_cast<int64_t>(rotation) + angle) % CComponent::kFullTurn));
}

}  // namespace

// --- Hit order ---

int64_t CComponentArray::HitArea(int n) const {
  const CRect r = GetRect(n);
  const int w = UnitsToMil(ClampToInt32(static_cast<int64_t>(r.right) - r.left));
  const int h = UnitsToMil(ClampToInt32(static_cast<int64_t>(r.bottom) - r.top));
  return static_cast<int64_t>(w) * h;
}

int CComponentArray::CompareArea(int a, int b) const {
  const int64_t aa = HitArea(a);
  const int64_t ab = HitArea(b);
  return aa < ab ? -1 : aa > ab ? 1 : 0;
}

void CComponentArray::BuildHitOrder() {
  std::vector<int64_t> areas(m_components.size());
  for (size_t i = 0; i < areas.size(); ++i) areas[i] = HitArea(static_cast<int>(i));
  // The order follows from the list of areas alone: while that stays, so does the order.
  if (areas == m_hitAreas && m_hitOrder.size() == areas.size()) return;
  m_hitOrder.resize(m_components.size());
  for (size_t i = 0; i < m_hitOrder.size(); ++i) m_hitOrder[i] = static_cast<int>(i);
  m_hitAreas = std::move(areas);
  if (m_hitOrder.size() < 2) return;
  // Areas in an unlucky order must not cost n² compares on every click.
  ExactMiddleQuickSort(
      m_hitOrder, 0, static_cast<int>(m_hitOrder.size()) - 1,
      [this](int n) { return m_hitAreas[static_cast<size_t>(n)]; }, [](int64_t a, int64_t b) { return a < b; });
}

// --- Hit tests ---

bool CComponentArray::HasObjectsOnLayers(int n, int32_t layerMask) const {
  const CComponent* c = GetComponent(n);
  if (!c || !m_pDoc) return false;
  const CShapeLib& lib = m_pDoc->GetCacheLibrary();
  const CShape* shape = lib.GetShape(c->GetShapeIndex());
  if (!shape) return false;
  const CPadStackArray& table = lib.GetPadStacks();
  const bool mirrored = c->IsMirrored();
  for (int i = 1; i <= kTopPadLayer; ++i) {
    if ((layerMask & LayerBitMask[static_cast<size_t>(i)]) == 0) continue;
    const int slot = mirrored ? MirroredLayer(i) : i;
    for (int p = 0; p < shape->GetPinCount(); ++p) {
      if (table.GetPad(shape->GetPadStackIndex(p), slot)) return true;
    }
  }
  for (int r = 0; r < shape->GetLineCount(); ++r) {
    const int layer = mirrored ? MirroredLayer(shape->GetLineLayer(r)) : shape->GetLineLayer(r);
    // Layer 0 counts as every layer.
    if ((layerMask & LayerBitMask[static_cast<size_t>(layer)]) != 0) return true;
  }
  return false;
}

int CComponentArray::HitTest(CPoint& pt, int flags, int32_t layerMask) {
  BuildHitOrder();
  const bool ignoreLock = flags == kHitIgnoreLock || (m_pDoc && m_pDoc->GetTool() == ID_COMP_PROPERTIES);
  for (const int c : m_hitOrder) {
    const CComponent& comp = *m_components[static_cast<size_t>(c)];
    if (!Holds(comp.GetRect(), pt)) continue;
    if (comp.TestFlag(CComponent::kLockSelect) && !ignoreLock) continue;
    if (!HasObjectsOnLayers(c, layerMask)) continue;
    if (flags & kHitSelect) {
      Select(c, true);
    } else if (flags & kHitToggle) {
      Select(c, !comp.IsSelected());
    }
    pt = comp.GetPosition();
    m_nLastHit = c == GetSize() - 1 ? -1 : c;
    return c;
  }
  return -1;
}

int CComponentArray::HitTestNext(CPoint& pt, int flags, int32_t layerMask) {
  // The next component under the point is selected like a first hit, and a select-locked one is
  // passed over: a Shift-click must never leave an earlier selection for Copy or Move to drag.
  const bool ignoreLock = flags == kHitIgnoreLock || (m_pDoc && m_pDoc->GetTool() == ID_COMP_PROPERTIES);
  for (int c = std::max(m_nLastHit + 1, 0); c < GetSize(); ++c) {
    const CComponent& comp = *m_components[static_cast<size_t>(c)];
    if (!Holds(comp.GetRect(), pt)) continue;
    if (comp.TestFlag(CComponent::kLockSelect) && !ignoreLock) continue;
    if (!HasObjectsOnLayers(c, layerMask)) continue;
    if (flags & kHitSelect) {
      Select(c, true);
    } else if (flags & kHitToggle) {
      Select(c, !comp.IsSelected());
    }
    m_nLastHit = c == GetSize() - 1 ? -1 : c;
    return c;
  }
  return -1;
}

bool CComponentArray::IntersectsRect(int n, const CRect& rect) const {
  const CComponent* c = GetComponent(n);
  if (!c) return false;
  CRect r;
  return r.IntersectRect(c->GetRect(), rect);
}

bool CComponentArray::SelectInRect(const CRect& rect, int flags, int32_t layerMask) {
  bool found = false;
  for (int n = 0; n < GetSize(); ++n) {
    if (!IntersectsRect(n, rect) || !HasObjectsOnLayers(n, layerMask)) continue;
    found = true;
    if (flags & kHitSelect) {
      Select(n, true);
    } else if (flags & kHitToggle) {
      Select(n, !IsSelected(n));
    }
  }
  return found;
}

// --- Selection ---

bool CComponentArray::Select(int n, bool on) {
  CComponent* c = GetComponent(n);
  if (!c) return false;
  if (on) {
    if (c->IsSelected() || c->TestFlag(CComponent::kLockSelect)) return false;
    c->SetSelected(true);
    ++m_nSelCount;
    return true;
  }
  if (!c->IsSelected()) return false;
  c->SetSelected(false);
  --m_nSelCount;
  return true;
}

int CComponentArray::SelectAll(bool on) {
  int changed = 0;
  for (int n = 0; n < GetSize(); ++n) {
    if (Select(n, on)) ++changed;
  }
  return changed;
}

// --- Copies and deletion ---

void CComponentArray::CopyComponent(int n) {
  const CComponent* source = GetComponent(n);
  if (!source) return;
  auto copy = std::make_unique<CComponent>(*source);
  copy->SetReference(MakeNewRef(source->GetReference(), m_nRefStep));
  copy->SetFlags(CComponent::kAllLocks, false);
  copy->SetFlags(CComponent::kFlagFromPlace, true);
  // The copy joins the list unselected, so the selection count stays true to the flags; the
  // caller selects it through Select.
  copy->SetSelected(false);
  copy->ResetPadNets(copy->GetPadNetCount());
  m_components.push_back(std::move(copy));
}

void CComponentArray::CopySelected() {
  const int count = GetSize();
  for (int n = 0; n < count; ++n) {
    if (!IsSelected(n)) continue;
    Select(n, false);
    CopyComponent(n);
    const int last = GetSize() - 1;
    Select(last, true);
    if (m_pDoc) m_pDoc->SetPickedComponent(last);
  }
}

int CComponentArray::DeleteSelected() {
  int deleted = 0;
  for (int n = GetSize() - 1; n >= 0; --n) {
    const CComponent& c = *m_components[static_cast<size_t>(n)];
    if (!c.IsSelected() || c.TestFlag(CComponent::kLockDelete)) continue;
    Select(n, false);
    m_components.erase(m_components.begin() + n);
    ++deleted;
    // Indexes into the list that pointed at or past the removed component.
    if (m_nHeldText == n) {
      m_nHeldText = -1;
    } else if (m_nHeldText > n) {
      --m_nHeldText;
    }
    if (m_pDoc && m_pDoc->GetPickedComponent() > GetSize() - 1) m_pDoc->SetPickedComponent(GetSize() - 1);
  }
  return deleted;
}

// --- Moves ---

void CComponentArray::MoveTo(int n, int x, int y) {
  const CComponent* c = GetComponent(n);
  if (!c || c->TestFlag(CComponent::kLockMove)) return;
  const CPoint pos = c->GetPosition();
  MoveBy(n, ClampToInt32(static_cast<int64_t>(x) - pos.x), ClampToInt32(static_cast<int64_t>(y) - pos.y));
}

int CComponentArray::MoveAll(int dx, int dy) {
  for (auto& c : m_components) {
    if (!c->TestFlag(CComponent::kLockMove)) Displace(*c, dx, dy);
  }
  return GetSize();
}

void CComponentArray::DragLast(CPoint pt) {
  if (m_components.empty()) return;
  CComponent& c = *m_components.back();
  const CPoint pos = c.GetPosition();
  Displace(c, static_cast<int64_t>(pt.x) - pos.x, static_cast<int64_t>(pt.y) - pos.y);
}

// --- Rotations and mirroring ---

void CComponentArray::RotateSelected(int angle, bool absolute) {
  if (m_nSelCount < 1) return;
  for (int n = 0; n < GetSize(); ++n) {
    CComponent& c = *m_components[static_cast<size_t>(n)];
    if (!c.IsSelected() || c.TestFlag(CComponent::kLockRotate)) continue;
    c.SetRotation(absolute ? angle : TurnedBy(c.GetRotation(), angle));
    if (m_pDoc) {
      CNetArray& nets = m_pDoc->GetNetList();
      for (int p = 0; p < GetPadCount(n); ++p) {
        const int net = GetPadNet(n, p);
        CNet* pNet = net != 0 ? nets.GetNet(net) : nullptr;
        if (pNet) pNet->SetSubNetsDirty(true);
      }
      UpdatePins(n, nets);
    }
    UpdateRect(n);
    for (int k = 0; k < CComponent::kTextKinds; ++k) CenterText(n, k);
  }
}

void CComponentArray::RotateSelectedAbout(int cx, int cy, int angle) {
  if (m_nSelCount < 1) return;
  for (int n = 0; n < GetSize(); ++n) {
    const CComponent& c = *m_components[static_cast<size_t>(n)];
    if (!c.IsSelected() || c.TestFlag(CComponent::kLockRotate)) continue;
    const CPoint pos = c.GetPosition();
    const CPoint turned = RotatePoint(ClampToInt32(static_cast<int64_t>(pos.x) - cx),
                                      ClampToInt32(static_cast<int64_t>(pos.y) - cy), angle);
    SetPos(n, ClampToInt32(static_cast<int64_t>(cx) + turned.x), ClampToInt32(static_cast<int64_t>(cy) + turned.y));
  }
  RotateSelected(angle, false);
}

int CComponentArray::RotateBoard90(int axis) {
  for (int n = 0; n < GetSize(); ++n) {
    CComponent& c = *m_components[static_cast<size_t>(n)];
    const CPoint pos = c.GetPosition();
    c.SetPosition(pos.y, ClampToInt32(static_cast<int64_t>(axis) - pos.x));
    c.SetRotation(TurnedBy(c.GetRotation(), kQuarterTurn));
    if (m_pDoc) UpdatePins(n, m_pDoc->GetNetList());
    UpdateRect(n);
    for (int k = 0; k < CComponent::kTextKinds; ++k) CenterText(n, k);
  }
  return GetSize();
}

int CComponentArray::MirrorSelected() {
  int mirrored = 0;
  for (int n = 0; n < GetSize(); ++n) {
    CComponent& c = *m_components[static_cast<size_t>(n)];
    if (!c.IsSelected() || c.TestFlag(CComponent::kLockMirror)) continue;
    c.SetRotation(CComponent::NormalizeAngle(-c.GetRotation()));
    c.SetMirror(!c.IsMirrored());
    UpdateRect(n);
    ++mirrored;
  }
  return mirrored;
}

int CComponentArray::MirrorAll(int axis) {
  for (int n = 0; n < GetSize(); ++n) {
    CComponent& c = *m_components[static_cast<size_t>(n)];
    for (int k = 0; k < CComponent::kTextKinds; ++k) {
      const CPoint p = c.GetTextPos(k);
      c.SetTextPos(k, CPoint(ClampToInt32(static_cast<int64_t>(axis) - p.x), p.y));
      const int a = c.GetTextAngle(k);
      // Flat texts stay readable as they are; turned ones turn round to read from the other side.
      if (a % kHalfTurn != 0) c.SetTextAngle(k, TurnedBy(a, kHalfTurn));
    }
    const CPoint pos = c.GetPosition();
    c.SetPosition(ClampToInt32(static_cast<int64_t>(axis) - pos.x), pos.y);
    c.SetMirror(!c.IsMirrored());
    c.SetRotation(CComponent::NormalizeAngle(-c.GetRotation()));
    UpdateRect(n);
  }
  return GetSize();
}

// --- Shapes and pads ---

namespace {

// Whether a component other than n stands on shape s.
bool UsedByOthers(const CComponentArray& comps, int n, int s) {
  for (int m = 0; m < comps.GetSize(); ++m)
    if (m != n && comps.GetShapeIndex(m) == s) return true;
  return false;
}

// Where a component's own shape goes. Its name (shape plus reference) may be taken: by the shape an earlier Replace
// Pad made for a part of that reference, left behind by Replace Shape, undo or deletion, or by another part's shape.
// A shape of that name or of its numbered successors that no part uses and that is this shape already is taken up
// again; otherwise the copy goes in under the first free name. Shapes in use are never changed. None when the
// numbers run out.
std::optional<int> PlaceOwnShape(const CComponentArray& comps, CShapeLib& lib, CShape copy, const std::string& name) {
  // Which shapes parts stand on, once: each name tried would otherwise ask every part again.
  std::vector<bool> used(static_cast<size_t>(lib.GetShapeCount()), false);
  for (int m = 0; m < comps.GetSize(); ++m) {
    const int s = comps.GetShapeIndex(m);
    if (s >= 0 && s < lib.GetShapeCount()) used[static_cast<size_t>(s)] = true;
  }
  const auto takenUp = [&](int s) {
    const CShape& there = *lib.GetShape(s);
    return !used[static_cast<size_t>(s)] && there.GetPins() == copy.GetPins() && there.GetOutline() == copy.GetOutline();
  };
  const std::optional<std::string> free = CShapeLib::ShapeNameSequence().First(name, [&](const std::string& candidate) {
    const int s = lib.FindShape(candidate);
    return s >= 0 && !takenUp(s);
  });
  if (!free) return std::nullopt;
  const int there = lib.FindShape(*free);
  if (there >= 0) return there;
  copy.SetName(*free);
  const std::optional<int> index = lib.AddShape(*free);
  if (index) *lib.GetShape(*index) = std::move(copy);
  return index;
}

}  // namespace

bool CComponentArray::ReplaceShape(int n, int shapeIndex) {
  CComponent* c = GetComponent(n);
  if (!c) return false;
  if (shapeIndex == c->GetShapeIndex()) return true;
  c->ResizePadNets(m_pDoc ? m_pDoc->GetCacheLibrary().GetPinCount(shapeIndex) : 0);
  c->SetShapeIndex(shapeIndex);
  c->SetFlags(CComponent::kFlagShapeModified, false);
  return true;
}

bool CComponentArray::ReplacePad(int n, CPoint pt) {
  CComponent* c = GetComponent(n);
  if (!c || !m_pDoc || c->TestFlag(CComponent::kLockPads)) return false;
  CShapeLib& lib = m_pDoc->GetCacheLibrary();
  if (!lib.GetShape(c->GetShapeIndex())) return false;
  CNetArray& nets = m_pDoc->GetNetList();
  const int layer = m_pDoc->GetCurLayer();
  const int32_t mask = layer >= 0 && layer < static_cast<int>(LayerBitMask.size())
                           ? LayerBitMask[static_cast<size_t>(layer)]
                           : LayerBitMask[0];
  const int pin = nets.HitTestPin(pt, CNet::kPickCurNet, mask);
  if (pin < 0) return false;
  CNet* net = nets.GetCurNet();
  if (!net || pin >= net->GetPinCount()) return false;
  CmpPadRec& rec = net->GetPin(pin);
  const int pad = rec.pad;
  if (rec.component != n || pad >= lib.GetShape(c->GetShapeIndex())->GetPinCount()) return false;

  const CPadStackArray& table = lib.GetPadStacks();
  const int padStack = table.GetDefaultPadStack(kShapePadUsage);
  // A pin holds padstack indexes in 9 bits; a default out of its reach cannot be given.
  if (!table.IsValidIndex(padStack) || padStack > CShapePadRec::kMaxPadStackIndex) return false;
  if (lib.GetShape(c->GetShapeIndex())->GetPadStackIndex(pad) == padStack) return false;

  if (c->TestFlag(CComponent::kFlagShapeModified) && !UsedByOthers(*this, n, c->GetShapeIndex())) {
    lib.GetShape(c->GetShapeIndex())->SetPadStackIndex(pad, padStack);
  } else {
    // The component gets a shape of its own, so other components of the same shape keep theirs.
    CShape copy = *lib.GetShape(c->GetShapeIndex());
    copy.SetPadStackIndex(pad, padStack);
    const std::string name = copy.GetName() + "_" + c->GetReference();
    const std::optional<int> own = PlaceOwnShape(*this, lib, std::move(copy), name);
    if (!own) return false;
    c->SetShapeIndex(*own);
    c->SetFlags(CComponent::kFlagShapeModified, true);
  }
  rec.padStack = static_cast<uint16_t>(padStack);
  // The pin's layers follow its padstack, or the hit tests would miss it on the new pad's layers.
  rec.layerMask = static_cast<uint32_t>(table.GetLayerMask(padStack, c->IsMirrored()));
  // Another pad touches other copper: the net's islands, and what a save stores of them, are numbered again.
  net->SetSubNetsDirty(true);
  net->SetRatsnestDirty(true);
  net->CalcBoundingBox(&m_pDoc->GetNetDocument());
  return true;
}

int CComponentArray::BestShapeRotation(int n, int newShapeIndex) const {
  const CComponent* c = GetComponent(n);
  if (!c) return 0;
  const int rotation = c->GetRotation();
  if (!m_pDoc) return rotation;
  const CShapeLib& lib = m_pDoc->GetCacheLibrary();
  const CShape* oldShape = lib.GetShape(c->GetShapeIndex());
  const CShape* newShape = lib.GetShape(newShapeIndex);
  if (!oldShape || !newShape || oldShape->GetPinCount() == 0 || newShape->GetPinCount() == 0) return rotation;
  const CPoint oldRef = oldShape->GetPadPos(0);
  const CPoint newRef = newShape->GetPadPos(0);
  const int m = std::min(oldShape->GetPinCount(), newShape->GetPinCount());
  int64_t best = std::numeric_limits<int32_t>::max();
  int bestQuarter = 0;
  for (int q = 0; q < 4; ++q) {
    int64_t sum = 0;
    for (int j = 1; j < m; ++j) {
      const CPoint o = oldShape->GetPadPos(j);
      const CPoint w = newShape->GetPadPos(j);
      const int64_t ax = static_cast<int64_t>(o.x) - oldRef.x;
      const int64_t ay = static_cast<int64_t>(o.y) - oldRef.y;
      const CPoint b = RotatePoint(ClampToInt32(static_cast<int64_t>(w.x) - newRef.x),
                                   ClampToInt32(static_cast<int64_t>(w.y) - newRef.y), q * kQuarterTurn);
      sum += std::llabs(b.x - ax) + std::llabs(b.y - ay);
    }
    if (sum < best) {
      best = sum;
      bestQuarter = q;
    }
  }
  return ClampToInt32(static_cast<int64_t>(rotation) + bestQuarter * kQuarterTurn);
}
