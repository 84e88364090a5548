/*
 * Writes one record of an output job as a DXF drawing. BuildFile has a DrawingGather fill
 * m_records, while the aperture list grows through FindPadAperture and FindRoundAperture; each pad
 * aperture gets its BLOCK text when it is added. It then writes the header, the layer table and
 * the blocks, and after them the entities aperture by aperture: pen apertures as POLYLINEs over
 * runs of records, pad apertures as INSERTs of their block. Lengths are written in mm, with y
 * flipped against the board height. Each BuildFile resets the apertures, planes and records.
 */
#include "io/dxf/DxfExport.h"

#include <algorithm>
#include <cmath>

#include "core/Dir.h"
#include "core/ProgressDlg.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputFiles.h"
#include "io/OutputRec.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// The printed value always has five decimals. For example, "12.50000" becomes "12.5", and
// "3.00000" becomes "3." and then "3.0", so a point is always followed by a digit.
std::string TrimZeros(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s += '0';
  return s;
}

// Each DXF group is a code line followed by a value line.
std::string Group(int code, const std::string& value) { return StrFormat("%d\n%s\n", code, value.c_str()); }
std::string GroupInt(int code, int value) { return StrFormat("%d\n%d\n", code, value); }

// Rotations are in thousandths of a degree: -90000 becomes 270000, and 450000 becomes 90000.
int NormalRotation(int64_t r) {
  r %= 360000;
  if (r < 0) r += 360000;
  return static_cast<int>(r);
}

}  // namespace

CDxfExport::CDxfExport(CKyraxDoc& doc) : m_doc(doc) {}

// For example, units worth 1.25 mm print as "1.25000" and come out as "1.25".
std::string CDxfExport::FormatMillimetre(int units) { return TrimZeros(StrFormat("%3.5f", UnitsToMm(units))); }

std::string CDxfExport::FormatReal(double value) { return TrimZeros(StrFormat("%2.5f", value)); }

std::string CDxfExport::Nick(int layer) const { return m_doc.GetLayers().GetLayerNick(layer); }

// Returns an index into m_apertures, or -1 when there are no pad stacks or no pad, or when the pad
// has no copper. Equal pads share one aperture and so one block.
int CDxfExport::FindPadAperture(int padStack, int slot, bool mirrored, int rotation) {
  const CPad* pad = m_padStacks ? m_padStacks->GetPad(padStack, slot) : nullptr;
  if (!pad) return -1;
  const int kind = pad->GetShapeKind();
  // Connector, device and line pads have no copper on the board: nothing to insert.
  if (kind < PAD_ROUND || kind > PAD_OCTAGON_W) return -1;
  const CRect extent = pad->GetRect();
  int turn = NormalRotation(static_cast<int64_t>(rotation) + pad->GetAngle());
  // A round pad centred on its origin looks the same at any turn, so all its rotations share one
  // block.
  if (kind == PAD_ROUND && extent.left + extent.right == 0 && extent.top + extent.bottom == 0) turn = 0;
  for (size_t i = 0; i < m_apertures.size(); ++i) {
    const CApertureRecord& a = m_apertures[i];
    if (a.type == kind && a.layer == slot && a.extent == extent && a.mirrored == mirrored && a.rotation == turn)
      return static_cast<int>(i);
  }
  return AddAperture(slot, kind, extent, mirrored, turn);
}

// Pen apertures match on extent alone, take layer 0 and get no block: their records are written as
// polylines.
int CDxfExport::FindRoundAperture(int half) {
  const CRect extent(-half, -half, half, half);
  for (size_t i = 0; i < m_apertures.size(); ++i) {
    const CApertureRecord& a = m_apertures[i];
    if (a.type == kPenType && a.extent == extent) return static_cast<int>(i);
  }
  return AddAperture(0, kPenType, extent, false, 0);
}

int CDxfExport::AddAperture(int layer, int type, const CRect& extent, bool mirrored, int rotation) {
  m_apertures.push_back({layer, type, extent, mirrored, rotation, {}});
  const int index = static_cast<int>(m_apertures.size()) - 1;
  // The block is built once the index is known, because its name "PAD_index_layer" contains the
  // index.
  if (type != kPenType) m_apertures.back().block = BuildBlock(index);
  return index;
}

// A block based at (0, 0) holding the pad at its offset, mirrored for a bottom-side pad; the
// insertion turns it. Lengths in mm, y upward.
std::string CDxfExport::BuildBlock(int index) const {
  // A mirrored pad negates and swaps left and right: an extent from -100 to 300 becomes -300 to
  // 100. The centre y is negated because the block's y grows upward.
  const CApertureRecord& a = m_apertures[static_cast<size_t>(index)];
  const std::string nick = Nick(a.layer);
  int64_t l = a.extent.left, r = a.extent.right;
  if (a.mirrored) {
    l = -static_cast<int64_t>(a.extent.right);
    r = -static_cast<int64_t>(a.extent.left);
  }
  const int64_t t = a.extent.top, b = a.extent.bottom;
  const int64_t w = r - l, h = b - t;
  const int cy = ClampToInt32(-((t + b) / 2));  // the block's y grows upward
  const auto mm = [](int64_t v) { return FormatMillimetre(ClampToInt32(v)); };
  const auto vertex = [&](int64_t x, int64_t y) {
    return "0\nVERTEX\n8\n" + nick + "\n10\n" + mm(x) + "\n20\n" + mm(y) + "\n";
  };
  std::string s = "0\nBLOCK\n8\n" + nick + "\n2\n" + StrFormat("PAD_%d_%d", index, a.layer) + "\n70\n64\n";
  s += "10\n0.0\n20\n0.0\n0\nPOLYLINE\n8\n" + nick + "\n66\n1\n";
  switch (a.type) {
    case PAD_ROUND: {
      // Two half-circle arcs of width w / 2 round a ring of radius w / 4: a disc of diameter w.
      const int64_t cx = (l + r) / 2;
      // With w = 1000, the vertices lie at cx ± 250 and the width is 500, so the disc reaches 250
      // + 250 = 500 from the centre, which is w / 2.
      s += "62\n1\n70\n1\n40\n" + mm(w / 2) + "\n41\n" + mm(w / 2) + "\n";
      s += vertex(cx - w / 4, cy) + "42\n1\n";
      s += vertex(cx + w / 4, cy) + "42\n1\n";
      break;
    }
    case PAD_OVAL: {
      // The same ring round the centre line: a stadium of the smaller side's width.
      const int64_t hw = std::min(w, h) >> 1;
      const int64_t rho = hw / 2;
      int64_t x1, y1, x2, y2, nx = 0, ny = 0;
      if (w >= h) {
        x1 = l + hw;
        x2 = r - hw;
        y1 = y2 = cy;
        ny = rho;
      } else {
        x1 = x2 = (l + r) / 2;
        y1 = -(t + hw);
        y2 = -(b - hw);
        nx = rho;  // direction downward: its left-hand normal points to +x
      }
      s += "62\n1\n70\n1\n40\n" + mm(hw) + "\n41\n" + mm(hw) + "\n";
      s += vertex(x1 - nx, y1 - ny);
      s += vertex(x2 - nx, y2 - ny) + "42\n1\n";
      s += vertex(x2 + nx, y2 + ny);
      s += vertex(x1 + nx, y1 + ny) + "42\n1\n";
      break;
    }
    case PAD_SQUARE:
    case PAD_RECTANGLE:
      // A single segment from l to r at width h covers the whole w by h rectangle.
      s += "40\n" + mm(h) + "\n41\n" + mm(h) + "\n";
      s += vertex(l, cy) + "40\n" + mm(h) + "\n41\n" + mm(h) + "\n";
      s += vertex(r, cy);
      break;
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      // Widening from m to h, running at h, narrowing back to m over the last segment.
      const int64_t c = h < w ? h / 4 : w / 4;
      const int64_t m = h - 2 * c;
      const auto widths = [&](int64_t a0, int64_t a1) { return "40\n" + mm(a0) + "\n41\n" + mm(a1) + "\n"; };
      s += widths(m, h);
      s += vertex(l, cy) + widths(m, h);
      s += vertex(l + c, cy) + widths(h, h);
      s += vertex(r - c, cy) + widths(h, m);
      s += vertex(r, cy) + widths(m, m);
      break;
    }
    default:
      break;
  }
  s += "0\nSEQEND\n8\n" + nick + "\n0\nENDBLK\n8\n" + nick + "\n";
  return s;
}

// Leaves the ENTITIES section open; BuildFile writes the entities and closes it.
void CDxfExport::WriteHeader(std::string& out, const COutputRec& rec) const {
  out += Group(0, "SECTION") + Group(2, "HEADER");
  out += Group(9, "$ACADVER") + Group(1, "AC1006");
  out += Group(9, "$MEASUREMENT") + Group(70, "1");
  out += Group(9, "$INSUNITS") + Group(70, "4");
  out += Group(9, "$LIMMIN") + Group(10, "0") + Group(20, "0");
  out += Group(9, "$LIMMAX") + Group(10, FormatMillimetre(m_doc.GetBoardWidth())) +
         Group(20, FormatMillimetre(m_doc.GetBoardHeight()));
  out += Group(9, "$FILLMODE") + Group(70, "1");
  out += Group(0, "ENDSEC");
  out += Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") + Group(2, "LAYER") + GroupInt(70, 19);
  // The record's layers, and every layer an entity is drawn on: the board outline's layer 0 and
  // the mirrored pad slots of bottom-side parts.
  bool flags[32] = {};
  // Only layers 0..30 get a table entry. Layer n takes colour n, and layer 0 takes 7.
  for (uint8_t l : rec.m_aLayers)
    if (l <= 30) flags[l] = true;
  for (const DrawingRecord& r : m_records)
    if (r.layer <= 30) flags[r.layer] = true;
  for (int n = 0; n <= 30; ++n) {
    if (!flags[n]) continue;
    out += Group(0, "LAYER") + Group(2, Nick(n)) + GroupInt(70, 0) + GroupInt(62, n == 0 ? 7 : n) +
           Group(6, "CONTINUOUS");
  }
  out += Group(0, "ENDTAB") + Group(0, "ENDSEC");
  // The BLOCKS section is written only when some aperture exists; pen apertures add empty block
  // text.
  if (!m_apertures.empty()) {
    out += Group(0, "SECTION") + Group(2, "BLOCKS");
    for (const CApertureRecord& a : m_apertures) out += a.block;
    out += Group(0, "ENDSEC");
  }
  out += Group(0, "SECTION") + Group(2, "ENTITIES");
}

// Takes a, the index of a stroke-start record, whose next record names the pen aperture. It writes
// the start record's point and every following record with that same aperture as vertices. It
// returns the index just past the run, where the caller resumes.
size_t CDxfExport::WritePolyline(std::string& out, size_t a) const {
  const DrawingRecord& start = m_records[a];
  const int p = m_records[a + 1].aperture;
  const std::string nick = Nick(start.layer);
  const CRect& e = m_apertures[static_cast<size_t>(p)].extent;
  // The polyline width is the pen aperture's full width (right - left).
  const std::string width = FormatMillimetre(ClampToInt32(static_cast<int64_t>(e.right) - e.left));
  // Vertices follow: 66 is 1 (a reader that finds any other value reads no vertices).
  out += Group(0, "POLYLINE") + Group(8, nick) + Group(70, "0") + Group(40, width) + Group(41, width) + Group(66, "1");
  size_t k = a;
  while (k < m_records.size() && (k == a || m_records[k].aperture == p)) {
    const DrawingRecord& r = m_records[k];
    out += "0\nVERTEX\n8\n" + nick + "\n10\n" + FormatMillimetre(r.x) + "\n20\n" +
           FormatMillimetre(ClampToInt32(static_cast<int64_t>(m_boardHeight) - r.y)) + "\n30\n0.0\n";
    ++k;
  }
  out += Group(0, "SEQEND") + Group(8, nick);
  return k;
}

void CDxfExport::WriteInsert(std::string& out, const DrawingRecord& r) const {
  const CApertureRecord& a = m_apertures[static_cast<size_t>(r.aperture)];
  // The block name must repeat BuildBlock's "PAD_%d_%d" with the same index and slot. The
  // insertion itself goes on the record's layer, which can differ from that slot.
  out += Group(0, "INSERT") + Group(8, Nick(r.layer)) + Group(2, StrFormat("PAD_%d_%d", r.aperture, a.layer)) +
         Group(10, FormatMillimetre(r.x)) +
         Group(20, FormatMillimetre(ClampToInt32(static_cast<int64_t>(m_boardHeight) - r.y)));
  // The rotation is in degrees and written only when non-zero: 90000 gives "90.0".
  if (a.rotation != 0) out += "50\n" + FormatReal(a.rotation / 1000.0) + "\n";
}

bool CDxfExport::BuildFile(const COutput& job, const COutputRec& rec, std::string& path, std::string& text) {
  m_error.clear();
  m_unfilledPlanes.clear();
  m_apertures.clear();
  // A record whose output is 0 produces no file and no error, so GenerateOutput reports success.
  if (rec.m_nOutput == 0) return false;
  // This must be set before the gather, because FindPadAperture reads the pad stacks through it.
  m_padStacks = &m_doc.GetCacheLibrary().GetPadStacks();
  DrawingGather gather(m_doc, job, rec, *this);
  if (!gather.HasAnyLayer()) {
    Shell::Get().MessageBox(LoadResString(371), "", MB_OK);
    return false;
  }
  // This must be set before the records are written, because every written y is flipped against
  // it.
  m_boardHeight = m_doc.GetBoardHeight();
  const std::string folder = JobOutputFolder(job.m_strDirectory, "DXF", m_doc.OutputNamePath(), m_error);
  if (folder.empty()) return false;
  // For example, title "Board" and record "Top" give ".../BOARD_TOP.DXF"; OutputFileName also
  // takes separators and ".." out of the record's name.
  path = folder + "/" +
         OutputFileName(RecordTitle(m_doc.OutputNamePath(), rec.m_strName).Bytes() + ".DXF");

  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText("Generating DXF file");
  progress.SetRange(1, 30 * job.GetRecordCount() + 20);
  progress.SetStatus("Build Apertures");
  gather.RunAperturePass();
  progress.StepIt();
  m_records.clear();
  gather.RunGatherPass(m_records, [&] { progress.StepIt(); });
  m_unfilledPlanes = gather.GetUnfilledPlanes();

  // The blocks go out after gathering, so that every insertion names a block the file defines.
  text.clear();
  WriteHeader(text, rec);
  progress.SetMessage("Creating " + rec.m_strName);
  // Entities come out grouped by aperture in index order, not in gathering order. Each pen
  // aperture rescans all records, so the work grows with records times pens.
  for (int j = 0; j < static_cast<int>(m_apertures.size()); ++j) {
    if (m_apertures[static_cast<size_t>(j)].type == kPenType) {
      size_t k = 1;
      while (k < m_records.size()) {
        // A run starts only where the record before it is a stroke start, so each stroke becomes
        // its own polyline.
        if (m_records[k].aperture == j && m_records[k - 1].aperture == DrawingRecord::kStrokeStart) {
          k = WritePolyline(text, k - 1);
        } else {
          ++k;
        }
      }
    } else {
      for (const DrawingRecord& r : m_records)
        if (r.aperture == j) WriteInsert(text, r);
    }
  }
  text += Group(0, "ENDSEC") + Group(0, "EOF");
  return true;
}

bool CDxfExport::GenerateOutput(int jobIndex, int recordIndex) {
  m_error.clear();
  const COutput* job = m_doc.m_pOutputJobs->GetJob(jobIndex);
  const COutputRec* rec = job ? job->GetRecord(recordIndex) : nullptr;
  // A missing job or record is treated as nothing to do and reports success.
  if (!rec) return true;
  std::string path, text;
  // A failure that leaves m_error empty (no output, or no layer after the message) counts as
  // success; a folder error returns false.
  if (!BuildFile(*job, *rec, path, text)) return m_error.empty();
  return WriteOutputFile(path, text, &m_error);
}
