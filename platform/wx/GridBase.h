#pragma once
// The grid every table window builds on: a wxGrid showing a GridModel, with the CSV heading and
// row operations, column sizing, fitting the host window, sorting, and the notifications the
// table windows override. Cells are read-only unless a table allows editing.
#include <wx/grid.h>

#include <string>
#include <vector>

#include "platform/GridModel.h"

class GridBase : public wxGrid {
 public:
  GridBase(wxWindow* parent, wxWindowID id = wxID_ANY);

  // Fills the grid: the table's OnSetup runs with the opening settings applied.
  void Setup();

  GridModel& Model() { return m_model; }
  const GridModel& Model() const { return m_model; }

  // Shows what OnSetup put into the model: its columns, headings, rows and cell texts.
  void ShowModel();
  int SetHeadingsCsv(const std::string& line);
  // Appends a row for the object with index key (-1 none). Returns the row.
  int AddRowCsv(const std::string& line, int key = -1);
  // Writes a cell into model and window alike.
  void SetCellText(int col, int row, const std::string& text);
  int GetColumnTextWidth(int col);
  void AutoSizeColumns(int margin);
  // Sizes the host window to show every row and column, up to most of its screen; a larger grid scrolls.
  wxRect FitWindowToGrid(wxWindow* host);
  // Escape and Ctrl+W close the window holding the grid, as they close the program's other windows to read, wherever
  // in it the focus is; Escape in an open cell editor cancels the edit first.
  void CloseHostOnWindowKeys(wxTopLevelWindow* host);
  // Sorts by a column and shows the rows again; keys move with their rows.
  void SortBy(int col, bool ascending);
  // The row of the grid cursor, -1 when there is none.
  int GetCurrentRow() const { return GetGridCursorRow(); }
  void GotoCell(int col, int row);
  // The text width in the grid's cell font.
  int MeasureText(const std::string& text);

  // Notifications, named after what the table windows react to.
  virtual void OnSetup() {}
  virtual void OnTH_LClicked(int /*col*/) {}
  virtual void OnDClicked(int /*col*/, int /*row*/) {}
  virtual void OnRClicked(int /*col*/, int /*row*/) {}
  // A key typed on the current cell; true when handled.
  virtual bool OnCharDown(int /*key*/) { return false; }
  virtual bool OnEditStart(int /*col*/, int /*row*/) { return false; }
  virtual bool OnEditVerify(int /*col*/, int /*row*/, const std::string& /*text*/) { return true; }
  // A finished edit, the model already holding the new text.
  virtual void OnEditContinue(int /*col*/, int /*row*/) {}
  // The hint shown while the mouse rests on a cell; empty for none.
  virtual std::string OnHint(int /*col*/, int /*row*/) { return {}; }

  // The cell under a point of one of the windows that show the cells; (-1, -1) outside them.
  wxGridCellCoords CellAtPoint(const wxWindow* cells, wxPoint p) const;
  // Keeps the first cols columns in view when the grid scrolls sideways. The grid must have its
  // size first: columns wider than the window are not locked (false).
  bool LockColumns(int cols);

 protected:
  // Every cell of the window from the model (after the model's rows moved).
  void ShowAllCells();

  GridModel m_model;

 private:
  // Hints follow the mouse over every window that shows cells (locked columns have their own).
  void BindHints();
  void ShowHint(wxWindow* cells, wxPoint p);
  std::vector<wxWindow*> m_hintWindows;
};
