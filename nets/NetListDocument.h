#pragma once
// What the net list needs of the design document and the board view beyond what a single net
// needs (nets/NetDocument.h): its pens and brushes, the editing state, the status line, the net
// combo box, the snap guides and the components. The document implements it; tests script it.
#include <string>
#include <vector>

#include "nets/NetDocument.h"
#include "platform/DrawContext.h"

class CGridArr;

class INetListDocument : public INetDocument {
 public:
  // --- Drawing resources ---
  // The document's 1-pixel pen and solid brush of a layer 0..30, set 0 normal, 1 highlight, as
  // made for the current rendering (screen or print).
  virtual DcPen GetLayerPen(int set, int layer) const = 0;
  virtual DcBrush GetLayerBrush(int set, int layer) const = 0;
  // 0 nothing, 1 pin numbers, 2 hole diameters, 3 padstack names, 4 padstack indexes, 5 net
  // names, 6 net indexes.
  virtual int GetPadInfoMode() const = 0;

  // --- Editing state ---
  // 1 ready, 2 dragging or holding.
  virtual int GetEditState() const = 0;
  // The current tool, a menu command id.
  virtual unsigned GetTool() const = 0;
  virtual bool IsRatsnestActive() const = 0;
  // The view option "Show Net at Cursor".
  virtual bool IsShowNetAtCursor() const = 0;
  // Positions in tooltips are shown relative to it.
  virtual CPoint GetGridOrigin() const = 0;
  // The status bar's text of the document.
  virtual void SetStatusText(const std::string& text) = 0;
  // The toolbar's net combo box shows item `net`; nothing when the frame has no such box.
  virtual void ShowCurNetInCombo(int net) = 0;
  // The snap grids, whose guide points follow the current net in the track tools.
  virtual CGridArr& GetGrids() = 0;

  // --- Components ---
  virtual int GetComponentCount() const = 0;
  virtual std::string GetComponentReference(int component) const = 0;
  // The net number of each pad of the component, in pad order.
  virtual std::vector<int> GetComponentPadNets(int component) const = 0;
};

// --- Net list operations and netlist rebuilds (nets/NetArrayOps.cpp, nets/NetArrayRebuild.cpp) ---

class CShapeLib;

// The document's autorouter, as the net list hands connections to it.
class INetRouter {
 public:
  virtual ~INetRouter() = default;
  // Routes one ratsnest connection of the net (its two ends) on the layer and appends the path to
  // the current net as autorouted track; false when no path was found.
  virtual bool RouteConnection(int net, int layer, int x1, int y1, int x2, int y2) = 0;
  // Every connection of nets 1 and up on the work layer; the router's result.
  virtual bool RouteAllWorkLayer() = 0;
  // Layer 2 first, then what is left on layer 1; the router's result.
  virtual bool RouteAllTopBottom() = 0;
};

// Where a component lies, for turning its footprint copper into tracks.
struct NetComponentPlacement {
  CPoint pos;
  int rotation = 0;     // thousandths of a degree
  bool mirrored = false;
  int shapeIndex = -1;  // into the design's library "Cache"
  bool selected = false;
};

// What the net list's commands and the netlist rebuilds need of the document, its views and its
// dialogs beyond INetListDocument. The document implements it; tests script it.
class INetListOpsDocument {
 public:
  virtual ~INetListOpsDocument() = default;

  // --- Editing ---
  virtual void SaveUndo() = 0;
  virtual void SetModified() = 0;
  // 1 ready, 2 dragging or holding.
  virtual void SetEditState(int state) = 0;
  // Everything in the document deselected (its SelectAll with false); net 0 becomes current.
  virtual void DeselectAll() = 0;
  // The raw (unsnapped) mouse position in board units.
  virtual CPoint GetMousePoint() const = 0;
  // The work layer 0..30 (0: none).
  virtual int GetCurLayer() const = 0;

  // --- Components ---
  // The components register the pins of every net again, from each pad's net number.
  virtual void RebuildNetPins() = 0;
  virtual void SetComponentPadNet(int component, int pad, int net) = 0;
  virtual NetComponentPlacement GetComponentPlacement(int component) const = 0;
  // The design's own library "Cache": component shapes and their pen widths.
  virtual const CShapeLib& GetCacheLibrary() const = 0;

  // --- Frame, views and dialogs ---
  // The toolbar's net combo box refilled with every net name and the current net selected.
  virtual void UpdateNetCombo() = 0;
  // The Add Net dialog with the proposed name; true and the entered name on OK.
  virtual bool RunAddNetDialog(std::string& name) = 0;
  // Every board view of the document repaints (command 33078).
  virtual void RedrawBoardViews() = 0;
  // The left pane highlights to-do line `line` (-1: none); false when there is no left pane.
  virtual bool HighlightToDoLine(int line) = 0;
  // Null when the document has no router.
  virtual INetRouter* GetRouter() = 0;
};
