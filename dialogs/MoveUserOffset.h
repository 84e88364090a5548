#pragma once
// "Move User Offset": places the design's grid origin relative to a component pin, at the board
// centre or at (0, 0). The X and Y fields show where the board's zero point lies as seen from
// the chosen pin; OK puts the origin at that offset from the pin.
#include <string>
#include <vector>

class CKyraxDoc;

class CMoveUserOffsetDlg {
 public:
  explicit CMoveUserOffsetDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Opening: every component's reference in index order, the first selected, its pins filled.
  void OnInitDialog();
  // A component chosen in the reference list (CBN_SELENDOK): select it and fill its pins.
  void OnSelComponent(int index);
  // The pin list for the selected component: "1" .. its pin count, the first selected and its
  // negated position shown.
  void FillPins();
  // A pin chosen (CBN_SELENDOK): its board position shown negated in the display unit.
  void OnSelPin(int index);
  // OK: with a component and a pin selected, the grid origin becomes the pin's position plus the
  // X and Y texts read in the display unit (a text that is no number counts 0). An origin beyond
  // 10 m either way is refused with a message naming the field and false keeps the dialog open.
  bool OnOK();
  // "Reset (0,0)" and "Center of PCB" set the origin and end the dialog at once.
  void OnResetOrigin();
  void OnCenterOfBoard();

  CKyraxDoc* m_pDoc;                    // not owned
  std::vector<std::string> m_components;
  int m_nComponent = -1;                // the component combo's selection
  std::vector<std::string> m_pins;
  int m_nPin = -1;                      // the pin combo's selection
  std::string m_strX;
  std::string m_strY;

 private:
  void ShowNegatedPinPos();
};
