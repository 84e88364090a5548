#pragma once
// A design document for net tests: a board size, a padstack table, a layer table and the view
// values, all plain fields. The richer net list fakes build on the same fields through the
// template.
#include <string>

#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/NetDocument.h"

template <class Document>
class FakeNetDocumentOf : public Document {
 public:
  FakeNetDocumentOf() { layers.SetDefaults(); }

  int GetBoardWidth() const override { return boardWidth; }
  int GetBoardHeight() const override { return boardHeight; }
  const CPadStackArray& GetPadStacks() const override { return padStacks; }
  const CLayerArray& GetLayers() const override { return layers; }
  int GetDesignKind() const override { return designKind; }
  int GetDisplayUnit() const override { return displayUnit; }
  int GetZoom() const override { return zoom; }
  CPoint GetScrollOffset() const override { return scroll; }
  CPoint GetCursor() const override { return cursor; }
  void SetCursor(CPoint pt) override { cursor = pt; }
  bool IsPenStyle45() const override { return penStyle45; }
  int GetRouterPathCount() const override { return routerPathCount; }
  // Distinct per set and layer, so a test sees which one was used.
  COLORREF GetLayerColor(int set, int layer) const override {
    return set == 1 ? RGB(200, 0, layer) : RGB(100, 0, layer);
  }
  bool IsShapeEditDoc() const override { return shapeEditDoc; }

  // A round pad of that radius on both copper sides; its padstack index.
  int AddRoundPad(const std::string& name, int radius) {
    return padStacks.AddPadStack(name, PAD_ROUND, -radius, -radius, radius, radius, 0, 0, CPadStack::kUsageVia, 16);
  }

  int boardWidth = 20000000;  // 200 mm
  int boardHeight = 10000000;
  CPadStackArray padStacks;
  CLayerArray layers;
  int designKind = 1;
  int displayUnit = 1;
  int zoom = 1000;
  CPoint scroll;
  CPoint cursor;
  bool penStyle45 = false;
  int routerPathCount = 0;
  bool shapeEditDoc = false;
};

using FakeNetDocument = FakeNetDocumentOf<INetDocument>;
