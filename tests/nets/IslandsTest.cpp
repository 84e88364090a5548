/*
 * Tests CNet::BuildSubNets, which numbers a net's islands: pins, vias and track runs joined by
 * touching copper on a common enabled copper layer. Islands are numbered from 1 in the order of
 * the pins that seed them, and copper reached from no pin keeps 0. A FakeNetDocument supplies
 * padstacks and layers, and Pads adds those most tests share. Hand-built cases cover layers,
 * mirrored sides, vias, pad angles and cell borders; BruteForce redoes the walk pairwise for
 * random nets, and the last test checks which edits mark sub-nets and ratsnest out of date.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FakeNetDocument.h"
#include "core/Drc1.h"
#include "model/LayerArray.h"
#include "nets/Net.h"

namespace islands_test {

// Units per millimetre, so the default board of 20,000,000 units is 200 mm.
constexpr int kMm = 100000;

// Padstacks of the tests.
struct Pads {
  explicit Pads(FakeNetDocument& doc) {
    CPadStackArray& t = doc.padStacks;
    tht = doc.AddRoundPad("THT", 50000);  // copper top and bottom
    smt = t.AddPadStack("SMT", PAD_RECTANGLE, -80000, -40000, 80000, 40000, 0, 1, CPadStack::kUsageShape,
                        CPadStack::kTypeBitsSmt);  // copper top only
    // A round pad on slot 3 only, the first inner layer, with no type bits.
    inner = t.AddPadStack("IN3", PAD_ROUND, -50000, -50000, 50000, 50000, 0, 3, CPadStack::kUsageGeneral, 0);
    // A round via pad, then given the same circle on slots 3 to 16, so it has copper on all
    // sixteen copper layers.
    allLayers = doc.AddRoundPad("ALL", 30000);
    for (int l = 3; l <= 16; ++l) t.GetPadStack(allLayers)->GetSlot(l).SetShape(PAD_ROUND, -30000, -30000, 30000, 30000);
    // A 6 mm square, large against the 20 mm cells of the index.
    bigSquare = t.AddPadStack("BIG", PAD_SQUARE, -300000, -300000, 300000, 300000, 0, 0, CPadStack::kUsageShape,
                              CPadStack::kTypeBitsTht);
  }
  int tht, smt, inner, allLayers, bigSquare;
};

// Island number of each pin, in pin order.
std::vector<int> PinSubNets(const CNet& net) {
  std::vector<int> v;
  for (int i = 0; i < net.GetPinCount(); ++i) v.push_back(net.GetPinSubNet(i));
  return v;
}

std::vector<int> PointSubNets(const CNet& net) {
  std::vector<int> v;
  for (int i = 0; i < net.GetPointCount(); ++i) v.push_back(net.GetPointSubNet(i));
  return v;
}

using V = std::vector<int>;

// --- Numbering ---

TEST(IslandsTest, OneTrackRunJoinsEveryPinAndPointIntoIslandOne) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  // Pins with layer mask 3 and one run through their centres on layer 1; each pin touches the run
  // at a segment end.
  net.AddPin(1 * kMm, 1 * kMm, 0, 0, pads.tht, 0, false, 3);
  net.AddPin(5 * kMm, 1 * kMm, 1, 0, pads.tht, 0, false, 3);
  net.AddPin(5 * kMm, 6 * kMm, 2, 0, pads.tht, 0, false, 3);
  net.AddTrackPoint(1 * kMm, 1 * kMm, 1, 0);
  net.AddTrackPoint(5 * kMm, 1 * kMm, 1, 1);
  net.AddTrackPoint(5 * kMm, 6 * kMm, 1, 1);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 1);
  EXPECT_EQ(PinSubNets(net), V({1, 1, 1}));
  EXPECT_EQ(PointSubNets(net), V({1, 1, 1}));
  // BuildSubNets leaves neither a pin grid nor a point grid on the net.
  EXPECT_EQ(net.GetPinGrid(), nullptr);
  EXPECT_EQ(net.GetPointGrid(), nullptr);
}

TEST(IslandsTest, IslandsAreNumberedInPinOrderAndLooseCopperKeepsZero) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  net.AddPin(1 * kMm, 1 * kMm, 0, 0, pads.tht, 0, false, 3);
  net.AddPin(9 * kMm, 1 * kMm, 1, 0, pads.tht, 0, false, 3);
  net.AddPin(20 * kMm, 1 * kMm, 2, 0, pads.tht, 0, false, 3);
  // The stub of pin 1 comes first in the list, a loose via and a loose track last.
  net.AddTrack(9 * kMm, 1 * kMm, 9 * kMm, 3 * kMm, 1, 1);
  // Points 0-1 are the stub of pin 1 on layer 1, points 2-3 the stub of pin 0 on layer 2; the via
  // is point 4 and the far track points 5-6.
  net.AddTrack(1 * kMm, 1 * kMm, 1 * kMm, 3 * kMm, 2, 1);
  net.AddVia(5 * kMm, 5 * kMm, pads.tht, 0, false);
  net.AddTrack(30 * kMm, 1 * kMm, 31 * kMm, 1 * kMm, 1, 1);
  // Stale numbers on every point; those no pin reaches must come back as 0.
  for (int i = 0; i < net.GetPointCount(); ++i) net.SetPointSubNet(i, 9);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 3);
  EXPECT_EQ(PinSubNets(net), V({1, 2, 3}));
  // Pin 0 seeds island 1, so its stub, listed second, gets 1 while the stub listed first gets 2.
  EXPECT_EQ(PointSubNets(net), V({2, 2, 1, 1, 0, 0, 0}));
}

TEST(IslandsTest, NetWithoutPinsHasNoIslands) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  net.AddTrack(0, 0, 5 * kMm, 0, 1, 1);
  net.AddVia(5 * kMm, 0, pads.tht, 0, false);
  for (int i = 0; i < net.GetPointCount(); ++i) net.SetPointSubNet(i, 4);
  // A stale count and dirty flag as well: with no pin to seed an island the count drops to 0 and
  // the flag is cleared.
  net.SetSubNetCount(3);
  net.SetSubNetsDirty(true);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 0);
  EXPECT_EQ(PointSubNets(net), V({0, 0, 0}));
  EXPECT_FALSE(net.IsSubNetsDirty());
}

TEST(IslandsTest, WithoutADocumentNothingJoins) {
  CNet net("N");
  net.AddPin(0, 0, 0, 0, 0, 0, false, 3);
  net.AddPin(0, 0, 1, 0, 0, 0, false, 3);
  net.AddTrack(0, 0, 0, 0, 1, 1);
  // With no document there are no padstacks or layers to test, so each of two pins at one spot is
  // its own island and the track joins neither.
  net.BuildSubNets(nullptr);
  EXPECT_EQ(net.GetSubNetCount(), 2);
  EXPECT_EQ(PinSubNets(net), V({1, 2}));
  EXPECT_EQ(PointSubNets(net), V({0, 0}));
}

// --- Layers, sides and vias ---

// Pin A (top SMT) - track on layer `topLayer` - via - track on `bottomLayer` - pin B.
struct ChainCase {
  const char* what;
  int pinBPadStack;  // 0 SMT, 1 through-hole, 2 pads on all copper layers
  bool pinBMirrored;
  bool withVia;
  int topLayer, bottomLayer;
  int disabledLayer;  // 0: none
  // Island count expected for the whole chain.
  int subNets;
};

TEST(IslandsTest, CopperJoinsOnlyOnACommonEnabledCopperLayer) {
  // Pin A is the top-side SMT with mask 1, pin B has mask 2. A mirrored SMT's top slot lands on
  // layer 2 through the layer mirror map, so it meets the bottom track; on the top side it has no
  // pad there.
  const ChainCase cases[] = {
      {"SMT top, via, bottom-side SMT through its mirrored slot", 0, true, true, 1, 2, 0, 1},
      {"the same SMT on the top side: no pad on layer 2", 0, false, true, 1, 2, 0, 2},
      {"no via between the layers", 0, true, false, 1, 2, 0, 2},
      {"the bottom layer disabled", 0, true, true, 1, 2, 2, 2},
      {"through-hole pin on the bottom layer", 1, false, true, 1, 2, 0, 1},
      {"inner layer through a via on all layers", 2, false, true, 1, 3, 0, 1},
      {"inner layer disabled", 2, false, true, 1, 3, 3, 2},
      {"an SMT pin has no pad on the inner layer", 0, false, true, 1, 3, 0, 2},
      // Both pin B and the via have solder mask pads there.
      {"the mask layer is no copper", 0, false, true, 1, 17, 0, 2},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeNetDocument doc;
    const Pads pads(doc);
    // A disabled layer carries no joins, so the chain through it parts in two.
    if (c.disabledLayer) doc.layers.GetLayer(c.disabledLayer)->SetEnabled(false);
    const int pinB = c.pinBPadStack == 0 ? pads.smt : c.pinBPadStack == 1 ? pads.tht : pads.allLayers;
    CNet net("N");
    net.AddPin(2 * kMm, 2 * kMm, 0, 0, pads.smt, 0, false, 1);
    net.AddPin(10 * kMm, 2 * kMm, 1, 0, pinB, 0, c.pinBMirrored, 2);
    net.AddTrack(2 * kMm, 2 * kMm, 6 * kMm, 2 * kMm, c.topLayer, 1);
    // The via is the all-layers padstack, so it links any two copper layers where it is placed.
    if (c.withVia) net.AddVia(6 * kMm, 2 * kMm, pads.allLayers, 0, false);
    net.AddTrack(6 * kMm, 2 * kMm, 10 * kMm, 2 * kMm, c.bottomLayer, 1);
    net.BuildSubNets(&doc);
    EXPECT_EQ(net.GetSubNetCount(), c.subNets);
  }
}

TEST(IslandsTest, PadsOverlappingOnlyOnADisabledLayerDoNotJoin) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "layer 3 enabled" : "layer 3 disabled");
    FakeNetDocument doc;
    const Pads pads(doc);
    doc.layers.GetLayer(3)->SetEnabled(enabled);
    CNet net("N");
    // Radius 50000 each and 60000 apart, the pads overlap only on slot 3, so layer 3's enabled
    // state alone decides the count.
    net.AddPin(2 * kMm, 2 * kMm, 0, 0, pads.inner, 0, false, 4);
    net.AddPin(2 * kMm + 60000, 2 * kMm, 1, 0, pads.inner, 0, false, 4);
    net.BuildSubNets(&doc);
    EXPECT_EQ(net.GetSubNetCount(), enabled ? 1 : 2);
  }
}

TEST(IslandsTest, BottomSideFreePadJoinsABottomTrackThroughItsTopSlot) {
  for (const bool mirrored : {true, false}) {
    SCOPED_TRACE(mirrored ? "bottom side" : "top side");
    FakeNetDocument doc;
    const Pads pads(doc);
    CNet net("N");
    net.AddPin(2 * kMm, 2 * kMm, 0, 0, pads.tht, 0, false, 3);
    net.AddTrack(2 * kMm, 2 * kMm, 6 * kMm, 2 * kMm, 2, 1);
    // An SMT free pad: mirrored, its top slot lies on layer 2 and meets the track; unmirrored it
    // stays on layer 1 and the via keeps 0.
    net.AddVia(6 * kMm, 2 * kMm, pads.smt, 0, mirrored);
    net.BuildSubNets(&doc);
    EXPECT_EQ(PointSubNets(net), V({1, 1, mirrored ? 1 : 0}));
  }
}

TEST(IslandsTest, ViasChainTracksAndFreePads) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  net.AddPin(2 * kMm, 2 * kMm, 0, 0, pads.tht, 0, false, 3);
  net.AddPin(2 * kMm, 9 * kMm, 1, 0, pads.tht, 0, false, 3);
  // Two overlapping free pads, the second under the end of a track to pin 1.
  net.AddVia(2 * kMm + 40000, 2 * kMm, pads.tht, 0, false);
  net.AddVia(2 * kMm + 120000, 2 * kMm, pads.tht, 0, false);
  net.AddTrack(2 * kMm + 120000, 2 * kMm, 2 * kMm, 9 * kMm, 2, 1);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 1);
  // Pin 1 reaches the rest only through via, via and track, so a single island shows each link is
  // followed.
  EXPECT_EQ(PointSubNets(net), V({1, 1, 1, 1}));
}

// --- Tracks and pads ---

TEST(IslandsTest, TrackTouchesPad) {
  // A round pad of radius 50000 at (2 mm, 2 mm); tracks of half-width 10000 on layer 1.
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    bool joined;
  };
  const int c = 2 * kMm;
  // Worked: a track at offset 60000 meets the pad edge of 50000 with its half-width of 10000
  // exactly, and equality counts as touching; at 60001 one unit parts them. Ending at 70000, the
  // track end plus half-width reaches 60000, still 10000 short.
  const Case cases[] = {
      {"ends at the centre", c, c, c + 5 * kMm, c, true},
      {"ends inside the pad", c + 30000, c, c + 5 * kMm, c, true},
      {"passes by at exactly radius + half-width", c - kMm, c + 60000, c + kMm, c + 60000, true},
      {"passes by just beyond", c - kMm, c + 60001, c + kMm, c + 60001, false},
      {"ends short of the pad", c + 70000, c, c + 5 * kMm, c, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FakeNetDocument doc;
    const Pads pads(doc);
    CNet net("N");
    net.AddPin(c, c, 0, 0, pads.tht, 0, false, 3);
    net.AddTrack(k.x1, k.y1, k.x2, k.y2, 1, 1);
    net.BuildSubNets(&doc);
    EXPECT_EQ(PointSubNets(net), k.joined ? V({1, 1}) : V({0, 0}));
  }
}

TEST(IslandsTest, APadsOwnAngleTurnsItAsDrawn) {
  FakeNetDocument doc;
  // A flat pad, 6 mm by 0.4 mm, that the padstack turns upright.
  const int flat = doc.padStacks.AddPadStack("FLAT", PAD_RECTANGLE, -300000, -20000, 300000, 20000, 0, 0,
                                             CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  // Angles are in thousandths of a degree: 90000 turns the layer-1 pad upright.
  doc.padStacks.GetPadStack(flat)->GetSlot(1).SetAngle(90000);
  CNet net("N");
  const int c = 5 * kMm;
  net.AddPin(c, c, 0, 0, flat, 0, false, 3);
  net.AddTrack(c + 250000, c - kMm, c + 250000, c + kMm, 1, 1);  // crosses the flat pad only
  net.AddTrack(c - kMm, c + 250000, c + kMm, c + 250000, 1, 1);  // crosses the upright pad only
  net.BuildSubNets(&doc);
  // Only the second track joins, so the slot's own angle turns the pad shape before it is tested.
  EXPECT_EQ(PointSubNets(net), V({0, 0, 1, 1}));
}

TEST(IslandsTest, TrackInsideALargePadJoinsIt) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  // Track and second pin lie wholly inside the 6 mm square; their joining shows that containment
  // counts as touching, not only crossing edges.
  net.AddPin(5 * kMm, 5 * kMm, 0, 0, pads.bigSquare, 0, false, 3);
  net.AddPin(5 * kMm, 5 * kMm + 20000, 1, 0, pads.tht, 0, false, 3);  // also inside, no edge crossed
  net.AddTrack(5 * kMm - 100000, 5 * kMm, 5 * kMm + 100000, 5 * kMm, 1, 1);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 1);
  EXPECT_EQ(PointSubNets(net), V({1, 1}));
}

TEST(IslandsTest, SegmentsOfOneRunCarryTheWholeRun) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  net.AddPin(2 * kMm, 2 * kMm, 0, 0, pads.tht, 0, false, 3);
  net.AddPin(12 * kMm, 8 * kMm, 1, 0, pads.tht, 0, false, 3);
  // The pin touches only the run's last segment; its first segment reaches a second run on the
  // same layer, which ends on pin 1; a third run on layer 2 crosses it and stays apart.
  net.AddTrackPoint(6 * kMm, 8 * kMm, 1, 0);
  // Points 0-3 form one run; points 4-5 start at (6 mm, 7 mm) on its first segment; points 6-7 are
  // the layer-2 crossing.
  net.AddTrackPoint(6 * kMm, 5 * kMm, 1, 1);
  net.AddTrackPoint(2 * kMm, 5 * kMm, 1, 1);
  net.AddTrackPoint(2 * kMm, 2 * kMm, 1, 1);
  net.AddTrack(6 * kMm, 7 * kMm, 12 * kMm, 8 * kMm, 1, 1);
  net.AddTrack(0, 6 * kMm, 8 * kMm, 6 * kMm, 2, 1);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 1);
  // Every point of the run takes island 1 though the pin touches only its last segment.
  EXPECT_EQ(PointSubNets(net), V({1, 1, 1, 1, 1, 1, 0, 0}));
}

// --- The spatial index ---

TEST(IslandsTest, CopperJoinsAcrossCellBorders) {
  // Cells are 20 mm square: borders at 2,000,000 units.
  const int b = 2000000;
  struct Case {
    const char* what;
    std::vector<CPoint> pins;  // big square pads, 6 mm wide
    std::vector<CRect> tracks;
    int subNets;
  };
  // Worked: each square reaches 300000 from its centre. The long track ends at 4,200,000, the left
  // edge of the pad at 4,500,000; the short track ends at 1,990,000, inside the pad whose edge is
  // 1,960,000; the last pair's edges lie one unit apart.
  const Case cases[] = {
      {"pads overlapping across a border, centres 3.3 mm apart", {{b - 30000, b / 2}, {b + 300000, b / 2}}, {}, 1},
      {"pads around a four-cell corner",
       {{b - 250000, b - 250000}, {b + 250000, b - 250000}, {b + 250000, b + 250000}, {b - 250000, b + 250000}},
       {},
       1},
      {"a long track through three cells to a pad beyond",
       {{b / 2, b / 2}, {2 * b + 500000, b + 500000}},
       {{b / 2, b / 2, 2 * b + 200000, b + 500000}},
       1},
      {"a track ending 2.7 mm from a pad centre across the border",
       {{b / 2, b / 2}, {b + 260000, b / 2}},
       {{b / 2, b / 2, b - 10000, b / 2}},
       1},
      {"pads just apart across a border", {{b - 300000, b / 2}, {b + 300001, b / 2}}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeNetDocument doc;
    const Pads pads(doc);
    CNet net("N");
    for (size_t i = 0; i < c.pins.size(); ++i) {
      net.AddPin(c.pins[i].x, c.pins[i].y, static_cast<int>(i), 0, pads.bigSquare, 0, false, 3);
    }
    for (const CRect& t : c.tracks) net.AddTrack(t.left, t.top, t.right, t.bottom, 1, 1);
    net.BuildSubNets(&doc);
    EXPECT_EQ(net.GetSubNetCount(), c.subNets);
  }
}

TEST(IslandsTest, HugeStacksAndChainsJoinWithoutLimits) {
  FakeNetDocument doc;
  const Pads pads(doc);
  CNet net("N");
  // A chain of 2000 overlapping pins 0.1 mm apart, the last one under a stack of 1500 vias that
  // overlap each other on all sixteen layers.
  constexpr int kPins = 2000, kVias = 1500;
  // Neighbouring pins 10000 apart overlap with radius 30000 each, so each joins the next; all have
  // layer mask 0xFFFF.
  for (int i = 0; i < kPins; ++i) net.AddPin(i * 10000, 5 * kMm, i, 0, pads.allLayers, 0, false, 0xFFFF);
  // All vias sit on the last pin; a single island for everything shows neither the chain length
  // nor the stack depth caps the walk.
  for (int i = 0; i < kVias; ++i) net.AddVia((kPins - 1) * 10000, 5 * kMm, pads.allLayers, 0, false);
  net.BuildSubNets(&doc);
  EXPECT_EQ(net.GetSubNetCount(), 1);
  EXPECT_EQ(PinSubNets(net), V(kPins, 1));
  EXPECT_EQ(PointSubNets(net), V(kVias, 1));
}

// The islands by brute force: every object against every other, no index. Touch tests as the
// island walk makes them: from a pad its outline against pads and tracks, from a segment its
// outline against pads and segments of its layer; a run joins whole.
struct BruteIslands {
  // Island of each pin and each point, 0 where unreached, and the number of islands made.
  std::vector<int> pins, points;
  int count = 0;
};

BruteIslands BruteForce(const FakeNetDocument& doc, const CNet& net) {
  const CPadStackArray& table = doc.padStacks;
  struct Owner {
    int padStack, x, y;
    bool mirrored;
    int rotation;
  };
  // A mirrored owner takes its pad for layer l from the slot LayerMirrorMap gives.
  const auto padOn = [&](const Owner& o, int l) { return table.GetPad(o.padStack, o.mirrored ? LayerMirrorMap[l] : l); };
  // The owner's rotation plus the pad's own angle, kept below a whole turn of 360000.
  const auto rot = [](const Owner& o, const CPad& p) { return (o.rotation + p.GetAngle()) % 360000; };
  // Only enabled copper layers 1 to 16 carry joins.
  const auto on = [&](int l) { return l >= 1 && l <= 16 && doc.layers.IsLayerEnabled(l); };
  const auto pinOwner = [&](int i) {
    const CmpPadRec& p = net.GetPin(i);
    return Owner{p.padStack, p.x, p.y, p.IsMirrored(), p.rotation};
  };
  const auto pointOwner = [&](int k) {
    const NetRec& p = net.GetPoint(k);
    return Owner{p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation()};
  };
  const int np = net.GetPinCount(), nq = net.GetPointCount();
  const auto isSegment = [&](int k) {
    // A point ends a segment when it is not the first point, has a pen and lies on an enabled
    // copper layer; pen 0 starts a run.
    return k > 0 && net.GetPointPen(k) >= 1 && on(net.GetPointLayer(k));
  };
  // Half the pen's width from the net's pen table.
  const auto halfWidth = [&](int k) { return static_cast<int>(net.GetPenTable()[net.GetPointPen(k)] / 2u); };
  CDrc1 drc;
  // Two pads touch when, on some enabled layer, both have a pad and their outlines overlap with no
  // clearance; the first such layer answers.
  const auto padsTouch = [&](const Owner& a, const Owner& b) {
    for (int l = 1; l <= 16; ++l) {
      const CPad* pa = on(l) ? padOn(a, l) : nullptr;
      const CPad* pb = pa ? padOn(b, l) : nullptr;
      if (!pb) continue;
      drc.SetShape(pa->GetShapeKind(), pa->GetRect().left, pa->GetRect().top, pa->GetRect().right,
                   pa->GetRect().bottom, a.x, a.y, a.mirrored, rot(a, *pa), 0);
      if (drc.Overlaps(pb->GetShapeKind(), pb->GetRect(), b.x, b.y, b.mirrored, rot(b, *pb), 0)) return true;
    }
    return false;
  };
  // The pad on the segment's layer, tested against the segment as a track of its half-width; no
  // pad there means no touch.
  const auto padTouchesSegment = [&](const Owner& a, int k) {
    const CPad* pa = padOn(a, net.GetPointLayer(k));
    if (!pa) return false;
    drc.SetShape(pa->GetShapeKind(), pa->GetRect().left, pa->GetRect().top, pa->GetRect().right,
                 pa->GetRect().bottom, a.x, a.y, a.mirrored, rot(a, *pa), 0);
    const CPoint p = net.GetPointPos(k - 1), q = net.GetPointPos(k);
    return drc.TouchesTrack(p.x, p.y, q.x, q.y, halfWidth(k));
  };

  BruteIslands r;
  r.pins.assign(np, 0);
  r.points.assign(nq, 0);
  // Items: pins 0..np-1, points np.. (a run is reached through any of its segments).
  for (int seed = 0; seed < np; ++seed) {
    if (r.pins[seed]) continue;
    const int island = ++r.count;
    std::deque<int> queue{seed};
    r.pins[seed] = island;
    const auto reachPin = [&](int j) {
      if (!r.pins[j]) {
        r.pins[j] = island;
        queue.push_back(j);
      }
    };
    // A pad point is marked alone; a track point marks and queues its whole run, GetTrackStart to
    // GetTrackEnd, because a run joins whole.
    const auto reachPoint = [&](int k) {
      if (r.points[k]) return;
      if (net.GetPoint(k).IsPadPoint()) {
        r.points[k] = island;
        queue.push_back(np + k);
        return;
      }
      for (int m = net.GetTrackStart(k); m <= net.GetTrackEnd(k); ++m) {
        r.points[m] = island;
        queue.push_back(np + m);
      }
    };
    while (!queue.empty()) {
      const int item = queue.front();
      queue.pop_front();
      // Items below np are pins, the rest points offset by np.
      const bool isPad = item < np || net.GetPoint(item - np).IsPadPoint();
      if (isPad) {
        const Owner a = item < np ? pinOwner(item) : pointOwner(item - np);
        // From a pad: every unmarked pin and pad point by pad overlap, and every unmarked segment
        // by its track test.
        for (int j = 0; j < np; ++j) {
          if (!r.pins[j] && padsTouch(a, pinOwner(j))) reachPin(j);
        }
        for (int k = 0; k < nq; ++k) {
          if (r.points[k]) continue;
          if (net.GetPoint(k).IsPadPoint() ? padsTouch(a, pointOwner(k)) : isSegment(k) && padTouchesSegment(a, k)) {
            reachPoint(k);
          }
        }
        continue;
      }
      const int k = item - np;
      // A run's first point has no segment of its own; its run is searched through its other
      // points.
      if (!isSegment(k)) continue;
      const int layer = net.GetPointLayer(k);
      const CPoint p = net.GetPointPos(k - 1), q = net.GetPointPos(k);
      const auto setSegment = [&] { drc.SetSegment(p.x, p.y, q.x, q.y, halfWidth(k)); };
      // From a segment: still unmarked pins and pad points by their pad on its layer, and segments
      // on the same layer by the track test.
      for (int j = 0; j < np; ++j) {
        const Owner b = pinOwner(j);
        const CPad* pb = r.pins[j] ? nullptr : padOn(b, layer);
        setSegment();
        if (pb && drc.Overlaps(pb->GetShapeKind(), pb->GetRect(), b.x, b.y, b.mirrored, rot(b, *pb), 0)) reachPin(j);
      }
      for (int m = 0; m < nq; ++m) {
        if (r.points[m]) continue;
        setSegment();
        if (net.GetPoint(m).IsPadPoint()) {
          const Owner b = pointOwner(m);
          const CPad* pb = padOn(b, layer);
          if (pb && drc.Overlaps(pb->GetShapeKind(), pb->GetRect(), b.x, b.y, b.mirrored, rot(b, *pb), 0)) reachPoint(m);
        } else if (isSegment(m) && net.GetPointLayer(m) == layer) {
          const CPoint a = net.GetPointPos(m - 1), c = net.GetPointPos(m);
          if (drc.TouchesTrack(a.x, a.y, c.x, c.y, halfWidth(m))) reachPoint(m);
        }
      }
    }
  }
  return r;
}

TEST(IslandsTest, SameIslandsAsAllPairsOnRandomNetsAroundCellBorders) {
  std::mt19937 rng(7);
  // Draws uniformly from lo to hi inclusive.
  const auto uniform = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  // Most objects lie within 6 mm of a cell border or corner.
  const auto coordinate = [&] {
    // A quarter of coordinates fall anywhere on the 60 mm board; the rest lie within 600000 of the
    // borders at 2,000,000 or 4,000,000.
    return uniform(0, 3) == 0 ? uniform(0, 6000000) : uniform(1, 2) * 2000000 + uniform(-600000, 600000);
  };
  // Thousandths of a degree, including angles off the right angles so turned outlines are tested.
  const int rotations[] = {0, 90000, 180000, 30000, 45000, 123456};
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    FakeNetDocument doc;
    doc.boardWidth = doc.boardHeight = 6000000;
    const Pads pads(doc);
    CPadStackArray& t = doc.padStacks;
    // Extra shapes: an octagon, a top-only oval, and an off-centre rectangle turned 45 degrees by
    // its slot's own angle.
    const int octagon = t.AddPadStack("OCT", PAD_OCTAGON_W, -200000, -90000, 200000, 90000, 0, 0,
                                      CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    const int oval = t.AddPadStack("OVAL", PAD_OVAL, -250000, -60000, 250000, 60000, 0, 1, CPadStack::kUsageShape,
                                   CPadStack::kTypeBitsSmt);
    const int turned = t.AddPadStack("TURNED", PAD_RECTANGLE, -20000, -300000, 40000, 300000, 0, 0,
                                     CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    t.GetPadStack(turned)->GetSlot(1).SetAngle(45000);
    const int padStacks[] = {pads.tht, pads.smt, pads.inner, pads.allLayers, pads.bigSquare, octagon, oval, turned};
    // Every fifth round disables layer 2, so the disabled-layer rules meet random copper.
    if (round % 5 == 4) doc.layers.GetLayer(2)->SetEnabled(false);

    CNet net("N");
    // Pen 1 plus widths of 1 mm and 2.5 mm, so segments reach across cell borders.
    const int wide = net.FindOrAddPen(100000);
    const int widest = net.FindOrAddPen(250000);
    const int pens[] = {1, wide, widest};
    const int pinCount = uniform(1, 30);
    for (int i = 0; i < pinCount; ++i) {
      // One pin in three is mirrored; all have layer mask 3.
      net.AddPin(coordinate(), coordinate(), i, 0, padStacks[uniform(0, 7)], rotations[uniform(0, 5)], uniform(0, 2) == 0,
                 3);
    }
    const int objects = uniform(0, 30);
    for (int o = 0; o < objects; ++o) {
      // A third of the objects are vias, mirrored one time in four; the rest are runs of 2 to 4
      // points on layers 1 to 3 with one pen per run.
      if (uniform(0, 2) == 0) {
        net.AddVia(coordinate(), coordinate(), padStacks[uniform(0, 7)], rotations[uniform(0, 5)], uniform(0, 3) == 0);
        continue;
      }
      const int layer = uniform(1, 3);
      const int pen = pens[uniform(0, 2)];
      net.AddTrackPoint(coordinate(), coordinate(), layer, 0);
      for (int s = uniform(1, 3); s > 0; --s) net.AddTrackPoint(coordinate(), coordinate(), layer, pen);
    }
    net.BuildSubNets(&doc);
    const BruteIslands want = BruteForce(doc, net);
    // Count, pin numbers and point numbers must all match, so the numbering order must match as
    // well as the grouping.
    ASSERT_EQ(net.GetSubNetCount(), want.count);
    ASSERT_EQ(PinSubNets(net), want.pins);
    ASSERT_EQ(PointSubNets(net), want.points);
  }
}

// Every change of a point's copper or of a pen's width may join or part copper: the net's sub-nets and ratsnest are
// out of date, whoever made the change (the pad tool, the Pens dialog, the Netlist Table's width rules, a padstack
// replaced). A call that changes nothing leaves the numbers as they are.
TEST(IslandsTest, EveryChangeOfCopperLeavesTheSubNetsOutOfDate) {
  FakeNetDocument doc;
  const Pads pads(doc);
  struct Case {
    const char* name;
    std::function<void(CNet&)> change;
    bool changes;
  };
  // Point 0 and 1: a track on layer 1 with pen 1; point 2: a via of the round padstack at 0 degrees.
  const Case cases[] = {
      {"track point to another layer", [](CNet& n) { n.SetPointLayer(1, 2); }, true},
      {"track point to its own layer", [](CNet& n) { n.SetPointLayer(1, 1); }, false},
      {"track point to another pen", [](CNet& n) { n.SetPointPen(1, 2); }, true},
      {"track point to its own pen", [](CNet& n) { n.SetPointPen(1, 1); }, false},
      {"pen width changed", [](CNet& n) { n.SetPenWidth(1, 90000); }, true},
      {"pen width set as it is", [](CNet& n) { n.SetPenWidth(1, n.GetPenWidth(1)); }, false},
      {"via to another padstack", [&](CNet& n) { n.SetPointPadStack(2, pads.bigSquare); }, true},
      {"via to its own padstack", [&](CNet& n) { n.SetPointPadStack(2, pads.tht); }, false},
      {"via turned", [](CNet& n) { n.SetPointRotation(2, 45000); }, true},
      {"via turned a whole turn", [](CNet& n) { n.SetPointRotation(2, 360000); }, false},
      {"via mirrored", [](CNet& n) { n.SetPointMirror(2, true); }, true},
      {"via made another via", [&](CNet& n) { n.SetPointVia(2, pads.smt, 0, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNet net("N");
    // The current pen width is 20000 and FindOrAddPen adds a width of 40000, so a pen other than 1
    // exists for the pen cases.
    net.SetCurPenWidth(20000);
    net.FindOrAddPen(40000);
    net.AddPin(1 * kMm, 1 * kMm, 0, 0, pads.tht, 0, false, 3);
    net.AddTrackPoint(1 * kMm, 1 * kMm, 1, 0);
    net.AddTrackPoint(5 * kMm, 1 * kMm, 1, 1);
    ASSERT_TRUE(net.AddVia(5 * kMm, 1 * kMm, pads.tht, 0, false));
    net.BuildSubNets(&doc);
    // BuildSubNets clears the sub-net flag, and the ratsnest flag is cleared here, so both start
    // clean.
    net.SetRatsnestDirty(false);
    ASSERT_FALSE(net.IsSubNetsDirty());
    c.change(net);
    // Both flags follow exactly whether the call changed copper; a whole turn of 360000 counts as
    // the via's present 0.
    EXPECT_EQ(net.IsSubNetsDirty(), c.changes);
    EXPECT_EQ(net.IsRatsnestDirty(), c.changes);
  }
}

}  // namespace islands_test
