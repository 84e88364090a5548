// The DXF writer: number texts, the layer table, pad blocks and their insertions, polylines, the
// file of a small design byte for byte, and ezdxf auditing every drawing.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "WriterFixture.h"
#include "io/OutputFiles.h"
#include "io/dxf/DxfExport.h"

namespace writers_test {
namespace dxf_test {

TEST(DxfFormat, MillimetresDropTrailingZerosButKeepOneDigit) {
  EXPECT_EQ(CDxfExport::FormatMillimetre(150000), "1.5");
  EXPECT_EQ(CDxfExport::FormatMillimetre(200000), "2.0");
  EXPECT_EQ(CDxfExport::FormatMillimetre(0), "0.0");
  EXPECT_EQ(CDxfExport::FormatMillimetre(-12345), "-0.12345");
  EXPECT_EQ(CDxfExport::FormatReal(90.0), "90.0");
}

class DxfTest : public WriterTest {
 protected:
  std::string Build(int record, CDxfExport* use = nullptr) {
    CDxfExport own(*doc);
    CDxfExport& dxf = use ? *use : own;
    std::string path, text;
    EXPECT_TRUE(dxf.BuildFile(Job(), *Job().GetRecord(record), path, text));
    return text;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// A drawing's text shows the letters the board and the films show: "Größe" is no "GröΣe".
TEST_F(DxfTest, TextsDrawTheLettersTheFilmsDraw) {
  CDxfExport dxf(*doc);
  EXPECT_EQ(dxf.MapTextCodes("\xC4\xD6\xDC\xEB\xEF\xF6\xFC\xFF"), "\x8E\x99\x9A\x89\x8B\x94\x81\x98");
  // a with umlaut, sharp s, micro, e acute: each its own glyph, not the glyph of its Windows-1252 code.
  EXPECT_EQ(dxf.MapTextCodes("A\xE4\xDF\xB5\xE9"), "A\x84\xE1\xE6\x82");
}

TEST_F(DxfTest, FixtureDrawingMatchesItsGoldenCopy) {
  ExpectGolden("BOARD_SIGNAL_TOP.DXF", ToCrLf(Build(0)));
  ExpectGolden("BOARD_SILK_TOP.DXF", ToCrLf(Build(1)));
}

TEST_F(DxfTest, LayerTableListsTheRecordsLayersInNumberOrder) {
  COutputRec& rec = AddRecord("TWO", {26, 1});
  (void)rec;
  const std::string text = Build(4);
  const size_t table = text.find("2\nLAYER\n70\n19\n");
  ASSERT_NE(table, std::string::npos);
  const std::string layers = text.substr(table, text.find("ENDTAB") - table);
  const size_t top = layers.find("62\n1\n"), drill = layers.find("62\n26\n");
  EXPECT_NE(top, std::string::npos);
  EXPECT_NE(drill, std::string::npos);
  EXPECT_LT(top, drill);
}

TEST_F(DxfTest, PadBlocksInsertionsAndPolylines) {
  CDxfExport dxf(*doc);
  const std::string text = Build(0, &dxf);
  // U1's round 1.6 mm pad (bottom side, slot 2 on layer 1): a ring of width 0.8 round +-0.4.
  const std::regex roundBlock(
      "BLOCK\n8\n[^\n]*\n2\nPAD_(\\d+)_2\n70\n64\n10\n0.0\n20\n0.0\n0\nPOLYLINE\n8\n[^\n]*\n66\n1\n62\n1\n70\n1\n"
      "40\n0.8\n41\n0.8\n0\nVERTEX\n8\n[^\n]*\n10\n-0.4\n20\n0.0\n42\n1\n0\nVERTEX\n8\n[^\n]*\n10\n0.4\n20\n0.0\n42\n1\n");
  EXPECT_TRUE(std::regex_search(text, roundBlock)) << text.substr(0, 3000);
  // R2 turned a quarter: its pads are inserted with group 50 = 90.0; R1's without group 50.
  EXPECT_EQ(Count(text, "\n50\n90.0\n"), 2 + 1);  // R2's two pads and U1's turned oval
  // The track of three segments: one polyline of four vertices, 0.3 mm wide.
  EXPECT_NE(text.find("0\nPOLYLINE\n8\nTOP\n70\n0\n40\n0.3\n41\n0.3\n66\n1\n"), std::string::npos);
  // Every insertion names a block the file defines.
  std::set<std::string> blocks;
  const std::regex blockName("\nBLOCK\n8\n[^\n]*\n2\n([^\n]*)\n"), insertName("\nINSERT\n8\n[^\n]*\n2\n([^\n]*)\n");
  for (std::sregex_iterator i(text.begin(), text.end(), blockName), e; i != e; ++i) blocks.insert((*i)[1]);
  int inserts = 0;
  for (std::sregex_iterator i(text.begin(), text.end(), insertName), e; i != e; ++i, ++inserts)
    EXPECT_TRUE(blocks.count((*i)[1])) << (*i)[1];
  EXPECT_EQ(inserts, 9);
}

TEST_F(DxfTest, TheSamePadOnTwoLayersGetsABlockPerLayer) {
  AddRecord("BOTH", {1, 2});
  const std::string text = Build(4);
  EXPECT_NE(text.find("PAD_"), std::string::npos);
  std::set<std::string> layersOfBlocks;
  const std::regex blockName("\nBLOCK\n8\n[^\n]*\n2\nPAD_\\d+_(\\d+)\n");
  for (std::sregex_iterator i(text.begin(), text.end(), blockName), e; i != e; ++i) layersOfBlocks.insert((*i)[1]);
  EXPECT_EQ(layersOfBlocks, (std::set<std::string>{"1", "2"}));
}

TEST_F(DxfTest, NothingGatheredStillEndsTheFileAndTheDefaultFolderIsDxf) {
  AddRecord("EMPTY", {27});
  Job().GetRecord(4)->SetNoBorder(true);
  const std::string text = Build(4);
  EXPECT_EQ(text.substr(text.size() - 36), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  CDxfExport dxf(*doc);
  ASSERT_TRUE(dxf.GenerateOutput(0, 4));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "DXF" / "BOARD_EMPTY.DXF"));
}

TEST_F(DxfTest, EzdxfAuditsEveryDrawingWithoutErrors) {
  const std::string python = "/usr/bin/python3";
  if (Run(python + " -c 'import ezdxf'") != 0) GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup)";
  // A turned component's drill pads too: their blocks must be defined like all others.
  AddRecord("ALL", {1, 2, 21, 26});
  const std::filesystem::path script = Folder() / "audit.py";
  std::ofstream(script) << "import sys\nfrom ezdxf import recover\n"
                           "doc, auditor = recover.readfile(sys.argv[1])\n"
                           "for e in auditor.errors: print('error', e.message)\n"
                           "names = {b.name for b in doc.blocks}\n"
                           "ins = doc.modelspace().query('INSERT')\n"
                           "bad = [i.dxf.name for i in ins if i.dxf.name not in names]\n"
                           "print('inserts', len(ins), 'undefined', bad)\n"
                           "sys.exit(1 if auditor.has_errors or bad else 0)\n";
  CDxfExport dxf(*doc);
  for (int r = 0; r < Job().GetRecordCount(); ++r) {
    ASSERT_TRUE(dxf.GenerateOutput(0, r));
    const std::string name = "BOARD_" + Job().GetRecord(r)->m_strName + ".DXF";
    std::string log;
    EXPECT_EQ(Run(python + " '" + script.string() + "' '" + (Folder() / "DXF" / name).string() + "'", &log), 0)
        << name << "\n" << log;
  }
}

}  // namespace writers_test

}  // namespace dxf_test
