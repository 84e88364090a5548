#pragma once
// A small design whose nets tests number, route and open again: two two-pin parts R1 and R2 joined pin to pin by
// nets A and B, an old track of a third net C beside them, the ratsnest shown.
#include <cstdint>
#include <string>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

// With `joinA`, a track joins net A's two pins. `staleWord` > 0 is stored as every point's sub-net word instead of
// its number, as another writer might leave it.
inline void BuildTwoPartsDesign(CKyraxDoc& d, bool joinA = false, int staleWord = 0) {
  constexpr int kMm = 100000;
  d.SetBoardRect(0, 0, 40 * kMm, 30 * kMm);
  CShapeLib& lib = *d.m_pCacheLib;
  const int tht = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8),
                                                 MmToUnits(0.8), 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  const int shape = lib.AddShape("RES").value();
  lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(tht), 0);
  lib.AddShapePad(shape, 5 * kMm, 0, static_cast<uint16_t>(tht), 0);
  lib.UpdateShapeRect(shape);
  CComponentArray& comps = *d.m_pComponents;
  for (int i = 0; i < 2; ++i) {
    comps.AddNewWithShape(shape);
    comps.SetPos(i, 5 * kMm, (5 + 15 * i) * kMm);
    comps.SetText(i, 0, "R" + std::to_string(i + 1));
  }
  CNetArray& nets = *d.m_pNets;
  const int a = nets.AddNet("A"), b = nets.AddNet("B"), c = nets.AddNet("C");
  comps.RebuildNetPins();
  for (int i = 0; i < 2; ++i) {
    comps.SetPadNet(i, 0, a);
    comps.SetPadNet(i, 1, b);
  }
  comps.RebuildNetPins();
  CNet& old = *nets.GetNet(c);
  old.SetPenTable({0, 30000});
  old.AddTrackPoint(25 * kMm, 2 * kMm, 1, 0);
  old.AddTrackPoint(25 * kMm, 28 * kMm, 1, 1);
  if (joinA) {
    CNet& netA = *nets.GetNet(a);
    netA.SetPenTable({0, 30000});
    netA.AddTrackPoint(5 * kMm, 5 * kMm, 1, 0);
    netA.AddTrackPoint(2 * kMm, 12 * kMm, 1, 1);
    netA.AddTrackPoint(5 * kMm, 20 * kMm, 1, 1);
  }
  d.m_bRatsnestActive = true;
  nets.RebuildConnections();
  if (staleWord > 0) {
    for (int n = 0; n < nets.GetSize(); ++n) {
      CNet& net = *nets.GetNet(n);
      for (int i = 0; i < net.GetPointCount(); ++i) net.SetPointSubNet(i, staleWord);
    }
  }
}
