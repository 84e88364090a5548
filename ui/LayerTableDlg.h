#pragma once
// "Layer Table" on wx: a modeless window beside the board view showing a CLayerTable in a grid.
// The board view owns it: it sets the redraw and close callbacks and destroys the window when the
// close callback asks it to.
#include <wx/dialog.h>

#include <functional>
#include <optional>

#include "dialogs/LayerTable.h"
#include "platform/wx/GridBase.h"

class CLayerGridCtrl : public GridBase {
 public:
  // Picks a colour starting at `start`, the layer's three colours as the first custom colours;
  // empty when cancelled. The system colour dialog unless a test replaces it.
  using ColourChooser = std::function<std::optional<COLORREF>(COLORREF start, const COLORREF (&custom)[3])>;

  CLayerGridCtrl(wxWindow* parent, CLayerTable& table);

  void OnSetup() override;
  void OnDClicked(int col, int row) override;
  bool OnCharDown(int key) override;
  bool OnEditStart(int col, int row) override;
  void OnEditContinue(int col, int row) override;

  // The colour choice for a colour cell (columns 1..3) of the row.
  void EditLayerColour(int col, int row);

  ColourChooser m_chooseColour;

 private:
  CLayerTable* m_pTable;  // not owned
};

class CLayerTableDlg : public wxDialog {
 public:
  // Opened by the board view's "Layer Table" command, whose help F1 shows.
  static constexpr unsigned long kHelpContext = 0x10000 + 33234;

  // The window is created and filled at once; the board view shows it.
  CLayerTableDlg(wxWindow* parent, CKyraxDoc& doc);

  CLayerGridCtrl* Grid() const { return m_pGrid; }
  CLayerTable& Table() { return m_table; }

  // Called when the user closes the window; the owner destroys it. Unset: it destroys itself.
  std::function<void()> m_onClose;

 private:
  CLayerTable m_table;
  CLayerGridCtrl* m_pGrid = nullptr;
};
