/*
 * Builds a Gerber file's text in memory, in two passes over the same drawing records. BuildFile
 * gathers the apertures and the records, then runs OutputLoop without text so each aperture's use
 * count is filled in for the header table. It then writes the header and the aperture definitions,
 * zeroes the counts and runs OutputLoop again, this time appending each select and draw operation.
 * m_apertures points at the aperture list that BuildFile owns, while m_curAperture keeps
 * OutputLoop from emitting a select line again when the aperture has not changed.
 */
#pragma once
// The Gerber writer as it was before it wrote its file in place: the text built with "\n" line
// ends, every record of the drawing scanned once per aperture, numbers through the C library's
// formatting (as the drill file's coordinates were too). Kept for the tests and the benchmark,
// which compare the bytes of the two.
#include <string>
#include <vector>

#include "core/ProgressDlg.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputFiles.h"
#include "io/OutputRec.h"
#include "io/gerber/DrawingGather.h"
#include "io/gerber/Gerber.h"
#include "io/gerber/GerberApertures.h"
#include "model/ShapeLib.h"
#include "platform/Text.h"

namespace previous_gerber {

// The coordinate digits as the C library printed them: v (hundreds of inches) with `decimals`
// places, the "0." dropped, "-" in front when negative.
inline std::string PrintedInchDigits(double v, int decimals, bool negative) {
  // The width is decimals + 3 so that values below 1 print as " 0.xxxxxx". For example, 2.5 inches
  // gives v = 0.025, which prints as " 0.025000", so the whole part "0" is dropped and the digits
  // are "025000".
  const std::string s = StrFormat("%*.*f", decimals + 3, decimals, v < 0 ? -v : v);
  const size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  // The field can be space padded on the left, so the spaces are trimmed before the whole part is
  // compared with "0".
  whole.erase(0, whole.find_first_not_of(' '));
  if (whole == "0") whole.clear();
  return (negative ? "-" : "") + whole + s.substr(dot + 1);
}

inline std::string FormatCoordinate(int units, int decimals = 6) {
  // The sign is taken from the integer units because the magnitude is printed with a positive
  // value.
  return PrintedInchDigits(UnitsToInch(units) * 0.01, decimals, units < 0);
}

class Writer {
 public:
  explicit Writer(CKyraxDoc& doc) : m_doc(doc) {}

  // The file's text with "\n" line ends; false when there is nothing to write.
  bool BuildFile(const COutput& job, const COutputRec& rec, const std::string& timeText, std::string& path,
                 std::string& text) {
    // A record with no output selected produces no file.
    if (rec.m_nOutput == 0) return false;
    GerberApertureList apertures(m_doc.GetCacheLibrary().GetPadStacks());
    // Select, Operation and OutputLoop reach the aperture list through this pointer.
    m_apertures = &apertures;
    DrawingGather gather(m_doc, job, rec, apertures);
    if (!gather.HasAnyLayer()) return false;
    m_boardHeight = m_doc.GetBoardHeight();
    std::string error;
    const std::string folder = JobOutputFolder(job.m_strDirectory, "OUTPUT", m_doc.GetPathName(), error);
    if (folder.empty()) return false;
    path = CGerber::BuildFileName(folder, m_doc.GetPathName(), rec.m_strName);
    // The aperture pass fills the aperture list before the gather pass tags each record with an
    // aperture index.
    gather.RunAperturePass();
    m_curAperture = -1;
    m_records.clear();
    gather.RunGatherPass(m_records, [] {});
    // This counting pass appends nothing but fills each aperture's used count, which the table
    // below prints.
    OutputLoop(nullptr);

    const std::string title = GerberSafeText(RecordTitle(m_doc.GetPathName(), rec.m_strName).Bytes());
    text.clear();
    text += CGerber::PadCommentLine("G04");
    text += CGerber::PadCommentLine("G04 SOURCE        : KyraxPCB " + GetVersionInfoValue("ProductVersion"));
    text += CGerber::PadCommentLine("G04 FORMAT        : " + GerberSafeText(job.m_strDevice));
    text += CGerber::PadCommentLine("G04 TITLE         : " + title);
    text += CGerber::PadCommentLine("G04 TIME          : " + (timeText.empty() ? GetNowText() : timeText));
    text += CGerber::PadCommentLine("G04");
    const auto sizeLine = [&](const char* what, int units) {
      text += CGerber::PadCommentLine(StrFormat("G04 %-14s: %11s = %12s", what, FormatLength(1, units).c_str(),
                                                FormatLength(0, units).c_str()));
    };
    sizeLine("Board width", m_doc.GetBoardWidth());
    sizeLine("Board height", m_doc.GetBoardHeight());
    sizeLine("Board offset", 0);
    sizeLine("Board offset", 0);
    text += CGerber::PadCommentLine("G04");
    text += CGerber::PadCommentLine("G04 Apertures:");
    text += CGerber::PadCommentLine("G04       Type          X       Y             X       Y        Used");
    text += CGerber::PadCommentLine("G04                      Inches                Metric");
    for (int i = 0; i < apertures.GetCount(); ++i) {
      const GerberApertureList::CApertRec& a = apertures.Get(i);
      // The subtraction is done in 64 bits so that extreme extents cannot overflow before they are
      // clamped.
      const int w = ClampToInt32(static_cast<int64_t>(a.extent.right) - a.extent.left);
      const int h = ClampToInt32(static_cast<int64_t>(a.extent.bottom) - a.extent.top);
      std::string name = GerberApertureList::GetApertureTypeName(a.type);
      // A trailing "!" marks an aperture that is built from a macro.
      if (!a.macro.empty()) name += "!";
      text += CGerber::PadCommentLine(StrFormat("G04 D%-5d", i + GerberApertureList::kFirstDCode) +
                                      StrFormat("%-10s", name.c_str()) + StrFormat("%8.4f", UnitsToInch(w)) +
                                      StrFormat("%8.4f     ", UnitsToInch(h)) + StrFormat("%8.3f", UnitsToMm(w)) +
                                      StrFormat("%8.3f", UnitsToMm(h)) + StrFormat("%10d", a.used));
    }
    text += CGerber::PadCommentLine("G04");
    text += "%FSLAX24Y24*\nMOIN*\nSFA1.0B1.0*%\n";
    for (int i = 0; i < apertures.GetCount(); ++i) text += apertures.Get(i).macro;
    for (int i = 0; i < apertures.GetCount(); ++i) text += apertures.Get(i).definition;
    text += "%LN" + GerberSafeText(Cp1252ToUtf8(rec.m_strName)) + "*%\n";
    // The counts are zeroed here because the second OutputLoop increments them again.
    for (int i = 0; i < apertures.GetCount(); ++i) apertures.Get(i).used = 0;
    OutputLoop(&text);
    text += "M02*\n";
    m_apertures = nullptr;
    return true;
  }

 private:
  void Select(std::string* out, int index) {
    // The D-code is the list index plus kFirstDCode. The current aperture is recorded even in the
    // counting pass, so the skip logic behaves the same in both passes.
    if (index != m_curAperture && out) *out += StrFormat("G54D%d*\n", index + GerberApertureList::kFirstDCode);
    m_curAperture = index;
  }
  void Operation(std::string* out, const DrawingRecord& r, const char* code) {
    // The used count rises for every D01, D02 and D03 operation, which includes the move that
    // starts a stroke.
    ++m_apertures->Get(m_curAperture).used;
    if (out) {
      *out += "X" + FormatCoordinate(r.x) + "Y" +
              FormatCoordinate(ClampToInt32(static_cast<int64_t>(m_boardHeight) - r.y)) + code + "*\n";
    }
  }
  // Records are scanned once per aperture, and only the records tagged with that aperture are
  // used. A flash aperture selects itself and flashes (D03) at each of its records. A pen record
  // that follows a stroke-start record selects the pen, moves (D02) to the start point and draws
  // (D01). A later record of the same pen draws only if the record before it belongs to that pen.
  // For example, the records [start, P1, P2] of pen 2 produce a select, D02 at start, D01 at P1
  // and D01 at P2.
  void OutputLoop(std::string* out) {
    m_curAperture = -1;
    const size_t n = m_records.size();
    for (int j = 0; j < m_apertures->GetCount(); ++j) {
      const bool pen = m_apertures->Get(j).type == GerberApertureList::kPenType;
      for (size_t k = 0; k < n; ++k) {
        const DrawingRecord& r = m_records[k];
        if (r.aperture != j) continue;
        if (!pen) {
          Select(out, j);
          Operation(out, r, "D03");
          continue;
        }
        const DrawingRecord* prev = k > 0 ? &m_records[k - 1] : nullptr;
        if (prev && prev->aperture == DrawingRecord::kStrokeStart) {
          Select(out, j);
          Operation(out, *prev, "D02");
        } else if (!prev || prev->aperture != j || m_curAperture != j) {
          // A pen record that has no stroke start and no earlier record of the same pen before it
          // produces no output.
          continue;
        }
        Operation(out, r, "D01");
      }
    }
  }

  CKyraxDoc& m_doc;
  GerberApertureList* m_apertures = nullptr;
  // These are the records from the gather pass, kept in gather order because stroke continuity
  // depends on which record comes before which.
  std::vector<DrawingRecord> m_records;
  int m_curAperture = -1;
  int m_boardHeight = 0;
};

}  // namespace previous_gerber
