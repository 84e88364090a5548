#pragma once
// "Edit Item" for an output job's record: the layers it outputs in order and its drawing options,
// with the options the job's device cannot use disabled or forced. OK writes the record; Cancel
// writes nothing.
#include <string>
#include <vector>

#include "dialogs/OutputRecordEdit.h"

class COutputEditRecordDlg : public OutputRecordEdit {
 public:
  COutputEditRecordDlg(COutputArray& jobs, const CLayerArray& layers, int displayUnit)
      : OutputRecordEdit(jobs, layers, displayUnit) {}

  // On showing: false (nothing shown) when there is no current record.
  bool OnShowWindow();

  int m_bOutput = 0;
  int m_bColor = 0;
  int m_bDrawBorder = 0;

  // What the device and the output layers allow.
  bool m_bPrinterOptionsEnabled = false;  // Colour, Output, Mirrored
  bool m_bHoleOptionsEnabled = false;     // Hole size, Minimal hole
  bool m_bNpthEnabled = false;
  bool m_bTextEnabled = false;
  bool m_bBorderEnabled = false;
  void UpdateControls();


  void OnOK();

 private:
  void AfterMove(bool) override { UpdateControls(); }
  std::string Device() const;
};
