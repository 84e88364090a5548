// The schematic's net names for the pin-net report: which report line each pin item reaches, the
// same for every format, and the report written through the design's side of the export.
#include <gtest/gtest.h>

#include "NetlistFixture.h"
#include "io/netlist/DocNetNameExport.h"
#include "platform/Text.h"

namespace sch_net_names_test {

using namespace netfix;

// Runs the pin-net report against a netlist written into the test folder, with the fixture's
// design holding no components.
class SchNetNames : public NetlistTest {
 protected:
  // The list is taken by value, so each call starts from the caller's lines; the merged copy is
  // returned and the importer's return value is kept in result.
  std::vector<std::string> Names(const std::string& file, const std::string& text, std::vector<std::string> list) {
    const std::string path = Write(file, text);
    CImportNetlist importer;
    result = importer.AddSchNetNames(doc.get(), path, &list);
    return list;
  }
  bool result = false;
};

TEST_F(SchNetNames, AppendsTheNetToTheLineOfThePin) {
  // U10 pin 2 and U1 pin 12 check that a pin item matches a line's reference and pin number whole,
  // never by prefix.
  const std::vector<std::string> list = {"U10,2,X", "U1,12,GND", "U1,2,GND", "U1,3,GND", "R1,1,A"};
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"calay; U10 and pin 12 are not U1's pin 2", "/AGND U1(2)\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND,AGND", "U1,3,GND", "R1,1,A"}},
      {"calay pins before a header get an empty name", "U1(3)\n/n U1(2)\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND,N", "U1,3,GND,", "R1,1,A"}},
      {"a pin named twice gets two names; a pin name matches nothing", "NET 'A' U1-2 U1-A5\nNET 'B' U1-2\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND,A,B", "U1,3,GND", "R1,1,A"}},
      {"net 0 is renamed", "NET '0' U1-2\n", {"U10,2,X", "U1,12,GND", "U1,2,GND,NET00000", "U1,3,GND", "R1,1,A"}},
      {"tango, references in any letter case", "(\nvcc\nr1-1\n)\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND", "U1,3,GND", "R1,1,A,VCC"}},
      {"multisim", "multiSIM\n* N1 x\nU1-3,R1-1,\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND", "U1,3,GND,N1", "R1,1,A,N1"}},
      {"protel", "PROTEL NETLIST 2.0\r\n(\r\nSIG\r\nU1-2 X-2 PASSIVE\r\n)\r\n",
       {"U10,2,X", "U1,12,GND", "U1,2,GND,SIG", "U1,3,GND", "R1,1,A"}},
  };
  // Numbers each case's file so that no case reads another's netlist.
  int n = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Names("s" + std::to_string(++n) + ".net", c.text, list), c.expected) << c.what;
    EXPECT_TRUE(result) << c.what;
  }
  // Only the list changes: no components are added and the net count stays at one.
  EXPECT_EQ(Comps().GetSize(), 0) << "the design is not touched";
  EXPECT_EQ(Nets().GetSize(), 1);
}

TEST_F(SchNetNames, MissingNetlistLeavesTheListAndFails) {
  CImportNetlist importer;
  std::vector<std::string> list = {"U1,2,GND"};
  EXPECT_FALSE(importer.AddSchNetNames(doc.get(), (TestDir() / "none.net").string(), &list));
  EXPECT_EQ(list, std::vector<std::string>{"U1,2,GND"});
  // The same not-found text is expected twice, once for each message the failed read shows.
  const std::string missing = "'NET' File not found:\n" + (TestDir() / "none.net").string();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{missing, missing}));
}

TEST_F(SchNetNames, TheDesignsReportComparesWithItsLinkedNetlist) {
  const std::string net = Write("board.net", "NET 'GND' R1-1\nNET 'VCC' R1-2\n");
  // The companion component file in the mentor layout: reference padded to 20 columns, then "PART
  // ", value and shape.
  Write("board.cmp", StrFormat("%-20sPART %-20s%-20s\n", "R1", "10k", "SM0805"));
  CImportNetlist importer;
  ASSERT_TRUE(importer.Load(doc.get(), net));
  // The schematic moved R1's second pin to another net since.
  Write("board.net", "NET 'GND' R1-1\nNET 'VDD' R1-2\n");
  // Queued as the answer to the export's question, before the export asks it; opened is cleared so
  // that only the report's file is counted.
  shell.answers.push_back(IDYES);
  shell.opened.clear();
  DocNetNameExport view(*doc);
  doc->m_pComponents->ExportNetnames(view);
  EXPECT_EQ(doc->m_pImportNetlist, nullptr);
  ASSERT_EQ(shell.opened.size(), 1u);
  const std::string report = ReadText(shell.opened[0]);
  // R1-2 changed from VCC to VDD, so both names appear, while R1-1 stayed on GND and is left out.
  EXPECT_NE(report.find("VCC"), std::string::npos) << report;
  EXPECT_NE(report.find("VDD"), std::string::npos) << report;
  EXPECT_EQ(report.find("GND"), std::string::npos) << "only differing pins are listed:\n" << report;
}

}  // namespace sch_net_names_test
