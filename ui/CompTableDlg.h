#pragma once
// "Component Table" on wx: a modeless, read-only grid of the design's components beside the board
// view, sorted by a click on a heading. Enter and Esc do nothing; the close box closes it.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>

#include "dialogs/CompTable.h"
#include "platform/wx/GridBase.h"

class CCompGridCtrl : public GridBase {
 public:
  CCompGridCtrl(wxWindow* parent, CCompTable& table);

  void OnSetup() override;
  void OnTH_LClicked(int col) override;
  bool OnEditStart(int, int) override { return false; }

 private:
  CCompTable* m_pTable;  // not owned
};

class CCompTableDlg : public wxDialog {
 public:
  // The window is created and filled at once.
  CCompTableDlg(wxWindow* parent, CKyraxDoc& doc);

  CCompGridCtrl* Grid() const { return m_pGrid; }
  CCompTable& Table() { return m_table; }

  // Told when the user closes the window, which then goes by delayed destruction.
  std::function<void()> m_onClose;

 private:
  CCompTable m_table;
  CCompGridCtrl* m_pGrid = nullptr;
};

// The "Component Table" command: brings the open table to the front, or opens one beside the
// parent and keeps it in `slot` (which empties itself when the window goes).
CCompTableDlg* OpenCompTable(wxWindow* parent, CKyraxDoc& doc, wxWeakRef<CCompTableDlg>& slot);

// The pattern every table window follows: the grid fills the window, which shrinks around it;
// Enter neither closes nor hides it, Esc and Ctrl+W close it, F1 shows its topic, and its close box tells the owner,
// then destroys the window after the event. Its first lockedColumns columns stay in view when it
// scrolls sideways.
void SetUpTableWindow(wxDialog* dlg, GridBase* grid, int lockedColumns, unsigned long helpContext,
                      std::function<void()>* onClose);

// The open table in `slot` brought to the front, or a new one from `make` shown and kept there.
template <class T, class Make>
T* OpenTableWindow(wxWeakRef<T>& slot, Make make) {
  // A window closed a moment ago may wait for its deletion: a new one replaces it.
  if (slot && !wxTheApp->IsScheduledForDestruction(slot)) {
    slot->Raise();
    return slot;
  }
  slot = make();
  slot->Show();
  return slot;
}
