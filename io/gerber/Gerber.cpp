#include "io/gerber/Gerber.h"

#include <memory>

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


CGerber::CGerber(CKyraxDoc& doc) : m_doc(doc) {}

std::string CGerber::FormatCoordinate(int units) {
  // " 0.123456" gives 123456; 100 inches and more keep their extra whole digits, which a reader
  // of this format (leading zeros omitted) still places right.
  return FormatInchDigits(UnitsToInch(units) * 0.01, 6, units < 0);
}

std::string CGerber::PadCommentLine(std::string line) {
  if (line.size() < 69) line.append(69 - line.size(), ' ');
  return line + "*\n";
}

std::string CGerber::BuildFileName(const std::string& folder, const std::string& designPath,
                                   const std::string& recName) {
  return folder + "/" + SafeFileNamePart(RecordTitle(designPath, recName)) + ".GBR";
}

bool CGerber::GenerateOutput(int jobIndex, int recordIndex) {
  m_error.clear();
  const COutput* job = m_doc.m_pOutputJobs->GetJob(jobIndex);
  const COutputRec* rec = job ? job->GetRecord(recordIndex) : nullptr;
  if (!rec) return true;
  // The graphic lines are written as they are: tidying them here would delete the user's lines on
  // copper layers.
  std::string path, text;
  if (!BuildFile(*job, *rec, path, text)) return m_error.empty();
  return WriteOutputFile(path, text, &m_error);
}

bool CGerber::BuildFile(const COutput& job, const COutputRec& rec, std::string& path, std::string& text) {
  m_error.clear();
  m_unfilledPlanes.clear();
  if (rec.m_nOutput == 0) return false;
  m_apertures = std::make_unique<GerberApertureList>(m_doc.GetCacheLibrary().GetPadStacks());
  DrawingGather gather(m_doc, job, rec, *m_apertures);
  if (!gather.HasAnyLayer()) {
    Shell::Get().MessageBox(LoadResString(371), "", MB_OK);
    return false;
  }
  m_boardHeight = m_doc.GetBoardHeight();
  const std::string folder = JobOutputFolder(job.m_strDirectory, "OUTPUT", m_doc.GetPathName(), m_error);
  if (folder.empty()) return false;
  path = BuildFileName(folder, m_doc.GetPathName(), rec.m_strName);

  CProgressDlg progress;
  progress.Create();
  progress.SetWindowText("Generating GERBER RS-274X file");
  progress.SetRange(1, 30 * job.GetRecordCount() + 20);
  progress.SetStatus("Build Aperures");
  gather.RunAperturePass();
  progress.StepIt();

  m_curAperture = -1;
  m_records.clear();
  gather.RunGatherPass(m_records, [&] { progress.StepIt(); });
  m_unfilledPlanes = gather.GetUnfilledPlanes();

  // Counting pass: the listing shows how often each aperture is used.
  OutputLoop(nullptr);

  const std::string title = GerberSafeText(RecordTitle(m_doc.GetPathName(), rec.m_strName));
  text.clear();
  text += PadCommentLine("G04");
  text += PadCommentLine("G04 SOURCE        : KyraxPCB " + GetVersionInfoValue("ProductVersion"));
  text += PadCommentLine("G04 FORMAT        : " + GerberSafeText(job.m_strDevice));
  text += PadCommentLine("G04 TITLE         : " + title);
  text += PadCommentLine("G04 TIME          : " + (m_timeText.empty() ? GetNowText() : m_timeText));
  text += PadCommentLine("G04");
  const auto sizeLine = [&](const char* what, int units) {
    text += PadCommentLine(StrFormat("G04 %-14s: %11s = %12s", what, FormatLength(1, units).c_str(),
                                     FormatLength(0, units).c_str()));
  };
  sizeLine("Board width", m_doc.GetBoardWidth());
  sizeLine("Board height", m_doc.GetBoardHeight());
  sizeLine("Board offset", 0);
  sizeLine("Board offset", 0);
  text += PadCommentLine("G04");
  text += PadCommentLine("G04 Apertures:");
  text += PadCommentLine("G04       Type          X       Y             X       Y        Used");
  text += PadCommentLine("G04                      Inches                Metric");
  for (int i = 0; i < m_apertures->GetCount(); ++i) {
    const GerberApertureList::CApertRec& a = m_apertures->Get(i);
    const int w = ClampToInt32(static_cast<int64_t>(a.extent.right) - a.extent.left);
    const int h = ClampToInt32(static_cast<int64_t>(a.extent.bottom) - a.extent.top);
    std::string name = GerberApertureList::GetApertureTypeName(a.type);
    if (!a.macro.empty()) name += "!";
    text += PadCommentLine(StrFormat("G04 D%-5d", i + GerberApertureList::kFirstDCode) +
                           StrFormat("%-10s", name.c_str()) + StrFormat("%8.4f", UnitsToInch(w)) +
                           StrFormat("%8.4f     ", UnitsToInch(h)) + StrFormat("%8.3f", UnitsToMm(w)) +
                           StrFormat("%8.3f", UnitsToMm(h)) + StrFormat("%10d", a.used));
  }
  text += PadCommentLine("G04");
  text += "%FSLAX24Y24*\nMOIN*\nSFA1.0B1.0*%\n";
  for (int i = 0; i < m_apertures->GetCount(); ++i) text += m_apertures->Get(i).macro;
  for (int i = 0; i < m_apertures->GetCount(); ++i) text += m_apertures->Get(i).definition;
  text += "%LN" + GerberSafeText(rec.m_strName) + "*%\n";

  progress.SetMessage("Creating " + rec.m_strName);
  for (int i = 0; i < m_apertures->GetCount(); ++i) m_apertures->Get(i).used = 0;
  OutputLoop(&text);
  text += "M02*\n";
  return true;
}

void CGerber::Select(std::string* out, int index) {
  if (index != m_curAperture && out) *out += StrFormat("G54D%d*\n", index + GerberApertureList::kFirstDCode);
  m_curAperture = index;
}

void CGerber::Operation(std::string* out, const DrawingRecord& r, const char* code) {
  ++m_apertures->Get(m_curAperture).used;
  if (out) {
    *out += "X" + FormatCoordinate(r.x) + "Y" +
            FormatCoordinate(ClampToInt32(static_cast<int64_t>(m_boardHeight) - r.y)) + code + "*\n";
  }
}

// All strokes and flashes of one aperture together, apertures in D-code order.
void CGerber::OutputLoop(std::string* out) {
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
        continue;  // never drawn from wherever the last operation ended
      }
      Operation(out, r, "D01");
    }
  }
}
