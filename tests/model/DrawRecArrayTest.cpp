/*
 * Tests the vertex record CDrawRec and the drawing array CDrawRecArray. A record packs pen (low
 * four bits), layer (next five bits) and a no-pen bit into a 16-bit attribute word, keeps its
 * selection in a flags bit, and reads and writes as 16 little-endian bytes. The array treats its
 * records as polylines that begin at a move or a pen-less vertex and keeps a pen-width table.
 * Reading sorts, merges and rounds widths, repairs out-of-range layers and pens and cleans the
 * drawing up. The clean-up is checked against a one-removal-at-a-time model, and drawing is
 * checked segment by segment.
 */
#include "model/DrawRecArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "core/DesignVersions.h"
#include "core/Geometry.h"
#include "model/DrawRecFixture.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"
#include "platform/Text.h"

using namespace drawrec_test;

namespace draw_rec_array_test {

// Serialize reads and writes the current design version's form unless a test names an older one.
constexpr int32_t kVersion = kDesignVersionCurrent;

// --- The vertex record ---

TEST(DrawRecTest, AttributeWordGivesPenLayerAndNoPen) {
  struct Case {
    uint16_t attr;
    int pen;
    int layer;
  };
  // Worked example: 0x0153 holds pen 3 in its low four bits and 0x15 = 21 in bits 4 to 8. 0x01F1
  // reads as layer 31 although the setters never store it.
  const Case cases[] = {
      {0x0000, 0, 0}, {0x0153, 3, 21}, {0x01EF, 15, 30}, {0x01F1, 1, 31},
      {0x0200, -1, -1}, {0x0357, -1, -1},  // bit 9: neither pen nor layer, whatever else is set
      {0xFC12, 2, 1},                      // bits 10-15 do not leak into pen or layer
  };
  for (const Case& c : cases) {
    CDrawRec r;
    r.attr = c.attr;
    EXPECT_EQ(r.GetPen(), c.pen) << std::hex << c.attr;
    EXPECT_EQ(r.GetLayer(), c.layer) << std::hex << c.attr;
    // HasPen is false exactly when bit 9 turns the pen into -1.
    EXPECT_EQ(r.HasPen(), c.pen >= 0);
  }
}

TEST(DrawRecTest, SettersKeepOtherBitsAndClampToWhatExists) {
  CDrawRec r;
  // Bits 10 to 15 are preset so the checks show that the setters write only their own fields: pen
  // 7 and layer 22 give 0xFC00 | 0x7 | 0x160.
  r.attr = 0xFC00;
  r.SetPen(7);
  r.SetLayer(22);
  EXPECT_EQ(r.attr, 0xFC00 | 7 | (22 << 4));
  r.SetPen(16);  // a pen above 15 is stored as 15
  EXPECT_EQ(r.GetPen(), 15);
  // A negative pen clamps up to 0.
  r.SetPen(-3);
  EXPECT_EQ(r.GetPen(), 0);
  r.SetLayer(31);  // no layer 31 exists
  EXPECT_EQ(r.GetLayer(), 30);
  EXPECT_EQ(r.attr & 0xFC00, 0xFC00);

  // The selection bit is 0x100000 in flags; setting and clearing it leaves the other flag bit,
  // 0x1, alone.
  r.flags = 0x1;
  r.SetSelected(true);
  EXPECT_EQ(r.flags, 0x100001u);
  EXPECT_TRUE(r.IsSelected());
  r.SetSelected(false);
  EXPECT_EQ(r.flags, 0x1u);
}

TEST(DrawRecTest, SixteenBytesLittleEndianFieldByField) {
  // As the expectations read them, bytes 0-3 hold the flags, 4-5 the block, 6-7 the attribute
  // word, 8-11 x and 12-15 y, each with the least significant byte first.
  const uint8_t bytes[16] = {0x01, 0x00, 0x10, 0x80, 0x34, 0x12, 0x62, 0x01,
                             0xFB, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
  CDrawRec r;
  r.Read(bytes);
  EXPECT_EQ(r.flags, 0x80100001u);
  EXPECT_EQ(r.block, 0x1234);
  EXPECT_EQ(r.GetPen(), 2);
  EXPECT_EQ(r.GetLayer(), 22);
  EXPECT_EQ(r.x, -5);
  EXPECT_EQ(r.y, 0x01020304);
  EXPECT_TRUE(r.IsSelected());
  uint8_t out[16] = {};
  // Writing the record back must give the same 16 bytes, so nothing is lost or normalised in
  // between.
  r.Write(out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(bytes, bytes + 16));
}

// --- The array, its polylines and pens ---

TEST(DrawRecArrayTest, NewArrayHasSevenPensAndPenOne) {
  // A new array starts with seven widths: pen 0 of width 0 and pens 1 to 6 from 10000 to 30000,
  // with current pen 1. Asking for a pen past the table, here 7, gives width 0.
  const CDrawRecArray a;
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 10000, 12000, 15000, 18000, 20000, 30000}));
  EXPECT_EQ(a.GetCurPen(), 1);
  EXPECT_EQ(a.GetMode(), 1);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetSelCount(), 0);
  EXPECT_EQ(a.GetPenWidth(7), 0u);
}

TEST(DrawRecArrayTest, RunStartAndEnd) {
  // 0 M, 1 D, 2 D, 3 M (alone), 4 N, 5 D, 6 M, 7 D
  const CDrawRecArray a = Make({M(0, 0), D(1, 0), D(2, 0), M(3, 0), N(4, 0), D(5, 0), M(6, 0), D(7, 0)});
  struct Case {
    int n, start, end;
  };
  // A run starts at the nearest move or pen-less vertex at or before n and ends before the next
  // one. n -4 clamps to start 0, the lone move 3 is its own run, and n 9 past the last index gives
  // start 6 and end 9.
  const Case cases[] = {{-4, 0, 2}, {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 3, 3}, {4, 4, 5},
                        {5, 4, 5},  {6, 6, 7}, {7, 6, 7}, {9, 6, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(a.GetRunStart(c.n), c.start) << c.n;
    EXPECT_EQ(a.GetRunEnd(c.n), c.end) << c.n;
  }
  EXPECT_EQ(a.GetRunLength(3), 1);
  // Lengths count both ends: run 0..2 holds 3 vertices and run 3..3 holds 1.
  EXPECT_EQ(a.GetRunLength(1), 3);
  const CDrawRecArray empty;
  // On an empty array the end is -1 and the start is 0.
  EXPECT_EQ(empty.GetRunEnd(0), -1);
  EXPECT_EQ(empty.GetRunStart(5), 0);
}

TEST(DrawRecArrayTest, PenTableLookups) {
  CDrawRecArray a = Make({M(0, 0), D(1, 0, 2), D(2, 0, 2), M(3, 0), D(4, 0, 5)});
  // FindPenWidth needs the exact width: 15000 is pen 3, and 15001 matches no pen.
  EXPECT_EQ(a.FindPenWidth(0), 0);
  EXPECT_EQ(a.FindPenWidth(15000), 3);
  EXPECT_EQ(a.FindPenWidth(15001), -1);
  // AddPenWidth returns the existing pen for a known width (18000 is pen 4) and appends an unknown
  // width as pen 7.
  EXPECT_EQ(a.AddPenWidth(18000), 4);
  EXPECT_EQ(a.AddPenWidth(25000), 7);
  EXPECT_EQ(a.GetPenWidth(7), 25000u);
  // Use is counted per vertex: pen 2 draws two vertices, pen 0 is held by the two moves, and pen 4
  // by none.
  EXPECT_EQ(a.CountPenUse(2), 2);
  EXPECT_EQ(a.CountPenUse(0), 2);
  EXPECT_EQ(a.CountPenUse(4), 0);
}

// A drawing read from a current design file with this pen table.
CDrawRecArray WithPens(std::vector<uint32_t> pens, std::initializer_list<CDrawRec> recs, int curPen) {
  // Builds the current file form by hand, so the array comes out of the reading path with its
  // sorting, merging and rounding of widths. The layout is four header values, the record count,
  // the 16-byte records, the current pen, the pen count and the widths.
  Archive w = Archive::ForStoring();
  w.WriteInt32(0);
  w.WriteInt32(1);
  w.WriteInt32(0);
  w.WriteInt32(0);
  w.WriteInt32(static_cast<int32_t>(recs.size()));
  for (const CDrawRec& r : recs) {
    uint8_t b[16];
    r.Write(b);
    w.WriteBytes(b, 16);
  }
  w.WriteInt32(curPen);
  // WriteCount puts the pen count in 16 bits, as the exact bytes further down show, while each
  // width takes 32 bits.
  w.WriteCount(static_cast<uint32_t>(pens.size()));
  for (uint32_t p : pens) w.WriteUInt32(p);
  Archive r = Archive::ForLoading(w.TakeBytes());
  CDrawRecArray a;
  a.Serialize(r, kVersion);
  return a;
}

TEST(DrawRecArrayTest, OptimizePensMakesWidthsUniqueAscendingAndRenumbers) {
  ScriptedShell shell;
  ShellScope scope(shell);
  // Reading {0, 30000, 10000, 30000} sorts and merges it to {0, 10000, 30000} and renumbers. Old
  // pens 1 and 3 (30000) become pen 2, old pen 2 (10000) becomes pen 1, and current pen 3 is
  // lowered to the last pen, 2.
  const CDrawRecArray a =
      WithPens({0, 30000, 10000, 30000}, {M(0, 0), D(0, 500, 1), D(0, 900, 2), D(700, 900, 3)}, 3);
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 10000, 30000}));
  EXPECT_EQ(Text(a), "M0,0 D2:0,500 D1:0,900 D2:700,900");
  EXPECT_EQ(a.GetCurPen(), 2);  // lowered to the last pen
  // Merging widths shows no message.
  EXPECT_TRUE(shell.messages.empty());
}

TEST(DrawRecArrayTest, OptimizePensKeepsADrawingPenAndRaisesCurrentPen) {
  CDrawRecArray a = Make({M(0, 0)});
  for (int i = 0; i < 6; ++i) a.DeletePen(1);  // the last one leaves the 0.3 mm minimum
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 30000}));
  // Current pen 0 is the move pen. OptimizePens raises it to 1, the only drawing pen, and keeps
  // both widths.
  a.SetCurPen(0);
  a.OptimizePens();
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 30000}));
  EXPECT_EQ(a.GetCurPen(), 1);

  ScriptedShell shell;
  ShellScope scope(shell);
  // A file with an empty pen table still reads as pen 0 plus a 20000 drawing pen, with current pen
  // 1.
  const CDrawRecArray b = WithPens({}, {M(0, 0), M(0, 500)}, 0);
  EXPECT_EQ(b.GetPens(), (std::vector<uint32_t>{0, 20000}));
  EXPECT_EQ(b.GetCurPen(), 1);
}

TEST(DrawRecArrayTest, DeletePenTurnsItsVerticesIntoMoves) {
  CDrawRecArray a = Make({M(0, 0), D(1, 0, 2), D(2, 0, 3), D(3, 0, 7), D(4, 0, 6)});
  // The 99 width sits after pen 6 for now; deleting a pen re-sorts the table and moves it to pen
  // 1.
  a.AddPenWidth(99);  // pen 7, the thinnest
  a.SetCurPen(6);
  a.DeletePen(3);  // 0.15 mm has no twin: vertex 2 becomes a move
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 99, 10000, 12000, 18000, 20000, 30000}));
  // After the sort, 12000 goes from pen 2 to pen 3, 99 goes from pen 7 to pen 1, and 30000 stays
  // pen 6, so current pen 6 still names 30000.
  EXPECT_EQ(Text(a), "M0,0 D3:1,0 M2,0 D1:3,0 D6:4,0");
  EXPECT_EQ(a.GetCurPen(), 6);
  // Deleting pen 6, the last one, lowers the current pen from 6 to 5.
  a.DeletePen(6);
  EXPECT_EQ(a.GetCurPen(), 5);  // lowered to the last pen
  a.SetCurPen(0);
  a.DeletePen(5);
  EXPECT_EQ(a.GetCurPen(), 0);  // deleting a pen never raises the current pen
}

TEST(DrawRecArrayTest, DeletePenMovesItsVerticesToAnEqualWidth) {
  ScriptedShell shell;
  ShellScope scope(shell);
  // Rounding on reading makes 12345 a twin of 12300.
  CDrawRecArray a = WithPens({0, 12300, 12345, 20000}, {M(0, 0), D(1, 0, 1), D(2, 0, 2), D(2, 5, 3)}, 1);
  // Twins that rounding creates on reading are not merged: 12300 and 12345 stay two pens that now
  // share one width.
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 12300, 12300, 20000}));
  // Deleting pen 2 moves its vertex to pen 1 of the same width instead of turning it into a move,
  // and pen 3 renumbers to 2.
  a.DeletePen(2);
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 12300, 20000}));
  EXPECT_EQ(Text(a), "M0,0 D1:1,0 D1:2,0 D2:2,5");
}

TEST(DrawRecArrayTest, PenAndLayerOfPolylinesAndSelection) {
  CDrawRecArray a = Make({M(0, 0), D(1, 0), M(5, 5), D(6, 5, 2), D(7, 5, 3), M(9, 9), D(9, 8)});
  // With vertex 3 current, SetRunPen and SetRunLayer act on its whole polyline, indices 2 to 4.
  // The drawing vertices take pen 4 and all three take layer 27, while the move keeps no pen and
  // the other polylines stay as they were.
  a.SetCurPoint(3);
  a.SetRunPen(4);
  a.SetRunLayer(27);
  EXPECT_EQ(Text(a), "M0,0 D1:1,0 M5,5@27 D4:6,5@27 D4:7,5@27 M9,9 D1:9,8");
  a.SelectPoint(4, true);
  a.SelectPoint(5, true);
  EXPECT_TRUE(a.SetPenWidthSelected(12345));  // a new width: appended as pen 7; the move keeps pen 0
  EXPECT_EQ(a.GetPenWidth(7), 12345u);
  // The move at 5 shows as selected but stays a move; only vertex 4 takes the new pen 7.
  EXPECT_EQ(Text(a), "M0,0 D1:1,0 M5,5@27 D4:6,5@27 D7:7,5*@27 M9,9* D1:9,8");
}

// A record names pens 0..15 only: a 17th width is refused, not drawn in pen 15's width.
TEST(DrawRecArrayTest, AWidthNoRecordCouldNameFindsNoPen) {
  CDrawRecArray a = Make({M(0, 0), Sel(D(1, 0))});
  // Pens are added until the table holds kMaxPen + 1 entries, the most a record can name.
  while (a.GetPenCount() <= CDrawRec::kMaxPen) {
    ASSERT_GE(a.AddPenWidth(1000 + static_cast<uint32_t>(a.GetPenCount())), 0);
  }
  const std::string before = Text(a);
  EXPECT_EQ(a.AddPenWidth(a.GetPenWidth(CDrawRec::kMaxPen)), CDrawRec::kMaxPen) << "a width there is still found";
  // Any other new width is refused with -1, and SetPenWidthSelected fails without touching the
  // selected vertex.
  EXPECT_EQ(a.AddPenWidth(99999), -1);
  EXPECT_FALSE(a.SetPenWidthSelected(99999));
  EXPECT_EQ(a.GetPenCount(), CDrawRec::kMaxPen + 1);
  // Neither refused call changed the drawing.
  EXPECT_EQ(Text(a), before);
}

TEST(DrawRecArrayTest, CopyHasNothingSelected) {
  CDrawRecArray a = Make({M(0, 0), Sel(D(1, 0)), Sel(D(2, 0))});
  a.AddPenWidth(777);
  a.SetCurPoint(2);
  a.SetCurPen(3);
  // CountLayerUse fills the per-layer counts, and the copy is checked to carry them.
  a.CountLayerUse();
  const CDrawRecArray b(a);
  EXPECT_EQ(a.GetSelCount(), 2);
  // The copy keeps records, pens, current vertex and current pen but clears every selection bit,
  // so its count is 0 and no * appears.
  EXPECT_EQ(b.GetSelCount(), 0);
  EXPECT_EQ(Text(b), "M0,0 D1:1,0 D1:2,0");
  EXPECT_EQ(b.GetPens(), a.GetPens());
  EXPECT_EQ(b.GetCurPoint(), 2);
  EXPECT_EQ(b.GetCurPen(), 3);
  // All three vertices are on kSilk, so the copy reports 3 for it.
  EXPECT_EQ(b.GetLayerUse(kSilk), 3);
}

TEST(DrawRecArrayTest, CountLayerUse) {
  CDrawRecArray a = Make({M(0, 0, 22), D(1, 0, 1, 22), N(5, 5), D(6, 6), M(0, 0, 30), D(1, 1, 1, 30)});
  // Both layer-22 and both layer-30 vertices count, but for kSilk only D(6, 6) does: the pen-less
  // N has no layer, because bit 9 makes its layer -1.
  a.CountLayerUse();
  EXPECT_EQ(a.GetLayerUse(22), 2);
  EXPECT_EQ(a.GetLayerUse(kSilk), 1);
  EXPECT_EQ(a.GetLayerUse(30), 2);
  EXPECT_EQ(a.GetLayerUse(0), 0);
  EXPECT_EQ(a.GetLayerUse2(22), 0);
  EXPECT_EQ(a.GetLayerUse(31), 0);
}

// --- The file form ---

TEST(DrawRecArrayFileTest, WritesExactBytes) {
  // As the bytes show, (-5, 7, 21, 0, 3) gives x -5, y 7, layer 21 with pen 0, and block 3.
  CDrawRecArray a;
  a.AddPoint(-5, 7, 21, 0, 3);
  a.AddPoint(0x01020304, -1, 22, 2, 0);
  a.SelectPoint(1, true);
  a.SetCurPoint(1);
  Archive w = Archive::ForStoring();
  a.Serialize(w, kVersion);
  ArchiveBytes expect;
  expect.I32(1).I32(1).I32(0).I32(1).I32(2);
  expect.Append({0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x50, 0x01, 0xFB, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00});
  // The second record's flags carry 0x00100000 from SelectPoint, and its attribute 0x0162 is pen 2
  // on layer 22.
  expect.Append({0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x62, 0x01, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
  // After the two records come the current pen, the pen count in 16 bits, and each width in 32
  // bits.
  expect.I32(1).U16(7);
  for (int32_t p : {0, 10000, 12000, 15000, 18000, 20000, 30000}) expect.I32(p);
  EXPECT_EQ(w.Bytes(), expect.b);

  ScriptedShell shell;
  ShellScope scope(shell);
  Archive r = Archive::ForLoading(w.TakeBytes());
  CDrawRecArray b;
  // Reading back must use up every byte and restore records, selection count, current vertex and
  // pens without a message.
  b.Serialize(r, kVersion);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(b.GetRecords(), a.GetRecords());
  EXPECT_EQ(b.GetSelCount(), 1);
  EXPECT_EQ(b.GetCurPoint(), 1);
  EXPECT_EQ(b.GetPens(), a.GetPens());
  EXPECT_TRUE(shell.messages.empty());
}

TEST(DrawRecArrayFileTest, SavingRoundsWidthsInTheFileOnly) {
  CDrawRecArray a = Make({M(0, 0), D(100, 0, 7)});
  a.AddPenWidth(12345);
  const std::string before = Text(a);
  Archive w = Archive::ForStoring();
  a.Serialize(w, kVersion);
  EXPECT_EQ(a.GetPenWidth(7), 12345u);  // memory untouched
  EXPECT_EQ(Text(a), before);
  const std::vector<uint8_t>& bytes = w.Bytes();
  // The last four bytes hold the last width: 12345 is written as 12300, which the two low bytes
  // already show.
  const size_t last = bytes.size() - 4;
  EXPECT_EQ(bytes[last] | bytes[last + 1] << 8, 12300);

  ScriptedShell shell;
  ShellScope scope(shell);
  Archive r = Archive::ForLoading(w.TakeBytes());
  CDrawRecArray b;
  b.Serialize(r, kVersion);
  // Read back, the vertex's pen names the rounded width.
  EXPECT_EQ(b.GetPenWidth(b.GetPen(1)), 12300u);
}

TEST(DrawRecArrayFileTest, ReadingRoundsWidthsToMicrometres) {
  ScriptedShell shell;
  ShellScope scope(shell);
  // Widths round to the nearest 100: 12345 down to 12300, 12999 up to 13000 and 100009 down to
  // 100000.
  const CDrawRecArray a = WithPens({0, 12345, 12999, 100009}, {M(0, 0), D(5, 0, 1)}, 1);
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 12300, 13000, 100000}));
}

TEST(DrawRecArrayFileTest, OlderDesignReadsShortWidthsConvertsThenRounds) {
  // Version 8035: lengths in 1/256000 inch, pens as 16-bit entries.
  ArchiveBytes f;
  f.I32(0).I32(1).I32(0).I32(0).I32(3);
  f.Record(M(0, 0)).Record(D(256000, 0, 2)).Record(D(256000, 128000, 1));
  // In the old form the pen count and widths are 16-bit entries, here {0, 2555, 1000}.
  f.I32(1).U16(3).U16(0).U16(2555).U16(1000);
  ScriptedShell shell;
  ShellScope scope(shell);
  Archive r = Archive::ForLoading(f.b);
  CDrawRecArray a;
  a.Serialize(r, 8035);
  EXPECT_TRUE(r.AtEnd());
  // Sorted, still in the old unit.
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 1000, 2555}));
  // Sorting turned old pen 2 (1000) into pen 1 and old pen 1 (2555) into pen 2.
  EXPECT_EQ(Text(a), "M0,0 D1:256000,0 D2:256000,128000");
  a.ConvertOldUnits();
  // ConvertOldUnits scales coordinates from 256000 per inch to 2540000 per inch, so 256000 becomes
  // 2540000 and 128000 becomes 1270000.
  EXPECT_EQ(Text(a), "M0,0 D1:2540000,0 D2:2540000,1270000");
  // 2555 old units are 0.2535 mm: 0.25 mm. Rounding before converting would have taken the old
  // value for units (0.026 mm) and given 0.26 mm.
  EXPECT_EQ(a.GetPens(), (std::vector<uint32_t>{0, 10000, 25000}));
}

TEST(DrawRecArrayFileTest, BrokenCountsThrowAndLeaveTheArray) {
  struct Case {
    const char* what;
    ArchiveBytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"negative count", ArchiveBytes().I32(0).I32(1).I32(0).I32(0).I32(-1).I32(1).U16(0)});
  cases.push_back({"count beyond the file", ArchiveBytes().I32(0).I32(1).I32(0).I32(0).I32(3).Record(M(0, 0)).Record(D(1, 1))});
  cases.push_back({"huge count", ArchiveBytes().I32(0).I32(1).I32(0).I32(0).I32(0x7FFFFFFF)});
  cases.push_back({"pen count beyond the file", ArchiveBytes().I32(0).I32(1).I32(0).I32(0).I32(0).I32(1).U16(50).I32(0)});
  cases.push_back({"truncated pens", ArchiveBytes().I32(0).I32(1).I32(0).I32(0).I32(0).I32(1)});
  // The cases are a negative record count, three records promised but two given, a count of
  // 0x7FFFFFFF, a pen count of 50 with one width, and no pen count at all. Each must throw
  // ArchiveError and leave the array's two vertices and seven pens as they were.
  for (const Case& c : cases) {
    CDrawRecArray a = Make({M(1, 1), D(2, 2)});
    Archive r = Archive::ForLoading(c.bytes.b);
    EXPECT_THROW(a.Serialize(r, kVersion), ArchiveError) << c.what;
    EXPECT_EQ(Text(a), "M1,1 D1:2,2") << c.what;
    EXPECT_EQ(a.GetPenCount(), 7) << c.what;
  }
}

TEST(DrawRecArrayFileTest, LayersAndPensPastTheirTablesAreRepairedWithOneMessage) {
  CDrawRec layer31 = D(10, 0, 1);
  // This attribute puts the vertex on layer 31, past the last layer 30, with pen 1.
  layer31.attr = static_cast<uint16_t>(1 | (31 << 4));
  CDrawRec start31 = M(0, 0);
  start31.attr = static_cast<uint16_t>(31 << 4);
  ArchiveBytes f;
  f.I32(0).I32(1).I32(0).I32(0).I32(5);
  // Five records: two on layer 31, a move, a vertex with pen 9 in a table of three widths, and a
  // last vertex with pen 1.
  f.Record(start31).Record(layer31).Record(M(0, 5)).Record(D(10, 5, 9)).Record(D(20, 5, 1));
  f.I32(1).U16(3).I32(0).I32(10000).I32(20000);
  ScriptedShell shell;
  ShellScope scope(shell);
  Archive r = Archive::ForLoading(f.b);
  CDrawRecArray a;
  a.Serialize(r, kVersion);
  // The straight point of the repaired polyline goes in the clean-up as any other.
  EXPECT_EQ(Text(a), "M0,0@30 D1:10,0@30 M0,5 D1:20,5");
  // Both repairs share one message: layer 31 becomes 30 on two vertices, and pen 9 is replaced on
  // one. That replacement leaves (10, 5) a straight point of pen 1, which the clean-up removes.
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("2 vertices on a layer above 30"), std::string::npos);
  EXPECT_NE(shell.messages[0].text.find("1 vertices with a pen past the pen table of 3 entries"), std::string::npos);

  // A table with no drawing pen at all still gives the repaired vertices a width.
  ArchiveBytes g;
  // With a table of {0} only, the pen-4 vertex gets a newly added width 20000 as pen 1.
  g.I32(0).I32(1).I32(0).I32(0).I32(2).Record(M(0, 0)).Record(D(10, 0, 4)).I32(1).U16(0);
  Archive r2 = Archive::ForLoading(g.b);
  CDrawRecArray b;
  b.Serialize(r2, kVersion);
  EXPECT_EQ(Text(b), "M0,0 D1:10,0");
  EXPECT_EQ(b.GetPens(), (std::vector<uint32_t>{0, 20000}));
}

TEST(DrawRecArrayFileTest, ReadingRecountsTheSelectionAndClampsTheCurrentVertex) {
  ArchiveBytes f;
  // Whatever the header's values, the selection is recounted from the records (one selected
  // vertex) and the current vertex is clamped to the last index, 1.
  f.I32(99).I32(1).I32(0).I32(12).I32(2).Record(M(0, 0)).Record(Sel(D(10, 0))).I32(1).U16(2).I32(0).I32(10000);
  ScriptedShell shell;
  ShellScope scope(shell);
  Archive r = Archive::ForLoading(f.b);
  CDrawRecArray a;
  a.Serialize(r, kVersion);
  EXPECT_EQ(a.GetSelCount(), 1);
  EXPECT_EQ(a.GetCurPoint(), 1);
}

// --- Clean-up ---

TEST(DrawRecArrayOptimizeTest, CleansUpLoadedDrawings) {
  struct Case {
    const char* what;
    std::vector<CDrawRec> in;
    const char* out;
  };
  // A straight point goes only when both of its segments share a pen, while a repeated point goes
  // whatever its pen. A polyline reduced to one vertex, drawing vertices before any move, and lone
  // moves or trailing pen-less vertices all disappear.
  const Case cases[] = {
      {"straight points of one pen", {M(0, 0), D(1000, 0), D(2000, 0), D(3000, 0)}, "M0,0 D1:3000,0"},
      {"straight points of different pens stay", {M(0, 0), D(1000, 0, 1), D(2000, 0, 2)}, "M0,0 D1:1000,0 D2:2000,0"},
      {"a bend stays", {M(0, 0), D(1000, 0), D(1000, 1000)}, "M0,0 D1:1000,0 D1:1000,1000"},
      {"repeated point", {M(0, 0), D(1000, 0), D(1000, 0, 2), D(1000, 700)}, "M0,0 D1:1000,0 D1:1000,700"},
      {"collapses to a point", {M(0, 0), D(0, 0), D(0, 0), M(5, 5), D(6, 6)}, "M5,5 D1:6,6"},
      {"leading drawing vertices", {D(1, 1), D(2, 2), M(5, 5), D(6, 6)}, "M5,5 D1:6,6"},
      {"single-vertex polylines", {M(0, 0), D(1, 0), M(7, 7), M(8, 8), D(9, 9), N(4, 4)}, "M0,0 D1:1,0 M8,8 D1:9,9"},
      {"vertex without pen starts a polyline", {M(0, 0), D(1, 0), N(4, 4), D(4, 9)}, "M0,0 D1:1,0 N4,4 D1:4,9"},
      // The first pass leaves (1000,0) between two pen-1 segments once its twin of pen 2 is gone.
      {"needs a second pass", {M(0, 0), D(1000, 0, 1), D(1000, 0, 2), D(2000, 0, 1)}, "M0,0 D1:2000,0"},
  };
  // None of these drawings has a copper vertex, so each must finish without a message.
  for (const Case& c : cases) {
    ScriptedShell shell;
    ShellScope scope(shell);
    CDrawRecArray a = Make(c.in);
    a.OptimizeDrawing(false);
    EXPECT_EQ(Text(a), c.out) << c.what;
    EXPECT_TRUE(shell.messages.empty()) << c.what;
  }
}

TEST(DrawRecArrayOptimizeTest, CopperVerticesGoWithMessage617) {
  ScriptedShell shell;
  ShellScope scope(shell);
  // Copper is layers 0 to 16. The leading move on layer 1 is dropped quietly, and the three later
  // vertices on layers 16 and 0 are counted.
  CDrawRecArray a = Make({M(0, 0, 1), M(0, 0), D(5, 0), M(0, 9, 16), D(5, 9, 1, 16), D(6, 9, 1, 0), M(3, 3), D(3, 4)});
  a.SetCurPoint(7);
  a.OptimizeDrawing(false);
  EXPECT_EQ(Text(a), "M0,0 D1:5,0 M3,3 D1:3,4");
  ASSERT_EQ(shell.messages.size(), 1u);
  // The leading copper vertex is dropped without being counted.
  EXPECT_EQ(shell.messages[0].text, "Error: There are 3 points removed after optimizing of this drawing!");
  EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK));
  // Four vertices went, leaving four, so current vertex 7 is clamped to 3.
  EXPECT_EQ(a.GetCurPoint(), 3);
}

TEST(DrawRecArrayOptimizeTest, ShiftKeepsEveryPolylineButDropsSingleVertices) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CDrawRecArray a = Make({M(0, 0), D(1000, 0), D(1000, 0), D(2000, 0), M(9, 9)});
  // With shift, polylines are kept as they are, repeated point included, and only the lone move
  // M9,9 is dropped.
  a.OptimizeDrawing(true);
  EXPECT_EQ(Text(a), "M0,0 D1:1000,0 D1:1000,0 D1:2000,0");
  // With shift, OptimizeRun changes nothing and just returns the run's end, 3.
  EXPECT_EQ(a.OptimizeRun(1, true), 3);
  EXPECT_EQ(a.GetSize(), 4);
}

TEST(DrawRecArrayOptimizeTest, OptimizeRunReturnsTheEndOfWhatIsLeft) {
  ScriptedShell shell;
  ShellScope scope(shell);
  // Three polylines: M0,0 D9,9 at 0..1, the straight line with a twin point at 2..5, and M5,5 D5,5
  // at 6..7. The first call starts at vertex 4, inside the second polyline.
  CDrawRecArray a = Make({M(0, 0), D(9, 9), M(0, 0), D(1000, 0, 1), D(1000, 0, 2), D(2000, 0, 1), M(5, 5), D(5, 5)});
  a.SetCurPoint(7);
  EXPECT_EQ(a.OptimizeRun(4, false), 3);  // two passes leave M0,0 D2000,0 at 2..3
  EXPECT_EQ(a.GetPoint(4), CPoint(5, 5));
  EXPECT_EQ(a.OptimizeRun(4, false), 3);  // the polyline at 4 shrank to a point and went: start - 1
  EXPECT_EQ(Text(a), "M0,0 D1:9,9 M0,0 D1:2000,0");
  // The current vertex 7 is clamped as the array shrinks and ends at the last index, 3.
  EXPECT_EQ(a.GetCurPoint(), 3);
}

// The clean-up rule removing one vertex at a time, as written: each removal deselects the
// vertex and clamps the current vertex. A polyline's simplification reports the end of what is
// left of it, so the walk goes on exactly at the next polyline.
struct Literal : LiteralDrawing {
  // The number of messages the model shows: one for a clean-up that removed copper vertices.
  int messages = 0;

  CPoint P(int n) const { return r[static_cast<size_t>(n)].GetPoint(); }
  // Layers 0 to 16 count as copper; a pen-less vertex reports layer -1 and is never copper.
  bool OnCopper(int n) const { return r[static_cast<size_t>(n)].GetLayer() >= 0 && r[static_cast<size_t>(n)].GetLayer() <= 16; }
  // Models one polyline's clean-up at n and returns the index of its last remaining vertex, or
  // start - 1 when nothing is left.
  int OptimizeRun(int n, bool shift) {
    // With shift nothing is removed, and the run's end is the answer.
    if (shift) return RunEnd(n);
    const int s = RunStart(n);
    int e = RunEnd(n);
    int removed = 0;
    int k = s;
    while (k < e) {
      // A vertex equal to its predecessor goes whatever its pen, since its segment has zero
      // length.
      while (k < e && P(k + 1) == P(k)) {
        Remove(k + 1);
        --e;
        ++removed;
      }
      // While k, k+1 and k+2 head the same way and the two segments share a pen, k+1 is dropped.
      // The joined segment from k to k+2 is drawn in k+2's pen, which equals the removed vertex's
      // pen.
      while (k + 1 < e) {
        if (PointAngle1000(P(k).x, P(k).y, P(k + 1).x, P(k + 1).y) !=
            PointAngle1000(P(k + 1).x, P(k + 1).y, P(k + 2).x, P(k + 2).y)) {
          break;
        }
        if (Pen(k + 1) != Pen(k + 2)) break;
        Remove(k + 1);
        --e;
        ++removed;
      }
      ++k;
    }
    // A polyline down to one vertex is removed entirely. Returning start - 1 makes the caller's +
    // 1 land on whatever now sits at start.
    if (s == e) {
      Remove(s);
      e = s - 1;
    } else if (removed > 0) {
      // A removal can create new straight or repeated points, as in the second-pass case above, so
      // the run is cleaned again until a pass removes nothing.
      e = OptimizeRun(s, shift);
    }
    // Clamping after each run keeps the model's current vertex in range, as the array does.
    Clamp();
    return e;
  }
  void OptimizeDrawing(bool shift) {
    while (!r.empty() && (Pen(0) > 0 || OnCopper(0))) Remove(0);
    int count = 0;
    // Walking backwards keeps each removal from shifting vertices still to be checked.
    for (int n = Last(); n >= 0; --n) {
      if (OnCopper(n)) {
        Remove(n);
        ++count;
      }
    }
    // However many copper vertices went, the model counts one message.
    if (count > 0) ++messages;
    int j = 0;
    while (!r.empty()) {
      const int s = RunStart(j);
      const int e = RunEnd(s);
      // A one-vertex run is removed, and the same j is looked at again, now holding the next run.
      if (s == e) {
        Remove(s);
        continue;
      }
      // The walk resumes just after what is left of this polyline and stops once that passes the
      // last vertex.
      j = OptimizeRun(s, shift) + 1;
      if (j > Last()) break;
    }
  }
};

TEST(DrawRecArrayOptimizeTest, BulkCleanUpEqualsRemovingOneAtATime) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    // Every fifth round uses shift, drawings have 1 to 40 vertices, and the current vertex is
    // chosen from -5 to 44, often beyond the drawing.
    const bool shift = round % 5 == 4;
    const std::vector<CDrawRec> in = RandomDrawing(rng, 1 + round % 40);
    CDrawRecArray a = Make(in);
    Literal lit;
    lit.r = in;
    // The model starts from the array's own selection count for the random drawing.
    lit.selB = a.GetSelCount();
    lit.cur = static_cast<int>(rng() % 50) - 5;
    a.SetCurPoint(lit.cur);

    ScriptedShell shell;
    ShellScope scope(shell);
    a.OptimizeDrawing(shift);
    lit.OptimizeDrawing(shift);
    // Any difference in records, current vertex, selection count or message count stops the loop
    // and prints the round and the input drawing.
    ASSERT_EQ(a.GetRecords(), lit.r) << "round " << round << " from " << Text(in);
    ASSERT_EQ(a.GetCurPoint(), lit.cur) << "round " << round;
    ASSERT_EQ(a.GetSelCount(), lit.selB) << "round " << round;
    ASSERT_EQ(static_cast<int>(shell.messages.size()), lit.messages) << "round " << round;
  }
}

// --- Drawing ---

// Pens as "pen <width> <r>/<g>" and segments as "x1,y1-x2,y2", in order.
std::vector<std::string> Drawn(const RecordingDC& dc) {
  std::vector<std::string> out;
  for (const DcRecord& r : dc.Records()) {
    // A pen prints its width and the red and green parts of its colour. Only LineTo counts as a
    // segment, so moves do not appear.
    if (r.op == DcOp::SelectPen) {
      out.push_back(StrFormat("pen %d %d/%d", r.pen.width, GetRValue(r.pen.color), GetGValue(r.pen.color)));
    } else if (r.op == DcOp::LineTo) {
      out.push_back(StrFormat("%d,%d-%d,%d", r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y));
    }
  }
  return out;
}

using Lines = std::vector<std::string>;
// A clip large enough to take in every vertex of these drawings.
const CRect kAll(-1000000, -1000000, 1000000, 1000000);

TEST(DrawRecArrayDrawTest, DrawLayerMapsToTheScreenAndChangesPenByWidth) {
  FakeLineDoc doc;
  // A square drawn with pen 1 and then pen 2, a polyline on layer 22, and a separate pen-1 line.
  CDrawRecArray a = Make({M(0, 0), D(1000, 0, 1), D(1000, 1000, 2), D(0, 1000, 2), M(0, 0, 22), D(9, 9, 1, 22),
                          M(5000, 0), D(6000, 0, 1)});
  a.SetDocument(&doc);
  RecordingDC dc;
  const DcPen before{PS_DASH, 3, RGB(1, 2, 3)};
  dc.SelectPen(before);
  dc.Clear();
  a.DrawLayer(dc, kSilk, kAll);
  // With this document's mapping, widths come out a tenth (10000 gives 1000), and 1000 design
  // units become 100 from an origin at (10, 20). A pen is selected only when the width changes,
  // the layer-22 segment is left out, and the pen held before is selected again at the end.
  EXPECT_EQ(Drawn(dc), (Lines{"pen 0 10/21", "pen 1000 10/21", "10,20-110,20", "pen 1200 10/21", "110,20-110,120",
                              "110,120-10,120", "pen 1000 10/21", "510,20-610,20", "pen 3 1/2"}));
  EXPECT_EQ(dc.GetPen(), before);
}

TEST(DrawRecArrayDrawTest, DrawLayerSkipsSegmentsBeyondOneSideOfTheClip) {
  FakeLineDoc doc;
  // Zoom 1 and no scroll make screen points equal design points and keep widths as they are.
  doc.zoom = 1;
  doc.scroll = CPoint(0, 0);
  CDrawRecArray a = Make({M(0, 0), D(50, 0), D(150, 0), D(150, 50), D(250, 50)});
  a.SetDocument(&doc);
  RecordingDC dc;
  a.DrawLayer(dc, kSilk, CRect(100, -10, 200, 10));
  // 0-50 lies left of the clip; 150,0-150,50 crosses its bottom; 150,50-250,50 lies below it.
  EXPECT_EQ(Drawn(dc), (Lines{"pen 0 10/21", "pen 10000 10/21", "50,0-150,0", "150,0-150,50", "pen 0 0/0"}));
}

TEST(DrawRecArrayDrawTest, SelectedEndsAreLeftToTheHighlightPass) {
  FakeLineDoc doc;
  doc.zoom = 1;
  doc.scroll = CPoint(0, 0);
  CDrawRecArray a = Make({M(0, 0), D(10, 0, 1), Sel(D(20, 0, 2)), D(30, 0, 3), D(40, 0, 4), N(0, 90), D(0, 99, 1),
                          M(70, 0, 22), Sel(D(80, 0, 1, 22))});
  a.SetDocument(&doc);
  RecordingDC dc;
  // D(20, 0, 2) is selected, so DrawLayer skips both of its segments, 10-20 and 20-30.
  a.DrawLayer(dc, kSilk, kAll);
  // 10-20 and 20-30 have a selected end; a vertex without pen starts its own polyline.
  EXPECT_EQ(Drawn(dc), (Lines{"pen 0 10/21", "pen 10000 10/21", "0,0-10,0", "pen 18000 10/21", "30,0-40,0",
                              "pen 10000 10/21", "0,90-0,99", "pen 0 0/0"}));

  // The highlight draws both segments at the selected vertex in 12000, pen 2's width, even 20-30
  // whose end has pen 3. It also draws the layer-22 segment, since DrawSelected takes no layer.
  RecordingDC hi;
  a.DrawSelected(hi, kAll);
  EXPECT_EQ(Drawn(hi), (Lines{"pen 10000 200/1", "pen 12000 200/21", "10,0-20,0", "20,0-30,0", "pen 10000 200/22",
                              "70,0-80,0", "pen 0 0/0"}));
}

TEST(DrawRecArrayDrawTest, SelectedMoveDrawsIntoTheNextVertexOnly) {
  FakeLineDoc doc;
  // Zoom 2 halves coordinates and widths: 10 becomes 5, and pen 1's 10000 becomes 5000.
  doc.zoom = 2;
  doc.scroll = CPoint(0, 0);
  CDrawRecArray a = Make({Sel(M(0, 0)), D(10, 0, 3), D(20, 0, 1), Sel(M(50, 50)), M(60, 60), D(70, 70)});
  a.SetDocument(&doc);
  RecordingDC dc;
  // The selected move at 0 takes its segment 0-10 out of the normal pass. 10-20 and the last
  // polyline's 60-70 are drawn, and the selected lone move at 50 draws nothing.
  a.DrawLayer(dc, kSilk, kAll);
  EXPECT_EQ(Drawn(dc), (Lines{"pen 0 10/21", "pen 5000 10/21", "5,0-10,0", "30,30-35,35", "pen 0 0/0"}));
  // The highlight draws 0-10 in 7500, half of pen 3's 15000, which is the pen of the vertex the
  // selected move leads into.
  RecordingDC hi;
  a.DrawSelected(hi, kAll);
  // The lone selected move is followed by another move: no segment joins the two polylines.
  EXPECT_EQ(Drawn(hi), (Lines{"pen 5000 200/1", "pen 7500 200/21", "0,0-5,0", "pen 0 0/0"}));
}

// A selected move as the last vertex has no next vertex to take, and a drawing vertex first in the
// array has none before it: neither pass looks outside the array.
TEST(DrawRecArrayDrawTest, BothPassesStayWithinTheArray) {
  FakeLineDoc doc;
  doc.zoom = 1;
  doc.scroll = CPoint(0, 0);
  // The selected first vertex is a drawing vertex with nothing before it, and the selected last
  // vertex is a move with nothing after it.
  CDrawRecArray a = Make({Sel(D(5, 0, 1)), D(10, 0, 1), M(20, 0), D(30, 0, 1), Sel(M(40, 0))});
  a.SetDocument(&doc);
  RecordingDC dc;
  a.DrawLayer(dc, kSilk, kAll);
  EXPECT_EQ(Drawn(dc), (Lines{"pen 0 10/21", "pen 10000 10/21", "20,0-30,0", "pen 0 0/0"}));
  RecordingDC hi;
  // The normal pass leaves out 5-10, which has a selected end, and draws 20-30; the highlight
  // draws only 5-10.
  a.DrawSelected(hi, kAll);
  EXPECT_EQ(Drawn(hi), (Lines{"pen 10000 200/1", "pen 10000 200/21", "5,0-10,0", "pen 0 0/0"}));
}

TEST(DrawRecArrayDrawTest, NothingWithoutVerticesOrSelection) {
  FakeLineDoc doc;
  CDrawRecArray a = Make({M(0, 0)});
  a.SetDocument(&doc);
  RecordingDC dc;
  a.DrawLayer(dc, kSilk, kAll);
  // The added vertex is not selected, so the highlight pass has nothing to draw either.
  a.AddPoint(5, 5, kSilk, 1, 0);
  a.DrawSelected(dc, kAll);
  // A lone move draws no segment, and neither pass selects a pen when it draws nothing.
  EXPECT_TRUE(dc.Records().empty());
}

}  // namespace draw_rec_array_test
