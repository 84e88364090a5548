/*
 * Checks CShape and its two packed record types. CLineRec keeps the pen in the low four bits of
 * its word and the layer from bit 4. CShapePadRec keeps the padstack index in the low nine bits.
 * The tests cover the setters that refuse values the word cannot hold, the byte layout of
 * Serialize, all-or-nothing loading, and Move and Rotate. Store and Load wrap Serialize in an
 * Archive, so each test can round-trip a shape through bytes.
 */
#include "model/Shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/Shell.h"

namespace shape_test {

// Packs the pen into bits 0 to 3 and the layer from bit 4, so pen 3 on layer 21 gives 3 + 21 * 16
// = 339.
CLineRec Line(int x, int y, int pen, int layer = 21) {
  CLineRec r;
  r.x = x;
  r.y = y;
  r.word = static_cast<uint16_t>(pen | (layer << 4));
  return r;
}

std::vector<uint8_t> Store(CShape& s) {
  Archive ar = Archive::ForStoring();
  s.Serialize(ar);
  return ar.TakeBytes();
}

// The AtEnd check fails the calling test if Serialize leaves any loaded bytes unread.
CShape Load(std::vector<uint8_t> bytes) {
  Archive ar = Archive::ForLoading(std::move(bytes));
  CShape s;
  s.Serialize(ar);
  EXPECT_TRUE(ar.AtEnd());
  return s;
}

TEST(ShapeRecords, RawBytesAreLittleEndianFieldByField) {
  CShapePadRec pin;
  pin.word = 0xFE05;
  pin.reserved = 0x1234;
  pin.angle = -90000;
  pin.x = 0x01020304;
  pin.y = -2;
  uint8_t b[16];
  pin.Write(b);
  const uint8_t pinBytes[16] = {0x05, 0xFE, 0x34, 0x12, 0x70, 0xA0, 0xFE, 0xFF,
                                0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b, b + 16), std::vector<uint8_t>(pinBytes, pinBytes + 16));
  CShapePadRec back;
  back.Read(b);
  EXPECT_EQ(back, pin);
  // The reserved top bits 0xFE00 do not leak into the index, because only the low nine bits count.
  EXPECT_EQ(back.GetPadStackIndex(), 5);

  CLineRec line = Line(7, -1, 3, 21);
  // Sets bit 15, which neither GetPen nor GetLayer reads; the round trip below must still keep it.
  line.word |= 0x8000;
  uint8_t c[12];
  line.Write(c);
  const uint8_t lineBytes[12] = {0x53, 0x81, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(c, c + 12), std::vector<uint8_t>(lineBytes, lineBytes + 12));
  CLineRec lineBack;
  lineBack.Read(c);
  EXPECT_EQ(lineBack, line);
  EXPECT_EQ(lineBack.GetPen(), 3);
  EXPECT_EQ(lineBack.GetLayer(), 21);
}

TEST(ShapeRecords, SettersReplaceTheirBitsOnly) {
  CShape s("U1");
  s.GetOutline().push_back(Line(0, 0, 3, 0));
  s.GetOutline()[0].word |= 0xFE00;
  // Only the layer bits change, so 0xFE00 and pen 3 survive and 21 * 16 is added.
  ASSERT_TRUE(s.SetLineLayer(0, 21));
  EXPECT_EQ(s.GetOutline()[0].word, 0xFE00 + 3 + 21 * 16);
  ASSERT_TRUE(s.SetLinePen(0, 15));
  EXPECT_EQ(s.GetLinePen(0), 15);
  EXPECT_EQ(s.GetLineLayer(0), 21);
  // SetLine writes the whole word, so the earlier 0xFE00 bits are gone; 339 is pen 3 on layer 21.
  s.SetLine(0, 5, 6, 339);
  EXPECT_EQ(s.GetOutline()[0].word, 339);
  EXPECT_EQ(s.GetLinePoint(0), CPoint(5, 6));

  ASSERT_TRUE(s.AddPad(10, 20, 511, 45000));
  s.GetPins()[0].word |= 0xFE00;  // reserved bits as a file may hold them
  ASSERT_TRUE(s.SetPadStackIndex(0, 3));
  EXPECT_EQ(s.GetPins()[0].word, 0xFE03);
  EXPECT_EQ(s.GetPadStackIndex(0), 3);
  // SetPad also replaces the whole word, dropping the reserved bits set above.
  s.SetPad(0, 1, 2, 0x0007, -1000);
  EXPECT_EQ(s.GetPins()[0].word, 0x0007);
  EXPECT_EQ(s.GetPadPos(0), CPoint(1, 2));
  EXPECT_EQ(s.GetPadAngle(0), -1000);
}

TEST(ShapeRecords, IndexesTheWordCannotHoldAreRefusedNotWrapped) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CShape s("U1");
  s.GetOutline().push_back(Line(0, 0, 2, 21));
  s.AddPad(0, 0, 4, 0);
  // Clears whatever the setup emitted, so the count below covers only the seven refusals.
  shell.messages.clear();

  EXPECT_FALSE(s.SetLinePen(0, 16));     // would wrap to the move pen
  EXPECT_FALSE(s.SetLinePen(0, -1));
  EXPECT_FALSE(s.SetLineLayer(0, 31));   // no such layer
  EXPECT_FALSE(s.SetLineLayer(0, 37));   // would wrap to layer 5
  EXPECT_FALSE(s.SetPadStackIndex(0, 512));  // would wrap to padstack 0
  EXPECT_FALSE(s.SetPadStackIndex(0, -1));
  EXPECT_FALSE(s.AddPad(0, 0, 600, 0));
  // There is one message per refusal, and message 4 belongs to SetPadStackIndex(0, 512).
  EXPECT_EQ(shell.messages.size(), 7u);
  EXPECT_NE(shell.messages[0].text.find("0 to 15"), std::string::npos);
  EXPECT_NE(shell.messages[4].text.find("0 to 511"), std::string::npos);

  // The refused calls left every record as it was and added no pin.
  EXPECT_EQ(s.GetLinePen(0), 2);
  EXPECT_EQ(s.GetLineLayer(0), 21);
  EXPECT_EQ(s.GetPinCount(), 1);
  EXPECT_EQ(s.GetPadStackIndex(0), 4);
}

TEST(ShapeSerialize, StoresTheFormAndDropsTrailingMovesAfterWriting) {
  CShape s("SO-8");
  s.SetBounds(CRect(-1, -2, 3, 4));
  s.AddPad(100, 200, 1, 90000);
  s.GetOutline() = {Line(0, 0, 0), Line(10, 0, 1), Line(0, 0, 0), Line(1, 1, 0), Line(2, 2, 0)};
  // Store runs Serialize, which in this direction also trims the outline held by s.
  const std::vector<uint8_t> bytes = Store(s);

  // The file still holds all five records; the object in memory has lost the three moves.
  ASSERT_EQ(bytes.size(), 1u + 4 + 16 + 2 + 16 + 2 + 5 * 12);
  // The layout is a length byte, four name characters, 16 bytes of bounds, a 2-byte pin count, one
  // 16-byte pin, a 2-byte line count and five 12-byte lines; bytes[0] is the name length.
  EXPECT_EQ(bytes[0], 4);
  // This offset skips the name, bounds, pin count and pin, and lands on the line count.
  EXPECT_EQ(bytes[5 + 16 + 2 + 16], 5);
  EXPECT_EQ(s.GetLineCount(), 2);

  // Reading the five records drops the trailing moves too, so both sides hold the same two lines.
  const CShape back = Load(bytes);
  EXPECT_EQ(back.GetName(), "SO-8");
  EXPECT_EQ(back.GetBounds(), CRect(-1, -2, 3, 4));
  EXPECT_EQ(back.GetPins(), s.GetPins());
  EXPECT_EQ(back.GetOutline(), s.GetOutline());
}

TEST(ShapeSerialize, AnOutlineOfMovesOnlyBecomesEmpty) {
  CShape s("X");
  s.GetOutline() = {Line(0, 0, 0), Line(1, 1, 0)};
  // Both copies end empty: the one in s after storing, and the one read back.
  const CShape back = Load(Store(s));
  EXPECT_EQ(back.GetLineCount(), 0);
  EXPECT_EQ(s.GetLineCount(), 0);
}

TEST(ShapeSerialize, CountsBeyondTheDataAreRefused) {
  CShape s("X");
  s.AddPad(0, 0, 0, 0);
  std::vector<uint8_t> bytes = Store(s);
  // Index 18 is the low byte of the pin count, after the length byte, the one-character name and
  // 16 bytes of bounds.
  bytes[1 + 1 + 16] = 0x40;  // pin count 0x40 with one record's bytes left
  Archive ar = Archive::ForLoading(bytes);
  CShape target("kept");
  EXPECT_THROW(target.Serialize(ar), ArchiveError);
  // A failed load leaves the target untouched, with its name and no pins.
  EXPECT_EQ(target.GetName(), "kept");
  EXPECT_EQ(target.GetPinCount(), 0);
}

TEST(ShapeGeometry, MoveAndRotateTouchPositionsNotAngles) {
  CShape s("X");
  s.AddPad(1000, 0, 0, 45000);
  s.GetOutline().push_back(Line(0, -2000, 1));
  // A quarter turn is 90000 here, and a turn followed by its inverse restores the positions
  // exactly.
  s.Rotate(90000);
  s.Rotate(-90000);
  EXPECT_EQ(s.GetPadPos(0), CPoint(1000, 0));
  EXPECT_EQ(s.GetLinePoint(0), CPoint(0, -2000));
  // Rotate moves the pad centre but leaves the pad's own angle at 45000.
  EXPECT_EQ(s.GetPadAngle(0), 45000);
  s.Rotate(180000);
  EXPECT_EQ(s.GetPadPos(0), CPoint(-1000, 0));
  EXPECT_EQ(s.GetLinePoint(0), CPoint(0, 2000));

  s.Move(5, -7);
  // The pad goes to -1000 + 5 = -995, and the line point to 2000 - 7 = 1993.
  EXPECT_EQ(s.GetPadPos(0), CPoint(-995, -7));
  EXPECT_EQ(s.GetLinePoint(0), CPoint(5, 1993));
  // Far moves stop at the int range instead of wrapping round.
  s.Move(int64_t{INT_MAX} * 2, int64_t{INT_MIN} * 2);
  // -995 + 2 * INT_MAX does not fit an int, so x saturates at INT_MAX; y saturates the same way at
  // INT_MIN.
  EXPECT_EQ(s.GetPadPos(0), CPoint(INT_MAX, INT_MIN));
}

TEST(ShapeGeometry, CopiesAreDeep) {
  CShape a("A");
  a.AddPad(1, 2, 3, 4);
  CShape b(a);
  // Changing b must not reach a's pins or its name.
  b.SetPadAngle(0, 99);
  b.SetName("B");
  EXPECT_EQ(a.GetPadAngle(0), 4);
  EXPECT_EQ(a.GetName(), "A");
}

}  // namespace shape_test
