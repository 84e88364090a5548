/*
 * Turns dialog fields into pads, a coil or a copy grid. It places rectangular and circular pad
 * arrays as vias in the current net with the default pad stack, and draws a spiral coil as points
 * on the current layer. It also checks the grid a copy-selected request asks for. Every Compute or
 * Check reads all its fields through one FieldReader, so only the first bad field's message comes
 * back. Counts and coordinate reach are tested before the document is touched. Refusals appear in
 * a warning box titled with the application name, and the caller stays open.
 */
#include "dialogs/PadArrays.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace pad_arrays {

// Inclusive at both ends: -kCoordRange and kCoordRange themselves lie inside.
bool InCoordRange(int64_t v) { return v >= -kCoordRange && v <= kCoordRange; }

std::string TooManyText(int limit) {
  return StrFormat("Too many objects: at most %d can be made at once.", limit);
}

std::string OutOfRangeText() { return "The array reaches outside the board's coordinate range."; }

}  // namespace pad_arrays

using namespace pad_arrays;

namespace {

void Refuse(const std::string& text) { Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING); }

// Degrees into thousandths of a degree, truncated; a huge value keeps its place on the circle.
int DegreesToAngle(double deg) { return TruncToInt(std::fmod(deg, 360000.0) * 1000.0); }

// The cursor measured from the grid origin, in the display unit, so a new field starts at the
// point under the cursor. The difference is taken in 64 bits and clamped to int32 before
// formatting.
std::string CursorText(const CKyraxDoc& doc, bool y) {
  const CPoint cursor = doc.GetCursor();
  const CPoint origin = doc.GetGridOrigin();
  return FormatLengthField(doc.m_nUnits, ClampToInt32(y ? int64_t{cursor.y} - origin.y : int64_t{cursor.x} - origin.x));
}

int DefaultPadStack(const CKyraxDoc& doc) {
  return doc.GetCacheLibrary().GetPadStacks().GetDefaultPadStack(doc.m_nPadComboMode);
}

// Every pad gets the same default pad stack and its own position and rotation. The current net's
// bounding box is recomputed once, after all pads are added.
void PlacePads(CKyraxDoc& doc, const std::vector<PadPlace>& pads) {
  const int padStack = DefaultPadStack(doc);
  CNetArray& nets = doc.GetNetList();
  for (const PadPlace& p : pads) nets.AddViaToCurNet(p.pos.x, p.pos.y, padStack, p.rotation, false);
  if (CNet* net = nets.GetCurNet()) net->CalcBoundingBox(&doc);
}

}  // namespace

// Starts at the cursor, with 100 mil spacing in the display unit, an 8 by 2 grid and no rotation.
CDlgAddPadArray::CDlgAddPadArray(CKyraxDoc& doc) : m_pDoc(&doc) {
  const int unit = doc.m_nUnits;
  m_strXStart = CursorText(doc, false);
  m_strYStart = CursorText(doc, true);
  m_strXDistance = m_strYDistance = FormatLengthField(unit, Units100Mil);
  m_strXCount = "8";
  m_strYCount = "2";
  m_strArrayRotation = m_strPadRotation = StrFormat("%3.3f", 0.0);
}

// Gives nullopt with the reason in *error when refused. Otherwise it gives the pad places row by
// row: for each row j, the columns i run from 0 to nx - 1.
std::optional<std::vector<PadPlace>> CDlgAddPadArray::Compute(std::string* error) const {
  const int unit = m_pDoc->m_nUnits;
  constexpr int range = static_cast<int>(kCoordRange);
  FieldReader fields(unit);
  const CPoint origin = m_pDoc->GetGridOrigin();
  // Start fields are read relative to the grid origin. The origin is added in 64 bits so a value
  // near the range edge cannot overflow.
  const int64_t x0 = int64_t{fields.Length("X Start", m_strXStart, -range, range)} + origin.x;
  const int64_t y0 = int64_t{fields.Length("Y Start", m_strYStart, -range, range)} + origin.y;
  const int64_t dx = fields.Length("X Distance", m_strXDistance, -range, range);
  const int64_t dy = fields.Length("Y Distance", m_strYDistance, -range, range);
  // Kept in 64 bits so nx * ny below cannot overflow; each count is at most kMaxPads.
  const int64_t nx = fields.Count("X Number of Pads", m_strXCount, 1, kMaxPads);
  const int64_t ny = fields.Count("Y Number of Pads", m_strYCount, 1, kMaxPads);
  const int arrayAngle = DegreesToAngle(fields.Number("Rotation Array", m_strArrayRotation, -360.0, 360.0, 3));
  const int padAngle = DegreesToAngle(fields.Number("Rotation Pads", m_strPadRotation, -360.0, 360.0, 3));
  if (!fields.Ok()) {
    if (error) *error = fields.Message();
    return std::nullopt;
  }
  std::vector<PadPlace> pads;
  if (nx <= 0 || ny <= 0) return pads;
  // The product has its own limit. If kMaxPads were 1000, 40 by 30 (1200 pads) would be refused
  // although each count alone passes.
  if (nx * ny > kMaxPads) {
    if (error) *error = TooManyText(kMaxPads);
    return std::nullopt;
  }
  for (int64_t j = 0; j < ny; ++j) {
    for (int64_t i = 0; i < nx; ++i) {
      // A leg longer than twice the range cannot end inside it, whatever the turn.
      const int64_t lx = i * dx;
      const int64_t ly = j * dy;
      bool inside = InCoordRange(lx / 2) && InCoordRange(ly / 2);
      CPoint p;
      if (inside) {
        // The grid offset is turned about the start point by the array angle. The shifted point is
        // tested in 64 bits before it is narrowed to int.
        p = RotatePoint(static_cast<int>(lx), static_cast<int>(ly), arrayAngle);
        inside = InCoordRange(x0 + p.x) && InCoordRange(y0 + p.y);
      }
      if (!inside) {
        if (error) *error = OutOfRangeText();
        return std::nullopt;
      }
      // Every pad gets the same pad rotation; only the positions turn with the array angle.
      pads.push_back({CPoint(static_cast<int>(x0 + p.x), static_cast<int>(y0 + p.y)), padAngle});
    }
  }
  return pads;
}

// Nothing is placed unless every field and every point passed. A refusal shows its message and
// keeps the dialog open.
bool CDlgAddPadArray::OnOK() {
  std::string error;
  const auto pads = Compute(&error);
  if (!pads) {
    Refuse(error);
    return false;
  }
  // The command that opened the dialog took the step as it began (and takes it back on Cancel).
  PlacePads(*m_pDoc, *pads);
  m_pDoc->SetModified();
  return true;
}

// A 12-pad full circle of half an inch radius around the cursor, with no rotation and no rotation
// increment.
void CDlgAddPadArrayCircular::Init(const CKyraxDoc& doc) {
  m_strCenterX = CursorText(doc, false);
  m_strCenterY = CursorText(doc, true);
  m_strRadius = FormatLengthField(doc.m_nUnits, InchToUnits(0.5));
  m_strFirstAngle = "0";
  m_strLastAngle = StrFormat("%6.3f", 360.0);
  m_strFirstRotation = StrFormat("%6.3f", 0.0);
  m_strCount = "12";
  m_bIncrementRotation = false;
}

std::optional<std::vector<PadPlace>> CDlgAddPadArrayCircular::Compute(const CKyraxDoc& doc, std::string* error) const {
  const int unit = doc.m_nUnits;
  constexpr int range = static_cast<int>(kCoordRange);
  FieldReader fields(unit);
  const CPoint origin = doc.GetGridOrigin();
  const int64_t cx = int64_t{fields.Length("Center X", m_strCenterX, -range, range)} + origin.x;
  const int64_t cy = int64_t{fields.Length("Center Y", m_strCenterY, -range, range)} + origin.y;
  const double r = fields.Length("Radius", m_strRadius, 0, range, true);
  const double first = fields.Number("Angle First Pad", m_strFirstAngle, -360.0, 360.0, 3);
  const double last = fields.Number("Angle Last Pad", m_strLastAngle, -360.0, 720.0, 3);
  double rot = fields.Number("Rotation First Pad", m_strFirstRotation, -360.0, 360.0, 3);
  const int n = fields.Count("Number of Pads", m_strCount, 1, kMaxPads);
  if (!fields.Ok()) {
    if (error) *error = fields.Message();
    return std::nullopt;
  }
  std::vector<PadPlace> pads;
  // An empty arc places nothing and reports no error. For example, first 90 and last 90 fail first
  // < last.
  if (!(first < last) || n <= 0) return pads;
  if (n > kMaxPads) {
    if (error) *error = TooManyText(kMaxPads);
    return std::nullopt;
  }
  // The step divides the arc by n, not n - 1, so the last pad falls one step short of last. For
  // example, 12 pads from 0 to 360 sit at 0, 30, ..., 330, and the pads at 0 and 360 never
  // coincide.
  const double step = (last - first) / n;
  for (int k = 0; k < n; ++k) {
    const double a = (first + k * step) * DegToRad;
    // sin gives the x offset and cos the y offset, so angle 0 puts a pad at (cx, cy + r).
    const int64_t x = cx + TruncToInt(std::sin(a) * r);
    const int64_t y = cy + TruncToInt(std::cos(a) * r);
    if (!InCoordRange(x) || !InCoordRange(y)) {
      if (error) *error = OutOfRangeText();
      return std::nullopt;
    }
    pads.push_back({CPoint(static_cast<int>(x), static_cast<int>(y)), DegreesToAngle(rot)});
    // With the increment on, each pad's rotation grows by the angular step: 12 pads over 0 to 360
    // from rotation 0 get 0, 30, ..., 330.
    if (m_bIncrementRotation) rot += step;
  }
  return pads;
}

// The undo step is saved only after Compute succeeded, so a refused placement records no step.
bool CDlgAddPadArrayCircular::Place(CKyraxDoc& doc) const {
  std::string error;
  const auto pads = Compute(doc, &error);
  if (!pads) {
    Refuse(error);
    return false;
  }
  doc.SaveUndo();
  PlacePads(doc, *pads);
  doc.SetModified();
  return true;
}

// Defaults: 1 mm inner and 10 mm outer diameter in the display unit, 10 windings, clockwise.
void CPlaceCoilDlg::Init(const CKyraxDoc& doc) {
  m_strInner = FormatLengthField(doc.m_nUnits, MmToUnits(1));
  m_strOuter = FormatLengthField(doc.m_nUnits, MmToUnits(10));
  m_strWindings = "10";
  m_bCounterClockwise = false;
}

// A start point at (cx, cy + inner/2), then one vertex every 2 degrees over windings full turns.
// The radius grows linearly from inner/2 to outer/2. For example, inner 1 mm, outer 10 mm and 10
// windings give end = 3600 and k up to 1800. The radius then grows 0.0025 mm per vertex and
// reaches 5 mm. The result is empty below kMinCoilInner or for no windings.
std::vector<CPoint> CPlaceCoilDlg::CoilVertices(int cx, int cy, int inner, int outer, int windings,
                                                bool counterClockwise) {
  std::vector<CPoint> points;
  if (inner < kMinCoilInner || windings <= 0) return points;
  const int64_t end = int64_t{windings} * 360;
  const double growth = (static_cast<double>(outer) - inner) / static_cast<double>(end);
  points.emplace_back(cx, ClampToInt32(int64_t{cy} + inner / 2));
  for (int64_t k = 0; k <= end / 2; ++k) {
    const int64_t g = counterClockwise ? end - 2 * k : 2 * k;
    // Counter-clockwise runs the angle down from end and stops once it falls below 2 degrees.
    if (g < (counterClockwise ? 2 : 0)) break;
    const double a = static_cast<double>(g) * DegToRad;
    const double radius = inner / 2.0 + static_cast<double>(k) * growth;
    points.emplace_back(ClampToInt32(cx + int64_t{TruncToInt(std::sin(a) * radius)}),
                        ClampToInt32(cy + int64_t{TruncToInt(std::cos(a) * radius)}));
  }
  return points;
}

// Returns the first refusal, or an empty string when AddCoil may draw.
std::string CPlaceCoilDlg::Check(const CKyraxDoc& doc) const {
  // A coil is drawn from its inner diameter up; below the smallest one there is nothing to draw.
  FieldReader fields(doc.m_nUnits);
  const int64_t inner = fields.Length("Inner Diameter", m_strInner, kMinCoilInner, static_cast<int>(kCoordRange));
  const int64_t outer = fields.Length("Outer Diameter", m_strOuter, kMinCoilInner, static_cast<int>(kCoordRange));
  fields.Count("Number of Windings", m_strWindings, 1, kMaxWindings);
  if (!fields.Ok()) return fields.Message();
  const CPoint c = doc.GetCursor();
  // Half the larger diameter plus one unit must fit on each side of the cursor. For example, a 10
  // mm outer diameter needs 5 mm and one unit of room in all four directions.
  const int64_t reach = std::max(inner, outer) / 2 + 1;
  if (!InCoordRange(int64_t{c.x} - reach) || !InCoordRange(int64_t{c.x} + reach) ||
      !InCoordRange(int64_t{c.y} - reach) || !InCoordRange(int64_t{c.y} + reach)) {
    return OutOfRangeText();
  }
  return {};
}

bool CPlaceCoilDlg::AddCoil(CKyraxDoc& doc) const {
  if (const std::string error = Check(doc); !error.empty()) {
    Refuse(error);
    return false;
  }
  // Check has read both: neither is refused here.
  const int inner = TryParseLength(doc.m_nUnits, m_strInner).value_or(0);
  const int outer = TryParseLength(doc.m_nUnits, m_strOuter).value_or(0);
  const int windings = ParseInt(m_strWindings).value_or(0);
  const CPoint c = doc.GetCursor();
  // Undo is saved only after Check passed, so a refusal leaves the document and its undo history
  // untouched.
  doc.SaveUndo();
  CDrawRecArray& lines = doc.GetDrawRecArray();
  const std::vector<CPoint> points = CoilVertices(c.x, c.y, inner, outer, windings, m_bCounterClockwise);
  const int layer = doc.GetCurLayer();
  for (size_t i = 0; i < points.size(); ++i) {
    lines.AddPoint(points[i].x, points[i].y, layer, i == 0 ? 0 : lines.GetCurPen(), 0);
  }
  lines.SelectAll(false);
  doc.SetModified();
  return true;
}

// Built once on first use. Init indexes it with kDefaultIncrementItem, which has to lie within its
// eight entries.
const std::vector<std::string>& CCopySelectedDlg::IncrementChoices() {
  static const std::vector<std::string> choices{"Default", "10", "20", "50", "100", "200", "500", "1000"};
  return choices;
}

void CCopySelectedDlg::Init(CopyArrayRequest& request) {
  request.columns = "2";
  request.rows = "2";
  request.increment = IncrementChoices()[static_cast<size_t>(kDefaultIncrementItem)];
}

// Returns the first refusal, or an empty string. Besides the fields, it checks the cell count and
// each side's span from the first copy to the last. For example, 3 columns at 10 mm span 20 mm.
std::string CCopySelectedDlg::Check(const CopyArrayRequest& request, int unit) {
  constexpr int range = static_cast<int>(kCoordRange);
  FieldReader fields(unit);
  const int64_t cols = fields.Count("Columns (X)", request.columns, 1, kMaxCopyCells);
  const int64_t rows = fields.Count("Rows (Y)", request.rows, 1, kMaxCopyCells);
  const int64_t dx = fields.Length("X Distance", request.xDistance, -range, range);
  const int64_t dy = fields.Length("Y Distance", request.yDistance, -range, range);
  if (!fields.Ok()) return fields.Message();
  // Both counts are at most kMaxCopyCells, so the 64-bit product cannot overflow.
  if (cols * rows > kMaxCopyCells) return TooManyText(kMaxCopyCells);
  // A single column or row spans nothing, so its distance is checked only as a field.
  if ((cols > 1 && !InCoordRange((cols - 1) * dx)) || (rows > 1 && !InCoordRange((rows - 1) * dy))) {
    return OutOfRangeText();
  }
  return {};
}
