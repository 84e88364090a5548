/*
 * Turns a DOS drawing into the open design, in the fixed order Import runs. The layer map dialog
 * fills the tables, then the file is read into m_records: .LMC as 8-byte records, .LAY as 6-byte
 * records plus placeholder components. The header frame sets the board size and shifts every
 * record, symbol groups become shapes of the design's cache library for the components, and
 * records with flags 0 become vias, tracks of net 0 or graphic lines. m_records, the group index
 * in m_symbols and the layer map are shared by every step, so each step depends on those before
 * it. FinishDesign and FinishView then settle pens, nets and the layers shown.
 */
#include "io/legacy/ImportLmcDrawing.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "core/Dir.h"
#include "core/Units.h"
#include "platform/InputFile.h"
#include "platform/Text.h"
#include "model/Pour.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace {

// Flag set on every placeholder component MakeComponents creates.
constexpr uint32_t kFromNetlist = 0x4000000;

// The symbol number is the low 12 bits of flags; 0 means the record belongs to no symbol group.
int SymbolOf(const DosRecord& r) { return r.flags & 0xFFF; }

// The layer a mirrored component's outline goes to.
int MirrorPartner(int layer) {
  // The two layers of a pair swap and any other layer is its own partner: 17 gives 18, 18 gives
  // 17, 5 gives 5.
  static constexpr std::pair<int, int> kPairs[] = {{1, 2}, {17, 18}, {19, 20}, {21, 22}, {23, 24}};
  for (auto [a, b] : kPairs) {
    if (layer == a) return b;
    if (layer == b) return a;
  }
  return layer;
}

// AddDrawingVertex sends vertices on these layers to the current net as track points.
bool IsCopper(int layer) { return (layer >= 1 && layer <= 16) || layer == 26; }

}  // namespace

CImportLmcDrawing::CImportLmcDrawing(CKyraxDoc& doc, DosLayerMapRunner& ui, const CShapeLibArray* libraries,
                                     std::string programFolder)
    : m_doc(doc), m_ui(ui), m_libraries(libraries), m_programFolder(std::move(programFolder)),
      m_configFolders{m_programFolder} {
  // The layer map is the identity until ReadSettings replaces it, so steps run without the dialog
  // keep each layer as it is.
  for (int i = 0; i < 31; ++i) m_layerMap[i] = i;
  // Entry 0 of the group index is never a group, so group g sits at index g.
  m_symbols.assign(1, {-1, -1});
}

bool CImportLmcDrawing::ReadSettings(const std::string& configFile) {
  CDlgImportKyraxLayerMap dlg;
  dlg.helpContext = 0xE101;
  dlg.browseAllowed = false;
  // Here the dialog works on the design's own layer table, and browsing is turned off.
  dlg.layerTable = &m_doc.GetLayers();
  dlg.configPath = configFile;
  dlg.programFolder = m_programFolder;
  if (m_ui.DoModal(dlg) != IDOK) return false;
  m_tables.drills = dlg.drillTable;
  m_tables.pads = dlg.padTable;
  m_pens = dlg.PenTable();
  m_layerMap = dlg.layerMap;
  m_clearance = dlg.clearance;
  // A set library check makes the project import build every shape from its symbol group instead
  // of looking it up.
  m_noDefaultLibrary = dlg.libraryCheck != 0;
  return true;
}

// Measures the file by seeking to its end, refuses it above the limit with a message, then reads
// it whole in one call.
bool CImportLmcDrawing::ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  InputFile in(path);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > kMaxFileBytes) {
    Shell::Get().MessageBox("\"" + path + "\" is too large for a DOS file and was not read.", "Import",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool CImportLmcDrawing::ReadLmcDrawing(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // Only whole records are read and a trailing partial record is dropped: 20 bytes give 2 records
  // plus the marker, 3 in all.
  m_records.assign(bytes.size() / 8 + 1, DosRecord{});  // the last one stays the end marker
  for (size_t i = 0; i + 1 < m_records.size(); ++i) {
    const uint8_t* b = &bytes[i * 8];
    m_records[i] = {static_cast<uint16_t>(b[0] | b[1] << 8), static_cast<uint16_t>(b[2] | b[3] << 8),
                    static_cast<int16_t>(b[4] | b[5] << 8), static_cast<int16_t>(b[6] | b[7] << 8)};
  }
  // .LMC drawings make no components here; IndexSymbols groups the symbol records that follow the
  // 12 header records.
  IndexSymbols();
  return true;
}

bool CImportLmcDrawing::ReadLay(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // In six-byte records attr is one byte, and flags is kept only for the first 12 records, so
  // every later record has flags 0 and belongs to the drawing rather than to a symbol.
  const size_t n = bytes.size() / 6;
  m_records.clear();
  // The reserve is only a size hint; at most one move is inserted per record read.
  m_records.reserve(n + n / 4);
  bool prevPad = false;
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* b = &bytes[k * 6];
    DosRecord r{static_cast<uint16_t>(k < 12 ? b[0] : 0), b[1], static_cast<int16_t>(b[2] | b[3] << 8),
                static_cast<int16_t>(b[4] | b[5] << 8)};
    // Bit 0x80 of attr marks a pad in this format; a pad record is kept as read.
    const bool pad = (r.attr & 0x80) != 0;
    if (pad) {
      m_records.push_back(r);
    } else {
      // A line that goes on from a pad starts afresh at its own point.
      if (k > 0 && r.Pen() != 0 && prevPad) {
        DosRecord move = r;
        // The copy lies at the line's own point, with attr set to its layer times 8, so the drawn
        // segment starts there instead of at the pad.
        move.attr = static_cast<uint16_t>(r.Layer() * 8);
        m_records.push_back(move);
      }
      // Lines on DOS layer 0 are dropped, but they still clear prevPad.
      if (r.Layer() != 0) m_records.push_back(r);
    }
    prevPad = pad;
  }
  // Components come from the header flags before the groups are indexed.
  MakeComponents();
  IndexSymbols();
  return true;
}

void CImportLmcDrawing::MakeComponents() {
  int n = 0;
  // The largest flags value sets how many components exist: a largest value of 3 makes U1 to U3
  // with types type1 to type3 and shape names shape1 to shape3, and when all flags are 0 none are
  // made.
  for (const DosRecord& r : m_records) n = std::max(n, static_cast<int>(r.flags));
  CComponentArray& comps = m_doc.GetComponentArray();
  for (int j = 1; j <= n; ++j) {
    comps.AddNew();
    int c = comps.GetSize() - 1;
    comps.SetFlags(c, kFromNetlist, true);
    comps.SetText(c, 1, StrFormat("type%d", j));
    comps.SetText(c, 0, StrFormat("U%d", j));
    // m_shapeNames grows in component order, and BuildComponents takes entry i as the shape name
    // of component i.
    m_shapeNames.push_back(StrFormat("shape%d", j));
  }
  m_componentCount = n;
}

void CImportLmcDrawing::IndexSymbols() { IndexSymbolsFrom(12, -1); }

// Groups are numbered by order of appearance, not by symbol number, and a new group opens each
// time the number changes: numbers 3,3,5,5,3 give groups 1, 2 and 3 with 2, 2 and 1 records. The
// scan ends at the first record with symbol number 0 or at the end, and m_symbolEnd is where it
// stopped.
void CImportLmcDrawing::IndexSymbolsFrom(int first, int maxGroups) {
  m_symbols.assign(1, {-1, -1});
  int g = 0, current = -1;
  int j = first;
  for (; j < static_cast<int>(m_records.size()) && SymbolOf(m_records[j]) >= 1; ++j) {
    if (SymbolOf(m_records[j]) != current) {
      // With a limit, the scan stops before opening group maxGroups + 1, and m_symbolEnd is then
      // that group's first record.
      if (maxGroups >= 0 && g + 1 > maxGroups) break;
      ++g;
      current = SymbolOf(m_records[j]);
      m_symbols.push_back({j, j});
    }
    m_symbols[g].second = j;
  }
  m_symbolEnd = j;
}

std::pair<int, int> CImportLmcDrawing::Group(int g) const {
  // Index 0 and anything past the last group give (-1, -1).
  return g >= 1 && g < static_cast<int>(m_symbols.size()) ? m_symbols[g] : std::pair{-1, -1};
}

bool CImportLmcDrawing::IsGroupMirrored(int g) const {
  // A line record on DOS layer 10 marks the group mirrored. Otherwise the first pad with a pad
  // entry above 0 decides by the 0xC000 bits of its flags, and a group with neither is not
  // mirrored.
  auto [first, last] = Group(g);
  if (first < 0) return false;
  for (int j = first; j <= last; ++j)
    if (!m_records[j].IsPad() && m_records[j].Layer() == 10) return true;
  for (int j = first; j <= last; ++j) {
    const DosRecord& r = m_records[j];
    if (r.IsPad() && r.PadEntry() > 0) return (r.flags & 0xC000) != 0;
  }
  return false;
}

// Gives -1 for no group, no pad, or a first pad with attr bit 0x80; otherwise 1 when bit 0x100 is
// set and 2 when it is not. Only the first pad of the group is looked at.
int CImportLmcDrawing::FirstPadSide(int g) const {
  auto [first, last] = Group(g);
  for (int j = first; first >= 0 && j <= last; ++j) {
    const DosRecord& r = m_records[j];
    if (!r.IsPad()) continue;
    if (r.attr & 0x80) return -1;
    return (r.attr & 0x100) ? 1 : 2;
  }
  return -1;
}

void CImportLmcDrawing::SetBoardFromHeader() {
  const int count = static_cast<int>(m_records.size());
  auto X = [&](int i) { return m_records[i].x; };
  int ox = 0, oy = 0, width = 0, height = 0;
  // A frame is recognised from the x values of records 0 to 11 alone, and only when there are more
  // than 12 records.
  const bool frame = count > 12 && X(0) == X(5) && X(1) == X(2) && X(2) == X(3) && X(3) == X(4) && X(6) == X(11) &&
                     X(7) == X(9) && X(8) == X(10);
  if (frame) {
    // The board lies 8 units inside the frame on each side: record 1 at (100, 200) and record 7 at
    // (1100, 900) give origin (108, 208) and size 984 by 684.
    ox = m_records[1].x + 8;
    oy = m_records[1].y + 8;
    width = m_records[7].x - m_records[1].x - 16;
    height = m_records[7].y - m_records[1].y - 16;
  } else if (count > 1) {
    // Without a frame, the board is the bounding box of every record except record 0.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int i = 1; i < count; ++i) {
      minX = std::min<int>(minX, m_records[i].x);
      maxX = std::max<int>(maxX, m_records[i].x);
      minY = std::min<int>(minY, m_records[i].y);
      maxY = std::max<int>(maxY, m_records[i].y);
    }
    ox = minX;
    oy = minY;
    width = maxX - minX;
    height = maxY - minY;
  }
  // The DOS coordinates are 16-bit and the move wraps as it did there.
  for (int i = 1; i < count; ++i) {
    // Record 0 is never moved; x = -32000 with ox = 1000 gives -33000, which wraps to 32536.
    m_records[i].x = static_cast<int16_t>(static_cast<uint16_t>(m_records[i].x - ox));
    m_records[i].y = static_cast<int16_t>(static_cast<uint16_t>(m_records[i].y - oy));
  }
  // The size is converted from DOS units; with one record or none it is 0 by 0 and nothing moves.
  m_doc.SetBoardSize(DosToUnits(width), DosToUnits(height));
  m_doc.SetScrollOffset(0, 0);
}

void CImportLmcDrawing::MakeBoardOutline() {
  const int w = m_doc.GetBoardWidth(), h = m_doc.GetBoardHeight();
  std::vector<CLineRec>& outline = m_doc.GetBoardOutline();
  outline.clear();
  // A closed rectangle: the first vertex is a move with pen 0, and the other four draw with pen 1,
  // ending back at the origin.
  const CPoint pts[5] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    CLineRec rec;
    rec.SetPen(i == 0 ? 0 : 1);
    rec.x = pts[i].x;
    rec.y = pts[i].y;
    outline.push_back(rec);
  }
}

std::optional<int> CImportLmcDrawing::BuildShape(int i, const std::string& name) {
  // Component i uses the group whose symbol number is i + 1, searched by number between the header
  // end and m_symbolEnd rather than by index order.
  const int g = i + 1;
  int first = -1;
  for (int j = m_firstSymbol; j < m_symbolEnd; ++j)
    if (SymbolOf(m_records[j]) == g) {
      first = j;
      break;
    }
  if (first < 0) return std::nullopt;
  CShapeLib& lib = m_doc.GetCacheLibrary();
  // Two parts of one reference, or a shape of the design with this name: the part still gets its own shape.
  const std::optional<std::string> own = lib.FreeShapeName(name + "_" + m_doc.GetComponentArray().GetReference(i));
  if (!own) return std::nullopt;
  const std::optional<int> added = lib.AddShape(*own);
  if (!added) return std::nullopt;
  const int s = *added;
  const bool mirrored = IsGroupMirrored(g);
  // Only a mirrored group whose first pad has a side gets its pads flipped, through the extra
  // argument to PadStackWordForRecord.
  const bool mirroredSmd = mirrored && FirstPadSide(g) > 0;
  // The sign of xFactor mirrors the group about the y axis; y goes through DosToUnits with its
  // sign unchanged.
  const int xFactor = mirrored ? -1984 : 1984;
  for (int j = first; j < static_cast<int>(m_records.size()); ++j) {
    const DosRecord& r = m_records[j];
    // The first record outside the group ends it, and the shape is then centred and returned.
    if (SymbolOf(r) != g) {
      lib.CenterShape(s);
      return s;
    }
    const int x = r.x * xFactor, y = DosToUnits(r.y);
    if (r.IsPad()) {
      uint16_t word = PadStackWordForRecord(lib.GetPadStacks(), m_tables, r.attr, r.flags, CPadStack::kUsageShape,
                                            mirroredSmd);
      lib.AddShapePad(s, x, y, word, r.Angle());
    } else {
      int layer = r.Layer(), pen = r.Pen();
      // A drawing record on DOS layer 8 or above takes the layer number as its pen.
      if (layer > 7 && pen != 0) pen = layer;
      int mapped = m_layerMap[layer];
      // Mirroring moves outlines to the partner layer after mapping: DOS layer 9 mapped to 21 goes
      // to 22, and with pen 9 gives word 22 * 16 + 9 = 361.
      if (mirrored) mapped = MirrorPartner(mapped);
      lib.AddShapeLine(s, x, y, static_cast<uint16_t>(mapped * 16 + pen));
    }
  }
  lib.RemoveShape(s);  // the records ended inside the group
  return std::nullopt;
}

void CImportLmcDrawing::BuildComponents() {
  CComponentArray& comps = m_doc.GetComponentArray();
  CShapeLib& lib = m_doc.GetCacheLibrary();
  std::vector<int> shapeless;
  // Only the first m_componentCount components, the ones MakeComponents made, are looked at, and
  // never more than the array holds.
  for (int i = 0; i < m_componentCount && i < comps.GetSize(); ++i) {
    const std::string name = i < static_cast<int>(m_shapeNames.size()) ? m_shapeNames[i] : std::string();
    // Mirroring is taken from group i + 1 in index order and is set before any shape is chosen.
    if (IsGroupMirrored(i + 1)) comps.SetMirror(i, true);
    std::optional<int> shape;
    if (m_ply && m_noDefaultLibrary) {
      shape = BuildShape(i, name);
    } else {
      // Otherwise a cached shape of that name wins, then the program's libraries; only when both
      // fail is the group built into the shape.
      const int found = lib.FindShape(name);
      if (found >= 0)
        shape = found;
      else if (m_libraries)
        shape = lib.CopyShapeFromLibraries(*m_libraries, name).index;
      if (!shape) {
        shape = BuildShape(i, name);
      } else if (const std::optional<int> temp = BuildShape(i, name)) {
        // The group is still built for the padstacks it brings; the shape itself goes again.
        lib.RemoveShape(*temp);
      }
    }
    if (!shape) {
      // A component must not point at no shape: it is left without one and the user told.
      m_doc.AddMessageLine(StrFormat("Component %s: shape \"%s\" was not found and could not be built; skipped.",
                                     comps.GetReference(i).c_str(), name.c_str()));
      shapeless.push_back(i);
      continue;
    }
    comps.SetShapeIndex(i, *shape);
    comps.SetRotation(i, 0);
  }
  // Every shape of the cache library is centred after all components have been handled.
  lib.CenterAllShapes();
  // These are indices into the component array, valid only until components are added or removed;
  // DropShapelessComponents uses them next.
  m_shapeless = shapeless;
}

void CImportLmcDrawing::DropShapelessComponents() {
  if (m_shapeless.empty()) return;
  CComponentArray& comps = m_doc.GetComponentArray();
  // Clearing the selection first makes the delete remove exactly the shapeless components; the
  // list is then cleared, so a second call does nothing.
  comps.SelectAll(false);
  for (int i : m_shapeless) comps.Select(i, true);
  comps.DeleteSelected();
  m_shapeless.clear();
}

void CImportLmcDrawing::AddDrawingVertex(const DosRecord& r, CPoint prev, int block) {
  // A layer mapped to 0 drops the vertex.
  const int m = m_layerMap[r.Layer()];
  if (m == 0) return;
  const CPoint pt{DosToUnits(r.x), DosToUnits(r.y)};
  int pen = r.Pen();
  // add captures pen by reference, so the layer-as-pen replacement below reaches both tracks and
  // graphic lines.
  auto add = [&](CPoint p) {
    if (IsCopper(m))
      m_doc.GetNetList().AddTrackPointToCurNet(p.x, p.y, m, pen);
    else
      m_doc.GetDrawRecArray().AddPoint(p.x, p.y, m, pen, block);
  };
  // On DOS layers 8 and up, a drawing record's layer becomes its pen and no corner is added.
  // Elsewhere a drawn segment gets a 45-degree corner when Corner45 returns a point other than pt,
  // and pen 0 adds only a move.
  if (pen != 0 && r.Layer() >= 8) {
    pen = r.Layer();
  } else if (pen != 0) {
    CPoint corner = Corner45(prev.x, prev.y, pt.x, pt.y);
    if (corner != pt) add(corner);
  }
  add(pt);
}

// Only records with flags 0 belong to the drawing; records that carry flags are skipped.
void CImportLmcDrawing::BuildDrawing() {
  CNetArray& nets = m_doc.GetNetList();
  for (size_t i = 0; i < m_records.size(); ++i) {
    const DosRecord& r = m_records[i];
    if (r.flags != 0) continue;
    nets.SetCurNetCreate(0);
    if (r.IsPad()) {
      int index = PadStackWordForRecord(m_doc.GetCacheLibrary().GetPadStacks(), m_tables, r.attr, r.flags,
                                        CPadStack::kUsageGeneral) & 0x1FF;
      nets.AddViaToCurNet(DosToUnits(r.x), DosToUnits(r.y), index, -90000 * ((r.attr >> 10) / 12), false);
    } else {
      // The first record has no point before it: it draws from the origin.
      CPoint prev = i > 0 ? CPoint{DosToUnits(m_records[i - 1].x), DosToUnits(m_records[i - 1].y)} : CPoint{0, 0};
      AddDrawingVertex(r, prev, 0);
    }
  }
}

// Reads the use counts that CountLayerUse fills, so it means something only after that has run.
bool CImportLmcDrawing::UseCountEnables(int layer) const { return m_doc.GetLayerLineUse(layer) != 0; }

void CImportLmcDrawing::ShowPanes(bool show) {
  m_doc.ShowLeftPane(show);
  m_doc.ShowBottomPane(show);
}

void CImportLmcDrawing::FinishDesign(bool assignPadNets) {
  // Each net, the graphic lines and the library get the same 16 pens from the dialog, and each
  // then optimises its own table.
  const std::vector<uint32_t> pens(m_pens.begin(), m_pens.end());
  CNetArray& nets = m_doc.GetNetList();
  for (int n = 0; n < nets.GetSize(); ++n) {
    CNet* net = nets.GetNet(n);
    net->SetPenTable(pens);
    net->OptimizePenTable(true);
    // Every net gets the dialog's clearance as its minimum space.
    net->SetMinSpace(m_clearance);
  }
  nets.CollectPensInNet0();
  CDrawRecArray& lines = m_doc.GetDrawRecArray();
  lines.SetPens(pens);
  lines.OptimizePens();
  lines.OptimizeDrawing(false);
  CComponentArray& comps = m_doc.GetComponentArray();
  comps.ResetPadNets();
  CShapeLib& lib = m_doc.GetCacheLibrary();
  // resize keeps the existing entries and only adds zeros up to 16; entries 8 to 15 then take the
  // dialog's pens.
  lib.GetPens().resize(16, 0);
  for (int l = 8; l <= 15; ++l) lib.GetPens()[l] = static_cast<uint32_t>(m_pens[l]);
  lib.CompactPens();
  // The hook does nothing here; a derived import can override it, and it runs before rects and net
  // pins are rebuilt.
  if (assignPadNets) AssignPadNets();
  comps.UpdateAllRects();
  m_doc.UpdateToolCombos();
  // Net pins, boxes and subnets are rebuilt only when at least one net exists.
  if (nets.GetSize() > 0) {
    comps.RebuildNetPins();
    nets.CalcBoundingBoxes();
    nets.UpdateAllSubNets();
    m_doc.SetSelFilter(0x20000000, true);
  }
}

void CImportLmcDrawing::FinishView() {
  CNetArray& nets = m_doc.GetNetList();
  CComponentArray& comps = m_doc.GetComponentArray();
  m_doc.SelectAll(false);
  nets.SetCurNetCreate(0);
  m_doc.CountLayerUse();
  CLayerArray& layers = m_doc.GetLayerArray();
  // All 31 layers are hidden, and each is enabled only when its line use count is nonzero; layers
  // 2, 21 and 26 are then enabled whatever their count, and for a project the layers of its planes
  // too.
  for (int l = 0; l <= 30; ++l) {
    layers.SetLayerVisible(l, false);
    if (CLayer* layer = layers.GetLayer(l)) layer->SetEnabled(UseCountEnables(l));
  }
  for (int l : {2, 21, 26})
    if (CLayer* layer = layers.GetLayer(l)) layer->SetEnabled(true);
  if (m_ply)
    for (const auto& plane : m_doc.GetPlanes())
      if (CLayer* layer = layers.GetLayer(plane->GetLayer())) layer->SetEnabled(true);
  // Texts of kinds 0, 1 and 2 are centred on every component.
  for (int kind = 0; kind <= 2; ++kind) comps.CenterTextAll(kind);
}

bool CImportLmcDrawing::Import(const std::string& path) {
  // The panes are hidden first and stay hidden on every early return below.
  ShowPanes(false);
  // Without the DOS program's settings every pad and pen would be empty: nothing is imported.
  const std::string config = CDlgImportKyraxLayerMap::FindDosConfig(m_configFolders);
  if (config.empty()) {
    Shell::Get().MessageBox(CDlgImportKyraxLayerMap::DosConfigMissingText(m_configFolders), "Import",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  // A cancelled dialog returns false with nothing read.
  if (!ReadSettings(config)) return false;
  // The extension of the file name decides; a folder such as "old.layouts" does not.
  const bool lay = CompareNoCase1252(CDir::GetExtension(PathName::FromDesktop(path)), ".LAY") == 0;
  // A read failure returns before the design is touched.
  if (!(lay ? ReadLay(path) : ReadLmcDrawing(path))) return false;
  // The order matters: the records are shifted to the board origin before shapes and drawing read
  // them, the outline needs the board size set here, and components are built and pruned before
  // the drawing.
  SetBoardFromHeader();
  MakeBoardOutline();
  BuildComponents();
  DropShapelessComponents();
  {
    // Every record makes net 0 current; its islands are numbered once, when the drawing is in.
    const CNetArray::StatusHold hold(m_doc.GetNetList());
    BuildDrawing();
    FinishDesign(false);
  }
  // FinishView runs after the net hold has been released.
  FinishView();
  return true;
}
