#pragma once
// A design's window inside the main frame. For now it holds the document and says plainly that
// the board view is not there yet; the panes of a design window come later.
#include <wx/mdi.h>

#include <memory>

#include "view/CommandRouter.h"

class CKyraxDoc;
class CMainFrame;

class CDesignWindow : public wxMDIChildFrame {
 public:
  CDesignWindow(CMainFrame* frame, std::unique_ptr<CKyraxDoc> doc);
  ~CDesignWindow() override;

  CKyraxDoc* GetDocument() const { return doc_.get(); }
  // The document's commands (Save, Save As) and the window's own (Close).
  CommandTarget& DocumentTarget() { return docTarget_; }
  CommandTarget& FrameTarget() { return frameTarget_; }
  // The window's tab text: the document's title.
  void UpdateTitle();

 private:
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);

  CMainFrame* frame_;
  std::unique_ptr<CKyraxDoc> doc_;
  CommandTarget docTarget_;
  CommandTarget frameTarget_;
};
