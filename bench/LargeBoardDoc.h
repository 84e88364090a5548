#pragma once
// The large board (bench/LargeBoard.h) made into a design document: one library shape per
// footprint, the parts placed, turned and mirrored as generated, their pads in their nets, and
// on request the GND planes over the whole board (not filled).
#include <cstdint>
#include <memory>
#include <string>

#include "bench/LargeBoard.h"
#include "bench/LargeBoardPlane.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

namespace large_board {

struct DocSetup {
  int boardWidth = 0;
  int boardHeight = 0;
  CLayerArray& layers;
  CPadStackArray& padStacks;
};

// Builds the board into an empty document; false when the document's pins differ from the
// generated ones (the placement rules of the two disagree).
inline bool MakeDocument(CKyraxDoc& d, Board& board, bool planes) {
  CShapeLib& lib = *d.m_pCacheLib;
  DocSetup setup{0, 0, *d.m_pLayers, lib.GetPadStacks()};
  board = Make(setup, *d.m_pNets);
  d.SetBoardRect(0, 0, setup.boardWidth, setup.boardHeight);
  std::vector<int> shapes;
  for (const Footprint& f : board.footprints) {
    const int s = lib.AddShape(f.name).value();
    for (const PadDef& p : f.pads) lib.AddShapePad(s, p.x, p.y, static_cast<uint16_t>(p.padStack), p.angle);
    lib.UpdateShapeRect(s);
    shapes.push_back(s);
  }
  CComponentArray& comps = *d.m_pComponents;
  comps.SetDocument(&d);
  for (size_t c = 0; c < board.parts.size(); ++c) {
    const Part& part = board.parts[c];
    const int n = static_cast<int>(c);
    comps.AddNewWithShape(shapes[static_cast<size_t>(part.footprint)]);
    comps.SetPos(n, part.pos.x, part.pos.y);
    comps.SetMirror(n, part.mirrored);
    comps.SetRotation(n, part.angle);
    comps.SetText(n, 0, part.reference);
  }
  comps.RebuildNetPins();  // every part gets its list of pad nets
  for (const Pin& p : board.pins) comps.SetPadNet(p.component, p.pad, p.net);
  comps.RebuildNetPins();
  comps.UpdateAllRects();
  if (planes) {
    for (const Plane& p : board.planes) d.m_pPlanes.push_back(MakePlane(p));
  }
  for (const Pin& p : board.pins) {
    if (comps.GetPadPos(p.component, p.pad) != CPoint(p.x, p.y) || comps.GetPadAngle(p.component, p.pad) != p.rotation) return false;
  }
  return true;
}

}  // namespace large_board
