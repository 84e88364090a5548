#pragma once
// Generated boards for the plane fill: a grid of 10 mm cells, each (but the first, kept clear for
// the seeds) with a component of four pins of random pad kinds, turned by any angle and mirrored
// at random, tracks at random angles, a via and now and then a text on the plane's layer. Net 1
// "GND" gets a plane over the whole board with thermal reliefs, net 2 "VCC" an earlier plane over
// the right half; a quarter of the pins are on GND.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Drc1.h"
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

namespace fillboard {

// A random board of any content on one layer, small enough to fill in a few milliseconds: pads of
// every kind (centred and off-centre, with and without an angle of their own) on components at
// any angle, mirrored or not; tracks of any width at any angle, vias and texts; and two planes of
// different nets on layer 1 whose outlines overlap or nearly touch, filled in a random order.
// Nothing comes within 2.5 mm of either seed.
inline void MakeRandom(FakeFillDocument& doc, uint32_t seed) {
  std::mt19937 rng(seed);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto angle = [&] {
    const int pick = uni(0, 3);
    return pick == 0 ? 0 : pick == 1 ? 45000 * uni(1, 7) : pick == 2 ? 90000 : uni(0, 359999);
  };
  CPadStackArray& pads = doc.PadStacks();
  const int kinds[6] = {PAD_ROUND, PAD_OVAL, PAD_SQUARE, PAD_RECTANGLE, PAD_OCTAGON, PAD_OCTAGON_W};
  std::vector<int> stacks;
  for (int i = 0; i < 12; ++i) {
    const int kind = kinds[i % 6];
    const int w = uni(30000, 130000), h = kind == PAD_ROUND || kind == PAD_SQUARE ? w : uni(30000, 130000);
    // Off-centre pads on the second round of kinds (round pads stay centred).
    const int dx = i >= 6 && kind != PAD_ROUND ? uni(-30000, 30000) : 0, dy = i >= 6 && kind != PAD_ROUND ? uni(-30000, 30000) : 0;
    const int s = pads.AddPadStack("R" + std::to_string(i), kind, CRect(dx - w / 2, dy - h / 2, dx + w / 2, dy + h / 2), 0, 0,
                                   CPadStack::kUsageShape, 16);
    if (uni(0, 2) == 0) {
      const int own = angle();
      for (int l : {1, 2}) {
        if (CPad* pad = pads.GetPad(s, l)) pad->SetAngle(own);
      }
    }
    stacks.push_back(s);
  }
  const int via = pads.AddPadStack("V", PAD_ROUND, -30000, -30000, 30000, 30000, 0, 0, CPadStack::kUsageVia, 16);

  const int w = uni(16, 28) * kMm, h = uni(12, 26) * kMm;
  const int gnd = doc.nets.AddNet("GND");
  const int vcc = doc.nets.AddNet("VCC");
  // Two planes side by side whose outlines overlap by up to 6 mm or keep a gap of up to 1 mm; each
  // seed stays 2.5 mm clear of the other plane.
  const CPoint seeds[2] = {CPoint(35 * kMm / 10, uni(3 * kMm, h - 3 * kMm)), CPoint(w - 35 * kMm / 10, uni(3 * kMm, h - 3 * kMm))};
  const int split = w / 2 + uni(-kMm, kMm);
  const int room = 2 * std::min(seeds[1].x - 25 * kMm / 10 - split, split - 25 * kMm / 10 - seeds[0].x);
  const int overlap = uni(-kMm, std::max(-kMm, std::min(6 * kMm, room)));
  const CRect left(kMm / 2, kMm / 2, split + overlap / 2, h - kMm / 2);
  const CRect right(split - overlap / 2, kMm / 2, w - kMm / 2, h - kMm / 2);
  auto nearSeed = [&](CPoint p, int reach) {
    for (const CPoint& s : seeds) {
      if (std::hypot(double(p.x - s.x), double(p.y - s.y)) < reach) return true;
    }
    return false;
  };
  auto segmentNearSeed = [&](CPoint a, CPoint b, int reach) {
    for (const CPoint& s : seeds) {
      if (std::abs(CDrc1::PointToSegment(a.x, a.y, b.x, b.y, s.x, s.y, nullptr)) < reach) return true;
    }
    return false;
  };
  const int signals = uni(4, 12);
  std::vector<int> nets;
  for (int i = 0; i < signals; ++i) nets.push_back(doc.nets.AddNet("N" + std::to_string(i)));
  auto pickNet = [&] {
    const int r = uni(0, 9);
    return r < 2 ? gnd : r < 3 ? vcc : nets[static_cast<size_t>(uni(0, signals - 1))];
  };
  const int components = w / kMm * (h / kMm) / uni(8, 20);
  for (int c = 0; c < components; ++c) {
    const CPoint at(uni(kMm, w - kMm), uni(kMm, h - kMm));
    const int rotation = angle();
    const bool mirrored = uni(0, 3) == 0;
    const int pins = uni(1, 6);
    const int stack = stacks[static_cast<size_t>(uni(0, 11))];
    for (int p = 0; p < pins; ++p) {
      const CPoint off = RotatePoint((p % 3 - 1) * uni(100000, 200000), (p / 3) * uni(150000, 250000), rotation);
      const CPoint pos(at.x + off.x, at.y + off.y);
      if (nearSeed(pos, 250000 + 130000)) continue;
      const int s = uni(0, 3) == 0 ? stacks[static_cast<size_t>(uni(0, 11))] : stack;
      doc.nets.GetNet(pickNet())->AddPin(pos.x, pos.y, c, p, s, rotation, mirrored, 3);
    }
  }
  for (int t = 0; t < signals * 2; ++t) {
    const int n = uni(0, 4) == 0 ? gnd : nets[static_cast<size_t>(uni(0, signals - 1))];
    CNet& net = *doc.nets.GetNet(n);
    int pen = net.SetCurPenWidth(uni(12, 50) * 1000);
    if (pen < 1) pen = 1;
    CPoint a(uni(0, w), uni(0, h));
    const int bends = uni(1, 4);
    bool started = false;
    for (int k = 0; k < bends; ++k) {
      const int len = uni(kMm / 2, 8 * kMm);
      const int dir = uni(0, 2) == 0 ? 45000 * uni(0, 7) : uni(0, 359999);
      const CPoint d = RotatePoint(len, 0, dir);
      const CPoint b(a.x + d.x, a.y + d.y);
      if (segmentNearSeed(a, b, 250000 + 30000)) {
        started = false;
        a = b;
        continue;
      }
      if (!started) net.AddTrackPoint(a.x, a.y, 1, 0);
      net.AddTrackPoint(b.x, b.y, uni(0, 4) == 0 ? 2 : 1, pen);
      started = true;
      a = b;
    }
    if (started && uni(0, 1) == 0 && !nearSeed(a, 250000 + 30000)) net.AddVia(a.x, a.y, via, 0, false);
  }
  for (int t = uni(0, 3); t > 0; --t) {
    const CPoint p(uni(0, w), uni(0, h));
    if (nearSeed(p, 700000)) continue;
    doc.texts.AddText();
    CKyraxText& text = *doc.texts.GetText(doc.texts.GetSize() - 1);
    text.SetText(uni(0, 1) ? "R12" : "GND");
    text.SetPos(p);
    text.SetHeight(uni(60000, 150000));
    text.SetLayer(1);
    text.SetAngle(angle());
    text.SetMirror(uni(0, 1) == 1);
  }
  Options o;
  o.pen = uni(21, 30) * 1000;
  const int styles[3] = {CPour::kFillSolid, CPour::kFillLine, CPour::kFillCross};
  o.fillStyle = styles[uni(0, 2)];
  o.hatchRotation = uni(0, 3) == 0 ? 0 : uni(0, 179) * 1000;
  const bool gndFirst = uni(0, 1) == 1;
  for (int k = 0; k < 2; ++k) {
    const bool isGnd = (k == 0) == gndFirst;
    const CRect r = isGnd ? left : right;
    CPour& plane = AddPlane(doc, isGnd ? "GND" : "VCC", r, seeds[isGnd ? 0 : 1], o);
    plane.SetMinSpace(uni(15, 30) * 1000);
    plane.SetExcludeVias(uni(0, 3) == 0);
    // Now and then a corner cut off, for the outline's turns.
    if (uni(0, 1) == 0) {
      const int cut = uni(1, 4) * kMm;
      plane.Outline() = {{r.left, r.top}, {r.right - cut, r.top}, {r.right, r.top + cut}, {r.right, r.bottom},
                         {r.left, r.bottom}, {r.left, r.top}};
    }
  }
}

}  // namespace fillboard
