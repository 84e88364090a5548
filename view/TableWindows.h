#pragma once
// The five modeless table editors as the board view sees them. The view keeps which are open (at
// most one of each kind) and decides when one is opened, brought to the front or closed; the GUI
// builds and destroys the windows. Each editor tells the view that it closed or wants the board
// redrawn with a command whose id is the editor's kind and whose argument is kTableClosed or
// kTableRedraw.
#include <string>

class CKyraxDoc;
class CShapeLib;

enum class TableKind : unsigned { kLayer = 156, kPadstack = 169, kComponent = 115, kNetlist = 164, kShape = 183 };

inline constexpr int kTableClosed = 32806;
inline constexpr int kTableRedraw = 33078;

class TableWindows {
 public:
  virtual ~TableWindows() = default;
  // Each builds and shows its editor; false when the program has no such window (nothing opened).
  virtual bool OpenLayerTable(CKyraxDoc& doc) = 0;
  virtual bool OpenComponentTable(CKyraxDoc& doc) = 0;
  virtual bool OpenNetlistTable(CKyraxDoc& doc) = 0;
  // lib: the design's "Cache" library or one of the library file; the editor shows its padstacks.
  virtual bool OpenPadstackTable(CKyraxDoc& doc, CShapeLib& lib) = 0;
  virtual bool OpenShapeTable(CKyraxDoc& doc, CShapeLib& lib, const std::string& libraryName) = 0;
  // The open editor of that kind comes to the front.
  virtual void Activate(TableKind kind) = 0;
  // The keyboard focus goes back to the open editor of that kind.
  virtual void Focus(TableKind kind) = 0;
  // The editor goes (never from inside its own handlers) and the board view takes the focus.
  virtual void Destroy(TableKind kind) = 0;
};
