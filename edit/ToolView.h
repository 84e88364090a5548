#pragma once
// What the interactive tools ask of the board view that drives them. The board view implements it;
// tests script it. Tools never hold on to it past the event they were given it for.
#include <string>
#include <vector>

#include "platform/Types.h"

class CKyraxDoc;
class DrawContext;
class EditDialogs;

// Modifier keys held at an event.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
};

// The context menu being built for the current tool.
class ToolMenu {
 public:
  virtual ~ToolMenu() = default;
  // The item at the position becomes the command (its text from the command's own prompt).
  virtual void ModifyItem(int position, unsigned id) = 0;
  // id 0 appends a separator.
  virtual void AppendItem(unsigned id) = 0;
};

class ToolView {
 public:
  virtual ~ToolView() = default;
  virtual CKyraxDoc& GetDocument() = 0;
  // rebuild: the document renders the board again; else only the overlays are repainted.
  virtual void Redraw(bool rebuild) = 0;
  // Puts the mouse pointer on the document's cursor (when the view has the focus).
  virtual void MoveMouseToCursor() = 0;
  // Chooses a tool as its command would: End Mode first when anything is selected.
  virtual void SetMode(unsigned id) = 0;
  // End Mode: the owner of the current tool ends the step in progress, as the End Mode command does.
  virtual void EndMode() {}
  // The step in progress ended as Escape ends it, where that keeps what was laid: what only follows the pointer is
  // given up.
  virtual void EscapeStep() { EndMode(); }
  // Before a command that moves the board or changes which objects there are or which are selected, under what the
  // step in progress keeps (where a part was picked, a net's copy, the part that follows): that step ends as
  // EscapeStep ends it, and the command runs at rest.
  virtual void EndHeldEdit() { EscapeStep(); }
  // Something the step in progress holds moves with the pointer (a part, pad or copy picked up).
  virtual bool FollowsThePointer() { return false; }
  virtual void UpdateStatusBar() = 0;
  // Around a modal dialog: remember the document cursor, then put it and the pointer back.
  virtual void SaveCursorPos() = 0;
  virtual void RestoreCursorPos() = 0;
  // The object under the cursor gets a rubber rectangle (screen pixels).
  virtual void SetRubberRect(const CRect& rect) { (void)rect; }
  virtual void AutoPan(bool force) = 0;
  // Drawing straight into the board picture (a placed pad); null when there is none.
  virtual DrawContext* GetBoardDC() { return nullptr; }
  // Set by a drag step: the next paint repaints only from the kept picture.
  virtual void SetPartialRepaint(bool on) { (void)on; }
  // The next repaint leaves the mouse pointer where it is.
  virtual void KeepMousePointer() {}
  // A message to the user.
  virtual void Report(const std::string& message) { (void)message; }
  // A question with Yes and No; true on Yes.
  virtual bool AskYesNo(const std::string& question) {
    (void)question;
    return false;
  }
  // A command sent on to the program's command routing (a dialog, another pane's command).
  virtual void SendCommand(unsigned id) { (void)id; }
  // The dialogs the tools open; null when the program has none (every dialog then cancels).
  virtual EditDialogs* GetEditDialogs() { return nullptr; }
  // The "Cache" shape chosen for Replace Shape when that tool was chosen; -1 none.
  virtual int GetReplaceShape() const { return -1; }
  // The modifier keys of the press or key being handled.
  virtual KeyMods GetEventMods() const { return {}; }
};
