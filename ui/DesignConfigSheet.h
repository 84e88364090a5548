#pragma once
// "Design Configuration": the Display, DRC, Grid and Layers pages over the dialogs/ model. The
// Display and Layers pages change the document at once; the Grid page edits a copy taken back on OK.
#include <wx/propdlg.h>

#include <array>
#include <functional>

#include "dialogs/DesignConfig.h"
#include "document/DocHost.h"

class PreviewPanel;
class wxCheckBox;
class wxListBox;
class ConfigOutputPage;
class wxRadioButton;
class wxTextCtrl;

// Runs the display-set editor on the current display set (the caller's dialog); false for its Cancel.
using EditDisplaySetFn = std::function<bool(CKyraxDoc& doc)>;

class DesignConfigDlg : public wxPropertySheetDialog {
 public:
  DesignConfigDlg(wxWindow* parent, CKyraxDoc& doc, CGridArr& grids, int startPage, EditDisplaySetFn editSet = {});

  // OK: applies the Layers page (the sheet stays open when that fails) and the grids.
  bool TryOk();

  CDesignConfig& Model() { return model_; }
  wxListBox* DisplayList() const { return displayList_; }
  wxListBox* EnabledList() const { return enabled_; }
  wxListBox* DisabledList() const { return disabled_; }
  ConfigOutputPage* OutputPage() const { return outputPage_; }
  wxTextCtrl* GridText(int grid, CConfigGrid::Quantity q, CConfigGrid::Coord c, CConfigGrid::Unit u) const;
  wxCheckBox* SnapBox(int grid) const { return snap_[static_cast<size_t>(grid)]; }
  // Leaving a grid field (what its focus loss does).
  void LeaveGridField(int grid, CConfigGrid::Quantity q, CConfigGrid::Coord c, CConfigGrid::Unit u);
  void AddSet();
  void EditSet();
  void DeleteSet();
  void EnableLayer();
  void DisableLayer();

 private:
  wxWindow* BuildDisplayPage(wxWindow* book);
  wxWindow* BuildDrcPage(wxWindow* book);
  wxWindow* BuildGridPage(wxWindow* book);
  wxWindow* BuildLayersPage(wxWindow* book);
  void ShowDisplay();
  void ShowLayers();
  void ShowGridTexts();
  void TakeGridModes();

  CDesignConfig model_;
  EditDisplaySetFn editSet_;
  wxListBox* displayList_ = nullptr;
  PreviewPanel* displayPreview_ = nullptr;
  wxListBox* enabled_ = nullptr;
  wxListBox* disabled_ = nullptr;
  std::array<wxTextCtrl*, 24> gridTexts_{};
  std::array<std::array<wxRadioButton*, 3>, CGridArr::kGridCount> modes_{};
  std::array<wxCheckBox*, CGridArr::kGridCount> snap_{};
  wxCheckBox* drcMarkers_ = nullptr;
  wxCheckBox* drcLogfile_ = nullptr;
  ConfigOutputPage* outputPage_ = nullptr;
};

// The document's DesignConfigSheet on this dialog.
class WxDesignConfigSheet : public DesignConfigSheet {
 public:
  explicit WxDesignConfigSheet(wxWindow* parent, EditDisplaySetFn editSet = {})
      : parent_(parent), editSet_(std::move(editSet)) {}
  bool Run(CKyraxDoc& doc, int startPage, CGridArr& grids) override;

 private:
  wxWindow* parent_;
  EditDisplaySetFn editSet_;
};
