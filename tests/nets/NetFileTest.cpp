/*
 * Checks how CNet writes and reads its file body. BodyWriter lays out a body byte by byte, low
 * byte first, without Archive: head, pen table, point count and 20-byte point records. Stored
 * bytes are compared with it, and hand-made bodies are loaded to check the current form, a round
 * trip, 16-bit pens before version 200, kept unknown bits, and the tidying of tracks and counters.
 * It also checks repairs listed through GetLoadRepairs and ShowLoadRepairs, and that broken bodies
 * are refused with the net left unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nets/Net.h"
#include "platform/Archive.h"
#include "platform/Shell.h"

namespace net_file_test {

// A net body written byte by byte, as the file layout describes it, independent of Archive.
class BodyWriter {
 public:
  std::vector<uint8_t> bytes;

  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  // Low byte first; U32 writes its low half first, so every field comes out little-endian.
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // One length byte, then the characters with no terminator, so only lengths up to 255 fit.
  void ShortString(const std::string& s) {
    U8(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // One point record of 20 bytes: flags 4, attributes 2, reserved1 2, x 4, y 4, subNet 2,
  // reserved2 2.
  void Point(uint32_t flags, uint32_t attributes, int32_t x, int32_t y, uint32_t subNet = 0, uint32_t reserved1 = 0,
             uint32_t reserved2 = 0) {
    U32(flags);
    U16(attributes);
    U16(reserved1);
    I32(x);
    I32(y);
    U16(subNet);
    U16(reserved2);
  }

  struct Header {
    int version = 200;
    int32_t cursor = 0, flags = 0, minWidth = 20000, maxWidth = 250000, minSpace = 20000;
    int32_t selPads = 0, selTracks = 0;
    int32_t box[4] = {0, 0, 0, 0};
    std::string name = "N";
    int32_t curPen = 1;
  };
  // Everything up to the pen table.
  void Head(const Header& h) {
    // The version takes one byte; with a one-letter name the head comes to 1 + 28 + 16 + 2 + 4 =
    // 51 bytes.
    U8(h.version);
    for (int32_t v : {h.cursor, h.flags, h.minWidth, h.maxWidth, h.minSpace, h.selPads, h.selTracks}) I32(v);
    for (int32_t v : h.box) I32(v);
    ShortString(h.name);
    I32(h.curPen);
  }
  // A 16-bit count, then each width in 32 bits, or in 16 bits with wide false, as version 199
  // holds them.
  void Pens(const std::vector<uint32_t>& widths, bool wide = true) {
    U16(static_cast<uint32_t>(widths.size()));
    for (uint32_t w : widths) wide ? U32(w) : U16(w);
  }
};

// Attribute words.
constexpr uint32_t Track(int layer, int pen) { return static_cast<uint32_t>(layer << 4 | pen); }
// 0x200 marks a pad point with its padstack in the low bits; Track puts the pen in the low four
// bits and the layer above them.
constexpr uint32_t Pad(int padStack) { return 0x200u | static_cast<uint32_t>(padStack); }
constexpr uint32_t kNew = 0x400000;

std::vector<uint8_t> Store(CNet& net) {
  Archive ar = Archive::ForStoring();
  net.Serialize(ar);
  return ar.TakeBytes();
}

void Load(CNet& net, std::vector<uint8_t> bytes) {
  Archive ar = Archive::ForLoading(std::move(bytes));
  net.Serialize(ar);
  EXPECT_TRUE(ar.AtEnd());
}

// A body with a sound head and pens {0, 20000} around the given point records.
std::vector<uint8_t> BodyWithPoints(void (*points)(BodyWriter&), int pointCount, BodyWriter::Header h = {}) {
  BodyWriter w;
  w.Head(h);
  w.Pens({0, 20000});
  w.U16(static_cast<uint32_t>(pointCount));
  points(w);
  return w.bytes;
}

std::vector<CPoint> Positions(const CNet& net) {
  std::vector<CPoint> v;
  for (int i = 0; i < net.GetPointCount(); ++i) v.push_back(net.GetPointPos(i));
  return v;
}

TEST(NetFileTest, StoresTheCurrentFormExactly) {
  CNet net("GND", 15000, 300000, 25000);
  // A fresh net holds pens 0 and 1, so the new width becomes pen 2.
  ASSERT_EQ(net.FindOrAddPen(15240), 2);
  net.SetCurPen(2);
  net.AddTrack(0, 0, 100000, 0, 3, 2);
  ASSERT_TRUE(net.AddVia(-7, 8, 300, 90000, true));
  net.SelectPoint(2, true);
  net.SetFlag(CNet::kFlagRatsnestHidden, true);
  net.GrowBox(-9, -10);
  net.SetCursor(1);

  // Flags 1 is the hidden-ratsnest flag set above. The box runs from the grown corner (-9, -10) to
  // the track end and via at (100000, 8), and the selected via counts as one selected pad point.
  BodyWriter w;
  BodyWriter::Header h;
  h.cursor = 1;
  h.flags = 1;
  h.minWidth = 15000;
  h.maxWidth = 300000;
  h.minSpace = 25000;
  h.selPads = 1;
  h.selTracks = 0;
  h.box[0] = -9;
  h.box[1] = -10;
  h.box[2] = 100000;
  h.box[3] = 8;
  h.name = "GND";
  h.curPen = 2;
  w.Head(h);
  w.Pens({0, 20000, 15200});  // stored as the "%2.3f mm" texts read back
  w.U16(3);
  w.Point(kNew, Track(3, 0), 0, 0);
  w.Point(kNew, Track(3, 2), 100000, 0);
  w.Point(kNew | 0x80000 | 0x100000 | 270000, Pad(300), -7, 8);
  EXPECT_EQ(Store(net), w.bytes);
  // Writing never changes the design in memory.
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 20000, 15240}));
}

TEST(NetFileTest, RoundTripKeepsEverythingStored) {
  CNet net("VCC", 10000, 200000, 30000);
  net.FindOrAddPen(25000);
  net.AddTrack(10, 20, 3000, 20, 2, 2);
  net.AddTrackPoint(3000, 5000, 2, 1);
  ASSERT_TRUE(net.AddVia(4, 5, 17, 12345, false));
  net.SetPointAutoRouted(1, true);
  net.SetPointNew(0, false);
  net.SetPointSubNet(1, 9);
  net.SelectPoint(1, true);
  net.SetCursor(2);
  const std::vector<uint8_t> bytes = Store(net);

  CNet back;
  Load(back, bytes);
  EXPECT_EQ(back.GetName(), "VCC");
  EXPECT_EQ(back.GetMinWidth(), 10000);
  EXPECT_EQ(back.GetMaxWidth(), 200000);
  EXPECT_EQ(back.GetMinSpace(), 30000);
  EXPECT_EQ(back.GetPenTable(), net.GetPenTable());
  EXPECT_EQ(back.GetCurPen(), net.GetCurPen());
  // Points come back with their flags, subnet and autorouted bit as they were stored.
  EXPECT_EQ(back.GetPoints(), net.GetPoints());
  EXPECT_EQ(back.GetBox(), net.GetBox());
  EXPECT_EQ(back.GetCursor(), 2);
  EXPECT_EQ(back.GetSelTrackPoints(), 1);
  // A loaded net has both flags set, so ratsnest and subnets are rebuilt before use.
  EXPECT_TRUE(back.IsRatsnestDirty());
  EXPECT_TRUE(back.IsSubNetsDirty());
  EXPECT_TRUE(back.GetLoadRepairs().empty());
  // Storing the loaded net reproduces the same bytes.
  EXPECT_EQ(Store(back), bytes);
}

TEST(NetFileTest, OlderVersionsHoldSixteenBitPens) {
  BodyWriter w;
  BodyWriter::Header h;
  h.version = 199;
  w.Head(h);
  // The 16-bit widths are read into the same 32-bit table; 60000 still fits in 16 bits.
  w.Pens({0, 15240, 60000}, false);
  w.U16(2);
  w.Point(0, Track(1, 0), 0, 0);
  w.Point(0, Track(1, 2), 500, 0);
  CNet net;
  Load(net, w.bytes);
  // Kept as read: the net list rounds widths once older designs' lengths are converted.
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 15240, 60000}));
  EXPECT_EQ(net.GetPointPenWidth(1), 60000);
  // Written back in the current form.
  EXPECT_EQ(Store(net)[0], 200);
}

TEST(NetFileTest, UnknownBitsAndReservedWordsArePreserved) {
  BodyWriter w;
  w.Head({});
  w.Pens({0, 20000});
  w.U16(2);
  // The flag word 0x82000000, attribute bit 0x0400 and both reserved words must come back bit for
  // bit, so the attributes read 0x0605.
  w.Point(0x82000000, Pad(5) | 0x0400, 1, 2, 7, 0x1234, 0x5678);
  w.Point(0x00200000, Track(1, 0), 3, 4, 0, 0xFFFF, 0);
  // The lone track start goes; the via with its odd bits stays as it was.
  CNet net;
  Load(net, w.bytes);
  ASSERT_EQ(net.GetPointCount(), 1);
  const NetRec& p = net.GetPoint(0);
  EXPECT_EQ(p.flags, 0x82000000u);
  EXPECT_EQ(p.attributes, 0x0605);
  EXPECT_EQ(p.GetPadStack(), 5);
  EXPECT_EQ(p.reserved1, 0x1234);
  EXPECT_EQ(p.reserved2, 0x5678);
  EXPECT_EQ(p.subNet, 7);
}

TEST(NetFileTest, LoadingCleansUpTheTracks) {
  struct Case {
    const char* what;
    void (*points)(BodyWriter&);
    int count;
    std::vector<CPoint> kept;
  };
  const Case cases[] = {
      {"a segment end without its start is dropped",
       [](BodyWriter& w) {
         // These two points follow no pen-0 start, so loading drops them.
         w.Point(0, Track(1, 1), 5, 5);
         w.Point(0, Track(1, 1), 6, 6);
         w.Point(0, Track(1, 0), 0, 0);
         w.Point(0, Track(1, 1), 100, 0);
       },
       4, {{0, 0}, {100, 0}}},
      {"a single-point track disappears",
       [](BodyWriter& w) {
         // The starts at (0, 0) and (70, 70) stand alone and vanish; the pad and the two-point
         // track stay.
         w.Point(0, Track(1, 0), 0, 0);
         w.Point(0, Pad(1), 50, 50);
         w.Point(0, Track(1, 0), 10, 10);
         w.Point(0, Track(1, 1), 20, 10);
         w.Point(0, Track(1, 0), 70, 70);
       },
       5, {{50, 50}, {10, 10}, {20, 10}}},
      {"straight middle points and repeated points go",
       [](BodyWriter& w) {
         w.Point(0, Track(1, 0), 0, 0);
         w.Point(0, Track(1, 1), 100, 0);
         w.Point(0, Track(1, 1), 100, 0);
         w.Point(0, Track(1, 1), 200, 0);
         w.Point(0, Track(1, 1), 200, 100);
       },
       5, {{0, 0}, {200, 0}, {200, 100}}},
      {"a track that collapses to one point is no track, nor is a lone start after it",
       [](BodyWriter& w) {
         // (0, 0) to (0, 0) collapses to one point and is dropped, and the start at (5, 5) then
         // stands alone, leaving only the pad.
         w.Point(0, Track(1, 0), 0, 0);
         w.Point(0, Track(1, 1), 0, 0);
         w.Point(0, Track(1, 0), 5, 5);
         w.Point(0, Pad(1), 9, 9);
       },
       4, {{9, 9}}},
  };
  ScriptedShell shell;
  ShellScope scope(shell);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNet net;
    Load(net, BodyWithPoints(c.points, c.count));
    EXPECT_EQ(Positions(net), c.kept);
    EXPECT_TRUE(net.IsSubNetsDirty());
  }
  // The tidying is silent: no case raised a message.
  EXPECT_TRUE(shell.messages.empty());
}

TEST(NetFileTest, CursorAndSelectionCountersAreMadeConsistent) {
  BodyWriter::Header h;
  h.cursor = 40;
  h.selPads = 5;
  h.selTracks = 5;
  CNet net;
  Load(net, BodyWithPoints(
                [](BodyWriter& w) {
                  w.Point(0, Track(1, 0), 0, 0);
                  w.Point(0x100000, Track(1, 1), 10, 0);
                  w.Point(0, Track(1, 1), 10, 30);
                },
                3, h));
  // Cursor 40 is pulled back to the last of three points. The stored counters of 5 and 5 are
  // replaced by a count of flagged points, and only point 1 carries 0x100000.
  EXPECT_EQ(net.GetCursor(), 2);
  EXPECT_EQ(net.GetSelPadPoints(), 0);
  EXPECT_EQ(net.GetSelTrackPoints(), 1);
}

TEST(NetFileTest, DamagedValuesAreRepairedAndListed) {
  BodyWriter w;
  BodyWriter::Header h;
  h.name = "CLK";
  h.curPen = 7;
  w.Head(h);
  w.Pens({0, 20000, 30000});
  w.U16(4);
  // Layer 31 and pen 9 lie outside what this body allows, and so does the current pen 7 against a
  // table of three pens.
  w.Point(0, Track(31, 0), 0, 0);
  w.Point(0, Track(31, 9), 1000, 0);
  w.Point(0, Track(2, 1), 1000, 1000);
  w.Point(0, Pad(0x1FF), 5, 5);  // a pad point's low bits are no pen
  CNet net;
  Load(net, w.bytes);
  // Both layer-31 points read back on layer 30, pen 9 becomes pen 2, point 2 keeps pen 1, and the
  // current pen becomes 2.
  EXPECT_EQ(net.GetPointLayer(0), 30);
  EXPECT_EQ(net.GetPointLayer(1), 30);
  EXPECT_EQ(net.GetPointPen(1), 2);
  EXPECT_EQ(net.GetPointPen(2), 1);
  EXPECT_EQ(net.GetPointPadStack(3), 0x1FF);
  EXPECT_EQ(net.GetCurPen(), 2);
  const std::vector<std::string>& repairs = net.GetLoadRepairs();
  ASSERT_EQ(repairs.size(), 3u);
  // Each listed repair begins with the net's name, so a shared message can say which net it was.
  for (const std::string& line : repairs) EXPECT_EQ(line.rfind("Net CLK: ", 0), 0u) << line;

  ScriptedShell shell;
  ShellScope scope(shell);
  // An empty list shows no message.
  CNet::ShowLoadRepairs({});
  EXPECT_TRUE(shell.messages.empty());
  CNet::ShowLoadRepairs(repairs);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("damaged"), std::string::npos);
  for (const std::string& line : repairs) EXPECT_NE(shell.messages[0].text.find(line), std::string::npos);

  // One message however many nets were repaired; the list is cut short.
  CNet::ShowLoadRepairs(std::vector<std::string>(25, "Net X: repaired."));
  ASSERT_EQ(shell.messages.size(), 2u);
  // 25 lines are shown as 20 followed by a note for the 5 left out.
  EXPECT_NE(shell.messages[1].text.find("... and 5 more."), std::string::npos);
}

TEST(NetFileTest, AnEmptyPenTableIsCompleted) {
  BodyWriter w;
  BodyWriter::Header h;
  h.curPen = 0;
  w.Head(h);
  w.Pens({});
  w.U16(2);
  w.Point(0, Track(1, 0), 0, 0);
  w.Point(0, Track(1, 3), 10, 0);
  CNet net;
  Load(net, w.bytes);
  // The empty table is filled to two pens, point 1's pen 3 is moved to pen 1, the current pen 0
  // stays, and two repairs are listed.
  EXPECT_EQ(net.GetPenTable(), (std::vector<uint32_t>{0, 30000}));
  EXPECT_EQ(net.GetPointPen(1), 1);
  EXPECT_EQ(net.GetCurPen(), 0);
  EXPECT_EQ(net.GetLoadRepairs().size(), 2u);
}

TEST(NetFileTest, BrokenBodiesAreRefusedAndChangeNothing) {
  CNet sound("S");
  sound.AddTrack(0, 0, 10, 10, 1, 1);
  const std::vector<uint8_t> good = Store(sound);

  std::vector<std::vector<uint8_t>> broken;
  // Cuts of the sound body: no bytes, one byte, just after the seven header words, inside the
  // current pen field, and one byte short of the end.
  for (size_t cut : {size_t(0), size_t(1), size_t(29), size_t(50), good.size() - 1}) {
    broken.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  {
    BodyWriter w;  // a width no length can have
    w.Head({});
    w.Pens({0, 0x80000000u});
    w.U16(0);
    broken.push_back(w.bytes);
  }
  {
    BodyWriter w;  // more points than bytes
    w.Head({});
    w.Pens({0, 20000});
    // 0xFFFF records of 20 bytes would need far more than the four bytes that follow.
    w.U16(0xFFFF);
    w.U32(1000000);
    broken.push_back(w.bytes);
  }
  for (size_t k = 0; k < broken.size(); ++k) {
    SCOPED_TRACE(k);
    CNet net("Keep");
    net.AddTrack(1, 2, 3, 4, 5, 1);
    // Comparing stored bytes before and after shows that a refused load changes nothing.
    const std::vector<uint8_t> before = Store(net);
    Archive ar = Archive::ForLoading(broken[k]);
    EXPECT_THROW(net.Serialize(ar), ArchiveError);
    EXPECT_EQ(Store(net), before);
  }
}

TEST(NetFileTest, StoredAsATaggedObject) {
  CNet net("Tagged");
  net.AddTrack(0, 0, 5, 5, 1, 1);
  Archive out = Archive::ForStoring();
  out.WriteObject(&net);
  std::vector<uint8_t> bytes = out.TakeBytes();
  // New class tag, schema 0, the name.
  const std::vector<uint8_t> tag = {0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00, 'C', 'N', 'e', 't'};
  ASSERT_GE(bytes.size(), tag.size());
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), bytes.begin()));
  Archive in = Archive::ForLoading(std::move(bytes));
  std::unique_ptr<ArchiveObject> obj = in.ReadNewObject(CNet::GetClass());
  const auto* back = dynamic_cast<const CNet*>(obj.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Tagged");
  // AddTrack made two points, and both come back.
  EXPECT_EQ(back->GetPointCount(), 2);
}

}  // namespace net_file_test
