#pragma once
// "Set Grid": the snap step of the current grid (of all three when a shape is edited), X and Y in
// the display unit, with "Y = X" and the snap switch. Applies on OK only.
#include <string>

class CKyraxDoc;

class CSetGridDlg {
 public:
  explicit CSetGridDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  void OnInitDialog();
  // Leaving a size field: a changed text is shown rounded to whole units in the usual form; a text
  // only passed through keeps its exact value (the grids hold fractions of a unit).
  void OnKillFocusX();
  void OnKillFocusY();
  // "Y = X" clicked (m_bLinked already holds the new state).
  void OnLinked();
  bool SizeYEnabled() const { return m_bLinked == 0; }
  // A typed step must lie above 0 and within the grid's 10 m; a refused one is reported, nothing
  // is stored and false keeps the dialog open.
  bool OnOK();

  CKyraxDoc* m_pDoc;  // not owned
  std::string m_strX;
  std::string m_strY;
  int m_bSnap = 0;
  int m_bLinked = 1;

 private:
  double Read(const std::string& text, const std::string& shown, double exact) const;
  void Normalise(std::string& text, std::string& shown, double& exact);

  // What each field showed last and the exact value behind it.
  std::string m_shownX, m_shownY;
  double m_exactX = 0, m_exactY = 0;
};
