#pragma once
// Generated boards for the plane fill: a grid of 10 mm cells, each (but the first, kept clear for
// the seeds) with a component of four pins of random pad kinds, turned by any angle and mirrored
// at random, tracks at random angles, a via and now and then a text on the plane's layer. Net 1
// "GND" gets a plane over the whole board with thermal reliefs, net 2 "VCC" an earlier plane over
// the right half; a quarter of the pins are on GND.
#include <cstdint>
#include <random>
#include <string>

#include "core/Geometry.h"
#include "model/KyraxText.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "tests/engines/FakeFillDocument.h"

namespace fillboard {

constexpr int kMm = 100000;
constexpr int kCell = 10 * kMm;

struct Options {
  int cols = 4;
  int rows = 3;
  uint32_t seed = 1;
  bool texts = true;
  int pen = 30000;
  int fillStyle = CPour::kFillSolid;
  int hatchRotation = 0;
};

// The padstacks of the board: one per pad kind, a via and a connector pad.
struct PadStacks {
  int kinds[6] = {};
  int via = 0;
};

inline PadStacks MakePadStacks(CPadStackArray& pads) {
  PadStacks ps;
  const CRect rects[6] = {{-40000, -40000, 40000, 40000}, {-80000, -40000, 80000, 40000},
                          {-50000, -50000, 50000, 50000}, {-60000, -30000, 60000, 30000},
                          {-60000, -60000, 60000, 60000}, {-80000, -50000, 80000, 50000}};
  const int kinds[6] = {PAD_ROUND, PAD_OVAL, PAD_SQUARE, PAD_RECTANGLE, PAD_OCTAGON, PAD_OCTAGON_W};
  for (int i = 0; i < 6; ++i) {
    ps.kinds[i] = pads.AddPadStack("K" + std::to_string(i), kinds[i], rects[i], 0, 0, CPadStack::kUsageShape, 16);
    // Pads with an angle of their own on some kinds.
    if (i == 3 || i == 5) {
      for (int l : {1, 2}) {
        if (CPad* pad = pads.GetPad(ps.kinds[i], l)) pad->SetAngle(30000);
      }
    }
  }
  ps.via = pads.AddPadStack("V", PAD_ROUND, -30000, -30000, 30000, 30000, 0, 0, CPadStack::kUsageVia, 16);
  return ps;
}

inline CPour& AddPlane(FakeFillDocument& doc, const std::string& net, CRect r, CPoint seed, const Options& o) {
  auto plane = std::make_unique<CPour>(0, 1, seed.x, seed.y, o.fillStyle, o.pen, 50000, o.hatchRotation);
  plane->SetName(net + " plane");
  plane->SetNetName(net);
  plane->SetMinSpace(30000);
  plane->SetThermalPads(true);
  plane->Outline() = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  doc.planes.push_back(std::move(plane));
  return *doc.planes.back();
}

// Fills the document; the planes are VCC (index 0) and GND (index 1), in that order. The first
// cell and the middle cell of the first row stay clear for the seeds.
inline void Make(FakeFillDocument& doc, const Options& o) {
  std::mt19937 rng(o.seed);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const PadStacks ps = MakePadStacks(doc.PadStacks());
  const int gnd = doc.nets.AddNet("GND");
  const int vcc = doc.nets.AddNet("VCC");
  int comp = 0;
  for (int row = 0; row < o.rows; ++row) {
    for (int col = 0; col < o.cols; ++col) {
      if (row == 0 && (col == 0 || col == o.cols / 2)) continue;  // clear for the seeds
      const int cx = col * kCell + kCell / 2 + uni(-kMm, kMm), cy = row * kCell + kCell / 2 + uni(-kMm, kMm);
      const int rotation = uni(0, 359) * 1000 + uni(0, 999);
      const bool mirrored = uni(0, 1) == 1;
      const int base = doc.nets.AddNet("S" + std::to_string(comp));
      const int other = doc.nets.AddNet("T" + std::to_string(comp));
      for (int pad = 0; pad < 4; ++pad) {
        const CPoint off = RotatePoint((pad % 2 ? 2 : -2) * kMm, (pad / 2 ? 2 : -2) * kMm, rotation);
        const int net = pad == 0 ? gnd : pad == 1 ? (uni(0, 3) == 0 ? vcc : base) : pad == 2 ? base : other;
        doc.nets.GetNet(net)->AddPin(cx + off.x, cy + off.y, comp, pad, ps.kinds[uni(0, 5)], rotation, mirrored, 3);
      }
      // A track from pin 2's net across the cell at any angle, with a via at its end.
      CNet& n = *doc.nets.GetNet(base);
      const CPoint a(col * kCell + uni(kMm, 9 * kMm), row * kCell + uni(kMm, 9 * kMm));
      const CPoint b(col * kCell + uni(kMm, 9 * kMm), row * kCell + uni(kMm, 9 * kMm));
      n.AddTrack(a.x, a.y, b.x, b.y, 1, 1);
      n.AddVia(b.x, b.y, ps.via, 0, false);
      // A short bend on another layer and on the plane's layer.
      const CPoint c(b.x + uni(-2 * kMm, 2 * kMm), b.y + uni(-2 * kMm, 2 * kMm));
      doc.nets.GetNet(other)->AddTrack(b.x + 3 * kMm, b.y, c.x + 3 * kMm, c.y, uni(1, 2), 1);
      if (o.texts && comp % 5 == 2) {
        doc.texts.AddText();
        CKyraxText& t = *doc.texts.GetText(doc.texts.GetSize() - 1);
        t.SetText("A1");
        t.SetPos(CPoint(col * kCell + 2 * kMm, row * kCell + 8 * kMm));
        t.SetHeight(96000);
        t.SetLayer(1);
        t.SetAngle(uni(0, 3) * 90000 + (comp % 2) * 15000);
        t.SetMirror(comp % 3 == 0);
      }
      ++comp;
    }
  }
  const int w = o.cols * kCell, h = o.rows * kCell;
  const int half = o.cols / 2 * kCell;
  // A pin of each plane's net in open copper beside its seed.
  doc.nets.GetNet(gnd)->AddPin(4 * kMm, 5 * kMm, comp, 0, ps.kinds[uni(0, 5)], uni(0, 359999), uni(0, 1) == 1, 3);
  doc.nets.GetNet(vcc)->AddPin(half + 4 * kMm, 5 * kMm, comp, 1, ps.kinds[uni(0, 5)], uni(0, 359999), false, 3);
  AddPlane(doc, "VCC", CRect(half - 2 * kMm, kMm / 2, w - kMm / 2, h - kMm / 2), CPoint(half + 7 * kMm, 5 * kMm), o);
  AddPlane(doc, "GND", CRect(kMm / 2, kMm / 2, w - kMm / 2, h - kMm / 2), CPoint(7 * kMm, 5 * kMm), o);
  (void)vcc;
}

}  // namespace fillboard
