#pragma once
// The three side panes of a design window: the mini view and the component list in the left
// column, the message lines or design-rule violations below the board view. Each shows its model
// from view/ and draws only the rows that are visible.
#include <wx/vlbox.h>
#include <wx/window.h>

#include <functional>

#include "document/DocHost.h"
#include "platform/RasterSurface.h"
#include "view/PaneModels.h"

class CKyraxDoc;

class CBottomViewWindow : public wxVListBox, public DocView {
 public:
  CBottomViewWindow(wxWindow* parent, CKyraxDoc& doc);
  ~CBottomViewWindow() override;
  CBottomView& GetModel() { return model_; }
  void OnDocumentUpdate(unsigned hint) override;
  void OnCommand(unsigned id, int arg) override;
  // The list follows the newest message: the lines of the last run are the ones to read.
  void OnMessageLinesChanged() override;
  // Called after a violation was visited (the board view takes the focus).
  void SetVisitedHandler(std::function<void()> handler) { visited_ = std::move(handler); }
  // The pane's line at a client y (0 the title line in the table).
  void ClickLine(int line);

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  // The current violation is the one row highlighted; the list's own selection shows nothing.
  void OnDrawBackground(wxDC&, const wxRect&, size_t) const override {}
  wxCoord OnMeasureItem(size_t n) const override;
  void Refill();

  CKyraxDoc& doc_;
  CBottomView model_;
  std::function<void()> visited_;
};

class CLeftPaneWindow : public wxVListBox, public DocView {
 public:
  CLeftPaneWindow(wxWindow* parent, CKyraxDoc& doc);
  ~CLeftPaneWindow() override;
  void OnDocumentUpdate(unsigned hint) override;
  Kind GetKind() const override { return Kind::kLeftPane; }
  void OnCommand(unsigned id, int arg) override;
  bool HighlightToDoLine(int line) override;
  void SetVisitedHandler(std::function<void()> handler) { visited_ = std::move(handler); }
  CLeftPane& GetModel() { return model_; }

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void Refill();

  CKyraxDoc& doc_;
  CLeftPane model_;
  std::function<void()> visited_;
};

class CMiniViewWindow : public wxWindow, public DocView {
 public:
  // boardViewSize: the board view's client size now.
  CMiniViewWindow(wxWindow* parent, CKyraxDoc& doc, std::function<wxSize()> boardViewSize);
  ~CMiniViewWindow() override;
  void OnDocumentUpdate(unsigned /*hint*/) override { Refresh(false); }
  CMiniView& GetModel() { return model_; }
  void SetVisitedHandler(std::function<void()> handler) { visited_ = std::move(handler); }

 private:
  void OnPaint(wxPaintEvent& event);

  CKyraxDoc& doc_;
  CMiniView model_;
  std::function<wxSize()> boardViewSize_;
  std::function<void()> visited_;
  RasterSurface surface_;
  wxPoint down_;
};
