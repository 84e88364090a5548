#pragma once
// The windows behind the design's commands: the table editors the board view opens (the layer
// table today; the others say they are not there yet) and the dialogs and settings the commands
// ask for.
#include <wx/window.h>

#include <functional>
#include <map>
#include <utility>

#include "view/DocCommands.h"
#include "view/TableWindows.h"

class wxTopLevelWindow;

class CMainFrame;

// The pick-one list (CMyList) on wx; false on Cancel, else index the chosen entry.
bool ChooseFromMyList(wxWindow* parent, const std::string& caption, const std::vector<std::string>& items,
                      unsigned helpId, int& index);

class CDesignTableWindows : public TableWindows {
 public:
  // notify: the board view's notices (an editor's kind with kTableClosed or kTableRedraw); they
  // are delivered after the editor's own handler has returned.
  CDesignTableWindows(wxWindow* parent, std::function<void(unsigned id, int arg)> notify);
  ~CDesignTableWindows() override;

  bool OpenLayerTable(CKyraxDoc& doc) override;
  bool OpenComponentTable(CKyraxDoc& doc) override;
  bool OpenNetlistTable(CKyraxDoc& doc) override;
  bool OpenPadstackTable(CKyraxDoc& doc, CShapeLib& lib) override;
  bool OpenShapeTable(CKyraxDoc& doc, CShapeLib& lib, const std::string& libraryName) override;
  void Activate(TableKind kind) override;
  void Focus(TableKind kind) override;
  void Destroy(TableKind kind) override;

  // The editor window of that kind; null when none is open.
  wxWindow* GetWindow(TableKind kind) const;
  // Closes, in every design, the tables open on lib (their changes are made already): the library
  // set calls it before it lets go of a group or an editor takes it.
  static void CloseTablesOn(const CShapeLib& lib);
  // The design's tab text, which every editor's title carries after its own name.
  void SetDesignName(const std::string& tab);
  // The window that takes the keys when an editor that had them closes.
  void SetKeysHome(std::function<wxWindow*()> home) { keysHome_ = std::move(home); }

 private:
  void Notify(TableKind kind, int arg);
  void Shown(TableKind kind, wxTopLevelWindow* dlg);
  void PlaceBesideOtherDesigns(wxTopLevelWindow* dlg) const;
  void Retitle(TableKind kind);

  wxWindow* parent_;
  std::function<void(unsigned, int)> notify_;
  std::function<wxWindow*()> keysHome_;
  std::map<TableKind, wxWindow*> windows_;
  std::map<TableKind, const CShapeLib*> libs_;  // the group a library table changes
  std::map<TableKind, wxString> bases_;
  std::string designName_;
};

class CDesignCommandHost : public DocCommandHost {
 public:
  CDesignCommandHost(wxWindow* parent, CMainFrame* frame);

  bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned helpId,
                      int& index) override;
  CShapeLibArray* GetLibraries() override;
  BoardSizeEnd RunBoardSize(BoardSizeRequest& request) override;
  bool RunBoardClean(CKyraxDoc& doc) override;
  void ShowBoardProperties(const CPCBDesignInfoDlg& info) override;
  bool RunDxfToShapes(CKyraxDoc& doc) override;
  void OpenDocumentFile(const std::string& path) override;
  std::string GetSchematicAppPath() const override;
  std::string GetSchematicAppExtension() const override;
  std::string GetBackupFolder() const override;
  void ReportUnavailable(const std::string& what) override;

 private:
  wxWindow* parent_;
  CMainFrame* frame_;
};
