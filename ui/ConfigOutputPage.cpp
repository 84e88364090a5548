/*
 * Shows the document's output jobs and the sheets of the current job in two lists, with a preview
 * of the current sheet, all over a CConfigOutput model that holds the selections and makes each
 * change in the design. Every button, double click and selection calls into the model first.
 * ShowModel then copies both lists and their selections back from the model and redraws the
 * preview, so the controls only mirror the model. The model needs a printer query for its whole
 * life; without the program's printer service the page makes and owns one that knows no printers.
 */
#include "ui/ConfigOutputPage.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "dialogs/OutputJobEdit.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "io/PrinterQuery.h"
#include "platform/wx/WxListBox.h"
#include "ui/OutputItemDlg.h"
#include "ui/OutputJobDlg.h"
#include "ui/PreviewPanel.h"

namespace {
constexpr int kBorder = 5;

// Without a printer service no named printer can be opened.
class NoPrinters : public IPrinterQuery {
 public:
  bool PrinterExists(const std::string&) override { return false; }
  std::string DefaultPrinterName() override { return {}; }
};
}  // namespace

ConfigOutputPage::ConfigOutputPage(wxWindow* parent, CKyraxDoc& doc) : wxPanel(parent), doc_(doc) {
  IPrinterQuery* printers = doc.GetEnvironment().printers;
  if (!printers) {
    // Members are destroyed in reverse order of declaration, so model_, declared after
    // ownPrinters_, goes first and never outlives the query it was given.
    ownPrinters_ = std::make_unique<NoPrinters>();
    printers = ownPrinters_.get();
  }
  model_ = std::make_unique<CConfigOutput>(doc, *printers);

  // Builds one titled group: a single-selection list, written through the list reference, and Add,
  // Edit and Delete buttons with the given ids. The panel's Bind calls below catch those clicks,
  // because command events from the buttons rise through the static box to the panel.
  auto group = [this](const char* title, wxListBox*& list, int listId, int add, int edit, int del) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
    list = new wxListBox(box->GetStaticBox(), listId, wxDefaultPosition, wxSize(220, 130), 0, nullptr,
                         wxLB_SINGLE | wxLB_ALWAYS_SB);
    box->Add(list, 1, wxEXPAND | wxALL, kBorder);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(box->GetStaticBox(), add, "Add"), 0, wxBOTTOM, kBorder);
    buttons->Add(new wxButton(box->GetStaticBox(), edit, "Edit"), 0, wxBOTTOM, kBorder);
    buttons->Add(new wxButton(box->GetStaticBox(), del, "Delete"));
    box->Add(buttons, 0, wxALL, kBorder);
    return box;
  };
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(group("Joblist", jobs_, 1348, 1337, 1345, 1340), 1, wxEXPAND | wxALL, kBorder);
  col->Add(group("Sheet list", items_, 1361, 1338, 1346, 1341), 1, wxEXPAND | wxALL, kBorder);
  // Draws only when the document's current job has a current record and the model has both a job
  // and a sheet selected; otherwise the panel stays empty.
  preview_ = new PreviewPanel(this, wxSize(260, 260), [this](DrawContext& dc, int w, int h) {
    const COutput* job = doc_.m_pOutputJobs->GetJob(doc_.m_pOutputJobs->GetCurJob());
    const COutputRec* rec = job ? job->GetRecord(job->m_nCurRecord) : nullptr;
    if (rec && model_->JobSel() >= 0 && model_->ItemSel() >= 0) doc_.DrawPreview(dc, *rec, job, w, h);
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(col, 1, wxEXPAND);
  row->Add(preview_, 1, wxEXPAND | wxALL, kBorder);
  SetSizer(row);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddJob(); }, 1337);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditJob(); }, 1345);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteJob(); }, 1340);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddItem(); }, 1338);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditItem(); }, 1346);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteItem(); }, 1341);
  // A new job changes which sheets are listed, so the whole page is shown again, not only the
  // preview.
  jobs_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    model_->OnSelJob(e.GetSelection());
    ShowModel();
  });
  jobs_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditJob(); });
  // The sheet list itself is unchanged by its own selection, so only the preview is redrawn.
  items_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    model_->OnSelItem(e.GetSelection());
    preview_->Redraw();
  });
  items_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditItem(); });
  // The model fills its job list before the first ShowModel, which otherwise would show empty
  // lists.
  model_->FillJobList();
  ShowModel();
}

ConfigOutputPage::~ConfigOutputPage() = default;

wxWindow* ConfigOutputPage::Preview() const { return preview_; }

void ConfigOutputPage::ShowModel() {
  ShowListLines(jobs_, model_->Jobs(), model_->JobSel());
  ShowListLines(items_, model_->Items(), model_->ItemSel());
  preview_->Redraw();
}

// Passed to the model as its way to ask the user; true only when the job dialog ended with OK.
bool ConfigOutputPage::RunJob(CNewOutputJobDlg& dlg) {
  WxOutputJobDlg window(this, dlg);
  return window.ShowModal() == wxID_OK;
}

// The item dialog edits the document's job array directly, so its result is not passed back.
void ConfigOutputPage::RunItem() {
  WxOutputItemDlg window(this, *doc_.m_pOutputJobs, doc_.GetLayerArray(), doc_.GetDisplayUnit());
  window.ShowModal();
}

// Each handler refreshes after the model call whatever it did, so a refused or cancelled change
// still leaves the controls matching the model.
void ConfigOutputPage::AddJob() {
  model_->OnAddJob([this](CNewOutputJobDlg& dlg) { return RunJob(dlg); });
  ShowModel();
}

void ConfigOutputPage::EditJob() {
  model_->OnEditJob([this](CNewOutputJobDlg& dlg) { return RunJob(dlg); });
  ShowModel();
}

void ConfigOutputPage::DeleteJob() {
  model_->OnDeleteJob();
  ShowModel();
}

void ConfigOutputPage::AddItem() {
  model_->OnAddItem([this] { RunItem(); });
  ShowModel();
}

void ConfigOutputPage::EditItem() {
  model_->OnEditItem([this] { RunItem(); });
  ShowModel();
}

void ConfigOutputPage::DeleteItem() {
  model_->OnDeleteItem();
  ShowModel();
}
