#include "engines/fill/PlaneBuild.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/Geometry.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "engines/fill/PlaneFillDocument.h"
#include "engines/fill/PolygonInsideIndex.h"
#include "model/Pour.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace {

constexpr unsigned kIdsFillFailure = 349;  // "Error. Fill Plane Failure."
constexpr int kOldFillPen = 30000;         // 0.3 mm
constexpr int kFillPen = 30100;            // 0.301 mm
constexpr int kErrorStart = -254000;       // -2.54 mm

double SecondsSince(std::chrono::steady_clock::time_point& t) {
  const auto now = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(now - t).count();
  t = now;
  return s;
}

std::string Format(const char* format, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

void Message(const std::string& text, unsigned style = MB_OK) {
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), style);
}

}  // namespace

CPlaneBuild::CPlaneBuild(IPlaneFillDocument* doc, CPour* pour, const PlaneBuildOptions& options)
    : pDoc(doc), pPour(pour), m_options(options) {
  Run();
}

CPlaneBuild::~CPlaneBuild() = default;

void CPlaneBuild::Status(const std::string& text) {
  if (pProgress) pProgress->SetStatus(text);
}

void CPlaneBuild::Stage(RunStage stage) {
  // Where each stage starts on the bar, in thousandths: their shares of the time of a run on a large board
  // (bench/PlaneFillBench.cpp).
  static constexpr int kStart[] = {0, 60, 310, 325, 475, 970, 975, ProgressMeter::kScale};
  if (!m_meter) return;
  m_meter->SetStage(kStart[stage], kStart[stage + 1]);
  m_meter->Report(0, 1);
}

bool CPlaneBuild::Progress(int64_t done, int64_t total) { return m_meter && m_meter->Report(done, total); }

std::string CPlaneBuild::TraceStatus(int64_t walked, int64_t guides) {
  return Format("Tracing the plane's edges: %lld of %lld guidelines", static_cast<long long>(walked),
                static_cast<long long>(guides));
}

void CPlaneBuild::CloseProgress() {
  m_meter.reset();
  if (pProgress) {
    pProgress->DestroyWindow();
    pProgress.reset();
  }
}

int CPlaneBuild::LastNet() const { return pDoc->GetNetList().GetSize() - 1; }

CRect CPlaneBuild::Window() const {
  CRect w = rcBounds;
  w.InflateRect(kWindowMargin, kWindowMargin);
  return w;
}

void CPlaneBuild::Run() {
  CNetArray& nets = pDoc->GetNetList();
  CPour& pour = *pPour;
  const int found = nets.FindNet(pour.GetNetName());
  if (found >= 0) pour.SetNet(found);
  if (pour.GetPenWidth() == kOldFillPen) pour.SetPenWidth(kFillPen);

  pProgress = std::make_unique<CProgressDlg>(0);
  pProgress->Create();
  m_meter = std::make_unique<ProgressMeter>(pProgress.get());
  pProgress->SetWindowText(Format("Build Plane: %s; Layer: %d; Net: %s", pour.GetName().c_str(), pour.GetLayer(),
                                  pour.GetNetName().c_str()));
  // The status line is the first text the user reads in the window: the user's words, not the engine's.
  Status("Collecting the copper around the plane");
  pDoc->SetStatusPaneText(pour.GetName());

  m_guides.clear();
  nCurGuide = 0;
  aCandidates.assign(kMaxCandidates, 0);
  pCrossings.clear();

  pour.SetErrorPos(CPoint(kErrorStart, kErrorStart));
  pour.SetErrorCount(0);
  pour.ClampParameters();
  pour.ClearFill();
  pDoc->ClearMessageLines();

  rcBounds = pour.GetOutlineRect();
  m_pen = pour.GetPenWidth();
  if (pour.GetOutline().size() < 3 || rcBounds.Width() < m_pen || rcBounds.Height() < m_pen) {
    CloseProgress();
    return;
  }
  const CPoint seed = pour.GetSeed();
  if (!nets.TestSeedPoint(seed.x, seed.y, pour)) {
    Message(Format("%s\n\n%s", LoadResString(kToolMoveSeed).c_str(), pour.GetName().c_str()));
    CloseProgress();
    pDoc->SetTool(kToolMoveSeed);
    return;
  }

  auto clock = std::chrono::steady_clock::now();
  nSteps = 0;
  Stage(kStageCollect);
  GuidesClear();
  GuidesAddOutline();
  if (pour.GetNet() > LastNet()) pour.SetNet(LastNet());
  Status("Planes it overlaps");
  GuidesAddOverlappingPlaneGuides();
  for (int i = 0; i < nets.GetSize(); ++i) {
    Status(Format("Add Net:%d", i));
    if (i != pour.GetNet()) GuidesAddNet(i);
    Progress(i + 1, nets.GetSize());
  }
  const int lowest = pour.GetExcludeNet0() ? 1 : 0;
  if (pour.GetNet() >= lowest && pour.GetThermalPads()) GuidesAddThermals(pour.GetNet());
  if (m_nRefused > 0) {
    // One report for the whole collection, not one per refused guide.
    Message("Error: CPlaneBuild::GuidesAdd(DLine3 l)");
    pour.SetErrorCount(pour.GetErrorCount() + 1);
  }

  m_counters.guidesCollected = static_cast<int64_t>(m_guides.size());
  m_counters.collectSeconds = SecondsSince(clock);
  Status(Format("Optimize %d guidelines", static_cast<int>(m_guides.size())));
  Stage(kStageOptimise);
  GuidesOptimize();
  m_counters.optimiseSeconds = SecondsSince(clock);
  m_nGuidesOptimised = static_cast<int>(m_guides.size());
  Status(Format("Sorting %d guidelines", m_nGuidesOptimised));
  Stage(kStageGrid);
  // Each guide once per answer: a repeat would cross the cut segment again at a point rounded
  // anew, and could throw away the candidates already found there.
  m_grid.BuildAll(rcBounds, m_guides.data(), m_nGuidesOptimised, true);
  m_counters.gridSeconds = SecondsSince(clock);

  curGuide = DLine3{};
  Status(Format("Building (%d) lines", m_nGuidesOptimised));
  Stage(kStageTrace);
  if (pour.GetErrorCount() == 0) TracePolygons();
  m_counters.queryEntries = m_grid.GetQueryEntries();
  if (m_bCancelled) {
    // Half a plane is no plane: the writers see it unfilled and say so.
    pour.ClearFill();
    CloseProgress();
    pDoc->RedrawAllViews();
    return;
  }
  // Every walk is checked against the seed's free area as the polygon library finds it. A walk
  // that could not close, or closed around other area, gives way to the library's boundary; only
  // a seed in no free area fails the fill.
  m_counters.traceSeconds = SecondsSince(clock);
  if (m_nRefused == 0) {
    Stage(kStageLibrary);
    std::vector<std::vector<CPoint>> area;
    const bool found = FreeAreaOfSeed(area);
    m_counters.libraryAreaSeconds = SecondsSince(clock);
    Stage(kStageCompare);
    Status("Checking the traced area");
    if (!found) {
      if (pour.GetErrorCount() == 0) pour.SetErrorPos(pour.GetSeed());
      pour.SetErrorCount(std::max(1, pour.GetErrorCount()));
    } else if (pour.GetErrorCount() > 0 || !SameArea(pour.GetFilledPolygons(), area)) {
      ++m_counters.freeAreaFills;
      pour.ClearFill();
      for (std::vector<CPoint>& poly : area) pour.AddFilledPolygon(std::move(poly));
      pour.SetErrorCount(0);
      pour.SetErrorPos(CPoint(kErrorStart, kErrorStart));
    }
  }
  m_counters.freeAreaSeconds = SecondsSince(clock);

  if (pour.GetErrorCount() > 0) {
    pour.ClearFill();
    // Which plane, and why, where the run can tell: a design just opened fills one plane after another.
    std::string text = LoadResString(kIdsFillFailure);
    if (!m_failReason.empty()) text += "\n\n" + PlaneLabel(pour, nets) + "\n\n" + m_failReason;
    Message(text);
  } else {
    Stage(kStageHatch);
    HatchFill();
  }
  m_counters.hatchSeconds = SecondsSince(clock);
  if (m_meter) m_meter->Finish();
  GuidesClear();
  CloseProgress();
  pDoc->RedrawAllViews();
}

// ---- shared geometry ----

// The direction of the vector in degrees, with pi written as the caller always wrote it.
static double Direction(double x1, double y1, double x2, double y2, double pi) {
  const double dx = x2 - x1;
  const double dy = y1 - y2;
  if (dx == 0) {
    if (y1 > y2) return 90;
    if (y2 > y1) return 270;
    return 0;
  }
  if (dy == 0) return x2 > x1 ? 0 : 180;
  const double a = std::atan(std::fabs(dy) / std::fabs(dx)) * 180 / pi;
  if (dx > 0) return y1 > y2 ? a : 360 - a;
  return y1 > y2 ? 180 - a : 180 + a;
}

double CPlaneBuild::DirectionAngle(double x1, double y1, double x2, double y2) {
  return Direction(x1, y1, x2, y2, 3.141592654);
}

double CPlaneBuild::GuideAngle(const DLine3& g) { return Direction(g.x1, g.y1, g.x2, g.y2, 3.14159265359); }

CPoint CPlaneBuild::RotateByDegrees(int x, int y, double a) {
  if (a == 0) return {x, y};
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  if (a == 0) return {x, y};
  if (a == 90) return {y, -x};
  if (a == 180) return {-x, -y};
  if (a == 270) return {-y, x};
  const double t = -a * std::numbers::pi / 180;
  const double c = std::cos(t), s = std::sin(t);
  return {RoundToInt(x * c - y * s), RoundToInt(x * s + y * c)};
}

int CPlaneBuild::GuideLength(int x1, int y1, int x2, int y2) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

CRect CPlaneBuild::PolygonBounds(const std::vector<CPoint>& points) {
  CRect b(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (const CPoint& p : points) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

bool CPlaneBuild::IsPointInPolygon(const std::vector<CPoint>& points, int px, int py) {
  for (const CPoint& p : points) {
    if (p.x == px && p.y == py) return true;
  }
  // The ray runs left past the polygon, so points at negative coordinates test as well.
  int far = 0;
  for (const CPoint& p : points) far = std::min(far, p.x - 1);
  bool inside = false;
  for (size_t i = 1; i < points.size(); ++i) {
    CPoint a = points[i - 1], b = points[i];
    if (a.y > b.y) std::swap(a, b);
    if (!(a.y < py && py <= b.y)) continue;
    int out[2];
    if ((a.x < px && b.x < px) || SegmentIntersection(a.x, a.y, b.x, b.y, px, py, far, py, out)) inside = !inside;
  }
  return inside;
}

int CPlaneBuild::GuideKind(double angle) {
  if (angle == 0) return 0;
  if (angle < 90) return 1;
  if (angle == 90) return 2;
  if (angle < 180) return 3;
  if (angle == 180) return 4;
  if (angle < 270) return 5;
  if (angle == 270) return 6;
  return 7;
}

void CPlaneBuild::GuidesAdd(const DLine3& l) {
  if (m_shapeMode) return;
  if (static_cast<int>(m_guides.size()) >= kMaxGuides) {
    ++m_nRefused;
    return;
  }
  m_guides.push_back(l);
}
