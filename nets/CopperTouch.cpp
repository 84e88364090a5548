#include "nets/CopperTouch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/IndexGrid.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"

namespace {

// Outline boxes and the checks against them may differ by the rounding of a distance.
constexpr int kBoxSlack = 2;

bool BoxesMeet(const CRect& a, const CRect& b) {
  return static_cast<int64_t>(a.left) <= static_cast<int64_t>(b.right) + kBoxSlack &&
         static_cast<int64_t>(b.left) <= static_cast<int64_t>(a.right) + kBoxSlack &&
         static_cast<int64_t>(a.top) <= static_cast<int64_t>(b.bottom) + kBoxSlack &&
         static_cast<int64_t>(b.top) <= static_cast<int64_t>(a.bottom) + kBoxSlack;
}

CRect SquareAround(int x, int y, int64_t half) {
  return CRect(ClampToInt32(x - half), ClampToInt32(y - half), ClampToInt32(x + half), ClampToInt32(y + half));
}

struct Box64 {
  int64_t left, top, right, bottom;

  static Box64 Of(const CRect& r) {
    return Box64{std::min<int64_t>(r.left, r.right), std::min<int64_t>(r.top, r.bottom),
                 std::max<int64_t>(r.left, r.right), std::max<int64_t>(r.top, r.bottom)};
  }
  void Add(const CRect& r) {
    const Box64 b = Of(r);
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
  }
  bool Meets(const Box64& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

}  // namespace

// The cells of the board's 20 mm grid (CIndexGrid's), which fix the order of the candidates.
class CCopperTouch::CoarseCells {
 public:
  CoarseCells(int boardWidth, int boardHeight) : m_columns(CellsFor(boardWidth)), m_rows(CellsFor(boardHeight)) {}

  struct Range {
    int c1 = -1, r1 = 0, c2 = -1, r2 = 0;  // c1 < 0: no cell
    bool Empty() const { return c1 < 0; }
  };

  Range Cells(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    Range g;
    g.c1 = Column(static_cast<double>(left));
    g.r1 = Row(static_cast<double>(top));
    g.c2 = std::max(Column(static_cast<double>(right)), g.c1);
    g.r2 = std::max(Row(static_cast<double>(bottom)), g.r1);
    return g;
  }
  // The cells a query for the box looks at.
  Range QueryCells(const CRect& box) const {
    const int x1 = ClampToInt32(std::min(box.left, box.right)), y1 = ClampToInt32(std::min(box.top, box.bottom));
    const int x2 = ClampToInt32(std::max(box.left, box.right)), y2 = ClampToInt32(std::max(box.top, box.bottom));
    return Cells(static_cast<int64_t>(x1) - CIndexGrid::kQueryMargin, static_cast<int64_t>(y1) - CIndexGrid::kQueryMargin,
                 static_cast<int64_t>(x2) + CIndexGrid::kQueryMargin, static_cast<int64_t>(y2) + CIndexGrid::kQueryMargin);
  }
  // The first cell, columns outer, where a query over q meets an item held in cells g; -1 none.
  int64_t FirstMet(const Range& g, const Range& q) const {
    if (g.Empty() || g.c1 > q.c2 || q.c1 > g.c2 || g.r1 > q.r2 || q.r1 > g.r2) return -1;
    return static_cast<int64_t>(std::max(g.c1, q.c1)) * m_rows + std::max(g.r1, q.r1);
  }

 private:
  static int CellsFor(int boardSize) {
    // As the grid does: a board over 5 m wide shares the last column or row.
    const double cells = std::max(boardSize, 0) * CIndexGrid::kScale;
    return std::min(static_cast<int>(cells) + 2, 256);
  }
  int Column(double x) const {
    const double c = x * CIndexGrid::kScale;
    if (c <= 0) return 0;
    return c >= m_columns - 1 ? m_columns - 1 : static_cast<int>(c);
  }
  int Row(double y) const {
    const double r = y * CIndexGrid::kScale;
    if (r <= 0) return 0;
    return r >= m_rows - 1 ? m_rows - 1 : static_cast<int>(r);
  }

  int m_columns;
  int m_rows;
};


// Items of one kind (pins, pad points, the segments of one layer, other track points) in a
// uniform grid whose cells are about as large as the items, so a query looks at a few dozen items,
// not at everything in a 20 mm cell. Each item is held by the box of every copper test it can take
// part in; it is a candidate when that box meets the query box within the slack and the 20 mm grid
// would have handed it out too. The candidates of several indexes are handed out together in that
// grid's order (CCopperTouch::Candidates).
class CCopperTouch::CandidateIndex {
 public:
  explicit CandidateIndex(const CoarseCells& coarse) : m_coarse(coarse) {}

  // Item `id` (a pin or point number): its box and the 20 mm cells that hold it.
  void Reserve(size_t n) { m_items.reserve(n); }
  void Add(const Box64& box, const CoarseCells::Range& cells, int id) { m_items.push_back(Item{box, cells, id}); }

  void Finish() {
    const size_t n = m_items.size();
    m_cellStart.clear();
    m_cellEnd.clear();
    m_cellItems.clear();
    m_stamp.assign(n, 0);
    m_queryStamp = 0;
    if (n == 0) return;
    m_bounds = m_items[0].box;
    double sides = 0;
    for (const Item& it : m_items) {
      m_bounds.left = std::min(m_bounds.left, it.box.left);
      m_bounds.top = std::min(m_bounds.top, it.box.top);
      m_bounds.right = std::max(m_bounds.right, it.box.right);
      m_bounds.bottom = std::max(m_bounds.bottom, it.box.bottom);
      sides += static_cast<double>(std::max(it.box.right - it.box.left, it.box.bottom - it.box.top));
    }
    // Cells about the size of an average item; fewer and larger when the cells or the entries
    // would outgrow a few per item (a board of long tracks).
    const int64_t width = m_bounds.right - m_bounds.left + 1, height = m_bounds.bottom - m_bounds.top + 1;
    // A power of two, so that a query finds its cells by shifts, not divisions.
    const int64_t average = std::max<int64_t>(1, static_cast<int64_t>(sides / static_cast<double>(n)));
    m_shift = 0;
    while (m_shift < 40 && (int64_t{2} << m_shift) <= average) ++m_shift;
    const double cellLimit = 4.0 * static_cast<double>(n) + 16;
    const double entryLimit = 8.0 * static_cast<double>(n) + 64;
    for (;;) {
      const double cols = static_cast<double>((width >> m_shift) + 1), rows = static_cast<double>((height >> m_shift) + 1);
      if (cols * rows <= cellLimit && CountEntries() <= entryLimit) break;
      ++m_shift;
    }
    m_columns = static_cast<int>((width >> m_shift) + 1);
    m_rows = static_cast<int>((height >> m_shift) + 1);
    // Counted, then laid out cell by cell; each cell lists its items in ascending order.
    m_cellStart.assign(static_cast<size_t>(m_columns) * m_rows + 1, 0);
    ForEachCell([&](size_t cell, int) { ++m_cellStart[cell + 1]; });
    for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
    m_cellItems.resize(static_cast<size_t>(m_cellStart.back()));
    m_cellEnd.assign(m_cellStart.begin() + 1, m_cellStart.end());
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    ForEachCell([&](size_t cell, int index) {
      const Box64& b = m_items[static_cast<size_t>(index)].box;
      m_cellItems[static_cast<size_t>(fill[cell]++)] =
          Entry{static_cast<int32_t>(b.left), static_cast<int32_t>(b.top), static_cast<int32_t>(b.right),
                static_cast<int32_t>(b.bottom), index, m_items[static_cast<size_t>(index)].id};
    });
  }

  // Appends, for each item whose box meets q (the query box grown by the slack) and that `skip`
  // leaves, the first 20 mm cell where the grid would have met it (the cells cq of the query) and
  // its id: (cell << 32) | id. skip answers kKeep, kSkip, or kDrop for an item that no later query
  // of this kind may return either (grown already): it leaves the cell lists.
  template <class Skip>
  void Collect(const Box64& q, const CoarseCells::Range& cq, std::vector<uint64_t>& found, Skip skip) {
    if (m_cellStart.empty() || !q.Meets(m_bounds)) return;
    if (++m_queryStamp == 0) {
      std::fill(m_stamp.begin(), m_stamp.end(), 0);
      m_queryStamp = 1;
    }
    const int c1 = ColumnOf(q.left), c2 = ColumnOf(q.right), r1 = RowOf(q.top), r2 = RowOf(q.bottom);
    for (int c = c1; c <= c2; ++c) {
      for (int r = r1; r <= r2; ++r) {
        const size_t cell = static_cast<size_t>(c) * m_rows + r;
        int& end = m_cellEnd[cell];
        for (int k = m_cellStart[cell]; k < end; ++k) {
          // The box first: it sits in the cell's list, the item's stamp and cells do not.
          Entry& e = m_cellItems[static_cast<size_t>(k)];
          if (e.left > q.right || q.left > e.right || e.top > q.bottom || q.top > e.bottom) continue;
          const SkipAnswer answer = skip(e.id);
          if (answer == SkipAnswer::kDrop) {
            // A cell's order does not matter: the candidates are sorted.
            e = m_cellItems[static_cast<size_t>(--end)];
            --k;
            continue;
          }
          if (answer == SkipAnswer::kSkip) continue;
          const int index = e.index;
          if (m_stamp[static_cast<size_t>(index)] == m_queryStamp) continue;
          m_stamp[static_cast<size_t>(index)] = m_queryStamp;
          const int64_t first = m_coarse.FirstMet(m_items[static_cast<size_t>(index)].cells, cq);
          if (first < 0) continue;
          found.push_back((static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(e.id));
        }
      }
    }
  }

 private:
  struct Item {
    Box64 box;
    CoarseCells::Range cells;
    int id;
  };
  // An item in a cell's list, with its box (board coordinates fit 32 bits).
  struct Entry {
    int32_t left, top, right, bottom;
    int index;
    int id;
  };

  int ColumnOf(int64_t x) const {
    return static_cast<int>(std::clamp<int64_t>((x - m_bounds.left) >> m_shift, 0, m_columns - 1));
  }
  int RowOf(int64_t y) const { return static_cast<int>(std::clamp<int64_t>((y - m_bounds.top) >> m_shift, 0, m_rows - 1)); }

  double CountEntries() const {
    double entries = 0;
    for (const Item& it : m_items) {
      entries += static_cast<double>(((it.box.right - m_bounds.left) >> m_shift) - ((it.box.left - m_bounds.left) >> m_shift) + 1) *
                 static_cast<double>(((it.box.bottom - m_bounds.top) >> m_shift) - ((it.box.top - m_bounds.top) >> m_shift) + 1);
    }
    return entries;
  }

  template <class F>
  void ForEachCell(F f) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
      const Box64& b = m_items[i].box;
      const int c1 = ColumnOf(b.left), c2 = ColumnOf(b.right), r1 = RowOf(b.top), r2 = RowOf(b.bottom);
      for (int c = c1; c <= c2; ++c) {
        for (int r = r1; r <= r2; ++r) f(static_cast<size_t>(c) * m_rows + r, static_cast<int>(i));
      }
    }
  }

  CoarseCells m_coarse;
  std::vector<Item> m_items;
  Box64 m_bounds{};
  int m_shift = 0;  // the cells are 2^m_shift wide
  int m_columns = 0;
  int m_rows = 0;
  std::vector<int> m_cellStart;
  std::vector<int> m_cellEnd;  // past the live entries of each cell
  std::vector<Entry> m_cellItems;
  std::vector<uint32_t> m_stamp;
  uint32_t m_queryStamp = 0;
};

template <class Skip>
const std::vector<int>& CCopperTouch::Candidates(CandidateIndex* const* indexes, size_t count, const CRect& box,
                                                 std::vector<int>& out, Skip skip) {
  out.clear();
  Box64 q = Box64::Of(box);
  q.left -= kBoxSlack;
  q.top -= kBoxSlack;
  q.right += kBoxSlack;
  q.bottom += kBoxSlack;
  const CoarseCells::Range cq = m_coarse->QueryCells(box);
  m_found.clear();
  for (size_t i = 0; i < count; ++i) {
    if (indexes[i]) indexes[i]->Collect(q, cq, m_found, skip);
  }
  if (m_found.size() > 1) std::sort(m_found.begin(), m_found.end());
  for (uint64_t f : m_found) out.push_back(static_cast<int>(f & 0xFFFFFFFFu));
  return out;
}

const std::vector<int>& CCopperTouch::AvailablePins(const CRect& box) {
  CandidateIndex* index = m_pinIndex.get();
  // A pin marked or on its way is gone for good; one kept for another net's mark is not.
  return Candidates(&index, 1, box, m_pinCandidates, [this](int j) {
    if (m_pinMark[j] != 0 || m_pinPending[j]) return SkipAnswer::kDrop;
    return PinAvailable(j) ? SkipAnswer::kKeep : SkipAnswer::kSkip;
  });
}

const std::vector<int>& CCopperTouch::AvailablePoints(const CRect& box, const CopperLayerSet* layers) {
  CandidateIndex* indexes[1 + kLastCopperLayer];
  size_t count = 0;
  indexes[count++] = m_pointIndexes[kPadGroup].get();
  for (int l = kFirstCopperLayer; layers && l <= kLastCopperLayer; ++l) {
    if ((*layers)[l]) indexes[count++] = m_pointIndexes[SegmentGroup(l)].get();
  }
  return Candidates(indexes, count, box, m_pointCandidates,
                    [this](int k) { return PointAvailable(k) ? SkipAnswer::kKeep : SkipAnswer::kDrop; });
}

const std::vector<int>& CCopperTouch::AllPoints(const CRect& box) {
  CandidateIndex* indexes[kGroups];
  for (size_t g = 0; g < kGroups; ++g) indexes[g] = m_pointIndexes[g].get();
  return Candidates(indexes, kGroups, box, m_pointCandidates, [](int) { return SkipAnswer::kKeep; });
}

CCopperTouch::CCopperTouch(const INetDocument* doc, int growthMode, size_t groupedPoints)
    : m_doc(doc), m_growthMode(growthMode), m_groupedPoints(groupedPoints) {
  m_padStacks = m_doc ? &m_doc->GetPadStacks() : nullptr;
  for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) m_layerOn[l] = m_doc && m_doc->GetLayers().IsLayerEnabled(l);
}

CCopperTouch::~CCopperTouch() = default;

void CCopperTouch::SetCopper(const std::vector<CmpPadRec>& pins, std::vector<int> pinOwners,
                             const std::vector<NetRec>& points, const std::vector<uint32_t>& pens) {
  m_pins = &pins;
  m_points = &points;
  m_pens = &pens;
  const size_t pinCount = pins.size();
  const int pointCount = static_cast<int>(points.size());
  m_pinOwner = std::move(pinOwners);
  m_pinOwner.resize(pinCount, 0);
  m_pinMark.assign(pinCount, 0);
  m_pinPending.assign(pinCount, false);
  m_pointMark.assign(points.size(), 0);
  m_pointPending.assign(points.size(), false);
  m_pinExtent.resize(pinCount);
  for (size_t j = 0; j < pinCount; ++j) {
    m_pinExtent[j] = Extent(pins[j].padStack, pins[j].rotation);
  }
  m_pointExtent.assign(points.size(), 0);
  m_lonePoints.clear();
  for (int k = 0; k < pointCount; ++k) {
    const NetRec& p = points[k];
    if (p.IsPadPoint()) {
      m_pointExtent[k] = Extent(p.GetPadStack(), p.GetRotation());
      continue;
    }
    const bool endsSegment = k > 0 && p.GetPen() >= 1;
    const bool startsSegment = k + 1 < pointCount && points[k + 1].GetPen() >= 1;
    if (!endsSegment && !startsSegment) m_lonePoints.push_back(k);
  }
  BuildIndexes();
  m_pendingPins.clear();
  m_pending.clear();
  m_pinsReached.clear();
  m_pointsReached.clear();
  m_tests = 0;
}

int CCopperTouch::Extent(int padStack, int rotation) {
  if (!m_padStacks) return 0;
  // The extent depends on the rotation only through whether it is off the axes.
  const bool offAxis = rotation % 90000 != 0;
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(padStack)) << 1) | (offAxis ? 1u : 0u);
  const auto it = m_extents.find(key);
  if (it != m_extents.end()) return it->second;
  const int e = CNet::PadStackExtent(*m_padStacks, padStack, rotation);
  m_extents.emplace(key, e);
  return e;
}

void CCopperTouch::BuildIndexes() {
  m_coarse = std::make_unique<CoarseCells>(m_doc ? m_doc->GetBoardWidth() : 0, m_doc ? m_doc->GetBoardHeight() : 0);
  const CoarseCells& coarse = *m_coarse;
  m_pinIndex = std::make_unique<CandidateIndex>(coarse);
  m_pinIndex->Reserve(m_pins->size());
  for (size_t j = 0; j < m_pins->size(); ++j) {
    const CRect box = PinOwner(static_cast<int>(j)).Box();
    const Box64 b = Box64::Of(box);
    m_pinIndex->Add(b, coarse.Cells(b.left, b.top, b.right, b.bottom), static_cast<int>(j));
  }
  m_pinIndex->Finish();

  // A point is held by its pads, or by its segment and the dots at both of its ends (the vertex
  // search of modes 2 and 3 reaches a segment's start through its end). The 20 mm grid held pad
  // points by their extent, segment ends by the segment grown by its width and 3 mm, and a track's
  // first point in the first cell of its first segment.
  // Only the groups in use get an index: a net's copper is often on a layer or two. Little copper
  // stays in one index (the pad group's).
  m_groups = m_points->size() >= m_groupedPoints;
  for (auto& index : m_pointIndexes) index.reset();
  const std::vector<NetRec>& points = *m_points;
  const int pointCount = static_cast<int>(points.size());
  const auto groupOf = [&](int k) {
    return !m_groups || points[k].IsPadPoint() ? kPadGroup : IsCopperSegment(k) ? SegmentGroup(points[k].GetLayer()) : kOtherGroup;
  };
  // Each index's room first: a large board's would otherwise be moved again and again.
  std::array<size_t, kGroups> groupSizes{};
  if (m_groups) {
    for (int k = 0; k < pointCount; ++k) ++groupSizes[groupOf(k)];
  } else {
    groupSizes[kPadGroup] = points.size();
  }
  auto indexOf = [&](size_t group) -> CandidateIndex& {
    if (!m_pointIndexes[group]) {
      m_pointIndexes[group] = std::make_unique<CandidateIndex>(coarse);
      m_pointIndexes[group]->Reserve(groupSizes[group]);
    }
    return *m_pointIndexes[group];
  };
  for (int k = 0; k < pointCount; ++k) {
    const NetRec& p = points[k];
    if (p.IsPadPoint()) {
      const Box64 b = Box64::Of(PointOwner(k).Box());
      indexOf(kPadGroup).Add(b, coarse.Cells(b.left, b.top, b.right, b.bottom), k);
      continue;
    }
    Box64 box = Box64::Of(CRect(p.x, p.y, p.x, p.y));
    const int dot = VertexHalfWidth(k);
    if (dot >= 0) box.Add(SquareAround(p.x, p.y, dot));
    CoarseCells::Range cells;
    const bool endsSegment = k > 0 && p.GetPen() >= 1;
    if (endsSegment) {
      box.Add(SegmentBox(k));
      const NetRec& q = points[k - 1];
      if (!q.IsPadPoint()) {
        const int startDot = VertexHalfWidth(k - 1);
        if (startDot >= 0) box.Add(SquareAround(q.x, q.y, startDot));
      }
      const int64_t grow = static_cast<int64_t>(PenWidth(p.GetPen())) + CIndexGrid::kSegmentMargin;
      cells = coarse.Cells(std::min(p.x, q.x) - grow, std::min(p.y, q.y) - grow, std::max(p.x, q.x) + grow,
                           std::max(p.y, q.y) + grow);
    } else if (p.GetPen() == 0 && k + 1 < pointCount && points[k + 1].GetPen() >= 1) {
      const NetRec& e = points[k + 1];
      const int64_t grow = static_cast<int64_t>(PenWidth(e.GetPen())) + CIndexGrid::kSegmentMargin;
      const CoarseCells::Range first = coarse.Cells(std::min(p.x, e.x) - grow, std::min(p.y, e.y) - grow,
                                                    std::max(p.x, e.x) + grow, std::max(p.y, e.y) + grow);
      cells.c1 = cells.c2 = first.c1;
      cells.r1 = cells.r2 = first.r1;
    }
    indexOf(groupOf(k)).Add(box, cells, k);
  }
  for (auto& index : m_pointIndexes) {
    if (index) index->Finish();
  }
}

void CCopperTouch::Grow(int pin, int mark) {
  m_pinsReached.clear();
  m_pointsReached.clear();
  if (pin < 0 || pin >= static_cast<int>(m_pinMark.size()) || mark == 0) return;
  m_curMark = mark;
  PushPin(pin);
  Drain();
}

void CCopperTouch::Drain() {
  // Pins first, as a pin that reaches a pin grows it at once. The order changes nothing of what
  // is reached.
  while (!m_pendingPins.empty() || !m_pending.empty()) {
    if (!m_pendingPins.empty()) {
      const int j = m_pendingPins.back();
      m_pendingPins.pop_back();
      GrowFromPin(j);
    } else {
      const int k = m_pending.back();
      m_pending.pop_back();
      GrowFromPoint(k);
    }
  }
}

void CCopperTouch::PushPin(int j) {
  if (!PinAvailable(j)) return;
  m_pinPending[j] = true;
  m_pendingPins.push_back(j);
}

void CCopperTouch::PushPoint(int k) {
  if (!PointAvailable(k)) return;
  m_pointPending[k] = true;
  m_pending.push_back(k);
}

void CCopperTouch::PushTrackRun(int k) {
  const std::vector<NetRec>& points = *m_points;
  const int n = static_cast<int>(points.size());
  int s = k;
  while (s > 0 && points[s].GetPen() >= 1) --s;
  // A segment that follows a pad point starts there; the run proper starts after it, so that the
  // pad point, reached on its own, cannot hide the run.
  if (s < k && points[s].IsPadPoint()) ++s;
  int last = s;
  while (last + 1 < n && points[last + 1].GetPen() >= 1) ++last;
  if (!PointAvailable(s)) return;
  for (int i = s; i <= last; ++i) PushPoint(i);
}

void CCopperTouch::GrowFromPin(int i) {
  m_pinPending[i] = false;
  if (m_pinMark[i] != 0) return;
  m_pinMark[i] = m_curMark;
  m_pinsReached.push_back(i);
  if (m_growthMode != 1) {
    GrowFromPinVertices(i);
    return;
  }
  GrowFromPads(PinOwner(i));
}

void CCopperTouch::GrowFromPoint(int k) {
  m_pointPending[k] = false;
  if (m_pointMark[k] != 0) return;
  m_pointMark[k] = m_curMark;
  m_pointsReached.push_back(k);
  if (m_growthMode != 1) {
    GrowFromVertex(k);
    return;
  }
  if ((*m_points)[k].IsPadPoint()) {
    GrowFromPads(PointOwner(k));
  } else if (IsCopperSegment(k)) {
    GrowFromSegment(k);
  }
}

void CCopperTouch::GrowFromPads(const PadOwner& owner) {
  const CRect box = owner.Box();
  for (int j : AvailablePins(box)) {
    if (PinAvailable(j) && PadsTouch(owner, PinOwner(j))) PushPin(j);
  }
  // Pads touch pad points, and the segments of the layers where they have copper.
  CopperLayerSet layers{};
  if (m_groups) {
    for (int l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) layers[l] = PadOn(owner, l) != nullptr;
  }
  for (int m : AvailablePoints(box, m_groups ? &layers : nullptr)) {
    if (!PointAvailable(m)) continue;
    const NetRec& p = (*m_points)[m];
    if (p.IsPadPoint()) {
      if (PadsTouch(owner, PointOwner(m))) PushPoint(m);
      continue;
    }
    if (!IsCopperSegment(m) || !BoxesMeet(box, SegmentBox(m))) continue;
    const CPad* pad = PadOn(owner, p.GetLayer());
    if (!pad) continue;
    SetPadOutline(owner, *pad);
    if (SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

void CCopperTouch::GrowFromSegment(int k) {
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  const int layer = b.GetLayer();
  m_outline.SetSegment(a.x, a.y, b.x, b.y, HalfWidth(k));
  const CRect box = m_outline.GetBox();
  GrowToPinsOnOutline(box, layer);
  // A segment touches pad points and the segments of its own layer.
  CopperLayerSet layers{};
  layers[layer] = true;
  for (int m : AvailablePoints(box, m_groups ? &layers : nullptr)) {
    if (!PointAvailable(m)) continue;
    const NetRec& p = (*m_points)[m];
    if (p.IsPadPoint()) {
      const PadOwner via = PointOwner(m);
      if (!BoxesMeet(box, via.Box())) continue;
      const CPad* pad = PadOn(via, layer);
      if (pad && PadOverlapsOutline(via, *pad)) PushPoint(m);
      continue;
    }
    if (!IsCopperSegment(m) || p.GetLayer() != layer || !BoxesMeet(box, SegmentBox(m))) continue;
    if (SegmentTouchesOutline(m)) PushTrackRun(m);
  }
}

void CCopperTouch::GrowFromPinVertices(int i) {
  const PadOwner pin = PinOwner(i);
  const CRect box = pin.Box();
  const std::vector<NetRec>& points = *m_points;
  for (int k : VerticesNear(box)) {
    if (!PointAvailable(k)) continue;
    const NetRec& p = points[k];
    if (p.IsPadPoint() || !IsEnabledCopper(p.GetLayer())) continue;
    const int halfWidth = VertexHalfWidth(k);
    if (halfWidth < 0 || !BoxesMeet(box, SquareAround(p.x, p.y, halfWidth))) continue;
    const CPad* pad = PadOn(pin, p.GetLayer());
    if (!pad) continue;
    SetPadOutline(pin, *pad);
    if (VertexTouchesOutline(k, halfWidth)) PushTrackRun(k);
  }
}

void CCopperTouch::GrowFromVertex(int k) {
  const NetRec& p = (*m_points)[k];
  if (p.IsPadPoint() || !IsEnabledCopper(p.GetLayer())) return;
  const int halfWidth = VertexHalfWidth(k);
  if (halfWidth < 0) return;
  const int layer = p.GetLayer();
  m_outline.SetSegment(p.x, p.y, p.x, p.y, halfWidth);
  GrowToPinsOnOutline(m_outline.GetBox(), layer);
}

void CCopperTouch::GrowToPinsOnOutline(const CRect& box, int layer) {
  for (int j : AvailablePins(box)) {
    if (!PinAvailable(j)) continue;
    const PadOwner pin = PinOwner(j);
    if (!BoxesMeet(box, pin.Box())) continue;
    const CPad* pad = PadOn(pin, layer);
    if (pad && PadOverlapsOutline(pin, *pad)) PushPin(j);
  }
}

const std::vector<int>& CCopperTouch::VerticesNear(const CRect& box) {
  m_vertices.clear();
  const std::vector<NetRec>& points = *m_points;
  for (int m : AllPoints(box)) {
    m_vertices.push_back(m);
    // A segment is held with its start as well.
    if (m > 0 && points[m].IsTrackPoint() && points[m].GetPen() >= 1) m_vertices.push_back(m - 1);
  }
  m_vertices.insert(m_vertices.end(), m_lonePoints.begin(), m_lonePoints.end());
  return m_vertices;
}

// --- Touch tests ---

const CPad* CCopperTouch::PadOn(const PadOwner& o, int layer) const {
  if (!m_padStacks) return nullptr;
  return m_padStacks->GetPadOnSide(o.padStack, layer, o.mirrored);
}

void CCopperTouch::SetPadOutline(const PadOwner& o, const CPad& pad) { ::SetPadOutline(m_outline, o, pad); }

bool CCopperTouch::PadOverlapsOutline(const PadOwner& o, const CPad& pad) {
  ++m_tests;
  return ::PadOverlapsOutline(m_outline, o, pad);
}

bool CCopperTouch::PadsTouch(const PadOwner& a, const PadOwner& b) {
  return CopperPadsTouch(m_padStacks, m_layerOn, m_outline, a, b, kBoxSlack, &m_tests);
}

bool CCopperTouch::SegmentTouchesOutline(int k) {
  ++m_tests;
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  return m_outline.TouchesTrack(a.x, a.y, b.x, b.y, HalfWidth(k));
}

bool CCopperTouch::VertexTouchesOutline(int k, int halfWidth) {
  ++m_tests;
  const NetRec& p = (*m_points)[k];
  return m_outline.TouchesTrack(p.x, p.y, p.x, p.y, halfWidth);
}

CCopperTouch::PadOwner CCopperTouch::PinOwner(int j) const {
  const CmpPadRec& pin = (*m_pins)[static_cast<size_t>(j)];
  return PadOwner{pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation, m_pinExtent[static_cast<size_t>(j)]};
}

CCopperTouch::PadOwner CCopperTouch::PointOwner(int k) const {
  const NetRec& p = (*m_points)[k];
  return PadOwner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation(), m_pointExtent[k]};
}

CRect CCopperTouch::SegmentBox(int k) const {
  const NetRec& a = (*m_points)[k - 1];
  const NetRec& b = (*m_points)[k];
  const int64_t hw = HalfWidth(k);
  return CRect(ClampToInt32(std::min(a.x, b.x) - hw), ClampToInt32(std::min(a.y, b.y) - hw),
               ClampToInt32(std::max(a.x, b.x) + hw), ClampToInt32(std::max(a.y, b.y) + hw));
}

bool CCopperTouch::IsCopperSegment(int k) const {
  const NetRec& p = (*m_points)[k];
  return k > 0 && p.IsTrackPoint() && p.GetPen() >= 1 && IsEnabledCopper(p.GetLayer());
}

int CCopperTouch::PenWidth(int pen) const {
  return pen >= 0 && pen < static_cast<int>(m_pens->size()) ? static_cast<int>((*m_pens)[static_cast<size_t>(pen)]) : 0;
}

int CCopperTouch::HalfWidth(int k) const {
  return static_cast<int>(static_cast<uint32_t>(PenWidth((*m_points)[k].GetPen())) / 2u);
}

int CCopperTouch::VertexHalfWidth(int k) const {
  const std::vector<NetRec>& points = *m_points;
  int pen = points[k].GetPen();
  if (pen < 1) {
    if (k + 1 >= static_cast<int>(points.size())) return -1;
    pen = points[k + 1].GetPen();
  }
  return static_cast<int>(static_cast<uint32_t>(PenWidth(pen)) / 2u);
}
