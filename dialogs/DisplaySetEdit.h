#pragma once
// "Edit Item" for a display set: which layers the board view shows and in which order, the work
// layer, the component texts and the hole options of the current record of the current display
// job. OK writes the record; a work layer chosen in its box is stored at once, even on Cancel.
#include <string>
#include <vector>

#include "dialogs/OutputRecordEdit.h"

class CFileDisplayEditRecordDlg : public OutputRecordEdit {
 public:
  CFileDisplayEditRecordDlg(COutputArray& sets, const CLayerArray& layers, int displayUnit)
      : OutputRecordEdit(sets, layers, displayUnit) {}

  // On showing: false (nothing shown) when there is no current record.
  bool OnShowWindow();

  // What the layers shown allow.
  bool m_bHoleOptionsEnabled = false;
  bool m_bTextEnabled = false;
  void UpdateControls();

  // The work-layer box: the visible layers' names; the record's work layer selected (-1 none).
  std::vector<std::string> m_workLayers;
  int m_nWorkLayerSel = -1;
  void FillWorkLayerList();
  // A work layer chosen in the box: stored in the record at once.
  void OnSelWorkLayer(int index);


  // Writes the record.
  void OnOK();

 private:
  void AfterMove(bool betweenLists) override;
};
