#pragma once
// What the autorouter needs of the design document: the nets, the board and padstack table (through
// the nets' document services), the stroke font and the free texts, the work layer, and the main
// window's "Update All Views". The document implements it; tests script it.
#include "nets/NetDocument.h"

class CKyraxFont;
class CNetArray;
class CTextArray;

class RouterDocument {
 public:
  virtual ~RouterDocument() = default;
  virtual CNetArray& GetNetList() = 0;
  // Board size and the "Cache" library's padstack table; also what the nets recompute boxes with.
  virtual const INetDocument& GetNetDocument() const = 0;
  virtual const CKyraxFont& GetFont() const = 0;
  virtual const CTextArray& GetTexts() const = 0;
  // The clearance between a net of the group (0..255) and nets of other groups; 0 none. The
  // design-rule test asks it, so the router keeps it too.
  virtual int GetNetGroupMinSpace(int group) const = 0;
  // The work layer 0..30.
  virtual int GetCurLayer() const = 0;
  // The work layer becomes `layer`, with everything that follows a change of it.
  virtual void ApplyWorkLayer(int layer) = 0;
  // The command sent to the main window after each route-all pass (33244, "Update All Views").
  virtual void SendMainWindowCommand(unsigned id) = 0;
};
