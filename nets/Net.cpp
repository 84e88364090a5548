/*
 * Holds a net's copper points, component pins, pen table and bounding box, and the plain edits of
 * each. The point setters write one NetRec field and, when the value changes, call SetBothDirty so
 * the ratsnest and sub-nets count as out of date. SetPointPos also widens m_box by the bare
 * position, while CalcBoundingBox computes the full box with pen and pad margins. DeletePen,
 * SortPenTable, OptimizePenTable and CompactPenTable all go through RebuildPenTable, which
 * renumbers the points' pen fields to match the new table. CopyFrom and MatchesDeselectedCopy name
 * the same members, so a new member must be added to both.
 */
#include "nets/Net.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/IndexGrid.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/PadStackArray.h"
#include "nets/NetDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

// --- Construction ---

CNet::CNet() { SetDefaults(); }

CNet::CNet(const std::string& name) {
  SetDefaults();
  m_name = name;
}

// Pen 1 is brought within the rules. With minWidth 25000, the default 20000 rises to 25000. With
// maxWidth 15000 it drops to 15000. A maxWidth of 0 or less leaves the upper side unchecked.
CNet::CNet(const std::string& name, int minWidth, int maxWidth, int minSpace) {
  SetDefaults();
  m_name = name;
  m_minWidth = minWidth;
  m_maxWidth = maxWidth;
  m_minSpace = minSpace;
  // Rules that are no widths (a damaged file's) leave the default pen: a pen is never negative.
  if (static_cast<int>(m_pens[1]) < m_minWidth) m_pens[1] = static_cast<uint32_t>(m_minWidth);
  if (static_cast<int>(m_pens[1]) > m_maxWidth && m_maxWidth > 0) m_pens[1] = static_cast<uint32_t>(m_maxWidth);
}

CNet::CNet(const CNet& other) : ArchiveObject() { CopyFrom(other); }

CNet& CNet::operator=(const CNet& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CNet::~CNet() = default;

// Each member handled here must also be compared in MatchesDeselectedCopy. Otherwise an undo
// snapshot could be kept while it differs from the net.
void CNet::CopyFrom(const CNet& other) {
  m_drc = CDrc1();
  m_points = other.m_points;
  // MatchesDeselectedCopy clears the same two words before it compares. The two functions must
  // stay in step.
  for (NetRec& p : m_points) p.reserved1 = p.reserved2 = 0;
  m_pins = other.m_pins;
  m_ratsnest = other.m_ratsnest;
  m_pens = other.m_pens;
  m_group = other.m_group;
  m_box = other.m_box;
  m_name = other.m_name;
  m_pinGrid.reset();
  m_pointGrid.reset();
  m_flags = other.m_flags;
  m_minWidth = other.m_minWidth;
  m_maxWidth = other.m_maxWidth;
  m_minSpace = other.m_minSpace;
  m_curPen = other.m_curPen;
  m_ratsnestDirty = other.m_ratsnestDirty;
  m_subNetsDirty = other.m_subNetsDirty;
  m_subNetsAsRead = other.m_subNetsAsRead;
  m_subNetLayers = other.m_subNetLayers;
  m_subNetCount = other.m_subNetCount;
  m_curSubNet = other.m_curSubNet;
  m_ratsnestLength = other.m_ratsnestLength;
  m_selPadPoints = other.m_selPadPoints;
  m_selTrackPoints = other.m_selTrackPoints;
  m_editMode45 = other.m_editMode45;
  m_editWindowEnd = other.m_editWindowEnd;
  m_reversed = other.m_reversed;
  m_editWindowStart = other.m_editWindowStart;
  m_cursor = other.m_cursor;
  m_loadRepairs.clear();
}

// Every member CopyFrom copies; what it resets (the work outline, the grids, the load repairs) and
// the selection counts, which a deselected copy holds as 0, are the same in any such copy.
bool CNet::MatchesDeselectedCopy(const CNet& copy) const {
  // A copy with any selection counted cannot be a deselected copy. A count mismatch also rules out
  // the point-by-point loop below.
  if (m_points.size() != copy.m_points.size() || copy.m_selPadPoints != 0 || copy.m_selTrackPoints != 0) return false;
  for (size_t i = 0; i < m_points.size(); ++i) {
    // The point is taken by value, so clearing its words and selected bit touches only this local
    // copy, not the net.
    NetRec p = m_points[i];
    p.reserved1 = p.reserved2 = 0;
    p.SetSelectedBit(false);
    if (!(p == copy.m_points[i])) return false;
  }
  return m_pins == copy.m_pins && m_ratsnest == copy.m_ratsnest && m_pens == copy.m_pens && m_group == copy.m_group &&
         m_box == copy.m_box && m_name == copy.m_name && m_flags == copy.m_flags && m_minWidth == copy.m_minWidth &&
         m_maxWidth == copy.m_maxWidth && m_minSpace == copy.m_minSpace && m_curPen == copy.m_curPen &&
         m_ratsnestDirty == copy.m_ratsnestDirty && m_subNetsDirty == copy.m_subNetsDirty &&
         m_subNetsAsRead == copy.m_subNetsAsRead && m_subNetLayers == copy.m_subNetLayers &&
         m_subNetCount == copy.m_subNetCount &&
         m_curSubNet == copy.m_curSubNet && m_ratsnestLength == copy.m_ratsnestLength &&
         m_editMode45 == copy.m_editMode45 && m_editWindowEnd == copy.m_editWindowEnd &&
         m_reversed == copy.m_reversed && m_editWindowStart == copy.m_editWindowStart && m_cursor == copy.m_cursor;
}

// Resets the rules, the pen table (pen 0 up, pen 1 at kDefaultPenWidth), the cursor and the flags.
// The points, pins, ratsnest and load repairs are left as they are.
void CNet::SetDefaults() {
  m_pinGrid.reset();
  m_pointGrid.reset();
  m_editWindowStart = 0;
  m_editWindowEnd = 0;
  m_reversed = false;
  m_editMode45 = false;
  m_pens = {0, static_cast<uint32_t>(kDefaultPenWidth)};
  m_curPen = 1;
  m_ratsnestLength = 0;
  m_ratsnestDirty = false;
  m_subNetsDirty = false;
  m_subNetsAsRead = false;
  m_subNetLayers = kNoLayerSet;
  m_subNetCount = 0;
  m_curSubNet = 0;
  m_group = 0;
  m_box = CRect(0, 0, 0, 0);
  m_name = "NotNamed";
  m_flags = 0;
  m_minWidth = MmToUnits(0.2);
  m_maxWidth = MmToUnits(2.5);
  m_minSpace = MmToUnits(0.2);
  m_cursor = 0;
  m_selPadPoints = 0;
  m_selTrackPoints = 0;
}

// --- Points: storage ---

int CNet::GetTrackPointCount() const {
  return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](const NetRec& p) { return p.IsTrackPoint(); }));
}

int CNet::GetViaCount() const {
  return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](const NetRec& p) { return p.IsPadPoint(); }));
}

void CNet::DefaultPoint(NetRec& rec) {
  rec = NetRec();
  rec.flags = NetRec::kNewBit;
}

// i may equal the count, which appends. Nothing is marked dirty and the selection counters and
// cursor are untouched: the new point is unselected, and the setters that follow mark the net
// dirty.
void CNet::InsertPoint(int i) {
  if (i < 0 || i > GetPointCount()) throw std::out_of_range("CNet::InsertPoint: index out of range");
  NetRec rec;
  DefaultPoint(rec);
  m_points.insert(m_points.begin() + i, rec);
}

void CNet::InsertTrackPoint(int i, int x, int y, int layer, int pen) {
  InsertPoint(i);
  SetPointPos(i, x, y);
  SetPointLayer(i, layer);
  SetPointPen(i, pen);
  SetPointSubNet(i, static_cast<int>(m_curSubNet));
}

// The first point keeps pen 0 from DefaultPoint, so it starts a run. The second takes the pen and
// so ends a segment at itself.
void CNet::InsertTrack(int i, int x1, int y1, int x2, int y2, int layer, int pen) {
  InsertPoint(i);
  InsertPoint(i + 1);
  SetPointLayer(i, layer);
  SetPointPos(i, x1, y1);
  SetPointLayer(i + 1, layer);
  SetPointPen(i + 1, pen);
  SetPointPos(i + 1, x2, y2);
  SetPointSubNet(i, static_cast<int>(m_curSubNet));
  SetPointSubNet(i + 1, static_cast<int>(m_curSubNet));
}

// The padstack is checked before inserting. A refused padstack therefore leaves no half-made point
// behind, which a failing SetPointVia after the insert would do.
bool CNet::InsertPadPoint(int i, int x, int y, int padStack, int rotation, bool mirrored) {
  if (padStack < 0 || padStack > NetRec::kMaxPadStack) return false;
  InsertPoint(i);
  SetPointPos(i, x, y);
  SetPointVia(i, padStack, rotation, mirrored);
  SetPointSubNet(i, static_cast<int>(m_curSubNet));
  return true;
}

// Unlike InsertTrackPoint, the sub-net is not set here.
void CNet::AddTrackPoint(int x, int y, int layer, int pen) {
  m_cursor = GetPointCount();
  InsertPoint(m_cursor);
  SetPointPos(m_cursor, x, y);
  SetPointLayer(m_cursor, layer);
  SetPointPen(m_cursor, pen);
}

// With n points before the call, the track occupies n and n + 1, and the cursor ends on n + 1.
// AddRoutedTrack relies on this when it marks m_cursor - 1 and m_cursor.
void CNet::AddTrack(int x1, int y1, int x2, int y2, int layer, int pen) {
  m_cursor = GetPointCount();
  InsertTrack(m_cursor, x1, y1, x2, y2, layer, pen);
  ++m_cursor;
}

void CNet::AddRoutedPoint(int x, int y, int layer, int pen) {
  const int i = GetPointCount();
  InsertTrackPoint(i, x, y, layer, pen);
  SetPointAutoRouted(i, true);
  m_cursor = i;
}

void CNet::AddRoutedTrack(int x1, int y1, int x2, int y2, int layer, int pen) {
  AddTrack(x1, y1, x2, y2, layer, pen);
  SetPointAutoRouted(m_cursor - 1, true);
  SetPointAutoRouted(m_cursor, true);
}

bool CNet::AddVia(int x, int y, int padStack, int rotation, bool mirrored) {
  const int i = GetPointCount();
  if (!InsertPadPoint(i, x, y, padStack, rotation, mirrored)) return false;
  m_cursor = i;
  return true;
}

// Deselecting first lets SelectPoint lower the selection counters before the point goes. SetCursor
// then pulls a cursor past the new end back to the last point.
bool CNet::DeletePoint(int i) {
  if (m_points.empty()) return false;
  SelectPoint(i, false);
  m_points.erase(m_points.begin() + i);
  SetCursor(m_cursor);
  SetBothDirty();
  return true;
}

// The pen table, ratsnest, box and dirty flags are kept.
void CNet::RemoveAll() {
  m_points.clear();
  m_pins.clear();
  m_cursor = 0;
  m_selPadPoints = 0;
  m_selTrackPoints = 0;
}

// A negative i starts at 0. When no track point lies at or after i, the result is the last index,
// not -1; -1 comes only from an empty list.
int CNet::FindNextTrackPoint(int i) const {
  if (m_points.empty()) return -1;
  for (int k = std::max(i, 0); k < GetPointCount(); ++k) {
    if (m_points[k].IsTrackPoint()) return k;
  }
  return GetPointCount() - 1;
}

// Walks back while the pen is 1 or more, stopping on the pen-0 point that starts the run, or at
// index 0. With pens 0,1,1,0,2 and i = 2 the result is 0; with i = 4 it is 3. An i past the end
// throws from at().
int CNet::GetTrackStart(int i) const {
  if (m_points.empty()) return 0;
  int k = i;
  while (k > 0 && m_points.at(k).GetPen() >= 1) --k;
  return k;
}

// The at() call makes an out-of-range i throw before the walk. With pens 0,1,1,0,2 and i = 0 the
// walk stops at 2, because point 3 has pen 0.
int CNet::GetTrackEnd(int i) const {
  if (m_points.empty()) return -1;
  int k = i;
  (void)m_points.at(k);
  while (k + 1 < GetPointCount() && m_points[k + 1].GetPen() >= 1) ++k;
  return k;
}

// --- Points: one field each ---

CPoint CNet::GetPointPos(int i) const {
  // A negative i reads point 0.
  const NetRec& p = m_points.at(std::max(i, 0));
  return CPoint(p.x, p.y);
}

// The box only grows here, and only by the bare position. The margins for pen width and pads come
// from CalcBoundingBox.
void CNet::SetPointPos(int i, int x, int y) {
  NetRec& p = m_points.at(i);
  p.x = x;
  p.y = y;
  SetBothDirty();
  GrowBox(x, y);
}

void CNet::SetPointLayer(int i, int layer) {
  NetRec& p = m_points.at(i);
  // The layer bits of a pad point hold part of its padstack index.
  if (p.IsPadPoint() || layer < 0 || layer > kMaxLayer || p.GetLayer() == layer) return;
  p.SetLayerField(layer);
  SetBothDirty();
}

// Dirty is set only when the stored word actually changed.
bool CNet::SetPointPadStack(int i, int padStack) {
  NetRec& p = m_points.at(i);
  if (padStack < 0 || padStack > NetRec::kMaxPadStack) return false;
  const uint16_t was = p.attributes;
  p.SetPadStackWord(padStack);
  if (p.attributes != was) SetBothDirty();
  return true;
}

void CNet::SetPointPen(int i, int pen) {
  NetRec& p = m_points.at(i);
  if (p.IsPadPoint()) return;  // its pen bits are padstack bits
  // Not capped at the pen table: importers set points before they fill the table. A pen past the
  // table reads as width 0 (GetPenWidth).
  const int to = std::clamp(pen, 0, NetRec::kMaxPen);
  if (p.GetPen() == to) return;
  p.SetPenField(to);
  SetBothDirty();
}

int CNet::GetPointPenWidth(int i) const {
  const NetRec& p = m_points.at(i);
  return p.IsPadPoint() ? 0 : GetPenWidth(p.GetPen());
}

// A width that is not in the table changes nothing, and no pen is added.
void CNet::SetPointPenByWidth(int i, int width) {
  const int pen = FindPen(width);
  if (pen >= 0) SetPointPen(i, pen);
}

// The angle is brought into 0..359999, so a full turn is 360000 units; -90000 becomes 270000. The
// no-change test compares against the masked value, because that is all the field keeps.
void CNet::SetPointRotation(int i, int angle) {
  NetRec& p = m_points.at(i);
  int64_t a = static_cast<int64_t>(angle) % 360000;
  if (a < 0) a += 360000;
  if (p.GetRotation() == static_cast<int>(a & NetRec::kRotationMask)) return;
  p.SetRotationBits(static_cast<int>(a));
  SetBothDirty();
}

// The rotation is negated before the bit flips, so 90000 becomes 270000 when the point is mirrored
// or unmirrored.
void CNet::SetPointMirror(int i, bool mirrored) {
  NetRec& p = m_points.at(i);
  if (p.IsMirrored() == mirrored) return;
  SetPointRotation(i, -p.GetRotation());
  p.SetMirroredBit(mirrored);
  SetBothDirty();
}

// A refused padstack returns false before the rotation or the mirror bit is touched.
bool CNet::SetPointVia(int i, int padStack, int rotation, bool mirrored) {
  if (!SetPointPadStack(i, padStack)) return false;
  SetPointRotation(i, rotation);
  SetPointMirror(i, mirrored);
  return true;
}

// --- Edit cursor ---

void CNet::SetCursor(int i) {
  // An empty list gives 0. The Get accessors below then see the cursor at the count and return
  // their defaults.
  m_cursor = m_points.empty() ? 0 : std::clamp(i, 0, GetPointCount() - 1);
}

CPoint CNet::GetCursorPos() const {
  if (m_cursor < 0 || m_cursor >= GetPointCount()) return CPoint();
  return GetPointPos(m_cursor);
}

int CNet::GetCursorPen() const {
  if (m_cursor < 0 || m_cursor >= GetPointCount()) return -1;
  return GetPointPen(m_cursor);
}

int CNet::GetCursorLayer() const {
  if (m_cursor < 0 || m_cursor >= GetPointCount()) return -1;
  return GetPointLayer(m_cursor);
}

// --- Pins ---

void CNet::AddPin(int x, int y, int component, int pad, int padStack, int rotation, bool mirrored,
                  uint32_t layerMask) {
  // component, pad and padStack are stored in 16 bits. subNetWord starts as the pin's index in the
  // list.
  CmpPadRec pin;
  pin.x = x;
  pin.y = y;
  pin.component = static_cast<uint16_t>(component);
  pin.pad = static_cast<uint16_t>(pad);
  pin.padStack = static_cast<uint16_t>(padStack);
  pin.rotation = rotation;
  pin.mirrored = mirrored ? 1 : 0;
  pin.layerMask = layerMask;
  pin.subNetWord = static_cast<uint16_t>(m_pins.size());
  m_pins.push_back(pin);
}

void CNet::AddPinRec(const CmpPadRec& pin) {
  CmpPadRec copy = pin;
  copy.subNetWord = static_cast<uint16_t>(m_pins.size());
  m_pins.push_back(copy);
}

int CNet::FindPin(int component, int pad) const {
  for (int i = 0; i < GetPinCount(); ++i) {
    if (m_pins[i].component == component && m_pins[i].pad == pad) return i;
  }
  return -1;
}

// Only the first pin of that component pad is updated, whereas MovePins moves every matching pin.
// Only the ratsnest is marked dirty, not the sub-nets.
void CNet::SetPin(int x, int y, int component, int pad, int padStack, int rotation, bool mirrored,
                  uint32_t layerMask) {
  const int i = FindPin(component, pad);
  if (i < 0) return;
  m_ratsnestDirty = true;
  CmpPadRec& pin = m_pins[i];
  pin.x = x;
  pin.y = y;
  pin.padStack = static_cast<uint16_t>(padStack);
  pin.rotation = rotation;
  pin.mirrored = mirrored ? 1 : 0;
  pin.layerMask = layerMask;
}

// The ratsnest is marked dirty even when no pin matches.
void CNet::MovePins(int component, int pad, int dx, int dy) {
  m_ratsnestDirty = true;
  for (CmpPadRec& pin : m_pins) {
    if (pin.component == component && pin.pad == pad) {
      pin.x += dx;
      pin.y += dy;
    }
  }
}

// --- Pens ---

int CNet::GetPenWidth(int pen) const {
  if (pen < 0 || pen >= GetPenCount()) return 0;
  return static_cast<int>(m_pens[pen]);
}

// With an empty table the current pen becomes 0.
void CNet::SetCurPen(int pen) { m_curPen = std::clamp(pen, 0, std::max(GetPenCount() - 1, 0)); }

// The result is the current pen either way, so the caller cannot tell a refused width from the one
// already in use.
int CNet::SetCurPenWidth(int width) {
  if (width < m_minWidth || width > m_maxWidth) return m_curPen;
  const int pen = FindOrAddPen(width);
  if (pen >= 0) m_curPen = pen;
  return m_curPen;
}

// The first pen of that width. A width of 0 finds pen 0.
int CNet::FindPen(int width) const {
  for (int p = 0; p < GetPenCount(); ++p) {
    if (m_pens[p] == static_cast<uint32_t>(width)) return p;
  }
  return -1;
}

// Compacting renumbers the points' pens and may move m_curPen. Pen indexes the caller held before
// this call may therefore be stale. The message counts kMaxPens - 1 widths because pen 0 is the
// pen-up entry.
int CNet::FindOrAddPen(int width) {
  const int found = FindPen(width);
  if (found >= 0) return found;
  if (GetPenCount() >= kMaxPens) CompactPenTable();
  if (GetPenCount() >= kMaxPens) {
    Shell::Get().MessageBox(
        StrFormat("The pen table of net %s is full: a net holds at most %d track widths. The width %s was not added.",
                  m_name.c_str(), kMaxPens - 1, FormatLength(1, width).c_str()),
        LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return -1;
  }
  m_pens.push_back(static_cast<uint32_t>(width));
  return GetPenCount() - 1;
}

// Only the first matching pen changes, and no dirty flag is set (SetPenWidth sets both).
void CNet::ReplacePenWidth(int oldWidth, int newWidth) {
  // Pen 0 is the pen-up entry and keeps width 0.
  for (int p = 1; p < GetPenCount(); ++p) {
    if (m_pens[p] == static_cast<uint32_t>(oldWidth)) {
      m_pens[p] = static_cast<uint32_t>(newWidth);
      return;
    }
  }
}

// A width of 0 finds pen 0, so every point whose pen field is 0 is counted.
int CNet::CountPenUse(int width) const {
  const int pen = FindPen(width);
  if (pen < 0) return 0;
  return static_cast<int>(
      std::count_if(m_points.begin(), m_points.end(), [pen](const NetRec& p) { return p.GetPen() == pen; }));
}

// A pen out of range still sorts and merges the table. Points on the deleted pen drop to pen 0 and
// so start new runs, unless another pen has the same width, in which case they move to it.
void CNet::DeletePen(int pen) {
  std::vector<bool> retain(m_pens.size(), true);
  if (pen >= 0 && pen < GetPenCount()) retain[pen] = false;
  RebuildPenTable(retain);
}

void CNet::SortPenTable() { RebuildPenTable(std::vector<bool>(m_pens.size(), true)); }

// With removeUnused false, this does the same as SortPenTable.
void CNet::OptimizePenTable(bool removeUnused) {
  std::vector<bool> retain(m_pens.size(), !removeUnused);
  if (removeUnused) {
    for (const NetRec& p : m_points) {
      const int pen = p.GetPen();
      if (pen >= 1 && pen < GetPenCount()) retain[pen] = true;
    }
  }
  RebuildPenTable(retain);
}

// Like OptimizePenTable(true), but the current pen survives and is found again by width after
// renumbering. With pens 0, 30000, 20000, current pen 1 and no track using it, the table becomes
// 0, 20000, 30000 and the current pen becomes 2.
void CNet::CompactPenTable() {
  std::vector<bool> retain(m_pens.size(), false);
  for (const NetRec& p : m_points) {
    const int pen = p.GetPen();
    if (pen >= 1 && pen < GetPenCount()) retain[pen] = true;
  }
  const bool hasCurrent = m_curPen >= 1 && m_curPen < GetPenCount();
  const uint32_t currentWidth = hasCurrent ? m_pens[m_curPen] : 0;
  if (hasCurrent) retain[m_curPen] = true;
  RebuildPenTable(retain);
  if (hasCurrent) m_curPen = FindPen(static_cast<int>(currentWidth));
}

// retain must have one entry per old pen. Example: pens 0, 30000, 20000, 30000 with all retained.
// The first pass gives 0, 30000, 20000 with map 0,1,2,1. After sorting, the table is 0, 20000,
// 30000 and the remap gives 0,2,1,2, so points on pen 3 move to pen 2. Points with a pen past the
// old table drop to 0. m_curPen is only clamped, not renumbered.
void CNet::RebuildPenTable(const std::vector<bool>& retain) {
  const int oldCount = GetPenCount();
  std::vector<uint32_t> pens{0};
  std::vector<int> map(oldCount, 0);
  for (int p = 1; p < oldCount; ++p) {
    if (!retain[p]) continue;
    const auto it = std::find(pens.begin() + 1, pens.end(), m_pens[p]);
    if (it != pens.end()) {
      map[p] = static_cast<int>(it - pens.begin());
    } else {
      pens.push_back(m_pens[p]);
      map[p] = static_cast<int>(pens.size()) - 1;
    }
  }
  // The widths are unique, so any ascending sort gives the exchange sort's order.
  std::sort(pens.begin() + 1, pens.end());
  // Map again by width: a dropped pen whose width another pen keeps goes to that pen.
  for (int p = 1; p < oldCount; ++p) {
    const auto it = std::find(pens.begin() + 1, pens.end(), m_pens[p]);
    if (it != pens.end()) map[p] = static_cast<int>(it - pens.begin());
  }
  for (NetRec& pt : m_points) {
    const int pen = pt.GetPen();
    if (pen >= 1) pt.SetPenField(pen < oldCount ? map[pen] : 0);
  }
  while (pens.size() < 2) pens.push_back(pens.empty() ? 0 : static_cast<uint32_t>(kCompletionPenWidth));
  m_pens = std::move(pens);
  if (m_curPen > GetPenCount() - 1) m_curPen = GetPenCount() - 1;
}

// --- Box ---

int CNet::PadStackExtent(const CPadStackArray& table, int padStack, int rotation) {
  // Takes the largest half-size over pad slots 1..kDrillSlot. On the axes this is the largest
  // absolute side value; off them it is the corner distance. For a pad of -500..500 by -300..300
  // the extent is 500 when square and ceil(583.1) = 584 when turned.
  int64_t extent = 0;
  for (int slot = 1; slot <= CPadStack::kDrillSlot; ++slot) {
    const CPad* pad = table.GetPad(padStack, slot);
    if (!pad) continue;
    const CRect& r = pad->GetRect();
    const int64_t ax = std::max(std::abs(static_cast<int64_t>(r.left)), std::abs(static_cast<int64_t>(r.right)));
    const int64_t ay = std::max(std::abs(static_cast<int64_t>(r.top)), std::abs(static_cast<int64_t>(r.bottom)));
    int64_t e = std::max(ax, ay);
    // Off the axes a corner of the pad reaches further than its largest side value.
    if (rotation % 90000 != 0 || pad->GetAngle() % 90000 != 0) {
      e = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay)));
    }
    extent = std::max(extent, e);
  }
  return ClampToInt32(extent);
}

// Holds two cached entries per padstack: index * 2 for square rotations and index * 2 + 1 for
// turned ones. Every turned rotation gives the same corner distance, so one entry covers them all.
// -1 marks a value not yet measured. Padstacks outside the table are measured each time and not
// stored.
int64_t PadStackExtents::operator()(int padStack, int rotation) {
  if (!m_table) return 0;
  if (padStack < 0 || padStack >= m_table->GetCount()) return CNet::PadStackExtent(*m_table, padStack, rotation);
  if (m_extents.empty()) m_extents.assign(static_cast<size_t>(m_table->GetCount()) * 2, -1);
  int& e = m_extents[static_cast<size_t>(padStack) * 2 + (rotation % 90000 != 0 ? 1 : 0)];
  if (e < 0) e = CNet::PadStackExtent(*m_table, padStack, rotation);
  return e;
}

// Builds a cache for this call only. The other overload lets a caller share one cache across many
// nets.
void CNet::CalcBoundingBox(const INetDocument* doc) {
  PadStackExtents extents(doc ? &doc->GetPadStacks() : nullptr);
  CalcBoundingBox(extents);
}

// An empty net gets a 1-unit box. The limits are int32 values held in int64, so adding or taking
// away a margin cannot overflow before the final clamp. A track point grows by half its pen width
// plus minSpace: a 20000 pen with a minSpace of 20000 adds 30000 on each side.
void CNet::CalcBoundingBox(PadStackExtents& extents) {
  if (m_points.empty() && m_pins.empty()) {
    m_box = CRect(0, 0, 1, 1);
    return;
  }
  int64_t left = std::numeric_limits<int32_t>::max();
  int64_t top = std::numeric_limits<int32_t>::max();
  int64_t right = std::numeric_limits<int32_t>::min();
  int64_t bottom = std::numeric_limits<int32_t>::min();
  auto grow = [&](int x, int y, int64_t margin) {
    left = std::min(left, x - margin);
    top = std::min(top, y - margin);
    right = std::max(right, x + margin);
    bottom = std::max(bottom, y + margin);
  };
  for (const NetRec& p : m_points) {
    if (p.IsPadPoint()) {
      grow(p.x, p.y, extents(p.GetPadStack(), p.GetRotation()));
    } else {
      grow(p.x, p.y, static_cast<int64_t>(static_cast<uint32_t>(GetPenWidth(p.GetPen())) / 2u) + m_minSpace);
    }
  }
  for (const CmpPadRec& pin : m_pins) grow(pin.x, pin.y, extents(pin.padStack, pin.rotation));
  m_box = CRect(ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom));
}

bool CNet::IntersectsRect(const CRect& r) const {
  CRect common;
  return common.IntersectRect(m_box, r);
}

// Pulls the box out to include (x, y) only, with no margin. The box never shrinks here.
void CNet::GrowBox(int x, int y) {
  m_box.left = std::min(m_box.left, x);
  m_box.top = std::min(m_box.top, y);
  m_box.right = std::max(m_box.right, x);
  m_box.bottom = std::max(m_box.bottom, y);
}
