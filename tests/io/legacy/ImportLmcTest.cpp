#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DosImportFakes.h"
#include "TempDir.h"
#include "core/Units.h"
#include "model/PadStack.h"

namespace import_lmc_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy/";

int Dos(int v) { return static_cast<int>(v * 2540000.0 / 1280.0); }

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DosCorner45, TurnsOnlyOffAxisSegments) {
  struct Case {
    CPoint from, to, corner;
  } cases[] = {
      {{0, 0}, {10, 4}, {4, 4}},    {{0, 0}, {4, 4}, {4, 4}},       {{0, 0}, {10, 0}, {10, 0}},
      {{0, 0}, {-3, 10}, {-3, 3}}, {{5, 5}, {-5, 2}, {2, 2}}, {{0, 0}, {0, -7}, {0, -7}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Corner45(c.from.x, c.from.y, c.to.x, c.to.y), c.corner) << c.to.x << "," << c.to.y;
}

TEST(DosRecordAngle, QuarterTurnsClockwise) {
  const std::pair<int, int> cases[] = {{0, 0}, {11, 0}, {12, 270000}, {24, 180000}, {36, 90000}, {48, 0}, {60, 270000}};
  for (auto [rot, angle] : cases) EXPECT_EQ((DosRecord{0, static_cast<uint16_t>(rot << 10), 0, 0}.Angle()), angle) << rot;
}

class ImportLmcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Create("dosimport"));
    libs.LoadFile(dir.File("lib/USER.SHP"));  // missing: the import makes it
  }
  ScriptedShell shell;
  ShellScope scope{shell};
  FakeDosUi ui;
  TempDir dir;
  CShapeLibArray libs;
};

TEST_F(ImportLmcTest, RecordsBecomeOutlineAndPins) {
  CImportLmc imp(ui);
  ASSERT_TRUE(imp.ReadSettings(kData + "DOS_700.CNF"));
  EXPECT_EQ(ui.helpContexts.at(0), 32959u);
  CShapeLib lib("T");
  lib.GetPadStacks().SetDefaultPadStacks();
  int s = lib.AddShape("S").value();
  imp.ReadLmcFile(kData + "LMC/SYM_L.LMC", lib, s);
  const CShape& sh = *lib.GetShape(s);

  // Outline: move at (0,0) on layer 1, the 45-degree leg to (4,4) and on to (10,4), straight up to
  // (10,14); DOS layer 9 maps to 21 with its own number as pen; DOS layer 0 lands on layer 0.
  struct Line {
    int x, y, layer, pen;
  } lines[] = {{0, 0, 1, 0}, {4, 4, 1, 2}, {10, 4, 1, 2}, {10, 14, 1, 2}, {-5, -5, 21, 9}, {1, 1, 0, 0}};
  ASSERT_EQ(sh.GetLineCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(sh.GetLinePoint(i), (CPoint{Dos(lines[i].x), Dos(lines[i].y)})) << i;
    EXPECT_EQ(sh.GetLineLayer(i), lines[i].layer) << i;
    EXPECT_EQ(sh.GetLinePen(i), lines[i].pen) << i;
  }

  ASSERT_EQ(sh.GetPinCount(), 4);
  const CPadStackArray& ps = lib.GetPadStacks();
  auto stack = [&](int pin) { return ps.GetPadStack(sh.GetPins()[pin].GetPadStackIndex()); };
  for (int pin = 0; pin < 4; ++pin) EXPECT_EQ(sh.GetPins()[pin].word & 0xFE00, 0x200) << pin;
  // Round pad, drill index 3: 0.9 mm.
  EXPECT_EQ(stack(0)->GetHoleSize(), 90000);
  EXPECT_EQ(stack(0)->GetPadKind(1), 1);
  EXPECT_EQ(stack(0)->GetPadType(), CPadStack::kTypeTht);
  // Square pad, drill index 1 with bit 3 from the flags word: index 9, 1.5 mm.
  EXPECT_EQ(stack(1)->GetHoleSize(), 150000);
  EXPECT_EQ(stack(1)->GetPadKind(1), 3);
  EXPECT_EQ(sh.GetPins()[1].GetPos(), (CPoint{Dos(20), 0}));
  // Entry 16: surface-mount, extents cut to 0.01 mm, one quarter turn.
  EXPECT_EQ(stack(2)->GetPadType(), CPadStack::kTypeSmt);
  EXPECT_EQ(stack(2)->GetPadKind(1), 4);
  EXPECT_EQ(sh.GetPins()[2].angle, 270000);
  // Entry 2 with bits 8-9 set: through-hole without a hole, half a turn.
  EXPECT_EQ(stack(3)->GetPadType(), CPadStack::kTypeTht);
  EXPECT_EQ(stack(3)->GetHoleSize(), 0);
  EXPECT_EQ(sh.GetPins()[3].angle, 180000);

  // Reading again reuses every padstack.
  int count = ps.GetCount();
  imp.ReadLmcFile(kData + "LMC/SYM_L.LMC", lib, lib.AddShape("S2").value());
  EXPECT_EQ(ps.GetCount(), count);
}

TEST_F(ImportLmcTest, BnkImportBuildsSortedUpperCaseShapesAndSaves) {
  CImportLmc imp(ui);
  imp.bnkFolder = kData + "BNK";
  ui.files.push_back({kData + "BNK/SYM_B.BNK", kData + "BNK/SYM_A.BNK", kData + "BNK/missing.bnk"});
  libs.ImportDosBnk(imp, kData + "DOS_700.CNF", "/ignored/");
  ASSERT_EQ(ui.requests.size(), 1u);
  EXPECT_EQ(ui.requests[0].initialPath.Bytes(), kData + "BNK");
  EXPECT_EQ(ui.requests[0].filter, "Kyrax PCB Symbolen (*.bnk)|*.bnk||");

  ASSERT_EQ(libs.GetLibraryCount(), 1);
  const CShapeLib& lib = *libs.GetLibrary(0);
  EXPECT_EQ(lib.GetName(), "BNK");
  ASSERT_EQ(lib.GetShapeCount(), 3);
  EXPECT_EQ(lib.GetShapeName(0), "MISSING");  // cannot be read: stays empty
  EXPECT_EQ(lib.GetShape(0)->GetLineCount() + lib.GetShape(0)->GetPinCount(), 0);
  EXPECT_EQ(lib.GetShapeName(1), "SYM_A");
  EXPECT_EQ(lib.GetShape(1)->GetLineCount(), 4);
  EXPECT_EQ(lib.GetShapeName(2), "SYM_B");
  EXPECT_EQ(lib.GetShape(2)->GetPinCount(), 2);
  EXPECT_EQ(lib.GetShape(2)->GetLineCount(), 5);  // the closing move on DOS layer 0 is dropped
  // The ".BNK" flags byte cannot hold bit 13: drill index 1, 0.7 mm.
  EXPECT_EQ(lib.GetPadStacks().GetPadStack(lib.GetShape(2)->GetPins()[1].GetPadStackIndex())->GetHoleSize(), 70000);
  // Only used pens stay, sorted: the width of DOS layer 9 (0.2 mm) and pen 2, whose width went
  // through its text "0.318 mm".
  EXPECT_EQ(lib.GetPens(), (std::vector<uint32_t>{0, 20000, 31800}));
  // Once saved, the import says what it made and what it skipped.
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Imported 2 symbols as shapes into the library \"BNK\" of " + libs.GetPath() +
                                        ".\nSkipped 1 file (unreadable or without a whole record; left as an empty "
                                        "shape):\nMISSING");
  EXPECT_EQ(shell.messages[0].style & 0xF0u, static_cast<unsigned>(MB_ICONINFORMATION));

  // The saved file loads and saves again byte for byte.
  CShapeLibArray again;
  ASSERT_TRUE(again.LoadFile(libs.GetPath()));
  std::filesystem::copy_file(libs.GetPath(), dir.File("copy.SHP"));
  again.LoadFile(dir.File("copy.SHP"));
  for (auto& r : again.GetLoadRepairs()) ADD_FAILURE() << r;
  ASSERT_TRUE(again.SaveFile());
  std::vector<char> a = Bytes(dir.File("copy.SHP")), b = Bytes(libs.GetPath());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "byte " << i;
}

// The folder's and the file's names (the desktop's UTF-8) name the group and its shape in the design's own text.
TEST_F(ImportLmcTest, FolderAndFileNamesBecomeTheDesignsText) {
  const std::string folder = dir.File("Bauteile \u00DC");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kData + "BNK/SYM_A.BNK", folder + "/WIDERST\u00C4NDE.BNK");
  CImportLmc imp(ui);
  imp.bnkFolder = folder;
  ui.files.push_back({folder + "/WIDERST\u00C4NDE.BNK"});
  libs.ImportDosBnk(imp, kData + "DOS_700.CNF", "/ignored/");
  ASSERT_EQ(libs.GetLibraryCount(), 1);
  EXPECT_EQ(libs.GetLibrary(0)->GetName(), "BAUTEILE \xDC");
  ASSERT_EQ(libs.GetLibrary(0)->GetShapeCount(), 1);
  EXPECT_EQ(libs.GetLibrary(0)->GetShapeName(0), "WIDERST\xC4" "NDE");
}

// A folder or file name with a letter the design cannot hold is refused by name; no group is made or replaced.
TEST_F(ImportLmcTest, NamesTheDesignCannotHoldAreRefusedByName) {
  const struct {
    const char* folder;
    const char* file;
    const char* refused;
  } cases[] = {
      {"Bauteile \u03A9", "SYM_A.BNK", "\u03A9"},
      {"Bauteile", "\u4E2D.BNK", "\u4E2D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    const std::string folder = dir.File(c.folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kData + "BNK/SYM_A.BNK", folder + "/" + c.file,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(kData + "BNK/SYM_B.BNK", folder + "/SYM_B.BNK",
                               std::filesystem::copy_options::overwrite_existing);
    CImportLmc imp(ui);
    imp.bnkFolder = folder;
    ui.files.push_back({folder + "/SYM_B.BNK", folder + "/" + c.file});
    const size_t said = shell.messages.size();
    libs.ImportDosBnk(imp, kData + "DOS_700.CNF", "/ignored/");
    EXPECT_EQ(libs.GetLibraryCount(), 0);
    ASSERT_EQ(shell.messages.size(), said + 1);
    EXPECT_NE(shell.messages.back().text.find(c.refused), std::string::npos) << shell.messages.back().text;
    EXPECT_FALSE(std::filesystem::exists(libs.GetPath()));
  }
}

TEST_F(ImportLmcTest, SecondImportReplacesOnlyAfterYes) {
  auto run = [&] {
    CImportLmc imp(ui);
    ui.files.push_back({kData + "LMC/SYM_L.LMC"});
    libs.ImportDosLmc(imp, kData + "DOS_700.CNF", kData + "LMC/");
  };
  run();
  libs.AddLibrary(std::make_unique<CShapeLib>("Other"));
  shell.answers.push_back(IDNO);
  run();
  ASSERT_EQ(libs.GetLibraryCount(), 2);
  EXPECT_EQ(libs.GetLibraryName(0), "LMC");
  shell.answers.push_back(IDYES);
  run();
  ASSERT_EQ(libs.GetLibraryCount(), 2);
  EXPECT_EQ(libs.GetLibraryName(0), "Other");
  EXPECT_EQ(libs.GetLibraryName(1), "LMC");
  // Two questions; a summary for each import that was made, none for the one declined.
  const std::string summary = "Imported 1 symbol as shape into the library \"LMC\" of " + libs.GetPath() + ".";
  ASSERT_EQ(shell.messages.size(), 4u);
  EXPECT_EQ(shell.messages[0].text, summary);
  EXPECT_NE(shell.messages[1].text.find("Replace it?"), std::string::npos);
  EXPECT_NE(shell.messages[2].text.find("Replace it?"), std::string::npos);
  EXPECT_EQ(shell.messages[3].text, summary);
}

// A library an open shape editor holds is not replaced: the import says which editor holds it and asks nothing.
TEST_F(ImportLmcTest, ImportRefusesToReplaceALibraryAShapeEditorHolds) {
  auto run = [&] {
    CImportLmc imp(ui);
    ui.files.push_back({kData + "LMC/SYM_L.LMC"});
    libs.ImportDosLmc(imp, kData + "DOS_700.CNF", kData + "LMC/");
  };
  run();
  EXPECT_TRUE(libs.EditLibrary(0)->AddShape("MINE"));
  libs.HoldLibrary("LMC", "SHAPES - LMC - MINE");
  shell.messages.clear();
  run();
  ASSERT_EQ(libs.GetLibraryCount(), 1);
  EXPECT_GE(libs.GetLibrary(0)->FindShape("MINE"), 0) << "the held library was replaced";
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("SHAPES - LMC - MINE"), std::string::npos);
}

TEST_F(ImportLmcTest, CancelAndSaveFailureAreHandled) {
  CImportLmc imp(ui);
  ui.cancelDialog = true;
  libs.ImportDosLmc(imp, kData + "DOS_700.CNF", kData);
  EXPECT_TRUE(ui.requests.empty());
  ui.cancelDialog = false;
  libs.ImportDosLmc(imp, kData + "DOS_700.CNF", kData);  // the chooser is cancelled
  EXPECT_EQ(libs.GetLibraryCount(), 0);

  // A library file that cannot be written is reported.
  CShapeLibArray blocked;
  std::ofstream(dir.File("file")) << "x";
  blocked.LoadFile(dir.File("file/sub/USER.SHP"));
  ui.files.push_back({kData + "LMC/SYM_L.LMC"});
  blocked.ImportDosLmc(imp, kData + "DOS_700.CNF", kData);
  ASSERT_EQ(shell.messages.size(), 1u);  // the failure alone, no summary
  EXPECT_NE(shell.messages[0].text.find("USER.SHP"), std::string::npos);
}

}  // namespace import_lmc_test
