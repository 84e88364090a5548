#pragma once
// Small parameter dialogs of the board view's commands: the values they show, and what OK gives
// back to the command that opened them.
#include <optional>
#include <string>
#include <vector>

class CKyraxDoc;

// "Select Default Layer": the enabled layers 1..30 but the drill layer, the work layer selected.
class CDefaultLayer {
 public:
  explicit CDefaultLayer(CKyraxDoc& doc) : m_pDoc(&doc) {}
  // On show: fills the list and selects the item of the work layer (none when it is not listed).
  void OnShowWindow();
  // OK needs a chosen layer; the window keeps it disabled until one is.
  bool CanOk() const { return m_nSel >= 0 && m_nSel < static_cast<int>(m_list.size()); }
  // OK (or a double click): the chosen item's layer into m_nLayer; false without one.
  bool OnOK();

  CKyraxDoc* m_pDoc;  // not owned
  std::vector<std::string> m_list;
  int m_nSel = -1;
  int m_nLayer = 0;
};

// "Set border size": the border of a plane over the whole board, chosen from the choices or typed.
class CEditPlaneSetBorderSizeDlg {
 public:
  // The choices the opener gives: 0.1, 0.15, 0.2, 0.25, 0.3, 0.5 and 1 mm in mm text.
  static std::vector<std::string> DefaultChoices();
  // Sorts the choices as the combo shows them and selects the third (0.200 mm).
  void OnInitDialog();
  // The largest border that leaves a plane on the document's board: below half its smaller side.
  static int MaxBorder(const CKyraxDoc& doc);
  // OK: a border outside 0..m_nMaxBorder is refused with a message and the dialog stays open.
  bool OnOK();
  // The border in units when the dialog ended with OK; none when it was closed any other way
  // (Esc, the close box), so the caller adds no plane.
  std::optional<int> Result(bool endedWithOk) const;

  std::vector<std::string> m_choices;
  std::string m_strText;
  int m_nMaxBorder = 0;
};

// "PCB-design Info": display only.
struct CPCBDesignInfoDlg {
  void Fill(CKyraxDoc& doc);
  std::string m_strSizeX, m_strSizeY, m_strComponents, m_strPins, m_strNets;
};
