#include "io/dxf/ImportDxfToShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr double kScale = 1000.0;  // DXF value to thousandths
constexpr double kPi = 3.14159265359;

std::string TrimUpper(std::string s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The number at the start of the text, C locale; 0 when there is none.
double LeadingNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
  (void)ptr;
  return ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

int LeadingInt(const std::string& s) { return static_cast<int>(std::clamp(LeadingNumber(s), -1e9, 1e9)); }

int LinetypeCode(const std::string& name) {
  if (name == "DASHED") return 2;
  if (name == "HIDDEN") return 3;
  if (name == "CENTER") return 4;
  if (name == "DOT") return 5;
  if (name == "PHANTOM" || name == "DASHDOT" || name == "BORDER") return 6;
  if (name == "DIVIDE") return 7;
  return 1;
}

// Half away from zero, in 64 bits so that a value past the int range can be recognised.
int64_t Round64(double v) { return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

std::string CImportDxfToShapeDlg::ReadLine() {
  std::string line;
  if (!std::getline(m_file, line)) {
    m_eof = true;
    return {};
  }
  return TrimUpper(line);
}

bool CImportDxfToShapeDlg::ReadGroup(int& code, std::string& value) {
  std::string codeLine = ReadLine();
  if (m_eof) return false;
  code = LeadingInt(codeLine);
  if (code == 0) return false;
  value = ReadLine();
  return !m_eof || !value.empty();
}

int64_t CImportDxfToShapeDlg::Thousandths(const std::string& value) {
  const double v = LeadingNumber(value) * kScale;
  // Beyond this a point cannot become units of 32 bits.
  if (std::fabs(v) > 1e12) {
    m_outOfRange = true;
    return 0;
  }
  return Round64(v);
}

void CImportDxfToShapeDlg::AddPoint(int64_t x, int64_t y, int code) {
  const int64_t ux = x * 100, uy = y * 100;  // one DXF unit is 1 mm
  if (ux > INT32_MAX || ux < -INT32_MAX || uy > INT32_MAX || uy < -INT32_MAX) {
    m_outOfRange = true;
    return;
  }
  m_points.push_back({code, static_cast<int32_t>(ux), static_cast<int32_t>(uy)});
}

void CImportDxfToShapeDlg::ReadLineEntity() {
  int linetype = 1;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int code;
  std::string value;
  while (ReadGroup(code, value)) {
    switch (code) {
      case 6: linetype = LinetypeCode(value); break;
      case 10: x1 = Thousandths(value); break;
      case 20: y1 = Thousandths(value); break;
      case 11: x2 = Thousandths(value); break;
      case 21: y2 = Thousandths(value); break;
      default: break;
    }
  }
  AddPoint(x1, y1, kMoveTo);
  AddPoint(x2, y2, kMoveTo + linetype);
}

void CImportDxfToShapeDlg::ReadCircle(bool arc) {
  int64_t cx = 0, cy = 0, radius = 0;
  int start = 0, end = 360;
  // Angles are clamped to ten turns: no drawing needs more, and it bounds the points of one arc.
  int code;
  std::string value;
  while (ReadGroup(code, value)) {
    switch (code) {
      case 10: cx = Thousandths(value); break;
      case 20: cy = Thousandths(value); break;
      case 40: radius = Thousandths(value); break;
      case 50: if (arc) start = static_cast<int>(Round64(std::clamp(LeadingNumber(value), -3600.0, 3600.0))); break;
      case 51: if (arc) end = static_cast<int>(Round64(std::clamp(LeadingNumber(value), -3600.0, 3600.0))); break;
      default: break;
    }
  }
  if (arc) {
    if (end < start) end += 360;
    ArcPoints(cx, cy, radius, start, end, 1);
  } else {
    ArcPoints(cx, cy, radius, 0, 360, radius > 0 && radius < 11 ? 45 : 10);
  }
}

void CImportDxfToShapeDlg::ArcPoints(int64_t cx, int64_t cy, int64_t radius, int start, int end, int step) {
  for (int i = start; i <= end; i += step) {
    const double a = i * kPi / 180.0;
    AddPoint(Round64(std::cos(a) * static_cast<double>(radius)) + cx,
             Round64(std::sin(a) * static_cast<double>(radius)) + cy, i == start ? kMoveTo : kLineTo);
    if (m_eof || m_outOfRange) break;  // an entity cut off by the end of the file gives one point
  }
}

void CImportDxfToShapeDlg::ReadSolid() {
  int64_t c[4][2] = {};
  int code;
  std::string value;
  while (ReadGroup(code, value)) {
    if (code >= 10 && code <= 13) c[code - 10][0] = Thousandths(value);
    if (code >= 20 && code <= 23) c[code - 20][1] = Thousandths(value);
    if (code == 23) {
      AddPoint(c[0][0], c[0][1], kMoveTo);
      AddPoint(c[2][0], c[2][1], kLineTo);
      AddPoint(c[3][0], c[3][1], kLineTo);
      AddPoint(c[1][0], c[1][1], kLineTo);
      AddPoint(c[0][0], c[0][1], kLineTo);
      c[0][0] = c[2][0];
      c[0][1] = c[2][1];
      c[1][0] = c[3][0];
      c[1][1] = c[3][1];
    }
  }
}

void CImportDxfToShapeDlg::ReadPolyline() {
  bool closed = false, first = true;
  int64_t firstX = 0, firstY = 0;
  int code;
  std::string value;
  while (ReadGroup(code, value))
    if (code == 70) closed = (LeadingInt(value) & 1) != 0;
  while (!m_eof) {
    const std::string line = ReadLine();
    if (line == "SEQEND") {
      if (closed && !first) AddPoint(firstX, firstY, kLineTo);
      return;
    }
    if (line != "VERTEX") continue;
    int64_t x = 0, y = 0;
    while (ReadGroup(code, value)) {
      if (code == 10) x = Thousandths(value);
      if (code == 20) y = Thousandths(value);
    }
    AddPoint(x, y, first ? kMoveTo : kLineTo);
    if (first) {
      firstX = x;
      firstY = y;
      first = false;
    }
  }
}

bool CImportDxfToShapeDlg::ReadFile(const std::string& path) {
  m_points.clear();
  m_outOfRange = false;
  m_eof = false;
  m_file = std::ifstream(path, std::ios::binary);
  if (!m_file) return false;
  SkipByteOrderMark(m_file);
  // The header is looked through but nothing of it is used.
  while (!m_eof && ReadLine() != "$INSBASE") {
  }
  m_file = std::ifstream(path, std::ios::binary);
  if (!m_file) return false;
  SkipByteOrderMark(m_file);
  m_eof = false;
  while (!m_eof && ReadLine() != "ENTITIES") {
  }
  while (!m_eof && !m_outOfRange) {
    const std::string name = ReadLine();
    if (name == "LINE") ReadLineEntity();
    else if (name == "CIRCLE") ReadCircle(false);
    else if (name == "ARC") ReadCircle(true);
    else if (name == "SOLID") ReadSolid();
    else if (name == "POLYLINE") ReadPolyline();
  }
  m_file.close();
  if (m_outOfRange) m_points.clear();
  return !m_outOfRange;
}

void CImportDxfToShapeDlg::Browse() {
  FileDialogRequest request;
  request.defaultExt = "DXF";
  request.initialPath = "*.DXF";
  request.filter = "*.DXF";
  std::optional<std::string> chosen = Shell::Get().ChooseFile(request);
  if (!chosen) return;
  fileName = *chosen;
  shapeName = CDir::GetFileTitle(*chosen);
}

void CImportDxfToShapeDlg::DropDownLibraries(const CShapeLibArray& libs) {
  if (!libraryList.empty()) return;
  for (int i = 0; i < libs.GetLibraryCount(); ++i) libraryList.push_back(libs.GetLibraryName(i));
  std::sort(libraryList.begin(), libraryList.end());
}

void CImportDxfToShapeDlg::DropDownLayers(const CLayerArray& layers) {
  if (!layerList.empty()) return;
  for (int l = 1; l <= 30; ++l)
    if (l != 26) layerList.push_back(layers.GetLayerName(l));
}

bool CImportDxfToShapeDlg::OnOK(CShapeLibArray& libs) {
  if (fileName.empty() || shapeName.empty() || libraryName.empty()) return false;
  if (!ReadFile(fileName)) {
    Shell::Get().MessageBox(LoadResString(622), "", MB_OK);
    return false;
  }
  CShapeLib* lib = libs.FindLibrary(libraryName);
  if (!lib) {
    Shell::Get().MessageBox("There is no library \"" + libraryName + "\".", "", MB_OK | MB_ICONWARNING);
    return false;
  }
  const int s = lib->AddShape(shapeName);
  CShape& shape = *lib->GetShape(s);
  const int layer = std::clamp(LeadingInt(layerText), 0, CLineRec::kMaxLayer);
  shape.GetOutline().resize(m_points.size());
  for (size_t i = 0; i < m_points.size(); ++i) {
    const int n = static_cast<int>(i);
    shape.SetLineLayer(n, layer);
    // The DXF y axis points up, the board's down.
    shape.SetLinePoint(n, m_points[i].x, -m_points[i].y);
    shape.SetLinePen(n, m_points[i].code == kLineTo ? 1 : 0);
  }
  // A closing move draws nothing and the library file drops it; centring over it would move the
  // shape when the library is read again.
  shape.RemoveTrailingMoves();
  lib->CenterShape(s);
  std::string error;
  if (!libs.SaveFile(&error)) Shell::Get().MessageBox(error, "", MB_OK | MB_ICONWARNING);
  return true;
}
