#pragma once
// What the plane fill needs of the design document: the copper it flows around (nets, padstacks,
// earlier planes, texts and their font), the net-group clearances, and the few ways it talks to
// the user besides message boxes and its progress dialog. The document implements it; tests
// script it.
#include <memory>
#include <string>
#include <vector>

class CNetArray;
class CPadStackArray;
class CPour;
class CTextArray;
class CKyraxFont;

class IPlaneFillDocument {
 public:
  virtual ~IPlaneFillDocument() = default;

  virtual CNetArray& GetNetList() = 0;
  // The padstacks of the "Cache" library.
  virtual const CPadStackArray& GetPadStacks() const = 0;
  // The document's plane list; the fill may lower a plane's net index into the net list.
  virtual std::vector<std::unique_ptr<CPour>>& GetPlanes() = 0;
  // Null when the document has none.
  virtual const CTextArray* GetTexts() const = 0;
  virtual const CKyraxFont* GetFont() const = 0;
  // The clearance between a net of the group (0..255) and nets of other groups; 0 none.
  virtual int GetNetGroupMinSpace(int group) const = 0;

  // The bottom pane's message lines emptied.
  virtual void ClearMessageLines() = 0;
  // The first pane of the main frame's status bar.
  virtual void SetStatusPaneText(const std::string& text) = 0;
  // The current tool (the seed-point tool after a refused seed).
  virtual void SetTool(unsigned tool) = 0;
  // The back buffer rebuilt and every view updated (hint 0).
  virtual void RedrawAllViews() = 0;
};
