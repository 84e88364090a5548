/*
 * Imports a DOS project into the open document: the .CMP component list becomes components and
 * shape names, the .PLY file's 10-byte records become m_records, and the steps that Import calls
 * turn them into the board, placed and rotated components, nets, vias, tracks and planes. Entry 0
 * of m_records stays empty, so file record k is entry k + 1. Group i + 1 holds the records of
 * component i, so shapeless components are dropped only at the very end. The frame must be read
 * before the outline is built, and positions must be set before rotations are tried.
 */
#include "io/legacy/ImportPly.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "io/netlist/NetlistText.h"
#include "nets/NetArray.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Flag bit set on every component read from the component list.
constexpr uint32_t kFromNetlist = 0x4000000;

// Returns characters first through last, inclusive, of a fixed-column line, with trailing blanks
// and tabs cut; substr stops at a short line's end, and a line ending before first gives an empty
// field. Example: the line "R1" gives "R1" for columns 0-11 and "" for columns 20-31.
std::string Field(const std::string& line, size_t first, size_t last) {
  if (first >= line.size()) return {};
  std::string f = line.substr(first, last - first + 1);
  while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.pop_back();
  return f;
}

}  // namespace

CImportPly::CImportPly(CKyraxDoc& doc, DosLayerMapRunner& ui, const CShapeLibArray* libraries,
                       std::string programFolder)
    : CImportLmcDrawing(doc, ui, libraries, std::move(programFolder)) {
  m_ply = true;
  // Symbol records start at entry 13, after the frame entries 2, 5, 8 and 11; ReadPly indexes the
  // symbols from the same entry.
  m_firstSymbol = 13;
}

bool CImportPly::ReadSettings(const std::string& path) { return CImportLmcDrawing::ReadSettings(path); }

bool CImportPly::ReadCmp(const std::string& path) {
  // The project's file with ".CMP" for its extension; a dot in a folder or in the name before the
  // extension is part of the name.
  const std::string cmpPath =
      CDir::FindFileAnyCase(PathName::FromDesktop(netlist_text::WithExtension(path, ".CMP"))).Bytes();
  InputFile in(cmpPath);
  if (!in) {
    Shell::Get().MessageBox("'CMP' File not found:\n" + cmpPath, "Load CMP File", MB_OK | MB_ICONWARNING);
    return false;
  }
  SkipByteOrderMark(in);
  // The component list stands for the netlist: a newer one is offered for reloading.
  m_doc.m_timeNetlist = netlist_text::ModifiedTime(cmpPath);
  CComponentArray& comps = m_doc.GetComponentArray();
  std::string line;
  while (std::getline(in, line)) {
    // The CR of a CR LF line is cut here because Field trims only blanks and tabs and would leave
    // the CR in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    comps.AddNew();
    const int c = comps.GetSize() - 1;
    comps.SetFlags(c, kFromNetlist, true);
    // Columns 0-11 fill text 1, columns 20-31 fill text 0 and columns 40-47 give the shape name; a
    // short line leaves the later fields empty.
    comps.SetText(c, 1, Field(line, 0, 11));
    comps.SetText(c, 0, Field(line, 20, 31));
    m_shapeNames.push_back(Field(line, 40, 47));
    // m_componentCount bounds every later per-component loop.
    ++m_componentCount;
  }
  return true;
}

bool CImportPly::ReadPly(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // Only whole 10-byte records are read: a 125-byte file gives 12 records and its last 5 bytes are
  // ignored.
  const size_t n = bytes.size() / 10;
  m_records.assign(n + 1, DosRecord{});  // entry 0 stays empty; file record k is entry k + 1
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* b = &bytes[k * 10];
    DosRecord& r = m_records[k + 1];
    // Each record is five little-endian 16-bit words: flags, attr, x and y (both signed), and net.
    r.flags = static_cast<uint16_t>(b[0] | b[1] << 8);
    r.attr = static_cast<uint16_t>(b[2] | b[3] << 8);
    r.x = static_cast<int16_t>(b[4] | b[5] << 8);
    r.y = static_cast<int16_t>(b[6] | b[7] << 8);
    r.net = static_cast<uint16_t>(b[8] | b[9] << 8);
  }
  IndexSymbolsFrom(13, m_componentCount);
  return true;
}

void CImportPly::SetBoardFromFrame() {
  // The frame is file records 1, 4, 7 and 10 (entries 2, 5, 8 and 11); a shorter file has none.
  if (m_records.size() < 12) m_records.resize(12);
  // The origin and size lie 8 DOS units inside the frame. Example: record 1 at (100, 200), record
  // 7 at x 900 and record 4 at y 700 give origin (108, 208), width 784 and height 484.
  const int ox = m_records[2].x + 8, oy = m_records[2].y + 8;
  const int width = m_records[8].x - m_records[2].x - 16;
  const int height = m_records[5].y - m_records[2].y - 16;
  for (size_t i = 1; i < m_records.size(); ++i) {
    // Every entry, the frame included, moves by the origin; the unsigned cast wraps the difference
    // back to 16 bits, so in the example record 1 ends at (-8, -8).
    m_records[i].x = static_cast<int16_t>(static_cast<uint16_t>(m_records[i].x - ox));
    m_records[i].y = static_cast<int16_t>(static_cast<uint16_t>(m_records[i].y - oy));
  }
  m_doc.SetBoardSize(DosToUnits(width), DosToUnits(height));
  m_doc.SetScrollOffset(0, 0);
}

// Needs SetBoardFromFrame first because it reads the shifted frame corners less 8: in that example
// record 4's y of 492 gives the outline height 484. The five points close the rectangle, the first
// with pen 0 and the rest with pen 1.
void CImportPly::MakeBoardOutline() {
  auto D = [](int v) { return DosToUnits(v); };
  const DosRecord &r4 = m_records[5], &r7 = m_records[8], &r10 = m_records[11];
  const CPoint pts[5] = {{0, 0}, {0, D(r4.y - 8)}, {D(r7.x - 8), D(r7.y - 8)}, {D(r10.x - 8), 0}, {0, 0}};
  std::vector<CLineRec>& outline = m_doc.GetBoardOutline();
  outline.clear();
  for (int i = 0; i < 5; ++i) {
    CLineRec rec;
    rec.SetPen(i == 0 ? 0 : 1);
    rec.x = pts[i].x;
    rec.y = pts[i].y;
    outline.push_back(rec);
  }
}

// True unless index i is listed in m_shapeless; each call does a linear search.
bool CImportPly::HasShape(int i) const {
  return std::find(m_shapeless.begin(), m_shapeless.end(), i) == m_shapeless.end();
}

// Returns the origin for an empty group. A group with a through-hole pad (pad entry below 16) and
// no SMD pad takes the first through-hole pad's position; any other group takes the centre of its
// records' bounding box, rounded toward the minimum. Example: records spanning x 10..31 and y
// 0..20 with an SMD pad give (20, 10).
CPoint CImportPly::GroupReferencePoint(int g) const {
  auto [first, last] = Group(g);
  if (first < 0) return {0, 0};
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  bool smd = false;
  int firstTht = -1;
  for (int j = first; j <= last; ++j) {
    const DosRecord& r = m_records[j];
    minX = std::min<int>(minX, r.x);
    maxX = std::max<int>(maxX, r.x);
    minY = std::min<int>(minY, r.y);
    maxY = std::max<int>(maxY, r.y);
    if (!r.IsPad()) continue;
    if (r.PadEntry() >= 16) smd = true;
    else if (firstTht < 0) firstTht = j;
  }
  if (!smd && firstTht >= 0) return {m_records[firstTht].x, m_records[firstTht].y};
  return {minX + (maxX - minX) / 2, minY + (maxY - minY) / 2};
}

void CImportPly::PlaceComponents() {
  CComponentArray& comps = m_doc.GetComponentArray();
  // Component i is group i + 1; the DOS point is scaled by 1984, and shapeless components keep
  // their position.
  for (int i = 0; i < m_componentCount && i < comps.GetSize(); ++i) {
    if (!HasShape(i)) continue;
    const CPoint p = GroupReferencePoint(i + 1);
    comps.SetPos(i, p.x * 1984, p.y * 1984);
  }
}

void CImportPly::RotateComponents() {
  CComponentArray& comps = m_doc.GetComponentArray();
  const CShapeLib& lib = m_doc.GetCacheLibrary();
  const int tolerance = MmToUnits(0.2);
  // Tries the shape turned 0 to 3 steps of 90000 and sets the first turn whose pins, in order, lie
  // within the tolerance of the group's pads relative to the component's position; when none fits,
  // the rotation is left unchanged.
  for (int i = 0; i < m_componentCount && i < comps.GetSize(); ++i) {
    const CShape* shape = HasShape(i) ? lib.GetShape(comps.GetShapeIndex(i)) : nullptr;
    if (!shape) continue;
    // The work is done on a copy, mirrored in x for a mirrored component, so the cached shape is
    // not changed.
    CShape copy(*shape);
    if (comps.IsMirrored(i)) {
      for (CShapePadRec& pin : copy.GetPins()) pin.x = -pin.x;
      for (CLineRec& line : copy.GetOutline()) line.x = -line.x;
    }
    const CPoint pos = comps.GetPos(i);
    auto [first, last] = Group(i + 1);
    for (int k = 0; k < 4 && first >= 0; ++k) {
      // Rotations accumulate on the copy, so at step k it has been turned k times.
      if (k > 0) copy.Rotate(90000);
      bool fits = true;
      int n = 0;
      for (int j = first; j <= last && fits; ++j) {
        const DosRecord& r = m_records[j];
        if (!r.IsPad()) continue;
        // More pads than pins rejects this turn, while fewer pads than pins can still fit.
        if (n >= copy.GetPinCount()) {
          fits = false;
          break;
        }
        const CPoint pin = copy.GetPins()[n++].GetPos();
        const int cx = DosToUnits(r.x) - pos.x, cy = DosToUnits(r.y) - pos.y;
        // The window is half-open: a pin exactly one tolerance past the pad's point misses.
        fits = pin.x >= cx - tolerance && pin.x < cx + tolerance && pin.y >= cy - tolerance && pin.y < cy + tolerance;
      }
      if (fits) {
        // Step 0 leaves the rotation that is already set.
        if (k > 0) comps.SetRotation(i, k * 90000);
        break;
      }
    }
  }
}

void CImportPly::AddPlane(OpenPlane& plane) {
  // Each plane is emitted only once: open is cleared before any return, so a repeated call adds
  // nothing.
  if (!plane.open) return;
  plane.open = false;
  const int layer = m_layerMap[plane.dosLayer];
  if (layer < 1) return;
  int width = plane.pen > 0 ? m_pens[plane.pen] : 0;
  // The pen's width is used only between 0.1 and 1.0 mm; pen 0 or any other width falls back to
  // 0.3 mm.
  if (plane.pen == 0 || width < MmToUnits(0.1) || width > MmToUnits(1.0)) width = MmToUnits(0.3);
  const CRect& b = plane.box;
  auto pour = std::make_unique<CPour>(plane.net, layer, b.left + Units50Mil, b.top + Units50Mil, 1, width, 2 * width,
                                      45000);
  pour->SetThermalPads(true);
  // The outline is the plane's bounding box, closed by repeating its first corner.
  pour->Outline() = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}};
  m_doc.GetPlanes().push_back(std::move(pour));
}

void CImportPly::BuildDrawing() {
  CNetArray& nets = m_doc.GetNetList();
  // The net of each symbol record (its low 12 bits) is made current before any copper is drawn.
  for (int j = m_firstSymbol; j < m_symbolEnd; ++j) nets.SetCurNetCreate(m_records[j].net & 0xFFF);
  OpenPlane plane;
  for (size_t i = static_cast<size_t>(m_symbolEnd); i < m_records.size(); ++i) {
    const DosRecord& r = m_records[i];
    const CPoint pt{DosToUnits(r.x), DosToUnits(r.y)};
    // Records with attr bit 0x400 belong to a plane: they draw nothing and only grow its bounding
    // box.
    if (r.attr & 0x400) {
      const int number = r.flags & 0xFFF;
      // Only another plane number starts a new box: a plane whose records were interrupted goes
      // on growing the box of its first run.
      if (number != plane.number) {
        AddPlane(plane);
        plane.box = CRect{pt.x, pt.y, pt.x, pt.y};
      }
      plane.open = true;
      // A plane record that also carries pad bits has no DOS layer of its own: bits 3-6 are taken.
      plane.dosLayer = r.Layer();
      plane.net = r.net & 0xFFF;
      plane.number = number;
      if (r.Pen() != 0) plane.pen = r.Pen();
      plane.box.left = std::min(plane.box.left, pt.x);
      plane.box.top = std::min(plane.box.top, pt.y);
      plane.box.right = std::max(plane.box.right, pt.x);
      plane.box.bottom = std::max(plane.box.bottom, pt.y);
      continue;
    }
    // Any other record closes an open plane before it is drawn.
    AddPlane(plane);
    nets.SetCurNetCreate(r.net & 0xFFF);
    if (r.IsPad()) {
      int index = PadStackWordForRecord(m_doc.GetCacheLibrary().GetPadStacks(), m_tables, r.attr, r.flags,
                                        CPadStack::kUsageGeneral) & 0x1FF;
      // The via's rotation is -90000 for each 12 in attr shifted right by 10: attr 0x3000 gives
      // 12, so the rotation is -90000.
      nets.AddViaToCurNet(pt.x, pt.y, index, -90000 * ((r.attr >> 10) / 12), (r.flags & 0xC000) != 0);
    } else {
      // A non-pad record ends a segment that starts at the previous entry's point.
      const DosRecord& before = m_records[i - 1];
      AddDrawingVertex(r, {DosToUnits(before.x), DosToUnits(before.y)}, r.flags & 0xFFF);
    }
  }
  // A plane that runs to the last record is added here.
  AddPlane(plane);
}

void CImportPly::AssignPadNets() {
  CComponentArray& comps = m_doc.GetComponentArray();
  CNetArray& nets = m_doc.GetNetList();
  // A pad's net goes to the first part of the reference, as a lookup by reference finds it.
  const ReferenceIndex refs(comps);
  for (int i = 0; i < m_componentCount && i < comps.GetSize(); ++i) {
    auto [first, last] = Group(i + 1);
    const int target = refs.Find(comps.GetReference(i));
    // Pads are numbered from 1 in record order within the group, skipping other records; pad n
    // sets pad index n - 1 of the target component.
    int pin = 0;
    for (int j = first; first >= 0 && j <= last; ++j) {
      if (!m_records[j].IsPad()) continue;
      ++pin;
      const int net = m_records[j].net & 0xFFF;
      nets.SetCurNet(net);
      comps.SetPadNet(target, pin - 1, net);
    }
  }
}

bool CImportPly::Import(const std::string& path) {
  ShowPanes(false);
  // A project is its three files: without its configuration the pads and pens would be empty,
  // without its component list there would be no parts. Either missing ends the import.
  const std::string cnf = CDlgImportKyraxLayerMap::CnfPathFor(path);
  // Both files are checked before any step reads or changes the design.
  if (!CDir::FileExists(PathName::FromDesktop(cnf))) {
    Shell::Get().MessageBox(cnf + LoadResString(620) + "\nThe project was not imported.", "Import",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  const std::string cmp =
      CDir::FindFileAnyCase(PathName::FromDesktop(netlist_text::WithExtension(path, ".CMP"))).Bytes();
  if (!CDir::FileExists(PathName::FromDesktop(cmp))) {
    Shell::Get().MessageBox("'CMP' File not found:\n" + cmp + "\nThe project was not imported.", "Load CMP File",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!ReadSettings(path)) return false;
  if (!ReadCmp(path)) return false;
  if (!ReadPly(path)) return false;
  // The frame shift must come before the outline, and positions must be set before rotations,
  // which compare pads against them.
  SetBoardFromFrame();
  MakeBoardOutline();
  BuildComponents();
  PlaceComponents();
  RotateComponents();
  {
    // Every record and every pin makes its net current; the nets are numbered once, at the end.
    const CNetArray::StatusHold hold(m_doc.GetNetList());
    BuildDrawing();
    FinishDesign(true);
  }
  FinishView();
  // Components left without a shape go only now: until here their index matched their group.
  DropShapelessComponents();
  return true;
}
