/*
 * Builds a five-page property sheet over a CDesignConfig model: the constructor calls Begin,
 * builds each page from the model's state and binds the controls to model calls. Display and
 * Layers actions go to the model at once and refill their lists from it, while grid text fields
 * are copied into the model whenever one loses focus and again at OK. TryOk checks the grids,
 * applies the layers, copies the DRC boxes and grid modes and then calls End(true); Run calls
 * End(false) and the output page's OnCancel when the sheet closes any other way.
 */
#include "ui/DesignConfigSheet.h"
#include "ui/FieldSize.h"
#include "platform/wx/DialogClasses.h"
#include "ui/FieldKind.h"

#include "ui/HelpViewer.h"
#include "ui/ConfigOutputPage.h"
#include "ui/PreviewPanel.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "core/Utility.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"

namespace {

constexpr int kBorder = 6;
constexpr unsigned kHelpContext = 0x10000 + 32954;  // Board/Configuration

using G = CConfigGrid;
// Flat index into gridTexts_ with the unit varying fastest, each of q, c and u taken as 0 or 1:
// grid 2, q 1, c 0, u 1 gives ((2*2+1)*2+0)*2+1 = 21, so three grids fill indices 0 to 23.
int TextIndex(int grid, G::Quantity q, G::Coord c, G::Unit u) { return ((grid * 2 + q) * 2 + c) * 2 + u; }

void FillList(wxListBox* list, const std::vector<std::string>& items, int sel) {
  list->Clear();
  for (const std::string& s : items) list->Append(ToWx(s));
  // A negative or out-of-range selection leaves the refilled list with nothing selected.
  if (sel >= 0 && sel < static_cast<int>(items.size())) list->SetSelection(sel);
}

}  // namespace

KYRAX_DIALOG_CLASS(DesignConfigDlg);
DesignConfigDlg::DesignConfigDlg(wxWindow* parent, CKyraxDoc& doc, CGridArr& grids, int startPage,
                                 EditDisplaySetFn editSet)
    : model_(doc, grids, startPage), editSet_(std::move(editSet)) {
  // Created in two steps, so the book control exists before the pages are added to it.
  Create(parent, wxID_ANY, CDesignConfig::kCaption);
  CreateButtons(wxOK | wxCANCEL);
  // Begin comes before any page is built, since the Grid, Layers and Display pages fill their
  // controls from the model as they are built.
  model_.Begin();
  wxBookCtrlBase* book = GetBookCtrl();
  book->AddPage(BuildDisplayPage(book), "Display");
  book->AddPage(BuildDrcPage(book), "DRC");
  book->AddPage(BuildGridPage(book), "Grid");
  book->AddPage(BuildLayersPage(book), "Layers");
  outputPage_ = new ConfigOutputPage(book, doc);
  book->AddPage(outputPage_, "Output");
  // An out-of-range start page is clamped: with five pages, startPage 9 opens page 4 and -1 opens
  // page 0.
  book->SetSelection(static_cast<size_t>(std::clamp(startPage, 0, static_cast<int>(book->GetPageCount()) - 1)));
  // Leaving the Layers page applies it; a failed apply keeps the page.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
    if (e.GetOldSelection() == CDesignConfig::kPageLayers && !model_.ApplyLayers()) e.Veto();
  });
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    if (e.GetSelection() == CDesignConfig::kPageLayers) {
      // Entering the Layers page refills both lists from the model; Skip lets the book's own
      // handling of the change go on.
      model_.m_layers.Fill();
      ShowLayers();
    }
    e.Skip();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // OK goes through TryOk; on false the sheet stays open with the failing page shown.
    if (TryOk()) EndModal(wxID_OK);
  }, wxID_OK);
  BindHelpRequest(this, [] { Shell::Get().ShowHelpTopic(HelpFilePath, kHelpContext); });
  // Sizes the sheet once every page has been added.
  LayoutDialog();
}

wxTextCtrl* DesignConfigDlg::GridText(int grid, G::Quantity q, G::Coord c, G::Unit u) const {
  return gridTexts_[static_cast<size_t>(TextIndex(grid, q, c, u))];
}

wxWindow* DesignConfigDlg::BuildDisplayPage(wxWindow* book) {
  auto* page = new wxPanel(book);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  displayList_ = new wxListBox(page, 1335, wxDefaultPosition, wxSize(160, 200), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
  row->Add(displayList_, 1, wxEXPAND | wxALL, kBorder);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(page, 1328, "Add"), 0, wxBOTTOM, kBorder);
  buttons->Add(new wxButton(page, 1332, "Edit"), 0, wxBOTTOM, kBorder);
  buttons->Add(new wxButton(page, 1330, "Delete"), 0, wxBOTTOM, kBorder);
  row->Add(buttons, 0, wxALL, kBorder);
  // Draws the document's current display set only while a list row is selected; otherwise the
  // preview stays empty.
  displayPreview_ = new PreviewPanel(page, wxSize(260, 200), [this](DrawContext& dc, int w, int h) {
    CKyraxDoc& doc = model_.m_doc;
    const COutputRec* rec = doc.m_pDisplaySets->GetCurRecord();
    if (rec && displayList_->GetSelection() != wxNOT_FOUND) doc.DrawPreview(dc, *rec, nullptr, w, h);
  });
  row->Add(displayPreview_, 2, wxEXPAND | wxALL, kBorder);
  page->SetSizer(row);
  // Button clicks propagate to the page, which routes them by button id.
  page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSet(); }, 1328);
  page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSet(); }, 1332);
  page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSet(); }, 1330);
  displayList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    // The model learns the new selection first, so the redraw shows the set that is now current.
    model_.m_display.OnSelChange(e.GetSelection());
    displayPreview_->Redraw();
  });
  displayList_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditSet(); });
  // The preview exists by now, so ShowDisplay fills the list and draws the preview once.
  ShowDisplay();
  return page;
}

wxWindow* DesignConfigDlg::BuildDrcPage(wxWindow* book) {
  auto* page = new wxPanel(book);
  auto* col = new wxBoxSizer(wxVERTICAL);
  drcMarkers_ = new wxCheckBox(page, 1255, "Draw Error Markers");
  drcLogfile_ = new wxCheckBox(page, 1256, "Create Logfile");
  col->Add(drcMarkers_, 0, wxALL, kBorder);
  col->Add(drcLogfile_, 0, wxALL, kBorder);
  page->SetSizer(col);
  return page;
}

wxWindow* DesignConfigDlg::BuildGridPage(wxWindow* book) {
  static const char* const kGridNames[] = {"Default", "Block", "Text"};
  auto* page = new wxPanel(book);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  for (int g = 0; g < CGridArr::kGridCount; ++g) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    auto* modeBox = new wxStaticBoxSizer(wxVERTICAL, page, kGridNames[g]);
    // The three radio buttons of a grid form one group, started by the first.
    const char* const kModes[] = {"Invisible", "Dots", "Lines"};
    // The index m is the mode number that m_nMode stores and TakeGridModes reads back.
    for (int m = 0; m < 3; ++m) {
      auto* radio = new wxRadioButton(modeBox->GetStaticBox(), wxID_ANY, kModes[m], wxDefaultPosition,
                                      wxDefaultSize, m == 0 ? wxRB_GROUP : 0);
      modes_[static_cast<size_t>(g)][static_cast<size_t>(m)] = radio;
      modeBox->Add(radio, 0, wxALL, 2);
    }
    line->Add(modeBox, 0, wxALL, kBorder);
    // Each grid gets a display box and a snap box, each a three-column table: a header row of
    // blank, inch and mm, then an X row and a Y row with one field per unit.
    for (G::Quantity q : {G::kDisplay, G::kSnap}) {
      auto* box = new wxStaticBoxSizer(wxVERTICAL, page,
                                       wxString(kGridNames[g]) + (q == G::kDisplay ? " mode lines/dots" : " mode snap to grid"));
      auto* grid = new wxFlexGridSizer(3, 2, 2);
      grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, ""));
      grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "inch"));
      grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "mm."));
      for (G::Coord c : {G::kX, G::kY}) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, c == G::kX ? "X" : "Y"), 0, wxALIGN_CENTER_VERTICAL);
        for (G::Unit u : {G::kInch, G::kMm}) {
          auto* text = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize);
          SizeFieldForChars(text, 16);
          MarkField(text, FieldKind::kLength);
          gridTexts_[static_cast<size_t>(TextIndex(g, q, c, u))] = text;
          // The field's own coordinates are captured by value, so each field reports itself on
          // losing focus; Skip keeps the default focus handling.
          text->Bind(wxEVT_KILL_FOCUS, [this, g, q, c, u](wxFocusEvent& e) {
            LeaveGridField(g, q, c, u);
            e.Skip();
          });
          grid->Add(text);
        }
      }
      box->Add(grid, 0, wxALL, 2);
      // Only the snap box carries the Snap to Grid check box.
      if (q == G::kSnap) {
        snap_[static_cast<size_t>(g)] = new wxCheckBox(box->GetStaticBox(), wxID_ANY, "Snap to Grid");
        box->Add(snap_[static_cast<size_t>(g)], 0, wxALL, 2);
      }
      line->Add(box, 0, wxALL, kBorder);
    }
    rows->Add(line);
  }
  page->SetSizer(rows);
  for (int g = 0; g < CGridArr::kGridCount; ++g) {
    // A stored mode outside 0 to 2 is clamped, so every grid starts with one radio button set:
    // mode 5 selects Lines.
    const int mode = std::clamp(model_.m_grid.m_nMode[static_cast<size_t>(g)], 0, 2);
    modes_[static_cast<size_t>(g)][static_cast<size_t>(mode)]->SetValue(true);
    snap_[static_cast<size_t>(g)]->SetValue(model_.m_grid.m_bSnap[static_cast<size_t>(g)] != 0);
  }
  // Runs after all fields exist, since ShowGridTexts writes every one of them.
  ShowGridTexts();
  return page;
}

wxWindow* DesignConfigDlg::BuildLayersPage(wxWindow* book) {
  auto* page = new wxPanel(book);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(page, wxID_ANY, "Disabled"));
  disabled_ = new wxListBox(page, 1186, wxDefaultPosition, wxSize(180, 300), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
  left->Add(disabled_, 1, wxEXPAND);
  auto* mid = new wxBoxSizer(wxVERTICAL);
  mid->Add(new wxButton(page, 1185, "-->"), 0, wxBOTTOM, kBorder);
  mid->Add(new wxButton(page, 1188, "<--"));
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(new wxStaticText(page, wxID_ANY, "Enabled"));
  enabled_ = new wxListBox(page, 1189, wxDefaultPosition, wxSize(180, 300), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
  right->Add(enabled_, 1, wxEXPAND);
  row->Add(left, 1, wxEXPAND | wxALL, kBorder);
  row->Add(mid, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  row->Add(right, 1, wxEXPAND | wxALL, kBorder);
  page->SetSizer(row);
  // The arrow buttons and a double click in either list make the same moves.
  page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EnableLayer(); }, 1185);
  page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DisableLayer(); }, 1188);
  disabled_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EnableLayer(); });
  enabled_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { DisableLayer(); });
  ShowLayers();
  return page;
}

void DesignConfigDlg::ShowDisplay() {
  FillList(displayList_, model_.m_display.m_list, model_.m_display.m_nSel);
  if (displayPreview_) displayPreview_->Redraw();
}

void DesignConfigDlg::ShowLayers() {
  FillList(enabled_, model_.m_layers.m_enabled, model_.m_layers.m_nSelEnabled);
  FillList(disabled_, model_.m_layers.m_disabled, model_.m_layers.m_nSelDisabled);
}

void DesignConfigDlg::ShowGridTexts() {
  // ChangeValue sets the text without raising a text-change event.
  for (int g = 0; g < CGridArr::kGridCount; ++g)
    for (G::Quantity q : {G::kDisplay, G::kSnap})
      for (G::Coord c : {G::kX, G::kY})
        for (G::Unit u : {G::kInch, G::kMm}) GridText(g, q, c, u)->ChangeValue(ToWx(model_.m_grid.Text(g, q, c, u)));
}

void DesignConfigDlg::LeaveGridField(int grid, G::Quantity q, G::Coord c, G::Unit u) {
  // Every field is copied into the model, not just the one left, so the model sees the whole grid
  // as it reads now.
  for (int g = 0; g < CGridArr::kGridCount; ++g)
    for (G::Quantity qq : {G::kDisplay, G::kSnap})
      for (G::Coord cc : {G::kX, G::kY})
        for (G::Unit uu : {G::kInch, G::kMm})
          model_.m_grid.Text(g, qq, cc, uu) = DesignTextWhileTyping(GridText(g, qq, cc, uu)->GetValue());
  // The model then handles the leave of the one field named.
  model_.m_grid.OnKillFocus(grid, q, c, u);
  // All fields are written back, so whatever the model changed on the leave is shown.
  ShowGridTexts();
}

void DesignConfigDlg::TakeGridModes() {
  for (size_t g = 0; g < CGridArr::kGridCount; ++g) {
    // With no radio button set the stored mode stays as it was; the snap box is stored as 1 or 0.
    for (size_t m = 0; m < 3; ++m)
      if (modes_[g][m]->GetValue()) model_.m_grid.m_nMode[g] = static_cast<int>(m);
    model_.m_grid.m_bSnap[g] = snap_[g]->GetValue() ? 1 : 0;
  }
}

void DesignConfigDlg::AddSet() {
  // The callback refreshes the list before running the editor, so the new set is shown while it is
  // edited; with no editor the add counts as accepted.
  model_.m_display.OnAdd([this] {
    ShowDisplay();
    return editSet_ ? editSet_(model_.m_doc) : true;
  });
  // The list is refilled from the model afterwards, whatever the editor answered.
  model_.m_display.FillList();
  ShowDisplay();
}

void DesignConfigDlg::EditSet() {
  // Nothing happens when the model has no set to edit.
  if (!model_.m_display.CanEdit()) return;
  // The editor's answer is not used here; the list is refilled either way.
  if (editSet_) editSet_(model_.m_doc);
  model_.m_display.FillList();
  ShowDisplay();
}

void DesignConfigDlg::DeleteSet() {
  model_.m_display.OnDelete();
  ShowDisplay();
}

void DesignConfigDlg::EnableLayer() {
  // GetSelection is wxNOT_FOUND when nothing is picked, and that value goes to the model as it is.
  model_.m_layers.Enable(disabled_->GetSelection());
  ShowLayers();
}

void DesignConfigDlg::DisableLayer() {
  // The lists are rebuilt only when the model reports the move done.
  if (model_.m_layers.Disable(enabled_->GetSelection())) ShowLayers();
}

bool DesignConfigDlg::TryOk() {
  // A grid field still holding the focus is left by the OK button taking it.
  if (wxWindow* focus = FindFocus()) {
    // Matches the focused window against all 24 grid fields by pointer.
    for (int i = 0; i < 24; ++i)
      if (gridTexts_[static_cast<size_t>(i)] == focus) {
        // Inverts TextIndex: i = 21 gives u 1, c 0, q 1 and grid 2.
        const int u = i % 2, c = (i / 2) % 2, q = (i / 4) % 2, g = i / 8;
        LeaveGridField(g, static_cast<G::Quantity>(q), static_cast<G::Coord>(c), static_cast<G::Unit>(u));
      }
  }
  // A field typed into without being left is checked as it reads now.
  for (int g = 0; g < CGridArr::kGridCount; ++g)
    for (G::Quantity q : {G::kDisplay, G::kSnap})
      for (G::Coord c : {G::kX, G::kY})
        for (G::Unit u : {G::kInch, G::kMm})
          model_.m_grid.Text(g, q, c, u) = DesignTextWhileTyping(GridText(g, q, c, u)->GetValue());
  // The grid check comes first; its message, if any, is shown on the Grid page and the sheet stays
  // open.
  if (const std::string bad = model_.m_grid.Check(); !bad.empty()) {
    GetBookCtrl()->SetSelection(CDesignConfig::kPageGrid);
    Shell::Get().MessageBox(bad, CDesignConfig::kCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // Layers are applied only after the grids pass; a failure brings up the Layers page.
  if (!model_.ApplyLayers()) {
    GetBookCtrl()->SetSelection(CDesignConfig::kPageLayers);
    return false;
  }
  // The DRC boxes and grid modes are copied only once both checks have passed, and End(true) is
  // the last step.
  model_.m_drc.m_bDrawMarkers = drcMarkers_->GetValue() ? 1 : 0;
  model_.m_drc.m_bCreateLogfile = drcLogfile_->GetValue() ? 1 : 0;
  TakeGridModes();
  model_.End(true);
  return true;
}

bool WxDesignConfigSheet::Run(CKyraxDoc& doc, int startPage, CGridArr& grids) {
  DesignConfigDlg dlg(parent_, doc, grids, startPage, editSet_);
  // The dialog, its model and its output page still exist after ShowModal returns, so the cancel
  // steps below can run on them before dlg goes out of scope.
  if (dlg.ShowModal() == wxID_OK) return true;
  // The Display and Output pages change the design as they go; Cancel takes that back.
  dlg.Model().End(false);
  dlg.OutputPage()->Model().OnCancel();
  return false;
}
