// The gathering rules shared by the Gerber and DXF writers, seen through a lookup that numbers
// pens by width and pads by padstack and slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "WriterFixture.h"
#include "io/gerber/DrawingGather.h"
#include "model/Pad.h"

namespace writers_test {
namespace drawing_gather_test {

class NumberingLookup : public ApertureLookup {
 public:
  explicit NumberingLookup(const CPadStackArray& table) : table_(&table) {}
  int FindPadAperture(int s, int slot, bool mirrored, int rotation) override {
    if (!table_->GetPad(s, slot)) return -1;
    return Number(std::make_tuple(0, s, slot * 2 + (mirrored ? 1 : 0), rotation));
  }
  int FindRoundAperture(int half) override { return Number(std::make_tuple(1, half, 0, 0)); }
  int Number(std::tuple<int, int, int, int> key) {
    auto [it, added] = numbers.emplace(key, static_cast<int>(numbers.size()));
    return it->second;
  }
  const CPadStackArray* table_;
  std::map<std::tuple<int, int, int, int>, int> numbers;
};

class DrawingGatherTest : public WriterTest {
 protected:
  std::vector<DrawingRecord> Gather(int record) {
    NumberingLookup lookup(doc->GetCacheLibrary().GetPadStacks());
    DrawingGather gather(*doc, Job(), *Job().GetRecord(record), lookup);
    gather.RunAperturePass();
    std::vector<DrawingRecord> out;
    gather.RunGatherPass(out);
    pens = lookup;
    return out;
  }
  // The strokes of a layer as lists of points (x, y in whole mm).
  static std::vector<std::vector<std::pair<int, int>>> Strokes(const std::vector<DrawingRecord>& recs, int layer) {
    std::vector<std::vector<std::pair<int, int>>> strokes;
    int pen = -2;  // the aperture of the open stroke
    for (const DrawingRecord& r : recs) {
      if (r.layer != layer) continue;
      if (r.aperture == DrawingRecord::kStrokeStart) {
        strokes.emplace_back();
        pen = -1;
      } else if (pen == -1 || r.aperture == pen) {
        pen = r.aperture;
      } else {
        pen = -2;
        continue;
      }
      strokes.back().push_back({r.x / kMm, r.y / kMm});
    }
    return strokes;
  }
  static int Flashes(const std::vector<DrawingRecord>& recs, int slot, const NumberingLookup& lookup) {
    int n = 0;
    for (const DrawingRecord& r : recs) {
      if (r.layer != slot || r.aperture < 0) continue;
      for (const auto& [key, number] : lookup.numbers)
        if (number == r.aperture && std::get<0>(key) == 0) ++n;
    }
    return n;
  }
  void ClearLinesAndTexts() {
    doc->m_pLines->SelectAll(true);
    doc->m_pLines->DeleteSelected();
    doc->m_pTexts->SelectAll(true);
    doc->m_pTexts->DeleteSelected();
  }
  NumberingLookup pens{doc->GetCacheLibrary().GetPadStacks()};
};

TEST_F(DrawingGatherTest, LineRunsSplitWherePenOrLayerChanges) {
  CDrawRecArray& lines = *doc->m_pLines;
  const int wide = lines.AddPenWidth(MmToUnits(0.5));
  // The fixture's silkscreen line (2,2)-(8,2)-(8,6), then one polyline whose pen changes midway,
  // and a move as the last vertex, which starts nothing.
  lines.AddPoint(10 * kMm, 10 * kMm, 21, 0, 0);
  lines.AddPoint(12 * kMm, 10 * kMm, 21, 1, 0);
  lines.AddPoint(14 * kMm, 10 * kMm, 21, wide, 0);
  lines.AddPoint(16 * kMm, 10 * kMm, 21, wide, 0);
  lines.AddPoint(30 * kMm, 30 * kMm, 21, 0, 0);
  Job().GetRecord(1)->SetNoBorder(true);
  const auto recs = Gather(1);
  using S = std::vector<std::pair<int, int>>;
  const auto strokes = Strokes(recs, 21);
  ASSERT_GE(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], (S{{2, 2}, {8, 2}, {8, 6}}));
  EXPECT_EQ(strokes[1], (S{{10, 10}, {12, 10}}));
  EXPECT_EQ(strokes[2], (S{{12, 10}, {14, 10}, {16, 10}}));  // the second starts where the pen changed
}

TEST_F(DrawingGatherTest, ComponentOutlinesTurnWithThePartAndChangeStrokeWithThePen) {
  CShapeLib& lib = *doc->m_pCacheLib;
  const int thick = lib.AddPen(MmToUnits(0.4));
  const int shape = lib.AddShape("BOX").value();
  const auto word = [](int pen) { return static_cast<uint16_t>((21 << 4) | pen); };
  lib.AddShapeLine(shape, 0, 0, word(0));
  lib.AddShapeLine(shape, 2 * kMm, 0, word(1));
  lib.AddShapeLine(shape, 2 * kMm, 2 * kMm, word(thick));
  AddComponent(shape, "B1", "box", 40 * kMm, 10 * kMm, 90000, false);
  Job().GetRecord(1)->SetNoBorder(true);
  ClearLinesAndTexts();
  const auto strokes = Strokes(Gather(1), 21);
  using S = std::vector<std::pair<int, int>>;
  // R1's and R2's outlines come first; the box turned a quarter: (x, y) -> (y, -x).
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_EQ(strokes[2], (S{{40, 10}, {40, 8}}));
  EXPECT_EQ(strokes[3], (S{{40, 8}, {42, 8}}));
}

TEST_F(DrawingGatherTest, TracksStartAtTheirFirstPointAndEveryPenOfEveryNetIsWritten) {
  CNetArray& nets = *doc->m_pNets;
  CNet& extra = *nets.GetNet(nets.AddNet("WIDE"));
  // A net whose pen table is longer than net 0's: its widest track is still written.
  for (int w = 1; extra.GetPenCount() < CNet::kMaxPens; ++w) extra.FindOrAddPen(MmToUnits(0.013 * w + 0.001));
  const int last = extra.GetPenCount() - 1;
  ASSERT_GT(extra.GetPenCount(), nets.GetNet(0)->GetPenCount());
  extra.AddTrackPoint(1 * kMm, 1 * kMm, 1, last);  // a pen at point 0: the run starts there
  extra.AddTrackPoint(3 * kMm, 1 * kMm, 1, last);
  Job().GetRecord(0)->SetNoBorder(true);
  const auto strokes = Strokes(Gather(0), 1);
  using S = std::vector<std::pair<int, int>>;
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0], (S{{11, 10}, {20, 10}, {20, 20}, {25, 20}}));
  EXPECT_EQ(strokes[1], (S{{1, 1}, {1, 1}, {3, 1}}));
}

// The track runs come pen by pen, then slot by slot, then net by net, as a scan of every net for
// each pen and slot gives them: checked against that scan on nets of many pens whose runs start at
// moves, change layer and pen midway, meet vias, and use pens past their own table.
TEST_F(DrawingGatherTest, TrackRunsComeInTheOrderOfAScanPerPenAndSlot) {
  std::mt19937 rng(5);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  CNetArray& nets = *doc->m_pNets;
  for (int n = 0; n < 12; ++n) {
    CNet& net = *nets.GetNet(nets.AddNet("T" + std::to_string(n)));
    for (int w = 0; w < 1 + pick(6); ++w) net.FindOrAddPen(MmToUnits(0.1 + 0.05 * pick(10)));
    for (int k = 0; k < 60; ++k) {
      if (pick(9) == 0) {
        net.AddVia(pick(50 * kMm), pick(40 * kMm), via, 0, false);
        continue;
      }
      const int layers[] = {1, 2, 3, 26, 21};
      net.AddTrackPoint(pick(50 * kMm), pick(40 * kMm), layers[pick(5)], pick(net.GetPenCount() + 2));
    }
  }
  COutputRec& rec = *Job().GetRecord(0);
  rec.SetNoBorder(true);
  ClearLinesAndTexts();
  const std::vector<int> slots = {2, 1, 26, 1, 21};
  std::fill(std::begin(rec.m_aLayers), std::end(rec.m_aLayers), uint8_t{0});
  for (size_t i = 0; i < slots.size(); ++i) rec.m_aLayers[i] = static_cast<uint8_t>(slots[i]);

  NumberingLookup lookup(doc->GetCacheLibrary().GetPadStacks());
  DrawingGather gather(*doc, Job(), rec, lookup);
  gather.RunAperturePass();
  std::vector<DrawingRecord> out;
  std::vector<size_t> steps;
  gather.RunGatherPass(out, [&] { steps.push_back(out.size()); });
  ASSERT_GE(steps.size(), 2u);

  // The scan, pen by pen and slot by slot over every net.
  std::vector<DrawingRecord> scan;
  int penCount = 0;
  for (int n = 0; n < nets.GetSize(); ++n) penCount = std::max(penCount, nets.GetNet(n)->GetPenCount());
  for (int pen = 1; pen < penCount; ++pen) {
    for (int l : slots) {
      if (l > 16 && l != 26) continue;
      for (int n = 0; n < nets.GetSize(); ++n) {
        const CNet& net = *nets.GetNet(n);
        if (pen >= net.GetPenCount()) continue;
        for (int p = 0; p < net.GetPointCount();) {
          if (net.GetPoint(p).GetLayer() != l || net.GetPoint(p).GetPen() != pen) {
            ++p;
            continue;
          }
          const int ap = lookup.FindRoundAperture(net.GetPenWidth(pen) >> 1);
          const CPoint start = net.GetPointPos(p > 0 ? p - 1 : 0);
          scan.push_back({DrawingRecord::kStrokeStart, static_cast<uint8_t>(l), start.x, start.y});
          for (; p < net.GetPointCount() && net.GetPoint(p).GetLayer() == l && net.GetPoint(p).GetPen() == pen; ++p)
            scan.push_back({ap, static_cast<uint8_t>(l), net.GetPoint(p).x, net.GetPoint(p).y});
        }
      }
    }
  }
  ASSERT_GT(scan.size(), 300u);
  const auto same = [](const DrawingRecord& a, const DrawingRecord& b) {
    return a.aperture == b.aperture && a.layer == b.layer && a.x == b.x && a.y == b.y;
  };
  // The nets' part of the drawing: the track runs, then the flashes of vias (no stroke among them).
  ASSERT_GE(steps[1] - steps[0], scan.size());
  for (size_t i = 0; i < scan.size(); ++i) ASSERT_TRUE(same(out[steps[0] + i], scan[i])) << "record " << i;
  for (size_t i = steps[0] + scan.size(); i < steps[1]; ++i) EXPECT_NE(out[i].aperture, DrawingRecord::kStrokeStart);
}

TEST_F(DrawingGatherTest, PadsByNpthModeAndBottomSideSlots) {
  const struct {
    int mode;
    int topPads;  // flashes on slot 1 of the top film
    int slot2;    // flashes on slot 2 (bottom-side U1's pads)
  } cases[] = {{0, 6, 3}, {1, 5, 3}, {2, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Job().GetRecord(0)->SetNpthMode(c.mode);
    const auto recs = Gather(0);
    // Slot 1: R1, R2 (4), the via and the non-plated hole's ring.
    EXPECT_EQ(Flashes(recs, 1, pens), c.topPads);
    EXPECT_EQ(Flashes(recs, 2, pens), c.slot2);
  }
}

TEST_F(DrawingGatherTest, ComponentTextsGoToTheSilkscreenOfTheirSide) {
  doc->m_pComponents->CenterTextAll(0);
  Job().GetRecord(1)->SetShowReference(true);
  AddRecord("SILK BOTTOM", {22}).SetShowReference(true);
  ClearLinesAndTexts();
  Job().GetRecord(1)->SetNoBorder(true);
  Job().GetRecord(4)->SetNoBorder(true);
  const auto top = Gather(1);
  const auto bottom = Gather(4);
  // R1 and R2 on top, U1 (bottom side) on the bottom film only.
  EXPECT_GT(Strokes(top, 21).size(), 2u);
  EXPECT_GT(Strokes(bottom, 22).size(), 0u);
  for (const auto& s : Strokes(bottom, 22))
    for (auto [x, y] : s) EXPECT_NEAR(x, 30, 5) << "only U1's reference is on the bottom";
}

TEST_F(DrawingGatherTest, AMirroredTextIsTheMirrorImageAboutItsPosition) {
  Job().GetRecord(1)->SetNoBorder(true);
  CKyraxText text = *doc->m_pTexts->GetText(0);
  ClearLinesAndTexts();
  doc->m_pTexts->AddText(&text);
  const auto plain = Gather(1);
  text.SetMirror(true);
  ClearLinesAndTexts();
  doc->m_pTexts->AddText(&text);
  const auto mirrored = Gather(1);
  std::vector<std::pair<int, int>> a, b;
  const int x0 = 5 * kMm;
  for (const DrawingRecord& r : plain)
    if (r.layer == 21 && r.y > 30 * kMm) a.push_back({r.x - x0, r.y});
  for (const DrawingRecord& r : mirrored)
    if (r.layer == 21 && r.y > 30 * kMm) b.push_back({x0 - r.x, r.y});
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace writers_test

}  // namespace drawing_gather_test
