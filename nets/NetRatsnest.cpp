// The ratsnest of a net: the shortest lines that join its sub-nets, the to-do count, the index
// grids that exist while sub-nets are numbered, and the guide lines to other sub-nets.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/BoardLayers.h"
#include "core/Drc1.h"
#include "core/Geometry.h"
#include "core/IndexGrid.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"
#include "platform/DrawContext.h"

namespace {

constexpr int kNoDistance = std::numeric_limits<int32_t>::max();


// Prim's tree over the sub-nets, measured between pins. It gives exactly the lines of the
// all-pairs search (per line, the shortest pair of a tree pin and an outside pin, ties to the
// lowest tree pin and then the lowest outside pin) in O(pins²): every outside pin keeps its
// nearest tree pin, refreshed as groups join.
void JoinSubNets(const std::vector<CmpPadRec>& pins, std::vector<CRect>& lines, int64_t& length) {
  const int n = static_cast<int>(pins.size());
  // Pins of one sub-net word form one group; groups are numbered as first met.
  std::vector<int> groupOfWord(0x10000, -1);
  std::vector<int> group(n);
  std::vector<std::vector<int>> members;
  for (int k = 0; k < n; ++k) {
    int& g = groupOfWord[pins[k].subNetWord];
    if (g < 0) {
      g = static_cast<int>(members.size());
      members.emplace_back();
    }
    group[k] = g;
    members[g].push_back(k);
  }

  std::vector<char> inTree(members.size(), 0);
  std::vector<int> bestDistance(n, kNoDistance);
  std::vector<int> bestTreePin(n, -1);  // -1: no tree pin nearer than kNoDistance
  std::vector<int> outside;             // pins not in the tree, ascending
  outside.reserve(n);

  const auto addToTree = [&](int g) {
    inTree[g] = 1;
    outside.erase(std::remove_if(outside.begin(), outside.end(), [&](int k) { return group[k] == g; }), outside.end());
    for (int j : members[g]) {
      for (int k : outside) {
        // Most pairs are plainly farther than the nearest tree pin so far; the exact distance is
        // measured only for the others. Two units of slack cover any rounding of the square.
        const double dx = static_cast<double>(pins[j].x) - pins[k].x;
        const double dy = static_cast<double>(pins[j].y) - pins[k].y;
        const double reach = static_cast<double>(bestDistance[k]) + 2.0;
        if (dx * dx + dy * dy > reach * reach) continue;
        const int d = PointDistance(pins[j].x, pins[j].y, pins[k].x, pins[k].y);
        if (d < bestDistance[k] || (d == bestDistance[k] && j < bestTreePin[k])) {
          bestDistance[k] = d;
          bestTreePin[k] = j;
        }
      }
    }
  };

  for (int k = 0; k < n; ++k) outside.push_back(k);
  addToTree(group[0]);
  while (!outside.empty()) {
    int pick = -1;
    for (int k : outside) {
      if (bestTreePin[k] < 0) continue;
      if (pick < 0 || bestDistance[k] < bestDistance[pick] ||
          (bestDistance[k] == bestDistance[pick] && bestTreePin[k] < bestTreePin[pick])) {
        pick = k;
      }
    }
    if (pick < 0) break;  // only pairs too far apart to measure remain
    const CmpPadRec& a = pins[bestTreePin[pick]];
    const CmpPadRec& b = pins[pick];
    lines.emplace_back(a.x, a.y, b.x, b.y);
    length += bestDistance[pick];
    addToTree(group[pick]);
  }
}

}  // namespace

void CNet::BuildRatsnest(const INetDocument* doc, int pinLimit) {
  m_ratsnest.clear();
  if (TestFlag(kFlagRatsnestHidden)) return;
  if (GetPinCount() > pinLimit || GetPointCount() > kRatsnestPointLimit) return;
  m_ratsnestLength = 0;
  m_ratsnestDirty = false;
  if (m_pins.empty()) return;
  if (m_subNetsDirty) BuildSubNets(doc);
  if (m_subNetCount < 2) return;
  int64_t length = 0;
  JoinSubNets(m_pins, m_ratsnest, length);
  // Thousands of long lines can pass the int range; the sum saturates instead of wrapping.
  m_ratsnestLength = static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max()));
}

void CNet::BuildSubNets(const INetDocument* doc) {
  if (GetPointCount() > kRatsnestPointLimit) return;
  m_subNetCount = NumberIslands(doc);
  m_subNetsDirty = false;
  m_subNetsAsRead = false;
  m_subNetLayers = CopperLayersOn(doc);
}

uint32_t CNet::CopperLayersOn(const INetDocument* doc) {
  if (!doc) return kNoLayerSet;
  uint32_t layers = 0;
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    if (doc->GetLayers().IsLayerEnabled(l)) layers |= 1u << l;
  }
  return layers;
}

void CNet::SetSubNets(const INetDocument* doc, int count, const std::vector<int>& pinMarks,
                      const std::vector<int>& pointMarks) {
  if (GetPointCount() > kRatsnestPointLimit) return;
  // As NumberIslands stores them: the numbers wrap past 15 bits (pins) and 16 bits (points).
  for (int i = 0; i < GetPinCount(); ++i) SetPinSubNet(i, pinMarks[static_cast<size_t>(i)]);
  for (int k = 0; k < GetPointCount(); ++k) SetPointSubNet(k, pointMarks[static_cast<size_t>(k)]);
  m_subNetCount = count;
  m_subNetsDirty = false;
  m_subNetsAsRead = false;
  m_subNetLayers = CopperLayersOn(doc);
}

void CNet::BuildIndexGrids(const INetDocument* doc) {
  m_pointGrid.reset();
  m_pointGrid = std::make_unique<CIndexGrid>();
  m_pointGrid->BuildTracks(doc, *this);
  m_pinGrid.reset();
  m_pinGrid = std::make_unique<CIndexGrid>();
  m_pinGrid->BuildPins(doc, *this);
}

void CNet::DeleteIndexGrids() {
  m_pointGrid.reset();
  m_pinGrid.reset();
}

int CNet::GetToDo() const {
  if (GetPinCount() < 2) return 0;
  // No two pins joined: every sub-net still needs a connection of its own.
  if (GetPinCount() == m_subNetCount) return m_subNetCount;
  return m_subNetCount - 1;
}

int CNet::DrawRatsnest(DrawContext& dc, const ScreenMap& map) const {
  for (const CRect& r : m_ratsnest) {
    dc.MoveTo(map.X(r.left), map.Y(r.top));
    dc.LineTo(map.X(r.right), map.Y(r.bottom));
  }
  return static_cast<int>(m_ratsnest.size());
}

void CNet::DrawSubNetMarks(DrawContext& dc, const ScreenMap& map, const std::function<bool(int component)>& take) const {
  if (m_subNetCount < 2) return;
  for (const CmpPadRec& pin : m_pins) {
    if (pin.GetSubNet() <= 1) continue;
    if (take && !take(pin.component)) continue;
    const int x = map.X(pin.x);
    const int y = map.Y(pin.y);
    dc.Rectangle(x - 4, y - 4, x + 4, y + 4);
  }
}

CRect CNet::GetPinGuide(int component, int pad) const {
  const int i = FindPin(component, pad);
  if (i < 0) return CRect(0, 0, 0, 0);
  const CmpPadRec& pin = m_pins[i];
  return FindNearestOtherSubNet(pin.x, pin.y, pin.GetSubNet());
}

CRect CNet::FindNearestOtherSubNet(int x, int y, int subNet) const {
  CRect r(x, y, x, y);
  int best = kNoDistance;
  const auto consider = [&](int tx, int ty) {
    const int d = PointDistance(x, y, tx, ty);
    if (d < best) {
      best = d;
      r.right = tx;
      r.bottom = ty;
    }
  };
  for (const CmpPadRec& pin : m_pins) {
    if (pin.GetSubNet() != subNet) consider(pin.x, pin.y);
  }
  for (const NetRec& p : m_points) {
    if (p.subNet != subNet) consider(p.x, p.y);
  }
  return r;
}

CRect CNet::DrawGuideToNearest(DrawContext& dc, const ScreenMap& map) const {
  const CRect none(0, 0, 1, 1);
  if (m_pins.empty() || m_points.empty()) return none;
  const CPoint origin = GetCursorPos();
  int best = kNoDistance;
  bool found = false;
  CPoint target;
  const auto consider = [&](CPoint c) {
    const int d = PointDistance(c.x, c.y, origin.x, origin.y);
    if (d < best) {
      best = d;
      target = c;
      found = true;
    }
  };
  for (const CmpPadRec& pin : m_pins) {
    if (static_cast<uint32_t>(pin.GetSubNet()) != m_curSubNet) consider(CPoint(pin.x, pin.y));
  }
  const int n = GetPointCount();
  for (int i = 0; i < n; ++i) {
    const NetRec& p = m_points[i];
    if (p.subNet == m_curSubNet) continue;
    if (p.IsPadPoint()) {
      consider(CPoint(p.x, p.y));
      continue;
    }
    // The segment ending here, or else the one starting here; a point with neither (a lone track
    // start) is taken as it is.
    const NetRec* a = nullptr;
    const NetRec* b = nullptr;
    if (p.GetPen() >= 1 && i > 0) {
      a = &m_points[i - 1];
      b = &p;
    } else if (i + 1 < n && m_points[i + 1].GetPen() >= 1) {
      a = &p;
      b = &m_points[i + 1];
    }
    if (!a) {
      consider(CPoint(p.x, p.y));
      continue;
    }
    CPoint nearest;
    CDrc1::PointToSegment(a->x, a->y, b->x, b->y, origin.x, origin.y, &nearest);
    consider(nearest);
  }
  if (!found) return none;
  const CRect line(map.X(origin.x), map.Y(origin.y), map.X(target.x), map.Y(target.y));
  dc.MoveTo(line.left, line.top);
  dc.LineTo(line.right, line.bottom);
  return line;
}
