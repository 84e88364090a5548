#include "ui/NetlistTableDlg.h"

#include <wx/combobox.h>
#include <wx/generic/grideditors.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "platform/wx/ContextMenu.h"
#include "platform/wx/DialogClasses.h"
#include "platform/wx/WxConvert.h"
#include "ui/CompTableDlg.h"
#include "ui/HelpViewer.h"
#include "ui/WxIds.h"

namespace {

// The list editor of a width that may also be typed: the key that opens it is the width's first character, as in a
// text cell (wx's list editor drops it, so "25 mil" arrived as "5 mil").
class TypedChoiceEditor : public wxGridCellChoiceEditor {
 public:
  TypedChoiceEditor(const wxArrayString& choices) : wxGridCellChoiceEditor(choices, true) {}
  void StartingKey(wxKeyEvent& event) override {
    const wxChar ch = event.GetUnicodeKey();
    if (ch == WXK_NONE || ch < WXK_SPACE || ch == WXK_DELETE) {  // no character to type
      event.Skip();
      return;
    }
    Combo()->SetValue(wxString(ch));
    Combo()->SetInsertionPointEnd();
  }
  wxGridCellEditor* Clone() const override { return new TypedChoiceEditor(m_choices); }
};

}  // namespace

KYRAX_DIALOG_CLASS(CNetListTableSelectDlg);
CNetListTableSelectDlg::CNetListTableSelectDlg(wxWindow* parent, const std::string& find, AcceptFn accept)
    : TextFieldsDlg(parent, "Find and Replace"), m_strFind(find), m_accept(std::move(accept)) {
  AddField(1545, "Find", &m_strFind, FieldKind::kLength);
  AddField(1546, "Replace with", &m_strReplace, FieldKind::kLength);
  Finish();
  BindHelpKey(this, [] { return static_cast<unsigned long>(CNetlistTable::kHelpContext); });
}

CNetlistGridCtrl::CNetlistGridCtrl(wxWindow* parent, CNetlistTable& table) : GridBase(parent), m_pTable(&table) {
  m_askFindReplace = [this](int col, const std::string& find) -> std::optional<std::pair<std::string, std::string>> {
    // The texts are read before the dialog closes: a bad one stays there to be corrected.
    CNetListTableSelectDlg dlg(this, find, [this, col](const std::string& f, const std::string& r) {
      return m_pTable->ReadFindReplace(col, f, r);
    });
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return std::make_pair(dlg.m_strFind, dlg.m_strReplace);
  };
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
    // A table read anew may no longer have the clicked row: the grid must not go to it.
    if (!OnLClicked(e.GetCol(), e.GetRow())) e.Skip();
  });
  // The display unit or the design may change while the table stays open; a cell being typed into keeps what it
  // showed until it is done.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    if (!IsCellEditControlShown() && m_pTable->FollowDesign(m_model)) AfterChange(CNetlistTable::Result::kRebuilt);
  });
}

void CNetlistGridCtrl::OnSetup() {
  m_pTable->Fill(m_model, [this](const std::string& t) { return MeasureText(t); });
  AppendCols(m_model.GetNumberCols());
  for (int c = 0; c < m_model.GetNumberCols(); ++c) SetColLabelValue(c, ToWx(m_model.GetHeading(c)));
  ShowModel();
  AutoSizeColumns(15);
  SetRowLabelSize(0);
  // The headers as high as their text in the grid's font, which a desktop may make larger than the usual.
  SetColLabelSize(wxGRID_AUTOSIZE);
}

void CNetlistGridCtrl::ShowModel() {
  BeginBatch();
  if (GetNumberRows() > m_model.GetNumberRows()) DeleteRows(0, GetNumberRows() - m_model.GetNumberRows());
  if (GetNumberRows() < m_model.GetNumberRows()) AppendRows(m_model.GetNumberRows() - GetNumberRows());
  ShowAllCells();
  for (int r = 0; r < m_model.GetNumberRows(); ++r) SetWidthChoices(r);
  EndBatch();
}

void CNetlistGridCtrl::SetWidthChoices(int row) {
  wxArrayString choices;
  for (const std::string& w : m_pTable->WidthChoices(m_model.GetRowKey(row))) choices.Add(ToWx(w));
  // The list offers net 0's widths; any other width may be typed.
  SetCellEditor(row, CNetlistTable::kColCurrentWidth, new TypedChoiceEditor(choices));
}

void CNetlistGridCtrl::AfterChange(CNetlistTable::Result result) {
  if (result == CNetlistTable::Result::kRebuilt) {
    ShowModel();
  } else {
    ShowAllCells();
  }
  ForceRefresh();
}

void CNetlistGridCtrl::AfterEdit(CNetlistTable::Result result) {
  // The grid still finishes its edit after this notification: rows change only after it.
  if (result == CNetlistTable::Result::kRebuilt) {
    CallAfter([this] { AfterChange(CNetlistTable::Result::kRebuilt); });
  } else {
    AfterChange(result);
  }
}

void CNetlistGridCtrl::OnTH_LClicked(int col) {
  if (!m_pTable->OnHeadingClick(m_model, col)) return;
  ShowModel();
  SetSortingColumn(col, m_pTable->m_sort.ascending);
}

bool CNetlistGridCtrl::OnLClicked(int col, int row) {
  if (m_pTable->OnClick(m_model, col, row) != CNetlistTable::Result::kRebuilt) return false;
  AfterChange(CNetlistTable::Result::kRebuilt);
  return true;
}

bool CNetlistGridCtrl::OnEditStart(int col, int /*row*/) {
  return CNetlistTable::IsEditable(col) || col == CNetlistTable::kColCurrentWidth;
}

void CNetlistGridCtrl::OnEditContinue(int col, int row) {
  const std::string text = m_model.GetCell(col, row);
  if (col == CNetlistTable::kColCurrentWidth) {
    AfterEdit(m_pTable->ChooseWidth(m_model, row, text));
  } else if (CNetlistTable::IsEditable(col)) {
    const CNetlistTable::Result result = m_pTable->ApplyEdit(m_model, col, row, text);
    AfterEdit(result);
    // New limits, new widths to choose from.
    const bool limits = col == CNetlistTable::kColMinWidth || col == CNetlistTable::kColMaxWidth;
    if (limits && result == CNetlistTable::Result::kApplied) SetWidthChoices(row);
  }
}

void CNetlistGridCtrl::OnRClicked(int col, int row) {
  if (!CNetlistTable::HasFindReplace(col) || row < 0) return;
  GotoCell(col, row);
  wxMenu menu;
  menu.Append(WxId(CNetlistTable::kFindReplaceCommand), ToWx(CNetlistTable::FindReplaceText()));
  ShowContextMenu(*this, menu, wxDefaultPosition, [this, col, row](int id, ContextMenuChoiceHold) {
    if (id == WxId(CNetlistTable::kFindReplaceCommand)) FindAndReplace(col, row);
  });
}

void CNetlistGridCtrl::FindAndReplace(int col, int row) {
  const auto texts = m_askFindReplace(col, m_model.GetCell(col, row));
  if (!texts) return;
  m_pTable->FindAndReplace(m_model, col, texts->first, texts->second);
  // Limits may have changed in any row: the drop lists are made again with the rows.
  AfterChange(CNetlistTable::Result::kRebuilt);
}

KYRAX_DIALOG_CLASS(CNetlistTableDlg);
CNetlistTableDlg::CNetlistTableDlg(wxWindow* parent, CKyraxDoc& doc)
    : wxDialog(parent, wxID_ANY, "Netlist Table", wxDefaultPosition, wxSize(900, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_table(doc) {
  m_pGrid = new CNetlistGridCtrl(this, m_table);
  // Nr and Name stay in view while the table scrolls sideways.
  SetUpTableWindow(this, m_pGrid, 2, CNetlistTable::kHelpContext, &m_onClose);
}

CNetlistTableDlg* OpenNetlistTable(wxWindow* parent, CKyraxDoc& doc, wxWeakRef<CNetlistTableDlg>& slot) {
  return OpenTableWindow(slot, [&] {
    auto* dlg = new CNetlistTableDlg(parent, doc);
    CKyraxDoc* d = &doc;
    dlg->Table().m_onRedraw = [d] { d->UpdateAllViews(ID_VIEW_REDRAW); };
    return dlg;
  });
}
