#pragma once
// What the nets and their spatial index need of the design document. The document implements it;
// tests use a fake (tests/nets/FakeNetDocument.h). Add a method here when a net operation needs
// another service of the document, and give the fake a field for it.
#include <cstdint>

#include "core/Units.h"
#include "platform/Types.h"

class CLayerArray;
class CPadStackArray;

class INetDocument {
 public:
  virtual ~INetDocument() = default;

  // Board size in units, from the design file header.
  virtual int GetBoardWidth() const = 0;
  virtual int GetBoardHeight() const = 0;
  // The padstack table of the design's own library ("Cache"); pins and pad points index it.
  virtual const CPadStackArray& GetPadStacks() const = 0;
  // The design's layer table (which copper layers are enabled).
  virtual const CLayerArray& GetLayers() const = 0;
  // 1 board, 2 panel, 3 schematic.
  virtual int GetDesignKind() const = 0;
  // Display unit code: 0 inch, 1 mm, 2 mil.
  virtual int GetDisplayUnit() const = 0;
  // The view's mapping (core/ScreenMap.h): screen point = (board point + scroll offset) / zoom.
  virtual int GetZoom() const = 0;
  virtual CPoint GetScrollOffset() const = 0;

  // --- Interactive track drawing ---
  // The snapped cursor; a track that ends on a pin moves it onto the pin.
  virtual CPoint GetCursor() const = 0;
  virtual void SetCursor(CPoint pt) = 0;
  // The "Penstyle 45 degrees" setting.
  virtual bool IsPenStyle45() const = 0;
  // Points of the path the autorouter is holding (0: none).
  virtual int GetRouterPathCount() const = 0;

  // --- Net drawing and rectangle selection ---
  // Colour of layer 0..30 in a set of the document's colour table (0 drawing, 1 highlight, 4
  // print); any layer must answer.
  virtual COLORREF GetLayerColor(int set, int layer) const = 0;
  // True while the document edits one library shape instead of a board.
  virtual bool IsShapeEditDoc() const = 0;
};
