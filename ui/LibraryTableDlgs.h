#pragma once
// "Padstack Table" and "Shape Table" on wx: modeless read-only windows beside the board view. The
// board view owns each: it sets the close callback and destroys the window when asked (never from
// inside the window's own close handler).
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>
#include <string>

#include "dialogs/LibraryTables.h"
#include "platform/wx/GridBase.h"

class CLibraryTableGrid : public GridBase {
 public:
  // fill puts headings and rows into the model; lengthColumn says which columns are right-aligned.
  CLibraryTableGrid(wxWindow* parent, std::function<void(GridModel&, const GridModel::Measure&)> fill,
                    std::function<bool(int)> lengthColumn);

  void OnSetup() override;
  void OnRClicked(int col, int row) override;
  // Nothing in these tables is edited.
  bool OnEditStart(int, int) override { return false; }

  std::string OnHint(int col, int row) override { return m_hint ? m_hint(col, row) : std::string(); }

  // The pop-up menu's "Close"; set by the window.
  std::function<void()> m_onCloseCommand;
  // The text shown over a cell; none when unset.
  std::function<std::string(int col, int row)> m_hint;

 private:
  std::function<void(GridModel&, const GridModel::Measure&)> m_fill;
  std::function<bool(int)> m_lengthColumn;
};

class CLibraryTableDlg : public wxDialog {
 public:
  CLibraryTableGrid* Grid() const { return m_pGrid; }
  // Called when the user closes the window; the owner destroys it. Unset: it schedules its own
  // destruction.
  std::function<void()> m_onClose;

 protected:
  CLibraryTableDlg(wxWindow* parent, const std::string& title, unsigned long helpContext);
  // Builds the grid and fits the window; the current cell goes to row (when >= 0), column col.
  void Build(std::function<void(GridModel&, const GridModel::Measure&)> fill, std::function<bool(int)> lengthColumn);
  void GoTo(int col, int row);

 private:
  CLibraryTableGrid* m_pGrid = nullptr;
};

class CPadstackTableDlg : public CLibraryTableDlg {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 33237;
  CPadstackTableDlg(wxWindow* parent, CKyraxDoc& doc, CShapeLib& lib);
  CPadStackTable& Table() { return m_table; }

 private:
  CPadStackTable m_table;
};

class CShapeTableDlg : public CLibraryTableDlg {
 public:
  static constexpr unsigned long kHelpContext = 0x10000 + 33239;
  CShapeTableDlg(wxWindow* parent, CKyraxDoc& doc, const CShapeLib& lib, const std::string& libName);
  CShapeTable& Table() { return m_table; }

 private:
  CShapeTable m_table;
};

class CMyList;
class CShapeLibArray;
// Runs a pick list; wxID_OK with the choice in m_nResult. The "Select" dialog unless a test
// replaces it.
using LibraryPicker = std::function<int(wxWindow* parent, CMyList& list)>;
int RunLibraryPicker(wxWindow* parent, CMyList& list);

// The board view's "Padstack Table" command: an open window is brought forward; otherwise the
// library is asked for and a window made. `window` is the view's one window (cleared when it
// closes). False when nothing was opened.
bool OpenPadstackTable(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray* libs, wxWeakRef<CPadstackTableDlg>& window,
                       const LibraryPicker& pick = RunLibraryPicker);
// The board view's "Shape Table" command: the library is always asked for; a library without
// shapes opens nothing; an open window is then only brought forward.
bool OpenShapeTable(wxWindow* parent, CKyraxDoc& doc, CShapeLibArray* libs, wxWeakRef<CShapeTableDlg>& window,
                    const LibraryPicker& pick = RunLibraryPicker);
