#pragma once
// "Netlist Table" on wx: the nets in a modeless grid whose name, width, clearance, ratsnest and
// group cells are edited in place, the current width chosen from a drop list, and a width or
// clearance replaced in every net through "Find and Replace...". A click on a row makes its net
// the current one.
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>
#include <optional>
#include <string>

#include "dialogs/NetlistTable.h"
#include "platform/wx/GridBase.h"
#include "ui/TextFieldsDlg.h"

// "Find and Replace" (the find text proposed, the replacement empty); OK leaves the texts in
// m_strFind and m_strReplace once `accept` takes them (it shows its refusal; the dialog stays open).
class CNetListTableSelectDlg : public TextFieldsDlg {
 public:
  using AcceptFn = std::function<bool(const std::string& find, const std::string& replace)>;
  CNetListTableSelectDlg(wxWindow* parent, const std::string& find, AcceptFn accept = {});
  wxTextCtrl* FindField() const { return Field(0); }
  wxTextCtrl* ReplaceField() const { return Field(1); }

  std::string m_strFind;
  std::string m_strReplace;

 private:
  bool Accept() override { return !m_accept || m_accept(m_strFind, m_strReplace); }
  AcceptFn m_accept;
};

class CNetlistGridCtrl : public GridBase {
 public:
  // The find and replace texts for a column, or none on Cancel. The dialog unless a test
  // replaces it.
  using AskFindReplace =
      std::function<std::optional<std::pair<std::string, std::string>>(int col, const std::string& find)>;

  CNetlistGridCtrl(wxWindow* parent, CNetlistTable& table);

  void OnSetup() override;
  void OnTH_LClicked(int col) override;
  void OnRClicked(int col, int row) override;
  bool OnEditStart(int col, int row) override;
  void OnEditContinue(int col, int row) override;
  // A left click on a cell; true when the table was read anew instead.
  bool OnLClicked(int col, int row);
  // The pop-up menu's "Find and Replace..." on a column, from the current cell's text.
  void FindAndReplace(int col, int row);

  AskFindReplace m_askFindReplace;

 private:
  // The window shows the model's rows again: their number, texts and the drop lists.
  void ShowModel();
  // The drop list of a row: the widths within its net's limits.
  void SetWidthChoices(int row);
  void AfterChange(CNetlistTable::Result result);
  void AfterEdit(CNetlistTable::Result result);

  CNetlistTable* m_pTable;  // not owned
};

class CNetlistTableDlg : public wxDialog {
 public:
  CNetlistTableDlg(wxWindow* parent, CKyraxDoc& doc);

  CNetlistGridCtrl* Grid() const { return m_pGrid; }
  CNetlistTable& Table() { return m_table; }

  // Told when the user closes the window, which then goes by delayed destruction.
  std::function<void()> m_onClose;

 private:
  CNetlistTable m_table;
  CNetlistGridCtrl* m_pGrid = nullptr;
};

// The "NetList Table" command: brings the open table to the front or opens one; a net made
// current redraws the document's views.
CNetlistTableDlg* OpenNetlistTable(wxWindow* parent, CKyraxDoc& doc, wxWeakRef<CNetlistTableDlg>& slot);
