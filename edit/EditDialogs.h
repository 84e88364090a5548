#pragma once
// The modal dialogs that the component tool, the pin-swap tool and the board view's object
// editing commands open. Each takes a plain request the caller fills and reads back on OK; the
// program implements them with windows, tests script them. Every method answers false (Cancel)
// when the program has no such dialog.
#include <cstdint>
#include <string>

#include "edit/InputRectangle.h"

class CKyraxDoc;
class CShapeLib;
class CShapeLibArray;

// "Get Shape" while placing: the library the user ended on, the shape's name in it, and the
// reference and type texts typed for the new component. With replace set (by the asker) the
// browser picks the shape that replaces components' shapes: no reference or type is asked for.
struct ShapeChoice {
  const CShapeLib* library = nullptr;
  std::string shape;
  std::string reference;
  std::string type;
  bool replace = false;
};

// "Rotation": the Degrees text shown and read back, and the Absolute box.
struct RotationRequest {
  unsigned helpId = 0;
  std::string degrees;
  bool absolute = false;
};

// "Place a Circular Array of Pads": every field as text, lengths in the display unit.
struct PadCircleRequest {
  std::string centerX, centerY, radius;
  std::string firstAngle, lastAngle, firstRotation;
  std::string count;
  bool incrementRotation = false;
};

// "Position": the preset point shown in the absolute fields (relative ones 0) and, on OK, the
// absolute plus the relative entry. Kept in 64 bits so the caller can refuse what lies outside.
struct PositionRequest {
  int unit = 1;
  std::string title;
  int64_t presetX = 0, presetY = 0;
  int64_t x = 0, y = 0;
};

// "Center All Text": which component text kinds to centre.
struct CenterTextRequest {
  bool reference = true;
  bool type = true;
  bool shape = true;
};

// How the shape browser ended in library-editing mode.
// kProgramEnds: the program's end closed the browser; what it left in memory stays as it is, neither saved nor read
// back from the file.
enum class ShapeBrowserEnd { kOk, kCancel, kEditShape, kProgramEnds };

class EditDialogs {
 public:
  virtual ~EditDialogs() = default;

  // The main frame's set of shape libraries; null when it has none.
  virtual CShapeLibArray* GetShapeLibraries() { return nullptr; }

  // ---- Component tool ----
  // "Get Shape" in its add or replace mode (choice.replace).
  virtual bool ChooseShape(CKyraxDoc& /*doc*/, ShapeChoice& /*choice*/) { return false; }
  // "Component Properties" on component n; it changes the component itself on OK.
  virtual bool ComponentProperties(CKyraxDoc& /*doc*/, int /*n*/) { return false; }
  // "Edit Component Set Position" on component n: the displacement it asks for.
  virtual bool ComponentSetPosition(CKyraxDoc& /*doc*/, int /*n*/, int64_t& /*dx*/, int64_t& /*dy*/) {
    return false;
  }
  virtual bool Rotation(RotationRequest& /*request*/) { return false; }

  // ---- Object editing commands ----
  // "Component Text" (sizes and pens of the component texts); it stores them itself on OK.
  virtual bool ComponentTextOptions(CKyraxDoc& /*doc*/) { return false; }
  // "Move component array circular"; it moves the components itself on OK.
  virtual bool MoveComponentsCircular(CKyraxDoc& /*doc*/) { return false; }
  // "Select Pad" for the component-pad usage.
  virtual void SelectComponentPad(CKyraxDoc& /*doc*/) {}
  virtual bool CenterAllText(CenterTextRequest& /*request*/) { return false; }
  virtual bool PadCircularArray(PadCircleRequest& /*request*/) { return false; }
  // "Place a Rectangular Array of Pads"; it places the pads itself on OK.
  virtual bool PadRectangularArray(CKyraxDoc& /*doc*/) { return false; }
  virtual bool InputPosition(PositionRequest& /*request*/) { return false; }
  // "Select Default Layer": the chosen layer on OK.
  virtual bool DefaultLayer(CKyraxDoc& /*doc*/, int& /*layer*/) { return false; }
  // "Get Shape" in library-editing mode. kEditShape: the browser stored the shape to edit with
  // the main frame, which makes the next new document edit it.
  virtual ShapeBrowserEnd EditShapeLibrary(CKyraxDoc& /*doc*/) { return ShapeBrowserEnd::kCancel; }

  // ---- Track tool ----
  // "Create Rectangle" of the circle, ellipse and rectangle tracks: IDOK (the data read back),
  // IDCANCEL, or kInputRectangleWindow to drag the shape with the mouse.
  virtual int InputRectangle(InputRectangleData& /*data*/) { return 2; }
};
