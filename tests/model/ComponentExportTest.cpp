// The component net-name report: the plain list, the comparison with the schematic's net names,
// and what it says instead of writing when it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/ComponentOpsFixture.h"
#include "platform/Shell.h"

namespace component_export_test {

namespace fs = std::filesystem;
using compops::Design;

// The view as the report sees it, with a scripted netlist reader: it appends the name given for
// "reference,pin" to the line of that pin and records what it was asked.
class FakeExportView : public NetNameExportServices {
 public:
  // Wraps the stored path through PathName::FromDesktop; tests clear pathName to stand for a
  // design that has not been saved.
  PathName GetPathName() const override { return PathName::FromDesktop(pathName); }
  std::string GetNetlistPath() const override { return netlistPath; }
  // Records the path and the lines exactly as the report passed them, before any name is appended,
  // then appends the scripted schematic name to each line whose "reference,pin" has one; the
  // result is readOk whether or not any line matched.
  bool AddSchNetNames(const std::string& path, std::vector<std::string>& lines) override {
    readerCalls.emplace_back(path, lines);
    for (std::string& line : lines) {
      // The key ends at the second comma: for "R1,2,VCC" the first comma is at 2, the second at 4,
      // so the key is "R1,2" and the line becomes "R1,2,VCC,VCC5".
      const size_t second = line.find(',', line.find(',') + 1);
      const auto it = names.find(line.substr(0, second));
      if (it != names.end()) line += "," + it->second;
    }
    return readOk;
  }

  std::string pathName;
  std::string netlistPath;
  // Pins missing from this map get nothing appended, which is how a pin the netlist does not name
  // is scripted.
  std::map<std::string, std::string> names;  // "R1,2" -> schematic net name
  // Returned by every read, so a failed read can be scripted even when names were appended.
  bool readOk = true;
  // One entry per reader call: the netlist path and the lines before names were appended.
  std::vector<std::pair<std::string, std::vector<std::string>>> readerCalls;
};

// Right-pads with spaces to the column width and leaves longer strings whole, e.g. Pad("Nr.", 4)
// is "Nr. ", to build the expected columns of the report.
std::string Pad(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

// Reads the whole file in binary mode, so a carriage return would stay on its line and fail the
// exact comparisons; a missing file gives no lines.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(ss, line)) lines.push_back(line);
  return lines;
}

// A design R1 (GND, VCC) and C1 (VCC, no net), saved in a folder of its own whose name has mixed
// letter case; the shell answers the question with `answer`.
class NetNameReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test name keeps the tests' reports apart.
    folder = (fs::path(KYRAX_TEST_OUT_DIR) / "netnames" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name() / "Work Board")
                 .string();
    // Removed first so a report from an earlier run is never taken for one this run wrote.
    fs::remove_all(folder);
    fs::create_directories(folder);
    d.Place("R1", 0, 0, {d.gnd, d.vcc});
    d.Place("C1", 1000000, 0, {d.vcc, 0});
    view.pathName = folder + "/Board.pcb";
    view.netlistPath = folder + "/Board.net";
    // The report is expected next to the design file, named from the folder of pathName, as the
    // write-failure test shows.
    report = folder + "/NETALIASES.TXT";
  }

  // The answer is queued before the scripted shell is installed, so the yes/no question the export
  // asks takes it; the scope ends when Run returns.
  void Run(int answer) {
    shell.answers.push_back(answer);
    ShellScope scope(shell);
    d.list.ExportNetnames(view);
  }

  Design d;
  FakeExportView view;
  ScriptedShell shell;
  std::string folder;
  std::string report;
};

TEST_F(NetNameReport, PlainListHasEveryPinOfEveryComponentAndOpensTheViewer) {
  {
    // A stale report written first proves the export replaces the file rather than leaving or
    // appending to it.
    std::ofstream stale(report);
    stale << "an older report\n";
  }
  Run(IDNO);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Compare with netlist\nExport errors only.");
  // Only the low four bits of the message box style hold the button set, so they alone are
  // compared with MB_YESNO.
  EXPECT_EQ(shell.messages[0].style & 0xF, static_cast<unsigned>(MB_YESNO));
  EXPECT_TRUE(view.readerCalls.empty());
  EXPECT_EQ(shell.opened, std::vector<std::string>{report});

  const std::vector<std::string> lines = ReadLines(report);
  // Five header lines plus a " " line before each component and one line per pin: 5 + 2 + 2 + 2 =
  // 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Netaliases:");
  EXPECT_EQ(lines[1], "");
  // rfind from position 0 tests only that the line starts with the prefix; the time itself varies.
  EXPECT_EQ(lines[2].rfind("TimeStamp: ", 0), 0u);
  EXPECT_GT(lines[2].size(), std::string("TimeStamp: ").size());
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], Pad("Nr.", 4) + "\t" + Pad("Reference", 20) + "\t" + Pad("Pin", 4) + "\t" + Pad("Netname", 20));
  const std::vector<std::string> body(lines.begin() + 5, lines.end());
  const std::vector<std::string> expected = {
      " ",
      Pad("1", 4) + "\t" + Pad("R1", 20) + "\t" + Pad("1", 4) + "\t" + Pad("GND", 20),
      Pad("1", 4) + "\t" + Pad("R1", 20) + "\t" + Pad("2", 4) + "\t" + Pad("VCC", 20),
      " ",
      Pad("2", 4) + "\t" + Pad("C1", 20) + "\t" + Pad("1", 4) + "\t" + Pad("VCC", 20),
      Pad("2", 4) + "\t" + Pad("C1", 20) + "\t" + Pad("2", 4) + "\t" + Pad(d.doc.nets.GetNetName(0), 20),
  };
  EXPECT_EQ(body, expected);
}

TEST_F(NetNameReport, ComparisonListsOnlyDifferingPinsNumberedAmongThemselves) {
  view.names = {{"R1,1", "GND"}, {"R1,2", "VCC5"}, {"C1,1", "VCC"}};  // C1 pin 2 not in the netlist
  Run(IDYES);
  ASSERT_EQ(view.readerCalls.size(), 1u);
  EXPECT_EQ(view.readerCalls[0].first, view.netlistPath);
  // The lines handed to the reader are "reference,pin,PCB netname" with no padding, one per pin in
  // list order.
  EXPECT_EQ(view.readerCalls[0].second,
            (std::vector<std::string>{"R1,1,GND", "R1,2,VCC", "C1,1,VCC", "C1,2," + d.doc.nets.GetNetName(0)}));
  // No second message, so names were found and nothing had to be explained instead of writing.
  EXPECT_EQ(shell.messages.size(), 1u);  // the question only
  EXPECT_EQ(shell.opened, std::vector<std::string>{report});

  const std::vector<std::string> lines = ReadLines(report);
  // Heading lines plus two differing pins; R1 pin 1 and C1 pin 1 agree and are dropped, and no
  // separator lines appear.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Netaliases Errors:");
  EXPECT_EQ(lines[2].rfind("TimeStamp: ", 0), 0u);
  EXPECT_EQ(lines[4], Pad("Nr.", 4) + "\t" + Pad("Reference", 20) + "\t" + Pad("Pin", 4) + "\t" +
                          Pad("PCB Netname", 20) + "\t" + Pad("SCH Netname", 20));
  EXPECT_EQ(lines[5], Pad("1", 4) + "\t" + Pad("R1", 20) + "\t" + Pad("2", 4) + "\t" + Pad("VCC", 20) + "\t" +
                          Pad("VCC5", 20));
  // A pin the netlist does not name is reported with the schematic name "0".
  EXPECT_EQ(lines[6], Pad("2", 4) + "\t" + Pad("C1", 20) + "\t" + Pad("2", 4) + "\t" +
                          Pad(d.doc.nets.GetNetName(0), 20) + "\t" + Pad("0", 20));
}

// A schematic that spells the design's net names in other letter case names the same nets.
TEST_F(NetNameReport, ComparisonWithEveryPinEqualInAnyLetterCaseWritesTheHeadingOnly) {
  view.names = {{"R1,1", "gnd"}, {"R1,2", "Vcc"}, {"C1,1", "VCC"}, {"C1,2", d.doc.nets.GetNetName(0)}};
  Run(IDYES);
  // Only the five heading lines: "gnd" and "Vcc" count as equal to GND and VCC, yet the report is
  // still written and opened.
  EXPECT_EQ(ReadLines(report).size(), 5u);
  EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(NetNameReport, UnsavedDesignIsToldToSaveFirst) {
  view.pathName.clear();
  Run(IDNO);
  ASSERT_EQ(shell.messages.size(), 1u);
  // The second message of the other cases is absent: the export stops at this one and writes
  // nothing.
  EXPECT_NE(shell.messages[0].text.find("save the design"), std::string::npos);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_FALSE(fs::exists(report));
}

TEST_F(NetNameReport, NoNetlistNamesMeansAMessageInsteadOfAReportOfEveryPin) {
  const struct {
    const char* name;
    std::string netlist;
    bool readOk;
    const char* says;
  } cases[] = {
      {"nothing matched", "netlist", true, "No net names could be read"},
      {"reader failed", "netlist", false, "No net names could be read"},
      {"no netlist linked", "", true, "No schematic netlist is linked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty netlist path stands for no linked schematic netlist.
    view.netlistPath = c.netlist.empty() ? "" : folder + "/Board.net";
    view.readOk = c.readOk;
    // The fixture lasts through the loop, so the messages are cleared for each case; Run queues a
    // fresh answer each time.
    shell.messages.clear();
    Run(IDYES);
    // First the yes/no question, then the explanation that replaces the report.
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_NE(shell.messages[1].text.find(c.says), std::string::npos) << shell.messages[1].text;
    if (!c.netlist.empty()) {
      EXPECT_NE(shell.messages[1].text.find(view.netlistPath), std::string::npos);
    }
    EXPECT_TRUE(shell.opened.empty());
    // SetUp emptied the folder, so this shows that no case wrote a report.
    EXPECT_FALSE(fs::exists(report));
  }
}

TEST_F(NetNameReport, WriteFailureNamesThePathAndOpensNoViewer) {
  // A subfolder that does not exist, so the report file cannot be created there.
  view.pathName = folder + "/missing folder/Board.pcb";
  Run(IDNO);
  ASSERT_EQ(shell.messages.size(), 2u);
  // The message names the full report path built from that folder.
  EXPECT_NE(shell.messages[1].text.find(folder + "/missing folder/NETALIASES.TXT"), std::string::npos)
      << shell.messages[1].text;
  EXPECT_TRUE(shell.opened.empty());
}

}  // namespace component_export_test
