/*
 * The two lists of a design, its output jobs and its display sets, are kept, filled with defaults
 * and loaded here. MakeRecord and MakeJob turn the constant tables below into jobs and records,
 * each job built on COutput's defaults and then given its name, device, printer and records.
 * Loading reads the current job and the jobs into locals, converts and checks each job, counts the
 * repairs that COutput and COutputRec made while reading, and commits only after that, restoring
 * the default display sets when a display-set list would have no current record.
 */
#include "io/OutputArray.h"

#include <initializer_list>
#include <utility>

#include "core/DesignVersions.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "io/PrinterQuery.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace {

constexpr int kDeviceDisplay = 0;
constexpr int kDeviceGerberSingleFile = 2;
constexpr int kDeviceExcellon = 6;
constexpr int kDeviceWindows = 7;

struct DefaultRecord {
  const char* name;
  const char* suffix;
  std::vector<int> layers;
  int workLayer;
};

std::unique_ptr<COutputRec> MakeRecord(const DefaultRecord& d, int color) {
  auto rec = std::make_unique<COutputRec>();
  rec->m_strName = d.name;
  rec->m_strSuffix = d.suffix;
  rec->m_nOutput = 1;
  rec->m_nColor = color;
  rec->m_nOptions = 0;
  size_t slot = 0;
  // Slots fill from 0 in the listed order; slots past the list keep what a new record holds.
  for (int layer : d.layers) rec->m_aLayers[slot++] = static_cast<uint8_t>(layer);
  rec->m_nWorkLayer = d.workLayer;
  return rec;
}

std::unique_ptr<COutput> MakeJob(const std::string& name, const std::string& device, const std::string& printer,
                                 int reserved, std::initializer_list<DefaultRecord> records, int color) {
  auto job = std::make_unique<COutput>();
  job->m_strName = name;
  job->m_strDevice = device;
  // The directory is emptied, so a default job has no directory rather than the COutput default;
  // one color serves every record.
  job->m_strDirectory.clear();
  job->m_strPrinter = printer;
  job->m_nReserved = reserved;
  for (const DefaultRecord& d : records) job->m_aRecords.push_back(MakeRecord(d, color));
  return job;
}

}  // namespace

void COutputArray::RemoveAll() {
  m_nCurJob = 0;
  m_aJobs.clear();
}

COutput* COutputArray::GetJob(int i) {
  return i >= 0 && i < GetJobCount() ? m_aJobs[static_cast<size_t>(i)].get() : nullptr;
}

const COutput* COutputArray::GetJob(int i) const {
  return i >= 0 && i < GetJobCount() ? m_aJobs[static_cast<size_t>(i)].get() : nullptr;
}

// With three jobs, 5 or -1 select job 0.
void COutputArray::SetCurJob(int n) { m_nCurJob = n >= 0 && n < GetJobCount() ? n : 0; }

COutputRec* COutputArray::GetCurRecord() {
  COutput* job = GetJob(m_nCurJob);
  // GetRecord's bounds test covers a current record that points past the records.
  return job ? job->GetRecord(job->m_nCurRecord) : nullptr;
}

const COutputRec* COutputArray::GetCurRecord() const {
  const COutput* job = GetJob(m_nCurJob);
  return job ? job->GetRecord(job->m_nCurRecord) : nullptr;
}

bool COutputArray::AddRecord(int job, std::unique_ptr<COutputRec> rec) {
  COutput* j = GetJob(job);
  // On false the moved-in rec is destroyed when the parameter goes out of scope.
  if (!j || !rec) return false;
  j->m_aRecords.push_back(std::move(rec));
  return true;
}

int COutputArray::GetCurCompTextType() const {
  const COutputRec* rec = GetCurRecord();
  return rec ? rec->GetCompTextType() : 0;
}

void COutputArray::SetDefaultDisplaySets() {
  RemoveAll();
  // One nameless job with eight records, all in color 1.
  m_aJobs.push_back(MakeJob({}, GetDeviceName(kDeviceDisplay), {}, 0,
                            {
                                {"*Custom", "", {21, 2, 1, 26}, 2},
                                {"Copper on Top", "", {1, 26}, 1},
                                {"Copper on Bottom", "", {2, 26}, 2},
                                {"Copper on Top and Bottom", "", {1, 2, 26}, 2},
                                {"Silkscreen", "", {21, 26}, 21},
                                {"All Layers on Top", "", {1, 17, 21, 26}, 1},
                                {"All Layers on Bottom", "", {2, 18, 22, 26}, 2},
                                {"All Layers", "", {1, 2, 17, 21, 18, 22, 26}, 2},
                            },
                            1));
}

namespace {

// Asks nobody: the printers are taken as they are stored.
class UntestedPrinters : public IPrinterQuery {
 public:
  // Every non-empty short name counts as existing, but CheckPrinter still switches a job with an
  // empty name, or one of 200 characters or more, to the default printer, since it tests those
  // before asking.
  bool PrinterExists(const std::string&) override { return true; }
  std::string DefaultPrinterName() override { return {}; }
};

}  // namespace

void COutputArray::LoadLeavingPrinters(Archive& ar, int loadedVersion) {
  UntestedPrinters none;
  Serialize(ar, loadedVersion, none);
}

// The printer query is asked only for its default name, once.
void COutputArray::SetDefaultOutputJobs(IPrinterQuery& printers) { SetDefaultOutputJobs(printers.DefaultPrinterName()); }

void COutputArray::SetDefaultOutputJobs(const std::string& defaultPrinter) {
  RemoveAll();
  // Reserved is 1 for the printing job and 0 for the other two; every record here uses color 0.
  m_aJobs.push_back(MakeJob("Windows Printing", GetDeviceName(kDeviceWindows), defaultPrinter, 1,
                            {
                                {"Signal Top", ".TOP", {1, 26}, 1},
                                {"Signal Bottom", ".BOT", {2, 26}, 1},
                                {"Soldermask Bottom", ".SMB", {18}, 1},
                                {"Silkscreen Top", ".SST", {21}, 1},
                            },
                            0));
  // Stored under the older Gerber device; the first output run moves it to the current one.
  m_aJobs.push_back(MakeJob("GERBER Plot and Drill", GetDeviceName(kDeviceGerberSingleFile), {}, 0,
                            {
                                {"SIGNAL TOP", ".SST", {1}, 1},
                                {"SIGNAL BOTTOM", ".SST", {2}, 1},
                                {"SILKSCREEN TOP", ".SST", {21}, 1},
                                {"SILKSCREEN BOTTOM", ".SST", {22}, 1},
                                {"SOLDERMASK TOP", ".SST", {17}, 1},
                                {"SOLDERMASK BOTTOM", ".SST", {18}, 1},
                                {"DRILL PROGRAM", ".SST", {26}, 1},
                            },
                            0));
  m_aJobs.push_back(MakeJob("EXCELLON Drill PROGRAM", GetDeviceName(kDeviceExcellon), {}, 0,
                            {
                                {"DRILL PROGRAM", ".SST", {26}, 1},
                            },
                            0));
}

void COutputArray::Serialize(Archive& ar, int loadedVersion, IPrinterQuery& printers) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_nCurJob);
    ar.WriteObjectArray(m_aJobs);
    return;
  }

  const bool displaySets = m_kind == ListKind::kDisplaySets;
  const char* list = displaySets ? "Display sets" : "Output jobs";

  // Read into locals first: a refused list leaves this one as it was.
  int32_t curJob = 0;
  std::vector<std::unique_ptr<COutput>> jobs;
  try {
    // The prefix tells which list failed: a damaged job list raises "Output jobs: " followed by
    // the archive's message.
    curJob = ar.ReadInt32();
    ar.ReadObjectArray(jobs, COutput::GetClass());
  } catch (const ArchiveError& e) {
    // Say which of the design's two lists is damaged.
    throw ArchiveError(std::string(list) + ": " + e.what());
  }

  for (auto& job : jobs) {
    if (loadedVersion < kDesignVersionUnits) {
      job->m_nOffsetX = OldCoordToUnits(job->m_nOffsetX);
      job->m_nOffsetY = OldCoordToUnits(job->m_nOffsetY);
    }
    job->CheckPrinter(printers);
  }

  // slotsEmptied adds the emptied slots themselves; the other counts add one per job or record
  // that needed the repair.
  int slotsEmptied = 0, workLayers = 0, textKinds = 0, scales = 0, curRecords = 0;
  for (const auto& job : jobs) {
    scales += job->GetLoadRepairs().scale ? 1 : 0;
    curRecords += job->GetLoadRepairs().currentRecord ? 1 : 0;
    for (const auto& rec : job->m_aRecords) {
      slotsEmptied += rec->GetLoadRepairs().slotsEmptied;
      workLayers += rec->GetLoadRepairs().workLayer ? 1 : 0;
      textKinds += rec->GetLoadRepairs().compTextKind ? 1 : 0;
    }
  }

  std::vector<std::string> repairs;
  // The same rule as a job's current record: with no jobs only 0 passes.
  const bool curJobValid = jobs.empty() ? curJob == 0 : curJob >= 0 && curJob < static_cast<int32_t>(jobs.size());
  if (!curJobValid) {
    repairs.push_back(StrFormat("%s: the current job %d does not exist; the first job is now current.", list, curJob));
    curJob = 0;
  }
  if (curRecords > 0) {
    repairs.push_back(StrFormat("%s: jobs that selected a record they do not have now select their first record: %d.",
                                list, curRecords));
  }
  if (scales > 0) {
    repairs.push_back(StrFormat("%s: print scales below %.1f or not a number were set to 1.0: %d.", list,
                                COutput::kMinScale, scales));
  }
  if (slotsEmptied > 0) {
    repairs.push_back(StrFormat("%s: layer slots naming a layer above %d were emptied: %d.", list,
                                COutputRec::kMaxLayer, slotsEmptied));
  }
  if (workLayers > 0) {
    repairs.push_back(StrFormat("%s: work layers outside 0 to %d were replaced by layer 1: %d.", list,
                                COutputRec::kMaxLayer, workLayers));
  }
  if (textKinds > 0) {
    repairs.push_back(
        StrFormat("%s: records with an unknown component text kind now show no component text: %d.", list, textKinds));
  }

  m_aJobs = std::move(jobs);
  m_nCurJob = curJob;
  // The work layer and the board view's layers come from the current display set: without one
  // the design could not be shown or edited.
  if (displaySets && GetCurRecord() == nullptr) {
    SetDefaultDisplaySets();
    repairs.push_back(StrFormat("%s: the design held no display set; the default display sets were restored.", list));
  }
  // Replaces the texts of the previous load.
  m_loadRepairs = std::move(repairs);
}

void COutputArray::TidyAsRead() {
  for (const auto& job : m_aJobs) {
    // Each record converts its old text bits in place, as a load would.
    for (const auto& rec : job->m_aRecords) rec->ConvertOldTextBits();
  }
}
