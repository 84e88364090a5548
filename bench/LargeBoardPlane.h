#pragma once
// A plane of the large board (bench/LargeBoard.h) as the plane fill takes it: over the whole
// board, clearance 0.3 mm, solid, thermal reliefs to the pads of its net.
#include <memory>
#include <string>

#include "bench/LargeBoard.h"
#include "model/Pour.h"

namespace large_board {

inline std::unique_ptr<CPour> MakePlane(const Plane& p) {
  auto plane = std::make_unique<CPour>(p.net, p.layer, 120000, 120000, CPour::kFillSolid, 30000, 50000, 0);
  plane->SetName(p.netName + " " + std::to_string(p.layer));
  plane->SetNetName(p.netName);
  plane->SetMinSpace(30000);
  plane->SetThermalPads(true);
  plane->Outline() = {{0, 0}, {kBoardWidth, 0}, {kBoardWidth, kBoardHeight}, {0, kBoardHeight}, {0, 0}};
  return plane;
}

}  // namespace large_board
