// Building a design from a netlist: real netlists that a schematic tool wrote, checked against the
// same schematic's neutral listing, then the log, the readers' failures and pins named by text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "NetlistFixture.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/reports/ExportNetlist.h"
#include "model/ShapeLibArray.h"
#include "platform/Text.h"

namespace import_netlist_test {

using namespace netfix;

// Components and "REF-pin" -> net of the neutral listing the same schematic was exported as.
struct Listing {
  std::set<std::string> refs;
  PinNets pins;
};

// Net names as the formats spell them differ in case and in '_' against '-'.
std::string NormalName(const std::string& name) {
  std::string out = MakeUpper1252(name);
  for (char& ch : out) ch = ch == '_' ? '-' : ch;
  return out;
}

Listing ReadListing(const fs::path& path) {
  std::ifstream in(path);
  Listing out;
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.rfind("START ", 0) == 0) section = line.substr(6);
    if (line.rfind("END ", 0) == 0) section.clear();
    if (line.empty() || line.rfind("START ", 0) == 0) continue;
    if (section == "components") out.refs.insert(MakeUpper1252(line.substr(0, line.find(' '))));
    if (section == "nets") {
      const size_t colon = line.find(" : ");
      const std::string net = NormalName(line.substr(0, colon));
      std::stringstream pins(line.substr(colon + 3));
      std::string item;
      while (std::getline(pins, item, ',')) {
        std::stringstream parts(item);
        std::string ref, pin;
        parts >> ref >> pin;
        out.pins[MakeUpper1252(ref) + "-" + pin] = net;
      }
    }
  }
  return out;
}

class ImportNetlist : public NetlistTest {
 protected:
  bool Load(const std::string& path) {
    CImportNetlist importer;
    const bool ok = importer.Load(doc.get(), path);
    flags = importer.GetErrorFlags();
    return ok;
  }
  int flags = -1;
};

TEST_F(ImportNetlist, RealNetlistsOfEveryWrittenFormatGiveTheSchematicsNets) {
  const Listing listing = ReadListing(DataDir() / "psu.geda");
  ASSERT_EQ(listing.refs.size(), 12u);
  for (const char* format : {"protel", "tango", "calay"}) {
    SCOPED_TRACE(format);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    NetlistTest::AddShape("SM1206", 2);
    NetlistTest::AddShape("SM0805", 2);
    NetlistTest::AddShape("SO8", 8);
    NetlistTest::AddShape("PATTERN", 1);
    NetlistTest::AddShape("UNKNOWN", 1);  // the footprint the Protel writer gives ports
    const std::string netlist = Copy(std::string(format) + "/psu.net", "psu.net");
    if (std::string(format) == "calay") Copy("calay/psu.cmp", "psu.cmp");
    ASSERT_TRUE(Load(netlist));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(DesignRefs(), listing.refs);
    PinNets got;
    for (const auto& [pin, net] : DesignPinNets()) got[pin] = NormalName(net);
    EXPECT_EQ(got, listing.pins);
    EXPECT_EQ(doc->m_strNetlistPath, netlist);
    EXPECT_GT(doc->m_timeNetlist, 0);
  }
}

TEST_F(ImportNetlist, TangoComponentRecordsGiveTypeAndShape) {
  ASSERT_TRUE(Load(Copy("tango/psu.net", "psu.net")));
  const int u30 = Comps().FindRef("U30");
  ASSERT_GE(u30, 0);
  EXPECT_EQ(Comps().GetType(u30), "MAX882");
  EXPECT_EQ(Comps().GetShapeName(u30), "SO8");
  EXPECT_GE(Comps().FindRef("USB_POWER"), 0);
}

TEST_F(ImportNetlist, WritesTheLogNextToTheNetlistAndOpensIt) {
  const std::string net = Write("amp.net", "/GND R1(1)\n/VCC R1(2)\n");
  Write("amp.cmp", "10k                 r1                  sm0805\n");
  ASSERT_TRUE(Load(net));
  const fs::path log = TestDir() / "BOARD - AMP IMPORT NETLIST.TXT";
  ASSERT_TRUE(fs::exists(log));
  const std::string text = ReadText(log);
  // The log names the design the netlist went into, not one named after the netlist.
  ASSERT_EQ(fs::path(doc->GetPathName().Bytes()).filename(), "BOARD.PCB");
  EXPECT_EQ(text.rfind("Import Netlist Info: BOARD.PCB\r\n\r\nTimeStamp: ", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\r\nUpdating project\r\n"), std::string::npos);
  EXPECT_NE(text.find("Add Component: R1, 10k, SM0805\r\n"), std::string::npos);
  EXPECT_NE(text.find("Add Net: GND\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends with CR LF";
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(shell.opened, std::vector<std::string>{log.string()});
  // The same entries reach the bottom pane; the two opening lines do not.
  ASSERT_FALSE(doc->m_aBottomLines.empty());
  EXPECT_EQ(doc->m_aBottomLines.front(), "Updating project");
  EXPECT_EQ(doc->m_nTool, ID_VIEW_IDLE);
  EXPECT_EQ(frame.bottomPaneShown, std::vector<bool>{true});
}

TEST_F(ImportNetlist, LinkedPathsWithBackslashesAndOtherLetterCase) {
  Write("Amp.Net", "/GND R1(1)\n");
  Write("amp.cmp", "10k                 R1                  SM0805\n");
  std::string path = (TestDir() / "AMP.NET").string();
  for (char& ch : path) ch = ch == '/' ? '\\' : ch;
  EXPECT_TRUE(Load(path));
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}}));
  EXPECT_EQ(doc->m_strNetlistPath, (TestDir() / "Amp.Net").string());
}

TEST_F(ImportNetlist, MissingComponentListOrNetFileFailsWithoutShowingTheLog) {
  const std::string net = Write("amp.net", "/GND R1(1)\n");
  EXPECT_FALSE(Load(net));
  EXPECT_EQ(Comps().GetSize(), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"'CMP' File not found:\n" + (TestDir() / "amp.CMP").string()});
  EXPECT_TRUE(shell.opened.empty());

  shell.messages.clear();
  EXPECT_FALSE(Load((TestDir() / "none.net").string()));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"'NET' File not found:\n" + (TestDir() / "none.net").string(),
                                                      "'CMP' File not found:\n" + (TestDir() / "none.CMP").string()}));
}

std::string Part(const std::string& ref, const std::string& type, const std::string& shape) {
  return StrFormat("%-20sPART %-20s%-20s\n", ref.c_str(), type.c_str(), shape.c_str());
}

// A netlist read to its end builds all of it that fits, names each part and pin that does not in
// its box and log, and is one undo step; one cut short, or of which nothing fits, changes nothing:
// the design, its netlist link and its undo and redo steps stay as they were.
TEST_F(ImportNetlist, ABuildTakesAllThatFitsAndNamesTheRest) {
  struct Case {
    const char* what;
    std::string file, net, cmp;     // the netlist, its component list ("" none)
    bool loaded;
    std::set<std::string> refs;     // the parts built
    PinNets pins;
    std::vector<std::string> told;  // in the box; none: no box
    std::vector<std::string> logged;
  };
  const std::string r1r2 = Part("R1", "10k", "SM0805") + Part("R2", "10k", "SM0805");
  const std::vector<Case> cases = {
      {"all fits", "amp.net", "NET 'GND' R1-1 R2-1\nNET 'VCC' R1-2\n", r1r2, true, {"R1", "R2"},
       {{"R1-1", "GND"}, {"R2-1", "GND"}, {"R1-2", "VCC"}}, {}, {"Add Net: VCC"}},
      // The reader takes "usb_io-" up to its dash: the part it names is not in the list.
      {"a few pins misfit", "amp.net", "NET 'GND' R1-1 R2-1 usb_io--1\nNET 'VCC' R1-2 R2-5\n",
       r1r2 + Part("USB_IO-", "conn", "SM0805"), true, {"R1", "R2", "USB_IO-"},
       {{"R1-1", "GND"}, {"R2-1", "GND"}, {"R1-2", "VCC"}},
       {"Pins without their net: 2", "USB_IO--1: no part USB_IO in the component list",
        "R2-5: R2 has no pin 5 (footprint SM0805, 2 pins)"},
       {"Pin not loaded: USB_IO--1: no part USB_IO in the component list",
        "Pin not loaded: R2-5: R2 has no pin 5 (footprint SM0805, 2 pins)"}},
      {"a few footprints missing", "amp.net", "NET 'GND' R1-1 X1-1\nNET 'VCC' R2-2 X2-2\n",
       r1r2 + Part("X1", "odd", "NOSUCH") + Part("X2", "odd", "NOSUCH"), true, {"R1", "R2"},
       {{"R1-1", "GND"}, {"R2-2", "VCC"}},
       {"Parts left out: 2", "X1: footprint NOSUCH in no library", "X2: footprint NOSUCH in no library",
        "Pins without their net: 2", "X1-1: its part was left out"},
       {"Part not loaded: X1: footprint NOSUCH in no library", "Pin not loaded: X2-2: its part was left out"}},
      {"nothing fits", "amp.net", "NET 'GND' X1-1 X2-1\n", Part("X1", "odd", "NOSUCH") + Part("X2", "odd", "NOSUCH"),
       false, {}, {}, {"Nothing of it fits", "X2: footprint NOSUCH in no library", "left as it was"},
       {"Part not loaded: X2: footprint NOSUCH in no library",
        "ERROR: Nothing loaded, the design is as it was before the load."}},
      {"cut short", "cut.net", "[\nR1\nSM0805\n10k\n]\n(\nGND\nR1-1\n)\n(\nVCC\nR1-2\n", "", false, {}, {},
       {"cut short", "left as it was"}, {"Netlist Error Net: VCC  not closed by \")\": the file ends inside it\n"}},
      {"no component list", "amp.net", "NET 'GND' R1-1\n", "", false, {}, {}, {},
       {"ERROR: Nothing loaded, the design is as it was before the load."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    AddShape("SM0805", 2);
    // Work done before: a net drawn, taken back, so that both undo and redo have a step.
    doc->SaveUndo();
    Nets().AddNet("DRAWN");
    doc->Undo();
    doc->m_strNetlistPath = "/schematics/old.net";
    doc->m_timeNetlist = 1234;
    doc->MarkSaved();
    const int undoCount = doc->GetUndoCount(), undoIndex = doc->GetUndoIndex();
    fs::remove(TestDir() / "amp.cmp");
    const std::string net = Write(c.file, c.net);
    if (!c.cmp.empty()) Write("amp.cmp", c.cmp);
    shell.messages.clear();
    shell.opened.clear();

    EXPECT_EQ(Load(net), c.loaded);
    EXPECT_EQ(DesignRefs(), c.refs);
    EXPECT_EQ(DesignPinNets(), c.pins);
    if (c.loaded) {
      EXPECT_TRUE(doc->IsModified());
      EXPECT_EQ(doc->m_strNetlistPath, net);
      // One step: undone, the empty design and its old link are back.
      doc->Undo();
      EXPECT_EQ(Comps().GetSize(), 0);
      EXPECT_EQ(doc->m_strNetlistPath, "/schematics/old.net");
    } else {
      EXPECT_EQ(Nets().GetSize(), 1);
      EXPECT_FALSE(doc->IsModified());
      EXPECT_EQ(doc->m_strNetlistPath, "/schematics/old.net");
      EXPECT_EQ(doc->m_timeNetlist, 1234);
      EXPECT_EQ(doc->GetUndoCount(), undoCount);
      EXPECT_EQ(doc->GetUndoIndex(), undoIndex);
      ASSERT_TRUE(doc->CanRedo());
      doc->Redo();
      EXPECT_EQ(Nets().GetSize(), 2);
    }

    const fs::path logPath = TestDir() / ("BOARD - " + MakeUpperUtf8(fs::path(c.file).stem().string()) + " IMPORT NETLIST.TXT");
    const std::string log = ReadText(logPath);
    const auto& lines = doc->m_aBottomLines;
    for (const std::string& logged : c.logged) {
      std::string line = logged;
      for (size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 2) line.replace(at, 1, "\r\n");
      EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << logged << "\n" << log;
      EXPECT_NE(std::find(lines.begin(), lines.end(), logged), lines.end()) << logged;
    }
    if (c.told.empty()) {
      // A reader that stopped gave its own message and shows no log.
      if (c.loaded) {
        EXPECT_TRUE(shell.messages.empty());
      }
      EXPECT_EQ(shell.opened.size(), c.loaded ? 1u : 0u);
      continue;
    }
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].caption, "Import Netlist");
    for (const std::string& told : c.told)
      EXPECT_NE(shell.messages[0].text.find(told), std::string::npos) << told << "\n" << shell.messages[0].text;
    EXPECT_NE(shell.messages[0].text.find(logPath.string()), std::string::npos);
    EXPECT_EQ(shell.opened, std::vector<std::string>{logPath.string()});
  }
}

// A box lists the first twenty of each kind; the log has them all.
TEST_F(ImportNetlist, TheBoxListsTheFirstMisfitsAndTheLogAll) {
  std::string net = "NET 'GND' R1-1", cmp = Part("R1", "10k", "SM0805");
  for (int k = 1; k <= 25; ++k) {
    cmp += Part("X" + std::to_string(k), "odd", "NOSUCH");
    net += " X" + std::to_string(k) + "-1";
  }
  Write("many.cmp", cmp);
  ASSERT_TRUE(Load(Write("many.net", net + "\n")));
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& box = shell.messages[0].text;
  EXPECT_NE(box.find("Parts left out: 25"), std::string::npos) << box;
  EXPECT_NE(box.find("X20: footprint NOSUCH"), std::string::npos);
  EXPECT_EQ(box.find("X21: footprint NOSUCH"), std::string::npos);
  EXPECT_NE(box.find("... and 5 more"), std::string::npos);
  const std::string log = ReadText(TestDir() / "BOARD - MANY IMPORT NETLIST.TXT");
  EXPECT_NE(log.find("Part not loaded: X25: footprint NOSUCH in no library\r\n"), std::string::npos);
  EXPECT_NE(log.find("Pin not loaded: X25-1: its part was left out\r\n"), std::string::npos);
}

// Dots and blanks in folder and file names: the file chosen is the netlist read, and its
// component list is the same name with another extension, found whatever its letter case.
TEST_F(ImportNetlist, DottedNamesLoadTheChosenFileAndItsCompanion) {
  struct Case {
    const char* format;
    std::string folder, file, text;
    std::string companion, list;  // the component list's name on disk and text; none for Protel and Tango
  };
  const std::string tango = "[\nR1\nSM0805\n10k\n]\n[\nR2\nSM0805\n10k\n]\n(\nGND\nR1-1\nR2-1\n)\n";
  const std::string protel = "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nR1\nFOOTPRINT\nSM0805\nPARTTYPE\n10k\n]\n"
                             "[\nDESIGNATOR\nR2\nFOOTPRINT\nSM0805\nPARTTYPE\n10k\n]\n(\nGND\nR1-1\nR2-1\n)\n";
  const std::vector<Case> cases = {
      {"Calay", "v1.2", "board.net", "/GND R1(1) R2(1)\n", "board.cmp",
       "10k                 R1                  SM0805\n10k                 R2                  SM0805\n"},
      {"Mentor", "my boards/rev.3", "psu.v2.net", "NET 'GND' R1-1 R2-1\n", "psu.v2.CMP",
       "R1                  PART 10k                 SM0805\nR2                  PART 10k                 SM0805\n"},
      {"MultiSim", "a.b c", "amp rev.b.NET", "multiSIM netlist\n* GND x\nR1-1,R2-1,\n", "amp rev.b.plc",
       "R1,10k,SM0805,x;\nR2,10k,SM0805,x;\n"},
      {"Tango", "v1.2", "TwoStageAmp.tango.net", tango, "", ""},
      {"Protel", "x.y z", "p.protel.NET", protel, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    AddShape("SM0805", 2);
    fs::create_directories(TestDir() / c.folder);
    const std::string net = Write(c.folder + "/" + c.file, c.text);
    if (!c.companion.empty()) Write(c.folder + "/" + c.companion, c.list);
    // What a cut at the first dot of the name would read instead.
    if (c.file.find('.') != c.file.rfind('.')) {
      const std::string first = c.file.substr(0, c.file.find('.'));
      Write(c.folder + "/" + first + ".NET", "NET 'WRONG' R9-1\n");
      Write(c.folder + "/" + first + ".CMP", "R9                  PART 1k                  SM0805\n");
    }
    shell.messages.clear();
    for (const char* run : {"build", "forward annotation"}) {
      SCOPED_TRACE(run);
      ASSERT_TRUE(Load(net));
      EXPECT_EQ(flags, 0);
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
      EXPECT_EQ(DesignRefs(), (std::set<std::string>{"R1", "R2"}));
      EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"R2-1", "GND"}}));
      EXPECT_EQ(doc->m_strNetlistPath, net);
    }
    const std::string title = MakeUpperUtf8(c.file.substr(0, c.file.rfind('.')));
    EXPECT_TRUE(fs::exists(TestDir() / c.folder / ("BOARD - " + title + " IMPORT NETLIST.TXT")));
    EXPECT_TRUE(fs::exists(TestDir() / c.folder / ("BOARD - " + title + " FORWARD ANNOTATE.TXT")));
  }
}

// A net whose ")" never came is reported with the other netlist errors, in both formats that
// bracket their nets; the file may be cut short, so nothing of it is built.
TEST_F(ImportNetlist, ALastNetWithoutItsClosingBracketIsReported) {
  const std::string nets = "(\nGND\nR1-1\n)\n(\nVCC\nR1-2\n";
  const std::pair<const char*, std::string> cases[] = {
      {"Tango", "[\nR1\nSM0805\n10k\n]\n" + nets},
      {"Protel", "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nR1\nFOOTPRINT\nSM0805\nPARTTYPE\n10k\n]\n" + nets},
  };
  for (const auto& [format, text] : cases) {
    SCOPED_TRACE(format);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    AddShape("SM0805", 2);
    EXPECT_FALSE(Load(Write("cut.net", text)));
    EXPECT_EQ(flags, CImportNetlist::kErrNetNotClosed);
    const std::string error = "Netlist Error Net: VCC  not closed by \")\": the file ends inside it\n";
    EXPECT_NE(std::find(doc->m_aBottomLines.begin(), doc->m_aBottomLines.end(), error), doc->m_aBottomLines.end());
    EXPECT_NE(ReadText(TestDir() / "BOARD - CUT IMPORT NETLIST.TXT").find("not closed by"), std::string::npos);
    EXPECT_EQ(Comps().GetSize(), 0);
  }
}

TEST_F(ImportNetlist, LogThatCannotBeCreatedIsReportedAndFails) {
  const std::string net = Write("amp.net", "/GND R1(1)\n");
  Write("amp.cmp", "10k                 R1                  SM0805\n");
  fs::create_directory(TestDir() / "BOARD - AMP IMPORT NETLIST.TXT");
  EXPECT_FALSE(Load(net));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find((TestDir() / "BOARD - AMP IMPORT NETLIST.TXT").string()), std::string::npos);
  EXPECT_EQ(Comps().GetSize(), 0);
}

// Two designs made from one netlist keep a log each, whose first line names its own design.
TEST_F(ImportNetlist, EachDesignKeepsItsOwnLog) {
  const std::string net = Write("amp.net", "NET 'GND' R1-1\n");
  Write("amp.cmp", Part("R1", "10k", "SM0805"));
  for (const std::string design : {"LOGA", "LOGB"}) {
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / (design + ".PCB")).string()), false);
    AddShape("SM0805", 2);
    ASSERT_TRUE(Load(net));
  }
  for (const std::string design : {"LOGA", "LOGB"}) {
    const std::string log = ReadText(TestDir() / (design + " - AMP IMPORT NETLIST.TXT"));
    EXPECT_EQ(log.rfind("Import Netlist Info: " + design + ".PCB\r\n", 0), 0u) << log;
  }
}

// A netlist in a folder without write permission (kept off by root too): the log goes to the
// user's data folder, named after the design as well, and the box says where. Without a data
// folder that can be written nothing is loaded.
TEST_F(ImportNetlist, TheLogGoesToTheDataFolderWhenTheNetlistsFolderMayNotBeWritten) {
  fs::create_directories(TestDir() / "schematics");
  const std::string net = Write("schematics/amp.net", "NET 'GND' R1-1\n");
  Write("schematics/amp.cmp", Part("R1", "10k", "SM0805"));
  fs::permissions(TestDir() / "schematics", fs::perms::owner_read | fs::perms::owner_exec);
  Write("blocked", "a file where the data folder would be");
  struct Case {
    const char* what;
    std::string data;  // the user's data folder
    bool loaded;
    std::string log;   // "" none
  };
  const Case cases[] = {
      {"a data folder", (TestDir() / "data").string(), true, (TestDir() / "data/Logs/BOARD - AMP IMPORT NETLIST.TXT").string()},
      {"none that can be written", (TestDir() / "blocked").string(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    AddShape("SM0805", 2);
    shell.messages.clear();
    shell.opened.clear();
    CImportNetlist importer;
    importer.SetUserDataFolder(c.data);
    EXPECT_EQ(importer.Load(doc.get(), net), c.loaded);
    EXPECT_EQ(DesignRefs().size(), c.loaded ? 1u : 0u);
    EXPECT_FALSE(fs::exists(TestDir() / "schematics/BOARD - AMP IMPORT NETLIST.TXT"));
    ASSERT_EQ(shell.messages.size(), 1u);
    const std::string& told = shell.messages[0].text;
    if (!c.loaded) {
      EXPECT_NE(told.find("could not be created"), std::string::npos) << told;
      EXPECT_NE(told.find(c.data), std::string::npos) << told;
      continue;
    }
    EXPECT_EQ(importer.GetLogPath(), c.log);
    EXPECT_EQ(shell.opened, std::vector<std::string>{c.log});
    EXPECT_NE(told.find("may not be written"), std::string::npos) << told;
    EXPECT_NE(told.find(c.log), std::string::npos) << told;
    EXPECT_NE(ReadText(c.log).find("Add Component: R1, 10k, SM0805"), std::string::npos);
  }
  fs::permissions(TestDir() / "schematics", fs::perms::owner_all);
}

// Netlists saved by editors that put a UTF-8 byte-order mark first lose nothing of their first line.
TEST_F(ImportNetlist, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* format;
    std::string net, cmp;
  };
  const Case cases[] = {
      {"Mentor", mark + "NET 'GND' C1-1 R1-1\n", mark + Part("C1", "100n", "SM0805") + Part("R1", "10k", "SM0805")},
      {"Tango", mark + "[\nC1\nSM0805\n100n\n]\n[\nR1\nSM0805\n10k\n]\n(\nGND\nC1-1\nR1-1\n)\n", ""},
      {"Protel", mark + "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nC1\nFOOTPRINT\nSM0805\nPARTTYPE\n100n\n]\n"
                        "[\nDESIGNATOR\nR1\nFOOTPRINT\nSM0805\nPARTTYPE\n10k\n]\n(\nGND\nC1-1\nR1-1\n)\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    AddShape("SM0805", 2);
    fs::remove(TestDir() / "bom.cmp");
    if (!c.cmp.empty()) Write("bom.cmp", c.cmp);
    shell.messages.clear();
    ASSERT_TRUE(Load(Write("bom.net", c.net)));
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(shell.messages.empty()) << shell.messages[0].text;
    EXPECT_EQ(DesignPinNets(), (PinNets{{"C1-1", "GND"}, {"R1-1", "GND"}}));
  }
}

// The same Tango netlist written in UTF-8 and in Windows-1252 makes the same design: every value, footprint and net
// name as the text it is, a footprint of a non-ASCII name found in the library and copied in, and a log in UTF-8
// alone. A value with a letter the design's code page lacks leaves its part out, named with the value as written.
TEST_F(ImportNetlist, AUtf8OrWindows1252NetlistGivesTheSameDesignAndAUtf8Log) {
  CShapeLibArray libs;
  auto group = std::make_unique<CShapeLib>("PARTS");
  const int sink = group->AddShape("K\xDCHLK\xD6RPER").value();  // "KÜHLKÖRPER"
  group->AddShapePad(sink, 0, 0, 0, 0);
  group->UpdateShapeRect(sink);
  // Typed into the library in mixed case; the netlist upper-cases it: one rule of case on both names.
  const int small = group->AddShape("R\xFC" "0805").value();
  group->AddShapePad(small, 0, 0, 0, 0);
  group->UpdateShapeRect(small);
  libs.AddLibrary(std::move(group));
  struct Page {
    const char* name;
    std::string uUml, oUml, micro;
  };
  const Page pages[] = {{"UTF-8", "\xC3\xBC", "\xC3\xB6", "\xC2\xB5"}, {"Windows-1252", "\xFC", "\xF6", "\xB5"}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    CShapeLib& cache = *doc->m_pCacheLib;
    const int s = cache.AddShape("SM0805").value();
    cache.AddShapePad(s, 0, 0, 0, 0);
    cache.AddShapePad(s, 254000, 0, 0, 0);
    const std::string net = Write(std::string("k-") + (p.uUml.size() == 1 ? "1252" : "utf8") + ".net",
                                  "[\nC1\nSM0805\n10" + p.micro + "F\n]\n[\nC2\nSM0805\nK" + p.uUml + "hler\n]\n"
                                  "[\nQ1\nk" + p.uUml + "hlk" + p.oUml + "rper\nheat sink\n]\n[\nR9\nR" + p.uUml + "0805\n1k\n]\n"
                                  "(\nV" + p.uUml + "\nC1-1\nC2-1\nQ1-1\n)\n(\nGND\nC1-2\nC2-2\n)\n");
    CImportNetlist importer(&libs);
    ASSERT_TRUE(importer.Load(doc.get(), net));
    ASSERT_EQ(Comps().GetSize(), 4) << ::testing::PrintToString(importer.GetMisfitParts());
    EXPECT_TRUE(SameLibraryName(Comps().GetShapeName(Comps().FindRef("R9")), "R\xFC" "0805"));
    EXPECT_EQ(Comps().GetType(Comps().FindRef("C1")), "10\xB5" "F");
    EXPECT_EQ(Comps().GetType(Comps().FindRef("C2")), "K\xFChler");
    EXPECT_EQ(Comps().GetShapeName(Comps().FindRef("Q1")), "K\xDCHLK\xD6RPER") << "the library's footprint";
    EXPECT_EQ(DesignPinNets(), (PinNets{{"C1-1", "V\xFC"}, {"C2-1", "V\xFC"}, {"Q1-1", "V\xFC"}, {"C1-2", "GND"},
                                        {"C2-2", "GND"}}));
    const std::string log = ReadText(importer.GetLogPath());
    EXPECT_TRUE(IsUtf8(log)) << log;
    for (const char* line : {"Add Component: C1, 10\xC2\xB5" "F, SM0805", "Add Component: C2, K\xC3\xBChler, SM0805",
                             "Add Component: Q1, heat sink, K\xC3\x9CHLK\xC3\x96RPER", "Add Net: V\xC3\xBC"})
      EXPECT_NE(log.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n" << log;
  }

  doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
  AddShape("SM0805", 2);
  const std::string omega = "10\xCE\xA9";
  const std::string net = Write("omega.net", "[\nR1\nSM0805\n" + omega + "\n]\n[\nR2\nSM0805\n1k\n]\n"
                                             "(\nN1\nR1-1\nR2-1\n)\n");
  CImportNetlist importer(&libs);
  ASSERT_TRUE(importer.Load(doc.get(), net));
  EXPECT_EQ(DesignRefs(), std::set<std::string>{"R2"});
  const std::string why = "value " + omega + ": " + netlist_syntax::kNoPlaceInCodePage;
  EXPECT_EQ(importer.GetMisfitParts(), std::vector<std::string>{"R1: " + why});
  EXPECT_EQ(importer.GetMisfitPins(), std::vector<std::string>{"R1-1: its part was left out"});
  const std::string log = ReadText(importer.GetLogPath());
  EXPECT_TRUE(IsUtf8(log)) << log;
  EXPECT_NE(log.find("Part not loaded: R1: " + why + "\r\n"), std::string::npos) << log;
}

TEST_F(ImportNetlist, MissingShapesAndUnknownPinsAreLoggedAndFlagged) {
  const std::string net = Write("b.net", "NET 'N1' R1-1 X1-1 R1-3\n");
  Write("b.cmp",
        "R1                  PART 10k                 SM0805\n"
        "X1                  PART odd                 NOSUCH\n"
        "R1                  PART 22k                 SM0805\n");
  EXPECT_TRUE(Load(net));
  EXPECT_EQ(flags, CImportNetlist::kErrShapeMissing | CImportNetlist::kErrPinFailed);
  const auto& lines = doc->m_aBottomLines;
  const auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("Shape not Found: X1, odd, NOSUCH"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Add Component: R1, 10k, SM0805"), 1);
  EXPECT_TRUE(has("Add Component: R1, 22k, SM0805"));  // logged although the reference was taken
  EXPECT_TRUE(has("Netlist Error Net: 2  Comp: X1  Pin: 1\n"));
  EXPECT_TRUE(has("Netlist Error Net: 2  Comp: R1  Pin: 3\n"));
  // R1 is built, X1 is not.
  EXPECT_EQ(DesignRefs(), std::set<std::string>{"R1"});
}

TEST_F(ImportNetlist, NetZeroIsRenamedWithAWarningEachTime) {
  const std::string net = Write("b.net", "NET '0' R1-1\nNET '0' R1-2\n");
  Write("b.cmp", "R1                  PART 10k                 SM0805\n");
  EXPECT_TRUE(Load(net));
  const std::string warning = "Warning! NET 0 is Reserved by Kyrax. Changed to NET00000";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{warning, warning}));
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "NET00000"}, {"R1-2", "NET00000"}}));
}

TEST_F(ImportNetlist, PinsGivenByNameAreLookedUpInThePinList) {
  const std::string net = Write("b.net", "NET 'A' U1-A5 U1-0 U1-B2\nNET 'B' U2-X\n");
  Write("b.cmp", "U1                  PART 7400                DIP14\n"
                 "U2                  PART 7400                DIP14\n");
  Write("_pinlist U1.txt", "U1\nA1\nA5\nB2\nA5\n");
  EXPECT_TRUE(Load(net));
  EXPECT_EQ(flags, 0);
  // A5 is pin 2 (its first line), 0 is no number and no name: pin 1; without a pin list: pin 1.
  EXPECT_EQ(DesignPinNets(), (PinNets{{"U1-1", "A"}, {"U1-2", "A"}, {"U1-3", "A"}, {"U2-1", "B"}}));
}

TEST_F(ImportNetlist, UndoBringsBackTheEmptyDesign) {
  const std::string net = Write("b.net", "NET 'A' R1-1\n");
  Write("b.cmp", "R1                  PART 10k                 SM0805\n");
  ASSERT_TRUE(Load(net));
  ASSERT_EQ(Comps().GetSize(), 1);
  doc->Undo();
  EXPECT_EQ(doc->m_pComponents->GetSize(), 0);
}

TEST_F(ImportNetlist, ExportedNetlistReadsBackToTheSameDesign) {
  AddShape("UNKNOWN", 1);
  ASSERT_TRUE(Load(Copy("protel/psu.net", "psu.net")));
  // A name with dots in its folder and file: the pair written is the pair the load reads.
  fs::create_directories(TestDir() / "rev 1.2");
  const std::string chosen = (TestDir() / "rev 1.2" / "again.v2.net").string();
  ASSERT_TRUE(CExportNetlist().SaveNetlist(*doc, chosen));
  EXPECT_TRUE(fs::exists(TestDir() / "rev 1.2" / "again.v2.CMP"));
  ASSERT_EQ(MessageTexts().size(), 1u);  // the export names the pair it wrote
  EXPECT_NE(MessageTexts()[0].find("again.v2.CMP"), std::string::npos) << MessageTexts()[0];
  shell.messages.clear();
  auto first = std::move(doc);
  doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop((TestDir() / "AGAIN.PCB").string()), false);
  for (const auto& [name, pins] : std::vector<std::pair<std::string, int>>{
           {"SM1206", 2}, {"SM0805", 2}, {"SO8", 8}, {"UNKNOWN", 1}}) {
    AddShape(name, pins);
  }
  ASSERT_TRUE(Load(chosen));
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(flags, 0);
  const auto parts = [](CKyraxDoc& d) {
    std::vector<std::string> out;
    for (int n = 0; n < d.m_pComponents->GetSize(); ++n) {
      out.push_back(d.m_pComponents->GetReference(n) + "|" + d.m_pComponents->GetType(n) + "|" +
                    d.m_pComponents->GetShapeName(n));
    }
    return out;
  };
  EXPECT_EQ(parts(*doc), parts(*first));
  // The Mentor reader upper-cases its lines, net names included.
  const auto upper = [](PinNets pins) {
    for (auto& [pin, net] : pins) net = MakeUpper1252(net);
    return pins;
  };
  const PinNets again = DesignPinNets();
  std::swap(doc, first);
  EXPECT_EQ(again, upper(DesignPinNets()));
  EXPECT_EQ(again.size(), 27u);
}

}  // namespace import_netlist_test
