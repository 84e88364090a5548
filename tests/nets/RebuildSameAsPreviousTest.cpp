// The netlist rebuilds take each net's islands from their own growth instead of growing every net
// again. On random boards they must leave exactly what the rebuilds did before: the same nets,
// pins, points, sub-nets, ratsnests, pads' nets, messages, return value and outline tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FakeNetOpsDocument.h"
#include "PreviousRebuild.h"
#include "SameNets.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/CopperTouch.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace rebuild_same_as_previous_test {

constexpr int kMm = 100000;
using Pad = FakeNetOpsDocument::PlacedPad;

struct Design {
  Design() {
    tht = doc.AddGeneralPad("THT", 60000);
    via = doc.AddVia("VIA", 30000);
    smt = doc.AddTopPad("SMT", 50000);
    oval = doc.padStacks.AddPadStack("OVAL", PAD_OVAL, -150000, -50000, 150000, 50000, 0, 0, CPadStack::kUsageShape,
                                     CPadStack::kTypeBitsTht);
    offCentre = doc.padStacks.AddPadStack("OFF", PAD_SQUARE, -20000, -40000, 120000, 40000, 0, 0,
                                          CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  }
  CNet& Net(int n) { return *nets.GetNet(n); }

  CNetArray nets;
  FakeNetOpsDocument doc{nets};
  ScriptedShell shell;
  ShellScope shellScope{shell};
  int tht = 0, via = 0, smt = 0, oval = 0, offCentre = 0;
};

// Components with pins of every kind on either side, on nets 0..nets; vias, free pads and runs
// on three layers in any net, often starting on a pin or a pad point, some single points. Dense
// enough that copper of one net touches another's, pins of different nets touch, and copper
// touches no pin. A few boards have a net with widths net 0 lacks, or too many of them. A large
// board (`large`) holds enough copper for the engine to index it by kind and layer. A board in
// progress (`inProgress`) also has vias that go nowhere, alone or at the open end of a run, and
// runs that end on a point of another net's copper (a track point on its layer, or a pad point).
void MakeBoard(Design& d, uint32_t seed, bool large = false, bool inProgress = false) {
  std::mt19937 rng(seed);
  auto pick = [&](int range) { return static_cast<int>(rng() % static_cast<uint32_t>(range)); };
  const int rotations[] = {0, 90000, 45000, 30000, 180000, 270000};
  const int pinStacks[] = {d.tht, d.smt, d.oval, d.via, d.offCentre};
  const int padStacks[] = {d.via, d.smt, d.tht, d.offCentre};
  if (pick(4) == 0) d.doc.layers.GetLayer(2 + pick(2))->SetEnabled(false);
  const int netCount = 2 + pick(5);
  const int scale = large ? 8 : 1;
  const int width = (30 + pick(40)) * (large ? 3 : 1), height = (20 + pick(30)) * (large ? 3 : 1);
  for (int n = 1; n <= netCount; ++n) {
    d.nets.AddNet("N" + std::to_string(n));
    for (int w : {MmToUnits(0.25), MmToUnits(0.5), MmToUnits(1.0)}) d.Net(n).FindOrAddPen(w);
  }
  if (pick(6) == 0) d.Net(1).FindOrAddPen(MmToUnits(0.3 + 0.1 * pick(3)));
  if (seed % 40 == 7) {
    for (int w = 1; w < CNet::kMaxPens; ++w) d.Net(1).FindOrAddPen(11000 + 100 * w);
  }
  const int origin = 20 * kMm;
  auto x = [&] { return origin + pick(width * kMm); };
  auto y = [&] { return origin + pick(height * kMm); };
  const int components = (3 + pick(10)) * scale;
  for (int c = 0; c < components; ++c) {
    std::vector<Pad> pads;
    const int count = 1 + pick(5);
    for (int p = 0; p < count; ++p) {
      Pad pad;
      pad.x = x();
      pad.y = y();
      pad.padStack = pinStacks[pick(5)];
      pad.mirrored = pick(3) == 0;
      pad.rotation = rotations[pick(6)];
      pads.push_back(pad);
    }
    d.doc.AddComponent("U" + std::to_string(c), pads);
    for (int p = 0; p < count; ++p) d.doc.padNets[c][p] = pick(4) == 0 ? 0 : pick(netCount + 1);
  }
  d.doc.RebuildNetPins();
  const int items = (10 + pick(60)) * scale * (large ? 4 : 1);
  for (int item = 0; item < items; ++item) {
    const int netIndex = pick(netCount + 1);
    CNet& net = d.Net(netIndex);
    int px = x(), py = y();
    if (inProgress && pick(4) == 0) {
      // A via dropped where nothing else is yet.
      net.AddVia(px, py, padStacks[pick(4)], rotations[pick(6)], pick(2) == 1);
      continue;
    }
    // Another net's copper point this run ends on.
    const NetRec* into = nullptr;
    if (inProgress && pick(3) == 0) {
      const CNet& other = d.Net((netIndex + 1 + pick(netCount)) % (netCount + 1));
      if (other.GetPointCount() > 0) into = &other.GetPoint(pick(other.GetPointCount()));
    }
    if (pick(2) == 0) {
      const auto& pads = d.doc.placedPads[static_cast<size_t>(pick(components))];
      const Pad& pad = pads[static_cast<size_t>(pick(static_cast<int>(pads.size())))];
      px = pad.x;
      py = pad.y;
    }
    const bool padFirst = pick(3) == 0;
    if (padFirst) net.AddVia(px, py, padStacks[pick(4)], rotations[pick(6)], pick(2) == 1);
    if (padFirst && pick(2) == 0) continue;
    int layer = 1 + pick(3);
    if (into && into->IsTrackPoint() && into->GetLayer() >= 1 && into->GetLayer() <= 3) layer = into->GetLayer();
    const int pen = 1 + pick(net.GetPenCount() - 1);
    const int points = pick(8) == 0 ? 1 : 2 + pick(5);
    for (int k = 0; k < points; ++k) {
      // After a pad point the run's first segment starts at the pad.
      net.AddTrackPoint(px, py, layer, k == 0 && !padFirst ? 0 : pen);
      px = std::clamp(px + pick(16 * kMm) - 8 * kMm, origin, origin + width * kMm);
      py = std::clamp(py + pick(16 * kMm) - 8 * kMm, origin, origin + height * kMm);
    }
    if (into) {
      net.AddTrackPoint(into->x, into->y, layer, pen);
    } else if (inProgress && pick(4) == 0) {
      // The run stops on a via that goes nowhere.
      const NetRec& end = net.GetPoint(net.GetPointCount() - 1);
      net.AddVia(end.x, end.y, padStacks[pick(4)], rotations[pick(6)], pick(2) == 1);
    }
  }
  d.doc.ratsnestActive = pick(5) != 0;
}

void ExpectSameDesign(Design& a, Design& b) {
  ExpectSameNets(a.nets, b.nets);
  EXPECT_EQ(a.doc.padNets, b.doc.padNets);
  ASSERT_EQ(a.shell.messages.size(), b.shell.messages.size());
  for (size_t m = 0; m < a.shell.messages.size(); ++m) EXPECT_EQ(a.shell.messages[m].text, b.shell.messages[m].text);
}

struct Joined {
  int points = 0;   // in nets 1 and up
  int islands = 0;  // sub-nets of nets 1 and up
};

// The rebuild of the board, now and as before, compared; what it joined in growth mode 1.
void ExpectSameRebuilds(uint32_t seed, int mode, bool update, bool large, Joined& joined, bool inProgress = false) {
  SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode << " update " << update << " large " << large
                                  << " in progress " << inProgress);
  Design now, before;
  MakeBoard(now, seed, large, inProgress);
  MakeBoard(before, seed, large, inProgress);
  now.doc.designKind = before.doc.designKind = mode;
  // Each design's messages go to its own shell.
  bool doneNow, doneBefore;
  {
    ShellScope scope(now.shell);
    doneNow = update ? now.nets.UpdateFromNetPins(now.doc) : now.nets.RebuildFromTracks(now.doc);
  }
  previous_rebuild::PreviousRebuild reference(before.nets, before.doc, mode);
  {
    ShellScope scope(before.shell);
    doneBefore = update ? reference.UpdateFromNetPins() : reference.RebuildFromTracks();
  }
  ASSERT_EQ(doneNow, doneBefore);
  EXPECT_EQ(now.nets.GetRebuildOutlineTests(), reference.GetOutlineTests());
  ExpectSameDesign(now, before);
  if (mode != 1 || !doneNow) return;
  for (int n = 1; n < now.nets.GetSize(); ++n) {
    joined.points += now.Net(n).GetPointCount();
    joined.islands += now.Net(n).GetSubNetCount();
  }
}

TEST(RebuildSameAsPreviousTest, BothRebuildsGiveWhatTheyGaveBeforeOnRandomBoards) {
#ifdef KYRAX_SANITIZED
  constexpr uint32_t kBoards = 40;
#else
  constexpr uint32_t kBoards = 240;
#endif
  Joined joined;
  for (uint32_t seed = 1; seed <= kBoards; ++seed) {
    for (int mode : {1, 2, 3}) {
      for (bool update : {false, true}) {
        ExpectSameRebuilds(seed, mode, update, false, joined);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The boards join much copper into many islands.
  EXPECT_GT(joined.points, 50 * static_cast<int>(kBoards));
  EXPECT_GT(joined.islands, 3 * static_cast<int>(kBoards));
}

TEST(RebuildSameAsPreviousTest, LargeBoardsWhoseCopperIsIndexedByKindAndLayer) {
#ifdef KYRAX_SANITIZED
  constexpr uint32_t kBoards = 2;
#else
  constexpr uint32_t kBoards = 8;
#endif
  Joined joined;
  for (uint32_t seed = 1; seed <= kBoards; ++seed) {
    for (bool update : {false, true}) {
      ExpectSameRebuilds(seed, 1, update, true, joined);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(joined.points, static_cast<int>(CCopperTouch::kGroupedPoints * kBoards));
}

// Boards in progress: vias and runs that go nowhere, runs into other nets' copper, small and large.
TEST(RebuildSameAsPreviousTest, BoardsInProgressWithCopperEndingNowhereOrInOtherNets) {
#ifdef KYRAX_SANITIZED
  constexpr uint32_t kBoards = 30;
#else
  constexpr uint32_t kBoards = 160;
#endif
  Joined joined;
  for (uint32_t seed = 1; seed <= kBoards; ++seed) {
    const bool large = seed % 20 == 0;
    for (int mode : {1, 2, 3}) {
      if (large && mode != 1) continue;
      for (bool update : {false, true}) {
        ExpectSameRebuilds(1000 + seed, mode, update, large, joined, true);
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(joined.points, 50 * static_cast<int>(kBoards));
  EXPECT_GT(joined.islands, 3 * static_cast<int>(kBoards));
}

// A top-side pad point on one pin, with a run on the bottom from it to another pin: the pad and the
// run touch different pins only, so they go to two nets. The run's net has lost its first
// segment's start and grows its islands again; the pad's net has lost nothing of its own and keeps
// the islands of its growth.
TEST(RebuildSameAsPreviousTest, ANetWhosePadPointStartsAnotherNetsRunKeepsItsIslands) {
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "update" : "rebuild");
    Design now, before;
    for (Design* d : {&now, &before}) {
      Pad pin;
      pin.x = 20 * kMm;
      pin.y = 19 * kMm + 20000;  // 0.8 mm from the pad point: their pads meet on layer 1
      pin.padStack = d->tht;
      d->doc.AddComponent("U1", {pin});
      pin.x = 30 * kMm;
      pin.y = 20 * kMm;
      d->doc.AddComponent("U2", {pin});
      d->nets.AddNet("A");
      d->nets.AddNet("B");
      d->Net(1).FindOrAddPen(MmToUnits(0.25));
      d->Net(2).FindOrAddPen(MmToUnits(0.25));
      d->doc.padNets[0][0] = 1;
      d->doc.padNets[1][0] = 2;
      d->doc.RebuildNetPins();
      d->Net(1).AddVia(20 * kMm, 20 * kMm, d->smt, 0, false);
      d->Net(1).AddTrackPoint(25 * kMm, 20 * kMm, 2, 1);
      d->Net(1).AddTrackPoint(30 * kMm, 20 * kMm, 2, 1);
    }
    {
      ShellScope scope(now.shell);
      ASSERT_TRUE(update ? now.nets.UpdateFromNetPins(now.doc) : now.nets.RebuildFromTracks(now.doc));
    }
    previous_rebuild::PreviousRebuild reference(before.nets, before.doc, 1);
    {
      ShellScope scope(before.shell);
      ASSERT_TRUE(update ? reference.UpdateFromNetPins() : reference.RebuildFromTracks());
    }
    ExpectSameDesign(now, before);
    ASSERT_EQ(now.nets.GetSize(), 3);
    EXPECT_EQ(now.Net(1).GetPointCount(), 1);  // the pad point
    EXPECT_EQ(now.Net(2).GetPointCount(), 2);  // the run
    EXPECT_EQ(now.nets.GetRebuildRegrownNets(), 1);
  }
}

}  // namespace rebuild_same_as_previous_test
