#pragma once
// A design document for component tests: a "Cache" library with a few padstacks and shapes, a net
// list, the drawing values and pens that tell the two sets and the unconnected pads apart, and a
// writer for expected file bytes that does not go through the archive.
#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "model/DocServices.h"
#include "model/KyraxFont.h"
#include "model/LayerColors.h"
#include "model/Pad.h"
#include "model/PadStack.h"
#include "model/ShapeLib.h"
#include "nets/FakeNetDocument.h"
#include "nets/NetArray.h"
#include "platform/DrawContext.h"

namespace compfixture {

class Colors : public LayerColors {
 public:
  COLORREF GetLayerColor(int set, int layer) const override { return RGB(set * 40, layer, 7); }
};

// Pens and brushes: red channel = set (0 normal, 1 highlight), green = layer; the unconnected
// pads' tools are white.
inline COLORREF ToolColor(int set, int layer) { return RGB(set == 1 ? 200 : 100, layer, 0); }
inline constexpr COLORREF kUnconnected = RGB(255, 255, 255);

class FakeComponentDoc : public ComponentServices {
 public:
  FakeComponentDoc() : cache(CShapeLib::kCacheName) {}

  CShapeLib& GetCacheLibrary() override { return cache; }
  const CShapeLib& GetCacheLibrary() const override { return cache; }
  CNetArray& GetNetList() override { return nets; }
  const INetDocument& GetNetDocument() const override {
    netDoc.padStacks = cache.GetPadStacks();
    return netDoc;
  }
  int GetLoadedVersion() const override { return version; }
  const CKyraxFont& GetFont() const override { return font; }
  int GetZoom() const override { return zoom; }
  CPoint GetScrollOffset() const override { return scroll; }
  const LayerColors& GetLayerColors() const override { return colors; }
  DcPen GetLayerPen(int set, int layer) const override { return DcPen{PS_SOLID, 0, ToolColor(set, layer)}; }
  DcBrush GetLayerBrush(int set, int layer) const override { return DcBrush::SolidBrush(ToolColor(set, layer)); }
  DcPen GetUnconnectedPadPen() const override { return DcPen{PS_SOLID, 0, kUnconnected}; }
  DcBrush GetUnconnectedPadBrush() const override { return DcBrush::SolidBrush(kUnconnected); }
  unsigned GetTool() const override { return tool; }
  int GetCurLayer() const override { return curLayer; }
  int GetPickedComponent() const override { return picked; }
  void SetPickedComponent(int n) override { picked = n; }
  int GetCurCompTextType() const override { return compTextType; }
  DcPen GetCompTextPen(bool selected, bool bottom) const override {
    return DcPen{PS_SOLID, 0, RGB(selected ? 1 : 0, bottom ? 1 : 0, 99)};
  }
  int GetPadInfoMode() const override { return padInfoMode; }

  CShapeLib cache;
  CNetArray nets;
  mutable FakeNetDocument netDoc;
  CKyraxFont font;  // empty: texts measure (0, 0)
  Colors colors;
  int version = 20200708;
  int zoom = 100;
  CPoint scroll;
  unsigned tool = 33199;
  int curLayer = 0;
  int picked = -1;
  int compTextType = 0;
  int padInfoMode = 0;
};

// Padstacks of the test library.
struct Stacks {
  int tht = -1;   // round 0.6 mm on both copper sides, 0.4 mm plated hole
  int smd = -1;   // asymmetric rectangle on top copper only
  int npth = -1;  // non-plated 1 mm hole
};

inline Stacks AddStacks(CShapeLib& lib) {
  CPadStackArray& t = lib.GetPadStacks();
  Stacks s;
  s.tht = t.AddPadStack("THT", PAD_ROUND, -30000, -30000, 30000, 30000, 40000, 0, CPadStack::kUsageShape,
                        CPadStack::kTypeBitsTht);
  s.smd = t.AddPadStack("SMD", PAD_RECTANGLE, -10000, -20000, 50000, 20000, 0, 1, CPadStack::kUsageShape,
                        CPadStack::kTypeBitsSmt);
  // A hole is drilled for plated types only; the type changes afterwards.
  s.npth = t.AddPadStack("NPTH", PAD_ROUND, -50000, -50000, 50000, 50000, 100000, 0, CPadStack::kUsageShape,
                         CPadStack::kTypeBitsTht);
  t.GetPadStack(s.npth)->SetFlags(CPadStack::kUsageShape | CPadStack::kTypeBitsNpth);
  return s;
}

// A two-pin shape: pin 0 THT at (-100000, 0), pin 1 SMD at (100000, 50000) turned by 90000; an
// outline rectangle on layer 21 and one line on layer 23; bounds (-150000, -60000, 150000, 60000).
inline int AddTwoPinShape(CShapeLib& lib, const Stacks& s, const std::string& name = "R0805") {
  const int i = lib.AddShape(name).value();
  CShape* shape = lib.GetShape(i);
  shape->AddPad(-100000, 0, s.tht, 0);
  shape->AddPad(100000, 50000, s.smd, 90000);
  const auto word = [](int pen, int layer) { return static_cast<uint16_t>(pen | (layer << 4)); };
  lib.AddShapeLine(i, -150000, -60000, word(0, 21));
  lib.AddShapeLine(i, 150000, -60000, word(1, 21));
  lib.AddShapeLine(i, 150000, 60000, word(1, 21));
  lib.AddShapeLine(i, -150000, 60000, word(1, 21));
  lib.AddShapeLine(i, -150000, -60000, word(1, 21));
  lib.AddShapeLine(i, 0, -60000, word(0, 23));
  lib.AddShapeLine(i, 0, 60000, word(1, 23));
  shape->SetBounds(CRect(-150000, -60000, 150000, 60000));
  return i;
}

// Expected file bytes, written field by field without the archive.
using Bytes = ArchiveBytes;

}  // namespace compfixture
