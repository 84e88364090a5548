#pragma once
// The Output page of "Design Configuration": jobs and their items, each change made in the design
// at once.
#include <memory>

#include <wx/panel.h>

#include "dialogs/ConfigOutput.h"

class CKyraxDoc;
class IPrinterQuery;
class PreviewPanel;
class wxListBox;

class ConfigOutputPage : public wxPanel {
 public:
  ConfigOutputPage(wxWindow* parent, CKyraxDoc& doc);
  ~ConfigOutputPage() override;

  CConfigOutput& Model() { return *model_; }
  wxListBox* JobList() const { return jobs_; }
  wxListBox* ItemList() const { return items_; }
  wxWindow* Preview() const;
  // The buttons and double clicks.
  void AddJob();
  void EditJob();
  void DeleteJob();
  void AddItem();
  void EditItem();
  void DeleteItem();

 private:
  void ShowModel();
  bool RunJob(CNewOutputJobDlg& dlg);
  void RunItem();

  CKyraxDoc& doc_;
  std::unique_ptr<IPrinterQuery> ownPrinters_;  // when the program has no printer service
  std::unique_ptr<CConfigOutput> model_;
  wxListBox* jobs_ = nullptr;
  wxListBox* items_ = nullptr;
  PreviewPanel* preview_ = nullptr;
};
