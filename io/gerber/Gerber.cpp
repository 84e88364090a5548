/*
 * Builds one output record's Gerber RS-274X text and writes it to its file. BuildText gathers the
 * record's drawing records through DrawingGather with a GerberApertureList, sorts the record
 * indices by aperture, and then runs OutputLoop twice. The first run has no text and only counts
 * each aperture's uses for the header listing; the second writes the operations. Select and
 * Operation share m_curAperture. Operation lines are built in a 64 KiB block that LineRoom and
 * FlushLines move into the text, and m_crlf picks the line end for both the block and Put.
 */
#include "io/gerber/Gerber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/Dir.h"
#include "core/ProgressDlg.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputFiles.h"
#include "io/OutputRec.h"
#include "model/ShapeLib.h"
#include "platform/Shell.h"
#include "platform/Text.h"


namespace {

// Appends text with each "\n" made the file's line end.
void Put(std::string& out, std::string_view text, bool crlf) {
  // Without crlf the text goes in unchanged; a final piece with no "\n" is appended as it is in
  // either mode.
  if (!crlf) {
    out += text;
    return;
  }
  for (size_t at = 0; at < text.size();) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, nl - at);
    out += "\r\n";
    at = nl + 1;
  }
}

}  // namespace

CGerber::CGerber(CKyraxDoc& doc) : m_doc(doc) {}

std::string CGerber::FormatCoordinate(int units) { return FormatInchDigits(units, 6); }

std::string CGerber::PadCommentLine(std::string line) {
  // Padded by letters, not bytes: a title in UTF-8 ends its line where the others end.
  const size_t letters = Utf8LetterCount(line);
  // For example "G04" has 3 letters and gets 66 spaces, so every comment line has 69 letters
  // before its "*".
  if (letters < 69) line.append(69 - letters, ' ');
  return line + "*\n";
}

std::string CGerber::BuildFileName(const std::string& folder, const PathName& designPath,
                                   const std::string& recName) {
  return folder + "/" + OutputFileName(RecordTitle(designPath, recName).Bytes() + ".GBR");
}

bool CGerber::GenerateOutput(int jobIndex, int recordIndex) {
  m_error.clear();
  const COutput* job = m_doc.m_pOutputJobs->GetJob(jobIndex);
  const COutputRec* rec = job ? job->GetRecord(recordIndex) : nullptr;
  // A job or record that does not exist counts as success: nothing is written.
  if (!rec) return true;
  // The graphic lines are written as they are: tidying them here would delete the user's lines on
  // copper layers.
  std::string path, text;
  // BuildText fails with an empty error when the record has no output or no layer (the user has
  // already seen a message), and GenerateOutput reports that as success; a failed folder leaves an
  // error and returns false.
  if (!BuildText(*job, *rec, path, text, true)) return m_error.empty();
  return WriteOutputBytes(path, text, &m_error);
}

bool CGerber::BuildFile(const COutput& job, const COutputRec& rec, std::string& path, std::string& text) {
  return BuildText(job, rec, path, text, false);
}

bool CGerber::BuildText(const COutput& job, const COutputRec& rec, std::string& path, std::string& text, bool crlf) {
  m_error.clear();
  // Set before any text is built, because Put and EndLine both read it.
  m_crlf = crlf;
  m_unfilledPlanes.clear();
  if (rec.m_nOutput == 0) return false;
  m_apertures = std::make_unique<GerberApertureList>(m_doc.GetCacheLibrary().GetPadStacks());
  DrawingGather gather(m_doc, job, rec, *m_apertures);
  if (!gather.HasAnyLayer()) {
    Shell::Get().MessageBox(LoadResString(371), "", MB_OK);
    return false;
  }
  m_boardHeight = m_doc.GetBoardHeight();
  const std::string folder = JobOutputFolder(job.m_strDirectory, "OUTPUT", m_doc.OutputNamePath(), m_error);
  if (folder.empty()) return false;
  path = BuildFileName(folder, m_doc.OutputNamePath(), rec.m_strName);

  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText("Generating GERBER RS-274X file");
  // Thirty steps a record plus twenty; the aperture pass and each gather step advance it.
  progress.SetRange(1, 30 * job.GetRecordCount() + 20);
  progress.SetStatus("Build Aperures");
  gather.RunAperturePass();
  progress.StepIt();

  m_curAperture = -1;
  m_records.clear();
  gather.RunGatherPass(m_records, [&] { progress.StepIt(); });
  m_unfilledPlanes = gather.GetUnfilledPlanes();
  // Each aperture's records, in drawing order, so that writing them aperture by aperture reads the
  // drawing once.
  const int count = m_apertures->GetCount();
  // Counting sort in one array: the counts sit two slots up, so placing with slot a+1 leaves
  // aperture a's indices at [start[a], start[a+1]). For example, apertures 0,1,0 give [0,0,2,3]
  // after the sums and [0,2,3,3] after placing: aperture 0 owns 0..1 and aperture 1 owns 2.
  m_apertureStart.assign(static_cast<size_t>(count) + 2, 0);
  for (const DrawingRecord& r : m_records) {
    if (r.aperture >= 0 && r.aperture < count) ++m_apertureStart[static_cast<size_t>(r.aperture) + 2];
  }
  for (size_t j = 2; j < m_apertureStart.size(); ++j) m_apertureStart[j] += m_apertureStart[j - 1];
  m_byAperture.resize(static_cast<size_t>(m_apertureStart.back()));
  for (size_t k = 0; k < m_records.size(); ++k) {
    const int a = m_records[k].aperture;
    // Stroke starts (-1) are not placed; OutputLoop reaches them as the record before a stroke's
    // first point.
    if (a >= 0 && a < count) m_byAperture[static_cast<size_t>(m_apertureStart[static_cast<size_t>(a) + 1]++)] = static_cast<int>(k);
  }

  // Counting pass: the listing shows how often each aperture is used.
  OutputLoop(nullptr);

  // The Gerber file's text is UTF-8: the title names the film as its file is named.
  const std::string title = GerberSafeText(RecordTitle(m_doc.OutputNamePath(), rec.m_strName).Bytes());
  text.clear();
  // About 20 bytes a record.
  text.reserve(4096 + 200 * static_cast<size_t>(count) + 24 * m_records.size());
  const auto put = [&](std::string_view s) { Put(text, s, crlf); };
  put(PadCommentLine("G04"));
  put(PadCommentLine("G04 SOURCE        : KyraxPCB " + GetVersionInfoValue("ProductVersion")));
  put(PadCommentLine("G04 FORMAT        : " + GerberSafeText(job.m_strDevice)));
  put(PadCommentLine("G04 TITLE         : " + title));
  put(PadCommentLine("G04 TIME          : " + (m_timeText.empty() ? GetNowText() : m_timeText)));
  put(PadCommentLine("G04"));
  const auto sizeLine = [&](const char* what, int units) {
    put(PadCommentLine(StrFormat("G04 %-14s: %11s = %12s", what, FormatLength(1, units).c_str(),
                                 FormatLength(0, units).c_str())));
  };
  sizeLine("Board width", m_doc.GetBoardWidth());
  sizeLine("Board height", m_doc.GetBoardHeight());
  sizeLine("Board offset", 0);
  sizeLine("Board offset", 0);
  put(PadCommentLine("G04"));
  put(PadCommentLine("G04 Apertures:"));
  put(PadCommentLine("G04       Type          X       Y             X       Y        Used"));
  put(PadCommentLine("G04                      Inches                Metric"));
  for (int i = 0; i < m_apertures->GetCount(); ++i) {
    const GerberApertureList::CApertRec& a = m_apertures->Get(i);
    // Width and height are computed in 64 bits and clamped, so a very large extent cannot overflow
    // int.
    const int w = ClampToInt32(static_cast<int64_t>(a.extent.right) - a.extent.left);
    const int h = ClampToInt32(static_cast<int64_t>(a.extent.bottom) - a.extent.top);
    std::string name = GerberApertureList::GetApertureTypeName(a.type);
    if (!a.macro.empty()) name += "!";
    // D-codes start at kFirstDCode, so list index i names D(i + kFirstDCode); a "!" after the type
    // marks an aperture that has a macro.
    std::string line = "G04 D" + std::to_string(i + GerberApertureList::kFirstDCode);
    line.resize(std::max<size_t>(line.size(), 10), ' ');
    name.resize(std::max<size_t>(name.size(), 10), ' ');
    line += name;
    line += FormatFixed(UnitsToInch(w), 4, 8) + FormatFixed(UnitsToInch(h), 4, 8) + "     " +
            FormatFixed(UnitsToMm(w), 3, 8) + FormatFixed(UnitsToMm(h), 3, 8);
    const std::string used = std::to_string(a.used);
    // The use count is right-aligned in ten columns.
    line.append(used.size() < 10 ? 10 - used.size() : 0, ' ');
    put(PadCommentLine(line + used));
  }
  put(PadCommentLine("G04"));
  // Format 2.4 with leading zeros omitted and absolute coordinates, inch units, and scale factor 1
  // on both axes; the 6-digit coordinates of Operation depend on this.
  put("%FSLAX24Y24*\nMOIN*\nSFA1.0B1.0*%\n");
  for (int i = 0; i < m_apertures->GetCount(); ++i) put(m_apertures->Get(i).macro);
  for (int i = 0; i < m_apertures->GetCount(); ++i) put(m_apertures->Get(i).definition);
  put("%LN" + GerberSafeText(Cp1252ToUtf8(rec.m_strName)) + "*%\n");

  progress.SetMessage("Creating " + rec.m_strName);
  // The listing above already holds the counting pass's figures; the writing pass counts them
  // again from zero.
  for (int i = 0; i < m_apertures->GetCount(); ++i) m_apertures->Get(i).used = 0;
  OutputLoop(&text);
  put("M02*\n");
  return true;
}

char* CGerber::LineRoom() {
  // The lines gather in a block that goes into the text whole: a film is mostly these lines.
  constexpr size_t kLine = 2 * kInchDigitsMax + 32;
  // Each line needs at most two coordinates plus its codes and line end, so a flush happens before
  // any line could run past the block.
  if (m_block.size() - m_blockUsed < kLine) FlushLines();
  return m_block.data() + m_blockUsed;
}

void CGerber::FlushLines() {
  if (m_out) m_out->append(m_block.data(), m_blockUsed);
  m_blockUsed = 0;
}

char* CGerber::EndLine(char* p) {
  *p++ = '*';
  if (m_crlf) *p++ = '\r';
  *p++ = '\n';
  return p;
}

void CGerber::Select(int index) {
  // In the counting pass nothing is written but the current aperture still changes, so both passes
  // make the same choices.
  if (index != m_curAperture && m_out) {
    char* const line = LineRoom();
    char* p = line;
    *p++ = 'G';
    *p++ = '5';
    *p++ = '4';
    *p++ = 'D';
    const std::string code = std::to_string(index + GerberApertureList::kFirstDCode);
    for (char c : code) *p++ = c;
    m_blockUsed += static_cast<size_t>(EndLine(p) - line);
  }
  m_curAperture = index;
}

void CGerber::Operation(const DrawingRecord& r, const char* code) {
  // Every move and draw counts as a use of the selected aperture, so a stroke of one start and
  // three points counts four.
  ++m_apertures->Get(m_curAperture).used;
  if (!m_out) return;
  char* const line = LineRoom();
  char* p = line;
  *p++ = 'X';
  p = WriteInchDigits(p, r.x, 6);
  *p++ = 'Y';
  // Drawing records grow downward; Gerber Y grows upward. For example, with board height 10000, y
  // = 2500 is written as 7500.
  p = WriteInchDigits(p, ClampToInt32(static_cast<int64_t>(m_boardHeight) - r.y), 6);
  for (const char* c = code; *c != 0; ++c) *p++ = *c;
  m_blockUsed += static_cast<size_t>(EndLine(p) - line);
}

// All strokes and flashes of one aperture together, apertures in D-code order.
void CGerber::OutputLoop(std::string* out) {
  m_out = out;
  m_blockUsed = 0;
  // The block is allocated once, on the first writing pass, and reused afterwards.
  if (out && m_block.empty()) m_block.resize(size_t{1} << 16);
  m_curAperture = -1;
  for (int j = 0; j < m_apertures->GetCount(); ++j) {
    const bool pen = m_apertures->Get(j).type == GerberApertureList::kPenType;
    for (int at = m_apertureStart[static_cast<size_t>(j)]; at < m_apertureStart[static_cast<size_t>(j) + 1]; ++at) {
      const size_t k = static_cast<size_t>(m_byAperture[static_cast<size_t>(at)]);
      const DrawingRecord& r = m_records[k];
      // A record of a flash aperture stands alone: select, then flash at its point.
      if (!pen) {
        Select(j);
        Operation(r, "D03");
        continue;
      }
      const DrawingRecord* prev = k > 0 ? &m_records[k - 1] : nullptr;
      // A stroke's first point: move to the start record's point with this aperture selected, then
      // draw.
      if (prev && prev->aperture == DrawingRecord::kStrokeStart) {
        Select(j);
        Operation(*prev, "D02");
      } else if (!prev || prev->aperture != j || m_curAperture != j) {
        continue;  // never drawn from wherever the last operation ended
      }
      Operation(r, "D01");
    }
  }
  // Lines still in the block go into the text before the text pointer is dropped.
  FlushLines();
  m_out = nullptr;
}
