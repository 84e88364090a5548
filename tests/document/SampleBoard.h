#pragma once
// A small design the drawing tests share: a 30 x 20 mm board with two resistors, tracks on top
// and bottom, a via, a bottom plane, a silkscreen text and line. The display set shows, bottom
// first, layers 2, 1, 21 and 26.
#include <algorithm>
#include <memory>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

constexpr int kMm = 100000;

constexpr uint16_t Line(int pen, int layer) { return static_cast<uint16_t>(pen | (layer << 4)); }

// A 30 x 20 mm board: two resistors, tracks on top and bottom, a via, a bottom plane, a
// silkscreen text and line. Shown layers, bottom first: 2, 1, 21, 26.
inline void BuildSampleBoard(CKyraxDoc& d, int clientWidth, int clientHeight) {
  d.SetBoardRect(0, 0, 30 * kMm, 20 * kMm);
  d.m_nClientWidth = clientWidth;
  d.m_nClientHeight = clientHeight;
  d.m_nZoom = 10000;  // 0.1 mm per pixel
  d.m_ptScroll = CPoint(1 * kMm, 1 * kMm);
  d.m_nPinInfoMode = 0;
  d.m_bSubnetMark = 0;
  d.m_pGrids->SetDisplayMode(d.m_pGrids->GetCurGrid(), 0);

  CShapeLib& lib = *d.m_pCacheLib;
  CPadStackArray& ps = lib.GetPadStacks();
  const int tht = ps.AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                                 CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  const int via = ps.AddPadStack("VIA 1", 1, CPadStackArray::RectFromMm(-0.6, -0.6, 0.6, 0.6), MmToUnits(0.5), 0,
                                 CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
  const int shape = lib.AddShape("RES").value();
  lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(tht), 0);
  lib.AddShapePad(shape, 5 * kMm, 0, static_cast<uint16_t>(tht), 0);
  lib.AddShapeLine(shape, -1 * kMm, -1 * kMm, Line(0, 21));
  lib.AddShapeLine(shape, 6 * kMm, -1 * kMm, Line(1, 21));
  lib.AddShapeLine(shape, 6 * kMm, 1 * kMm, Line(1, 21));
  lib.AddShapeLine(shape, -1 * kMm, 1 * kMm, Line(1, 21));
  lib.AddShapeLine(shape, -1 * kMm, -1 * kMm, Line(1, 21));
  lib.UpdateShapeRect(shape);

  CComponentArray& comps = *d.m_pComponents;
  for (int i = 0; i < 2; ++i) {
    comps.AddNewWithShape(shape);
    comps.SetPos(i, 5 * kMm, (5 + 8 * i) * kMm);
    comps.SetText(i, 0, "R" + std::to_string(i + 1));
  }
  CNetArray& nets = *d.m_pNets;
  const int a = nets.AddNet("A");
  const int b = nets.AddNet("B");
  comps.RebuildNetPins();
  comps.SetPadNet(0, 1, a);
  comps.SetPadNet(1, 1, b);
  CNet& na = *nets.GetNet(a);
  na.SetPenTable({0, 60000});
  na.AddTrackPoint(10 * kMm, 5 * kMm, 1, 0);
  na.AddTrackPoint(24 * kMm, 5 * kMm, 1, 1);
  na.AddTrackPoint(24 * kMm, 9 * kMm, 1, 1);
  CNet& nb = *nets.GetNet(b);
  nb.SetPenTable({0, 100000});
  nb.AddTrackPoint(10 * kMm, 13 * kMm, 2, 0);
  nb.AddTrackPoint(24 * kMm, 13 * kMm, 2, 1);
  nb.AddTrackPoint(24 * kMm, 9 * kMm, 2, 1);
  nets.GetNet(b)->AddVia(24 * kMm, 9 * kMm, via, 0, false);

  auto plane = std::make_unique<CPour>(0, 2, 20 * kMm, 16 * kMm, CPour::kFillSolid, 30000, 60000, 45000);
  plane->Outline() = {{14 * kMm, 15 * kMm}, {28 * kMm, 15 * kMm}, {28 * kMm, 19 * kMm}, {14 * kMm, 19 * kMm},
                      {14 * kMm, 15 * kMm}};
  plane->AddFilledPolygon(plane->Outline());
  // Its copper, as the fill makes it: hatch lines one pen width apart.
  for (int y = 15 * kMm; y <= 19 * kMm; y += 30000) plane->AddHatchLine(DLine{14 * kMm, y, 28 * kMm, y});
  d.m_pPlanes.push_back(std::move(plane));

  d.m_pLines->StartPolyline(1 * kMm, 17 * kMm, 12 * kMm, 17 * kMm, 21, 1, 0);
  CKyraxText text;
  text.SetText("REV A");
  text.SetPos(CPoint(16 * kMm, 2 * kMm));
  text.SetLayer(21);
  text.SetHeight(2 * kMm);
  text.SetWidth(20000);
  d.m_pTexts->AddText(&text);
  d.SelectAll(false);

  COutputRec& rec = *d.m_pDisplaySets->GetCurRecord();
  rec.m_aLayers.fill(0);
  const uint8_t order[] = {2, 1, 21, 26};
  std::copy(std::begin(order), std::end(order), rec.m_aLayers.begin());
  rec.m_nWorkLayer = 1;
}
