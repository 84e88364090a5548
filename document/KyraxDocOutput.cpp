// The output-job run of File/Output and the assembly exports of File/Export.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/ProgressDlg.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "document/OutputRun.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputFiles.h"
#include "io/dxf/DxfExport.h"
#include "io/excellon/Excellon.h"
#include "io/gerber/Gerber.h"
#include "io/reports/ExportBom.h"
#include "io/reports/ExportReport.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "platform/AtomicFile.h"
#include "platform/PathName.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr unsigned kCmdOutput = ID_FILE_OUTPUT;
constexpr unsigned kIdsOutputJobs = 374;
constexpr unsigned kIdsFormatChanged = 407;

void AddUnique(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return;
  list.push_back(name);
}

// One file of a record: written into the run's batch, or its failure noted once with its path.
void WriteRecordFile(const std::string& path, const std::string& text, bool crlf, AtomicFileBatch& batch,
                     OutputRunSummary& summary) {
  std::string error;
  const bool ok = crlf ? WriteOutputBytes(path, text, &error, &batch) : WriteOutputFile(path, text, &error, &batch);
  if (ok)
    summary.written.push_back(path);
  else
    summary.failed.push_back(error.empty() ? path : error);
}

bool BuildForWriting(CGerber& writer, const COutput& job, const COutputRec& rec, std::string& path, std::string& text) {
  return writer.BuildFileBytes(job, rec, path, text);
}
bool BuildForWriting(CDxfExport& writer, const COutput& job, const COutputRec& rec, std::string& path,
                     std::string& text) {
  return writer.BuildFile(job, rec, path, text);
}

template <typename Writer>
void WriteOneFile(Writer& writer, const COutput& job, const COutputRec& rec, AtomicFileBatch& batch,
                  OutputRunSummary& summary) {
  std::string path, text;
  if (BuildForWriting(writer, job, rec, path, text))
    WriteRecordFile(path, text, std::is_same_v<Writer, CGerber>, batch, summary);
  else if (!writer.GetError().empty())
    summary.failed.push_back(writer.GetError());
  for (const std::string& plane : writer.GetUnfilledPlanes()) AddUnique(summary.unfilledPlanes, plane);
}

// The enabled copper layers (1 to 16) that hold tracks, vias, lines or a plane but are in no
// written record of the job: the board would be made without them.
std::vector<std::string> CopperLeftOut(CKyraxDoc& doc, const COutput& job) {
  bool written[CKyraxDoc::kLayerCount] = {};
  for (int i = 0; i < job.GetRecordCount(); ++i) {
    const COutputRec& rec = *job.GetRecord(i);
    if (rec.m_nOutput == 0) continue;
    for (uint8_t layer : rec.m_aLayers)
      if (layer < CKyraxDoc::kLayerCount) written[layer] = true;
  }
  doc.CountLayerUse();
  const CLayerArray& layers = doc.GetLayers();
  std::vector<std::string> left;
  for (int layer = 1; layer <= 16; ++layer) {
    if (written[layer] || !layers.IsLayerEnabled(layer)) continue;
    bool copper = doc.GetLayerLineUse(layer) > 0;
    for (const auto& plane : doc.GetPlanes()) copper = copper || (plane && plane->GetLayer() == layer);
    if (!copper) continue;
    std::string name = layers.GetLayerName(layer);
    name.erase(0, name.find_first_not_of(' '));
    left.push_back(name);
  }
  return left;
}

struct Corner {
  const char* name;
  const char* suffix;
  bool fromRight;
  bool fromBottom;
};
constexpr Corner kCorners[4] = {
    {"TOP LEFT", " Placing Info TL.CSV", false, false},
    {"TOP RIGHT", " Placing Info TR.CSV", true, false},
    {"BOTTOM LEFT", " Placing Info BL.CSV", false, true},
    {"BOTTOM RIGHT", " Placing Info BR.CSV", true, true},
};
const Corner& CornerOf(int corner) { return kCorners[corner >= 0 && corner < 4 ? corner : 0]; }

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

// The job shows one progress window from its first fill or file to its end: each fill and writer
// that asks for a window of its own gets a view of that one, so the program's windows are disabled
// and enabled again once, not once a file. A Cancel pressed in it goes to the fill or writer at work.
// The writers never ask theirs about Cancel: once the files are under way, a Cancel is noted, so the
// run can stop after the file being written.
class JobProgress : public ProgressUi {
 public:
  JobProgress() : inner_(ProgressUi::Get()) { ProgressUi::Install(this); }
  ~JobProgress() override {
    window_.reset();
    ProgressUi::Install(&inner_);
  }
  JobProgress(const JobProgress&) = delete;
  JobProgress& operator=(const JobProgress&) = delete;

  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    if (closed_) {
      return inner_.CreateProgressWindow([this, onCancel] {
        NoteCancel();
        if (onCancel) onCancel();
      });
    }
    if (!window_) {
      window_ = inner_.CreateProgressWindow([this] {
        NoteCancel();
        if (!cancels_.empty() && cancels_.back()) cancels_.back()();
      });
      if (!window_) return nullptr;
    }
    return std::make_unique<View>(*this, std::move(onCancel));
  }
  // From here a Cancel ends the run.
  void FilesStart() { filesStarted_ = true; }
  bool Pressed() const { return pressed_; }
  // The window goes (printing, the run's end); windows asked for later are their own.
  void Close() {
    window_.reset();
    closed_ = true;
  }

 private:
  class View : public ForwardingProgressWindow {
   public:
    View(JobProgress& job, std::function<void()> onCancel) : job_(job) { job_.cancels_.push_back(std::move(onCancel)); }
    ~View() override { job_.cancels_.pop_back(); }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

   private:
    ProgressWindow& Inner() override { return job_.window_ ? *job_.window_ : job_.none_; }
    JobProgress& job_;
  };
  void NoteCancel() {
    if (filesStarted_) pressed_ = true;
  }

  ProgressUi& inner_;
  std::unique_ptr<ProgressWindow> window_;
  NullProgressWindow none_;  // for a view that outlives the window
  std::vector<std::function<void()>> cancels_;  // of the views alive, newest last
  bool filesStarted_ = false;
  bool pressed_ = false;
  bool closed_ = false;
};

// The layers whose planes the job shows: those of its records for films and drawings, all for
// printed sheets; none for a drill job or one that writes nothing.
std::vector<bool> LayersWithPlanesShown(const COutput& job) {
  std::vector<bool> shown(256, false);
  const std::string& device = job.m_strDevice;
  if (device == "WINDOWS") return std::vector<bool>(256, true);
  bool drawn = false;
  for (int d : {1, 2, 3, 4}) drawn = drawn || device == GetDeviceName(d);
  if (!drawn) return shown;
  for (int i = 0; i < job.GetRecordCount(); ++i)
    for (uint8_t layer : job.GetRecord(i)->m_aLayers) shown[layer] = true;
  return shown;
}

}  // namespace

std::string OutputRunSummary::Text() const {
  std::string text;
  if (!job.empty()) text += "Output job: " + job + "\n";
  if (cancelled) text += "Cancelled: the rest of the job was not written.\n";
  text += "Files written: " + std::to_string(written.size()) + "\n";
  for (const std::string& path : written) text += "  " + path + "\n";
  if (!failed.empty()) {
    text += "\nNot written: " + std::to_string(failed.size()) + "\n";
    for (const std::string& message : failed) text += "  " + message + "\n";
  }
  if (!unfilledPlanes.empty()) {
    text += "\nPlanes not filled, left out of the output:\n";
    for (const std::string& plane : unfilledPlanes) text += "  " + plane + "\n";
  }
  if (!copperLeftOut.empty()) {
    text += "\nLayers with copper that no file of this job holds:\n";
    for (const std::string& layer : copperLeftOut) text += "  " + layer + "\n";
  }
  return text;
}

bool CKyraxDoc::RunOutputJob(OutputRunHost& host, OutputRunSummary* summaryOut) {
  bool ran = false;
  RunAsUndoStep([&] { ran = WriteOutputJob(host, summaryOut); });
  return ran;
}

bool CKyraxDoc::WriteOutputJob(OutputRunHost& host, OutputRunSummary* summaryOut) {
  COutputArray& jobs = *m_pOutputJobs;
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(jobs.GetJobCount()));
  for (int i = 0; i < jobs.GetJobCount(); ++i) names.push_back(jobs.GetJob(i)->m_strName);
  int chosen = jobs.GetCurJob();
  if (!host.ChooseFromList(LoadResString(kIdsOutputJobs), names, kCmdOutput, chosen)) return false;
  COutput* job = jobs.GetJob(chosen);
  if (!job) return false;

  OutputRunSummary summary;
  summary.job = job->m_strName;
  const int count = job->GetRecordCount();
  JobProgress progress;
  // The design's windows are drawn once the files are made, not after every step of their progress.
  bool viewsHeld = false;
  const auto holdViews = [&](bool hold) {
    if (viewsHeld != hold) host.HoldViews(hold);
    viewsHeld = hold;
  };
  holdViews(true);
  // The files and sheets must show the planes as the copper is now. A fill made from the design as it
  // is now is what a refill would give; a plane no file of the job shows needs none.
  const std::vector<bool> shown = LayersWithPlanesShown(*job);
  for (size_t i = 0; i < m_pPlanes.size(); ++i) {
    const CPour* plane = m_pPlanes[i].get();
    if (!plane || plane->GetLayer() < 0 || plane->GetLayer() > 255 || !shown[static_cast<size_t>(plane->GetLayer())])
      continue;
    if (host.IsRunCancelled()) {
      summary.cancelled = true;
      break;
    }
    const int index = static_cast<int>(i);
    const bool filled = IsPlaneFillCurrent(index)
                            ? !plane->GetFilledPolygons().empty() || !plane->GetHatchLines().empty()
                            : RefillPlane(index);
    if (!filled) AddUnique(summary.unfilledPlanes, m_pPlanes[i]->GetName());
  }
  jobs.SetCurJob(chosen);
  progress.FilesStart();

  // Files show the board from the top: a board shown mirrored is turned back for the writers and
  // mirrored again afterwards, which leaves the design as it was.
  // Given back however the run ends: a writer that fails must not leave the board turned or its state held, which
  // would hold every later backup and print.
  struct FromTop {
    CKyraxDoc& doc;
    bool unmirrored = false;
    bool held = true;
    void Release() {
      if (!held) return;
      held = false;
      doc.HoldMirrorState(false);
      if (unmirrored) doc.MirrorSheet(true);
    }
    ~FromTop() {
      try {
        Release();
      } catch (...) {
      }
    }
  } sheet{*this};
  HoldMirrorState(true);
  auto fromTop = [&] {
    if (!IsMirrorView()) return;
    MirrorSheet(false);
    sheet.unmirrored = true;
  };

  // Every file of the run is flushed at its end, before any replaces an old one; each folder is
  // synced once after its renames.
  AtomicFileBatch batch;
  const std::string dxf = GetDeviceName(1);
  const std::string gerber = GetDeviceName(4);
  const std::string drill = GetDeviceName(6);
  for (int i = 0; i < count && !summary.cancelled; ++i) {
    const COutputRec& rec = *job->GetRecord(i);
    if (progress.Pressed() || host.IsRunCancelled()) {
      summary.cancelled = true;
      break;
    }
    host.ShowProgress(i, count, rec.m_strName);
    if (job->m_strDevice == dxf) {
      fromTop();
      CDxfExport writer(*this);
      WriteOneFile(writer, *job, rec, batch, summary);
      continue;
    }
    if (job->m_strDevice == GetDeviceName(2) || job->m_strDevice == GetDeviceName(3)) {
      holdViews(false);
      Shell::Get().MessageBox(LoadResString(kIdsFormatChanged) + "\n\n" + gerber, "", MB_OK);
      holdViews(true);
      job->m_strDevice = gerber;
      SetModified();
    }
    if (job->m_strDevice == gerber) {
      fromTop();
      CGerber writer(*this);
      WriteOneFile(writer, *job, rec, batch, summary);
    } else if (job->m_strDevice == drill) {
      fromTop();
      CExcellon writer;
      std::string infoPath, info, drillPath, drillText;
      if (writer.BuildFiles(*this, *job, rec, i, infoPath, info, drillPath, drillText, true)) {
        WriteRecordFile(infoPath, info, true, batch, summary);
        WriteRecordFile(drillPath, drillText, true, batch, summary);
      } else if (!writer.GetError().empty()) {
        summary.failed.push_back(writer.GetError());
      }
    } else if (job->m_strDevice == "WINDOWS") {
      // Printing covers every sheet of the job, with windows of its own.
      summary.printed = true;
      progress.Close();
      holdViews(false);
      host.PrintCurrentJob();
      break;
    }
  }
  std::vector<std::string> notPut, notPutPaths;
  if (!batch.Commit(&notPut, &notPutPaths)) {
    // Each was counted as written when its temporary was.
    for (const std::string& path : notPutPaths) {
      const auto it = std::find(summary.written.begin(), summary.written.end(), path);
      if (it != summary.written.end()) summary.written.erase(it);
    }
    summary.failed.insert(summary.failed.end(), notPut.begin(), notPut.end());
  }
  if (job->m_strDevice == gerber && !summary.cancelled) summary.copperLeftOut = CopperLeftOut(*this, *job);
  sheet.Release();
  progress.Close();
  holdViews(false);
  if (!summary.printed && (summary.HasAnything() || summary.cancelled))
    Shell::Get().MessageBox(summary.Text(), LoadResString(kIdsOutputJobs),
                            summary.failed.empty() && summary.copperLeftOut.empty() ? MB_OK : MB_OK | MB_ICONWARNING);
  if (summaryOut) *summaryOut = std::move(summary);
  return true;
}

bool CKyraxDoc::CanExportAssembly() const { return m_pComponents && m_pComponents->GetSize() > 0; }

bool CKyraxDoc::OnExportBom() {
  if (!CanExportAssembly()) return false;
  CExportBOMDlg dlg;
  dlg.SetDocument(this);
  dlg.SetAssemblyList(0);
  return dlg.OnOK();
}

bool CKyraxDoc::OnExportAssemblyManual() {
  if (!CanExportAssembly()) return false;
  CExportBOMDlg dlg;
  dlg.SetDocument(this);
  dlg.SetAssemblyList(1);
  return dlg.OnOK();
}

namespace {

struct Placed {
  std::string x;
  std::string y;
};

Placed PlacedAt(const CKyraxDoc& doc, const CComponentArray& comps, int n, const Corner& corner) {
  const CPoint p = comps.GetPos(n);
  const int x = corner.fromRight ? doc.GetBoardWidth() - p.x : p.x;
  const int y = corner.fromBottom ? doc.GetBoardHeight() - p.y : p.y;
  return {FormatLength(doc.m_nUnits, x), FormatLength(doc.m_nUnits, y)};
}

// The design file's title, upper-cased, as the list's file names begin.
PathName PlacingTitle(const PathName& designPath) {
  return PathName::FromDesktop(MakeUpperUtf8(SafeFileNamePart(CDir::GetFileTitle(designPath).Bytes())));
}

}  // namespace

std::string CKyraxDoc::BuildPlacingText(int cornerCode, const std::string& timeText) const {
  const Corner& corner = CornerOf(cornerCode);
  const CComponentArray& comps = *m_pComponents;
  // The values are design text, turned into UTF-8 once the columns are laid out (a column is as wide in letters);
  // the file name is the desktop's already, whatever letters it holds.
  std::string out = "TimeStamp: " + timeText + "\n\n";
  out += std::string("Offset = ") + corner.name + "\n\n";
  out += Printf("%4.4s %10.10s %20.10s %20.10s %12.12s %12.12s %10.10s %8.8s\n\n", "Nr", "Reference", "Type", "Shape",
                "X-Pos.", "Y-Pos.", "Rotation", "Mirror");
  for (int n = 0; n < comps.GetSize(); ++n) {
    const Placed at = PlacedAt(*this, comps, n, corner);
    out += Printf("%4d %10.10s %20.20s %20.20s %12.12s %12.12s %10.3f %8.8s\n", n + 1, comps.GetReference(n).c_str(),
                  comps.GetType(n).c_str(), comps.GetShapeName(n).c_str(), at.x.c_str(), at.y.c_str(),
                  comps.GetRotation(n) * 0.001, YesNoText(comps.IsMirrored(n)).c_str());
  }
  return "Placing Info: " + PlacingTitle(OutputNamePath()).Bytes() + ".PCB\n\n" + Cp1252ToUtf8(out);
}

std::string CKyraxDoc::BuildPlacingCsv(int cornerCode) const {
  const Corner& corner = CornerOf(cornerCode);
  const CComponentArray& comps = *m_pComponents;
  std::string out = "Designator;Mid X;Mid Y;Layer;Rotation\n";
  for (int n = 0; n < comps.GetSize(); ++n) {
    const Placed at = PlacedAt(*this, comps, n, corner);
    // A reference holding the separator or a quote must not split the row.
    out += CExportBOMDlg::CsvField(comps.GetReference(n)) + ";" + CExportBOMDlg::CsvField(at.x) + ";" +
           CExportBOMDlg::CsvField(at.y) + ";" + (comps.IsMirrored(n) ? "Bottom" : "Top") + ";" +
           Printf("%0.2f", comps.GetRotation(n) * 0.001) + "\n";
  }
  return out;
}

// Only the file name is upper-cased: the folder must stay as it is on a file system that tells
// letter cases apart.
std::string CKyraxDoc::PlacingTextPath(const std::string& folder) const {
  return folder + "/" + PlacingTitle(OutputNamePath()).Bytes() + " PLACING INFO.TXT";
}

std::string CKyraxDoc::PlacingCsvPath(const std::string& folder, int corner) const {
  return folder + "/" + PlacingTitle(OutputNamePath()).Bytes() + MakeUpperUtf8(CornerOf(corner).suffix);
}

bool CKyraxDoc::ExportPlacingInfo(OutputRunHost& host) {
  if (!CanExportAssembly()) return false;
  int corner = 0;
  if (!host.ChooseAssemblyCorner(corner) || corner < 0 || corner > 3) return false;
  std::string folder = FolderOfPath(OutputNamePath()).Bytes();
  if (folder.empty()) {
    // Never saved: the lists go where the user says, never into the root folder.
    const auto chosen = Shell::Get().ChooseFolder("Export Assembly List", "");
    if (!chosen || chosen->empty()) return false;
    folder = *chosen;
  }
  const std::string textPath = PlacingTextPath(folder);
  ExportReport report;
  // Read by people and spreadsheets: UTF-8.
  const bool textOk = report.WriteUtf8(textPath, BuildPlacingText(corner, GetNowText()));
  report.Write(PlacingCsvPath(folder, corner), BuildPlacingCsv(corner), TextFileEncoding::kUtf8);
  std::fflush(nullptr);
  // A list that silently fails to appear would be taken for one written.
  report.Tell();
  if (textOk) Shell::Get().ShowTextFile(textPath);
  return report.AllWritten();
}
