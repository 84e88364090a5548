#pragma once
// What a shape library's padstack operations need of the design that uses it: the placed
// components, the pad points of the nets and the shape editor's working library. Removing or
// inserting a padstack of the design's "Cache" library renumbers these references; counting the
// use of padstacks reads them. The design document implements it.

class CShapeLib;

class IPadStackUsers {
 public:
  virtual ~IPadStackUsers() = default;

  // The document edits one library shape instead of a board.
  virtual bool IsShapeEditDocument() const = 0;
  // The working copy of the library whose shape is being edited; null when there is none.
  virtual CShapeLib* GetShapeEditLibrary() = 0;

  // Placed components and the index of each one's shape in "Cache".
  virtual int GetComponentCount() const = 0;
  virtual int GetComponentShapeIndex(int component) const = 0;

  // The points of the nets (net 0 holds the free pads and vias); a pad point's padstack index
  // in the "Cache" table, or -1 for a point that is no pad.
  virtual int GetNetCount() const = 0;
  virtual int GetNetPointCount(int net) const = 0;
  virtual int GetPointPadStack(int net, int point) const = 0;
  virtual void SetPointPadStack(int net, int point, int padStack) = 0;

  // Rebuilds the nets' pins from the components and their shapes.
  virtual void RebuildNetPins() = 0;
  // Re-registers the padstack names and usages of a library whose unused padstacks were removed.
  virtual void CheckCachePadStacks(CShapeLib& lib) = 0;
};
