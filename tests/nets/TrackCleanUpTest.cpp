// Straightening a track and the clean-up after loading, against the algorithms as they were
// written first (one point deleted from the list at a time) on generated nets: the same points in
// the same order, the same selection counters, cursor, dirty flags and result.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SameNets.h"
#include "core/Geometry.h"
#include "nets/Net.h"
#include "platform/Archive.h"

namespace track_clean_up_test {

// --- The first algorithms, transcribed on the net's public operations ---

bool SamePos(const NetRec& a, const NetRec& b) { return a.x == b.x && a.y == b.y; }

int FirstOptimizeTrack(CNet& net, int i) {
  if (net.GetPointCount() == 0 || net.GetPoint(i).IsPadPoint()) return i;
  const int first = net.GetTrackStart(i);
  int last = net.GetTrackEnd(i);
  for (;;) {
    int removed = 0;
    for (int k = first; k < last; ++k) {
      while (k < last && SamePos(net.GetPoint(k + 1), net.GetPoint(k))) {
        net.DeletePoint(k + 1);
        --last;
        ++removed;
      }
      while (k + 1 < last) {
        const NetRec a = net.GetPoint(k);
        const NetRec b = net.GetPoint(k + 1);
        const NetRec c = net.GetPoint(k + 2);
        if (PointAngle1000(a.x, a.y, b.x, b.y) != PointAngle1000(b.x, b.y, c.x, c.y) || b.GetPen() != c.GetPen()) {
          break;
        }
        net.DeletePoint(k + 1);
        --last;
        ++removed;
      }
    }
    if (first == last) {
      net.DeletePoint(first);
      break;
    }
    if (removed == 0) break;
  }
  net.SetCursor(net.GetCursor());
  return last;
}

void FirstCleanUpTracks(CNet& net) {
  while (net.GetPointCount() > 0 && net.GetPoint(0).GetPen() >= 1) net.DeletePoint(0);
  int i = 0;
  while (i < net.GetPointCount()) {
    const int next = net.FindNextTrackPoint(i);
    if (next < 0 || net.GetPoint(next).IsPadPoint()) break;
    const int first = net.GetTrackStart(next);
    const int last = net.GetTrackEnd(next);
    if (first == last) {
      net.DeletePoint(first);
      i = first;
      continue;
    }
    const int countBefore = net.GetPointCount();
    FirstOptimizeTrack(net, first);
    if (net.GetPointCount() == countBefore - (last - first + 1)) {
      i = first;
    } else {
      i = net.GetTrackEnd(first) + 1;
    }
  }
}

// --- Generated nets ---

// Runs of 1 to 8 points on a 4 x 4 grid (so that repeats and straight stretches are common), some
// points a unit off it (stretches nearly straight, whose angles may still agree), with pens 1 and
// 2, pad points, segment ends after pad points and at the start, some points selected. The grid's
// spacing sets how far a unit turns a stretch: on the finest grid by a twentieth of a degree, on
// the middle one by about the least turn that is told apart without the arc tangent, on the
// widest by less than a thousandth of a degree.
constexpr int kSpacings[] = {1000, 10000, 10000000};

CNet MakeNet(std::mt19937& rng, int spacing) {
  CNet net("N");
  net.SetPenTable({0, 20000, 30000});
  const auto coord = [&rng, spacing] {
    const int off = rng() % 8 == 0 ? static_cast<int>(rng() % 3) - 1 : 0;
    return static_cast<int>(rng() % 4) * spacing + off;
  };
  if (rng() % 4 == 0) net.InsertTrackPoint(0, coord(), coord(), 1, 1);
  const int items = static_cast<int>(rng() % 12);
  for (int item = 0; item < items; ++item) {
    if (rng() % 4 == 0) {
      net.AddVia(coord(), coord(), 1, 0, false);
      if (rng() % 3 == 0) net.InsertTrackPoint(net.GetPointCount(), coord(), coord(), 1, 1);
      continue;
    }
    const int length = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < length; ++k) {
      net.InsertTrackPoint(net.GetPointCount(), coord(), coord(), 1, k == 0 ? 0 : 1 + static_cast<int>(rng() % 2));
    }
  }
  for (int i = 0; i < net.GetPointCount(); ++i) {
    if (rng() % 3 == 0) net.SelectPoint(i, true);
  }
  net.SetCursor(static_cast<int>(rng() % 20));
  net.SetRatsnestDirty(false);
  net.SetSubNetsDirty(false);
  return net;
}

TEST(TrackCleanUpTest, StraighteningGivesWhatTheFirstAlgorithmGave) {
  std::mt19937 rng(20201);
  for (int round = 0; round < 9000; ++round) {
    SCOPED_TRACE(round);
    const CNet made = MakeNet(rng, kSpacings[round % 3]);
    if (made.GetPointCount() == 0) continue;
    const int i = static_cast<int>(rng() % static_cast<unsigned>(made.GetPointCount()));
    CNet first(made), now(made);
    const int want = FirstOptimizeTrack(first, i);
    ASSERT_EQ(now.OptimizeTrack(i, false), want);
    ExpectSameNet(now, first);
    if (HasFailure()) return;
  }
}

TEST(TrackCleanUpTest, CleanUpAfterLoadingGivesWhatTheFirstAlgorithmGave) {
  std::mt19937 rng(8036);
  for (int round = 0; round < 9000; ++round) {
    SCOPED_TRACE(round);
    const CNet made = MakeNet(rng, kSpacings[round % 3]);
    CNet first(made), now(made);
    FirstCleanUpTracks(first);
    now.CleanUpTracks();
    ExpectSameNet(now, first);
    if (HasFailure()) return;
  }
}

// The damaged files that made reading slow, read in one pass: many lone starts, and one long
// straight run with repeated points; both as the first algorithm leaves them.
TEST(TrackCleanUpTest, ManyLoneStartsAndALongStraightRunAreReadAsBefore) {
  CNet lone("LONE");
  for (int k = 0; k < 2000; ++k) lone.InsertTrackPoint(k, k * 1000, 0, 1, 0);
  lone.InsertTrackPoint(lone.GetPointCount(), 0, 5000, 1, 1);  // one real segment at the end
  CNet straight("STRAIGHT");
  for (int k = 0; k < 2000; ++k) straight.InsertTrackPoint(k, (k / 2) * 1000, 0, 1, k == 0 ? 0 : 1);
  for (CNet* made : {&lone, &straight}) {
    SCOPED_TRACE(made->GetName());
    // What is left in both: one segment.
    Archive out = Archive::ForStoring();
    made->Serialize(out);
    Archive in = Archive::ForLoading(out.TakeBytes());
    CNet read;
    read.Serialize(in);
    CNet first(*made);
    FirstCleanUpTracks(first);
    EXPECT_EQ(read.GetPoints(), first.GetPoints());
    EXPECT_EQ(read.GetPointCount(), 2);
  }
}

}  // namespace track_clean_up_test
