#pragma once
// What the board collections need of the design document and the board view, each as a small
// interface named after its caller's need. The document and the view implement them; tests
// script them. Screen point = (board point + scroll offset) / zoom (core/ScreenMap.h).
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathName.h"
#include "platform/Types.h"

class CKyraxFont;

// Drawing the free texts: the screen mapping, the layer colours and the stroke font.
class TextDrawServices {
 public:
  virtual ~TextDrawServices() = default;
  // Units per screen pixel (at least 10 in a document).
  virtual int GetZoom() const = 0;
  virtual CPoint GetScrollOffset() const = 0;
  // Colour set 0 (normal drawing) or 1 (highlight) of a layer. Layers outside 0..30 must still
  // answer (any colour) without reading past a table.
  virtual COLORREF GetLayerColor(int set, int layer) const = 0;
  virtual const CKyraxFont& GetFont() const = 0;
};

// Drawing the graphic lines: the screen mapping and the layer colours.
class LineDrawServices {
 public:
  virtual ~LineDrawServices() = default;
  // Units per screen pixel (at least 10 in a document).
  virtual int GetZoom() const = 0;
  virtual CPoint GetScrollOffset() const = 0;
  // Colour set 0 (normal drawing) or 1 (highlight) of a layer 0..30.
  virtual COLORREF GetLayerColor(int set, int layer) const = 0;
};

// Drawing and editing a copper plane's outline.
class PlaneOutlineServices {
 public:
  virtual ~PlaneOutlineServices() = default;
  virtual int GetZoom() const = 0;
  virtual CPoint GetScrollOffset() const = 0;
  // The snapped cursor position in board units.
  virtual CPoint GetCursor() const = 0;
  // The work layer 0..30 (0: none).
  virtual int GetCurLayer() const = 0;
  // 1 ready, 2 dragging or holding.
  virtual void SetEditState(int state) = 0;
  virtual int GetBoardWidth() const = 0;
  virtual int GetBoardHeight() const = 0;
};

// The nets a plane is filled for, looked up by name.
class PlaneNetLookup {
 public:
  virtual ~PlaneNetLookup() = default;
  virtual int GetNetCount() const = 0;
  // The index of the net with exactly this name, or -1.
  virtual int FindNet(std::string_view name) const = 0;
};

class CShapeLib;
class CNetArray;
class INetDocument;
class LayerColors;
struct DcPen;
struct DcBrush;

// What the placed components and the component list need of the design document. Sections are
// grouped by the concern that uses them; add to the section of your concern.
class ComponentServices {
 public:
  virtual ~ComponentServices() = default;

  // --- The design ---
  // The design's own shape library "Cache": component shape indexes point into it, their pins'
  // padstack indexes into its padstack table.
  virtual CShapeLib& GetCacheLibrary() = 0;
  virtual const CShapeLib& GetCacheLibrary() const = 0;
  // The net list whose pin lists the components fill.
  virtual CNetArray& GetNetList() = 0;
  // The document as the nets see it (their bounding boxes need the padstack table).
  virtual const INetDocument& GetNetDocument() const = 0;
  // The version of the design file being read (the current version while storing).
  virtual int GetLoadedVersion() const = 0;
  // The stroke font the component texts are measured and drawn with.
  virtual const CKyraxFont& GetFont() const = 0;

  // --- Drawing: screen point = (board point + scroll offset) / zoom ---
  virtual int GetZoom() const = 0;
  virtual CPoint GetScrollOffset() const = 0;
  virtual const LayerColors& GetLayerColors() const = 0;
  // The document's per-layer tools for the current zoom: set 0 normal, 1 highlight; layer 0..30.
  virtual DcPen GetLayerPen(int set, int layer) const = 0;
  virtual DcBrush GetLayerBrush(int set, int layer) const = 0;
  // The tools of pads that belong to no net.
  virtual DcPen GetUnconnectedPadPen() const = 0;
  virtual DcBrush GetUnconnectedPadBrush() const = 0;

  // --- Selection, transforms and the component tool ---
  // The current tool, a menu command id (33199 when idle).
  virtual unsigned GetTool() const = 0;
  // The work layer 0..30 of the current display set (0: none, every layer as a mask).
  virtual int GetCurLayer() const = 0;
  // The component the tools last picked; -1 none.
  virtual int GetPickedComponent() const = 0;
  virtual void SetPickedComponent(int n) = 0;

  // --- Component texts and list drawing ---
  // The component text kind the current display-set record shows: 0 none, 1 reference, 2 type,
  // 3 shape name.
  virtual int GetCurCompTextType() const = 0;
  // The pen of component outlines and texts by selection state and side.
  virtual DcPen GetCompTextPen(bool selected, bool bottom) const = 0;
  // What the pads are annotated with: 0 nothing, 1 pin numbers, 2 hole diameters, 3 padstack
  // names, 4 padstack numbers, 5 net names, 6 net numbers.
  virtual int GetPadInfoMode() const = 0;

  // --- Net-name export ---
};

// What the component net-name report needs of the view and the document: the design's file, its
// linked schematic netlist and the netlist reader that looks up the schematic's net names.
class NetNameExportServices {
 public:
  virtual ~NetNameExportServices() = default;
  // The design file's path; empty while the design has never been saved.
  virtual PathName GetPathName() const = 0;
  // The schematic netlist linked to the design; empty when there is none.
  virtual std::string GetNetlistPath() const = 0;
  // Reads the netlist and appends "," and the schematic net name to each "reference,pin,net" line
  // whose pin it names (the document registers the reader as its import in progress meanwhile).
  // False when the netlist could not be read.
  virtual bool AddSchNetNames(const std::string& netlistPath, std::vector<std::string>& lines) = 0;
};
