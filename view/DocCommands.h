#pragma once
// The board view's and the document's commands on the design as a whole: the table editors, the
// outside programs (schematic editor, text viewer), board size and clean, Undo,
// Redo, Cancel and Edit Properties; mirror and turn the board, the colour, snap and guide
// switches, board properties and Open Backup; and the clipboard (Copy, Cut, Paste). Each with its
// update rule, registered on the command targets of one design window.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "view/TableWindows.h"

class CKyraxDoc;
class CShapeLibArray;
class CommandTarget;
struct CPCBDesignInfoDlg;
class ToolView;

// The Board Size dialog's texts, in the display unit.
struct BoardSizeRequest {
  std::string sizeX;
  std::string sizeY;
  int unit = 1;  // the design's display unit

  // The sides typed: each more than 0 and at most 1 m. report: a refused side is shown in a
  // message, for the dialog to stay open.
  std::optional<std::pair<int, int>> Read(bool report) const;
};

// What the commands ask of the window around them.
class DocCommandHost {
 public:
  enum class BoardSizeEnd { kCancel, kOk, kWindow };

  virtual ~DocCommandHost() = default;
  // The pick-one list; false on Cancel, index the chosen entry.
  virtual bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned helpId,
                              int& index) = 0;
  // The main frame's library file; null without one.
  virtual CShapeLibArray* GetLibraries() = 0;
  virtual BoardSizeEnd RunBoardSize(BoardSizeRequest& request) = 0;
  // The Clean dialog on the design; true on OK.
  virtual bool RunBoardClean(CKyraxDoc& doc) = 0;
  // The PCB-design Info dialog, filled.
  virtual void ShowBoardProperties(const CPCBDesignInfoDlg& info) = 0;
  // DXF to Shapes Library; false when the program has no such dialog.
  virtual bool RunDxfToShapes(CKyraxDoc& doc) = 0;
  // A design file opened in a window of its own, as File/Open does.
  virtual void OpenDocumentFile(const std::string& path) = 0;
  // The Board Size tool's mouse cursor.
  virtual void SetBoardSizeCursor() {}
  // The settings these commands read.
  virtual std::string GetSchematicAppPath() const = 0;
  virtual std::string GetSchematicAppExtension() const = 0;
  virtual std::string GetBackupFolder() const = 0;
  // Said when a command's window is not part of the program yet.
  virtual void ReportUnavailable(const std::string& what) = 0;
};

class DocCommands {
 public:
  DocCommands(ToolView& view, DocCommandHost& host, TableWindows& tables);

  // The view's commands (table editors, programs, board, Undo/Redo/Cancel, clipboard).
  void RegisterViewCommands(CommandTarget& target);
  // The document's own commands (mirror, rotate, colours, snap, guides, properties, backup).
  void RegisterDocumentCommands(CommandTarget& target);

  // A command the view receives before the normal routing: the table editors' notices (their
  // kind with kTableClosed or kTableRedraw), Redraw (33078) and 33117. True when it was taken.
  bool OnCommand(unsigned id, int arg);
  bool IsTableOpen(TableKind kind) const { return open_.count(kind) != 0; }

  // Run Schematic Application: the program and its arguments (none, or the schematic file).
  static std::vector<std::string> SchematicArguments(const std::string& netlistPath, const std::string& extension,
                                                     bool (*fileExists)(const std::string&));

 private:
  CKyraxDoc& Doc();
  void OpenPlainTable(TableKind kind);
  void OpenPadstackTable();
  void OpenShapeTable();
  void RunSchematic();
  void OpenInfoFiles();
  void BoardSize(unsigned id);
  void Copy(bool cut);
  void Paste();
  // Undo or Redo: whatever edit the tool holds ends first.
  void TakeUndoStep(void (CKyraxDoc::*step)());
  // The list "Cache" and the library names; false on Cancel. 0 is the design's own library.
  bool ChooseLibrary(unsigned captionId, unsigned helpId, int& entry);

  ToolView& view_;
  DocCommandHost& host_;
  TableWindows& tables_;
  std::set<TableKind> open_;
};
