#pragma once
// The pattern autorouter: one two-point connection at a time on one copper layer. For each
// connection it gathers the other nets' copper, the board edge and the layer's texts around the
// connection as obstacles, tries a fixed list of track shapes in an order chosen by the
// connection's direction and appends the first that keeps the clearance to the net as autorouted
// track. No grid, no maze, no rip-up: a connection that no shape fits stays unrouted.
//
// Source files by concern: DrcRouter.cpp (entries, route-all passes, path test), DrcRouterPatterns.cpp
// (the candidate shapes), DrcRouterObstacles.cpp (obstacle collection).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocHost.h"
#include "engines/router/Drc.h"
#include "engines/router/ObstacleIndex.h"
#include "engines/router/RouterDocument.h"
#include "nets/NetListDocument.h"
#include "platform/Types.h"

class CPad;

class CDrcRouter : public DocRouter, public INetRouter {
 public:
  static constexpr int kA = 63500;            // 0.635 mm
  static constexpr int kB = 127000;           // 1.27 mm
  static constexpr int kWindowMargin = 2540000;  // 25.4 mm around a connection
  static constexpr int kEdgeWidth = 10;       // board and window edges as thin tracks
  static constexpr int kPathSize = 10;
  static constexpr int kFirstRouteLayer = 1;
  static constexpr int kLastRouteLayer = 16;

  explicit CDrcRouter(RouterDocument& doc);
  ~CDrcRouter() override;
  CDrcRouter(const CDrcRouter&) = delete;
  CDrcRouter& operator=(const CDrcRouter&) = delete;

  // --- DocRouter ---
  int GetPathPointCount() const override { return m_nPathCount; }
  INetRouter* GetNetRouter() override { return this; }

  // --- INetRouter ---
  // The caller makes `net` current first. False, adding nothing, when no shape fits, on a layer
  // outside 1..16, or for a net whose current pen has no width.
  bool RouteConnection(int net, int layer, int x1, int y1, int x2, int y2) override;
  // Three passes over nets 1 and up on the work layer; true.
  bool RouteAllWorkLayer() override;
  // Layer 2, then what is left on layer 1; the work layer stays 1. True.
  bool RouteAllTopBottom() override;

  // Gathers the obstacles and leaves the first fitting shape in the path.
  bool FindPath(int net, int layer, int x1, int y1, int x2, int y2);

  // --- Obstacle collection (DrcRouterObstacles.cpp) ---
  void CollectObstacles(int net, int layer, CRect window);
  void ClearObstacles();
  void AddPadObstacle(const CPad& pad, int x, int y, bool mirrored, int rotation, int clearance);
  void AddTextObstacles(int layer, int clearance, const CRect& window);

  // --- Path test ---
  // Sets the point count to 0 when a segment of the path is blocked.
  bool CheckPath();
  // The segment against the pad obstacles; the first blocker is recorded.
  bool SegmentBlocked(CPoint p1, CPoint p2, int width);
  // Board centre of recorded blocker n when it is a circle, else (0, 0).
  CPoint GetObstacleCentre(int record) const;

  // --- State, for tests and the benchmarks ---
  const std::vector<CPoint>& GetPath() const { return m_path; }
  int GetWidth() const { return m_nWidth; }
  const CRect& GetWindow() const { return m_rcWindow; }
  const std::vector<std::unique_ptr<CDrcCircle>>& GetCircles() const { return m_circles; }
  const std::vector<std::unique_ptr<CDrcPolyLine>>& GetPolygons() const { return m_polygons; }
  const std::vector<std::unique_ptr<CDrcRectangle>>& GetRectangles() const { return m_rectangles; }
  const std::vector<std::unique_ptr<CDrcTrack>>& GetTracks() const { return m_tracks; }
  const std::vector<CObstacleRecord>& GetRecords() const { return m_drc.m_records; }
  // Candidate paths tested and touch tests run since construction.
  int64_t GetCandidateCount() const { return m_nCandidates; }
  int64_t GetTouchTestCount() const { return m_nTouchTests; }
  static bool IsRouteLayer(int layer) { return layer >= kFirstRouteLayer && layer <= kLastRouteLayer; }
  // Every obstacle of a list tested in turn, as the documented scan does; the grid index (the
  // default) hands out only those near the segment and finds the same first hit.
  void SetLinearScan(bool on) { m_bLinearScan = on; }

 private:
  // One candidate: the points after the start; tests the path.
  bool Try(std::initializer_list<CPoint> points);
  bool TryPatterns();
  bool Horizontal2();
  bool Horizontal3();
  bool Horizontal4();
  bool Vertical2();
  bool Vertical3();
  bool Vertical4();
  bool Flat(int k);
  bool Steep(int k);
  bool SteepSweep();
  bool General(int k);
  // A pass routes every ratsnest line of nets 1 and up that `take` accepts, on its layer (made the
  // work layer first with applyLayer); then refreshes the ratsnests and the views. The passes share
  // one progress dialog; false when the user cancelled it.
  using Take = std::function<bool(const CRect&)>;
  struct Pass {
    int layer;
    Take take;
  };
  bool RoutePasses(const std::vector<Pass>& passes, const std::string& caption, bool applyLayer);
  void AddTrackObstacle(CPoint p1, CPoint p2, int width);
  // The grids of the four lists, after a collection.
  void BuildIndex();
  // The indexes of list `kind` (0 circles, 1 rectangles, 2 polygons, 3 tracks) that may touch t.
  const std::vector<int>& Near(int kind, const CDrcTrack& t);

  RouterDocument& m_doc;
  CPoint m_ptStart;
  CPoint m_ptEnd;
  int m_nDx = 0;
  int m_nDy = 0;
  int m_nWidth = 20000;
  CDrc2 m_drc;
  CRect m_rcWindow{0, 0, 1, 1};
  std::vector<CPoint> m_path;
  int m_nPathCount = 0;
  std::vector<std::unique_ptr<CDrcCircle>> m_circles;
  std::vector<std::unique_ptr<CDrcPolyLine>> m_polygons;
  std::vector<std::unique_ptr<CDrcRectangle>> m_rectangles;
  std::vector<std::unique_ptr<CDrcTrack>> m_tracks;
  ObstacleIndex m_index[4];
  std::vector<int> m_near;
  int64_t m_nQuirkMargin = 0;  // how far the touch tests may reach beyond the boxes
  bool m_bLinearScan = false;
  int64_t m_nCandidates = 0;
  int64_t m_nTouchTests = 0;
};
