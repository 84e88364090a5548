#pragma once
// "Clean": removes the nets, shapes and padstacks the design no longer uses, makes the copper
// ring around every hole at least the chosen border, and empties zero-size pad slots.
#include <string>
#include <vector>

class CComponentArray;
class CKyraxDoc;
class CShapeLib;

class CBoardCleanDlg {
 public:
  static constexpr unsigned kCommand = 32779;
  // The border choice preselected: the second of the sorted list.
  static constexpr int kDefaultBorderItem = 1;

  explicit CBoardCleanDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Every option on, the border choices in the display unit, the second one chosen.
  void OnInitDialog();
  // The six border lengths (0.1 to 0.35 mm) in the display unit, sorted as text as the list
  // shows them.
  std::vector<std::string> BorderChoices() const;
  // The clean itself, in order: nets, shapes, padstacks, ring sizes, zero-size slots (always).
  // A border that is no length or lies outside 0 to kMaxBorder is refused with a message before
  // anything is cleaned, ring check or not, and false keeps the dialog open.
  bool OnOK();
  static constexpr int kMaxBorder = 500000;  // 5 mm of copper around a hole

  // Deletes the shapes of the library no component uses; components follow their shapes' new
  // indexes. A component whose index lies outside the library is neither counted nor renumbered.
  // The library's current shape becomes 0. Returns the number of shapes removed.
  static int RemoveUnusedShapes(CShapeLib& lib, CComponentArray& components);

  bool m_bRemoveShapes = false;
  bool m_bRemoveNets = false;
  bool m_bRemovePads = false;
  bool m_bCheckPadSize = false;
  std::string m_strBorder;

 private:
  CKyraxDoc* m_pDoc;  // not owned
};
