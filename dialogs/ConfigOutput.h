#pragma once
// The Output page of the design settings sheet: the design's output jobs and the items of the
// selected job, each added, edited and deleted at once in the design (the preview shows them);
// the sheet's Cancel puts the jobs back as they were when the page opened. A job is deleted only
// after the user agreed. The job and item dialogs are run through the functions the window hands in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKyraxDoc;
class CNewOutputJobDlg;
class COutput;
class IPrinterQuery;

// A job with its items, for putting a list back as it was.
std::unique_ptr<COutput> CopyOutputJob(const COutput& job);

class CConfigOutput {
 public:
  using RunJobDialog = std::function<bool(CNewOutputJobDlg&)>;
  // Edits the current record of the current job; its result does not matter.
  using RunItemDialog = std::function<void()>;

  CConfigOutput(CKyraxDoc& doc, IPrinterQuery& printers);
  ~CConfigOutput();

  void FillJobList();
  void FillItemList();
  const std::vector<std::string>& Jobs() const { return m_jobs; }
  const std::vector<std::string>& Items() const { return m_items; }
  int JobSel() const { return m_jobSel; }
  int ItemSel() const { return m_itemSel; }

  void OnSelJob(int entry);
  void OnSelItem(int entry);
  void OnAddJob(const RunJobDialog& run);
  void OnEditJob(const RunJobDialog& run);
  void OnDeleteJob();
  void OnAddItem(const RunItemDialog& run);
  void OnEditItem(const RunItemDialog& run);
  void OnDeleteItem();
  // The sheet's Cancel: the jobs, their items and the current job and items as the page found
  // them.
  void OnCancel();

  // The job dialog's values into a job: device, folder, name, orientation, offsets (display unit),
  // scale (below 0.1 taken as 1.0), printer and default-printer flag; a printer that cannot be
  // opened gives the default printer.
  static void StoreJob(const CNewOutputJobDlg& dlg, COutput& job, IPrinterQuery& printers);

 private:
  COutput* CurJob();

  CKyraxDoc& m_doc;
  IPrinterQuery& m_printers;
  std::vector<std::string> m_jobs;
  std::vector<std::string> m_items;
  int m_jobSel = -1;
  int m_itemSel = -1;
  // The jobs as the page found them.
  std::vector<std::unique_ptr<COutput>> m_saved;
  int m_savedCurJob = 0;
};
