#pragma once
// The text dialogs: "Edit Text" for one free text, "Component Text" for the sizes and pens of the
// components' texts, and "Components Text Selector" asking which component text a command takes.
#include <string>
#include <vector>

class CKyraxDoc;

class CTextDlg {
 public:
  // Filled by the caller before showing.
  CKyraxDoc* m_pDoc = nullptr;
  int m_bMirror = 0;
  std::string m_strText;
  std::string m_strRotation;
  std::string m_strSize;
  std::string m_strWidth;
  std::string m_strLayer;  // the layer combo box's text
  int m_nOwnLayer = -1;    // the edited text's layer: selected on showing when the work layer is not listed

  // The layer list: names of enabled layers 1..30 but 26, in layer order, and the number of the
  // layer each entry stands for.
  std::vector<std::string> m_layerList;
  std::vector<int> m_layerNumbers;
  int m_nLayerSel = -1;

  // OK: a size not above 0 or above 100 mm, a width outside 0 to 10 mm or a rotation beyond a
  // turn either way is refused with a message naming the field; false keeps the dialog open.
  bool OnOK() const;

  // The layer the combo box's text names: the number of the listed entry with exactly that name,
  // or -1 when it names none (typed text is not read as a number).
  int GetChosenLayer() const;

  // On showing: the list filled and the work layer selected, else the text's own layer (none when
  // neither is listed); the combo box's text follows the selection.
  void OnShowWindow();
  // A layer picked in the list.
  void SelectLayer(int index);
};

class CTextCompDlg {
 public:
  explicit CTextCompDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Reference, type and shape name: text height ("Size") and pen width.
  std::string m_strSize[3];
  std::string m_strPen[3];

  // Every field from the component list's text settings in the display unit.
  void OnInitDialog();
  // Stores the six fields; a field that is no length, not finite or out of range is refused with
  // a message, nothing is stored and false keeps the dialog open.
  bool OnOK();

 private:
  CKyraxDoc* m_pDoc;  // not owned
};

class CSelectCompTextDlg {
 public:
  // 0 reference names, 1 type names, 2 shape names.
  int m_nChoice = 0;
};
