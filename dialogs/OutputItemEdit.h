#pragma once
// "Edit Item" for an output job's record: the layers it outputs in order and its drawing options,
// with the options the job's device cannot use disabled or forced. OK writes the record; Cancel
// writes nothing.
#include <string>
#include <vector>

#include "dialogs/LayerLists.h"

class CLayerArray;
class COutputArray;
class COutputRec;

class COutputEditRecordDlg {
 public:
  COutputEditRecordDlg(COutputArray& jobs, const CLayerArray& layers, int displayUnit)
      : m_pJobs(&jobs), m_pLayers(&layers), m_nUnit(displayUnit) {}

  // On showing: false (nothing shown) when there is no current record.
  bool OnShowWindow();

  std::string m_strTitle;
  std::string m_strName;
  int m_bOutput = 0;
  int m_bColor = 0;
  int m_bMirrored = 0;
  int m_bDrawBorder = 0;
  int m_bReference = 0;
  int m_bType = 0;
  int m_bShape = 0;
  int m_nNpthMode = 0;
  int m_nHoleSize = 0;
  int m_nMinHole = 0;
  std::vector<std::string> m_holeSizes;
  std::vector<std::string> m_minHoles;
  LayerLists m_lists;  // available and output layers

  // What the device and the output layers allow.
  bool m_bPrinterOptionsEnabled = false;  // Colour, Output, Mirrored
  bool m_bHoleOptionsEnabled = false;     // Hole size, Minimal hole
  bool m_bNpthEnabled = false;
  bool m_bTextEnabled = false;
  bool m_bBorderEnabled = false;
  void UpdateControls();

  void OnAdd();
  void OnRemove();
  void OnAddAll();
  void OnRemoveAll();
  void OnMoveUp();
  void OnMoveDown();

  void OnOK();

 private:
  COutputRec* Record();
  std::string Device() const;
  COutputArray* m_pJobs;
  const CLayerArray* m_pLayers;
  int m_nUnit;
};
