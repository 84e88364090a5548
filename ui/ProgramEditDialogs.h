#pragma once
// The tools' and editing commands' dialogs with every window the program has: the component,
// pad-array and shape-library windows join the ones of WxEditDialogs. Windows that apply their
// own changes answer Cancel to the caller once they have, so nothing is applied twice.
#include "ui/EditDialogsWx.h"

class ProgramEditDialogs : public WxEditDialogs {
 public:
  ProgramEditDialogs(wxWindow* parent, CMainFrame* frame) : WxEditDialogs(parent, frame), parent_(parent), frame_(frame) {}

  bool ChooseShape(CKyraxDoc& doc, ShapeChoice& choice) override;
  bool ComponentProperties(CKyraxDoc& doc, int n) override;
  bool ComponentSetPosition(CKyraxDoc& doc, int n, int64_t& dx, int64_t& dy) override;
  bool MoveComponentsCircular(CKyraxDoc& doc) override;
  void SelectComponentPad(CKyraxDoc& doc) override;
  bool CenterAllText(CenterTextRequest& request) override;
  bool PadCircularArray(PadCircleRequest& request) override;
  bool PadRectangularArray(CKyraxDoc& doc) override;
  ShapeBrowserEnd EditShapeLibrary(CKyraxDoc& doc) override;

  // The design the next request without one (Center All Text, circular pad array) is for.
  void SetDocument(CKyraxDoc* doc) { doc_ = doc; }

 private:
  wxWindow* parent_;
  CMainFrame* frame_;
  CKyraxDoc* doc_ = nullptr;
};
