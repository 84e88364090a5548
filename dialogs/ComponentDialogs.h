#pragma once
// The component dialogs: "Component Properties" (texts, placement, rotation, mirror, group,
// cluster and edit locks of one component), "Edit Component Set Position" (a reference point of
// the component lands on a typed position), "Center All Text" and "Move component array circular".
// Each changes the design only on OK; the wx dialogs edit these models.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class CKyraxDoc;

class CComponentPropertiesDlg {
 public:
  struct LockBox {
    uint32_t bit;
    const char* label;
  };
  // The edit locks, each shown as "enabled for editing" (checked when the bit is clear).
  static const LockBox kLocks[13];
  static constexpr int kLockCount = 13;
  // The read-only information bits, in the order of their boxes.
  static const LockBox kInfo[4];

  CComponentPropertiesDlg(CKyraxDoc& doc, int component) : m_pDoc(&doc), m_nComp(component) {}

  // Fills the fields from the component.
  void OnInitDialog();
  // Checks and applies the fields. False keeps the dialog open: a group or cluster that is no
  // integer ("Enter an integer."), a changed position beyond the coordinate range or a changed
  // rotation beyond a turn either way (a message naming the field and its range), or No to
  // swapping with a component that has the reference.
  // On true the nets know the pins' new places; where the part changed, that is one undo step and the design is
  // marked changed (fields changed and changed back are no change).
  bool OnOK();

  std::string m_strReference, m_strType, m_strShape, m_strPosX, m_strPosY, m_strRotation, m_strGroup, m_strCluster;
  bool m_bMirrored = false;
  bool m_bLockBox[kLockCount] = {};  // checked: enabled for editing
  bool m_bOppositeText = false;
  bool m_bOppositeSilk = false;
  bool m_bInfo[4] = {};

 private:
  CKyraxDoc* m_pDoc;  // not owned
  int m_nComp;
  // The texts as the opening showed them: an untouched field does not move or turn the component.
  std::string m_strInitPosX, m_strInitPosY, m_strInitRotation;
};

class CCompSetPosDlg {
 public:
  enum Choice { kMousePosition = 0, kCenter = 1, kPinNumber = 2 };

  explicit CCompSetPosDlg(CKyraxDoc& doc);

  // Whether the command may open the dialog: a current component that may be moved.
  static bool CanRun(const CKyraxDoc& doc);

  // "Set Components Position <reference>"; the pins listed, the reference point shown. A component
  // without pins starts on "Center" with "Pin Number" disabled.
  void OnInitDialog();
  std::string Caption() const;
  // A radio clicked, or a pin chosen (which chooses "Pin Number").
  void OnChoice(int choice);
  void OnPinChosen(int index);
  // An edit lost the focus with this text.
  void OnAbsoluteX(const std::string& text) { OnAbsolute(0, text); }
  void OnAbsoluteY(const std::string& text) { OnAbsolute(1, text); }
  void OnRelativeX(const std::string& text) { OnRelative(0, text); }
  void OnRelativeY(const std::string& text) { OnRelative(1, text); }
  // OK of the dialog: the reference point must land within the coordinate range, else a message
  // naming the absolute field and false keeps the dialog open.
  bool OnOK() const;
  // After OK: moves the component (and, when tracks follow components, the copper at its pins) by
  // the relative offset. False when the offset is zero: nothing changes, no undo step.
  bool Apply();

  CPoint ReferencePoint() const;

  int m_nChoice = kPinNumber;
  bool m_bPinChoiceEnabled = true;
  std::vector<std::string> m_pins;
  int m_nPin = 0;
  std::string m_strAbsX, m_strAbsY, m_strRelX, m_strRelY;
  int64_t m_abs[2] = {};
  int64_t m_rel[2] = {};

 private:
  void Show();
  void ShowAxis(int axis);
  void OnAbsolute(int axis, const std::string& text);
  void OnRelative(int axis, const std::string& text);

  CKyraxDoc* m_pDoc;  // not owned
  int m_nComp = -1;
  int m_nUnit = 1;
};

class CCompCenterTextDlg {
 public:
  bool m_bReference = true;
  bool m_bType = true;
  bool m_bShape = true;
  // OK: one undo step, then the chosen text kinds centred on every component.
  void Apply(CKyraxDoc& doc) const;
};

class CCompMoveCircularDlg {
 public:
  explicit CCompMoveCircularDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  void OnInitDialog();
  // "-->" and "<--": the selected items (indexes into the source list) move to the end of the other.
  void MoveToCircle(const std::vector<int>& selected);
  void MoveToAvailable(const std::vector<int>& selected);
  // "Up" and "Down" on the current item of "Move in circle"; the new current index.
  int Up(int current);
  int Down(int current);
  // Begin or end edited (or a list changed): per-component angle, and the total unless the user
  // is typing in it.
  void Recompute(bool totalHasFocus);
  // The total typed: the end follows, and the per-component angle.
  void OnTotalChanged();
  // OK: the listed components on the circle, the first at the begin angle, each turned to its angle (a rotate-locked
  // one keeps its rotation); the nets learn the new pins. One undo step where anything moved or turned.
  // A number out of its field's range is refused with a message first: nothing changes and false
  // keeps the dialog open.
  bool OnOK();

  std::vector<std::string> m_available;
  std::vector<std::string> m_inCircle;
  std::string m_strTotal, m_strEnd, m_strBegin, m_strPerComp, m_strFirst, m_strCenterX, m_strCenterY, m_strRadius;

 private:
  CKyraxDoc* m_pDoc;  // not owned
};
