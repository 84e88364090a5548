#pragma once
// The plane fill engine. Constructed with the document and one plane, it computes the plane's
// copper and stores it in the plane: the filled polygons and the hatch lines that cover them.
//
// The run works with guides, directed segments that bound every forbidden area with the forbidden
// side on their left (as seen on the screen, y down): the plane outline, earlier planes of other
// nets, the other nets' copper, the texts and the thermal reliefs of the plane's own pads. They are
// sorted by direction and collinear ones merged, entered in a bucket grid, and closed polygons are
// traced along them from the seed point; the polygons are then hatched.
//
// Source files by concern: PlaneBuild.cpp (the run and shared geometry), PlaneBuildGuides.cpp
// (collection), PlaneBuildTrace.cpp (sort, merge and tracing), PlaneBuildHatch.cpp (hatching),
// PlaneBuildThermal.cpp (texts and thermal reliefs).
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Drc1.h"
#include "engines/fill/PlaneBuildGrid.h"
#include "platform/Types.h"

class CPad;
class CProgressDlg;
class ProgressMeter;
class CNet;
class CPour;
class CKyraxText;
class IPlaneFillDocument;
struct PolygonInsideIndex;

// One guide: a directed segment, its marks and its direction.
struct DLine3 {
  static constexpr int32_t kTouched = 1;
  static constexpr int32_t kDone = 2;
  static constexpr int32_t kOutline = 4;

  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  int32_t flags = 0;
  double angle = 0.0;

  bool IsDone() const { return (flags & kDone) != 0; }
  friend bool operator==(const DLine3&, const DLine3&) = default;
};

// How a run computes; every choice gives the same copper.
struct PlaneBuildOptions {
  // The documented procedures step by step (all-pairs merge, a full scan for each start guide,
  // a full scan of the guides after each polygon, every edge on every scan line, a recursive
  // sort), to prove the fast ones against.
  bool literal = false;
  // Obstacle shapes per strip of the polygon library's free area (at most 64 strips).
  int shapesPerStrip = 1500;
};

// The work a run did, for the growth checks.
struct PlaneBuildCounters {
  int64_t boxTests = 0;         // box against box or point against box
  int64_t distanceEvals = 0;    // point-to-guide distances of the start search
  int64_t queryEntries = 0;     // grid entries read by queries
  int64_t hatchEdgeVisits = 0;  // polygon edges looked at by scan lines
  int64_t guidesCollected = 0;
  // Seconds spent in collection, optimisation, grid, tracing and hatching.
  double collectSeconds = 0;
  double optimiseSeconds = 0;
  double gridSeconds = 0;
  double traceSeconds = 0;
  double hatchSeconds = 0;
  double libraryAreaSeconds = 0;  // the seed's free area from the polygon library
  double freeAreaSeconds = 0;     // comparing it with the walk's
  // Fills whose walk could not close or closed around other area than the seed's: the polygon
  // library's boundary was taken instead.
  int freeAreaFills = 0;
};

class CPlaneBuild : public CDrc1 {
 public:
  static constexpr int32_t kMaxGuides = 1000000;
  static constexpr int kMaxCandidates = 1000;
  static constexpr int kWideReach = 8;
  static constexpr int kWindowMargin = 508000;  // 5.08 mm
  static constexpr unsigned kToolMoveSeed = 32945;

  CPlaneBuild(IPlaneFillDocument* pDoc, CPour* pPour, const PlaneBuildOptions& options = {});
  ~CPlaneBuild() override;
  CPlaneBuild(const CPlaneBuild&) = delete;
  CPlaneBuild& operator=(const CPlaneBuild&) = delete;

  const PlaneBuildCounters& GetCounters() const { return m_counters; }
  // Guides after the optimisation of the run (empty after an early exit).
  int GetGuideCount() const { return m_nGuidesOptimised; }
  // Whether the user cancelled the run.
  bool WasCancelled() const { return m_bCancelled; }

  // ---- shared geometry ----
  static double DirectionAngle(double x1, double y1, double x2, double y2);
  static double GuideAngle(const DLine3& g);
  static CPoint RotateByDegrees(int x, int y, double a);
  // The loop of points, each turned by the angle (1/1000 degree) and moved by (x, y), as guides.
  void GuidesAddChain(std::initializer_list<CPoint> points, int angle, int x, int y);
  static int GuideLength(int x1, int y1, int x2, int y2);
  static CRect PolygonBounds(const std::vector<CPoint>& points);
  // Parity of the crossings of a ray to the left; a corner of the list counts as inside.
  static bool IsPointInPolygon(const std::vector<CPoint>& points, int px, int py);
  // The kind of a direction angle: 0, 2, 4, 6 on the axes, odd in between.
  static int GuideKind(double angle);

  // ---- steps, public for the tests of each ----
  void GuidesAdd(const DLine3& l);
  void GuidesClear() { m_guides.clear(); }
  const std::vector<DLine3>& Guides() const { return m_guides; }
  std::vector<DLine3>& Guides() { return m_guides; }
  void GuidesAddLine(DLine3 g);
  void GuidesAddClipped(int kind, DLine3 g);
  void GuidesAddSegment(CPoint p, CPoint q, int d);
  void GuidesAddArc(CPoint c, double s, double e, int r);
  // The corners of the chords of that arc, first to last.
  static std::vector<CPoint> ArcPoints(CPoint c, double s, double e, int r);
  // A track of half-width h from p to q: its two sides and both caps.
  void GuidesAddStroke(CPoint p, CPoint q, int h);
  void GuidesAddBackCap(CPoint p, CPoint q, int h);
  void GuidesAddFrontCap(CPoint p, CPoint q, int h);
  void GuidesAddVertexArc(CPoint p, CPoint q, CPoint r, int h);
  static bool VertexSide(CPoint p, CPoint q, CPoint r);
  void GuidesAddPad(const CPad& pad, int x, int y, bool mirror, int rotation, int c);
  void GuidesAddThermalPad(const CPad& pad, int x, int y, bool mirror, int rotation, int g);
  void GuidesOptimize();
  void SetBounds(const CRect& r) { rcBounds = r; }
  void SetPen(int p) { m_pen = p; }

 private:
  void Run();
  void Status(const std::string& text);
  // The stages of a run, in order, each with its share of the progress bar.
  enum RunStage { kStageCollect, kStageOptimise, kStageGrid, kStageTrace, kStageLibrary, kStageCompare, kStageHatch };
  void Stage(RunStage stage);
  // `done` of `total` units of the current stage; true when the progress window has just dispatched its events.
  bool Progress(int64_t done, int64_t total);
  // The status lines of the stages that take long, with the count that moves the bar.
  static std::string TraceStatus(int64_t walked, int64_t guides);
  void CloseProgress();
  int LastNet() const;
  CRect Window() const;
  // The pad's rectangle mirrored, widened by grow (narrowed when negative), turned and moved: the
  // box it covers.
  static CRect PadBox(const CPad& pad, int x, int y, bool mirror, int rotation, int grow);

  // Collection (PlaneBuildGuides.cpp, PlaneBuildThermal.cpp).
  void GuidesAddOutline();
  void GuidesAddOverlappingPlaneGuides();
  void GuidesAddNet(int n);
  void GuidesAddTexts();
  void TextToStrokes(CNet& net, int layer, const CKyraxText& text) const;
  void GuidesAddThermals(int n);
  // The fill of an earlier plane grown by c, as shapes.
  void AddPlaneShape(const std::vector<std::vector<CPoint>>& polygons, int c);
  bool GuideTouchesBounds(const DLine3& g) const;

  // Sorting, merging and tracing (PlaneBuildTrace.cpp).
  void GuidesSort(int first, int last);
  void GuidesMerge(int first, int end);
  void GuidesMergeBuckets(int first, int end);
  bool GuideBoxesTouch(const DLine3& a, const DLine3& b);
  void TracePolygons();
  // The boundary of the seed's free area (its outer ring, then its holes) from the obstacles' own
  // shapes with a polygon library; false when the seed lies in no free area.
  bool FreeAreaOfSeed(std::vector<std::vector<CPoint>>& polygons);
  // Whether two lists of polygons cover the same area by parity, up to rounding.
  bool SameArea(const std::vector<std::vector<CPoint>>& a, const std::vector<std::vector<CPoint>>& b) const;
  int FindStartGuide();
  int NextGuide(int c);
  int Continuation(int c, int reach, bool closed);
  void ClosePolygon();
  void MarkTouchedDone();
  void Touch(int j) {
    DLine3& g = m_guides[static_cast<size_t>(j)];
    if ((g.flags & DLine3::kTouched) == 0) m_touched.push_back(j);
    g.flags |= DLine3::kTouched;
  }
  // Marks a guide done for good while tracing, counting it once.
  void SetDone(DLine3& g) {
    if (!g.IsDone()) ++m_nDone;
    g.flags = DLine3::kDone;
  }
  double TurnAngle(int i, int j) const;
  bool PointInPoly(const std::vector<CPoint>& poly, int px, int py);
  void PrepareInsideTest(const std::vector<CPoint>& poly);

  // Hatching (PlaneBuildHatch.cpp).
  void HatchFill();
  void HatchPass(int a);
  void HatchScanLine(int y);
  void HatchScanLines(int top, int bottom, int step);

  IPlaneFillDocument* pDoc;
  CPour* pPour;
  PlaneBuildOptions m_options;
  PlaneBuildCounters m_counters;
  CPlaneBuildGrid m_grid;
  std::vector<DLine3> m_guides;
  int m_nGuidesOptimised = 0;
  int m_nRefused = 0;
  DLine3 curGuide;
  int nCurGuide = -1;
  CRect rcBounds{0, 0, 1, 1};
  int m_pen = 0;
  std::vector<CPoint>* pPoly = nullptr;
  int nSteps = 0;
  std::unique_ptr<CProgressDlg> pProgress;
  std::unique_ptr<ProgressMeter> m_meter;
  int64_t m_nDone = 0;  // guides done while tracing
  std::vector<int> aCandidates;
  std::vector<int32_t> pCrossings;
  bool bStop = false;
  bool m_bCancelled = false;
  // The start search: guides by distance from the seed, and how far it got.
  std::vector<int> m_touched;  // guides touched during the polygon being traced
  std::vector<int> m_startOrder;
  size_t m_startNext = 0;
  // Set while the collectors give the obstacles' shapes (closed point lists, in m_shapes) instead
  // of guides.
  bool m_shapeMode = false;
  std::vector<std::vector<CPoint>> m_shapes;
  // Where the shapes of each earlier plane end in m_shapes, to name the plane a seed lies on.
  std::vector<std::pair<size_t, const CPour*>> m_planeShapesEnd;
  // Why the seed has no free area, for the failure message; empty when there is no such reason to give.
  std::string m_failReason;
  // The inside test of the polygon just closed: its edges by horizontal band.
  std::unique_ptr<PolygonInsideIndex> m_inside;
};
