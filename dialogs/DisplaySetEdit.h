#pragma once
// "Edit Item" for a display set: which layers the board view shows and in which order, the work
// layer, the component texts and the hole options of the current record of the current display
// job. OK writes the record; a work layer chosen in its box is stored at once, even on Cancel.
#include <string>
#include <vector>

#include "dialogs/LayerLists.h"

class CLayerArray;
class COutputArray;
class COutputRec;

class CFileDisplayEditRecordDlg {
 public:
  CFileDisplayEditRecordDlg(COutputArray& sets, const CLayerArray& layers, int displayUnit)
      : m_pSets(&sets), m_pLayers(&layers), m_nUnit(displayUnit) {}

  // On showing: false (nothing shown) when there is no current record.
  bool OnShowWindow();

  std::string m_strTitle;
  std::string m_strName;
  int m_bMirrored = 0;
  int m_bReference = 0;
  int m_bType = 0;
  int m_bShape = 0;
  int m_nNpthMode = 0;
  int m_nHoleSize = 0;
  int m_nMinHole = 0;
  std::vector<std::string> m_holeSizes;
  std::vector<std::string> m_minHoles;
  LayerLists m_lists;  // available and visible layers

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

  // The moves between the lists, each followed by what it refreshes.
  void OnAdd();
  void OnRemove();
  void OnAddAll();
  void OnRemoveAll();
  void OnMoveUp();
  void OnMoveDown();

  // Writes the record.
  void OnOK();

 private:
  COutputRec* Record();
  void AfterMove(bool betweenLists);
  COutputArray* m_pSets;
  const CLayerArray* m_pLayers;
  int m_nUnit;
};
