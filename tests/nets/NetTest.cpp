#include "nets/Net.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FakeNetDocument.h"
#include "core/Units.h"
#include "platform/Shell.h"

namespace net_test {

// --- The two records ---

TEST(NetRecTest, BitFieldsReadFromStoredWords) {
  struct Case {
    uint32_t flags;
    uint16_t attributes;
    int rotation, padStack, pen, layer;
    bool mirrored, selected, isNew, autoRouted;
  };
  const Case cases[] = {
      // A track point: pen 3 on layer 5.
      {0x00000000, 0x0053, 0, -1, 3, 5, false, false, false, false},
      // Pen 15 on layer 31, every flag bit set, rotation bits at their maximum.
      {0xFFFFFFFF, 0x01FF, 0x7FFFF, -1, 15, 31, true, true, true, true},
      // A pad point of padstack 511: its low bits are no pen and no layer.
      {0x00020000 | 90000, 0x03FF, 90000 | 0x20000, 511, -1, -1, false, false, false, false},
      {0x00080000 | 270000, 0x0200, 270000, 0, -1, -1, true, false, false, false},
      // Selected, new and autorouted alone.
      {0x00100000, 0x0010, 0, -1, 0, 1, false, true, false, false},
      {0x00400000, 0x0000, 0, -1, 0, 0, false, false, true, false},
      {0x01000000, 0x0000, 0, -1, 0, 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.attributes);
    NetRec r;
    r.flags = c.flags;
    r.attributes = c.attributes;
    EXPECT_EQ(r.GetRotation(), c.rotation);
    EXPECT_EQ(r.GetPadStack(), c.padStack);
    EXPECT_EQ(r.GetPen(), c.pen);
    EXPECT_EQ(r.GetLayer(), c.layer);
    EXPECT_EQ(r.IsPadPoint(), c.padStack >= 0);
    EXPECT_EQ(r.IsMirrored(), c.mirrored);
    EXPECT_EQ(r.IsSelected(), c.selected);
    EXPECT_EQ(r.IsNew(), c.isNew);
    EXPECT_EQ(r.IsAutoRouted(), c.autoRouted);
  }
}

TEST(NetRecTest, SettersChangeOnlyTheirField) {
  NetRec r;
  r.flags = 0xFEE80000;  // mirrored and other high bits, not selected
  r.attributes = 0x0157;  // layer 21, pen 7
  r.SetRotationBits(359999);
  EXPECT_EQ(r.flags, 0xFEE80000u | 359999u);
  r.SetSelectedBit(true);
  EXPECT_EQ(r.flags, 0xFEF80000u | 359999u);
  r.SetMirroredBit(false);
  EXPECT_EQ(r.flags, 0xFEF00000u | 359999u);
  r.SetRotationBits(0);
  EXPECT_EQ(r.flags, 0xFEF00000u);
  r.SetPenField(2);
  EXPECT_EQ(r.attributes, 0x0152);
  r.SetLayerField(3);
  EXPECT_EQ(r.attributes, 0x0032);
  r.SetPadStackWord(300);
  EXPECT_EQ(r.attributes, 0x0200 + 300);
}

TEST(NetRecTest, WritesTwentyLittleEndianBytesFieldByField) {
  NetRec r;
  r.flags = 0x01480000 | 12345;
  r.attributes = 0x0123;
  r.reserved1 = 0xBEEF;
  r.x = -2;
  r.y = 0x01020304;
  r.subNet = 0x0A0B;
  r.reserved2 = 0xCAFE;
  Archive ar = Archive::ForStoring();
  r.Write(ar);
  const uint32_t f = r.flags;
  const std::vector<uint8_t> expected = {
      uint8_t(f), uint8_t(f >> 8), uint8_t(f >> 16), uint8_t(f >> 24),  // flag word
      0x23, 0x01, 0xEF, 0xBE,                                           // attributes, reserved
      0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,                   // x, y
      0x0B, 0x0A, 0xFE, 0xCA};                                          // sub-net, reserved
  EXPECT_EQ(ar.Bytes(), expected);
  Archive in = Archive::ForLoading(expected);
  NetRec back;
  back.Read(in);
  EXPECT_EQ(back, r);
}

TEST(CmpPadRecTest, SubNetNumberKeepsTheMarkBit) {
  CmpPadRec pin;
  pin.subNetWord = 0x8000 | 5;
  EXPECT_EQ(pin.GetSubNet(), 5);
  EXPECT_TRUE(pin.IsMarked());
  pin.SetSubNet(0x7FFF);
  EXPECT_EQ(pin.subNetWord, 0xFFFF);
  pin.SetSubNet(0x8003);  // only 15 bits are the number
  EXPECT_EQ(pin.subNetWord, 0x8003);
  pin.subNetWord = 7;
  pin.SetSubNet(2);
  EXPECT_EQ(pin.subNetWord, 2);
}

// --- Construction ---

// The net stored and read back with a reserved word of its last point set, as a file may have held it.
CNet ReadBackWithAReservedWord(CNet& net) {
  Archive ar = Archive::ForStoring();
  net.Serialize(ar);
  std::vector<uint8_t> bytes = ar.TakeBytes();
  bytes[bytes.size() - 20 + 6] = 0x55;
  CNet loaded;
  Archive in = Archive::ForLoading(bytes);
  loaded.Serialize(in);
  return loaded;
}

TEST(NetTest, NewNetHasTheDefaults) {
  CNet net;
  EXPECT_EQ(net.GetName(), "NotNamed");
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 20000}));
  EXPECT_EQ(net.GetCurPen(), 1);
  EXPECT_EQ(net.GetMinWidth(), 20000);
  EXPECT_EQ(net.GetMaxWidth(), 250000);
  EXPECT_EQ(net.GetMinSpace(), 20000);
  EXPECT_EQ(net.GetGroup(), 0);
  EXPECT_EQ(net.GetFlags(), 0);
  EXPECT_EQ(net.GetCursor(), 0);
  EXPECT_FALSE(net.IsRatsnestDirty());
  EXPECT_FALSE(net.IsSubNetsDirty());
  EXPECT_EQ(net.GetPinGrid(), nullptr);
  EXPECT_EQ(CNet("GND").GetName(), "GND");
}

TEST(NetTest, RulesBringPenOneWithinThem) {
  EXPECT_EQ(CNet("A", MmToUnits(0.3), MmToUnits(2), MmToUnits(0.25)).GetPenWidth(1), 30000);
  EXPECT_EQ(CNet("B", 5000, 10000, 0).GetPenWidth(1), 10000);
  const CNet c("C", 10000, 50000, 7);
  EXPECT_EQ(c.GetPenWidth(1), 20000);
  EXPECT_EQ(c.GetMinSpace(), 7);
}

TEST(NetTest, CopyIsDeepWithoutGridsAndReservedWords) {
  CNet net("N");
  net.AddTrack(0, 0, 100, 0, 1, 1);
  net.AddPin(5, 6, 1, 2, 3, 0, false, 1);
  net.SelectPoint(1, true);
  net.SetGroup(7);
  net.SetCurSubNet(4);
  // A reserved word as a file may have held it.
  CNet loaded = ReadBackWithAReservedWord(net);
  ASSERT_EQ(loaded.GetPoint(1).reserved1, 0x55);

  const CNet copy(loaded);
  EXPECT_EQ(copy.GetPoint(1).reserved1, 0);
  EXPECT_EQ(copy.GetPointPos(1), CPoint(100, 0));
  EXPECT_EQ(copy.GetSelTrackPoints(), loaded.GetSelTrackPoints());

  CNet copy2(net);
  EXPECT_EQ(copy2.GetPins(), net.GetPins());
  EXPECT_EQ(copy2.GetGroup(), 7);
  EXPECT_EQ(copy2.GetCurSubNet(), 4u);
  EXPECT_EQ(copy2.GetSelectedCount(), 1);
  copy2.SetPointPos(0, 9, 9);
  EXPECT_EQ(net.GetPointPos(0), CPoint(0, 0));
}

// Undo snapshots keep a net's earlier copy only while it matches the net exactly: any copied member
// that differs must end the match, or an undo would bring back stale state.
TEST(NetTest, ADeselectedCopyMatchesUntilACopiedMemberChanges) {
  const auto make = [] {
    CNet net("N");
    net.AddTrack(0, 0, 100, 0, 1, 1);
    net.AddTrack(200, 0, 300, 50, 2, 1);
    net.AddPin(5, 6, 1, 2, 3, 0, false, 1);
    net.SetCursor(1);
    return net;
  };
  struct Case {
    const char* what;
    std::function<void(CNet&)> change;
  };
  const Case cases[] = {
      {"point position", [](CNet& n) { n.SetPointPos(1, 101, 0); }},
      {"point layer", [](CNet& n) { n.SetPointLayer(1, 3); }},
      {"point sub-net", [](CNet& n) { n.SetPointSubNet(0, 2); }},
      {"point new bit", [](CNet& n) { n.SetPointNew(0, !n.GetPoint(0).IsNew()); }},
      {"point autorouted bit", [](CNet& n) { n.SetPointAutoRouted(1, true); }},
      {"a point more", [](CNet& n) { n.AddTrackPoint(400, 0, 1, 1); }},
      {"pin added", [](CNet& n) { n.AddPin(7, 8, 2, 0, 3, 0, false, 1); }},
      {"pin sub-net", [](CNet& n) { n.SetPinSubNet(0, 1); }},
      {"pen width", [](CNet& n) { n.SetPenWidth(1, n.GetPenWidth(1) + 1); }},
      {"group", [](CNet& n) { n.SetGroup(9); }},
      {"name", [](CNet& n) { n.SetName("M"); }},
      {"flags", [](CNet& n) { n.SetFlag(CNet::kFlagRatsnestHidden, true); }},
      {"minimum width", [](CNet& n) { n.SetMinWidth(n.GetMinWidth() + 1); }},
      {"maximum width", [](CNet& n) { n.SetMaxWidth(n.GetMaxWidth() + 1); }},
      {"minimum space", [](CNet& n) { n.SetMinSpace(n.GetMinSpace() + 1); }},
      {"current pen", [](CNet& n) { n.SetCurPen(0); }},
      {"edit cursor", [](CNet& n) { n.SetCursor(0); }},
      {"ratsnest dirty", [](CNet& n) { n.SetRatsnestDirty(!n.IsRatsnestDirty()); }},
      {"sub-nets dirty", [](CNet& n) { n.SetSubNetsDirty(!n.IsSubNetsDirty()); }},
      {"sub-net count", [](CNet& n) { n.SetSubNetCount(5); }},
      {"current sub-net", [](CNet& n) { n.SetCurSubNet(3); }},
      {"extent and copper moved", [](CNet& n) { n.Offset(10, 0); }},
      {"track edit begun", [](CNet& n) { n.EditTrackStart(300, 50, 2, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNet net = make();
    CNet copy(net);
    copy.SelectAll(false);
    ASSERT_TRUE(net.MatchesDeselectedCopy(copy));
    c.change(net);
    EXPECT_FALSE(net.MatchesDeselectedCopy(copy));
  }

  // A selection and the reserved words a file may have held are no part of a copy.
  CNet net = make();
  CNet copy(net);
  copy.SelectAll(false);
  net.SelectPoint(1, true);
  EXPECT_TRUE(net.MatchesDeselectedCopy(copy));
  EXPECT_FALSE(CNet(net).MatchesDeselectedCopy(CNet(net))) << "a copy still selected is not deselected";
  CNet loaded = ReadBackWithAReservedWord(net);
  CNet loadedCopy(loaded);
  loadedCopy.SelectAll(false);
  EXPECT_TRUE(loaded.MatchesDeselectedCopy(loadedCopy));
}

// The match above must weigh everything a net stores: each byte of a stored net, changed, gives a net whose
// deselected copy stores otherwise, and that net is no match for the deselected copy of the first. So a field added
// to the file form and the copy cannot be left out of the match. The bytes a read puts right or a copy drops (the
// selection counters, which the read counts again, and the points' reserved words) are all that may come back alike.
TEST(NetTest, TheMatchWithACopyWeighsEveryStoredByte) {
  CNet net("N", 10000, 300000, 15000);
  net.FindOrAddPen(40000);
  net.AddTrack(0, 0, 100, 0, 1, 2);
  net.AddTrack(200, 0, 300, 50, 2, 1);
  ASSERT_TRUE(net.AddVia(150, 25, 3, 90000, true));
  net.SetFlag(CNet::kFlagRatsnestHidden, true);
  net.SetCursor(2);
  net.GrowBox(-10, -20);
  net.GrowBox(310, 60);
  const auto storeOf = [](const CNet& n) {
    Archive ar = Archive::ForStoring();
    const_cast<CNet&>(n).Serialize(ar);
    return ar.TakeBytes();
  };
  const std::vector<uint8_t> bytes = storeOf(net);
  const auto read = [](const std::vector<uint8_t>& from) -> std::optional<CNet> {
    CNet n;
    try {
      Archive in = Archive::ForLoading(from);
      n.Serialize(in);
    } catch (const ArchiveError&) {
      return std::nullopt;
    }
    return n;
  };
  const auto deselectedCopy = [](const CNet& n) {
    CNet copy(n);
    copy.SelectAll(false);
    return copy;
  };
  const std::optional<CNet> first = read(bytes);
  ASSERT_TRUE(first);
  const CNet firstCopy = deselectedCopy(*first);
  const std::vector<uint8_t> stored = storeOf(firstCopy);
  ASSERT_TRUE(first->MatchesDeselectedCopy(firstCopy));

  // The version byte (a net is written in the newest form); the counters after it and five words; the lowest byte
  // of each pen width, stored rounded to a micrometre; the points, the last records, with their reserved words
  // after the flags and attributes and at the end.
  std::set<size_t> putRight = {0};
  for (size_t k = 1 + 5 * 4; k < 1 + 7 * 4; ++k) putRight.insert(k);
  const size_t pens = 1 + 7 * 4 + 4 * 4 + 1 + net.GetName().size() + 4 + 2;
  for (int p = 0; p < net.GetPenCount(); ++p) putRight.insert(pens + 4 * static_cast<size_t>(p));
  const size_t points = bytes.size() - static_cast<size_t>(net.GetPointCount() * NetRec::kStoredSize);
  for (size_t p = points; p < bytes.size(); p += NetRec::kStoredSize)
    for (const size_t k : {6, 7, 18, 19}) putRight.insert(p + k);

  std::set<size_t> alike;
  for (size_t i = 0; i < bytes.size(); ++i) {
    bool weighed = false;
    for (const uint8_t bit : {uint8_t{0x01}, uint8_t{0x02}, uint8_t{0x10}}) {
      std::vector<uint8_t> changed = bytes;
      changed[i] ^= bit;
      const std::optional<CNet> other = read(changed);
      if (!other) {
        weighed = true;  // refused: nothing to weigh
        continue;
      }
      if (storeOf(deselectedCopy(*other)) == stored) continue;
      weighed = true;
      EXPECT_FALSE(other->MatchesDeselectedCopy(firstCopy)) << "byte " << i << " of " << bytes.size();
    }
    if (!weighed) alike.insert(i);
  }
  EXPECT_EQ(alike, putRight);
}

// --- Points ---

TEST(NetTest, RotationIsBroughtIntoOneTurn) {
  const std::pair<int, int> cases[] = {
      {-90000, 270000}, {360000, 0}, {720001, 1}, {359999, 359999}, {-720000, 0}, {INT32_MIN, 276352},
  };
  CNet net;
  ASSERT_TRUE(net.AddVia(0, 0, 1, 0, false));
  for (const auto& [angle, stored] : cases) {
    net.SetPointRotation(0, angle);
    EXPECT_EQ(net.GetPointRotation(0), stored) << angle;
  }
}

TEST(NetTest, ChangingTheMirrorNegatesTheRotation) {
  CNet net;
  ASSERT_TRUE(net.AddVia(0, 0, 1, 90000, false));
  net.SetPointMirror(0, false);  // no change, no negation
  EXPECT_EQ(net.GetPointRotation(0), 90000);
  net.SetPointMirror(0, true);
  EXPECT_TRUE(net.IsPointMirrored(0));
  EXPECT_EQ(net.GetPointRotation(0), 270000);
  EXPECT_TRUE(net.AddVia(0, 0, 1, 90000, true));
  EXPECT_EQ(net.GetPointRotation(1), 270000);
}

TEST(NetTest, PadStackIndexesOutsideNineBitsAreRefused) {
  CNet net;
  EXPECT_FALSE(net.AddVia(1, 2, 512, 0, false));
  EXPECT_FALSE(net.AddVia(1, 2, -1, 0, false));
  EXPECT_EQ(net.GetPointCount(), 0);
  ASSERT_TRUE(net.AddVia(1, 2, 511, 0, false));
  EXPECT_EQ(net.GetPointPadStack(0), 511);
  EXPECT_FALSE(net.SetPointPadStack(0, 1000));
  EXPECT_EQ(net.GetPointPadStack(0), 511);
  EXPECT_EQ(net.GetCursor(), 0);
}

TEST(NetTest, PenAndLayerFieldsStayInRange) {
  CNet net;
  for (int w = 1; w <= 14; ++w) net.FindOrAddPen(20000 + w * 1000);
  ASSERT_EQ(net.GetPenCount(), 16);
  net.AddTrackPoint(0, 0, 1, 0);
  net.SetPointPen(0, 20);
  EXPECT_EQ(net.GetPointPen(0), 15);
  net.SetPointPen(0, -3);
  EXPECT_EQ(net.GetPointPen(0), 0);
  net.SetPointLayer(0, 31);  // no such layer
  EXPECT_EQ(net.GetPointLayer(0), 1);
  net.SetPointLayer(0, 30);
  EXPECT_EQ(net.GetPointLayer(0), 30);

  // A pen past the table is kept (importers fill the table after the points) and reads as width 0
  // until the table reaches it.
  CNet small;
  small.AddTrackPoint(0, 0, 1, 3);  // the table has pens 0 and 1
  EXPECT_EQ(small.GetPointPen(0), 3);
  EXPECT_EQ(small.GetPointPenWidth(0), 0);
  small.SetPenTable({0, 20000, 25000, 30000});
  EXPECT_EQ(small.GetPointPenWidth(0), 30000);

  // A pad point's pen and layer bits belong to its padstack index.
  ASSERT_TRUE(small.AddVia(0, 0, 0x1FF, 0, false));
  small.SetPointPen(1, 0);
  small.SetPointLayer(1, 0);
  EXPECT_EQ(small.GetPointPadStack(1), 0x1FF);
  EXPECT_EQ(small.GetPointPenWidth(1), 0);
}

TEST(NetTest, NegativeIndexReadsPointZeroAndBadIndexesThrow) {
  CNet net;
  net.AddTrack(7, 8, 9, 10, 1, 1);
  EXPECT_EQ(net.GetPointPos(-1), CPoint(7, 8));
  EXPECT_THROW(net.GetPointPen(2), std::out_of_range);
  EXPECT_THROW(net.InsertPoint(3), std::out_of_range);
  EXPECT_THROW(net.SetPointPos(-1, 0, 0), std::out_of_range);
}

TEST(NetTest, AddingTracksAndPoints) {
  CNet net;
  net.SetCurSubNet(3);
  net.AddTrack(0, 0, 100, 0, 2, 1);
  EXPECT_EQ(net.GetCursor(), 1);
  EXPECT_EQ(net.GetPointPen(0), 0);
  EXPECT_EQ(net.GetPointPen(1), 1);
  EXPECT_EQ(net.GetPointLayer(0), 2);
  EXPECT_EQ(net.GetPointSubNet(1), 3);
  EXPECT_TRUE(net.IsPointNew(0));
  EXPECT_TRUE(net.IsRatsnestDirty());
  EXPECT_TRUE(net.IsSubNetsDirty());

  net.AddTrackPoint(100, 50, 2, 1);  // continues the track; sub-net stays 0
  EXPECT_EQ(net.GetCursor(), 2);
  EXPECT_EQ(net.GetPointSubNet(2), 0);
  net.AddRoutedTrack(0, 10, 0, 20, 3, 1);
  EXPECT_EQ(net.GetCursor(), 4);
  EXPECT_TRUE(net.IsPointAutoRouted(3));
  EXPECT_TRUE(net.IsPointAutoRouted(4));
  net.AddRoutedPoint(0, 30, 3, 1);
  EXPECT_EQ(net.GetCursor(), 5);
  EXPECT_TRUE(net.IsPointAutoRouted(5));
  EXPECT_FALSE(net.IsPointAutoRouted(2));
  ASSERT_TRUE(net.AddVia(50, 50, 4, 0, false));
  EXPECT_EQ(net.GetCursor(), 6);
  EXPECT_EQ(net.GetViaCount(), 1);
  EXPECT_EQ(net.GetTrackPointCount(), 6);
  EXPECT_EQ(net.GetBox(), CRect(0, 0, 100, 50));

  net.InsertTrackPoint(1, 50, 0, 2, 1);
  EXPECT_EQ(net.GetPointPos(1), CPoint(50, 0));
  EXPECT_EQ(net.GetPointSubNet(1), 3);
  EXPECT_TRUE(net.InsertPadPoint(0, 1, 1, 2, 45000, true));
  EXPECT_EQ(net.GetPointPadStack(0), 2);
  EXPECT_EQ(net.GetPointRotation(0), 360000 - 45000);
}

TEST(NetTest, RunsAreFoundByTheirPens) {
  CNet net;
  EXPECT_EQ(net.GetTrackEnd(0), -1);
  EXPECT_EQ(net.FindNextTrackPoint(0), -1);
  net.AddTrack(0, 0, 10, 0, 1, 1);    // 0, 1
  net.AddTrackPoint(20, 0, 1, 1);     // 2
  ASSERT_TRUE(net.AddVia(5, 5, 0, 0, false));  // 3
  net.AddTrack(0, 9, 10, 9, 1, 1);    // 4, 5
  ASSERT_TRUE(net.AddVia(6, 6, 0, 0, false));  // 6
  EXPECT_EQ(net.GetTrackStart(2), 0);
  EXPECT_EQ(net.GetTrackEnd(0), 2);
  EXPECT_EQ(net.GetTrackSize(1), 3);
  EXPECT_EQ(net.GetTrackStart(3), 3);
  EXPECT_EQ(net.GetTrackEnd(3), 3);
  EXPECT_EQ(net.GetTrackStart(5), 4);
  EXPECT_EQ(net.FindNextTrackPoint(3), 4);
  EXPECT_EQ(net.FindNextTrackPoint(6), 6);  // none: the last index
}

TEST(NetTest, DeletePointKeepsCountersAndCursor) {
  CNet net;
  EXPECT_FALSE(net.DeletePoint(0));
  net.AddTrack(0, 0, 10, 0, 1, 1);
  ASSERT_TRUE(net.AddVia(5, 5, 0, 0, false));
  net.SelectAll(true);
  EXPECT_EQ(net.GetSelPadPoints(), 1);
  EXPECT_EQ(net.GetSelTrackPoints(), 2);
  net.SetCursor(2);
  EXPECT_TRUE(net.DeletePoint(2));
  EXPECT_EQ(net.GetSelPadPoints(), 0);
  EXPECT_EQ(net.GetCursor(), 1);
  EXPECT_TRUE(net.DeletePoint(0));
  EXPECT_TRUE(net.DeletePoint(0));
  EXPECT_EQ(net.GetSelectedCount(), 0);
  EXPECT_EQ(net.GetCursor(), 0);
  EXPECT_EQ(net.GetCursorLayer(), -1);
}

TEST(NetTest, CursorIsClamped) {
  CNet net;
  net.SetCursor(5);
  EXPECT_EQ(net.GetCursor(), 0);
  net.AddTrack(0, 0, 10, 20, 4, 1);
  net.SetCursor(9);
  EXPECT_EQ(net.GetCursor(), 1);
  EXPECT_EQ(net.GetCursorPos(), CPoint(10, 20));
  EXPECT_EQ(net.GetCursorLayer(), 4);
  EXPECT_EQ(net.GetCursorPen(), 1);
  net.SetCursor(-4);
  EXPECT_EQ(net.GetCursor(), 0);
}

TEST(NetTest, SelectionCountersFollowTheBits) {
  CNet net;
  EXPECT_EQ(net.SelectAll(true), 0);
  net.AddTrack(0, 0, 10, 0, 1, 1);
  ASSERT_TRUE(net.AddVia(5, 5, 0, 0, false));
  EXPECT_TRUE(net.SelectPoint(2, true));
  EXPECT_FALSE(net.SelectPoint(2, true));
  EXPECT_EQ(net.GetSelPadPoints(), 1);
  EXPECT_TRUE(net.SelectPoint(0, true));
  EXPECT_EQ(net.GetSelTrackPoints(), 1);
  EXPECT_FALSE(net.SelectPoint(1, false));
  EXPECT_EQ(net.SelectAll(true), 3);
  EXPECT_EQ(net.SelectAll(false), 0);
  EXPECT_FALSE(net.IsPointSelected(2));
}

// --- Straightening ---

// One track through the given positions, each segment with the given pen (1 when none given).
CNet TrackThrough(const std::vector<CPoint>& pts, const std::vector<int>& pens = {}) {
  CNet net;
  net.FindOrAddPen(30000);
  for (size_t k = 0; k < pts.size(); ++k) {
    net.AddTrackPoint(pts[k].x, pts[k].y, 1, k == 0 ? 0 : (pens.empty() ? 1 : pens[k - 1]));
  }
  return net;
}

std::vector<CPoint> PositionsOf(const CNet& net) {
  std::vector<CPoint> v;
  for (int i = 0; i < net.GetPointCount(); ++i) v.push_back(net.GetPointPos(i));
  return v;
}

TEST(NetOptimizeTest, StraightensARun) {
  struct Case {
    const char* what;
    std::vector<CPoint> in;
    std::vector<int> pens;
    std::vector<CPoint> out;
    int result;
  };
  const Case cases[] = {
      {"a straight middle point goes", {{0, 0}, {100, 0}, {200, 0}, {200, 100}}, {}, {{0, 0}, {200, 0}, {200, 100}}, 2},
      {"a change of pen keeps the corner", {{0, 0}, {100, 0}, {200, 0}}, {1, 2}, {{0, 0}, {100, 0}, {200, 0}}, 2},
      {"two coincident points are no track", {{5, 5}, {5, 5}}, {}, {}, 0},
      // The repeated point hides the straight line from the first pass; the second pass finds it.
      {"passes repeat until nothing changes",
       {{0, 0}, {0, 100}, {0, 100}, {0, 200}, {100, 200}},
       {},
       {{0, 0}, {0, 200}, {100, 200}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNet net = TrackThrough(c.in, c.pens);
    EXPECT_EQ(net.OptimizeTrack(1, false), c.result);
    EXPECT_EQ(PositionsOf(net), c.out);
    EXPECT_LE(net.GetCursor(), std::max(net.GetPointCount() - 1, 0));
  }
}

TEST(NetOptimizeTest, ShiftAndPadPointsChangeNothing) {
  CNet net = TrackThrough({{0, 0}, {100, 0}, {200, 0}});
  EXPECT_EQ(net.OptimizeTrack(1, true), 1);
  EXPECT_EQ(net.GetPointCount(), 3);
  ASSERT_TRUE(net.AddVia(0, 0, 1, 0, false));
  EXPECT_EQ(net.OptimizeTrack(3, false), 3);
  EXPECT_EQ(net.GetPointCount(), 4);
  // Only the run of the point is touched.
  net.AddTrackPoint(0, 50, 1, 0);
  net.AddTrackPoint(0, 60, 1, 1);
  net.AddTrackPoint(0, 70, 1, 1);
  EXPECT_EQ(net.OptimizeTrack(5, false), 5);
  EXPECT_EQ(net.GetPointCount(), 6);
  EXPECT_EQ(net.GetPointPos(1), CPoint(100, 0));
}

// --- Pins ---

TEST(NetTest, PinsTakeTheirIndexAsSubNet) {
  CNet net;
  net.AddPin(10, 20, 3, 4, 5, 90000, true, 0x3);
  net.AddPin(30, 40, 3, 5, 6, 0, false, 0x1);
  const CmpPadRec& pin = net.GetPin(0);
  EXPECT_EQ(pin.x, 10);
  EXPECT_EQ(pin.component, 3);
  EXPECT_EQ(pin.pad, 4);
  EXPECT_EQ(pin.padStack, 5);
  EXPECT_EQ(pin.rotation, 90000);
  EXPECT_TRUE(pin.IsMirrored());
  EXPECT_EQ(pin.layerMask, 3u);
  EXPECT_EQ(net.GetPinSubNet(0), 0);
  EXPECT_EQ(net.GetPinSubNet(1), 1);

  CmpPadRec rec = net.GetPin(1);
  rec.subNetWord = 0x8009;
  net.AddPinRec(rec);
  EXPECT_EQ(net.GetPin(2).subNetWord, 2);
  EXPECT_EQ(net.GetPin(2).pad, 5);

  EXPECT_EQ(net.FindPin(3, 5), 1);
  EXPECT_EQ(net.FindPin(4, 5), -1);
  net.SetPin(1, 2, 3, 5, 9, 180000, true, 0x2);
  EXPECT_TRUE(net.IsRatsnestDirty());
  EXPECT_EQ(net.GetPin(1).x, 1);
  EXPECT_EQ(net.GetPin(1).padStack, 9);
  EXPECT_EQ(net.GetPin(2).x, 30);  // only the first pin of that pad
  net.MovePins(3, 5, 100, -10);
  EXPECT_EQ(net.GetPin(1).x, 101);
  EXPECT_EQ(net.GetPin(2).y, 30);
  EXPECT_EQ(net.GetPin(0).x, 10);

  net.GetPin(0).subNetWord = 0x8000;
  net.SetPinSubNet(0, 12);
  EXPECT_EQ(net.GetPin(0).subNetWord, 0x800C);
  EXPECT_EQ(net.GetPinSubNet(0), 12);
  net.RemoveAllPins();
  EXPECT_EQ(net.GetPinCount(), 0);
}

// --- Pens ---

// A net whose points use the given pens (0 starts, every other pen continues one long track).
CNet NetWithPens(const std::vector<uint32_t>& widths, const std::vector<int>& pointPens) {
  // Each pen first gets a width of its own index, so that twins can be made by replacing them.
  CNet net;
  net.ReplacePenWidth(20000, 1);
  for (size_t p = 2; p < widths.size(); ++p) net.FindOrAddPen(static_cast<int>(p));
  for (size_t p = 1; p < widths.size(); ++p) net.ReplacePenWidth(static_cast<int>(p), static_cast<int>(widths[p]));
  EXPECT_EQ(net.GetPenTable(), widths);
  int x = 0;
  for (int pen : pointPens) net.AddTrackPoint(x += 1000, 0, 1, pen);
  return net;
}

std::vector<int> PointPens(const CNet& net) {
  std::vector<int> pens;
  for (int i = 0; i < net.GetPointCount(); ++i) pens.push_back(net.GetPointPen(i));
  return pens;
}

TEST(NetPenTest, CurrentPenByWidthObeysTheRules) {
  CNet net;
  EXPECT_EQ(net.SetCurPenWidth(300000), 1);  // above the maximum
  EXPECT_EQ(net.SetCurPenWidth(10000), 1);   // below the minimum
  EXPECT_EQ(net.GetPenCount(), 2);
  EXPECT_EQ(net.SetCurPenWidth(40000), 2);
  EXPECT_EQ(net.GetCurPenWidth(), 40000);
  EXPECT_EQ(net.SetCurPenWidth(20000), 1);
  EXPECT_EQ(net.FindPen(40000), 2);
  EXPECT_EQ(net.FindPen(41000), -1);
  EXPECT_EQ(net.FindOrAddPen(40000), 2);
  net.SetCurPen(9);
  EXPECT_EQ(net.GetCurPen(), 2);
}

TEST(NetPenTest, ReplaceAndCount) {
  CNet net = NetWithPens({0, 20000, 30000, 20000}, {0, 1, 3, 2, 3});
  EXPECT_EQ(net.CountPenUse(20000), 1);  // the first pen of that width only
  EXPECT_EQ(net.CountPenUse(0), 1);      // pen 0: the track start
  EXPECT_EQ(net.CountPenUse(12345), 0);
  net.ReplacePenWidth(20000, 25000);
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 25000, 30000, 20000}));
  net.ReplacePenWidth(0, 5000);  // pen 0 stays the pen-up entry
  EXPECT_EQ(net.GetPenWidth(0), 0);
}

TEST(NetPenTest, TableRebuilds) {
  const uint32_t w5 = MmToUnits(0.5), w25 = MmToUnits(0.25);
  {
    SCOPED_TRACE("sorting merges twin widths");
    CNet net = NetWithPens({0, w5, w25, w5}, {0, 1, 2, 3});
    net.SortPenTable();
    EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, w25, w5}));
    EXPECT_EQ(PointPens(net), (std::vector<int>{0, 2, 1, 2}));
  }
  {
    SCOPED_TRACE("deleting the only non-zero pen");
    CNet net = NetWithPens({0, 20000}, {0, 1, 1});
    net.DeletePen(1);
    EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 30000}));
    EXPECT_EQ(PointPens(net), (std::vector<int>{0, 0, 0}));
  }
  {
    SCOPED_TRACE("a deleted pen with a twin width maps to the twin");
    CNet net = NetWithPens({0, w5, 40000, w5}, {0, 1, 2, 3});
    net.DeletePen(1);
    EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 40000, w5}));
    EXPECT_EQ(PointPens(net), (std::vector<int>{0, 2, 1, 2}));
  }
  {
    SCOPED_TRACE("optimizing drops unused widths and lowers the current pen");
    CNet net = NetWithPens({0, 20000, 60000, 50000, 40000}, {0, 3, 4});
    net.SetCurPen(4);
    net.OptimizePenTable(true);
    EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 40000, 50000}));
    EXPECT_EQ(PointPens(net), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(net.GetCurPen(), 2);  // lowered, not remapped
  }
  {
    SCOPED_TRACE("optimizing without removal keeps every width");
    CNet net = NetWithPens({0, 60000, 20000}, {0, 2});
    net.OptimizePenTable(false);
    EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 20000, 60000}));
    EXPECT_EQ(PointPens(net), (std::vector<int>{0, 1}));
  }
}

TEST(NetPenTest, SixteenthPenIsTheLast) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CNet net;
  for (int p = 2; p < CNet::kMaxPens; ++p) ASSERT_EQ(net.FindOrAddPen(20000 + p * 1000), p);
  // Every pen in use: a 17th width cannot be given a pen.
  for (int p = 0; p < CNet::kMaxPens; ++p) net.AddTrackPoint(p * 100, 0, 1, p);
  net.SetCurPen(5);
  EXPECT_EQ(net.FindOrAddPen(99000), -1);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("at most 15 track widths"), std::string::npos);
  EXPECT_EQ(net.SetCurPenWidth(99000), 5);
  EXPECT_EQ(net.GetPenCount(), CNet::kMaxPens);
  EXPECT_EQ(shell.messages.size(), 2u);
}

TEST(NetPenTest, FullTableIsCompactedBeforeAWidthIsRefused) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CNet net;
  for (int p = 2; p < CNet::kMaxPens; ++p) net.FindOrAddPen(200000 - p * 1000);
  net.AddTrackPoint(0, 0, 1, 0);
  net.AddTrackPoint(100, 0, 1, 3);  // width 197000
  net.SetCurPen(9);                 // width 191000, used by no point
  ASSERT_EQ(net.GetPenCount(), 16);
  const int pen = net.FindOrAddPen(123000);
  EXPECT_TRUE(shell.messages.empty());
  // Kept: pen 0, the used pen, the current pen; then the new width.
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 191000, 197000, 123000}));
  EXPECT_EQ(pen, 3);
  EXPECT_EQ(net.GetPointPenWidth(1), 197000);
  EXPECT_EQ(net.GetCurPenWidth(), 191000);
}

// --- Box ---

TEST(NetTest, BoundingBoxHoldsAllCopper) {
  FakeNetDocument doc;
  CNet net;
  net.CalcBoundingBox(&doc);
  EXPECT_EQ(net.GetBox(), CRect(0, 0, 1, 1));

  const int square = doc.padStacks.AddPadStack("SQ", PAD_SQUARE, -50000, -50000, 50000, 50000, 0, 1,
                                               CPadStack::kUsageGeneral, 32);
  ASSERT_GE(square, 0);
  // Margins: the start (pen 0) the minimum space 20000, the end half its pen plus it, 30000.
  net.AddTrack(1000000, 1000000, 2000000, 1000000, 1, 1);
  net.CalcBoundingBox(&doc);
  EXPECT_EQ(net.GetBox(), CRect(980000, 970000, 2030000, 1030000));

  // The square's mask pad (slot 17) is 0.1 mm larger: extent 60000 when upright.
  net.AddPin(0, 0, 0, 0, square, 0, false, 1);
  net.CalcBoundingBox(&doc);
  EXPECT_EQ(net.GetBox(), CRect(-60000, -60000, 2030000, 1030000));
  // Turned by 45 degrees its corners reach 60000 * sqrt(2).
  ASSERT_TRUE(net.AddVia(3000000, 0, square, 45000, false));
  net.CalcBoundingBox(&doc);
  EXPECT_EQ(net.GetBox().right, 3000000 + 84853);
  EXPECT_TRUE(net.IntersectsRect(CRect(3080000, -10, 3090000, 10)));
  EXPECT_FALSE(net.IntersectsRect(CRect(3090000, -10, 3100000, 10)));
}

}  // namespace net_test
