#pragma once
// A list of output jobs with a current job. A design owns two: its output jobs, and its display
// sets (one "DISPLAY" job whose records are the layer combinations of the board view; the
// design's work layer is the work layer of that job's current record).
//
// Stored inside the design body without a tag of its own: int32 current job, then the jobs as an
// object array of COutput (io/Output.h). Designs older than 8036 keep the print offsets in the old
// length unit; loading converts them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/Output.h"
#include "io/OutputRec.h"

class Archive;
class IPrinterQuery;

class COutputArray {
 public:
  // Which of the design's two lists this is: a display-set list must keep a display set.
  enum class ListKind { kOutputJobs, kDisplaySets };
  // Design files before this version store lengths in 1/256000 inch.

  explicit COutputArray(ListKind kind = ListKind::kOutputJobs) : m_kind(kind) {}
  COutputArray(const COutputArray&) = delete;
  COutputArray& operator=(const COutputArray&) = delete;
  COutputArray(COutputArray&&) noexcept = default;
  COutputArray& operator=(COutputArray&&) noexcept = default;
  ~COutputArray() = default;

  ListKind GetKind() const { return m_kind; }

  // Storing ignores the version and the printers. Loading reads the whole list before it changes
  // anything: broken data throws ArchiveError and leaves the list as it was. Then the offsets of
  // a design older than 8036 are converted, a "WINDOWS" job whose printer cannot be opened switches
  // to the default printer, and harmless faults are repaired and listed in GetLoadRepairs().
  void Serialize(Archive& ar, int loadedVersion, IPrinterQuery& printers);
  // What the last load repaired, one text per kind of fault; empty when it was sound. The document
  // shows them in one message.
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }
  // What loading makes of the records (their text bits), done before a save so that the list
  // opens again as it was saved.
  void TidyAsRead();

  // Current job 0; deletes every job.
  void RemoveAll();
  int GetJobCount() const { return static_cast<int>(m_aJobs.size()); }
  // Null for an index outside the list.
  COutput* GetJob(int i);
  const COutput* GetJob(int i) const;
  int GetCurJob() const { return m_nCurJob; }
  // An index outside the list selects job 0.
  void SetCurJob(int n);
  // The current record of the current job; null when there is none.
  COutputRec* GetCurRecord();
  const COutputRec* GetCurRecord() const;
  // Appends rec to the records of job `job`; false (and rec deleted) when there is no such job.
  bool AddRecord(int job, std::unique_ptr<COutputRec> rec);
  // Text kind of the current record of the current job; 0 when there is none.
  int GetCurCompTextType() const;

  // Replaces every job by the default display sets.
  void SetDefaultDisplaySets();
  // Replaces every job by the three default output jobs; the printing job names the system's
  // default printer.
  void SetDefaultOutputJobs(IPrinterQuery& printers);
  // The same, the printing job naming the given printer (empty: none).
  void SetDefaultOutputJobs(const std::string& defaultPrinter);
  // Reads the list as stored, without testing its printers: opening a design asks no print server. Printing tests
  // a job's printer when it prints.
  void LoadLeavingPrinters(Archive& ar, int loadedVersion);

  std::vector<std::unique_ptr<COutput>> m_aJobs;
  int32_t m_nCurJob = 0;

 private:
  ListKind m_kind;
  std::vector<std::string> m_loadRepairs;
};
