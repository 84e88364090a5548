// Writes the starter library file the program ships (data/Kyrax.SHP): common footprints in five
// libraries, with padstacks from the padstack builders and their automatic names.
//
//   make_starter_library [output path]    (default: the source tree's data/Kyrax.SHP)
//
// Run by hand after changing a footprint here; the output is committed. The file is written as
// the program itself leaves a library after loading it (shapes sorted, centred, shape-pad usage),
// so loading and saving it again gives the same bytes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Units.h"
#include "model/PadStack.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr int kSilkLayer = 21;
constexpr int kMaskExpansion = MmToUnits(0.05);
constexpr int kPasteExpansion = 0;
constexpr double kPi = 3.14159265358979323846;

// Millimetres to units; every size below is a whole 0.01 mm or finer.
constexpr int Mm(double mm) { return RoundToInt(mm * 100000.0); }

CRect Centred(int width, int height) { return CRect(-width / 2, -height / 2, width / 2, height / 2); }

class ShapeBuilder {
 public:
  ShapeBuilder(CShapeLib& lib, const std::string& name, int silkPen)
      : lib_(lib), index_(Add(lib, name)), pen_(silkPen) {}

  void Pin(int x, int y, int padStack) { lib_.GetShape(index_)->AddPad(x, y, padStack, 0); }

  // One silkscreen polyline through the points.
  void Silk(std::initializer_list<CPoint> points) { Silk(std::vector<CPoint>(points)); }
  void Silk(const std::vector<CPoint>& points) {
    bool first = true;
    for (const CPoint& p : points) {
      const int pen = first ? 0 : pen_;
      lib_.AddShapeLine(index_, p.x, p.y, static_cast<uint16_t>(pen | (kSilkLayer << 4)));
      first = false;
    }
  }
  void SilkRect(int left, int top, int right, int bottom) {
    Silk({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});
  }
  void SilkCircle(int cx, int cy, int r, int segments) {
    std::vector<CPoint> pts;
    for (int k = 0; k <= segments; ++k) pts.push_back(Polar(cx, cy, r, 360.0 * k / segments));
    Silk(pts);
  }

  // A point at angle degrees counter-clockwise from +x as seen on the screen (y grows downward).
  static CPoint Polar(int cx, int cy, int r, double degrees) {
    const double a = degrees * kPi / 180.0;
    return CPoint(cx + RoundToInt(r * std::cos(a)), cy - RoundToInt(r * std::sin(a)));
  }

 private:
  static int Add(CShapeLib& lib, const std::string& name) {
    const std::optional<int> index = lib.AddShape(name);
    // A group holds one shape of a name: a second footprint of it here is a mistake in the tables.
    if (!index) {
      std::fprintf(stderr, "two footprints named %s in %s\n", name.c_str(), lib.GetName().c_str());
      std::exit(1);
    }
    return *index;
  }

  CShapeLib& lib_;
  int index_;
  int pen_;
};

class LibraryBuilder {
 public:
  LibraryBuilder(CShapeLibArray& set, const std::string& name) {
    auto lib = std::make_unique<CShapeLib>(name);
    lib_ = lib.get();
    set.AddLibrary(std::move(lib));
  }

  CShapeLib& Lib() { return *lib_; }

  // A silkscreen pen of this library; its index.
  int Pen(int width) {
    std::vector<uint32_t>& pens = lib_->GetPens();
    for (size_t p = 1; p < pens.size(); ++p) {
      if (pens[p] == static_cast<uint32_t>(width)) return static_cast<int>(p);
    }
    pens.push_back(static_cast<uint32_t>(width));
    return static_cast<int>(pens.size() - 1);
  }

  int Add(CPadStack p) {
    p.SetShapePad();
    return lib_->GetPadStacks().FindOrAddPadStack(p);
  }
  // A rectangular land on top copper with its mask and paste openings.
  int SmdRect(int width, int height) {
    CPadStack p;
    p.MakeSmt(PAD_RECTANGLE, Centred(width, height), kMaskExpansion, kPasteExpansion);
    return Add(p);
  }
  // A plated hole; inner layers get a ring as wide as the outer pads.
  int Tht(int kind, int diameter, int hole) {
    CPadStack p;
    p.MakeThroughHole(kind, Centred(diameter, diameter), hole, (diameter - hole) / 2, kMaskExpansion);
    return Add(p);
  }
  // The pads of a through-hole part: pin 1 square, the other pins round.
  struct ThtPads {
    int first;
    int other;
  };
  ThtPads ThtPins(int diameter, int hole) {
    const int first = Tht(PAD_SQUARE, diameter, hole);
    return {first, Tht(PAD_ROUND, diameter, hole)};
  }

  // What loading would do: shape-pad usage, bounds, reference point at (0, 0), sorted names.
  void Finish() {
    for (int s = 0; s < lib_->GetPadStacks().GetCount(); ++s) lib_->GetPadStacks().SetShapePad(s);
    lib_->GetPadStacks().UpdateLayerMasks();
    lib_->CenterAllShapes();
    lib_->SortAllShapes();
    lib_->SetCurrentShape(0);
    lib_->SetCurrentPen(1);
  }

 private:
  CShapeLib* lib_ = nullptr;
};

// --- SMD passives: two lands at +-pitch / 2 on x, a silkscreen box around them ---

struct ChipSize {
  const char* code;
  double pitch;  // land centre to land centre
  double landX;
  double landY;
};

constexpr ChipSize kChips[] = {
    {"0402", 1.00, 0.55, 0.60},
    {"0603", 1.60, 0.90, 0.95},
    {"0805", 1.90, 1.20, 1.40},
    {"1206", 3.00, 1.20, 1.80},
};

void AddChip(LibraryBuilder& lb, const std::string& name, const ChipSize& c, int pen, int penWidth) {
  const int land = lb.SmdRect(Mm(c.landX), Mm(c.landY));
  ShapeBuilder sb(lb.Lib(), name, pen);
  const int half = Mm(c.pitch) / 2;
  sb.Pin(-half, 0, land);
  sb.Pin(half, 0, land);
  const int gap = Mm(0.15) + penWidth / 2;
  const int hx = half + Mm(c.landX) / 2 + gap;
  const int hy = Mm(c.landY) / 2 + gap;
  sb.SilkRect(-hx, -hy, hx, hy);
}

void BuildPassives(CShapeLibArray& set) {
  LibraryBuilder lb(set, "SMD Passives");
  const int penWidth = Mm(0.12);
  const int pen = lb.Pen(penWidth);
  for (const ChipSize& c : kChips) {
    AddChip(lb, std::string("R") + c.code, c, pen, penWidth);
    AddChip(lb, std::string("C") + c.code, c, pen, penWidth);
  }
  lb.Finish();
}

// --- SMD ICs ---

// Pin k (0-based) of n in a column at pitch, centred on y = 0.
int ColumnY(int k, int n, int pitch) { return (2 * k - (n - 1)) * pitch / 2; }

// Small-outline package: pins 1..n/2 down the left row, the rest up the right row; a body outline
// between the rows with its pin-1 corner cut.
void AddSo(LibraryBuilder& lb, int pins, double bodyLength, int pen) {
  const int pitch = Mm(1.27);
  const int row = Mm(5.40) / 2;
  const int land = lb.SmdRect(Mm(1.55), Mm(0.60));
  ShapeBuilder sb(lb.Lib(), StrFormat("SO-%d", pins), pen);
  const int n = pins / 2;
  for (int k = 0; k < n; ++k) sb.Pin(-row, ColumnY(k, n, pitch), land);
  for (int k = n - 1; k >= 0; --k) sb.Pin(row, ColumnY(k, n, pitch), land);
  const int hx = Mm(1.50);
  const int hy = Mm(bodyLength) / 2;
  const int cut = Mm(0.60);
  sb.Silk({{-hx + cut, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}, {-hx, -hy + cut}, {-hx + cut, -hy}});
}

void BuildIcs(CShapeLibArray& set) {
  LibraryBuilder lb(set, "SMD ICs");
  const int pen = lb.Pen(Mm(0.15));
  {
    // SOT-23: pins 1 and 2 on the lower row, pin 3 alone on the upper one.
    const int land = lb.SmdRect(Mm(0.60), Mm(0.90));
    ShapeBuilder sb(lb.Lib(), "SOT-23", pen);
    const int rowY = Mm(1.10);
    sb.Pin(-Mm(0.95), rowY, land);
    sb.Pin(Mm(0.95), rowY, land);
    sb.Pin(0, -rowY, land);
    sb.SilkRect(-Mm(1.45), -Mm(0.45), Mm(1.45), Mm(0.45));
  }
  AddSo(lb, 8, 4.90, pen);
  AddSo(lb, 14, 8.65, pen);
  AddSo(lb, 16, 9.90, pen);
  lb.Finish();
}

// --- Through-hole parts: pin 1 square ---

void AddDip(LibraryBuilder& lb, int pins, int pen) {
  const int pitch = Mm(2.54);
  const int row = Mm(7.62) / 2;
  const auto [first, other] = lb.ThtPins(Mm(1.60), Mm(0.80));
  ShapeBuilder sb(lb.Lib(), StrFormat("DIP-%d", pins), pen);
  const int n = pins / 2;
  for (int k = 0; k < n; ++k) sb.Pin(-row, ColumnY(k, n, pitch), k == 0 ? first : other);
  for (int k = n - 1; k >= 0; --k) sb.Pin(row, ColumnY(k, n, pitch), other);
  const int hx = Mm(2.60);
  const int hy = n * pitch / 2;
  const int notch = Mm(0.60);
  // The notch at the pin-1 end: a half circle into the body.
  std::vector<CPoint> outline = {{-hx, -hy}};
  constexpr int kSteps = 8;
  for (int s = 0; s <= kSteps; ++s) outline.push_back(ShapeBuilder::Polar(0, -hy, notch, 180.0 + 180.0 * s / kSteps));
  for (CPoint p : {CPoint(hx, -hy), CPoint(hx, hy), CPoint(-hx, hy), CPoint(-hx, -hy)}) outline.push_back(p);
  sb.Silk(outline);
}

// Three leads in line on x, pin 1 at -pitch.
ShapeBuilder AddInLine3(LibraryBuilder& lb, const char* name, int pen, int diameter, int hole, int pitch) {
  const auto [first, other] = lb.ThtPins(diameter, hole);
  ShapeBuilder sb(lb.Lib(), name, pen);
  sb.Pin(-pitch, 0, first);
  sb.Pin(0, 0, other);
  sb.Pin(pitch, 0, other);
  return sb;
}

void BuildThroughHole(CShapeLibArray& set) {
  LibraryBuilder lb(set, "Through-hole");
  const int pen = 1;  // the library's default 0.2 mm
  AddDip(lb, 8, pen);
  AddDip(lb, 14, pen);
  AddDip(lb, 16, pen);
  {
    // TO-92, leads in line: a D-shaped body, flat face towards +y.
    ShapeBuilder sb = AddInLine3(lb, "TO-92", pen, Mm(1.05), Mm(0.75), Mm(1.27));
    const int r = Mm(2.40);
    const double start = -std::asin(1.60 / 2.40) * 180.0 / kPi;  // the face at y = +1.6 mm
    std::vector<CPoint> outline;
    constexpr int kSteps = 16;
    for (int s = 0; s <= kSteps; ++s) outline.push_back(ShapeBuilder::Polar(0, 0, r, start + (180.0 - 2 * start) * s / kSteps));
    outline.push_back(outline.front());
    sb.Silk(outline);
  }
  {
    // TO-220 standing: the body seen from above, the tab at the back (-y).
    ShapeBuilder sb = AddInLine3(lb, "TO-220", pen, Mm(2.00), Mm(1.20), Mm(2.54));
    const int hx = Mm(5.20);
    sb.SilkRect(-hx, -Mm(3.00), hx, Mm(1.60));
    sb.Silk({{-hx, -Mm(1.80)}, {hx, -Mm(1.80)}});
  }
  lb.Finish();
}

// --- Pin headers at 2.54 mm: one column, or two with odd pins left and even pins right ---

void BuildConnectors(CShapeLibArray& set) {
  LibraryBuilder lb(set, "Connectors");
  const int pen = 1;
  const int pitch = Mm(2.54);
  const auto [first, other] = lb.ThtPins(Mm(1.70), Mm(1.00));
  for (int columns = 1; columns <= 2; ++columns) {
    for (int n = 2; n <= 10; ++n) {
      ShapeBuilder sb(lb.Lib(), StrFormat("HDR-%dX%02d", columns, n), pen);
      for (int k = 0; k < n; ++k) {
        for (int c = 0; c < columns; ++c) sb.Pin(c * pitch, k * pitch, k == 0 && c == 0 ? first : other);
      }
      const int half = pitch / 2;
      sb.SilkRect(-half, -half, (columns - 1) * pitch + half, (n - 1) * pitch + half);
    }
  }
  lb.Finish();
}

// --- Mounting holes: a plated hole with a ring for the screw head, a silkscreen circle ---

void BuildMechanical(CShapeLibArray& set) {
  LibraryBuilder lb(set, "Mechanical");
  const int pen = 1;
  struct Hole {
    const char* name;
    double hole;
    double pad;
  };
  for (const Hole& h : {Hole{"MH-M2.5", 2.70, 5.00}, Hole{"MH-M3", 3.20, 5.60}}) {
    const int ps = lb.Tht(PAD_ROUND, Mm(h.pad), Mm(h.hole));
    ShapeBuilder sb(lb.Lib(), h.name, pen);
    sb.Pin(0, 0, ps);
    sb.SilkCircle(0, 0, Mm(h.pad) / 2 + Mm(0.30), 32);
  }
  lb.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: make_starter_library [output path]\n");
    return 2;
  }
#ifdef KYRAX_SOURCE_DATA_DIR
  const std::string out = argc == 2 ? argv[1] : std::string(KYRAX_SOURCE_DATA_DIR) + "/" + kStarterLibraryFile;
#else
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_starter_library <output path>\n");
    return 2;
  }
  const std::string out = argv[1];
#endif
  // Any message from the model means a footprint here is wrong.
  ScriptedShell shell;
  ShellScope scope(shell);

  // SaveFile writes to the path of the last load, and refuses to replace a file it did not read:
  // the old output goes first, and the failed load of the missing file names the path.
  std::error_code ec;
  std::filesystem::remove(out, ec);
  CShapeLibArray set;
  set.LoadFile(out);
  set.SetName("Kyrax Starter");
  BuildPassives(set);
  BuildIcs(set);
  BuildThroughHole(set);
  BuildConnectors(set);
  BuildMechanical(set);
  set.SetCurrentLibrary(0);

  for (const auto& m : shell.messages) std::fprintf(stderr, "message: %s\n", m.text.c_str());
  if (!shell.messages.empty()) return 1;
  std::string error;
  if (!set.SaveFile(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int shapes = 0;
  for (int i = 0; i < set.GetLibraryCount(); ++i) shapes += set.GetLibrary(i)->GetShapeCount();
  std::printf("%s: %d libraries, %d shapes\n", out.c_str(), set.GetLibraryCount(), shapes);
  return 0;
}
