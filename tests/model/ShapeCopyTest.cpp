#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/PadStackUsers.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"

namespace shape_copy_test {

uint16_t Word(int pen, int layer = 21) { return static_cast<uint16_t>(pen | (layer << 4)); }

// A surface pad of half-size h on the top: padstacks of different h are not equal.
int AddPad(CShapeLib& lib, const std::string& name, int h, int usage = CPadStack::kUsageShape) {
  return lib.GetPadStacks().AddPadStack(name, 4, -h, -h, h, h, 0, 1, usage, CPadStack::kTypeBitsSmt);
}

CPadStack Pad(const std::string& name, int h) { return CPadStack(name, 4, -h, -h, h, h, 0, 1, 2, 32); }

std::vector<std::string> PadNames(const CShapeLib& lib) {
  std::vector<std::string> names;
  for (int s = 0; s < lib.GetPadStacks().GetCount(); ++s) names.push_back(lib.GetPadStacks().GetPadStackName(s));
  return names;
}

std::vector<int> PinPadStacks(const CShapeLib& lib, int shape) {
  std::vector<int> out;
  for (int p = 0; p < lib.GetPinCount(shape); ++p) out.push_back(lib.GetShape(shape)->GetPadStackIndex(p));
  return out;
}

// Every outline record's pen width, which a change of pen numbers must keep.
std::vector<uint32_t> RecordWidths(const CShapeLib& lib) {
  std::vector<uint32_t> out;
  for (int s = 0; s < lib.GetShapeCount(); ++s) {
    for (const CLineRec& r : lib.GetShape(s)->GetOutline()) out.push_back(lib.GetPenWidth(r.GetPen()));
  }
  return out;
}

struct Defaults {
  int general, shape, via;
  friend bool operator==(const Defaults&, const Defaults&) = default;
};

Defaults GetDefaults(const CShapeLib& lib) {
  const CPadStackArray& t = lib.GetPadStacks();
  return {t.GetDefaultPadStack(1), t.GetDefaultPadStack(2), t.GetDefaultPadStack(4)};
}

void SetDefaults(CShapeLib& lib, const Defaults& d) {
  CPadStackArray& t = lib.GetPadStacks();
  t.SetDefaultPadStack(1, d.general);
  t.SetDefaultPadStack(2, d.shape);
  t.SetDefaultPadStack(4, d.via);
}

// The design as the library operations see it.
class ScriptedDesign : public IPadStackUsers {
 public:
  bool shapeEdit = false;
  CShapeLib* editLib = nullptr;
  std::vector<int> componentShapes;
  std::vector<std::vector<int>> nets;  // each point's padstack, -1 for a track point
  int rebuilds = 0;
  std::vector<const CShapeLib*> checked;

  bool IsShapeEditDocument() const override { return shapeEdit; }
  CShapeLib* GetShapeEditLibrary() override { return editLib; }
  int GetComponentCount() const override { return static_cast<int>(componentShapes.size()); }
  int GetComponentShapeIndex(int c) const override { return componentShapes.at(c); }
  int GetNetCount() const override { return static_cast<int>(nets.size()); }
  int GetNetPointCount(int n) const override { return static_cast<int>(nets.at(n).size()); }
  int GetPointPadStack(int n, int p) const override { return nets.at(n).at(p); }
  void SetPointPadStack(int n, int p, int s) override { nets.at(n).at(p) = s; }
  void RebuildNetPins() override { ++rebuilds; }
  void CheckCachePadStacks(CShapeLib& lib) override { checked.push_back(&lib); }
};

// --- Pens ---

TEST(ShapeCopy, AddPenFindsOrAppendsAndBecomesCurrent) {
  CShapeLib lib;  // {0, 20000}
  lib.GetPens().push_back(20000);
  EXPECT_EQ(lib.AddPen(0), 0);
  EXPECT_EQ(lib.GetCurrentPen(), 0);
  EXPECT_EQ(lib.AddPen(20000), 1);  // the first of two equal entries
  EXPECT_EQ(lib.AddPen(35000), 3);
  EXPECT_EQ(lib.GetCurrentPen(), 3);
  EXPECT_EQ(lib.GetPens(), (std::vector<uint32_t>{0, 20000, 20000, 35000}));
  EXPECT_EQ(lib.AddPen(35000), 3);
  EXPECT_EQ(lib.GetPenCount(), 4);
}

TEST(ShapeCopy, PenUseCountsOverAllShapes) {
  CShapeLib lib;
  const int a = lib.AddShape("A").value();
  const int b = lib.AddShape("B").value();
  lib.AddShapeLine(a, 0, 0, Word(0));
  lib.AddShapeLine(a, 10, 0, Word(1));
  lib.AddShapeLine(b, 0, 0, Word(0, 22));
  lib.AddShapeLine(b, 0, 10, Word(1, 22));
  lib.AddShapeLine(b, 10, 10, Word(1, 22) | 0x1000);  // reserved bits do not hide the pen
  EXPECT_EQ(lib.GetPenUseCount(0), 2);
  EXPECT_EQ(lib.GetPenUseCount(1), 3);
  EXPECT_EQ(lib.GetPenUseCount(2), 0);
}

TEST(ShapeCopy, CompactPensDropsMergesSortsAndRenumbers) {
  CShapeLib lib;
  lib.GetPens() = {0, 30000, 20000, 30000, 10000};  // pen 4 unused
  const int s = lib.AddShape("S").value();
  lib.AddShapeLine(s, 0, 0, Word(0));
  lib.AddShapeLine(s, 1, 0, Word(1));
  lib.AddShapeLine(s, 2, 0, Word(2) | 0x0400);
  lib.AddShapeLine(s, 3, 0, Word(3, 22));
  lib.SetCurrentPen(4);
  lib.CompactPens();
  EXPECT_EQ(lib.GetPens(), (std::vector<uint32_t>{0, 20000, 30000}));
  const auto& out = lib.GetShape(s)->GetOutline();
  EXPECT_EQ(out[0].word, Word(0));
  EXPECT_EQ(out[1].word, Word(2));
  EXPECT_EQ(out[2].word, Word(1) | 0x0400);  // layer and reserved bits stay
  EXPECT_EQ(out[3].word, Word(2, 22));
  EXPECT_EQ(lib.GetCurrentPen(), 1);
}

TEST(ShapeCopy, CompactPensOfLibraryWithoutUsedPensGivesDefaultTable) {
  CShapeLib empty;
  empty.GetPens() = {0, 50000, 60000};
  empty.CompactPens();
  EXPECT_EQ(empty.GetPens(), (std::vector<uint32_t>{0, 20000}));

  // A record whose pen lies past the table keeps drawing, with the first pen.
  CShapeLib broken;
  broken.GetPens() = {0, 40000};
  const int s = broken.AddShape("S").value();
  broken.AddShapeLine(s, 0, 0, Word(0));
  broken.AddShapeLine(s, 5, 5, Word(7));
  broken.CompactPens();
  EXPECT_EQ(broken.GetPens(), (std::vector<uint32_t>{0, 20000}));
  EXPECT_EQ(broken.GetShape(s)->GetLinePen(1), 1);
}

// --- Copying shapes ---

// Source padstacks: Dummy, SMT-A (h 100), SMT-B (h 200), THT-C (h 300); pens {0, 0.2, 0.99, 0.25 mm}.
CShapeLib MakeSource() {
  CShapeLib src("SRC");
  AddPad(src, "SMT-A", 100);
  AddPad(src, "SMT-B", 200);
  AddPad(src, "THT-C", 300);
  src.GetPens() = {0, 20000, 99000, 25000};
  const int s = src.AddShape("SO-8").value();
  src.AddShapePad(s, 1000, 2000, static_cast<uint16_t>(1 | 0x0600), 90000);  // reserved bits set
  src.AddShapePad(s, 3000, 2000, 2, 0);
  src.AddShapePad(s, 5000, 2000, 3, 180000);
  src.AddShapeLine(s, -4000, -1000, Word(0));
  src.AddShapeLine(s, 6000, -1000, Word(1) | 0x2000);
  src.AddShapeLine(s, 6000, 9000, Word(3));
  src.AddShapeLine(s, -4000, 9000, Word(1));
  return src;
}

TEST(ShapeCopy, CopyMergesPadStacksByNameAndMapsPens) {
  const CShapeLib src = MakeSource();
  CShapeLib cache("Cache");
  AddPad(cache, "smt-a", 100);  // equal, and the name is known upper-cased: reused
  AddPad(cache, "OTHER", 200);  // equal, but SMT-B is unknown: a copy is appended
  AddPad(cache, "THT-C", 333);  // same name, other pad: appended under a unique name
  ScriptedShell shell;
  ShellScope scope(shell);

  const int s = cache.CopyShape(src, 0, "").value();
  ASSERT_EQ(s, 0);
  EXPECT_EQ(cache.GetShapeName(s), "SO-8");
  EXPECT_EQ(PadNames(cache), (std::vector<std::string>{"Dummy", "smt-a", "OTHER", "THT-C", "SMT-B", "THT-C__A"}));
  const CShape& out = *cache.GetShape(s);
  ASSERT_EQ(out.GetPinCount(), 3);
  EXPECT_EQ(out.GetPins()[0].word, 1);  // the new index alone
  EXPECT_EQ(out.GetPins()[0].angle, 90000);
  EXPECT_EQ(out.GetPadPos(0), CPoint(1000, 2000));
  EXPECT_EQ(PinPadStacks(cache, s), (std::vector<int>{1, 4, 5}));

  // Pen 1 (0.2 mm) is found, pen 3 (0.25 mm) appended; pen 2 is not used and not carried.
  EXPECT_EQ(cache.GetPens(), (std::vector<uint32_t>{0, 20000, 25000}));
  ASSERT_EQ(out.GetLineCount(), 4);
  EXPECT_EQ(out.GetOutline()[1].word, Word(1) | 0x2000);
  EXPECT_EQ(out.GetOutline()[2].word, Word(2));
  EXPECT_EQ(out.GetLinePoint(2), CPoint(6000, 9000));
  // Bounds updated, the shape not centred.
  EXPECT_EQ(out.GetBounds(), CRect(-4000, -1000, 6000, 9000));
  EXPECT_TRUE(shell.messages.empty());
}

TEST(ShapeCopy, ExistingNameIsReturnedAndNothingCopied) {
  const CShapeLib src = MakeSource();
  CShapeLib cache("Cache");
  EXPECT_TRUE(cache.AddShape("R1"));
  EXPECT_TRUE(cache.AddShape("so-8"));
  EXPECT_EQ(cache.CopyShape(src, 0, ""), 1);
  EXPECT_EQ(cache.CopyShape(src, 0, "SO-8"), 1);
  EXPECT_EQ(cache.GetShapeCount(), 2);
  EXPECT_EQ(cache.GetPadStacks().GetCount(), 1);
  EXPECT_EQ(cache.GetPinCount(1), 0);
  EXPECT_EQ(cache.CopyShape(src, 9, ""), std::nullopt);  // no such source shape

  // Another name makes a second copy, sharing the padstacks the first brought.
  CShapeLib lib("LIB");
  EXPECT_EQ(lib.CopyShape(src, 0, ""), 0);
  EXPECT_EQ(lib.CopyShape(src, 0, "COPY OF SO-8"), 1);
  EXPECT_EQ(lib.GetShapeName(1), "COPY OF SO-8");
  EXPECT_EQ(PinPadStacks(lib, 1), PinPadStacks(lib, 0));
  EXPECT_EQ(lib.GetPadStacks().GetCount(), 4);
}

TEST(ShapeCopy, CopyWithinOneLibraryAddsNothing) {
  CShapeLib lib = MakeSource();
  const int s = lib.CopyShape(lib, 0, "SO-8 BIS").value();
  ASSERT_EQ(s, 1);
  EXPECT_EQ(lib.GetPadStacks().GetCount(), 4);
  EXPECT_EQ(lib.GetPens().size(), 4u);
  EXPECT_EQ(PinPadStacks(lib, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lib.GetShape(1)->GetLinePen(2), 3);
}

// A library whose 16 pens are all in use.
CShapeLib FullPenLib() {
  CShapeLib lib("Cache");
  lib.GetPens() = {0};
  const int s = lib.AddShape("USES ALL").value();
  lib.AddShapeLine(s, 0, 0, Word(0));
  for (int p = 1; p <= 15; ++p) {
    lib.GetPens().push_back(static_cast<uint32_t>(1000 * p));
    lib.AddShapeLine(s, p, 0, Word(p));
  }
  return lib;
}

TEST(ShapeCopy, SeventeenthPenWidthIsRefused) {
  const CShapeLib src = MakeSource();  // needs 0.2 and 0.25 mm
  CShapeLib cache = FullPenLib();
  const std::vector<uint32_t> pens = cache.GetPens();
  ScriptedShell shell;
  ShellScope scope(shell);
  EXPECT_EQ(cache.CopyShape(src, 0, ""), std::nullopt);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("SO-8"), std::string::npos);
  EXPECT_EQ(cache.GetShapeCount(), 1);
  EXPECT_EQ(cache.GetPadStacks().GetCount(), 1);
  EXPECT_EQ(cache.GetPens(), pens);

  // Widths the table has already need no new entry.
  CShapeLib same = FullPenLib();
  same.GetPens()[7] = 20000;
  same.GetPens()[9] = 25000;
  ASSERT_EQ(same.CopyShape(src, 0, ""), 1);
  EXPECT_EQ(same.GetShape(1)->GetLinePen(1), 7);
  EXPECT_EQ(same.GetShape(1)->GetLinePen(2), 9);
  EXPECT_EQ(shell.messages.size(), 1u);
}

TEST(ShapeCopy, FullPenTableIsCompactedBeforeCopying) {
  const CShapeLib src = MakeSource();
  CShapeLib cache("Cache");
  // 18 entries; records use only pens 1 and 2; 0.25 mm stands at 17, out of a record's reach.
  cache.GetPens() = {0, 50000, 40000};
  for (int k = 3; k < 17; ++k) cache.GetPens().push_back(static_cast<uint32_t>(60000 + k));
  cache.GetPens().push_back(25000);
  const int s = cache.AddShape("OLD").value();
  cache.AddShapeLine(s, 0, 0, Word(0));
  cache.AddShapeLine(s, 1, 0, Word(1));
  cache.AddShapeLine(s, 2, 0, Word(2));
  ScriptedShell shell;
  ShellScope scope(shell);

  const int c = cache.CopyShape(src, 0, "").value();
  ASSERT_EQ(c, 1);
  EXPECT_EQ(cache.GetPens(), (std::vector<uint32_t>{0, 40000, 50000, 20000, 25000}));
  EXPECT_EQ(RecordWidths(cache), (std::vector<uint32_t>{0, 50000, 40000, 0, 20000, 25000, 20000}));
  EXPECT_TRUE(shell.messages.empty());
}

TEST(ShapeCopy, FullPadStackTableRefusesAndTakesBackItsAdditions) {
  CShapeLib src("SRC");
  AddPad(src, "NEW-1", 700);
  AddPad(src, "NEW-2", 800);
  src.GetPens().push_back(77000);
  const int s = src.AddShape("TWO").value();
  src.AddShapePad(s, 0, 0, 1, 0);
  src.AddShapePad(s, 100, 0, 2, 0);
  src.AddShapeLine(s, 0, 0, Word(0));
  src.AddShapeLine(s, 9, 0, Word(2));

  CShapeLib cache("Cache");
  for (int k = 1; k < 511; ++k) AddPad(cache, "P" + std::to_string(k), k);
  ASSERT_EQ(cache.GetPadStacks().GetCount(), 511);
  ScriptedShell shell;
  ShellScope scope(shell);
  EXPECT_EQ(cache.CopyShape(src, s, ""), std::nullopt);
  EXPECT_EQ(shell.messages.size(), 1u);  // the table's word on its limit
  EXPECT_EQ(cache.GetPadStacks().GetCount(), 511);
  EXPECT_EQ(cache.GetPadStacks().FindPadStack("NEW-1"), -1);
  EXPECT_EQ(cache.GetShapeCount(), 0);
  EXPECT_EQ(cache.GetPens(), (std::vector<uint32_t>{0, 20000}));
}

TEST(ShapeCopy, PinOnMissingPadStackIsRefused) {
  CShapeLib src("SRC");
  const int s = src.AddShape("BAD").value();
  src.AddShapePad(s, 0, 0, 0, 0);
  src.AddShapePad(s, 0, 0, 9, 0);  // the table holds only Dummy
  CShapeLib cache("Cache");
  ScriptedShell shell;
  ShellScope scope(shell);
  EXPECT_EQ(cache.CopyShape(src, s, ""), std::nullopt);
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(cache.GetShapeCount(), 0);
  EXPECT_EQ(cache.GetPadStacks().GetCount(), 1);
}

TEST(ShapeCopy, ReplaceShapeKeepsIndex) {
  const CShapeLib src = MakeSource();
  CShapeLib cache("Cache");
  EXPECT_TRUE(cache.AddShape("R1"));
  const int old = cache.AddShape("so-8").value();
  cache.AddShapePad(old, 0, 0, 0, 0);
  EXPECT_TRUE(cache.AddShape("R2"));

  EXPECT_EQ(cache.ReplaceShape(src, "So-8"), 1);
  EXPECT_EQ(cache.GetShapeCount(), 3);
  EXPECT_EQ(cache.GetShapeName(1), "So-8");
  EXPECT_EQ(cache.GetPinCount(1), 3);
  EXPECT_EQ(cache.GetShape(1)->GetLineCount(), 4);
  EXPECT_EQ(cache.GetShapeName(2), "R2");

  EXPECT_EQ(cache.ReplaceShape(src, "R1"), -1);   // the source lacks it
  EXPECT_EQ(cache.ReplaceShape(src, "DIP"), -1);  // both lack it
  CShapeLib lib("LIB");
  EXPECT_EQ(lib.ReplaceShape(src, "SO-8"), -1);  // this library lacks it
  EXPECT_EQ(lib.GetShapeCount(), 0);

  // A refused copy leaves the old shape as it was.
  CShapeLib full = FullPenLib();
  const int kept = full.AddShape("SO-8").value();
  full.AddShapePad(kept, 5, 5, 0, 0);
  ScriptedShell shell;
  ShellScope scope(shell);
  EXPECT_EQ(full.ReplaceShape(src, "SO-8"), -1);
  EXPECT_EQ(full.GetPinCount(kept), 1);
  EXPECT_EQ(shell.messages.size(), 1u);
}

// A name spelt exactly is taken first, in library order; else one that differs in letter case alone, by one rule for
// every letter of the code page on both names: a netlist writes "RÜ0805" for the library's "Rü0805".
TEST(ShapeCopy, CopyFromLibrariesTakesTheExactNameFirstThenAnyLetterCase) {
  CShapeLibArray libs;
  auto a = std::make_unique<CShapeLib>("A");
  EXPECT_TRUE(a->AddShape("so-8"));
  auto b = std::make_unique<CShapeLib>("B");
  EXPECT_TRUE(b->AddShape("R1"));
  const int so8 = b->AddShape("SO-8").value();
  b->AddShapePad(so8, 0, 0, 0, 0);
  EXPECT_TRUE(b->AddShape("R\xFC" "0805"));
  EXPECT_TRUE(b->AddShape("\x9C" "il"));  // oe ligature
  auto c = std::make_unique<CShapeLib>("C");
  EXPECT_TRUE(c->AddShape("SO-8"));  // later than B's: not taken
  libs.AddLibrary(std::move(a));
  libs.AddLibrary(std::move(b));
  libs.AddLibrary(std::move(c));

  CShapeLib cache("Cache");
  EXPECT_EQ(cache.CopyShapeFromLibraries(libs, "SO-8").index, 0);
  EXPECT_EQ(cache.GetShapeName(0), "SO-8");
  EXPECT_EQ(cache.GetPinCount(0), 1);
  struct Case {
    const char* asked;
    const char* copied;
  } cases[] = {{"r1", "R1"}, {"R\xDC" "0805", "R\xFC" "0805"}, {"\x8C" "IL", "\x9C" "il"}};
  for (const Case& k : cases) {
    const std::optional<int> copied = cache.CopyShapeFromLibraries(libs, k.asked).index;
    ASSERT_TRUE(copied) << k.asked;
    EXPECT_EQ(cache.GetShapeName(*copied), k.copied);
  }
  EXPECT_FALSE(cache.CopyShapeFromLibraries(libs, "DIP14").index);
  EXPECT_FALSE(cache.CopyShapeFromLibraries(libs, "RU0805").index);
  EXPECT_EQ(cache.GetShapeCount(), 4);
}

// --- Padstack usage ---

TEST(ShapeCopy, UsageOfLibraryCountsItsPins) {
  CShapeLib lib("LIB");
  AddPad(lib, "A", 100);
  AddPad(lib, "B", 200);
  const int s = lib.AddShape("S").value();
  lib.AddShapePad(s, 0, 0, 1, 0);
  lib.AddShapePad(s, 0, 0, 1, 0);
  const int bad = lib.AddShape("BAD").value();
  lib.AddShapePad(bad, 0, 0, 2, 0);
  lib.AddShapePad(bad, 0, 0, 7, 0);  // past the table: reported, the rest of BAD is skipped
  lib.AddShapePad(bad, 0, 0, 2, 0);
  lib.AddShapePad(bad, 0, 0, 8, 0);
  ScriptedDesign design;
  design.nets = {{2, 2}};  // net points count only for "Cache"
  ScriptedShell shell;
  ShellScope scope(shell);
  lib.UpdatePadStackUsage(design);
  EXPECT_EQ(lib.GetUsageCounts(), (std::vector<uint32_t>{0, 2, 1}));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "ErrorBAD");
}

TEST(ShapeCopy, UsageOfCacheCountsPlacedPinsAndPadPoints) {
  CShapeLib cache("Cache");
  AddPad(cache, "GEN", 100, CPadStack::kUsageGeneral);
  AddPad(cache, "VIA", 200, CPadStack::kUsageVia);
  AddPad(cache, "SPARE", 300, CPadStack::kUsageGeneral);
  const int placed = cache.AddShape("PLACED").value();
  cache.AddShapePad(placed, 0, 0, 1, 0);
  cache.AddShapePad(placed, 0, 0, 1, 0);
  const int unplaced = cache.AddShape("UNPLACED").value();
  cache.AddShapePad(unplaced, 0, 0, 3, 0);
  ScriptedDesign design;
  design.componentShapes = {placed, placed, 99};  // a shape index past the library counts nothing
  design.nets = {{2, -1, 2}, {-1, 1, 40}};
  cache.UpdatePadStackUsage(design);
  EXPECT_EQ(cache.GetUsageCounts(), (std::vector<uint32_t>{0, 5, 2, 0}));
  // The padstacks that shapes use become shape pads, placed or not.
  EXPECT_TRUE(cache.GetPadStacks().IsShapePad(1));
  EXPECT_TRUE(cache.GetPadStacks().IsShapePad(3));
  EXPECT_TRUE(cache.GetPadStacks().IsVia(2));
}

TEST(ShapeCopy, UsageInShapeEditorTakesWorkingLibraryAndNetZero) {
  CShapeLib work("MYLIB");
  AddPad(work, "A", 100);
  const int s = work.AddShape("S").value();
  work.AddShapePad(s, 0, 0, 1, 0);
  CShapeLib cache("Cache");
  AddPad(cache, "A", 100);
  AddPad(cache, "B", 200);
  ScriptedDesign design;
  design.shapeEdit = true;
  design.editLib = &work;
  design.componentShapes = {0};
  design.nets = {{2, -1, 1}, {2, 2}};  // only net 0 counts here
  cache.UpdatePadStackUsage(design);
  EXPECT_EQ(cache.GetUsageCounts(), (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(work.GetUsageCounts(), (std::vector<uint32_t>{0, 1, 0}));
}

// --- Removing and inserting padstacks ---

// "Cache" with Dummy and P1..P5; shape 0 placed, shape 1 not; pins and points on every padstack.
struct CacheFixture {
  CShapeLib cache{"Cache"};
  ScriptedDesign design;

  CacheFixture() {
    for (int k = 1; k <= 5; ++k) AddPad(cache, "P" + std::to_string(k), 100 * k);
    const int placed = cache.AddShape("PLACED").value();
    cache.AddShapePad(placed, 0, 0, 1, 0);
    cache.AddShapePad(placed, 0, 0, static_cast<uint16_t>(4 | 0x0200), 0);
    const int loose = cache.AddShape("LOOSE").value();
    cache.AddShapePad(loose, 0, 0, 5, 0);
    cache.AddShapePad(loose, 0, 0, 2, 0);
    design.componentShapes = {placed};
    design.nets = {{-1, 5, 2}, {4, -1}};
  }
};

TEST(ShapeCopy, RemovePadStackRenumbersPinsPointsAndDefaults) {
  struct Case {
    Defaults before, after;
  };
  // Removing padstack 3 of 6: the table clamps the defaults to its new last index, then each one
  // at or above 3 moves down one; one on the removed padstack names the one before it.
  const Case cases[] = {
      {{2, 3, 4}, {2, 2, 3}},
      {{5, 0, 1}, {3, 0, 1}},
      {{0, 4, 3}, {0, 3, 2}},
  };
  for (const Case& c : cases) {
    CacheFixture f;
    SetDefaults(f.cache, c.before);
    ASSERT_TRUE(f.cache.RemovePadStack(f.design, 3));
    EXPECT_EQ(PadNames(f.cache), (std::vector<std::string>{"Dummy", "P1", "P2", "P4", "P5"}));
    EXPECT_EQ(GetDefaults(f.cache), c.after);
    EXPECT_EQ(PinPadStacks(f.cache, 0), (std::vector<int>{1, 3}));
    EXPECT_EQ(f.cache.GetShape(0)->GetPins()[1].word, 3 | 0x0200);  // reserved bits kept
    EXPECT_EQ(PinPadStacks(f.cache, 1), (std::vector<int>{4, 2}));
    EXPECT_EQ(f.design.nets, (std::vector<std::vector<int>>{{-1, 4, 2}, {3, -1}}));
    EXPECT_EQ(f.cache.GetUsageCounts(), (std::vector<uint32_t>{0, 1, 1, 2, 1}));
    EXPECT_EQ(f.design.rebuilds, 1);
  }

  // The last padstack, named by a default: the default clamps onto the new last one and stays.
  CacheFixture last;
  last.design.nets = {{-1, 2}, {4}};
  last.cache.GetShape(1)->GetPins().clear();
  SetDefaults(last.cache, {5, 5, 4});
  ASSERT_TRUE(last.cache.RemovePadStack(last.design, 5));
  EXPECT_EQ(GetDefaults(last.cache), (Defaults{4, 4, 4}));
}

TEST(ShapeCopy, RemovePadStackRefusals) {
  CacheFixture f;
  SetDefaults(f.cache, {1, 2, 4});
  EXPECT_FALSE(f.cache.RemovePadStack(f.design, 4));  // a placed pin and a point use it
  EXPECT_FALSE(f.cache.RemovePadStack(f.design, 2));  // a point uses it
  EXPECT_FALSE(f.cache.RemovePadStack(f.design, 6));
  EXPECT_FALSE(f.cache.RemovePadStack(f.design, -1));
  EXPECT_EQ(f.cache.GetPadStacks().GetCount(), 6);
  EXPECT_EQ(GetDefaults(f.cache), (Defaults{1, 2, 4}));
  EXPECT_EQ(f.design.rebuilds, 0);

  CShapeLib single("Cache");  // Dummy alone, used by nothing
  EXPECT_FALSE(single.RemovePadStack(f.design, 0));
  EXPECT_EQ(single.GetPadStacks().GetCount(), 1);
}

TEST(ShapeCopy, RemovePadStackOfOtherLibraryLeavesDesignAlone) {
  CShapeLib lib("CACHE OF BOARD");
  for (int k = 1; k <= 3; ++k) AddPad(lib, "P" + std::to_string(k), 100 * k);
  const int s = lib.AddShape("S").value();
  lib.AddShapePad(s, 0, 0, 3, 0);
  SetDefaults(lib, {3, 1, 2});
  ScriptedDesign design;
  design.nets = {{3, 2}};
  EXPECT_FALSE(lib.RemovePadStack(design, 3));
  ASSERT_TRUE(lib.RemovePadStack(design, 1));
  EXPECT_EQ(PinPadStacks(lib, s), (std::vector<int>{2}));
  // Its own defaults follow its table; the design's are not this table's.
  EXPECT_EQ(GetDefaults(lib), (Defaults{1, 0, 1}));
  EXPECT_EQ(design.nets, (std::vector<std::vector<int>>{{3, 2}}));
  EXPECT_EQ(design.rebuilds, 0);
}

TEST(ShapeCopy, RemoveUnusedPadStacksKeepsDummyAndRebuildsOnce) {
  CacheFixture f;
  // Nothing uses P1 and P4 any more; Dummy is unused too but stays.
  f.cache.GetShape(0)->GetPins()[0].word = 2;
  f.cache.GetShape(0)->GetPins()[1].word = 5;
  f.design.nets = {{-1, 5, 2}, {3, -1}};
  SetDefaults(f.cache, {1, 3, 4});
  EXPECT_EQ(f.cache.RemoveUnusedPadStacks(f.design), 2);
  EXPECT_EQ(PadNames(f.cache), (std::vector<std::string>{"Dummy", "P2", "P3", "P5"}));
  EXPECT_EQ(PinPadStacks(f.cache, 0), (std::vector<int>{1, 3}));
  EXPECT_EQ(PinPadStacks(f.cache, 1), (std::vector<int>{3, 1}));
  EXPECT_EQ(f.design.nets, (std::vector<std::vector<int>>{{-1, 3, 1}, {2, -1}}));
  EXPECT_EQ(GetDefaults(f.cache), (Defaults{0, 2, 2}));
  EXPECT_EQ(f.cache.GetUsageCounts(), (std::vector<uint32_t>{0, 2, 1, 2}));
  EXPECT_EQ(f.design.rebuilds, 1);
  EXPECT_EQ(f.design.checked, (std::vector<const CShapeLib*>{&f.cache}));

  // Fewer than two padstacks: nothing happens, not even the check.
  CShapeLib single("Cache");
  ScriptedDesign design;
  EXPECT_EQ(single.RemoveUnusedPadStacks(design), 0);
  EXPECT_EQ(single.GetPadStacks().GetCount(), 1);
  EXPECT_TRUE(design.checked.empty());
}

// The renumbering as written: one padstack at a time from the highest down, every reference
// at or above it moved down one (not below 0), defaults clamped to the new last index and then
// moved down one when at or above it.
struct Snapshot {
  std::vector<std::string> names;
  std::vector<std::vector<int>> pins;
  std::vector<std::vector<int>> nets;
  Defaults defaults;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const CShapeLib& lib, const ScriptedDesign& design) {
  Snapshot s{PadNames(lib), {}, design.nets, GetDefaults(lib)};
  for (int k = 0; k < lib.GetShapeCount(); ++k) s.pins.push_back(PinPadStacks(lib, k));
  return s;
}

Snapshot RemoveOneByOne(Snapshot s, const std::vector<int>& removedDesc) {
  auto down = [](int& v, int r) {
    if (v >= r) v = std::max(0, v - 1);
  };
  for (int r : removedDesc) {
    s.names.erase(s.names.begin() + r);
    const int last = static_cast<int>(s.names.size()) - 1;
    for (int* d : {&s.defaults.general, &s.defaults.shape, &s.defaults.via}) {
      *d = std::max(0, std::min(*d, last));
      down(*d, r);
    }
    for (auto& pins : s.pins) {
      for (int& p : pins) down(p, r);
    }
    for (auto& net : s.nets) {
      for (int& p : net) {
        if (p >= 0) down(p, r);
      }
    }
  }
  return s;
}

TEST(ShapeCopy, RemovingUnusedAtOnceMatchesRemovingOneByOne) {
  std::mt19937 rng(116);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + pick(30);
    CShapeLib cache("Cache");
    cache.GetPadStacks().RemoveAll();
    const int dummyAt = pick(3) == 0 ? n - 1 : (pick(4) == 0 ? -1 : 0);
    for (int k = 0; k < n; ++k) {
      if (k == dummyAt) {
        cache.GetPadStacks().EnsureDummy();
      } else {
        AddPad(cache, "P" + std::to_string(k), 100 + k);
      }
    }
    ScriptedDesign design;
    const int shapes = 1 + pick(4);
    for (int s = 0; s < shapes; ++s) {
      EXPECT_TRUE(cache.AddShape("S" + std::to_string(s)));
      for (int p = pick(5); p > 0; --p) cache.AddShapePad(s, 0, 0, static_cast<uint16_t>(pick(n)), 0);
      if (pick(2) == 0) design.componentShapes.push_back(s);  // pins of unplaced shapes count nothing
    }
    for (int net = pick(4); net > 0; --net) {
      design.nets.emplace_back();
      for (int p = pick(5); p > 0; --p) design.nets.back().push_back(pick(3) == 0 ? -1 : pick(n));
    }
    SetDefaults(cache, {pick(n), pick(n), pick(n)});

    CShapeLib probe(cache);
    probe.UpdatePadStackUsage(design);
    const std::vector<int> removed = probe.GetPadStacks().CollectUnusedPadStacks(probe.GetUsageCounts());
    const Snapshot expected = RemoveOneByOne(Take(cache, design), removed);

    EXPECT_EQ(cache.RemoveUnusedPadStacks(design), static_cast<int>(removed.size()));
    ASSERT_EQ(Take(cache, design), expected) << "round " << round;
    EXPECT_EQ(design.rebuilds, removed.empty() ? 0 : 1);
  }
}

TEST(ShapeCopy, InsertPadStackRenumbersFromTheIndexUp) {
  CacheFixture f;
  f.cache.UpdatePadStackUsage(f.design);
  SetDefaults(f.cache, {1, 2, 5});
  ASSERT_TRUE(f.cache.InsertPadStack(f.design, Pad("NEW", 900), 2));
  EXPECT_EQ(PadNames(f.cache), (std::vector<std::string>{"Dummy", "P1", "NEW", "P2", "P3", "P4", "P5"}));
  EXPECT_EQ(GetDefaults(f.cache), (Defaults{1, 3, 6}));
  EXPECT_EQ(PinPadStacks(f.cache, 0), (std::vector<int>{1, 5}));
  EXPECT_EQ(f.cache.GetShape(0)->GetPins()[1].word, 5 | 0x0200);
  EXPECT_EQ(PinPadStacks(f.cache, 1), (std::vector<int>{6, 3}));
  EXPECT_EQ(f.design.nets, (std::vector<std::vector<int>>{{-1, 6, 3}, {5, -1}}));
  EXPECT_EQ(f.cache.GetUsageCounts(), (std::vector<uint32_t>{0, 1, 0, 1, 0, 2, 1}));
  EXPECT_EQ(f.design.rebuilds, 1);

  // Appended: no reference moves and the pins are not rebuilt.
  const int end = f.cache.GetPadStacks().GetCount();
  ASSERT_TRUE(f.cache.InsertPadStack(f.design, Pad("LAST", 950), end));
  EXPECT_EQ(f.cache.GetPadStacks().GetPadStackName(end), "LAST");
  EXPECT_EQ(GetDefaults(f.cache), (Defaults{1, 3, 6}));
  EXPECT_EQ(f.design.nets, (std::vector<std::vector<int>>{{-1, 6, 3}, {5, -1}}));
  EXPECT_EQ(f.design.rebuilds, 1);

  // Past the end: nothing.
  EXPECT_FALSE(f.cache.InsertPadStack(f.design, Pad("FAR", 960), end + 2));
  EXPECT_EQ(f.cache.GetPadStacks().GetCount(), end + 1);
}

TEST(ShapeCopy, InsertPadStackIntoFullTableIsRefused) {
  CacheFixture f;
  for (int k = 6; k < 512; ++k) AddPad(f.cache, "P" + std::to_string(k), 100 * k);
  ASSERT_EQ(f.cache.GetPadStacks().GetCount(), 512);
  ScriptedShell shell;
  ShellScope scope(shell);
  EXPECT_FALSE(f.cache.InsertPadStack(f.design, Pad("NEW", 1), 1));
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(f.cache.GetPadStacks().GetCount(), 512);
  EXPECT_EQ(PinPadStacks(f.cache, 0), (std::vector<int>{1, 4}));
  EXPECT_EQ(f.design.nets, (std::vector<std::vector<int>>{{-1, 5, 2}, {4, -1}}));
  EXPECT_EQ(f.design.rebuilds, 0);
}

}  // namespace shape_copy_test
