/*
 * Tests CPadStackArray, a table of padstacks that also keeps one default index for each of the
 * usages 1, 2 and 4, packed in 10-bit fields. The helpers build tables directly or as archive
 * bytes: Store and Load go through Serialize, and TableBytes writes the same layout by hand so
 * tests can feed in tables Store would never produce. The fixture installs a ScriptedShell, so
 * every message box the table raises is recorded and answered from a script. The tests cover
 * defaults, byte-exact round trips, unique naming against a reference walk, the 512-entry pin
 * limit, slot queries, cleaning, drawing into a RecordingDC, and broken files that must leave the
 * table unchanged.
 */
#include "model/PadStackArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"
#include "platform/Shell.h"

namespace pad_stack_array_test {

// Square centred on the origin with half-side r; for example, Sym(7500) is (-7500, -7500, 7500,
// 7500).
CRect Sym(int r) { return CRect(-r, -r, r, r); }

// Serializes through a storing archive and hands back the raw bytes, so tests can compare whole
// images byte for byte.
std::vector<uint8_t> Store(CPadStackArray& table) {
  Archive ar = Archive::ForStoring();
  table.Serialize(ar);
  return ar.TakeBytes();
}

// Serializing into a loading archive replaces the table's contents; a bad image throws
// ArchiveError out of here, as the broken-file test expects.
void Load(CPadStackArray& table, std::vector<uint8_t> bytes) {
  Archive ar = Archive::ForLoading(std::move(bytes));
  table.Serialize(ar);
}

// A stored table written field by field, as another program version might have written it.
std::vector<uint8_t> TableBytes(int32_t packed, const std::vector<CPadStack>& padStacks) {
  // WriteObjectArray takes owning pointers, so each padstack is copied into a unique_ptr first.
  // Unlike Store, nothing is added here, so a table without Dummy can be written.
  std::vector<std::unique_ptr<CPadStack>> owned;
  for (const CPadStack& p : padStacks) owned.push_back(std::make_unique<CPadStack>(p));
  Archive ar = Archive::ForStoring();
  // Fixed leading value; the test at 89 checks that Store writes the same first value.
  ar.WriteInt32(821);
  // Packed defaults: usage 1 in bits 0-9, usage 2 in bits 10-19 and usage 4 in bits 20-29, as the
  // value checked at 118 shows.
  ar.WriteInt32(packed);
  ar.WriteObjectArray(owned);
  return ar.TakeBytes();
}

CPadStack Smt(const std::string& name, int half = 50000) {
  // Rectangle 2*half wide and half tall, centred; with the default half of 50000 that is 100000 by
  // 50000. An odd half loses a unit to integer division.
  CPadStack p(name, PAD_RECTANGLE, CRect(-half, -half / 2, half, half / 2), 0, 1, CPadStack::kUsageShape, 32);
  return p;
}

CPadStack Via(const std::string& name) {
  return CPadStack(name, PAD_ROUND, Sym(50000), 60000, 0, CPadStack::kUsageVia, 16);
}

// A table of n padstacks named P0, P1, ... with distinct sizes.
CPadStackArray TableOf(int n) {
  CPadStackArray t;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(t.AddPadStack("P" + std::to_string(i), PAD_ROUND, -1000 - i, -1000 - i, 1000 + i, 1000 + i, 0, 1,
                            CPadStack::kUsageGeneral, 32),
              i);
  }
  return t;
}

// ScriptedShell records each message's text and style and takes answers from its answers list.
// Because members are built in declaration order, shell exists before scope installs it and
// outlives it.
class PadStackArrayTest : public ::testing::Test {
 protected:
  ScriptedShell shell;
  ShellScope scope{shell};
};

TEST_F(PadStackArrayTest, DefaultPadStacksHoldOnlyDummy) {
  CPadStackArray t = TableOf(3);
  // Set before the reset so the test can show that SetDefaultPadStacks also clears the defaults,
  // not only the entries.
  t.SetDefaultPadStack(1, 2);
  t.SetDefaultPadStacks();
  ASSERT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.GetPadStackName(0), "Dummy");
  EXPECT_EQ(t.GetLayerMask(0, false), 1 << 20);
  EXPECT_EQ(t.GetLayerMask(0, true), 1 << 21);
  EXPECT_TRUE(t.IsShapePad(0));
  EXPECT_EQ(t.GetPadStack(0)->GetPadType(), CPadStack::kTypeNone);
  // The Dummy pad sits in slot 21 as a round pad of 7500 half-size.
  EXPECT_EQ(t.GetPadRect(0, 21), Sym(7500));
  EXPECT_EQ(t.GetPadKind(0, 21), PAD_ROUND);
  EXPECT_EQ(t.GetPackedDefaults(), 0);
  for (int usage : {1, 2, 4}) EXPECT_EQ(t.GetDefaultPadStack(usage), 0);
  // 100000 units per millimetre: 0.075 mm gives 7500.
  EXPECT_EQ(CPadStackArray::RectFromMm(-0.075, -0.075, 0.075, 0.075), Sym(7500));
  // Conversion truncates toward zero: -1.234567 gives -123456.7, stored as -123456, and 0.000009
  // gives 0.9, stored as 0.
  EXPECT_EQ(CPadStackArray::RectFromMm(-1.234567, 0, 2.5, 0.000009), CRect(-123456, 0, 250000, 0));
}

TEST_F(PadStackArrayTest, StoringWithoutDummyAddsItInMemoryOnly) {
  CPadStackArray t;
  t.AddPadStack("A", PAD_SQUARE, -5, -5, 5, 5, 0, 1, 2, 32);
  const std::vector<uint8_t> bytes = Store(t);
  // The stored image holds only "A", with packed defaults 0. The Dummy is added to the in-memory
  // table after it is written.
  EXPECT_EQ(bytes, TableBytes(0, {*t.GetPadStack(0)}));
  ASSERT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetPadStackName(1), "Dummy");

  CPadStackArray loaded;
  Load(loaded, bytes);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetPadStackName(0), "A");
  EXPECT_EQ(loaded.GetPadStackName(1), "Dummy");
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PadStackArrayTest, RoundTripIsByteExact) {
  CPadStackArray t;
  t.SetDefaultPadStacks();
  t.AppendCopy(Smt("SMT-RCT X=1.00 Y=0.50"));
  t.AppendCopy(Via("VIA D=1.00 H=0.60"));
  // Reserved bytes of the slot images survive a load and a store.
  CPadStack odd = Smt("odd");
  // Bytes 0 and 10 of every kImageSize-byte slot image get markers. They must come back unchanged
  // from a load and a store.
  auto image = odd.GetPadImages();
  for (size_t i = 0; i < image.size(); i += CPad::kImageSize) {
    image[i] = 0xA5;
    image[i + 10] = 0x5A;
  }
  odd.SetPadImages(image.data());
  t.AppendCopy(odd);
  t.SetDefaultPadStack(1, 3);
  t.SetDefaultPadStack(2, 1);
  t.SetDefaultPadStack(4, 2);
  // 3 + 1 * 1024 + 2 * 1048576 = 2098179, one 10-bit field per usage.
  EXPECT_EQ(t.GetPackedDefaults(), 3 | 1 << 10 | 2 << 20);

  const std::vector<uint8_t> bytes = Store(t);
  CPadStackArray loaded;
  Load(loaded, bytes);
  // Storing the loaded table must reproduce the exact bytes, markers and packed defaults included.
  EXPECT_EQ(Store(loaded), bytes);
  ASSERT_EQ(loaded.GetCount(), 4);
  EXPECT_EQ(loaded.GetPadStack(3)->GetPadImages(), image);
  EXPECT_EQ(loaded.GetDefaultPadStack(4), 2);
  // Masks are not stored: 0 until recomputed.
  EXPECT_EQ(loaded.GetLayerMask(1, false), 0);
  loaded.UpdateLayerMasks();
  // Once recomputed, the SMT padstack at index 1 carries bits 0, 16 and 18.
  EXPECT_EQ(loaded.GetLayerMask(1, false), (1 << 0) | (1 << 16) | (1 << 18));
}

TEST_F(PadStackArrayTest, DefaultsAreClampedToTheTable) {
  CPadStackArray t = TableOf(3);
  // With three entries the last index is 2: 7 is clamped down to 2 and -3 up to 0, and the clamped
  // value is returned.
  EXPECT_EQ(t.SetDefaultPadStack(4, 7), 2);
  EXPECT_EQ(t.GetDefaultPadStack(4), 2);
  EXPECT_EQ(t.SetDefaultPadStack(4, -3), 0);
  EXPECT_EQ(t.GetDefaultPadStack(4), 0);
  t.SetDefaultPadStack(2, 1);
  t.SetDefaultPadStack(3, 2);  // not a usage: nothing stored
  // Only usage 2's field, bits 10-19, holds 1.
  EXPECT_EQ(t.GetPackedDefaults(), 1 << 10);
  EXPECT_EQ(t.GetDefaultPadStack(3), 0);

  CPadStackArray empty;
  EXPECT_EQ(empty.GetDefaultPadStack(1), 0);
  EXPECT_EQ(empty.SetDefaultPadStack(2, 5), 0);

  // Removal re-clamps, without shifting the defaults.
  t.SetDefaultPadStack(1, 2);
  t.SetDefaultPadStack(2, 1);
  t.RemoveAt(0);
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetPadStackName(0), "P1");
  EXPECT_EQ(t.GetDefaultPadStack(1), 1);
  EXPECT_EQ(t.GetDefaultPadStack(2), 1);
  t.RemoveAt(2);  // past the end: ignored
  t.RemoveAt(-1);
  EXPECT_EQ(t.GetCount(), 2);
  t.RemoveAll();
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.GetPackedDefaults(), 0);
}

TEST_F(PadStackArrayTest, DefaultOfALargeLoadedTableStopsAt1023) {
  // Loading does not merge equal padstacks, so all 2000 copies plus Dummy stay.
  std::vector<CPadStack> many(2000, Smt("S"));
  many.push_back(CPadStack("Dummy", PAD_UNDEFINED, Sym(7500), 0, 0, 2, 0));
  CPadStackArray t;
  Load(t, TableBytes(0, many));
  ASSERT_EQ(t.GetCount(), 2001);
  // The table holds 2001 entries, but a 10-bit field holds at most 1023, so 1500 becomes 1023.
  EXPECT_EQ(t.SetDefaultPadStack(1, 1500), 1023);
  EXPECT_EQ(t.GetDefaultPadStack(1), 1023);
}

TEST_F(PadStackArrayTest, SelectPadStackSetsTheDefaultOfItsUsage) {
  CPadStackArray t;
  t.AppendCopy(Via("v"));
  t.AppendCopy(Smt("s"));
  CPadStack general = Smt("g");
  general.SetGeneralPad();
  t.AppendCopy(general);
  // A shape pad sets usage 2's default; the general pad "g" sets usage 1's.
  EXPECT_EQ(t.SelectPadStack("s"), 1);
  EXPECT_EQ(t.GetDefaultPadStack(2), 1);
  EXPECT_EQ(t.SelectPadStack("g"), 2);
  EXPECT_EQ(t.GetDefaultPadStack(1), 2);
  EXPECT_EQ(t.SelectPadStack("v"), 0);  // not a shape pad: taken as the general default
  EXPECT_EQ(t.GetDefaultPadStack(1), 0);
  // Name lookup is case-sensitive: "S" does not match "s". Usage 4's default is left at 0.
  EXPECT_EQ(t.SelectPadStack("S"), -1);
  EXPECT_EQ(t.GetDefaultPadStack(4), 0);
}

TEST_F(PadStackArrayTest, Lookups) {
  CPadStackArray t;
  t.AppendCopy(Smt("Pad"));
  CPadStack turned = Smt("Other");
  // Only slot 1's angle and the name differ from "Pad", and FindEqualPadStack still reports index
  // 0. A different size at 200 is not equal.
  turned.GetSlot(1).SetAngle(90000);
  EXPECT_EQ(t.FindPadStack("Pad"), 0);
  // Case-sensitive, and an empty name matches nothing.
  EXPECT_EQ(t.FindPadStack("PAD"), -1);
  EXPECT_EQ(t.FindPadStack(""), -1);
  EXPECT_EQ(t.FindEqualPadStack(turned), 0);
  EXPECT_EQ(t.FindEqualPadStack(Smt("Pad", 40000)), -1);
}

TEST_F(PadStackArrayTest, FindOrAddPadStackMergesByShapeAndName) {
  CPadStackArray t;
  t.SetDefaultPadStacks();
  t.AppendCopy(Smt("SMT-A"));

  // Equal shape, name known (letter case ignored): the existing padstack.
  EXPECT_EQ(t.FindOrAddPadStack(Smt("smt-a")), 1);
  EXPECT_EQ(t.GetCount(), 2);

  // Equal shape under a name the table does not know: a copy, masks computed.
  EXPECT_EQ(t.FindOrAddPadStack(Smt("SMT-B")), 2);
  EXPECT_EQ(t.GetPadStackName(2), "SMT-B");
  // The appended copy gets its layer masks at once, the same bits as the SMT mask in the
  // round-trip test.
  EXPECT_EQ(t.GetLayerMask(2, false), (1 << 0) | (1 << 16) | (1 << 18));

  // A different padstack under a name the table knows: appended under a name of its own.
  EXPECT_EQ(t.FindOrAddPadStack(Smt("SMT-A", 20000)), 3);
  // The shape differs but the name is taken, so the first free suffix, __A, is appended.
  EXPECT_EQ(t.GetPadStackName(3), "SMT-A__A");
  // Merging it again finds that copy.
  EXPECT_EQ(t.FindOrAddPadStack(Smt("SMT-A", 20000)), 3);
  EXPECT_EQ(t.GetCount(), 4);
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PadStackArrayTest, CopiesGetUniqueNames) {
  CPadStackArray t;
  const CPadStack p = Smt("SMT-RCT X=1.00 Y=0.50");
  // AppendCopy renames a clashing copy; the original p is left as it was.
  EXPECT_EQ(t.AppendCopy(p), 0);
  EXPECT_EQ(t.AppendCopy(p), 1);
  EXPECT_EQ(t.AppendCopy(p), 2);
  EXPECT_EQ(t.GetPadStackName(0), "SMT-RCT X=1.00 Y=0.50");
  EXPECT_EQ(t.GetPadStackName(1), "SMT-RCT X=1.00 Y=0.50__A");
  EXPECT_EQ(t.GetPadStackName(2), "SMT-RCT X=1.00 Y=0.50__B");

  // A copy of X__A becomes X__C here (X__B is taken); a padstack keeps its own name.
  EXPECT_EQ(t.MakeUniqueName(3, "SMT-RCT X=1.00 Y=0.50__A"), "SMT-RCT X=1.00 Y=0.50__C");
  // Index 1 itself holds that name, and a padstack never clashes with itself.
  EXPECT_EQ(t.MakeUniqueName(1, "SMT-RCT X=1.00 Y=0.50__A"), "SMT-RCT X=1.00 Y=0.50__A");
  EXPECT_EQ(t.MakeUniqueName(1, "new"), "new");
  // MakeUniqueName also stores the chosen name on padstack s, not only returns it.
  EXPECT_EQ(t.GetPadStackName(1), "new");
}

// The naming walk as documented: restart from the first padstack after every clash.
std::string WalkUniqueName(const std::vector<std::string>& names, int s, std::string candidate) {
  // Reference naming walk. The first clash on a name without "__" appends __A. Every later clash
  // cuts at the first "__" and appends the next letter. For example, with {X, X__A}, candidate X
  // becomes X__A, clashes again and becomes X__B.
  char letter = 'A';
  for (size_t i = 0; i < names.size(); ++i) {
    // Index s is skipped, so the padstack being named is never counted as a clash with itself.
    if (static_cast<int>(i) == s || names[i] != candidate) continue;
    const size_t cut = candidate.find("__");
    if (cut == std::string::npos) {
      candidate += "__" + std::string(1, letter);
    } else {
      // Cutting at the first "__" makes "X__A__A" restart from "X", giving X__B and not a longer
      // chain.
      candidate.erase(cut);
      candidate += "__" + std::string(1, ++letter);
    }
    // Wraps to the largest size_t, so the loop's ++i brings the scan back to index 0 after every
    // rename.
    i = static_cast<size_t>(-1);
  }
  return candidate;
}

TEST_F(PadStackArrayTest, UniqueNamesMatchTheDocumentedWalk) {
  const std::vector<std::string> pool = {"X", "X__A", "X__B", "X__C", "X__E", "Y", "Y__B", "X__A__A", "x"};
  uint32_t seed = 12345;
  // Linear congruential generator with a fixed seed, so every run sees the same 300 rounds. The
  // shift drops the low bits, which repeat on short cycles.
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 300; ++round) {
    CPadStackArray t;
    std::vector<std::string> names;
    const int n = static_cast<int>(next() % 8);
    for (int i = 0; i < n; ++i) {
      CPadStack p = Smt("");
      p.SetName(pool[next() % pool.size()]);
      t.InsertAt(i, p);  // names as they are, duplicates included
      names.push_back(p.GetName());
    }
    // s may equal n, naming an entry just past the table, as a new copy would be.
    const int s = static_cast<int>(next() % (n + 1));
    const std::string name = pool[next() % pool.size()];
    ASSERT_EQ(t.MakeUniqueName(s, name), WalkUniqueName(names, s, name)) << "round " << round;
  }
}

// The check a read makes: every padstack in index order named unique against the table as it is then.
TEST_F(PadStackArrayTest, AllNamesUniqueInOnePassMatchTheWalkPerPadStack) {
  // The empty name is in the pool here, so a blank name must go through the walk as well.
  const std::vector<std::string> pool = {"X", "X__A", "X__B", "X__C", "X__E", "Y", "Y__B", "X__A__A", "x", ""};
  uint32_t seed = 777;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 300; ++round) {
    CPadStackArray t;
    std::vector<std::string> names;
    // Up to 39 entries, with duplicates from a ten-name pool, to force long chains of clashes.
    const int n = static_cast<int>(next() % 40);
    for (int i = 0; i < n; ++i) {
      CPadStack p = Smt("");
      p.SetName(pool[next() % pool.size()]);
      t.InsertAt(i, p);
      names.push_back(p.GetName());
    }
    // Names are replaced in index order, and each later walk sees the names already replaced
    // before it. That is the one-pass behaviour MakeAllNamesUnique must match.
    for (size_t s = 0; s < names.size(); ++s) names[s] = WalkUniqueName(names, static_cast<int>(s), names[s]);
    t.MakeAllNamesUnique();
    std::vector<std::string> got;
    for (int s = 0; s < t.GetCount(); ++s) got.push_back(t.GetPadStackName(s));
    ASSERT_EQ(got, names) << "round " << round;
  }
}

TEST_F(PadStackArrayTest, UniqueNamesGoPastZAndNeverRunOut) {
  CPadStackArray t;
  t.AppendCopy(Smt("X"));
  // Suffixes from 'A' up to byte 0xFF: 191 names, beyond 'Z' into punctuation and high bytes.
  for (int c = 'A'; c <= 0xFF; ++c) {
    CPadStack p = Smt("X__" + std::string(1, static_cast<char>(c)));
    t.AppendCopy(p);
  }
  EXPECT_EQ(t.GetPadStackName(26), "X__Z");
  EXPECT_EQ(t.GetPadStackName(27), "X__[");
  // 1 plain X plus 191 suffixed names gives 192 entries.
  EXPECT_EQ(t.GetCount(), 1 + 0xFF - 'A' + 1);
  // Every letter is taken: the suffix goes on as a number instead of cycling for ever.
  const int s = t.AppendCopy(Smt("X"));
  // Once every one-character suffix is taken, a number is used.
  EXPECT_EQ(t.GetPadStackName(s), "X__191");
}

TEST_F(PadStackArrayTest, TableStopsAtTheLastIndexAPinCanHold) {
  // Filled to exactly kMaxPinPadStacks (512) entries without a single message.
  CPadStackArray t = TableOf(CPadStackArray::kMaxPinPadStacks);
  ASSERT_EQ(t.GetCount(), 512);
  EXPECT_TRUE(shell.messages.empty());
  // All four adding paths refuse a 513th entry with -1, and each posts one message naming the
  // range 0 to 511.
  EXPECT_EQ(t.AddPadStack("more", PAD_ROUND, -1, -1, 1, 1, 0, 1, 1, 32), -1);
  EXPECT_EQ(t.AppendCopy(Smt("more")), -1);
  EXPECT_EQ(t.FindOrAddPadStack(Smt("more")), -1);
  EXPECT_EQ(t.InsertAt(0, Smt("more")), -1);
  EXPECT_EQ(t.GetCount(), 512);
  ASSERT_EQ(shell.messages.size(), 4u);
  EXPECT_NE(shell.messages[0].text.find("0 to 511"), std::string::npos);
  // What is already there can still be found.
  EXPECT_EQ(t.FindOrAddPadStack(*t.GetPadStack(511)), 511);

  // A larger table from a file: an equal padstack above 511 cannot be handed to a pin.
  std::vector<CPadStack> many;
  // A loaded table is not capped at 512; sizes 1000 + i keep the 600 entries unequal.
  for (int i = 0; i < 600; ++i) many.push_back(Smt("S" + std::to_string(i), 1000 + i));
  CPadStackArray loaded;
  Load(loaded, TableBytes(0, many));
  shell.messages.clear();
  // An equal padstack exists at 550, but a pin cannot hold that index, so -1 is returned with one
  // message. A match at 10 is returned as usual.
  EXPECT_EQ(loaded.FindOrAddPadStack(Smt("S550", 1550)), -1);
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(loaded.FindOrAddPadStack(Smt("S10", 1010)), 10);
}

TEST_F(PadStackArrayTest, InsertAndReplace) {
  CPadStackArray t = TableOf(2);
  t.SetDefaultPadStack(1, 1);
  // InsertAt accepts 0 through the current count. At 347 the count is 3, so 3 appends, while 5 and
  // -1 are refused.
  EXPECT_EQ(t.InsertAt(1, Smt("mid")), 1);
  EXPECT_EQ(t.InsertAt(3, Smt("end")), 3);
  EXPECT_EQ(t.InsertAt(5, Smt("far")), -1);
  EXPECT_EQ(t.InsertAt(-1, Smt("neg")), -1);
  ASSERT_EQ(t.GetCount(), 4);
  EXPECT_EQ(t.GetPadStackName(1), "mid");
  EXPECT_EQ(t.GetPadStackName(2), "P1");
  EXPECT_EQ(t.GetDefaultPadStack(1), 1);  // not shifted

  // SetAt replaces the whole padstack, usage included. An index outside the table at 358 is
  // ignored.
  t.SetAt(0, Via("via"));
  EXPECT_EQ(t.GetPadStackName(0), "via");
  EXPECT_TRUE(t.IsVia(0));
  t.SetAt(9, Via("ignored"));
  EXPECT_EQ(t.GetCount(), 4);
}

TEST_F(PadStackArrayTest, CopyIsDeep) {
  CPadStackArray t = TableOf(2);
  t.SetDefaultPadStack(4, 1);
  t.UpdateLayerMasks();
  // The copy carries the packed defaults and the computed masks. Edits to it must not reach t, and
  // assigning it back at 373 must carry the edits.
  CPadStackArray copy(t);
  EXPECT_EQ(copy.GetPackedDefaults(), t.GetPackedDefaults());
  EXPECT_EQ(copy.GetLayerMask(1, false), t.GetLayerMask(1, false));
  copy.MakeUniqueName(0, "changed");
  copy.SetPadKind(1, 1, PAD_SQUARE);
  EXPECT_EQ(t.GetPadStackName(0), "P0");
  EXPECT_EQ(t.GetPadKind(1, 1), PAD_ROUND);
  t = copy;
  EXPECT_EQ(t.GetPadStackName(0), "changed");
}

TEST_F(PadStackArrayTest, SlotQueries) {
  CPadStackArray t;
  CPadStack p = Smt("p");
  p.GetSlot(1).SetShape(PAD_RECTANGLE, -30000, -10000, 50000, 30000);
  t.AppendCopy(p);
  EXPECT_EQ(t.GetPadRect(0, 1), CRect(-30000, -10000, 50000, 30000));
  // Width 50000 - (-30000) = 80000 and height 30000 - (-10000) = 40000.
  EXPECT_EQ(t.GetPadWidth(0, 1), 80000);
  EXPECT_EQ(t.GetPadHeight(0, 1), 40000);
  EXPECT_EQ(t.GetPadOffsetX(0, 1), -20000);
  EXPECT_EQ(t.GetPadOffsetY(0, 1), -20000);
  EXPECT_EQ(t.GetPadKindName(0, 1), "Rectangle");
  EXPECT_EQ(t.GetPadKindName(0, 2), "Undefined");
  ASSERT_NE(t.GetPad(0, 1), nullptr);
  EXPECT_EQ(t.GetPad(0, 1)->GetShapeKind(), PAD_RECTANGLE);

  // No pad: empty slot, slot above 26, padstack outside the table.
  const struct {
    int s, l;
  } none[] = {{0, 2}, {0, 27}, {0, -1}, {1, 1}, {-1, 1}, {1000, 1}};
  for (const auto& c : none) {
    EXPECT_EQ(t.GetPad(c.s, c.l), nullptr) << c.s << "," << c.l;
  }
  // Value queries outside the table return zeroes, an empty rect, an empty name or false, instead
  // of failing.
  EXPECT_EQ(t.GetPadWidth(5, 1), 0);
  EXPECT_EQ(t.GetPadRect(0, 30), CRect());
  EXPECT_EQ(t.GetPadStackName(5), "");
  EXPECT_FALSE(t.IsShapePad(5));
  EXPECT_EQ(t.GetLayerMask(5, true), 0);

  // Editing through the table.
  t.SetPadKind(0, 1, PAD_ROUND);
  // Changing to round turns the 80000 by 40000 rect into a centred square of side 80000.
  EXPECT_EQ(t.GetPadRect(0, 1), Sym(40000));
  t.SetVia(0);
  EXPECT_TRUE(t.IsVia(0));
  t.SetGeneralPad(0);
  EXPECT_TRUE(t.IsGeneralPad(0));
  t.SetShapePad(0);
  EXPECT_TRUE(t.IsShapePad(0));
  // Edits to an index outside the table do nothing and must not crash.
  t.SetPadKind(7, 1, PAD_ROUND);  // outside the table: nothing
  t.SetHole(7, 1, 1);
}

TEST_F(PadStackArrayTest, KindPastTheTableIsNoPadReportedOnce) {
  CPadStackArray t = TableOf(2);
  EXPECT_EQ(t.GetPadKind(1, 1), PAD_ROUND);
  // A slot past 26 on a valid padstack is simply undefined, with no message.
  EXPECT_EQ(t.GetPadKind(1, 27), PAD_UNDEFINED);
  EXPECT_TRUE(shell.messages.empty());
  // Three bad padstack indexes raise only one "Pad Error in Lib" box, and the table keeps its two
  // entries.
  EXPECT_EQ(t.GetPadKind(5, 1), PAD_UNDEFINED);
  EXPECT_EQ(t.GetPadKind(-1, 1), PAD_UNDEFINED);
  EXPECT_EQ(t.GetPadKind(2, 1), PAD_UNDEFINED);
  EXPECT_EQ(t.GetCount(), 2);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Pad Error in Lib");
  EXPECT_EQ(shell.messages[0].style, MB_OK);
}

TEST_F(PadStackArrayTest, KindNames) {
  const char* names[] = {"Undefined", "Round",   "Oval",      "Square", "Rectangle",
                         "Octagon",   "Octagon(w)", "Connector", "Device", "Line"};
  // Names and kinds map both ways for kinds 0 through 9.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(CPadStackArray::PadKindName(k), names[k]);
    EXPECT_EQ(CPadStackArray::PadKindFromName(names[k]), k);
  }
  // Kinds outside 0-9 have an empty name; name lookup is case-sensitive and an empty name finds
  // nothing.
  EXPECT_EQ(CPadStackArray::PadKindName(10), "");
  EXPECT_EQ(CPadStackArray::PadKindName(-1), "");
  EXPECT_EQ(CPadStackArray::PadKindFromName("octagon"), -1);
  EXPECT_EQ(CPadStackArray::PadKindFromName(""), -1);
}

TEST_F(PadStackArrayTest, CleanPadsEmptiesFlatSlotsAndAsksAboutPaste) {
  CPadStackArray t;
  // 0: a connector named so, with paste: asked to remove it.
  CPadStack conn("CONN-SQR D=1.00", PAD_SQUARE, Sym(50000), 0, 1, 2, 32);
  t.AppendCopy(conn);
  // 1: typed SMT, named MYCONN (not a CONN prefix), without paste: asked to add it.
  CPadStack myconn("MYCONN", PAD_RECTANGLE, CRect(-50000, -20000, 50000, 20000), 0, 1, 2, 32);
  myconn.GetSlot(1).SetAngle(30000);
  myconn.SetPasteExpansion(-1);
  t.AppendCopy(myconn);
  // 2: through-hole: never asked.
  t.AppendCopy(Via("via"));
  // 3: fiducial by type, with paste, lower-case name.
  CPadStack fid("fid", PAD_ROUND, Sym(50000), 0, 1, 2, 64);
  t.AppendCopy(fid);
  // 4: a zero-height slot disappears, then the pad has no top copper and is not asked.
  CPadStack flat("flat", PAD_RECTANGLE, CRect(-50000, 0, 50000, 0), 0, 1, 2, 32);
  flat.GetSlot(1).SetAngle(5);
  t.AppendCopy(flat);

  // The answers are used in question order: Yes for CONN-SQR, Yes for MYCONN, No for fid.
  shell.answers = {IDYES, IDYES, IDNO};
  t.CleanPads();
  ASSERT_EQ(shell.messages.size(), 3u);
  // The question names the padstack and uses MB_YESNO | MB_ICONQUESTION.
  EXPECT_EQ(shell.messages[0].text, "CONN-SQR D=1.00 : Remove SPT Pad?");
  EXPECT_EQ(shell.messages[0].style, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(shell.messages[1].text, "MYCONN : Add SPT Pad?");
  EXPECT_EQ(shell.messages[2].text, "fid : Remove SPT Pad?");

  // Slot 19 holds the paste pad. The Yes to removal emptied it for the connector.
  EXPECT_EQ(t.GetPad(0, 19), nullptr);
  const CPad* paste = t.GetPad(1, 19);
  ASSERT_NE(paste, nullptr);
  // The added paste pad copies slot 1's rect and its 30000 angle.
  EXPECT_EQ(paste->GetRect(), CRect(-50000, -20000, 50000, 20000));
  EXPECT_EQ(paste->GetAngle(), 30000);
  EXPECT_NE(t.GetPad(3, 19), nullptr);  // answered No
  // The zero-height slot 1 was emptied and its angle reset to 0, so the pad had no top copper and
  // no question was asked.
  EXPECT_EQ(t.GetPad(4, 1), nullptr);
  EXPECT_EQ(t.GetPadStack(4)->GetSlot(1).GetAngle(), 0);
}

TEST_F(PadStackArrayTest, UnusedPadStacksToRemoveKeepDummy) {
  CPadStackArray t;
  t.AppendCopy(Smt("a"));
  t.SetDefaultPadStacks();  // Dummy at 0
  t.AppendCopy(Smt("a"));
  t.AppendCopy(Smt("b"));
  t.AppendCopy(Smt("c"));
  t.AppendCopy(Smt("d"));
  // Indices come back in descending order, so removing them one after another never shifts one
  // still waiting. Dummy at 0 is kept even with a zero count.
  EXPECT_EQ(t.CollectUnusedPadStacks({0, 0, 3, 1, 0}), (std::vector<int>{4, 1}));
  EXPECT_EQ(t.CollectUnusedPadStacks({0, 0, 0, 0, 0}), (std::vector<int>{4, 3, 2, 1}));
  // Without counts for the upper entries they stay.
  EXPECT_EQ(t.CollectUnusedPadStacks({0, 0}), (std::vector<int>{1}));

  // Without Dummy, a wholly unused table keeps its first padstack.
  CPadStackArray noDummy = TableOf(3);
  // With no Dummy and no use at all, index 0 is kept so the table is not emptied. Once index 2 is
  // used, index 0 may go too.
  EXPECT_EQ(noDummy.CollectUnusedPadStacks({0, 0, 0}), (std::vector<int>{2, 1}));
  EXPECT_EQ(noDummy.CollectUnusedPadStacks({0, 0, 5}), (std::vector<int>{1, 0}));
  EXPECT_TRUE(CPadStackArray().CollectUnusedPadStacks({}).empty());
}

// ---- Drawing ----

class PadDrawTest : public PadStackArrayTest {
 protected:
  // Builds a padstack whose only drawn content is slot 1. The name comes from the current count,
  // so AppendCopy never has to rename it.
  int Add(int kind, const CRect& r, int angle = 0) {
    CPadStack p("p" + std::to_string(t.GetCount()), PAD_UNDEFINED, Sym(1), 0, 0, 1, 0);
    p.GetSlot(1).SetShape(kind, r);
    p.GetSlot(1).SetAngle(angle);
    return t.AppendCopy(p);
  }
  static CRect Bounds(const DcRecord& rec) {
    // Starts inverted, so the first point sets all four edges.
    CRect b(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (const CPoint& q : rec.points) {
      b.left = std::min(b.left, q.x);
      b.top = std::min(b.top, q.y);
      b.right = std::max(b.right, q.x);
      b.bottom = std::max(b.bottom, q.y);
    }
    return b;
  }
  CPadStackArray t;
  RecordingDC dc;
};

TEST_F(PadDrawTest, RoundIsAnEllipseWhoseCentreAloneTurns) {
  // Centred: the turn changes nothing.
  const int centred = Add(PAD_ROUND, CRect(-1000, -1000, 1000, 1000), 45000);
  // Divisor 10 scales the 2000-wide circle to 200. It is centred, so only the placement moves it,
  // to (400, 500, 600, 700).
  t.DrawPad(dc, centred, 1, Placement{CPoint(500, 600), 90000, false}, 10);
  // Off-centre: the circle goes round the pin with the turn (135 degrees in all), unturned itself.
  const int off = Add(PAD_ROUND, CRect(-1000, -1000, 1000, 3000), 45000);
  t.DrawPad(dc, off, 1, Placement{CPoint(500, 600), 90000, false}, 10);
  ASSERT_EQ(dc.Records().size(), 2u);
  EXPECT_EQ(dc.Records()[0].op, DcOp::Ellipse);
  EXPECT_EQ(dc.Records()[0].rect, CRect(400, 500, 600, 700));
  // Off-centre by (0, 1000), or (0, 100) after scaling. The centre is turned by 45000 + 90000 =
  // 135000, thousandths of a degree, while the 200 by 400 ellipse itself stays upright.
  const CPoint c = RotatePoint(0, 100, 135000) + CPoint(500, 600);
  EXPECT_EQ(dc.Records()[1].op, DcOp::Ellipse);
  EXPECT_EQ(dc.Records()[1].rect, CRect(c.x - 100, c.y - 200, c.x + 100, c.y + 200));
}

TEST_F(PadDrawTest, RectanglesAndOctagonsAreTurnedPolygons) {
  const int rect = Add(PAD_RECTANGLE, CRect(-2000, -500, 2000, 500), 45000);
  // After scaling, the rect is 400 by 100. Turning it 90 degrees in all makes it 100 wide and 400
  // tall around (100, 200), hence (50, 0, 150, 400).
  t.DrawPad(dc, rect, 1, Placement{CPoint(100, 200), 45000, false}, 10);  // 90 degrees in all
  ASSERT_EQ(dc.Records().size(), 1u);
  const DcRecord& poly = dc.Records()[0];
  EXPECT_EQ(poly.op, DcOp::Polygon);
  ASSERT_EQ(poly.points.size(), 5u);
  EXPECT_EQ(poly.points.front(), poly.points.back());
  EXPECT_EQ(poly.points[0], RotatePoint(-200, -50, 90000) + CPoint(100, 200));
  EXPECT_EQ(Bounds(poly), CRect(50, 0, 150, 400));  // 400 wide turned upright

  const int oct = Add(PAD_OCTAGON_W, CRect(-800, -400, 800, 400));
  t.DrawPad(dc, oct, 1, Placement{CPoint(), 0, false}, 1);
  const DcRecord& octagon = dc.Records().back();
  ASSERT_EQ(octagon.points.size(), 9u);
  // The corner cut is a quarter of the smaller side.
  EXPECT_EQ(octagon.points[0], CPoint(-600, -400));
  EXPECT_EQ(octagon.points[2], CPoint(800, -200));
  EXPECT_EQ(octagon.points[8], octagon.points[0]);
}

TEST_F(PadDrawTest, MirroredDrawingFlipsTheRectInX) {
  const int s = Add(PAD_RECTANGLE, CRect(-1000, -200, 3000, 400));
  t.DrawPad(dc, s, 1, Placement{CPoint(), 0, true}, 1);
  ASSERT_EQ(dc.Records().size(), 1u);
  // Mirroring negates x: -1000..3000 becomes -3000..1000, while y is unchanged.
  EXPECT_EQ(Bounds(dc.Records()[0]), CRect(-3000, -200, 1000, 400));
}

TEST_F(PadDrawTest, OvalIsAStadiumInsideItsRect) {
  const int s = Add(PAD_OVAL, CRect(-3000, -1000, 3000, 1000));
  t.DrawPad(dc, s, 1, Placement{CPoint(), 0, false}, 1);
  ASSERT_EQ(dc.Records().size(), 1u);
  const DcRecord& poly = dc.Records()[0];
  EXPECT_EQ(poly.op, DcOp::Polygon);
  EXPECT_EQ(Bounds(poly), CRect(-3000, -1000, 3000, 1000));
  EXPECT_EQ(poly.points.front(), poly.points.back());
  // Turned a quarter it stands upright.
  t.DrawPad(dc, s, 1, Placement{CPoint(), 90000, false}, 1);
  EXPECT_EQ(Bounds(dc.Records().back()), CRect(-1000, -3000, 1000, 3000));
}

TEST_F(PadDrawTest, NothingToDraw) {
  const int conn = Add(PAD_CONNECTOR, Sym(100));
  const int line = Add(PAD_LINE, Sym(100));
  t.DrawPad(dc, conn, 1, Placement{CPoint(), 0, false}, 1);
  t.DrawPad(dc, line, 1, Placement{CPoint(), 0, false}, 1);
  // Connector and line kinds draw nothing, and neither do an empty slot, slot 27 or an unknown
  // padstack. None of these raise a message, unlike GetPadKind.
  t.DrawPad(dc, conn, 2, Placement{CPoint(), 0, false}, 1);   // empty slot
  t.DrawPad(dc, conn, 27, Placement{CPoint(), 0, false}, 1);  // no such slot
  t.DrawPad(dc, 99, 1, Placement{CPoint(), 0, false}, 1);     // no such padstack
  t.DrawPad(dc, 99, 1, Placement{CPoint(), 0, true}, 1);
  EXPECT_TRUE(dc.Records().empty());
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PadDrawTest, ZeroDivisorDrawsUnscaled) {
  const int s = Add(PAD_ROUND, Sym(100));
  // A divisor of 0 is treated as 1, so the rect is drawn at full size rather than divided.
  t.DrawPad(dc, s, 1, Placement{CPoint(), 0, false}, 0);
  ASSERT_EQ(dc.Records().size(), 1u);
  EXPECT_EQ(dc.Records()[0].rect, Sym(100));
}

// Any rect a file holds is drawn without overflow (the sanitizer build checks the arithmetic).
TEST_F(PadDrawTest, AbsurdPadsFromAFileDrawWithoutOverflow) {
  const CRect extremes[] = {CRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),
                            CRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN)};
  for (const CRect& r : extremes) {
    // Kind 10 is one past the named kinds. Together with the inverted rect and extreme angles and
    // positions, these cases check the arithmetic, and the test asks only that something was
    // drawn.
    for (int kind = 0; kind <= 10; ++kind) {
      const int s = Add(kind, r, INT32_MAX);
      for (int divisor : {1, 7}) {
        t.DrawPad(dc, s, 1, Placement{CPoint(INT32_MAX, INT32_MIN), INT32_MAX, false}, divisor);
        t.DrawPad(dc, s, 1, Placement{CPoint(INT32_MIN, INT32_MAX), -1, true}, divisor);
        t.SetDefaultPadStack(1, s);
        t.GetDefaultPadBounds(1, 1, INT32_MAX, INT32_MAX, 45000, divisor);
      }
    }
  }
  EXPECT_FALSE(dc.Records().empty());
}

TEST_F(PadDrawTest, DefaultPadBounds) {
  const int round = Add(PAD_ROUND, CRect(-1000, -1000, 1000, 3000));
  const int rect = Add(PAD_RECTANGLE, CRect(-2000, -500, 2000, 500));
  const int conn = Add(PAD_CONNECTOR, CRect(-100, -100, 100, 100));
  CPadStack hole("hole", PAD_UNDEFINED, Sym(1), 0, 0, 4, 0);
  hole.GetSlot(26).SetShape(PAD_ROUND, Sym(300));
  const int via = t.AppendCopy(hole);

  t.SetDefaultPadStack(1, round);
  // The rect scales to (-100, -100, 100, 300), moves to (400, 500, 600, 900), and gains a 2-unit
  // margin on every side.
  EXPECT_EQ(t.GetDefaultPadBounds(1, 1, 500, 600, 0, 10), CRect(398, 498, 602, 902));
  t.SetDefaultPadStack(1, rect);
  // Turned upright: the bounds hold the unturned rect and the turned corners.
  EXPECT_EQ(t.GetDefaultPadBounds(1, 1, 0, 0, 90000, 10), CRect(-202, -202, 202, 202));
  t.SetDefaultPadStack(1, conn);
  EXPECT_EQ(t.GetDefaultPadBounds(1, 1, 500, 500, 0, 1), CRect(-102, -102, 102, 102));  // not moved
  // Slot 5 is empty there: slot 26 stands in; without either, a unit rect.
  t.SetDefaultPadStack(4, via);
  // Slot 26's Sym(300) moved to (10, 10) gives (-290, -290, 310, 310), then the 2-unit margin.
  EXPECT_EQ(t.GetDefaultPadBounds(4, 5, 10, 10, 0, 1), CRect(-292, -292, 312, 312));
  t.SetDefaultPadStack(2, round);
  // Padstack round has neither slot 5 nor slot 26, and the empty table has no default at all. Both
  // give the unit rect.
  EXPECT_EQ(t.GetDefaultPadBounds(2, 5, 10, 10, 0, 1), CRect(0, 0, 1, 1));
  EXPECT_EQ(CPadStackArray().GetDefaultPadBounds(1, 1, 10, 10, 0, 1), CRect(0, 0, 1, 1));
}

// ---- Bad input ----

TEST_F(PadStackArrayTest, BrokenFilesAreRefusedAndLeaveTheTableAlone) {
  CPadStackArray source = TableOf(3);
  const std::vector<uint8_t> good = Store(source);

  std::vector<std::vector<uint8_t>> broken;
  // Cut inside the slot images of the last padstack, and inside the header.
  broken.emplace_back(good.begin(), good.end() - 100);
  // Only 6 bytes: less than the two 32-bit header values.
  broken.emplace_back(good.begin(), good.begin() + 6);
  // A count far beyond the bytes that follow.
  std::vector<uint8_t> count = good;
  // Bytes 8 and 9, just after the two header values, are raised so the count claims far more
  // entries than follow.
  count[8] = 0xFE;
  count[9] = 0xFF;
  broken.push_back(count);
  // A null reference where a padstack must be.
  std::vector<uint8_t> null = TableBytes(0, {});
  // An empty table image whose count is raised to 1, followed by two zero bytes where a padstack
  // should be.
  null[8] = 1;
  null.push_back(0);
  null.push_back(0);
  broken.push_back(null);
  // Another class name and another schema.
  std::vector<uint8_t> name = good;
  name[16] = 'X';
  broken.push_back(name);
  std::vector<uint8_t> schema = good;
  schema[12] = 2;
  broken.push_back(schema);

  // Each broken image must throw ArchiveError. The table keeps its count, its names and its
  // default, and no message is raised.
  for (size_t i = 0; i < broken.size(); ++i) {
    CPadStackArray t = TableOf(2);
    t.SetDefaultPadStack(2, 1);
    EXPECT_THROW(Load(t, broken[i]), ArchiveError) << "case " << i;
    EXPECT_EQ(t.GetCount(), 2) << "case " << i;
    EXPECT_EQ(t.GetPadStackName(1), "P1");
    EXPECT_EQ(t.GetDefaultPadStack(2), 1);
  }
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PadStackArrayTest, DefaultsPastTheTableAreRepairedAndListed) {
  CPadStackArray t;
  // Defaults 7, 9 and 1 for a table of "A" and "Dummy", plus the two unused top bits.
  Load(t, TableBytes(static_cast<int32_t>(7u | 9u << 10 | 1u << 20 | 3u << 30),
                     {Smt("A"), CPadStack("Dummy", PAD_UNDEFINED, Sym(7500), 0, 0, 2, 0)}));
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetPackedDefaults(), 1 | 1 << 10 | 1 << 20);
  // The repairs are kept for the owner to show, not raised as messages.
  EXPECT_EQ(t.GetLoadRepairs().size(), 1u);

  // A default that names the appended "Dummy" is in the table after all.
  Load(t, TableBytes(1 << 10, {Smt("A")}));
  EXPECT_EQ(t.GetDefaultPadStack(2), 1);
  EXPECT_EQ(t.GetPadStackName(1), "Dummy");
  EXPECT_TRUE(t.GetLoadRepairs().empty());
  EXPECT_TRUE(shell.messages.empty());  // the owner shows the repairs

  // A bad index reported before a load is reported again for the new contents.
  t.GetPadKind(9, 1);
  Load(t, TableBytes(0, {Smt("A")}));
  t.GetPadKind(9, 1);
  EXPECT_EQ(shell.messages.size(), 2u);
}

}  // namespace pad_stack_array_test
