#pragma once
// The board view's one-shot object editing commands: rotating, mirroring, deleting, copying and
// moving the selection, moving it to another layer, arrays of pads, rotations, positions and
// pens, centring component texts, the shape libraries and the default component padstack. Most
// open a modal dialog (EditDialogs), apply what it gives through the document, and redraw.
class CKyraxView;
class CommandTarget;

class EditCommands {
 public:
  explicit EditCommands(CKyraxView& view) : view_(view) {}
  // Handlers and update rules on the board view's command target.
  void Register(CommandTarget& target);

  // Each command by itself (the handlers Register installs).
  void OnRotate90();
  void OnRotateDialog();
  void OnDeleteSelection();
  void OnCopySelection();
  void OnCopyArray();
  void OnExtractTracks();
  void OnComponentTextOptions();
  void OnMoveCircular();
  void OnComponentPadstacks();
  void OnCenterAllText();
  void OnEditShapeLibrary();
  void OnPadCircularArray();
  void OnPadRectangularArray();
  void OnPadRotate();
  void OnInputPosition();
  void OnChangeLayer();
  void OnNextPen();
  void OnPreviousPen();

  // A shape edit was asked for from the shape browser: the next Edit Shape Library of this
  // design does not write the library file before the browser opens.
  bool IsShapeEditPending() const { return shapeEditPending_; }

 private:
  CKyraxView& view_;
  bool shapeEditPending_ = false;
};
