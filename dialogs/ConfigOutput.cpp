/*
 * Edits the document's output jobs in place while the sheet is open, so Cancel can put back the
 * deep copies taken at construction. FillJobList and FillItemList rebuild the name lists and
 * selections shown from the job array; each refill of the jobs also refills the items. The
 * selection handlers move the array's current job and the job's current record, which CurJob and
 * the add, edit and delete handlers then act on. Add and edit run a dialog through a callback
 * supplied by the caller, and StoreJob turns that dialog's fields into the job.
 */
#include "dialogs/ConfigOutput.h"

#include <cstdlib>
#include <memory>

#include "core/Units.h"
#include "core/Utility.h"
#include "dialogs/OutputJobEdit.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "io/PrinterQuery.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// The copy constructor of a job copies its settings only.
std::unique_ptr<COutput> CopyOutputJob(const COutput& job) {
  auto copy = std::make_unique<COutput>(job);
  // Each record gets a new object of its own, so the copy and the original share no records.
  for (const auto& rec : job.m_aRecords) copy->m_aRecords.push_back(std::make_unique<COutputRec>(*rec));
  copy->m_nCurRecord = job.m_nCurRecord;
  return copy;
}

CConfigOutput::CConfigOutput(CKyraxDoc& doc, IPrinterQuery& printers) : m_doc(doc), m_printers(printers) {
  // A snapshot of every job and the current index, which OnCancel copies back.
  for (const auto& job : m_doc.m_pOutputJobs->m_aJobs) m_saved.push_back(CopyOutputJob(*job));
  m_savedCurJob = m_doc.m_pOutputJobs->m_nCurJob;
}

CConfigOutput::~CConfigOutput() = default;

void CConfigOutput::OnCancel() {
  COutputArray& jobs = *m_doc.m_pOutputJobs;
  jobs.m_aJobs.clear();
  // Copies again rather than moving, so m_saved stays whole for a later Cancel.
  for (const auto& job : m_saved) jobs.m_aJobs.push_back(CopyOutputJob(*job));
  jobs.m_nCurJob = m_savedCurJob;
  // The modified flag stays: other pages of the sheet change the design at once as well.
  FillJobList();
}

COutput* CConfigOutput::CurJob() { return m_doc.m_pOutputJobs->GetJob(m_doc.m_pOutputJobs->GetCurJob()); }

void CConfigOutput::FillJobList() {
  COutputArray& jobs = *m_doc.m_pOutputJobs;
  m_jobs.clear();
  m_jobSel = -1;
  for (int i = 0; i < jobs.GetJobCount(); ++i) m_jobs.push_back(jobs.GetJob(i)->m_strName);
  if (!m_jobs.empty()) {
    const int cur = jobs.GetCurJob();
    // A current index outside the list leaves no job selected, which leaves the item list empty.
    m_jobSel = cur >= 0 && cur < static_cast<int>(m_jobs.size()) ? cur : -1;
  }
  FillItemList();
}

void CConfigOutput::FillItemList() {
  m_items.clear();
  m_itemSel = -1;
  const COutput* job = m_jobSel >= 0 ? m_doc.m_pOutputJobs->GetJob(m_jobSel) : nullptr;
  if (!job) return;
  for (int i = 0; i < job->GetRecordCount(); ++i) m_items.push_back(job->GetRecord(i)->m_strName);
  if (job->m_nCurRecord >= 0 && job->m_nCurRecord < static_cast<int>(m_items.size())) m_itemSel = job->m_nCurRecord;
}

void CConfigOutput::OnSelJob(int entry) {
  if (entry < 0 || entry >= static_cast<int>(m_jobs.size())) return;
  m_doc.m_pOutputJobs->SetCurJob(entry);
  m_jobSel = entry;
  FillItemList();
}

void CConfigOutput::OnSelItem(int entry) {
  COutput* job = CurJob();
  if (!job || entry < 0 || entry >= job->GetRecordCount()) return;
  job->m_nCurRecord = entry;
  m_itemSel = entry;
}

void CConfigOutput::StoreJob(const CNewOutputJobDlg& dlg, COutput& job, IPrinterQuery& printers) {
  job.m_strDevice = dlg.m_strDevice;
  job.m_strDirectory = dlg.m_strDirectory;
  job.m_strName = dlg.m_strName;
  // Orientation 2 is landscape and 1 portrait, the same values OnEditJob reads back.
  job.SetOrientation(dlg.m_bLandscape ? 2 : 1);
  // An offset that does not parse becomes 0.
  job.m_nOffsetX = TryParseLength(dlg.m_nUnit, dlg.m_strOffsetX).value_or(0);
  job.m_nOffsetY = TryParseLength(dlg.m_nUnit, dlg.m_strOffsetY).value_or(0);
  const double scale = ParseDouble(dlg.m_strScale).value_or(0.0);
  // A scale that does not parse reads as 0.0, and any value below kMinScale becomes 1.0.
  job.m_dScale = scale < COutput::kMinScale ? 1.0 : scale;
  job.m_strPrinter = dlg.m_strPrinter;
  job.SetUseDefaultPrinter(dlg.m_bUseDefaultPrinter != 0);
  // Only the "WINDOWS" device is checked against the printers.
  if (job.m_strDevice == "WINDOWS") job.CheckPrinter(printers);
}

void CConfigOutput::OnAddJob(const RunJobDialog& run) {
  CNewOutputJobDlg dlg(m_printers);
  dlg.m_strPrinter = m_printers.DefaultPrinterName();
  dlg.m_strDevice = "WINDOWS";
  dlg.m_nUnit = m_doc.GetDisplayUnit();
  // When the runner returns false, no job is added and the design is not marked changed.
  if (!run(dlg)) return;
  COutput fresh;
  StoreJob(dlg, fresh, m_printers);
  COutputArray& jobs = *m_doc.m_pOutputJobs;
  jobs.m_aJobs.push_back(std::make_unique<COutput>(fresh));
  // The new job is at the end of the array and becomes the current one.
  jobs.SetCurJob(jobs.GetJobCount() - 1);
  m_doc.SetModified();
  FillJobList();
}

void CConfigOutput::OnEditJob(const RunJobDialog& run) {
  COutput* job = CurJob();
  if (!job) return;
  // The job dialog offers one Gerber device; older Gerber texts become it at once.
  if (Upper(job->m_strDevice).find("GERBER") != std::string::npos) job->m_strDevice = GetDeviceName(4);
  CNewOutputJobDlg dlg(m_printers);
  dlg.m_strDevice = job->m_strDevice;
  dlg.m_strDirectory = job->m_strDirectory;
  dlg.m_strName = job->m_strName;
  dlg.m_bLandscape = job->GetOrientation() == 2 ? 1 : 0;
  dlg.m_nUnit = m_doc.GetDisplayUnit();
  dlg.m_strOffsetX = FormatLengthField(dlg.m_nUnit, job->m_nOffsetX);
  dlg.m_strOffsetY = FormatLengthField(dlg.m_nUnit, job->m_nOffsetY);
  dlg.m_strScale = StrFormat("%6.4f", job->m_dScale);
  dlg.m_strPrinter = job->m_strPrinter;
  dlg.m_bUseDefaultPrinter = job->GetUseDefaultPrinter() ? 1 : 0;
  // The list is refilled whether or not the dialog ends with OK.
  if (run(dlg)) {
    StoreJob(dlg, *job, m_printers);
    m_doc.SetModified();
  }
  FillJobList();
}

void CConfigOutput::OnDeleteJob() {
  COutputArray& jobs = *m_doc.m_pOutputJobs;
  if (jobs.GetJobCount() == 0 || m_jobSel < 0 || m_jobSel >= jobs.GetJobCount()) return;
  const std::string question = "Delete the output job \"" + jobs.GetJob(m_jobSel)->m_strName + "\"?";
  if (Shell::Get().MessageBox(question, "Output", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  jobs.m_aJobs.erase(jobs.m_aJobs.begin() + m_jobSel);
  // This keeps the current index valid. With 3 jobs and current 2, deleting leaves 2 jobs and
  // current 1. Deleting the only job gives -1, which the next line raises to 0.
  if (jobs.m_nCurJob > jobs.GetJobCount() - 1) jobs.m_nCurJob = jobs.GetJobCount() - 1;
  if (jobs.m_nCurJob < 0) jobs.m_nCurJob = 0;
  m_doc.SetModified();
  FillJobList();
}

void CConfigOutput::OnAddItem(const RunItemDialog& run) {
  COutput* job = CurJob();
  if (!job) return;
  // The empty record is made current before OnEditItem, so the item dialog opens on it.
  job->m_aRecords.push_back(std::make_unique<COutputRec>());
  job->m_nCurRecord = job->GetRecordCount() - 1;
  m_doc.SetModified();
  FillItemList();
  OnEditItem(run);
}

void CConfigOutput::OnEditItem(const RunItemDialog& run) {
  COutput* job = CurJob();
  if (!job || job->GetRecordCount() == 0) return;
  // The runner's result is not checked: the design is marked changed either way.
  run();
  m_doc.SetModified();
  FillItemList();
}

void CConfigOutput::OnDeleteItem() {
  COutput* job = CurJob();
  if (!job || job->GetRecordCount() == 0) return;
  const int cur = job->m_nCurRecord;
  if (cur < 0 || cur >= job->GetRecordCount()) return;
  job->m_aRecords.erase(job->m_aRecords.begin() + cur);
  // Only deleting the last record moves the index back. After any other deletion, the same index
  // points at the record that followed.
  if (job->m_nCurRecord > job->GetRecordCount() - 1) --job->m_nCurRecord;
  if (job->m_nCurRecord < 0) job->m_nCurRecord = 0;
  m_doc.SetModified();
  FillItemList();
}
