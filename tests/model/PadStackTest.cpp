/*
 * Unit tests for CPad, a single pad with a kind, an angle and a rect, and for CPadStack, which
 * holds one CPad per slot (0 to 26) along with a name and a flags word. The CPad tests trace how
 * the kind, width, height and offset setters reshape the rect. The CPadStack tests check how the
 * flags split into usage and type bits, which slots each constructor and builder fills, how hole,
 * ring and expansion sizes grow those slots, and what names the builders give. The last tests
 * store a stack through Archive, check its byte layout and read it back. Sizes are in units where
 * 100000 prints as 1.00 in the names.
 */
#include "model/PadStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Pad.h"
#include "platform/Archive.h"

namespace pad_stack_test {

// Builds a rect centred on the origin with half-side r, so Sym(15000) is 30000 wide and 30000
// high.
CRect Sym(int r) { return CRect(-r, -r, r, r); }

// ---- CPad ----

TEST(PadTest, StandAlonePadDefaults) {
  // A pad made on its own starts with no kind and a 2 by 2 rect about the origin. A stack's slots
  // start all zero instead, as ExpectEmpty shows.
  const CPad pad;
  EXPECT_EQ(pad.GetAngle(), 0);
  EXPECT_EQ(pad.GetShapeKind(), PAD_UNDEFINED);
  EXPECT_EQ(pad.GetRect(), CRect(-1, -1, 1, 1));
}

// Round, square, octagon and line kinds turn the rect into a square on the origin that takes the
// larger side, with an odd side cut to even. So 100001 by 10 becomes a 100000 square, and the old
// centre near (50000, 5) is not kept. Rectangle, oval and the wide octagon leave the rect
// untouched.
TEST(PadTest, SetKindSquaresTheSymmetricKindsOnly) {
  const struct {
    int kind;
    CRect before;
    CRect after;
  } cases[] = {
      {PAD_ROUND, CRect(-10000, -5000, 10000, 5000), Sym(15000)},  // 0.2 mm wide: at least 0.3 mm
      {PAD_ROUND, CRect(-50000, -25000, 50000, 25000), Sym(50000)},
      {PAD_SQUARE, CRect(0, 0, 100001, 10), CRect(-50000, -50000, 50000, 50000)},  // odd side truncated
      {PAD_OCTAGON, CRect(-40000, -1, 40000, 1), Sym(40000)},
      {PAD_LINE, CRect(-40000, -1, 40000, 1), Sym(40000)},
      {PAD_RECTANGLE, CRect(-50000, -25000, 50000, 25000), CRect(-50000, -25000, 50000, 25000)},
      {PAD_OVAL, CRect(1, 2, 3, 4), CRect(1, 2, 3, 4)},
      {PAD_OCTAGON_W, CRect(1, 2, 3, 4), CRect(1, 2, 3, 4)},
  };
  for (const auto& c : cases) {
    CPad pad;
    // The shape is set with the undefined kind first, so any squaring seen afterwards comes from
    // SetKind alone.
    pad.SetShape(PAD_UNDEFINED, c.before);
    pad.SetKind(c.kind);
    EXPECT_EQ(pad.GetShapeKind(), c.kind);
    EXPECT_EQ(pad.GetRect(), c.after) << "kind " << c.kind;
  }
}

// A side below 2 becomes 2, and an odd side drops to the even size below it, each kept about the
// old centre: -5 gives 2 and 100001 gives 100000.
TEST(PadTest, SetWidthAndHeightKeepTheCentreAndEvenSizes) {
  CPad pad;
  pad.SetShape(PAD_RECTANGLE, -50000, -10000, 50000, 10000);
  pad.SetWidth(-5);
  EXPECT_EQ(pad.GetRect(), CRect(-1, -10000, 1, 10000));
  pad.SetWidth(100001);
  EXPECT_EQ(pad.GetRect(), CRect(-50000, -10000, 50000, 10000));

  // Off-centre: the centre stays, the other side is untouched for a rectangle.
  pad.SetShape(PAD_RECTANGLE, 0, 0, 20000, 40000);
  // The centre is (10000, 20000). Width 6000 spans 7000 to 13000, and height 0 is raised to 2,
  // spanning 19999 to 20001.
  pad.SetWidth(6000);
  pad.SetHeight(0);
  EXPECT_EQ(pad.GetRect(), CRect(7000, 19999, 13000, 20001));

  // The square kinds keep both sides equal, from either setter.
  pad.SetShape(PAD_ROUND, -10000, -10000, 10000, 10000);
  // For a round pad either setter resizes both sides: width 60000 gives Sym(30000), then height
  // 30000 shrinks both sides to Sym(15000).
  pad.SetWidth(60000);
  EXPECT_EQ(pad.GetRect(), Sym(30000));
  pad.SetHeight(30000);
  EXPECT_EQ(pad.GetRect(), Sym(15000));
}

// The offset reads as minus the sum of the two edges, which is minus twice the centre. Setting it
// moves the rect and keeps its size.
TEST(PadTest, OffsetValueIsMinusTwiceTheCentre) {
  CPad pad;
  pad.SetShape(PAD_RECTANGLE, -50000, -30000, 50000, 30000);
  // Offset -20000 puts the x centre at 10000, so the 100000 width spans -40000 to 60000. Offset
  // 30000 then puts the y centre at -15000, so the 60000 height spans -45000 to 15000.
  pad.SetOffsetX(-20000);
  EXPECT_EQ(pad.GetRect().left, -40000);
  EXPECT_EQ(pad.GetRect().right, 60000);
  EXPECT_EQ(pad.GetOffsetX(), -20000);
  pad.SetOffsetY(30000);
  EXPECT_EQ(pad.GetRect().top, -45000);
  EXPECT_EQ(pad.GetRect().bottom, 15000);
  EXPECT_EQ(pad.GetOffsetY(), 30000);

  // Giving a pad its own offset value leaves it where it is.
  const CRect before = pad.GetRect();
  pad.SetOffsetX(pad.GetOffsetX());
  pad.SetOffsetY(pad.GetOffsetY());
  EXPECT_EQ(pad.GetRect(), before);
}

// The full int32 range is 2^32-1 wide, which GetWidth reports as INT32_MAX. Its edges sum to -1,
// so the offset is 1. Moving to the extreme offset and widening again must still leave left no
// greater than right.
TEST(PadTest, SizesOfAbsurdRectsDoNotOverflow) {
  CPad pad;
  pad.SetShape(PAD_RECTANGLE, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(pad.GetWidth(), INT32_MAX);
  EXPECT_EQ(pad.GetOffsetX(), 1);
  pad.SetOffsetX(INT32_MIN);
  pad.SetWidth(INT32_MAX);
  EXPECT_LE(pad.GetRect().left, pad.GetRect().right);
}

// ---- CPadStack ----

void ExpectSlot(const CPadStack& ps, int slot, int kind, const CRect& rect) {
  EXPECT_EQ(ps.GetPadKind(slot), kind) << "slot " << slot;
  EXPECT_EQ(ps.GetSlot(slot).GetRect(), rect) << "slot " << slot;
}

void ExpectEmpty(const CPadStack& ps, std::initializer_list<int> slots) {
  // An empty slot has the undefined kind and an all-zero rect.
  for (int s : slots) ExpectSlot(ps, s, PAD_UNDEFINED, CRect());
}

// A default stack has every image byte zero and flags 1, the general usage bit alone. Both layer
// masks stay zero until they are computed.
TEST(PadStackTest, DefaultIsAllZeroGeneralWithoutType) {
  const CPadStack ps;
  const auto image = ps.GetPadImages();
  EXPECT_EQ(image.size(), 756u);
  for (uint8_t b : image) ASSERT_EQ(b, 0);
  EXPECT_EQ(ps.GetName(), "");
  EXPECT_EQ(ps.GetFlags(), 1);
  EXPECT_EQ(ps.GetLayerMask(), 0);
  EXPECT_EQ(ps.GetMirroredLayerMask(), 0);
  EXPECT_TRUE(ps.IsGeneralPad());
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeNone);
  EXPECT_EQ(ps.GetHoleSize(), 0);
  // Slot numbers outside 0 to 26 read as undefined through GetPadKind, while GetSlot throws for
  // them.
  EXPECT_EQ(ps.GetPadKind(27), PAD_UNDEFINED);
  EXPECT_EQ(ps.GetPadKind(-1), PAD_UNDEFINED);
  EXPECT_THROW(ps.GetSlot(27), std::out_of_range);
}

// Usage values 1, 2 and 4 mean general pad, shape pad and via. Each setter replaces only the usage
// bits, so with the SMT type's 32 kept the flags go 36, 34, 33.
TEST(PadStackTest, UsageReplacesOnlyTheUsageBits) {
  CPadStack ps;
  ps.SetPadType(CPadStack::kTypeSmt);
  const struct {
    void (CPadStack::*set)();
    int usage;
    bool general, shape, via;
  } cases[] = {
      {&CPadStack::SetVia, 4, false, false, true},
      {&CPadStack::SetShapePad, 2, false, true, false},
      {&CPadStack::SetGeneralPad, 1, true, false, false},
  };
  for (const auto& c : cases) {
    (ps.*c.set)();
    EXPECT_EQ(ps.GetUsage(), c.usage);
    EXPECT_EQ(ps.GetFlags(), 32 + c.usage);
    EXPECT_EQ(ps.IsGeneralPad(), c.general);
    EXPECT_EQ(ps.IsShapePad(), c.shape);
    EXPECT_EQ(ps.IsVia(), c.via);
  }
}

// Each type code maps to bits in the high nibble. Code 5, the no-type value, has no bits, and the
// other codes count up in steps of 16. Starting from all four type bits set shows that SetPadType
// clears them before setting its own.
TEST(PadStackTest, TypeCodesAndFlagBits) {
  const struct {
    int code;
    int bits;
  } codes[] = {{0, 16}, {1, 32}, {2, 48}, {3, 64}, {4, 80}, {5, 0}, {6, 96}};
  for (const auto& c : codes) {
    CPadStack ps;
    ps.SetFlags(4 + 0xF0);  // every type bit set: the setter must clear them
    ps.SetPadType(c.code);
    EXPECT_EQ(ps.GetFlags(), 4 + c.bits) << "code " << c.code;
    EXPECT_EQ(ps.GetPadType(), c.code);
  }
  CPadStack ps;
  ps.SetFlags(2 + 32);
  // Code 9 has no bits, so the type bits are cleared and nothing is set, leaving only the usage
  // value 2.
  ps.SetPadType(9);
  EXPECT_EQ(ps.GetFlags(), 2);

  // On reading back, bit patterns with no code of their own, 112 and 240, read as type 0 yet count
  // as non-plated, as does 80, the bits of code 4. Usage bits change neither answer.
  const struct {
    int flags;
    int type;
    bool nonPlated;
  } flags[] = {{1, 5, false}, {16 + 4, 0, false}, {112, 0, true}, {240, 0, true},
               {80 + 2, 4, true}, {96, 6, false}, {64, 3, false}};
  for (const auto& f : flags) {
    ps.SetFlags(f.flags);
    EXPECT_EQ(ps.GetPadType(), f.type) << "flags " << f.flags;
    EXPECT_EQ(ps.IsNonPlated(), f.nonPlated) << "flags " << f.flags;
  }
}

// The arguments after the rect are the hole, a slot and two values that end up in the flags:
// below, 1 and 16 give 17.
TEST(PadStackTest, ConstructorPlacesPadsBySlot) {
  // Kind 0: the marker, a round on silkscreen top and nothing else.
  const CPadStack dummy("Dummy", PAD_UNDEFINED, -7500, -7500, 7500, 7500, 0, 0, 2, 0);
  ExpectSlot(dummy, 21, PAD_ROUND, Sym(7500));
  // Only slot 21 is filled, and every other slot stays undefined.
  for (int i = 0; i < CPadStack::kSlotCount; ++i) {
    EXPECT_EQ(dummy.GetPadKind(i), i == 21 ? PAD_ROUND : PAD_UNDEFINED) << i;
  }
  EXPECT_EQ(dummy.GetFlags(), 2);
  EXPECT_EQ(dummy.GetName(), "Dummy");

  // Slot 0: both copper sides and both masks 0.1 mm larger; the hole brings a 0.2 mm ring.
  const CPadStack tht("T", PAD_SQUARE, Sym(80000), 80000, 0, 1, 16);
  ExpectSlot(tht, 1, PAD_SQUARE, Sym(80000));
  ExpectSlot(tht, 2, PAD_SQUARE, Sym(80000));
  ExpectSlot(tht, 17, PAD_SQUARE, Sym(90000));
  ExpectSlot(tht, 18, PAD_SQUARE, Sym(90000));
  ExpectSlot(tht, 26, PAD_ROUND, Sym(40000));
  for (int i = 3; i <= 16; ++i) ExpectSlot(tht, i, PAD_ROUND, Sym(60000));
  ExpectEmpty(tht, {19, 20, 25});
  EXPECT_EQ(tht.GetFlags(), 17);
  EXPECT_EQ(tht.GetHoleSize(), 80000);

  // Another slot: that slot, paste top and mask top.
  const CPadStack smt("S", PAD_RECTANGLE, CRect(-50000, -20000, 50000, 20000), 0, 1, 2, 32);
  ExpectSlot(smt, 1, PAD_RECTANGLE, CRect(-50000, -20000, 50000, 20000));
  ExpectSlot(smt, 19, PAD_RECTANGLE, CRect(-50000, -20000, 50000, 20000));
  ExpectSlot(smt, 17, PAD_RECTANGLE, CRect(-60000, -30000, 60000, 30000));
  ExpectEmpty(smt, {2, 18, 20, 26});

  // A hole on a padstack without type is ignored.
  const CPadStack untyped("U", PAD_ROUND, Sym(50000), 60000, 0, 1, 0);
  ExpectEmpty(untyped, {26, 3});
}

// Hole radius 30000 plus ring 20000 gives inner rounds of Sym(50000). The copper rect, 40000 high,
// is raised to 100000 high so it covers the ring, while its 200000 width stays. Slot 25 is left
// empty.
TEST(PadStackTest, SetHoleWidensCopperToTheRing) {
  CPadStack ps("T", PAD_RECTANGLE, CRect(-100000, -20000, 100000, 20000), 0, 0, 1, 16);
  ps.SetHole(60000, 20000);
  ExpectSlot(ps, 26, PAD_ROUND, Sym(30000));
  ExpectSlot(ps, 16, PAD_ROUND, Sym(50000));
  ExpectSlot(ps, 1, PAD_RECTANGLE, CRect(-100000, -50000, 100000, 50000));
  ExpectSlot(ps, 2, PAD_RECTANGLE, CRect(-100000, -50000, 100000, 50000));
  ExpectEmpty(ps, {25});

  // NPTH, no type and no hole change nothing.
  for (int code : {CPadStack::kTypeNpth, CPadStack::kTypeNone}) {
    CPadStack other("N", PAD_ROUND, Sym(40000), 0, 0, 1, 0);
    other.SetPadType(code);
    const auto before = other.GetPadImages();
    other.SetHole(60000, 20000);
    EXPECT_EQ(other.GetPadImages(), before) << "type " << code;
  }
  // A hole of 0 leaves the images byte for byte.
  const auto before = ps.GetPadImages();
  ps.SetHole(0, 20000);
  EXPECT_EQ(ps.GetPadImages(), before);
}

// A 80000 round with hole 60000 and ring 20000 widens the copper on both sides to 100000, the same
// as the inner layers. Both hole slots 25 and 26 get the 60000 round, and mask -1 leaves the mask
// slots empty. The name's D is the widened 100000, printed as 1.00, and H is the hole.
TEST(PadStackTest, MakeThroughHoleOnAPlatedPadstack) {
  CPadStack ps("old", PAD_ROUND, Sym(1), 0, 0, 1, 16);
  ps.MakeThroughHole(PAD_ROUND, Sym(40000), 60000, 20000, -1);
  ExpectSlot(ps, 1, PAD_ROUND, Sym(50000));
  ExpectSlot(ps, 2, PAD_ROUND, Sym(50000));
  for (int i = 3; i <= 16; ++i) ExpectSlot(ps, i, PAD_ROUND, Sym(50000));
  ExpectSlot(ps, 25, PAD_ROUND, Sym(30000));
  ExpectSlot(ps, 26, PAD_ROUND, Sym(30000));
  ExpectEmpty(ps, {0, 17, 18, 19, 20, 21});
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeTht);
  EXPECT_EQ(ps.GetName(), "CIR D=1.00 H=0.60");

  // With via usage the name starts with VIA instead, and mask 10000 grows the 100000 copper to
  // Sym(60000) on both mask slots.
  ps.SetVia();
  ps.MakeThroughHole(PAD_ROUND, Sym(40000), 60000, 20000, 10000);
  EXPECT_EQ(ps.GetName(), "VIA D=1.00 H=0.60");
  ExpectSlot(ps, 17, PAD_ROUND, Sym(60000));
  ExpectSlot(ps, 18, PAD_ROUND, Sym(60000));
}

TEST(PadStackTest, MakeThroughHoleOnAnUntypedPadstackKeepsTheCopperPad) {
  // The type is set after the hole: a padstack without type yet keeps its copper pad as given.
  CPadStack ps;
  ps.MakeThroughHole(PAD_ROUND, Sym(40000), 60000, 20000, -1);
  // Slot 1 stays 80000 wide, so the name reads D=0.80, while inner slot 3 still gets 60000 +
  // 2·20000 = 100000.
  ExpectSlot(ps, 1, PAD_ROUND, Sym(40000));
  ExpectSlot(ps, 3, PAD_ROUND, Sym(50000));
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeTht);
  EXPECT_EQ(ps.GetName(), "CIR D=0.80 H=0.60");
}

// Every case starts from a stack named "keep", and a kind a builder has no name for leaves that
// name. Round, square and octagon print the width as D. The other kinds print width X and height
// Y, here 100000 and 50000 as 1.00 and 0.50, and the through-hole builder adds the hole as H.
TEST(PadStackTest, BuilderNames) {
  const CRect wide(-50000, -25000, 50000, 25000);
  enum Builder { kTht, kSmt, kConn, kConnBot };
  const struct {
    Builder builder;
    int kind;
    const char* name;
  } cases[] = {
      {kTht, PAD_OVAL, "OVAL X=1.00 Y=0.50 H=0.30"},     {kTht, PAD_SQUARE, "SQR D=1.00 H=0.30"},
      {kTht, PAD_RECTANGLE, "RCT X=1.00 Y=0.50 H=0.30"}, {kTht, PAD_OCTAGON, "OCT D=1.00 H=0.30"},
      {kTht, PAD_OCTAGON_W, "R-OCT X=1.00 Y=0.50 H=0.30"}, {kTht, PAD_CONNECTOR, "keep"},
      {kSmt, PAD_ROUND, "SMT-CIR D=1.00"},               {kSmt, PAD_OVAL, "SMT-OVAL X=1.00 Y=0.50"},
      {kSmt, PAD_SQUARE, "SMT-SQR D=1.00"},              {kSmt, PAD_RECTANGLE, "SMT-RCT X=1.00 Y=0.50"},
      {kSmt, PAD_OCTAGON, "SMT-OCT D=1.00"},             {kSmt, PAD_OCTAGON_W, "SMT-R-OCT X=1.00 Y=0.50"},
      {kSmt, PAD_UNDEFINED, "keep"},                     {kSmt, PAD_LINE, "keep"},
      {kConn, PAD_ROUND, "CONN-CIR D=1.00"},             {kConn, PAD_OVAL, "CONN-OVAL X=1.00 Y=0.50"},
      {kConn, PAD_SQUARE, "CONN-SQR D=1.00"},            {kConn, PAD_RECTANGLE, "CONN-RCT X=1.00 Y=0.50"},
      {kConn, PAD_OCTAGON, "CONN-OCT D=1.00"},           {kConn, PAD_OCTAGON_W, "CONN-R-OCT X=1.00 Y=0.50"},
      {kConnBot, PAD_ROUND, "CONNBOT-CIR D=1.00"},       {kConnBot, PAD_OVAL, "CONNBOT-OVAL X=1.00 Y=0.50"},
      {kConnBot, PAD_SQUARE, "CONNBOT-SQR D=1.00"},      {kConnBot, PAD_RECTANGLE, "CONNBOT-RCT X=1.00 Y=0.50"},
      {kConnBot, PAD_OCTAGON, "CONNBOT-OCT D=1.00"},     {kConnBot, PAD_OCTAGON_W, "CONNBOT-R-OCT X=1.00 Y=0.50"},
      {kConnBot, PAD_DEVICE, "keep"},
  };
  for (const auto& c : cases) {
    CPadStack ps("keep", PAD_ROUND, Sym(1), 0, 0, 1, 16);
    switch (c.builder) {
      case kTht: ps.MakeThroughHole(c.kind, wide, 30000, 0, -1); break;
      case kSmt: ps.MakeSmt(c.kind, wide, -1, -1); break;
      case kConn: ps.MakeConn(c.kind, wide, -1); break;
      case kConnBot: ps.MakeConnBot(c.kind, wide, -1); break;
    }
    EXPECT_EQ(ps.GetName(), c.name) << "builder " << c.builder << " kind " << c.kind;
  }
}

// MakeSmt takes a mask and a paste expansion: -1 leaves that slot empty, and 0 copies the pad
// unchanged.
TEST(PadStackTest, SurfaceBuildersSlotsAndTypes) {
  const CRect r(-50000, -25000, 50000, 25000);
  CPadStack ps;
  ps.MakeSmt(PAD_RECTANGLE, r, -1, 0);
  ExpectSlot(ps, 1, PAD_RECTANGLE, r);
  ExpectSlot(ps, 19, PAD_RECTANGLE, r);
  ExpectEmpty(ps, {2, 17, 18, 20, 26});
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeSmt);

  // Mask 5000 grows each edge by 5000, and paste -1 empties slot 19, which the previous call had
  // filled.
  ps.MakeSmt(PAD_RECTANGLE, r, 5000, -1);
  ExpectSlot(ps, 17, PAD_RECTANGLE, CRect(-55000, -30000, 55000, 30000));
  ExpectEmpty(ps, {18, 19, 20});

  // MakeConn fills slot 1 and mask slot 17 and clears the bottom and paste slots. MakeConnBot uses
  // slots 2 and 18 instead, and its type sets the high bits to 96.
  ps.MakeConn(PAD_ROUND, Sym(40000), 5000);
  ExpectSlot(ps, 1, PAD_ROUND, Sym(40000));
  ExpectSlot(ps, 17, PAD_ROUND, Sym(45000));
  ExpectEmpty(ps, {2, 18, 19, 20});
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeConn);

  ps.MakeConnBot(PAD_ROUND, Sym(40000), 5000);
  ExpectSlot(ps, 2, PAD_ROUND, Sym(40000));
  ExpectSlot(ps, 18, PAD_ROUND, Sym(45000));
  ExpectEmpty(ps, {1, 17, 19, 20});
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeConnBot);
  EXPECT_EQ(ps.GetFlags() & 0xF0, 96);

  // MakeFiducial takes a diameter and a mask expansion. The odd 100001 is cut to 100000, giving a
  // Sym(50000) round with a Sym(55000) mask, named by D.
  ps.MakeFiducial(100001, 5000);
  ExpectSlot(ps, 1, PAD_ROUND, Sym(50000));
  ExpectSlot(ps, 17, PAD_ROUND, Sym(55000));
  ExpectEmpty(ps, {2, 18});
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeFiducial);
  EXPECT_EQ(ps.GetName(), "FIDUCIAL D=1.00");
}

TEST(PadStackTest, MakeNpth) {
  CPadStack ps;
  ps.SetShapePad();
  // With hole 300000, copper slots 1 to 16 get a round of 300000 + 2·20000 = 340000, which names
  // it D=3.40, and the masks grow that by 10000 a side. The shape-pad usage set before the call
  // stays.
  ps.MakeNpth(300000, 20000, 10000);
  EXPECT_EQ(ps.GetName(), "NPTH D=3.40");
  ExpectSlot(ps, 25, PAD_ROUND, Sym(150000));
  ExpectSlot(ps, 26, PAD_ROUND, Sym(150000));
  for (int i = 1; i <= 16; ++i) ExpectSlot(ps, i, PAD_ROUND, Sym(170000));
  ExpectSlot(ps, 17, PAD_ROUND, Sym(180000));
  ExpectSlot(ps, 18, PAD_ROUND, Sym(180000));
  EXPECT_EQ(ps.GetPadType(), CPadStack::kTypeNpth);
  EXPECT_TRUE(ps.IsNonPlated());
  EXPECT_TRUE(ps.IsShapePad());
  EXPECT_EQ(ps.GetHoleSize(), 300000);
}

TEST(PadStackTest, ExpansionSteps) {
  CPadStack ps;
  // Slot 1 gets a rect and slot 2 a small round, so any expansion shows which side it was taken
  // from.
  ps.GetSlot(1).SetShape(PAD_RECTANGLE, -30000, -10000, 30000, 10000);
  ps.GetSlot(2).SetShape(PAD_ROUND, Sym(5000));

  // Bottom mask takes the top pad's shape when both sides have copper.
  ps.SetMaskExpansion(1000);
  ExpectSlot(ps, 17, PAD_RECTANGLE, CRect(-31000, -11000, 31000, 11000));
  ExpectSlot(ps, 18, PAD_RECTANGLE, CRect(-31000, -11000, 31000, 11000));
  // Setting only the bottom mask empties the top mask slot, and the bottom mask now takes slot 2's
  // round, grown by 0.
  ps.SetMaskExpansionBottom(0);
  ExpectEmpty(ps, {17});
  ExpectSlot(ps, 18, PAD_ROUND, Sym(5000));
  // A negative expansion empties both mask slots.
  ps.SetMaskExpansion(-1);
  ExpectEmpty(ps, {17, 18});

  ps.SetPasteExpansion(0);
  ExpectSlot(ps, 19, PAD_RECTANGLE, CRect(-30000, -10000, 30000, 10000));
  // Like the bottom mask, the bottom paste empties slot 19 and grows slot 2's round by 2000 a
  // side, giving Sym(7000).
  ps.SetPasteExpansionBottom(2000);
  ExpectEmpty(ps, {19});
  ExpectSlot(ps, 20, PAD_ROUND, Sym(7000));
  ps.SetPasteExpansionBottom(-5);
  ExpectEmpty(ps, {19, 20});
}

// ClearPads empties each slot's kind and rect but leaves its angle.
TEST(PadStackTest, ClearPadsKeepsAngles) {
  CPadStack ps("P", PAD_SQUARE, Sym(40000), 0, 0, 1, 16);
  ps.GetSlot(1).SetAngle(45000);
  ps.ClearPads();
  ExpectEmpty(ps, {1, 2, 17, 18});
  EXPECT_EQ(ps.GetSlot(1).GetAngle(), 45000);
}

// Slot n sets bit n - 1, and slot 0 sets none. The mirrored mask swaps top and bottom pairs: slot
// 1 maps to bit 1, slot 17 to bit 17, slot 19 to bit 19 and slot 21 to bit 21. Inner slot 5 and
// hole slot 26 keep bits 4 and 25.
TEST(PadStackTest, LayerMasks) {
  CPadStack dummy("Dummy", PAD_UNDEFINED, Sym(7500), 0, 0, 2, 0);
  EXPECT_EQ(dummy.GetLayerMask(), 0);  // computed only on request
  dummy.UpdateLayerMasks();
  EXPECT_EQ(dummy.GetLayerMask(), 1 << 20);
  EXPECT_EQ(dummy.GetMirroredLayerMask(), 1 << 21);

  CPadStack smt("S", PAD_ROUND, Sym(40000), 0, 1, 2, 32);  // slots 1, 17, 19
  smt.GetSlot(0).SetShape(PAD_ROUND, Sym(1));              // slot 0 has no bit
  smt.GetSlot(5).SetShape(PAD_ROUND, Sym(1));              // inner layers stay put
  smt.GetSlot(26).SetShape(PAD_ROUND, Sym(1));
  smt.UpdateLayerMasks();
  EXPECT_EQ(smt.GetLayerMask(), (1 << 0) | (1 << 4) | (1 << 16) | (1 << 18) | (1 << 25));
  EXPECT_EQ(smt.GetMirroredLayerMask(), (1 << 1) | (1 << 4) | (1 << 17) | (1 << 19) | (1 << 25));
}

// The comparison covers usage, type and each slot's kind and rect. Angles and names are ignored.
TEST(PadStackTest, EqualShapeIgnoresAnglesAndNames) {
  CPadStack a("A", PAD_RECTANGLE, CRect(-5, -3, 5, 3), 0, 1, 2, 32);
  CPadStack b("B", PAD_RECTANGLE, CRect(-5, -3, 5, 3), 0, 1, 2, 32);
  b.GetSlot(1).SetAngle(90000);
  EXPECT_TRUE(a.IsEqualShape(b));
  b.SetVia();
  EXPECT_FALSE(a.IsEqualShape(b));
  b.SetShapePad();
  b.SetPadType(CPadStack::kTypeConn);
  EXPECT_FALSE(a.IsEqualShape(b));
  b.SetPadType(CPadStack::kTypeSmt);
  b.GetSlot(26).SetShape(PAD_UNDEFINED, 0, 0, 0, 1);  // a rect on an empty slot still counts
  EXPECT_FALSE(a.IsEqualShape(b));
}

// The stored image: reserved bytes, odd kinds and angles all come back.
CPadStack OddPadStack() {
  CPadStack ps("Odd \xE9", PAD_OCTAGON_W, CRect(-70000, -20000, 90000, 30000), 0, 0, 4, 16);
  std::array<uint8_t, CPadStack::kImageBytes> image = ps.GetPadImages();
  for (size_t i = 0; i < image.size(); ++i) {
    const size_t off = i % CPad::kImageSize;
    if (off < 4 || (off >= 9 && off < 12)) image[i] = static_cast<uint8_t>(i * 7 + 1);  // reserved runs
  }
  image[3 * CPad::kImageSize + 8] = 200;  // a kind the program never writes
  image[4 * CPad::kImageSize + 4] = 0x34;  // an angle
  ps.SetPadImages(image.data());
  ps.SetFlags(0x12345604);
  return ps;
}

// The stored form is the class tag, then the flags as 4 little-endian bytes, then the name as a
// length byte and its bytes, then the 756 image bytes unchanged. The size check shows nothing else
// is written.
TEST(PadStackTest, StoredBodyLayout) {
  const CPadStack ps = OddPadStack();
  Archive out = Archive::ForStoring();
  out.WriteObject(&ps);
  const std::vector<uint8_t>& bytes = out.Bytes();
  // Class tag: new class 0xFFFF, schema 1, name length 9, "CPadStack".
  const std::vector<uint8_t> tag = {0xFF, 0xFF, 1, 0, 9, 0, 'C', 'P', 'a', 'd', 'S', 't', 'a', 'c', 'k'};
  ASSERT_EQ(bytes.size(), tag.size() + 4 + 1 + 5 + 756);
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), bytes.begin()));
  const std::vector<uint8_t> flagsAndName = {0x04, 0x56, 0x34, 0x12, 5, 'O', 'd', 'd', ' ', 0xE9};
  EXPECT_TRUE(std::equal(flagsAndName.begin(), flagsAndName.end(), bytes.begin() + tag.size()));
  const auto image = ps.GetPadImages();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin() + tag.size() + flagsAndName.size()));
  // Slot 1 decoded from its image: angle, kind, rect in little-endian order.
  const uint8_t* slot1 = bytes.data() + tag.size() + flagsAndName.size() + CPad::kImageSize;
  EXPECT_EQ(slot1[8], PAD_OCTAGON_W);
  EXPECT_EQ(slot1[12] | slot1[13] << 8 | slot1[14] << 16 | static_cast<uint32_t>(slot1[15]) << 24,
            static_cast<uint32_t>(-70000));
}

// The layer masks are computed before storing but come back zero, so they are not part of the
// stored form. Every other field comes back, including the odd kind 200, and storing the loaded
// copy gives the same bytes.
TEST(PadStackTest, RoundTripKeepsEveryByteAndClearsMasks) {
  CPadStack ps = OddPadStack();
  ps.UpdateLayerMasks();
  ASSERT_NE(ps.GetLayerMask(), 0);
  Archive out = Archive::ForStoring();
  out.WriteObject(&ps);
  const std::vector<uint8_t> bytes = out.Bytes();

  Archive in = Archive::ForLoading(bytes);
  auto obj = in.ReadNewObject(CPadStack::GetClass());
  const auto* loaded = dynamic_cast<const CPadStack*>(obj.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetFlags(), ps.GetFlags());
  EXPECT_EQ(loaded->GetName(), ps.GetName());
  EXPECT_EQ(loaded->GetPadImages(), ps.GetPadImages());
  EXPECT_EQ(loaded->GetPadKind(3), 200);
  EXPECT_EQ(loaded->GetLayerMask(), 0);
  EXPECT_EQ(loaded->GetMirroredLayerMask(), 0);

  Archive again = Archive::ForStoring();
  again.WriteObject(loaded);
  EXPECT_EQ(again.Bytes(), bytes);
}

TEST(PadStackTest, TruncatedBodyIsRefused) {
  const CPadStack ps = OddPadStack();
  Archive out = Archive::ForStoring();
  out.WriteObject(&ps);
  std::vector<uint8_t> bytes = out.Bytes();
  // With the image one byte short, the read throws ArchiveError.
  bytes.resize(bytes.size() - 1);
  Archive in = Archive::ForLoading(bytes);
  EXPECT_THROW(in.ReadNewObject(CPadStack::GetClass()), ArchiveError);
}

// GetClass returns the same record on every call, named CPadStack with schema 1, and the global
// registry finds that record under the same name.
TEST(PadStackTest, ClassIsRegisteredOnce) {
  const ArchiveClass& cls = CPadStack::GetClass();
  EXPECT_EQ(&cls, &CPadStack::GetClass());
  EXPECT_EQ(cls.name, "CPadStack");
  EXPECT_EQ(cls.schema, 1);
  EXPECT_EQ(ArchiveClassRegistry::Global().Find("CPadStack"), &cls);
}

}  // namespace pad_stack_test
