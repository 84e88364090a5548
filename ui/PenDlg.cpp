#include "ui/PenDlg.h"
#include "ui/FieldSize.h"

#include <optional>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignTextFields.h"
#include "ui/FieldKind.h"

namespace {
constexpr int kBorder = 6;

}  // namespace

KYRAX_DIALOG_CLASS(PenWidthDlg);
PenWidthDlg::PenWidthDlg(wxWindow* parent, const wxString& caption, const std::string& start, const CPenDlg& model)
    : wxDialog(parent, wxID_ANY, caption) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, wxID_ANY, "Pen width:"), 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
  field_ = new wxTextCtrl(this, wxID_ANY, ToWx(start), wxDefaultPosition, wxDefaultSize);
  SizeFieldForChars(field_, 28);
  MarkField(field_, FieldKind::kLength);
  col->Add(field_, 0, wxEXPAND | wxALL, kBorder);
  col->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, kBorder);
  SetSizerAndFit(col);
  field_->SetFocus();
  Bind(wxEVT_BUTTON, [this, &model](wxCommandEvent&) {
    if (model.TakesWidth(DesignTextWhileTyping(field_->GetValue()))) EndModal(wxID_OK);
  }, wxID_OK);
}

namespace {
// "Edit Pen width"; empty on Cancel.
std::string AskWidth(wxWindow* parent, const wxString& caption, const CPenDlg& model, const std::string& start) {
  PenWidthDlg dlg(parent, caption, start, model);
  return dlg.ShowModal() == wxID_OK ? DesignTextWhileTyping(dlg.Field()->GetValue()) : std::string();
}
}  // namespace

KYRAX_DIALOG_CLASS(PenDlg);
PenDlg::PenDlg(wxWindow* parent, CKyraxDoc& doc, bool defaultMode, std::function<void()> redraw)
    : wxDialog(parent, wxID_ANY, "Pens"), model_(doc, defaultMode, std::move(redraw)) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, "Nr,  Width,     Used"));
  list_ = new wxListBox(this, 1614, wxDefaultPosition, wxSize(200, 240), 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
  left->Add(list_, 1, wxEXPAND | wxTOP, 2);
  row->Add(left, 1, wxEXPAND | wxALL, kBorder);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, kBorder);
  new_ = new wxButton(this, 1554, "&New");
  change_ = new wxButton(this, 1035, "&Change");
  delete_ = new wxButton(this, 1211, "&Delete");
  for (wxButton* b : {new_, change_, delete_}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, kBorder);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
  row->Add(buttons, 0, wxALL, kBorder);
  SetSizerAndFit(row);

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { Pick(e.GetSelection()); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
    if (model_.OnDblClk(e.GetSelection())) EndModal(wxID_OK);
  });
  new_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const std::string typed = AskWidth(this, "Add New Width", model_, "");
    if (!typed.empty()) New(typed);
  });
  change_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const std::string typed = AskWidth(this, "Change Width", model_, model_.ChangeText());
    if (!typed.empty()) Change(typed);
  });
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnOK();
    EndModal(wxID_OK);
  }, wxID_OK);
  model_.OnInitDialog();
  Refill();
}

void PenDlg::Refill() {
  SetTitle(ToWx(model_.Title()));
  list_->Clear();
  for (const auto& line : model_.Lines()) list_->Append(ToWx(line.text));
  if (model_.Selected() >= 0) list_->SetSelection(model_.Selected());
  new_->Enable(model_.CanNew());
  change_->Enable(model_.Selected() >= 0);
  delete_->Enable(model_.CanDelete());
}

void PenDlg::Pick(int line) {
  model_.OnSelChange(line);
  delete_->Enable(model_.CanDelete());
  change_->Enable(model_.Selected() >= 0);
}

void PenDlg::New(const std::string& typed) {
  model_.OnNew(typed);
  Refill();
}

void PenDlg::Change(const std::string& typed) {
  model_.OnChange(typed, [this](const std::string& question) {
    return wxMessageBox(ToWx(question), "Pens", wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
  });
  Refill();
}

void PenDlg::Delete() {
  model_.OnDelete();
  Refill();
}

namespace {

// Everything the dialog may change, as it stood, for a Cancel while the tool holds an edit: each net, the graphic
// lines, each text and the design's settings, every one copied whole, so that whatever the dialog learns to change is
// put back with it. The tool works on the design's own objects (a run's points, its net's place in them), which a
// snapshot put back would replace: the copies go back into those objects instead. The dialog adds and removes no
// point, line or text, and selects nothing; the copies of nets and lines carry no selection, so each keeps its own.
class HeldEditState {
 public:
  explicit HeldEditState(const CKyraxDoc& doc)
      : m_lines(*doc.m_pLines), m_curNet(doc.m_pNets->GetCurNetIndex()), m_settings(doc.StoreSettings()) {
    const CNetArray& nets = *doc.m_pNets;
    m_nets.reserve(static_cast<size_t>(nets.GetSize()));
    for (int n = 0; n < nets.GetSize(); ++n) {
      m_nets.emplace_back(*nets.GetNet(n));
      m_nets.back().SelectAll(false);
    }
    for (int i = 0; i < doc.m_pTexts->GetSize(); ++i) m_texts.push_back(*doc.m_pTexts->GetText(i));
  }

  void PutBack(CKyraxDoc& doc) const {
    CNetArray& nets = *doc.m_pNets;
    for (int n = 0; n < nets.GetSize() && n < static_cast<int>(m_nets.size()); ++n) {
      CNet& net = *nets.GetNet(n);
      const CNet& was = m_nets[static_cast<size_t>(n)];
      // A copy drops what only the file keeps of a point: a net the dialog left alone keeps it.
      if (net.MatchesDeselectedCopy(was)) continue;
      const std::vector<int> selected = SelectedPoints(net);
      net = was;
      for (int i : selected) net.SelectPoint(i, true);
    }
    if (nets.GetCurNetIndex() != m_curNet) nets.SetCurNet(m_curNet);
    CDrawRecArray lines(m_lines);
    for (int i = 0; i < lines.GetSize() && i < doc.m_pLines->GetSize(); ++i)
      if (doc.m_pLines->IsSelected(i)) lines.SelectPoint(i, true);
    *doc.m_pLines = std::move(lines);
    for (int i = 0; i < doc.m_pTexts->GetSize() && i < static_cast<int>(m_texts.size()); ++i)
      *doc.m_pTexts->GetText(i) = m_texts[static_cast<size_t>(i)];
    // Only when changed: putting settings back also shows the current display set's layers again.
    if (doc.StoreSettings() != m_settings) doc.RestoreSettings(m_settings);
  }

 private:
  static std::vector<int> SelectedPoints(const CNet& net) {
    std::vector<int> points;
    for (int i = 0; i < net.GetPointCount(); ++i)
      if (net.IsPointSelected(i)) points.push_back(i);
    return points;
  }

  std::vector<CNet> m_nets;
  CDrawRecArray m_lines;
  std::vector<CKyraxText> m_texts;
  int m_curNet;  // the default pen's dialog makes net 0 current before it opens
  DesignSettings m_settings;
};

}  // namespace

void RunPenDialog(wxWindow* parent, CKyraxDoc& doc, bool defaultMode, const std::function<void()>& redraw) {
  const CommandStart start = doc.StartCommand();
  const std::optional<HeldEditState> held = start.InHeldEdit() ? std::optional<HeldEditState>(doc) : std::nullopt;
  if (defaultMode) doc.m_pNets->SetCurNet(0);
  const CPoint cursor = doc.GetCursor();
  PenDlg dlg(parent, doc, defaultMode, redraw);
  if (dlg.ShowModal() != wxID_OK) {
    if (held)
      held->PutBack(doc);
    else
      doc.RevertCommand(start);
  }
  doc.SetCursor(cursor);
  // Widths added, removed or undone: the toolbar's pen box lists them.
  doc.UpdatePenCombo();
  redraw();
}
