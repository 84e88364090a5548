#pragma once
// The copper-touch engine: a flood fill over pins and net points that gives one mark to everything
// the seed pin reaches through copper that physically touches. The copper islands of a net and the
// netlist rebuilds from copper are both this fill; they differ in the growth mode, the seeds and
// who may take a pin.
//
// The touch tests are the clearance outline's (CDrc1 at clearance 0, pads on the enabled copper
// layers 1..16, mirrored slots for bottom-side owners). A box check before each test only skips
// pairs that cannot touch. The candidates come from a fine index sized to the copper, handed out in
// the order of the board's 20 mm cell grid (columns, then rows, then index), so the exact tests
// and their order are those of a search through that grid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Drc1.h"
#include "nets/CopperPads.h"
#include "nets/NetRec.h"

class INetDocument;

class CCopperTouch {
 public:
  // Many points are indexed in groups: pad points, track points that are no copper segment, and
  // the copper segments of each layer, so that a segment looks only at its own layer's; fewer
  // points all in one index, where the groups would cost more than they save.
  static constexpr size_t kGroupedPoints = 2048;

  // Growth mode 1 joins overlapping copper (boards); 2 and 3 (schematics, panels) join wires to
  // pins only at their points, and wires to each other not at all.
  // Copper of at least groupedPoints points is indexed by kind and layer (see kGroupedPoints).
  CCopperTouch(const INetDocument* doc, int growthMode, size_t groupedPoints = kGroupedPoints);
  ~CCopperTouch();
  CCopperTouch(const CCopperTouch&) = delete;
  CCopperTouch& operator=(const CCopperTouch&) = delete;

  // The copper to grow over, referenced until the fill is done: the pins, who may take each pin
  // (0: any mark; n: mark n only; empty: all 0), the points and the widths of their pens. Clears
  // every mark.
  void SetCopper(const std::vector<CmpPadRec>& pins, std::vector<int> pinOwners, const std::vector<NetRec>& points,
                 const std::vector<uint32_t>& pens);

  // Gives `mark` (nonzero) to everything the pin reaches that has no mark yet and is free for the
  // mark. A pin that is marked or not free for the mark reaches nothing.
  void Grow(int pin, int mark);

  int GetPinMark(int j) const { return m_pinMark[static_cast<size_t>(j)]; }
  int GetPointMark(int k) const { return m_pointMark[static_cast<size_t>(k)]; }
  const std::vector<int>& GetPointMarks() const { return m_pointMark; }
  // The pins the last Grow marked, in the order it marked them.
  const std::vector<int>& GetPinsReached() const { return m_pinsReached; }
  // The points the last Grow marked, in the order it marked them.
  const std::vector<int>& GetPointsReached() const { return m_pointsReached; }
  // Exact outline tests made since SetCopper.
  int64_t GetOutlineTests() const { return m_tests; }

 private:
  using PadOwner = CopperPadOwner;
  class CoarseCells;
  class CandidateIndex;
  static constexpr size_t kPadGroup = 0;
  static constexpr size_t kOtherGroup = 1;
  static constexpr size_t kGroups = 2 + kLastCopperLayer - kFirstCopperLayer + 1;
  static size_t SegmentGroup(int layer) { return 2 + static_cast<size_t>(layer - kFirstCopperLayer); }

  enum class SkipAnswer { kKeep, kSkip, kDrop };
  // The items of the indexes whose boxes meet the box within the slack and that `skip` leaves,
  // in the order of the board's 20 mm cell grid, into `out`. The point indexes serve either the
  // queries of the available points (growth mode 1) or those of all points (modes 2 and 3), never
  // both, as the first drop what is grown.
  template <class Skip>
  const std::vector<int>& Candidates(CandidateIndex* const* indexes, size_t count, const CRect& box,
                                     std::vector<int>& out, Skip skip);
  // The pins, and the pad points and the copper segments of the layers (all without groups or
  // layers), that a grown item may still reach; every point for the vertex search.
  const std::vector<int>& AvailablePins(const CRect& box);
  const std::vector<int>& AvailablePoints(const CRect& box, const CopperLayerSet* layers);
  const std::vector<int>& AllPoints(const CRect& box);

  void Drain();
  void PushPin(int j);
  void PushPoint(int k);
  void PushTrackRun(int k);
  bool PinAvailable(int j) const {
    return m_pinMark[j] == 0 && !m_pinPending[j] && (m_pinOwner[j] == 0 || m_pinOwner[j] == m_curMark);
  }
  bool PointAvailable(int k) const { return m_pointMark[k] == 0 && !m_pointPending[k]; }
  void GrowFromPin(int i);
  void GrowFromPoint(int k);
  // Everything the pads of a pin or pad point touch.
  void GrowFromPads(const PadOwner& owner);
  void GrowFromSegment(int k);
  void GrowFromPinVertices(int i);
  void GrowFromVertex(int k);
  // The pins whose pad on the layer the outline (of that box) touches.
  void GrowToPinsOnOutline(const CRect& box, int layer);

  const CPad* PadOn(const PadOwner& o, int layer) const;
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlapsOutline(const PadOwner& o, const CPad& pad);
  bool PadsTouch(const PadOwner& a, const PadOwner& b);
  bool SegmentTouchesOutline(int k);
  bool VertexTouchesOutline(int k, int halfWidth);
  PadOwner PinOwner(int j) const;
  PadOwner PointOwner(int k) const;
  CRect SegmentBox(int k) const;
  bool IsEnabledCopper(int layer) const {
    return ::IsCopperLayer(layer) && m_layerOn[layer];
  }
  bool IsCopperSegment(int k) const;
  int PenWidth(int pen) const;
  int HalfWidth(int k) const;
  // The half-width of the dot at track point k (a run's first point takes its first segment's);
  // -1 for a first point at the end of the list.
  int VertexHalfWidth(int k) const;
  // The track points a box reaches in growth modes 2 and 3: the ends of the segments found, each
  // segment's start too, and the points that belong to no segment.
  const std::vector<int>& VerticesNear(const CRect& box);
  void BuildIndexes();
  // The padstack's extent at that rotation, worked out once per padstack and kind of rotation.
  int Extent(int padStack, int rotation);

  const INetDocument* m_doc;
  const CPadStackArray* m_padStacks = nullptr;
  int m_growthMode;
  size_t m_groupedPoints;
  CopperLayerSet m_layerOn{};
  CDrc1 m_outline;
  int64_t m_tests = 0;
  int m_curMark = 0;

  const std::vector<CmpPadRec>* m_pins = nullptr;
  const std::vector<NetRec>* m_points = nullptr;
  const std::vector<uint32_t>* m_pens = nullptr;
  std::vector<int> m_pinOwner;
  std::vector<int> m_pinMark;
  std::vector<bool> m_pinPending;
  std::vector<int> m_pointMark;
  std::vector<bool> m_pointPending;
  std::vector<int> m_pinExtent;
  std::vector<int> m_pointExtent;
  std::vector<int> m_lonePoints;  // track points that are no end of a segment
  std::unordered_map<uint64_t, int> m_extents;
  std::unique_ptr<CoarseCells> m_coarse;
  std::unique_ptr<CandidateIndex> m_pinIndex;
  std::array<std::unique_ptr<CandidateIndex>, kGroups> m_pointIndexes;
  bool m_groups = false;
  std::vector<uint64_t> m_found;
  std::vector<int> m_pinCandidates;
  std::vector<int> m_pointCandidates;
  std::vector<int> m_pendingPins;
  std::vector<int> m_pending;
  std::vector<int> m_vertices;
  std::vector<int> m_pinsReached;
  std::vector<int> m_pointsReached;
};
