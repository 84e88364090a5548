#include "core/GridArr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/DesignVersions.h"
#include "core/Units.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kCyan = RGB(0, 255, 255);

CGrid DefaultGrid(int i) {
  CGrid g;
  g.displayStepX = g.displayStepY = InchToUnitsD(0.1);
  g.snapStepX = g.snapStepY = (i == 1) ? InchToUnitsD(0.1) : InchToUnitsD(0.0125);
  g.displayMode = 2;
  g.snap = 1;
  return g;
}

bool ValidIndex(int i) { return i >= 0 && i < CGridArr::kGridCount; }

// A step typed or set by code: below 1 (or not a number) becomes 1, absurdly large the maximum.
double ClampStep(double v) {
  if (!(v >= 1.0)) return 1.0;
  return std::min(v, CGridArr::kMaxStep);
}

// A step read from a file: a value no grid can have (zero, negative, not finite) would stall
// drawing and snapping, so it falls back to the default step.
double RepairLoadedStep(double v, double fallback) {
  if (!std::isfinite(v) || v <= 0.0) return fallback;
  return ClampStep(v);
}

// One axis of SnapPoint: the nearest multiple of the step from the origin, halves away from the
// origin, formed in millimetres and truncated back into units.
int SnapAxis(int v, double step, int origin) {
  const int64_t half = static_cast<int64_t>(step * 0.5);
  const int64_t d = static_cast<int64_t>(v) - origin;
  const double mm = d >= 0 ? UnitsToMm(static_cast<double>(d + half))
                           : UnitsToMm(static_cast<double>(static_cast<int64_t>(v) - half - origin));
  const double stepMm = UnitsToMm(step);
  const double n = std::trunc(mm / stepMm);
  // The multiple may leave the int range when the origin lies far off; only the sum is clamped.
  const double units = std::trunc(n * stepMm * 100000.0);
  return ClampToInt32(static_cast<int64_t>(origin) + static_cast<int64_t>(std::clamp(units, -4e18, 4e18)));
}

// The largest p with p * step + origin <= 0 (step > 0). Counting up from 0 and then down gives
// that index; starting the count at an estimate gives the same index without the long walk.
int64_t FirstLineIndex(double step, double origin) {
  int64_t p = static_cast<int64_t>(std::floor(-origin / step));
  while (static_cast<double>(p) * step + origin < 0) ++p;
  while (static_cast<double>(p) * step + origin > 0) --p;
  return p;
}

// Steps in mm rounded to three decimals the way the line grid has always shown them.
double RoundedMm(double units) { return AtoF(StrFormat("%10.3f", UnitsToMm(units))); }

}  // namespace

CGridArr::CGridArr() { SetDefaults(); }

void CGridArr::SetDefaults() {
  flags_ = 0;
  color1_ = kWhite;
  color2_ = kGrey;
  for (int i = 0; i < kGridCount; ++i) grids_[i] = DefaultGrid(i);
}

void CGridArr::Serialize(Archive& ar, int version) {
  if (ar.IsStoring()) {
    for (const CGrid& g : grids_) {
      ar.WriteDouble(g.displayStepX);
      ar.WriteDouble(g.displayStepY);
      ar.WriteDouble(g.snapStepX);
      ar.WriteDouble(g.snapStepY);
      ar.WriteInt32(g.displayMode);
      ar.WriteInt32(g.snap);
    }
    ar.WriteUInt32(color1_);
    ar.WriteUInt32(color2_);
    ar.WriteInt32(flags_);
    ar.WriteInt32(flags_);
    return;
  }

  // Read everything first so that a truncated file leaves the grids as they were.
  CGrid read[kGridCount];
  COLORREF color1 = color1_;
  COLORREF color2 = color2_;
  int32_t flags = flags_;
  for (CGrid& g : read) {
    if (version < kDesignVersionUnits) {
      g.displayStepX = OldCoordToUnits(ar.ReadInt32());
      g.displayStepY = OldCoordToUnits(ar.ReadInt32());
      g.snapStepX = OldCoordToUnits(ar.ReadInt32());
      g.snapStepY = OldCoordToUnits(ar.ReadInt32());
      g.displayMode = ar.ReadInt32();
      g.snap = ar.ReadInt32();
      // The old records carry the colours in every grid; the last one counts.
      color1 = ar.ReadUInt32();
      color2 = ar.ReadUInt32();
    } else {
      g.displayStepX = ar.ReadDouble();
      g.displayStepY = ar.ReadDouble();
      g.snapStepX = ar.ReadDouble();
      g.snapStepY = ar.ReadDouble();
      g.displayMode = ar.ReadInt32();
      g.snap = ar.ReadInt32();
    }
  }
  if (version >= kDesignVersionUnits) {
    color1 = ar.ReadUInt32();
    color2 = ar.ReadUInt32();
  }
  if (version > kDesignVersionUnits) {
    flags = ar.ReadInt32();
    if (version == kDesignVersionCurrent) flags = ar.ReadInt32();
    // Every lookup of the current grid indexes the three grids by these bits.
    if ((flags & 0xF) >= kGridCount) flags &= ~0xF;
  }

  for (int i = 0; i < kGridCount; ++i) {
    const CGrid def = DefaultGrid(i);
    CGrid& g = read[i];
    g.displayStepX = RepairLoadedStep(g.displayStepX, def.displayStepX);
    g.displayStepY = RepairLoadedStep(g.displayStepY, def.displayStepY);
    g.snapStepX = RepairLoadedStep(g.snapStepX, def.snapStepX);
    g.snapStepY = RepairLoadedStep(g.snapStepY, def.snapStepY);
    grids_[i] = g;
  }
  color1_ = color1;
  color2_ = color2;
  flags_ = flags;
}

void CGridArr::Copy(const CGridArr& other) {
  for (int i = 0; i < kGridCount; ++i) grids_[i] = other.grids_[i];
  color1_ = other.color1_;
  color2_ = other.color2_;
}

void CGridArr::GetDisplayStep(int i, double* x, double* y) const {
  const bool ok = ValidIndex(i);
  *x = ok ? grids_[i].displayStepX : 0.0;
  *y = ok ? grids_[i].displayStepY : 0.0;
}

void CGridArr::SetDisplayStep(int i, double x, double y) {
  if (!ValidIndex(i)) return;
  grids_[i].displayStepX = ClampStep(x);
  grids_[i].displayStepY = ClampStep(y);
}

void CGridArr::GetSnapStep(int i, double* x, double* y) const {
  const bool ok = ValidIndex(i);
  *x = ok ? grids_[i].snapStepX : 0.0;
  *y = ok ? grids_[i].snapStepY : 0.0;
}

void CGridArr::SetSnapStep(int i, double x, double y) {
  if (!ValidIndex(i)) return;
  grids_[i].snapStepX = ClampStep(x);
  grids_[i].snapStepY = ClampStep(y);
}

void CGridArr::GetCurSnapStep(double* x, double* y) {
  CGrid& g = Cur();
  if (!(g.snapStepX >= 1.0)) g.snapStepX = 1.0;
  if (!(g.snapStepY >= 1.0)) g.snapStepY = 1.0;
  *x = g.snapStepX;
  *y = g.snapStepY;
}

int CGridArr::GetDisplayMode(int i) const { return ValidIndex(i) ? grids_[i].displayMode : 0; }

void CGridArr::SetDisplayMode(int i, int mode) {
  if (ValidIndex(i)) grids_[i].displayMode = mode;
}

void CGridArr::CycleCurDisplayMode() {
  int& mode = Cur().displayMode;
  mode = mode == 0 ? 1 : mode == 1 ? 2 : 0;
}

bool CGridArr::GetSnap(int i) const { return ValidIndex(i) && grids_[i].snap != 0; }

void CGridArr::SetSnap(int i, bool on) {
  if (ValidIndex(i)) grids_[i].snap = on ? 1 : 0;
}

void CGridArr::SetCurGrid(int i) {
  if (ValidIndex(i)) flags_ = (flags_ & ~0xF) | i;
}

void CGridArr::SetGuideFactor(int n) { flags_ = (flags_ & ~0xF0) | ((n & 0xF) << 4); }

void CGridArr::SetShowGuides(bool on) { flags_ = on ? (flags_ | kShowGuides) : (flags_ & ~kShowGuides); }

bool CGridArr::GetCurLinkedXY() const {
  const int i = GetCurGrid();
  return ValidIndex(i) && (flags_ & (1 << (kLinkedShift + i))) != 0;
}

void CGridArr::SetCurLinkedXY(bool on) {
  const int i = GetCurGrid();
  if (!ValidIndex(i)) return;
  const int32_t bit = 1 << (kLinkedShift + i);
  flags_ = on ? (flags_ | bit) : (flags_ & ~bit);
}

int CGridArr::SetGuidesFromNet(const IGridGuideSource& doc) {
  guides_ = doc.GetCurNetPinPositions();
  return static_cast<int>(guides_.size());
}

int CGridArr::GuideArm() const { return GetGuideFactor() * MmToUnits(5.08); }

CPoint CGridArr::SnapPoint(int x, int y, int originX, int originY) {
  const int arm = GuideArm();
  const CPoint* guideX = nullptr;
  const CPoint* guideY = nullptr;
  if (arm > 0 && !guides_.empty()) {
    double stepX, stepY;
    GetCurSnapStep(&stepX, &stepY);
    // The y step is the catch distance on both axes.
    const int64_t t = static_cast<int64_t>(stepY);
    int64_t bestDx = t;
    int64_t bestDy = t;
    for (const CPoint& p : guides_) {
      if (static_cast<int64_t>(p.y) - arm < y && y < static_cast<int64_t>(p.y) + arm) {
        const int64_t dx = std::llabs(static_cast<int64_t>(x) - p.x);
        if (dx < bestDx) {
          bestDx = dx;
          guideX = &p;
        }
      }
      if (static_cast<int64_t>(p.x) - arm < x && x < static_cast<int64_t>(p.x) + arm) {
        const int64_t dy = std::llabs(static_cast<int64_t>(y) - p.y);
        if (dy < bestDy) {
          bestDy = dy;
          guideY = &p;
        }
      }
    }
  }
  if (!GetCurSnap()) return {x, y};

  double stepX, stepY;
  GetCurSnapStep(&stepX, &stepY);
  const int sx = guideX ? guideX->x : SnapAxis(x, stepX, originX);
  const int sy = guideY ? guideY->y : SnapAxis(y, stepY, originY);
  return {sx, sy};
}

void CGridArr::Draw(DrawContext& dc, const ScreenMap& map, CPoint gridOrigin, const CRect& client) {
  const int zoom = map.Zoom();
  const int originX = ClampToInt32(static_cast<int64_t>(map.Scroll().x) + gridOrigin.x);
  const int originY = ClampToInt32(static_cast<int64_t>(map.Scroll().y) + gridOrigin.y);
  const CGrid& g = Cur();
  const double sx = g.snap ? g.snapStepX : g.displayStepX;
  const double sy = g.snap ? g.snapStepY : g.displayStepY;
  // Written so that a step that is not a number draws nothing as well.
  if (!(sx / zoom >= 4.0) || !(sy / zoom >= 4.0)) return;
  if (g.displayMode == 1)
    DrawDots(dc, sx, sy, originX, originY, client.right, client.bottom, zoom);
  else
    DrawLines(dc, sx, sy, originX, originY, client.right, client.bottom, zoom);
}

void CGridArr::DrawDots(DrawContext& dc, double sx, double sy, int originX, int originY, int width, int height,
                        int zoom) const {
  const COLORREF color = Cur().snap ? kCyan : kWhite;
  // Into (-step, 0]: the first dot column and row at or left of / above the window's edge.
  auto reduce = [](double origin, double step) {
    double r = std::fmod(origin, step);
    while (r > 0) r -= step;
    while (r <= -step) r += step;
    return r;
  };
  const double startY = reduce(originY, sy);
  double rx = reduce(originX, sx);
  double ry = startY;
  // The 4-pixel minimum step bounds the dots to a sixteenth of the window's pixels.
  for (;;) {
    dc.SetPixel(static_cast<int>(rx / zoom), static_cast<int>(ry / zoom), color);
    ry += sy;
    if (ry / zoom < height) continue;
    ry = startY;
    rx += sx;
    if (!(rx / zoom < width)) break;
  }
}

void CGridArr::DrawLines(DrawContext& dc, double sx, double sy, int originX, int originY, int width, int height,
                         int zoom) {
  if (!(sx / zoom >= 8.0) || !(sy / zoom >= 8.0)) return;
  color2_ = kGrey;
  const double sxm = RoundedMm(sx);
  const double sym = RoundedMm(sy);
  // A step under half a micrometre prints as 0.000 and would never advance.
  if (!(sxm > 0) || !(sym > 0)) return;
  const double ox = UnitsToMm(static_cast<double>(originX));
  const double oy = UnitsToMm(static_cast<double>(originY));

  const DcPen oldPen = dc.SelectPen(DcPen{PS_SOLID, 1, color2_});
  const int64_t baseX = MmToUnits(ox);
  for (int64_t p = FirstLineIndex(sxm, ox);; ++p) {
    const double mm = static_cast<double>(p) * sxm;
    if (std::fabs(mm * 100000.0) >= 2147483647.0) break;
    const int64_t g = (baseX + MmToUnits(mm)) / zoom;
    if (g > width) break;
    dc.MoveTo(static_cast<int>(g), 0);
    dc.LineTo(static_cast<int>(g), height);
  }
  const int64_t baseY = MmToUnits(oy);
  for (int64_t q = FirstLineIndex(sym, oy);; ++q) {
    const double mm = static_cast<double>(q) * sym;
    if (std::fabs(mm * 100000.0) >= 2147483647.0) break;
    const int64_t g = (baseY + MmToUnits(mm)) / zoom;
    if (g > height) break;
    dc.MoveTo(0, static_cast<int>(g));
    dc.LineTo(width, static_cast<int>(g));
  }
  dc.SelectPen(oldPen);
}

void CGridArr::DrawGuides(IGridView& view) const {
  const int arm = GuideArm();
  if (!GetShowGuides() || arm == 0 || guides_.empty()) return;
  DrawContext* dc = view.GetWindowDC();
  if (!dc) return;
  const ScreenMap map = ScreenMap::Of(view);

  const DcPen oldPen = dc->SelectPen(DcPen{PS_DASHDOT, 1, color2_});
  for (const CPoint& p : guides_) {
    const int64_t x = p.x;
    const int64_t y = p.y;
    dc->MoveTo(map.X(x - arm), map.Y(y));
    dc->LineTo(map.X(x + arm), map.Y(y));
    dc->MoveTo(map.X(x), map.Y(y - arm));
    dc->LineTo(map.X(x), map.Y(y + arm));
  }
  dc->SelectPen(oldPen);
}
