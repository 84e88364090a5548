// Forward annotation of a design that already has components: deletions, additions, replaced
// shapes and types under the components' locks, the nets read anew, and the stops before any
// deletion when the component list gives nothing to go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "NetlistFixture.h"
#include "model/Component.h"
#include "model/Pour.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "platform/Text.h"

namespace forward_annotate_test {

using namespace netfix;

std::string Part(const std::string& ref, const std::string& type, const std::string& shape) {
  return StrFormat("%-20sPART %-20s%-20s\n", ref.c_str(), type.c_str(), shape.c_str());
}

class ForwardAnnotate : public NetlistTest {
 protected:
  // A design R1, R2, R3 (10k, SM0805) and U1 (7400, DIP14) built from a Mentor netlist.
  void SetUp() override {
    netlist = Write("board.net", "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' U1-14 R3-2\n");
    Write("board.cmp", Part("R1", "10k", "SM0805") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805") +
                           Part("U1", "7400", "DIP14"));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Comps().GetSize(), 4);
    doc->m_aBottomLines.clear();
    shell.messages.clear();
    shell.opened.clear();
  }

  bool Run(const std::string& path = {}) {
    CImportNetlist importer;
    const bool ok = importer.Load(doc.get(), path.empty() ? netlist : path);
    flags = importer.GetErrorFlags();
    return ok;
  }
  void SetLock(const std::string& ref, uint32_t lock) { Comps().SetFlags(Comps().FindRef(ref), lock, true); }
  const std::vector<std::string>& Log() const { return doc->m_aBottomLines; }
  bool Logged(const std::string& line) const { return std::find(Log().begin(), Log().end(), line) != Log().end(); }
  std::vector<std::string> LogAbout(const std::string& ref) const {
    std::vector<std::string> out;
    for (const std::string& l : Log()) {
      if (l.find(" " + ref + ",") != std::string::npos || l.find(": " + ref) != std::string::npos) out.push_back(l);
    }
    return out;
  }

  std::string netlist;
  int flags = -1;
};

// A UTF-8 component list whose fields the design cannot all hold: a part already there stays as it stands (not
// deleted for want of its record), a new one is left out, each named with the field as written; the rest goes in.
TEST_F(ForwardAnnotate, ARecordTheDesignCannotHoldLeavesItsPartAsItStands) {
  const std::string omega = "10\xCE\xA9", cjk = "\xE6\x9D\xBF";
  // Columns in characters: the letter of two bytes is one column.
  Write("board.cmp", Part("R1", "x", "SM0805").replace(25, 1, omega + " ").erase(25 + omega.size() + 1, 2) +
                         Part("R2", "4k7", "SM0805") + Part("R3", "10k", "SM0805") + Part("U1", "7400", "DIP14") +
                         Part("R9", "1k", "SM0805").replace(0, 2, cjk + "9"));
  Write("board.net", "NET 'GND' R1-1 R2-1 U1-7\n");
  CImportNetlist importer;
  ASSERT_TRUE(importer.Load(doc.get(), netlist));
  EXPECT_EQ(DesignRefs(), (std::set<std::string>{"R1", "R2", "R3", "U1"}));
  EXPECT_EQ(Comps().GetType(Comps().FindRef("R1")), "10k");
  EXPECT_EQ(Comps().GetType(Comps().FindRef("R2")), "4k7");
  const std::string why = ": a character of it has no place in the design's code page (Windows-1252)";
  EXPECT_EQ(importer.GetMisfitParts(), (std::vector<std::string>{"R1: value " + omega + why + ", it stays as it was",
                                                                 cjk + "9: reference " + cjk + "9" + why}));
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"R2-1", "GND"}, {"U1-7", "GND"}}));
}

TEST_F(ForwardAnnotate, DeletesAddsAndReplacesUnderTheLocks) {
  SetLock("R2", CComponent::kLockDelete);
  SetLock("R3", CComponent::kLockSelect);
  SetLock("U1", CComponent::kLockType);
  Write("board.cmp", Part("R1", "10k", "SM1206") + Part("U1", "74HC00", "DIP14") + Part("C1", "100n", "SM1206") +
                         Part("C2", "1u", "NOSUCH"));
  Write("board.net", "NET 'GND' R1-1 U1-7 C1-2\n");
  EXPECT_TRUE(Run());

  EXPECT_EQ(DesignRefs(), (std::set<std::string>{"C1", "R1", "R2", "R3", "U1"}));
  EXPECT_EQ(LogAbout("R2"), (std::vector<std::string>{"Delete Component: R2, 10k, SM0805",
                                                      "Warning: Delete Ignored by properties: R2"}));
  EXPECT_TRUE(LogAbout("R3").empty()) << "a select-locked component is neither deleted nor reported";
  EXPECT_EQ(LogAbout("R1"), (std::vector<std::string>{"Replace Shape: R1, 10k, SM1206",
                                                      "Footprint changed: R1: SM0805 to SM1206"}));
  EXPECT_EQ(Comps().GetShapeName(Comps().FindRef("R1")), "SM1206");
  EXPECT_EQ(LogAbout("U1"), (std::vector<std::string>{"Replace Typename: U1, 74HC00, DIP14",
                                                      "Warning: Replace Typename Ignored by properties: U1"}));
  EXPECT_EQ(Comps().GetType(Comps().FindRef("U1")), "7400");
  EXPECT_EQ(LogAbout("C1"), std::vector<std::string>{"Add    Component: C1, 100n, SM1206"});
  EXPECT_EQ(LogAbout("C2"), (std::vector<std::string>{"Add    Component: C2, 1u, NOSUCH",
                                                      "Warning: Shape not Found: C2, 1u, NOSUCH",
                                                      "Part not loaded: C2: footprint NOSUCH in no library"}));
  // Sorted by reference, every pad on the net the netlist gives it or on net 0.
  EXPECT_EQ(Comps().GetReference(0), "C1");
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"U1-7", "GND"}, {"C1-2", "GND"}}));
  // A net the netlist no longer names stays.
  EXPECT_GE(Nets().FindNet("VCC"), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_TRUE(fs::exists(TestDir() / "BOARD - BOARD FORWARD ANNOTATE.TXT"));
  EXPECT_EQ(shell.opened.size(), 1u);
}

// A footprint the library file holds but that cannot be copied into the design (a pin on a padstack its group
// lacks): the copy is refused once, with one message, however many parts want it; each of those parts is named
// with that reason; a part already there keeps its footprint and type, new parts of it are not added, and the
// rest of the list goes in.
TEST_F(ForwardAnnotate, AFootprintThatCannotBeCopiedIsToldOncePerImportAndNamedPerPart) {
  CShapeLibArray libs;
  auto group = std::make_unique<CShapeLib>("PARTS");
  const int broken = group->AddShape("BROKEN").value();
  group->AddShapePad(broken, 0, 0, 99, 0);
  group->UpdateShapeRect(broken);
  const int good = group->AddShape("GOOD").value();
  group->AddShapePad(good, 0, 0, 0, 0);
  group->UpdateShapeRect(good);
  libs.AddLibrary(std::move(group));
  Write("board.cmp", Part("R1", "22k", "BROKEN") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805") +
                         Part("U1", "7400", "DIP14") + Part("C1", "100n", "BROKEN") + Part("C2", "1u", "BROKEN") +
                         Part("C3", "1n", "GOOD"));
  Write("board.net", "NET 'GND' R1-1 R2-1 U1-7 C3-1\n");
  const int r1 = Comps().FindRef("R1");
  const CPoint at = Comps().GetComponent(r1)->GetPosition();

  CImportNetlist importer(&libs);
  EXPECT_TRUE(importer.Load(doc.get(), netlist));

  int refusals = 0;
  for (const auto& m : shell.messages) refusals += m.text.find("cannot be copied") != std::string::npos;
  EXPECT_EQ(refusals, 1) << "one message for the footprint, not one per part";
  EXPECT_EQ(DesignRefs(), (std::set<std::string>{"C3", "R1", "R2", "R3", "U1"}));
  EXPECT_EQ(Comps().GetShapeName(Comps().FindRef("C3")), "GOOD");
  const int kept = Comps().FindRef("R1");
  EXPECT_EQ(Comps().GetShapeName(kept), "SM0805");
  EXPECT_EQ(Comps().GetType(kept), "10k");
  EXPECT_EQ(Comps().GetComponent(kept)->GetPosition(), at);
  EXPECT_EQ(doc->m_pCacheLib->FindShape("BROKEN"), -1);
  EXPECT_EQ(importer.GetMisfitParts(),
            (std::vector<std::string>{"R1: footprint BROKEN could not be copied from the library, it keeps SM0805",
                                      "C1: footprint BROKEN could not be copied from the library",
                                      "C2: footprint BROKEN could not be copied from the library"}));
  EXPECT_TRUE(Logged("Warning: Shape not Found: C2, 1u, BROKEN"));
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"R2-1", "GND"}, {"U1-7", "GND"}, {"C3-1", "GND"}}));
}

// A reader that upper-cases its lines (the Mentor one, which also reads the program's own export)
// names the design's nets in other letter case: the pins go back to the design's nets, copper and
// all, and no net is added. The exact name wins over another spelling; net 0 answers to its exact
// name only.
TEST_F(ForwardAnnotate, NetsNamedInOtherLetterCaseAreTheDesignsNets) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the design's nets 1, 2, ...
    std::string netFile;
    PinNets pins;
    int added;  // nets
  };
  const Case cases[] = {
      {"mixed case in the design", {"Gnd", "Vcc"}, "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' U1-14 R3-2\n",
       {{"R1-1", "Gnd"}, {"R2-1", "Gnd"}, {"U1-7", "Gnd"}, {"U1-14", "Vcc"}, {"R3-2", "Vcc"}}, 0},
      {"both spellings in the design", {"Vcc", "VCC"}, "NET 'VCC' U1-14 R3-2\n", {{"U1-14", "VCC"}, {"R3-2", "VCC"}}, 0},
      {"net 0's name", {"GND", "VCC"}, "NET 'ZERO' U1-14\n", {{"U1-14", "ZERO"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Run(Write("board.net", "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' U1-14 R3-2\n")));
    const int nets = Nets().GetSize();
    for (size_t k = 0; k < c.names.size(); ++k) Nets().GetNet(static_cast<int>(k) + 1)->SetName(c.names[k]);
    Nets().GetNet(2)->AddTrack(0, 0, 254000, 0, 1, 0);
    const auto track = Nets().GetNet(2)->GetPoints();
    ASSERT_FALSE(track.empty());

    ASSERT_TRUE(Run(Write("board.net", c.netFile)));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(DesignPinNets(), c.pins);
    EXPECT_EQ(Nets().GetSize(), nets + c.added);
    EXPECT_EQ(Nets().GetNetName(2), c.names[1]);
    EXPECT_EQ(Nets().GetNet(2)->GetPoints(), track) << "the copper left its net";
  }
}

TEST_F(ForwardAnnotate, ShapeAndTypeLocksAndUnchangedComponents) {
  SetLock("R1", CComponent::kLockReplaceShape);
  Write("board.cmp", Part("R1", "10k", "SM1206") + Part("R2", "22k", "SM0805") + Part("R3", "10k", "SM0805") +
                         Part("U1", "7400", "DIP14"));
  EXPECT_TRUE(Run());
  EXPECT_EQ(LogAbout("R1"), (std::vector<std::string>{"Replace Shape: R1, 10k, SM1206",
                                                      "Warning: Replace Shape Ignored by properties: R1"}));
  EXPECT_EQ(Comps().GetShapeName(Comps().FindRef("R1")), "SM0805");
  EXPECT_EQ(LogAbout("R2"), std::vector<std::string>{"Replace Typename: R2, 22k, SM0805"});
  EXPECT_EQ(Comps().GetType(Comps().FindRef("R2")), "22k");
  EXPECT_TRUE(LogAbout("R3").empty());
  EXPECT_TRUE(LogAbout("U1").empty());
}

// What a failed annotation must leave alone: the components with their shapes and types, every
// pin's net, the unsaved-changes mark, the netlist the design is linked to and the undo and redo steps.
struct DesignState {
  std::vector<std::string> parts;
  PinNets pins;
  int nets = 0;
  bool modified = false;
  std::string netlistPath;
  int64_t netlistTime = 0;
  int undoSteps = 0;
  int undoIndex = 0;
  bool canUndo = false;
  bool canRedo = false;
  bool operator==(const DesignState&) const = default;
};

// Onto a routed design: a netlist read to its end applies all that fits, names the rest in its box
// and log, and is one undo step that keeps the copper; one cut short or of which nothing fits
// changes nothing, undo and redo steps included.
TEST_F(ForwardAnnotate, ARunTakesAllThatFitsAndNamesTheRest) {
  const auto state = [this] {
    DesignState s;
    for (int n = 0; n < Comps().GetSize(); ++n)
      s.parts.push_back(Comps().GetReference(n) + "|" + Comps().GetType(n) + "|" + Comps().GetShapeName(n));
    s.pins = DesignPinNets();
    s.nets = Nets().GetSize();
    s.modified = doc->IsModified();
    s.netlistPath = doc->m_strNetlistPath;
    s.netlistTime = doc->m_timeNetlist;
    s.undoSteps = doc->GetUndoCount();
    s.undoIndex = doc->GetUndoIndex();
    s.canUndo = doc->CanUndo();
    s.canRedo = doc->CanRedo();
    return s;
  };
  const std::string parts = Part("R1", "10k", "SM0805") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805") +
                            Part("U1", "7400", "DIP14");
  struct Case {
    const char* what;
    std::string file, text, cmp;  // the netlist chosen, in the test folder; its list ("" none)
    bool modified;                // the design's mark before the run
    bool loaded;
    PinNets pins;                     // after a run that loaded
    std::vector<std::string> told;    // in the box; none: no box
  };
  const std::vector<Case> cases = {
      {"all fits", "board.net", "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' U1-14 R3-1\n", parts, false, true,
       {{"R1-1", "GND"}, {"R2-1", "GND"}, {"U1-7", "GND"}, {"U1-14", "VCC"}, {"R3-1", "VCC"}}, {}},
      {"a few pins misfit", "board.net", "NET 'GND' R1-1 R9-1 usb_io--1\nNET 'VCC' U1-14 U1-15\n", parts, true, true,
       {{"R1-1", "GND"}, {"U1-14", "VCC"}},
       {"Pins without their net: 3", "R9-1: no part R9 in the component list",
        "USB_IO--1: no part USB_IO in the component list", "U1-15: U1 has no pin 15 (footprint DIP14, 14 pins)"}},
      {"a few footprints missing", "board.net", "NET 'GND' R1-1 C1-1 U1-7\nNET 'VCC' U1-14\n",
       parts + Part("C1", "100n", "NOSUCH") + Part("C2", "1u", "NOSUCH"), false, true,
       {{"R1-1", "GND"}, {"U1-7", "GND"}, {"U1-14", "VCC"}},
       {"Parts left out: 2", "C1: footprint NOSUCH in no library", "C2: footprint NOSUCH in no library",
        "C1-1: its part was left out"}},
      // Every component of the schematic has a footprint no library holds: the design's
      // components would all go and none come in.
      {"nothing fits", "amp.tango.net",
       "[\nQ1\nTO92-NOSUCH\nBC547\n]\n[\nQ2\nTO92-NOSUCH\nBC547\n]\n(\nOUT\nQ1-1\nQ2-2\n)\n", "", false, false, {},
       {"Nothing of it fits", "Q1: footprint TO92-NOSUCH in no library", "Q2-2: its part was left out",
        "left as it was"}},
      {"cut short", "cut.net",
       "[\nR1\nSM0805\n10k\n]\n[\nR2\nSM0805\n10k\n]\n[\nR3\nSM0805\n10k\n]\n[\nU1\nDIP14\n7400\n]\n"
       "(\nGND\nR1-1\nU1-7\n)\n(\nVCC\nU1-14\n",
       "", true, false, {}, {"The last net is not closed", "left as it was"}},
  };
  // Routed: a track on GND.
  const int gnd = Nets().FindNet("GND");
  ASSERT_GT(gnd, 0);
  Nets().GetNet(gnd)->AddTrack(0, 0, 254000, 0, 1, 1);
  const int points = Nets().GetNet(gnd)->GetPointCount();
  // An edit taken back: there is a step to undo and one to redo.
  doc->SaveUndo();
  Nets().AddNet("DRAWN");
  doc->Undo();
  std::vector<std::string> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.modified) doc->SetModifiedFlag(); else doc->MarkSaved();
    const DesignState before = state();
    if (!c.cmp.empty()) Write("board.cmp", c.cmp);
    shell.messages.clear();
    shell.opened.clear();
    EXPECT_EQ(Run(Write(c.file, c.text)), c.loaded);
    // Each run's bottom pane holds that run's lines alone.
    all.insert(all.end(), Log().begin(), Log().end());
    ASSERT_EQ(shell.opened.size(), 1u);
    const std::string log = ReadText(shell.opened[0]);
    if (c.loaded) {
      EXPECT_EQ(DesignPinNets(), c.pins);
      EXPECT_EQ(Nets().GetNet(Nets().FindNet("GND"))->GetPointCount(), points);
      EXPECT_FALSE(doc->CanRedo());
      EXPECT_TRUE(doc->IsModified());
      // One step: undone, the design is as before, then redone for the next case.
      doc->Undo();
      const DesignState undone = state();
      EXPECT_EQ(undone.parts, before.parts);
      EXPECT_EQ(undone.pins, before.pins);
      EXPECT_EQ(undone.netlistPath, before.netlistPath);
      doc->Redo();
      EXPECT_EQ(DesignPinNets(), c.pins);
    } else {
      EXPECT_EQ(state(), before);
      EXPECT_NE(log.find("ERROR: Nothing loaded"), std::string::npos);
    }
    if (c.told.empty()) {
      EXPECT_TRUE(shell.messages.empty());
      continue;
    }
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].caption, "Forward Annotate");
    for (const std::string& why : c.told)
      EXPECT_NE(shell.messages[0].text.find(why), std::string::npos) << why << "\n" << shell.messages[0].text;
    // The log names each misfit too.
    for (const std::string& why : c.told) {
      if (why.find(": ") == std::string::npos || why.find("Pins without") == 0 || why.find("Parts left") == 0) continue;
      EXPECT_NE(log.find(why), std::string::npos) << why;
    }
  }
  const auto logged = [&all](const std::string& line) { return std::find(all.begin(), all.end(), line) != all.end(); };
  EXPECT_TRUE(logged("Netlist Error Net: 2  Comp: R9  Pin: 1\n"));
  EXPECT_TRUE(logged("Netlist Error Net: VCC  not closed by \")\": the file ends inside it\n"));
}

TEST_F(ForwardAnnotate, StopsBeforeDeletingWhenTheListGivesNothing) {
  struct Case {
    const char* what;
    std::string path;
    std::string errorStart;
  };
  // The netlist other.v2.net is missing, so no format is known, while its component list is there.
  Write("other.v2.cmp", Part("R1", "10k", "SM0805"));
  Write("empty.net", "NET 'GND' R1-1\n");
  Write("empty.cmp", "# nothing\n");
  const std::vector<Case> cases = {
      {"unknown format", (TestDir() / "other.v2.net").string(), "ERROR: Unknown netlist format"},
      {"no records", (TestDir() / "empty.net").string(), "ERROR: No components"},
  };
  for (const Case& c : cases) {
    shell.messages.clear();
    doc->m_aBottomLines.clear();
    EXPECT_FALSE(Run(c.path));
    EXPECT_EQ(Comps().GetSize(), 4) << c.what;
    ASSERT_GE(Log().size(), 2u) << c.what;
    const std::string& error = Log()[Log().size() - 2];
    EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.what << ": " << error;
    EXPECT_EQ(Log().back(), "ERROR: Nothing loaded, the design is as it was before the load.");
    ASSERT_FALSE(shell.messages.empty()) << c.what;
    EXPECT_EQ(shell.messages.back().text, error) << c.what;
    EXPECT_TRUE(shell.opened.empty()) << c.what;
  }
}

TEST_F(ForwardAnnotate, MissingComponentListOrNetFileStopsTheRun) {
  fs::remove(TestDir() / "board.cmp");
  EXPECT_FALSE(Run());
  EXPECT_EQ(shell.messages.back().text, ".CMP File not found:\n" + (TestDir() / "board.CMP").string());
  EXPECT_TRUE(Logged("ERROR: Load Componentlist: " + (TestDir() / "board.CMP").string()));
  EXPECT_EQ(Comps().GetSize(), 4);

  // The net file disappears after the components were annotated.
  Write("board.cmp", Part("R1", "10k", "SM0805"));
  CImportNetlist importer;
  importer.SetDocument(doc.get());
  ASSERT_TRUE(importer.ForwardAnnotateComponents(netlist));
  fs::remove(TestDir() / "board.net");
  EXPECT_FALSE(importer.ForwardAnnotateNets(netlist));
  EXPECT_EQ(Log().back().rfind("ERROR: Open Netlist: ", 0), 0u);
}

TEST_F(ForwardAnnotate, UndoRestoresTheComponents) {
  Write("board.cmp", Part("R1", "10k", "SM0805"));
  Write("board.net", "NET 'GND' R1-1\n");
  EXPECT_TRUE(Run());
  ASSERT_EQ(Comps().GetSize(), 1);
  doc->Undo();
  EXPECT_EQ(doc->m_pComponents->GetSize(), 4);
}

TEST_F(ForwardAnnotate, SchematicDesignsLookTheShapeUpByType) {
  doc->m_nDesignKind = 3;
  Write("board.cmp", Part("R1", "SM1206", "SM0805") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805") +
                         Part("U1", "7400", "DIP14"));
  EXPECT_TRUE(Run());
  // R1's type names a shape; its shape text equals the component's, so no shape change is logged.
  EXPECT_EQ(LogAbout("R1"), std::vector<std::string>{"Replace Typename: R1, SM1206, SM0805"});
  // The others' types name no shape.
  EXPECT_TRUE(Logged("Warning: Shape not Found: R2, 10k, SM0805"));
}

// The schematic renamed OUT and TRIG. Routed OUT keeps its copper on the old net, which no pin
// joins now: the box and the log name it, with what lies on it and how to move it. TRIG had no
// copper and is only left without pins; a net that never had pins and VCC, which keeps its
// pins, are not named.
class RenamedNet : public NetlistTest {};

TEST_F(RenamedNet, ItsCopperIsNamedWithTheWayToMoveIt) {
  Copy("rename/amp.cmp", "amp.cmp");
  ASSERT_TRUE(CImportNetlist().Load(doc.get(), Copy("rename/amp.net", "amp.net")));
  CNetArray& nets = Nets();
  const int out = nets.FindNet("OUT");
  ASSERT_GT(out, 0);
  // Both sides and a via between them, and a plane on OUT.
  nets.GetNet(out)->AddTrack(0, 0, 254000, 0, 1, 1);
  ASSERT_TRUE(nets.GetNet(out)->AddVia(254000, 0, pad, 0, false));
  nets.GetNet(out)->AddTrack(254000, 0, 508000, 0, 2, 1);
  doc->m_pPlanes.push_back(std::make_unique<CPour>(out, 1, 10, 10, CPour::kFillSolid, 20000, 50000, 0));
  const auto outCopper = nets.GetNet(out)->GetPoints();
  nets.GetNet(nets.AddNet("DRAWN"))->AddTrack(0, 254000, 254000, 254000, 1, 1);
  shell.messages.clear();
  shell.opened.clear();

  ASSERT_TRUE(CImportNetlist().Load(doc.get(), Copy("rename/amp-renamed.net", "amp.net")));
  EXPECT_EQ(nets.GetNet(nets.FindNet("OUT"))->GetPoints(), outCopper) << "a vanished net keeps its copper";
  EXPECT_EQ(DesignPinNets(), (PinNets{{"U1-3", "VOUT"}, {"R1-1", "VOUT"}, {"U1-8", "VCC"}, {"R1-2", "VCC"},
                                        {"R2-2", "VCC"}, {"U1-2", "TRIGGER"}, {"R2-1", "TRIGGER"}}));

  ASSERT_EQ(shell.messages.size(), 1u);
  const ScriptedShell::Message& box = shell.messages[0];
  EXPECT_EQ(box.caption, "Forward Annotate");
  EXPECT_EQ(box.style & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
  for (const char* told : {"The netlist was loaded.",
                           "Nets that lost all their pins but still hold copper: 1\n"
                           "    OUT: 2 track segments, 1 via, 1 plane\n",
                           "Netlist/Update from NetPins", "Netlist/NetList Table", "Planes/Properties",
                           "Nets added: 2\n    VOUT, TRIGGER",
                           "Nets left without pins: 1\n    TRIG"})
    EXPECT_NE(box.text.find(told), std::string::npos) << told << "\n" << box.text;
  for (const char* untold : {"DRAWN", "VCC", "Parts", "except"})
    EXPECT_EQ(box.text.find(untold), std::string::npos) << untold << "\n" << box.text;

  ASSERT_EQ(shell.opened.size(), 1u);
  const std::string log = ReadText(shell.opened[0]);
  for (const char* logged : {"Add Net: VOUT\r\n", "Add Net: TRIGGER\r\n", "Net without pins: TRIG\r\n",
                             "Net without pins, with copper: OUT: 2 track segments, 1 via, 1 plane\r\n",
                             "Netlist/Update from NetPins"})
    EXPECT_NE(log.find(logged), std::string::npos) << logged << "\n" << log;
  EXPECT_EQ(log.find("DRAWN"), std::string::npos) << log;
}

// The box sums up the parts and nets added and deleted, a few names each and how many more, beside
// the misfits; the log holds every name.
TEST_F(ForwardAnnotate, TheBoxSumsUpWhatWasAddedAndDeleted) {
  std::string cmp = Part("R1", "10k", "SM0805") + Part("U1", "7400", "DIP14");
  std::string pins;
  for (int n = 1; n <= 25; ++n) {
    cmp += Part("C" + std::to_string(n), "100n", "SM1206");
    pins += " C" + std::to_string(n) + "-2";
  }
  Write("board.cmp", cmp + Part("X1", "XTAL", "NOSUCH"));
  Write("board.net", "NET 'GND' R1-1 U1-7" + pins + "\nNET 'VCC' U1-14\nNET 'XIN' C1-1 X1-1\n");
  EXPECT_TRUE(Run());
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& box = shell.messages[0].text;
  for (const char* told :
       {"except for what does not fit", "Parts added: 25\n    C1, C2, C3, C4, C5, C6, C7, C8, C9, C10 ... and 15 more\n",
        "Parts deleted: 2\n    R2, R3\n", "Nets added: 1\n    XIN\n", "Parts left out: 1\n    X1: footprint NOSUCH",
        "X1-1: its part was left out"})
    EXPECT_NE(box.find(told), std::string::npos) << told << "\n" << box;
  EXPECT_EQ(box.find("C11"), std::string::npos) << box;
  EXPECT_EQ(box.find("without pins"), std::string::npos) << box;
  const std::string log = ReadText(shell.opened.at(0));
  for (const char* logged : {"Add    Component: C25, 100n, SM1206\r\n", "Delete Component: R3, 10k, SM0805\r\n",
                             "Changed: parts added 25, deleted 2, given another footprint 0; nets added 1, left without pins 0\r\n"})
    EXPECT_NE(log.find(logged), std::string::npos) << logged << "\n" << log;
}

// Each annotation keeps the log of the one before: the fixed name holds the newest, the older ones
// move to numbered names in the order they were written.
TEST_F(ForwardAnnotate, ASecondAnnotationKeepsTheFirstOnesLog) {
  const fs::path log = TestDir() / "BOARD - BOARD FORWARD ANNOTATE.TXT";
  const std::vector<std::string> nets = {"FIRST", "SECOND", "THIRD"};
  for (const std::string& net : nets) {
    Write("board.net", "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' U1-14 R3-2\nNET '" + net + "' R1-2\n");
    shell.opened.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(shell.opened, std::vector<std::string>{log.string()});
  }
  const std::vector<fs::path> logs = {TestDir() / "BOARD - BOARD FORWARD ANNOTATE.1.TXT",
                                      TestDir() / "BOARD - BOARD FORWARD ANNOTATE.2.TXT", log};
  for (size_t k = 0; k < logs.size(); ++k) {
    SCOPED_TRACE(logs[k].string());
    ASSERT_TRUE(fs::exists(logs[k]));
    EXPECT_EQ(ReadText(logs[k]).rfind("Forward Annotate Info: BOARD.PCB", 0), 0u);
    EXPECT_NE(ReadText(logs[k]).find("Add Net: " + nets[k] + "\r\n"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(TestDir() / "BOARD - BOARD FORWARD ANNOTATE.3.TXT"));
}

// A part given another footprint is named in the box, old and new; one whose new pads lie on tracks of other nets,
// or that reaches past the board's edge where it lay on the board, is named with that, and the box warns.
TEST_F(ForwardAnnotate, TheBoxNamesEachNewFootprintAndWhatItsPadsMeet) {
  AddShape("DIP16", 16);
  // U1 on the board, its pin 14 a millimetre short of the right edge; a GND track runs where a 15th pin would be.
  const int u1 = Comps().FindRef("U1");
  const int w = MmToUnits(100);
  doc->SetBoardRect(0, 0, w, MmToUnits(80));
  const CPoint at(w - 13 * 254000 - MmToUnits(2), MmToUnits(20));
  Comps().SetPos(u1, at.x, at.y);
  Comps().UpdateRect(u1);
  ASSERT_LT(Comps().GetRect(u1).right, w);
  Comps().RebuildNetPins();
  CNet& gnd = *Nets().GetNet(Nets().FindNet("GND"));
  gnd.SetPenTable({0, 30000});
  gnd.AddTrackPoint(at.x + 14 * 254000, at.y - MmToUnits(5), 1, 0);
  gnd.AddTrackPoint(at.x + 14 * 254000, at.y + MmToUnits(5), 1, 1);
  const std::string parts =
      Part("R1", "10k", "SM1206") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805");

  struct Case {
    const char* what;
    const char* u1;
    std::string line;
    bool warns;
  } cases[] = {
      {"a longer row of pins", "DIP16",
       "U1: DIP14 to DIP16; its pad 15 touches tracks or vias of GND; it reaches past the board's edge", true},
      {"a shorter one", "SO8", "U1: DIP14 to SO8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("board.cmp", parts + Part("U1", "7400", c.u1));
    Write("board.net", "NET 'GND' R1-1 R2-1 U1-7\nNET 'VCC' R3-2\n");
    shell.messages.clear();
    ASSERT_TRUE(Run());
    ASSERT_EQ(shell.messages.size(), 1u);
    const std::string& box = shell.messages[0].text;
    // R1 lay beside the board: where its pads go is no matter yet.
    EXPECT_NE(box.find("Parts given another footprint: 2\n    R1: SM0805 to SM1206\n    " + c.line + "\n"),
              std::string::npos) << box;
    EXPECT_EQ(box.find("DRC Test All") != std::string::npos, c.warns) << box;
    EXPECT_EQ(shell.messages[0].style & 0xF0u, static_cast<unsigned>(c.warns ? MB_ICONWARNING : MB_ICONINFORMATION))
        << box;
    EXPECT_NE(ReadText(shell.opened.back()).find("Footprint changed: " + c.line + "\r\n"), std::string::npos);
    // Back to where the case began.
    doc->Undo();
  }
}

// New parts go above the board's top edge, right of its left edge, in steps of 0.1 inch from where a single part
// would go; side by side, none on another, and a later import's above the earlier ones.
TEST_F(ForwardAnnotate, NewPartsLieSideBySideAboveTheBoardAndALaterImportsAboveTheEarlierOnes) {
  const auto overlaps = [this](int a, int b) {
    const CRect ra = Comps().GetRect(a), rb = Comps().GetRect(b);
    return ra.left < rb.right && rb.left < ra.right && ra.top < rb.bottom && rb.top < ra.bottom;
  };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int n = 0; n < Comps().GetSize(); ++n) {
      const CRect r = Comps().GetRect(n);
      const CPoint pos = Comps().GetPos(n);
      EXPECT_LE(r.bottom, 0) << Comps().GetReference(n);
      EXPECT_GE(r.left, 0) << Comps().GetReference(n);
      EXPECT_EQ(pos.x % 254000, 0) << Comps().GetReference(n);
      EXPECT_EQ(pos.y % 254000, 0) << Comps().GetReference(n);
      for (int m = 0; m < n; ++m)
        EXPECT_FALSE(overlaps(n, m)) << Comps().GetReference(n) << " lies on " << Comps().GetReference(m);
    }
  };
  check("built from the netlist");
  int firstTop = 0;
  for (int n = 0; n < Comps().GetSize(); ++n) firstTop = std::min(firstTop, Comps().GetRect(n).top);

  // Enough new parts to fill more than one row.
  std::string cmp = Part("R1", "10k", "SM0805") + Part("R2", "10k", "SM0805") + Part("R3", "10k", "SM0805") +
                    Part("U1", "7400", "DIP14");
  for (int n = 1; n <= 40; ++n) cmp += Part("U" + std::to_string(100 + n), "7400", "DIP14");
  Write("board.cmp", cmp);
  ASSERT_TRUE(Run());
  ASSERT_EQ(Comps().GetSize(), 44);
  check("after a second import");
  for (int n = 0; n < Comps().GetSize(); ++n) {
    if (Comps().GetReference(n).size() == 4) {
      EXPECT_LT(Comps().GetRect(n).bottom, firstTop) << Comps().GetReference(n);
    }
  }
}

}  // namespace forward_annotate_test
