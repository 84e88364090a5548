#pragma once
// "Clean" on wx: four options and the border around holes; OK cleans the design.
#include <wx/dialog.h>

#include "dialogs/BoardClean.h"

class wxCheckBox;
class wxComboBox;

class WxBoardCleanDlg : public wxDialog {
 public:
  WxBoardCleanDlg(wxWindow* parent, CKyraxDoc& doc);

  wxCheckBox* RemoveShapes() const { return m_shapes; }
  wxCheckBox* RemoveNets() const { return m_nets; }
  wxCheckBox* RemovePads() const { return m_pads; }
  wxCheckBox* CheckPadSize() const { return m_padSize; }
  wxComboBox* Border() const { return m_border; }
  CBoardCleanDlg& Model() { return m_model; }

  // Reads the controls and cleans; false when the border was refused (nothing cleaned).
  bool Apply();
  // Apply, then the dialog closes with OK; a refused border keeps it open.
  void OnOK();

 private:
  CBoardCleanDlg m_model;
  wxCheckBox* m_shapes = nullptr;
  wxCheckBox* m_nets = nullptr;
  wxCheckBox* m_pads = nullptr;
  wxCheckBox* m_padSize = nullptr;
  wxComboBox* m_border = nullptr;
};

// The Board/Clean... command: on OK the design is cleaned and its views drawn anew. True on OK.
bool RunBoardClean(wxWindow* parent, CKyraxDoc& doc);
