// The drill writer: file names, coordinates, tools by diameter, the factory information file, and
// gerbv reading the drill file back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "WriterFixture.h"
#include "io/OutputFiles.h"
#include "io/excellon/Excellon.h"

namespace writers_test {
namespace excellon_test {

TEST(ExcellonFormat, ExtensionsAndCoordinates) {
  EXPECT_EQ(CExcellon::Extension('t', 0), ".t01");
  EXPECT_EQ(CExcellon::Extension('e', 9), ".e10");
  EXPECT_EQ(CExcellon::Extension('e', 10), ".e11");
  const struct {
    int units;
    bool f23;
    const char* text;
  } cases[] = {
      {3135630, false, "012345"},  // 1.2345 inch
      {-3135630, false, "-012345"},
      {0, false, "000000"},
      {3135630, true, "01235"},
      {10160000, false, "040000"},
  };
  for (const auto& c : cases) EXPECT_EQ(CExcellon::FormatCoordinate(c.units, c.f23), c.text) << c.units;
}

class ExcellonTest : public WriterTest {
 protected:
  void Build(int record, std::string& info, std::string& drill, bool crlf = false) {
    CExcellon excellon;
    excellon.SetTimeText("Saturday, December 12, 2026  12:00:00");
    std::string infoPath, drillPath;
    ASSERT_TRUE(
        excellon.BuildFiles(*doc, Job(), *Job().GetRecord(record), record, infoPath, info, drillPath, drill, crlf));
  }
};

// The bytes an output job writes, made with their CR LF ends at once, are the lines' text converted.
TEST_F(ExcellonTest, FixtureFilesMatchTheirGoldenCopies) {
  std::string info, drill, infoBytes, drillBytes;
  Build(3, info, drill);
  Build(3, infoBytes, drillBytes, true);
  ExpectGolden("BOARD.t04", infoBytes);
  ExpectGolden("BOARD.e04", drillBytes);
  EXPECT_EQ(infoBytes, ToCrLf(info));
  EXPECT_EQ(drillBytes, ToCrLf(drill));
}

TEST_F(ExcellonTest, ToolsRunFromTheSmallestDrillAndTheNpthModeFilters) {
  // Two drills one unit apart get two tools, the smaller first.
  CPadStackArray& table = doc->m_pCacheLib->GetPadStacks();
  const int near = table.AddPadStack("NEAR", 1, CPadStackArray::RectFromMm(-0.4, -0.4, 0.4, 0.4), 0, 0,
                                     CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
  table.GetPadStack(near)->GetSlot(26).SetShape(1, CRect(-15001, -15001, 15000, 15000));
  doc->m_pNets->GetNet(0)->AddVia(1 * kMm, 0, near, 0, false);
  std::string info, drill;
  Build(3, info, drill);
  EXPECT_EQ(drill.substr(0, 3 + 15 + 3), "T1\nX009843Y007874\nT2\n");  // the via at (25, 20) mm: 0.3 mm
  EXPECT_NE(drill.find("T2\nX000394Y015748\n"), std::string::npos) << drill;  // y = 0 gives the board height
  EXPECT_EQ(drill.substr(drill.size() - 4), "M00\n");

  Job().GetRecord(3)->SetNpthMode(2);
  Build(3, info, drill);
  EXPECT_EQ(drill, "T1\nX017717Y001969\nM00\n");  // the 3 mm hole at (45, 35) mm alone
  Job().GetRecord(3)->SetNpthMode(1);
  Build(3, info, drill);
  EXPECT_EQ(drill.find("X017717Y001969"), std::string::npos);
}

TEST_F(ExcellonTest, ADesignWithoutHolesAndTheToolColumns) {
  std::string info, drill;
  Build(3, info, drill);
  EXPECT_NE(info.find("  TOOL    ......Tooldiameters......      USED\n"), std::string::npos) << info;
  EXPECT_NE(info.find("   T1       0.300 mm    0.0118 inch         1\n"), std::string::npos) << info;

  doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop((Folder() / "Board.PCB").string()), false);
  MakeJobs();
  Build(3, info, drill);
  EXPECT_EQ(drill, "M00\n");
  EXPECT_EQ(info.substr(info.size() - 46), "  TOOL    ......Tooldiameters......      USED\n");
}

TEST_F(ExcellonTest, FilesGoIntoTheJobsFolderAndFailuresNameTheFile) {
  CExcellon excellon;
  ASSERT_TRUE(excellon.GenerateOutput(0, 3, *doc));
  // Named as every device names its files, upper-cased; the information file names the drill file as it is on disk.
  EXPECT_TRUE(std::filesystem::exists(Folder() / "OUTPUT" / "BOARD.T04"));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "OUTPUT" / "BOARD.E04"));
  EXPECT_NE(ReadFile((Folder() / "OUTPUT" / "BOARD.T04").string()).find("Attached datafile   : BOARD.E04\r\n"),
            std::string::npos);
  Job().m_strDirectory = "drills";
  ASSERT_TRUE(excellon.GenerateOutput(0, 0, *doc));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "drills" / "BOARD.E01"));

  std::filesystem::create_directories(Folder() / "ro");
  std::filesystem::create_directories(Folder() / "ro" / "BOARD.E01");  // a folder where the file goes
  Job().m_strDirectory = (Folder() / "ro").string();
  EXPECT_FALSE(excellon.GenerateOutput(0, 0, *doc));
  EXPECT_NE(excellon.GetError().find("BOARD.E01"), std::string::npos) << excellon.GetError();
}

TEST_F(ExcellonTest, GerbvReadsTheDrillFileWithItsTools) {
  if (!HasProgram("/usr/bin/gerbv")) GTEST_SKIP() << "gerbv is not installed (scripts/setup)";
  std::string info, drill;
  Build(3, info, drill);
  CExcellon excellon;
  std::string ip, dp;
  excellon.BuildFiles(*doc, Job(), *Job().GetRecord(3), 3, ip, info, dp, drill);
  // The drill file has no header: the tools and the format come from the information file.
  std::string wrapped = "M48\n;FILE_FORMAT=2:4\nINCH,LZ\n";
  for (size_t t = 0; t < excellon.GetTools().size(); ++t)
    wrapped += "T" + std::to_string(t + 1) + "C" + StrFormat("%.4f", UnitsToInch(excellon.GetTools()[t].diameter)) + "\n";
  wrapped += "%\n" + drill;
  const std::filesystem::path in = Folder() / "wrapped.drl";
  const std::filesystem::path back = Folder() / "back.drl";
  std::ofstream(in, std::ios::binary) << ToCrLf(wrapped);
  std::string log;
  ASSERT_EQ(Run("/usr/bin/gerbv -x drill -o '" + back.string() + "' '" + in.string() + "'", &log), 0) << log;
  // Holes per tool and their places, as the design has them: vias at (25, 20) mm, the 3 mm hole
  // at (45, 35), U1's pads (bottom side: mirrored about its origin at (30, 25)).
  std::map<std::string, std::vector<std::pair<long, long>>> holes;
  std::istringstream lines(ReadFile(back));
  std::string line, tool;
  std::map<std::string, std::string> toolDia;
  const std::regex def(R"(^T(\d+)C([0-9.]+))"), sel(R"(^T(\d+)$)"), xy(R"(^X(-?[0-9.]+)Y(-?[0-9.]+))");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, m, def)) {
      toolDia[m[1]] = m[2];
    } else if (std::regex_search(line, m, sel)) {
      tool = toolDia[m[1]];
    } else if (std::regex_search(line, m, xy)) {
      // gerbv writes 2.4 with trailing zeros kept: the digits are ten-thousandths of an inch.
      holes[tool].push_back({std::lround(std::stod(m[1]) / 10), std::lround(std::stod(m[2]) / 10)});
    }
  }
  ASSERT_FALSE(holes.empty()) << ReadFile(back);
  size_t total = 0;
  for (auto& [d, v] : holes) total += v.size();
  EXPECT_EQ(total, 5u);  // via, NPTH, U1's three pins
  const auto at = [](double xmm, double ymm) {
    return std::pair<long, long>{std::lround(xmm / 0.0254), std::lround((40 - ymm) / 0.0254)};
  };
  EXPECT_EQ(holes["0.012"], (std::vector<std::pair<long, long>>{at(25, 20)}));
  EXPECT_EQ(holes["0.118"], (std::vector<std::pair<long, long>>{at(45, 35)}));
  EXPECT_EQ(holes["0.032"], (std::vector<std::pair<long, long>>{at(30 - 5.08, 25)}));
}

}  // namespace writers_test

}  // namespace excellon_test
