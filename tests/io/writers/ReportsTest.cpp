// Bill of materials and netlist export: grouping, file names, quoting, the fixture's files byte
// for byte, and Python's csv module reading the assembly file.
#include <gtest/gtest.h>

#include <utility>

#include "WriterFixture.h"
#include "io/OutputFiles.h"
#include "io/reports/ExportBom.h"
#include "io/reports/ExportNetlist.h"

namespace writers_test {
namespace reports_test {

class ReportsTest : public WriterTest {
 protected:
  // Adds a component of the resistor shape.
  void AddPart(const char* ref, const char* type) {
    // The part is placed at 5 mm, 5 mm with rotation 0.
    AddComponent(r0805, ref, type, 5 * kMm, 5 * kMm, 0, false);
    // Net pins are rebuilt so that the reports see the new part's pads.
    doc->m_pComponents->RebuildNetPins();
  }
};

TEST_F(ReportsTest, BomGroupsEqualTypeAndShapeInComponentOrder) {
  // "10K" and "10k" go into separate groups, while R4 joins the fixture's 10k resistors.
  AddPart("R3", "10K");  // another type: letter case counts
  AddPart("R4", "10k");
  const auto groups = CExportBOMDlg::GroupParts(*doc);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].references, "R1, R2, R4");
  EXPECT_EQ(groups[0].count, 3);
  CExportBOMDlg bom;
  bom.SetDocument(doc.get());
  // Each line holds the group number, the count right-aligned in three columns, and the type
  // followed by the shape in brackets.
  EXPECT_EQ(bom.BuildText(groups), "1\t  3\t10k (R0805)\n2\t  1\tLM358 (DIP3)\n3\t  1\t10K (R0805)\n");
  bom.SetAssemblyList(1);
  // The prefix is 18 characters for the first line, 11 for the reference line, and 61 dashes plus
  // a newline.
  EXPECT_EQ(bom.BuildText(groups).substr(0, 18 + 11 + 62), "1\t  3\t10k (R0805)\nR1, R2, R4\n" + std::string(61, '-') + "\n");
  EXPECT_EQ(CExportBOMDlg::BuildCsv(groups),
            "Comment;Designator;Footprint\n10k;R1, R2, R4;R0805\nLM358;U1;DIP3\n10K;R3;R0805\n");
}

TEST_F(ReportsTest, CsvFieldsHoldingTheSeparatorOrAQuoteAreQuoted) {
  // The comma is not the CSV separator, so it needs no quoting.
  EXPECT_EQ(CExportBOMDlg::CsvField("plain, text"), "plain, text");
  EXPECT_EQ(CExportBOMDlg::CsvField("a;b"), "\"a;b\"");
  // The embedded quote is doubled and the whole field is quoted.
  EXPECT_EQ(CExportBOMDlg::CsvField("2\" x"), "\"2\"\" x\"");
  AddPart("R5", "1k;1%");
  const std::string csv = CExportBOMDlg::BuildCsv(CExportBOMDlg::GroupParts(*doc));
  const std::filesystem::path file = Folder() / "parts.csv";
  // The file is written in binary with CRLF line ends, so the Python reader sees the exact bytes.
  std::ofstream(file, std::ios::binary) << ToCrLf(csv);
  if (Run("/usr/bin/python3 -c 'import csv'") != 0) GTEST_SKIP() << "python3 is missing";
  std::string out;
  // The script reads the file with ';' as the delimiter, checks that every row has three fields,
  // and prints the last row joined by '|'.
  ASSERT_EQ(Run("/usr/bin/python3 -c \"import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline=''),"
                "delimiter=';'))\nassert all(len(r)==3 for r in rows),rows\nprint('|'.join(rows[-1]))\" '" +
                    file.string() + "'",
                &out),
            0)
      << out;
  // The quoted "1k;1%" comes back as a single field.
  EXPECT_EQ(out, "1k;1%|R5|R0805\n");
}

TEST_F(ReportsTest, BomCommandWritesBothFilesNextToTheDesignAndOpensTheText) {
  CExportBOMDlg bom;
  bom.SetDocument(doc.get());
  bom.SetAssemblyList(1);
  ASSERT_TRUE(bom.OnOK());
  const std::string text = ReadFile(Folder() / "Board_ASSEMBLY_BOM.TXT");
  const std::string csv = ReadFile(Folder() / "Board_ASSEMBLY_BOM.CSV");
  ExpectGolden("Board_ASSEMBLY_BOM.TXT", text);
  ExpectGolden("Board_ASSEMBLY_BOM.CSV", csv);
  // Only the text file is opened in the shell, not the CSV file.
  EXPECT_EQ(shell.opened, std::vector<std::string>{(Folder() / "Board_ASSEMBLY_BOM.TXT").string()});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Files written:\n  " + (Folder() / "Board_ASSEMBLY_BOM.TXT").string() +
                                                     "\n  " + (Folder() / "Board_ASSEMBLY_BOM.CSV").string() + "\n"});
}

TEST_F(ReportsTest, ABomFileThatCannotBeWrittenIsNeverSaidToBeWritten) {
  // A folder where the text file goes: the CSV file is still written, and the text is not shown.
  std::filesystem::create_directories(Folder() / "Board_BOM.TXT");
  CExportBOMDlg bom;
  bom.SetDocument(doc.get());
  EXPECT_FALSE(bom.OnOK());
  EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "Board_ASSEMBLY_BOM.CSV"));
  EXPECT_TRUE(shell.opened.empty());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Files written:\n  " + (Folder() / "Board_ASSEMBLY_BOM.CSV").string() +
                                        "\n\nNot written:\n  Error. Can't Open file: " +
                                        (Folder() / "Board_BOM.TXT").string() + " (it is a folder)\n");
  // A partial failure is reported with a warning icon.
  EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

TEST_F(ReportsTest, ADesignNeverSavedAsksForTheFolder) {
  // An empty path name means the design was never saved, and the generated file names begin with
  // "_".
  doc->SetPathName(PathName::FromDesktop(""), false);
  CExportBOMDlg bom;
  bom.SetDocument(doc.get());
  // The first folder request is answered with a cancel, and the second with the test folder.
  shell.folderAnswers.push_back(std::nullopt);
  EXPECT_FALSE(bom.OnOK());  // cancelled: nothing written anywhere
  shell.folderAnswers.push_back(Folder().string());
  EXPECT_TRUE(bom.OnOK());
  EXPECT_TRUE(std::filesystem::exists(Folder() / "_BOM.TXT"));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "_ASSEMBLY_BOM.CSV"));
}

TEST_F(ReportsTest, NetlistFilesOfTheFixture) {
  CExportNetlist exporter;
  // The chosen name contains a second dot, and both written files keep the "board.rev2" stem.
  ASSERT_TRUE(exporter.SaveNetlist(*doc, (Folder() / "board.rev2.NET").string()));
  ExpectGolden("board.CMP", ReadFile(Folder() / "board.rev2.CMP"));
  ExpectGolden("board.NET", ReadFile(Folder() / "board.rev2.NET"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Files written:\n  " + (Folder() / "board.rev2.CMP").string() +
                                                     "\n  " + (Folder() / "board.rev2.NET").string() + "\n"});
}

TEST_F(ReportsTest, NetLinesHoldFivePinsAndNetZeroIsLeftOut) {
  CNetArray& nets = *doc->m_pNets;
  const int big = nets.AddNet("BIG");
  for (int i = 0; i < 7; ++i) AddPart(("R" + std::to_string(10 + i)).c_str(), "1k");
  // Components 3 to 9 are the seven new parts after R1, R2 and U1. Pad index 1 of each goes on BIG
  // and is listed as pin 2.
  for (int i = 0; i < 7; ++i) doc->m_pComponents->SetPadNet(3 + i, 1, big);
  doc->m_pComponents->RebuildNetPins();
  const std::string net = CExportNetlist::BuildNetFile(*doc);
  EXPECT_NE(net.find("NET 'GND' R1-2 R2-1 U1-3\n"), std::string::npos) << net;
  // After five pins the line is closed and a new line repeats the net name.
  EXPECT_NE(net.find("NET 'BIG' R10-2 R11-2 R12-2 R13-2 R14-2\nNET 'BIG' R15-2 R16-2\n"), std::string::npos) << net;
  EXPECT_EQ(net.find("R10-1"), std::string::npos);  // the unconnected pins of net 0

  // The chosen file is the net file; the component file is its name with another extension.
  const std::pair<std::string, std::string> names[] = {
      {"/a.b/board.rev2.NET", "/a.b/board.rev2.CMP"},
      {"/a.b/board.net", "/a.b/board.CMP"},
  };
  for (const auto& [chosen, cmp] : names) {
    EXPECT_EQ(CExportNetlist::NetFilePath(chosen), chosen);
    EXPECT_EQ(CExportNetlist::ComponentFilePath(chosen), cmp);
  }
  // A name with no extension gets ".NET" added.
  EXPECT_EQ(CExportNetlist::NetFilePath("/a.b/board"), "/a.b/board.NET");
  EXPECT_EQ(CExportNetlist::ComponentFilePath("/a.b/board"), "/a.b/board.CMP");

  // A file that cannot be created: one message naming it, false.
  CExportNetlist exporter;
  // The folder does not exist, so neither file can be created.
  EXPECT_FALSE(exporter.SaveNetlist(*doc, (Folder() / "missing" / "x.NET").string()));
  ASSERT_EQ(MessageTexts().size(), 1u);
  // The component file is tried first, so it is the one named in the message.
  EXPECT_NE(MessageTexts()[0].find("missing/x.CMP"), std::string::npos);
  EXPECT_EQ(MessageTexts()[0].find("Files written"), std::string::npos);
}

}  // namespace writers_test

}  // namespace reports_test
