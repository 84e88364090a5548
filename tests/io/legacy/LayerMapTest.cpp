/*
 * Reads the DOS .CNF configuration into CDlgImportKyraxLayerMap and checks the dialog's layer
 * combos and width fields. ReadCnf fills drillTable, padTable, penWidths and clearance; DOS
 * lengths are expected through Dos, while pad entry 0 is kept raw. OnShow fills the combos from
 * layerTable and the configuration, OnOK turns combo texts back into layerMap, and Browse rereads
 * the widths from a newly chosen file. The fixture points layerTable at default layers and sends
 * shell messages and file requests to a scripted shell.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "TempDir.h"
#include "core/DataFile.h"
#include "core/Units.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "model/LayerArray.h"
#include "platform/Shell.h"

namespace layer_map_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy/";

// The values tests/data/legacy/make_fixtures.py writes.
constexpr int kPens[7] = {10, 16, 20, 25, 32, 40, 64};

// 1984.375 units per DOS step, truncated: Dos(13) is 25796.875, which becomes 25796.
int Dos(int v) { return static_cast<int>(v * 2540000.0 / 1280.0); }

class LayerMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OnShow takes its layer names from layerTable, so the table has to be filled before any test
    // calls it.
    layers.SetDefaults();
    dlg.layerTable = &layers;
  }
  ScriptedShell shell;
  ShellScope scope{shell};
  CLayerArray layers;
  CDlgImportKyraxLayerMap dlg;
};

TEST_F(LayerMapTest, ReadsDrillsPadsPensAndClearance) {
  ASSERT_TRUE(dlg.ReadCnf(kData + "DOS_700.CNF"));
  EXPECT_EQ(dlg.configPath, kData + "DOS_700.CNF");
  // Given the project, the field names the configuration found beside it.
  ASSERT_TRUE(dlg.ReadCnf(kData + "PROJ.PLY"));
  EXPECT_EQ(dlg.configPath, kData + "PROJ.CNF");
  ASSERT_TRUE(dlg.ReadCnf(kData + "DOS_700.CNF"));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dlg.drillTable[i], 60000 + 10000 * i) << i;
  struct Case {
    int entry;
    std::array<int, 8> dos;
  } cases[] = {
      {0, {2, 40, 40, 40, 40, 0, 0, 0}}, {2, {0, 40, 20, 40, 20, 0, 0, 0}}, {4, {0, 50, 25, 50, 25, 1, 7, -9}},
      {16, {0, 20, 10, 20, 10, 0, 0, 0}}, {127, {-3, 1, 2, 3, 4, 5, 6, 7}}, {100, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dlg.padTable[c.entry].e[0], c.dos[0]) << c.entry;
    // Element 0 of a pad entry is compared raw; elements 1 to 7 are compared as DOS lengths.
    for (int e = 1; e < 8; ++e) EXPECT_EQ(dlg.padTable[c.entry].e[e], Dos(c.dos[e])) << c.entry << " e" << e;
  }
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(dlg.penWidths[p], Dos(kPens[p - 1])) << p;
  EXPECT_EQ(dlg.clearance, Dos(13));
  // Field 1599 shows pen 1 and field 1605 shows pen 7; fields 1606 to 1613 show 0.200 mm here.
  EXPECT_EQ(dlg.WidthText(1599), FormatLength(1, Dos(10)));
  EXPECT_EQ(dlg.WidthText(1605), FormatLength(1, Dos(64)));
  for (int id = 1606; id <= 1613; ++id) EXPECT_EQ(dlg.WidthText(id), "0.200 mm") << id;
  EXPECT_TRUE(shell.messages.empty());
}

// The configuration the program ships (tools/make_dos_cnf.py) is found among the data folders
// and gives every drill, pad and pen a size: an import with it never makes empty pads.
TEST_F(LayerMapTest, TheShippedConfigurationIsFoundAndSizesEveryDrillPadAndPen) {
  const std::string shipped = std::string(KYRAX_SOURCE_DATA_DIR) + "/DOS_700.CNF";
  EXPECT_FALSE(CDlgImportKyraxLayerMap::FindDosConfig(DataFolders()).empty());
  {
    // Lines up to 164 are read in pieces of 78 characters: a longer one would shift the rest.
    std::ifstream in(shipped, std::ios::binary);
    std::string line;
    // The limit of 78 includes any carriage return left by getline on CRLF lines.
    for (int n = 1; n <= 164 && std::getline(in, line); ++n) EXPECT_LE(line.size(), 78u) << n;  // with its CR
  }
  ASSERT_TRUE(dlg.ReadCnf(shipped));
  EXPECT_TRUE(shell.messages.empty());
  for (int i = 0; i < 16; ++i) {
    EXPECT_GT(dlg.drillTable[i], 0) << i;
    if (i > 0) {
      // The shipped drill sizes must rise strictly from one index to the next.
      EXPECT_GT(dlg.drillTable[i], dlg.drillTable[i - 1]) << i;
    }
  }
  for (int p = 0; p < CDlgImportKyraxLayerMap::kPadCount; ++p)
    for (int e = 1; e <= 4; ++e) EXPECT_GT(dlg.padTable[p].e[e], 0) << "pad " << p << " e" << e;
  EXPECT_GE(dlg.padTable[0].e[0], 2);  // round
  EXPECT_GT(dlg.padTable[7].e[5], 0);  // octagon
  for (int pen = 1; pen <= 7; ++pen) EXPECT_GT(dlg.penWidths[pen], 0) << pen;
  // Pen 1's width comes from its text, which must read exactly 0.198 mm.
  EXPECT_EQ(dlg.PenWidthFromText(1), MmToUnits(0.198));
  EXPECT_NEAR(dlg.clearance, MmToUnits(0.25), MmToUnits(0.01));
}

TEST_F(LayerMapTest, LongPadLineShiftsTheRestOfTheFile) {
  ASSERT_TRUE(dlg.ReadCnf(kData + "LONGPAD.CNF"));
  EXPECT_EQ(dlg.padTable[4].e[1], Dos(50));
  // The spill of entry 5's line becomes entry 6, every later entry moves down one.
  EXPECT_EQ(dlg.padTable[6].e[0], 0);
  EXPECT_EQ(dlg.padTable[17].e[1], Dos(20));
  // Entry 17 now holds the size DOS_700.CNF gives entry 16, and entry 16 reads 0.
  EXPECT_EQ(dlg.padTable[16].e[1], 0);
  // Line 165 is now the last pad line, so pen 1 reads the skipped "; pens" line.
  EXPECT_EQ(dlg.penWidths[1], 0);
  // Pen 2 now holds the width that belongs to pen 1.
  EXPECT_EQ(dlg.penWidths[2], Dos(kPens[0]));
}

TEST_F(LayerMapTest, MissingFileIsReportedAndChangesNothing) {
  // These sentinels show that a failed read leaves the tables and configPath untouched.
  dlg.padTable[3].e[1] = 77;
  dlg.configPath = "/kept";
  // A configuration file is read as named; any other file's is its name with ".CNF" for the
  // extension. Dots in folders never cut.
  const std::pair<const char*, const char*> cases[] = {
      {"/nowhere/a.b/DOS_700.CNF", "/nowhere/a.b/DOS_700.CNF"},
      {"/x/chosen.v2.cnf", "/x/chosen.v2.cnf"},
      {"/x.y/proj.rev.b.PLY", "/x.y/proj.rev.b.CNF"},
      {"/x/NODOT", "/x/NODOT.CNF"},
  };
  // A .cnf name is kept whatever its letter case; otherwise only the last extension is replaced,
  // or ".CNF" is appended when there is none.
  for (const auto& [path, cnf] : cases) EXPECT_EQ(CDlgImportKyraxLayerMap::CnfPathFor(path), cnf) << path;
  EXPECT_FALSE(dlg.ReadCnf("/nowhere/a.b/proj.v2.PLY"));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "/nowhere/a.b/proj.v2.CNF not found");
  EXPECT_EQ(dlg.padTable[3].e[1], 77);
  EXPECT_EQ(dlg.configPath, "/kept");
}

TEST_F(LayerMapTest, ShortFileGivesZeroForMissingLines) {
  TempDir dir;
  ASSERT_TRUE(dir.Create("cnf"));
  std::string path = dir.File("SHORT.CNF");
  std::ofstream(path) << std::string(19, '\n') << "1.5\n";
  ASSERT_TRUE(dlg.ReadCnf(path));
  EXPECT_EQ(dlg.drillTable[0], MmToUnits(1.5));
  EXPECT_EQ(dlg.drillTable[1], 0);
  EXPECT_EQ(dlg.penWidths[1], 0);
  EXPECT_EQ(dlg.clearance, 0);
}

TEST_F(LayerMapTest, ShowSetsDefaultsAndOkMapsByExactName) {
  dlg.configPath = kData + "DOS_700.CNF";
  // OnShow must overwrite this value with its default, not start from it.
  dlg.layerMap[3] = 9;  // the opener's map is not read
  dlg.browseAllowed = false;
  dlg.OnShow();
  EXPECT_FALSE(dlg.browseEnabled);
  // The default target layer for DOS layers 1 to 15; DOS 8 and 9 both go to 21, and DOS 10 and 11
  // both go to 22.
  const int expected[16] = {0, 1, 2, 3, 4, 5, 6, 7, 21, 21, 22, 22, 27, 28, 29, 30};
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(dlg.comboTexts[k], layers.GetLayerName(expected[k])) << k;
  EXPECT_EQ(dlg.comboLists[1].size(), 17u);
  EXPECT_EQ(dlg.comboLists[1][0], "None");
  EXPECT_EQ(dlg.comboLists[8].size(), 31u);
  EXPECT_EQ(dlg.comboLists[8][30], layers.GetLayerName(30));

  dlg.comboTexts[2] = "None";
  dlg.comboTexts[3] = "typed text";
  dlg.comboTexts[4] = layers.GetLayerName(16);
  dlg.OnOK();
  for (int k = 1; k <= 15; ++k) {
    // "None" and text that matches no layer name give 0; an exact layer name gives that layer's
    // number.
    int want = k == 2 || k == 3 ? 0 : k == 4 ? 16 : expected[k];
    EXPECT_EQ(dlg.layerMap[k], want) << k;
  }
  EXPECT_EQ(dlg.layerMap[0], 0);
  EXPECT_EQ(dlg.layerMap[16], 0);
}

TEST_F(LayerMapTest, BrowseRereadsWidthsAndKeepsCombos) {
  dlg.configPath = kData + "LONGPAD.CNF";
  dlg.OnShow();
  dlg.comboTexts[9] = layers.GetLayerName(25);
  // The field is edited by hand so the test can check that Browse overwrites it.
  dlg.SetWidthText(1612, "1 mm");
  shell.fileAnswers.push_back(kData + "DOS_700.CNF");
  dlg.Browse();
  ASSERT_EQ(shell.fileRequests.size(), 1u);
  EXPECT_EQ(shell.fileRequests[0].title, "Open CNF File");
  EXPECT_EQ(shell.fileRequests[0].filter, "Kyrax (DOS) Configfile (.CNF)|*.CNF||");
  EXPECT_EQ(dlg.WidthText(1599), FormatLength(1, Dos(10)));
  EXPECT_EQ(dlg.WidthText(1612), "0.200 mm");
  // Browse keeps the combo choices while it replaces every width text.
  EXPECT_EQ(dlg.comboTexts[9], layers.GetLayerName(25));
  EXPECT_EQ(dlg.LayerWidthFromText(8), MmToUnits(0.2));
  EXPECT_EQ(dlg.PenWidthFromText(7), ParseLength(1, FormatLength(1, Dos(64))));
}

}  // namespace layer_map_test
