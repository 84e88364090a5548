#include "io/dxf/ImportDxfToShape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/Dir.h"
#include "core/BoardLayers.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/DesktopText.h"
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

void CImportDxfToShapeDlg::AddSegment(const Vertex& a, const Vertex& b) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  const double chord = std::hypot(dx, dy);
  // A bulge this small bows the segment by less than a thousandth of its length.
  if (std::fabs(a.bulge) < 1e-6 || chord == 0) {
    AddPoint(b.x, b.y, kLineTo);
    return;
  }
  const double sweep = 4.0 * std::atan(a.bulge);  // signed, counter-clockwise positive
  // The centre lies off the chord's middle, to the left of a -> b for a counter-clockwise arc
  // of less than half a turn.
  const double off = chord * (1.0 - a.bulge * a.bulge) / (4.0 * a.bulge);
  const double cx = (static_cast<double>(a.x) + static_cast<double>(b.x)) / 2.0 - dy / chord * off;
  const double cy = (static_cast<double>(a.y) + static_cast<double>(b.y)) / 2.0 + dx / chord * off;
  const double radius = std::hypot(static_cast<double>(a.x) - cx, static_cast<double>(a.y) - cy);
  const double start = std::atan2(static_cast<double>(a.y) - cy, static_cast<double>(a.x) - cx);
  // One point per degree, as an ARC has.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * 180.0 / kPi)), 1, 360);
  for (int k = 1; k < steps && !m_outOfRange; ++k) {
    const double angle = start + sweep * k / steps;
    AddPoint(Round64(cx + radius * std::cos(angle)), Round64(cy + radius * std::sin(angle)), kLineTo);
  }
  AddPoint(b.x, b.y, kLineTo);
}

void CImportDxfToShapeDlg::AddPolyline(const std::vector<Vertex>& vertices, bool closed) {
  if (vertices.empty()) return;
  AddPoint(vertices[0].x, vertices[0].y, kMoveTo);
  for (size_t i = 1; i < vertices.size() && !m_outOfRange; ++i) AddSegment(vertices[i - 1], vertices[i]);
  if (closed && !m_outOfRange) AddSegment(vertices.back(), vertices[0]);
}

namespace {
// A bulge past this is a full circle of a radius no board holds.
double Bulge(const std::string& value) { return std::clamp(LeadingNumber(value), -1e6, 1e6); }
}  // namespace

void CImportDxfToShapeDlg::ReadPolyline() {
  bool closed = false, ended = false;
  std::vector<Vertex> vertices;
  int code;
  std::string value;
  while (ReadGroup(code, value))
    if (code == 70) closed = (LeadingInt(value) & 1) != 0;
  while (!m_eof) {
    const std::string line = ReadLine();
    if (line == "SEQEND") {
      ended = true;
      // Its own groups up to the next entity's name.
      while (ReadGroup(code, value)) {
      }
      break;
    }
    if (line != "VERTEX") continue;
    Vertex v;
    while (ReadGroup(code, value)) {
      if (code == 10) v.x = Thousandths(value);
      if (code == 20) v.y = Thousandths(value);
      if (code == 42) v.bulge = Bulge(value);
    }
    vertices.push_back(v);
  }
  // A polyline cut off by the end of the file keeps its vertices, unclosed.
  AddPolyline(vertices, closed && (!m_eof || ended));
}

void CImportDxfToShapeDlg::ReadLwPolyline() {
  // The vertices are groups of the entity itself: each 10 starts one, 20 and 42 belong to it.
  bool closed = false;
  std::vector<Vertex> vertices;
  int code;
  std::string value;
  while (ReadGroup(code, value)) {
    switch (code) {
      case 70: closed = (LeadingInt(value) & 1) != 0; break;
      case 10: vertices.push_back({Thousandths(value), 0, 0.0}); break;
      case 20: if (!vertices.empty()) vertices.back().y = Thousandths(value); break;
      case 42: if (!vertices.empty()) vertices.back().bulge = Bulge(value); break;
      default: break;
    }
  }
  AddPolyline(vertices, closed);
}

bool CImportDxfToShapeDlg::ReadFile(const std::string& path) {
  m_points.clear();
  m_skipped.clear();
  m_outOfRange = false;
  m_eof = false;
  m_file.close();
  m_file.open(path);
  if (!m_file) return false;
  SkipByteOrderMark(m_file);
  // The header is looked through but nothing of it is used.
  while (!m_eof && ReadLine() != "$INSBASE") {
  }
  // From the start again.
  m_file.close();
  m_file.open(path);
  if (!m_file) return false;
  SkipByteOrderMark(m_file);
  m_eof = false;
  while (!m_eof && ReadLine() != "ENTITIES") {
  }
  // After a group 0 the next line names an entity; an entity not read is passed over group by
  // group and counted while the section lasts.
  bool named = false, inSection = true;
  while (!m_eof && !m_outOfRange) {
    const std::string name = ReadLine();
    const bool isName = named;
    named = true;  // every reader stops after the group 0 of the next entity
    if (name == "LINE") ReadLineEntity();
    else if (name == "CIRCLE") ReadCircle(false);
    else if (name == "ARC") ReadCircle(true);
    else if (name == "SOLID") ReadSolid();
    else if (name == "POLYLINE") ReadPolyline();
    else if (name == "LWPOLYLINE") ReadLwPolyline();
    else if (isName && inSection && name != "ENDSEC") {
      if (name != "SEQEND" && !name.empty()) ++m_skipped[name];
      int code;
      std::string value;
      while (ReadGroup(code, value)) {
      }
    } else {
      if (name == "ENDSEC") inSection = false;
      named = name == "0";
    }
  }
  m_file.close();
  if (m_outOfRange) m_points.clear();
  return !m_outOfRange;
}

void CImportDxfToShapeDlg::Browse() {
  FileDialogRequest request;
  request.defaultExt = "DXF";
  request.initialPath = PathName::FromDesktop("*.DXF");
  request.filter = "*.DXF";
  std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
  if (!chosen) return;
  fileName = chosen->Bytes();
  // The file's name proposes the shape's: design text from here on. A name with a letter the design cannot
  // hold is refused by name and proposes nothing; the user types one.
  const PathName title = CDir::GetFileTitle(*chosen);
  std::string refused;
  if (const std::optional<std::string> name = title.ToDesignText(&refused)) {
    shapeName = *name;
  } else {
    Shell::Get().MessageBox(LettersRefusedMessage(DesktopText::FromUtf8(title.Bytes()), refused), "Import DXF",
                            MB_OK | MB_ICONWARNING);
  }
}

void CImportDxfToShapeDlg::FillLists(const CShapeLibArray& libs, const CLayerArray& layers) {
  libraryList.clear();
  for (int i = 0; i < libs.GetLibraryCount(); ++i) libraryList.push_back(libs.GetLibraryName(i));
  std::sort(libraryList.begin(), libraryList.end());
  layerList.clear();
  for (int l = 1; l <= 30; ++l)
    if (l != 26) layerList.push_back(layers.GetLayerName(l));
  // Left empty the outline would go to layer 0, which no view shows.
  if (layerText.empty()) layerText = layers.GetLayerName(kTopSilkLayer);
}

std::string CImportDxfToShapeDlg::SkippedText() const {
  if (m_skipped.empty()) return {};
  std::string text = "Not imported from the drawing:";
  const char* sep = " ";
  for (const auto& [name, count] : m_skipped) {
    text += sep + std::to_string(count) + " " + name;
    sep = ", ";
  }
  return text + ".";
}

bool CImportDxfToShapeDlg::OnOK(CShapeLibArray& libs) {
  static constexpr const char* kCaption = "Import DXF to Shape Library";
  // Blanks around the name are none of it: the user sees none, and "R1 " beside "R1" could never be told apart.
  const std::string name = Trim(shapeName);
  const char* missing = fileName.empty() ? "Import Filename" : Trim(libraryName).empty() ? "Add to Group in Library"
                        : name.empty() ? "Shape name" : nullptr;
  if (missing) {
    Shell::Get().MessageBox(std::string("Please fill in \"") + missing + "\".", kCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  const int layer = std::clamp(LeadingInt(layerText), 0, CLineRec::kMaxLayer);
  if (layer == 0) {
    Shell::Get().MessageBox("Please select a layer for the outline: layer 0 is never shown.", kCaption,
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!ReadFile(fileName)) {
    Shell::Get().MessageBox(LoadResString(622), "", MB_OK);
    return false;
  }
  // The libraries keep their names in capitals; the user may type them in any case.
  int found = -1;
  for (int i = 0; i < libs.GetLibraryCount() && found < 0; ++i) {
    if (CompareNoCase1252(libs.GetLibraryName(i), Trim(libraryName)) == 0) found = i;
  }
  if (found < 0) {
    Shell::Get().MessageBox("There is no library \"" + libraryName + "\".", "", MB_OK | MB_ICONWARNING);
    return false;
  }
  CShapeLib* lib = libs.EditLibrary(found);
  if (!lib) return false;
  // A name is one shape in its group: the browser, the parts and the library file go by it.
  const std::optional<int> added = lib->AddShape(name);
  m_nameTaken = !added;
  int s = added ? *added : lib->FindShape(name);
  if (m_nameTaken) {
    const std::string text = "The group \"" + lib->GetName() + "\" holds a shape \"" + lib->GetShapeName(s) +
                             "\" already.\n\nYes: replace that shape by the drawing.\nNo: type another name.";
    if (Shell::Get().MessageBox(text, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    m_nameTaken = false;
    *lib->GetShape(s) = CShape(lib->GetShapeName(s));
  }
  CShape& shape = *lib->GetShape(s);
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
  if (!m_skipped.empty()) Shell::Get().MessageBox(SkippedText(), kCaption, MB_OK | MB_ICONINFORMATION);
  return true;
}
