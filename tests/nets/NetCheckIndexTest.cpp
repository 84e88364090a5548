// The check of edited tracks looks only at the copper its index grids find near each new segment;
// on random boards it lists exactly what the plain scan of every pin, point and segment of every
// other net lists, in the same order.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DrcFixture.h"
#include "core/Drc1.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetErrorRec.h"

namespace net_check_index_test {

// The documented check, one net against the segment in the outline, as plainly as it reads.
bool ScanNet(const CNetArray& nets, const FakeDrcDocument& doc, const CDrc1& outline, int a, int j, int layer,
             std::vector<CNetErrorRec>& out) {
  const CNet& J = *nets.GetNet(j);
  const CPoint P = outline.GetSegmentStart(), Q = outline.GetSegmentEnd();
  CNetErrorRec rec;
  rec.layer = layer;
  rec.objectA = "Track";
  rec.netA = a;
  rec.netB = j;
  const auto overlaps = [&](int stack, int x, int y, bool mirrored, int rotation) {
    const CPad* pad = doc.GetPadStacks().GetPadOnSide(stack, layer, mirrored);
    return pad && outline.Overlaps(pad->GetShapeKind(), pad->GetRect(), x, y, mirrored, PadRotation(rotation, *pad),
                                   0) != 0;
  };
  for (const CmpPadRec& pin : J.GetPins()) {
    if (!overlaps(pin.padStack, pin.x, pin.y, pin.IsMirrored(), pin.rotation)) continue;
    rec.posB = CPoint(pin.x, pin.y);
    CDrc1::PointToSegment(P.x, P.y, Q.x, Q.y, pin.x, pin.y, &rec.posA);
    rec.objectB = CDrcGlobalTest::PinText(&doc, pin.component, pin.pad);
    out.push_back(rec);
    return true;
  }
  const std::vector<NetRec>& pts = J.GetPoints();
  for (const NetRec& p : pts) {
    if (!p.IsPadPoint() || !overlaps(p.GetPadStack(), p.x, p.y, p.IsMirrored(), p.GetRotation())) continue;
    rec.posB = CPoint(p.x, p.y);
    CDrc1::PointToSegment(P.x, P.y, Q.x, Q.y, p.x, p.y, &rec.posA);
    rec.objectB = "Via";
    out.push_back(rec);
    return true;
  }
  for (size_t k = 1; k < pts.size(); ++k) {
    if (pts[k].GetPen() < 1 || pts[k].GetLayer() != layer) continue;
    const int w = static_cast<int>(static_cast<uint32_t>(J.GetPenWidth(pts[k].GetPen())) / 2u);
    const CPoint b1(pts[k - 1].x, pts[k - 1].y), b2(pts[k].x, pts[k].y);
    if (!outline.TouchesTrack(b1.x, b1.y, b2.x, b2.y, w)) continue;
    CDrcGlobalTest::MeetingPositions(P, Q, b1, b2, rec.posA, rec.posB);
    rec.objectB = "Track";
    out.push_back(rec);
    return true;
  }
  return false;
}

// Every new segment of net a against every other net; duplicates (same two places) once.
std::vector<CNetErrorRec> ScanAll(const CNetArray& nets, const FakeDrcDocument& doc, int a) {
  std::vector<CNetErrorRec> out;
  const CNet& A = *nets.GetNet(a);
  CDrc1 outline;
  for (int i = 1; i < A.GetPointCount(); ++i) {
    const NetRec& q = A.GetPoint(i);
    if (!A.IsPointNew(i) || q.IsPadPoint() || q.GetPen() < 1) continue;
    const CPoint p = A.GetPointPos(i - 1);
    const int half = static_cast<int>(static_cast<uint32_t>(A.GetPenWidth(q.GetPen())) / 2u);
    for (int j = 0; j < nets.GetSize(); ++j) {
      if (j == a) continue;
      outline.SetSegment(p.x, p.y, q.x, q.y, half + CNetArray::GetPairClearance(A, *nets.GetNet(j), doc));
      std::vector<CNetErrorRec> found;
      if (!ScanNet(nets, doc, outline, a, j, q.GetLayer(), found)) continue;
      const CNetErrorRec& r = found[0];
      bool listed = false;
      for (const CNetErrorRec& e : out) {
        listed = listed || (e.posA == r.posA && e.posB == r.posB) || (e.posA == r.posB && e.posB == r.posA);
      }
      if (!listed) out.push_back(r);
    }
  }
  return out;
}

class NetCheckIndexTest : public DrcFixture {};

TEST_F(NetCheckIndexTest, IndexedCheckListsWhatTheFullScanLists) {
  std::mt19937 rng(20261212);
  int withRecords = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    doc = FakeDrcDocument();
    nets = CNetArray();
    nets.SetDocument(&doc);
    doc.netList = &nets;
    for (int i = 1; i <= 64; ++i) doc.references.push_back("U" + std::to_string(i));
    const std::vector<int> stacks = RandomBoard::MakePadStacks(doc.padStacks);
    RandomBoard::Fill(rng, doc, nets, stacks);
    const int a = static_cast<int>(rng() % static_cast<unsigned>(nets.GetSize()));
    CNet& A = *nets.GetNet(a);
    for (int i = 0; i < A.GetPointCount(); ++i) A.SetPointNew(i, rng() % 2 == 0);

    const std::vector<CNetErrorRec> expected = ScanAll(nets, doc, a);
    nets.CheckEditedSegments(doc, a);
    ASSERT_EQ(nets.GetErrorCount(), static_cast<int>(expected.size()));
    for (int e = 0; e < nets.GetErrorCount(); ++e) {
      const CNetErrorRec& got = nets.GetError(e);
      EXPECT_EQ(got.posA, expected[e].posA);
      EXPECT_EQ(got.posB, expected[e].posB);
      EXPECT_EQ(got.netB, expected[e].netB);
      EXPECT_EQ(got.objectB, expected[e].objectB);
      EXPECT_EQ(got.layer, expected[e].layer);
    }
    // The grids made for the check are gone: the next edit may move what they index.
    for (int j = 0; j < nets.GetSize(); ++j) EXPECT_EQ(nets.GetNet(j)->GetPointGrid(), nullptr);
    withRecords += expected.empty() ? 0 : 1;
  }
  // The boards are crowded enough that most checks find something.
  EXPECT_GT(withRecords, 50);
}

// A component moved after the boxes were made leaves its pin outside its net's box; the check
// still finds the pin under the new segment.
TEST_F(NetCheckIndexTest, PinMovedSinceTheBoxesWereMadeIsFound) {
  const int via = doc.AddVia("VIA", 30000);
  const int a = AddNet("A");
  const int b = AddNet("B");
  AddPin(b, 0, 0, 40 * kMm, 40 * kMm, via);
  Boxes();
  nets.GetNet(b)->MovePins(0, 0, -35 * kMm, -40 * kMm);  // now at (5 mm, 0)
  AddTrack(a, 0, 0, 10 * kMm, 0, 1, 20000);
  nets.CheckEditedSegments(doc, a);
  ASSERT_EQ(nets.GetErrorCount(), 1);
  EXPECT_EQ(nets.GetError(0).posB, CPoint(5 * kMm, 0));
}

}  // namespace net_check_index_test
