// Forward annotation of a design that already has components: deletions, additions, replaced
// shapes and types under the components' locks, the nets read anew, and the stops before any
// deletion when the component list gives nothing to go by.
#include <gtest/gtest.h>

#include <algorithm>

#include "NetlistFixture.h"
#include "model/Component.h"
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
  EXPECT_EQ(LogAbout("R1"), std::vector<std::string>{"Replace Shape: R1, 10k, SM1206"});
  EXPECT_EQ(Comps().GetShapeName(Comps().FindRef("R1")), "SM1206");
  EXPECT_EQ(LogAbout("U1"), (std::vector<std::string>{"Replace Typename: U1, 74HC00, DIP14",
                                                      "Warning: Replace Typename Ignored by properties: U1"}));
  EXPECT_EQ(Comps().GetType(Comps().FindRef("U1")), "7400");
  EXPECT_EQ(LogAbout("C1"), std::vector<std::string>{"Add    Component: C1, 100n, SM1206"});
  EXPECT_EQ(LogAbout("C2"), (std::vector<std::string>{"Add    Component: C2, 1u, NOSUCH",
                                                      "Warning: Shape not Found: C2, 1u, NOSUCH"}));
  // Sorted by reference, every pad on the net the netlist gives it or on net 0.
  EXPECT_EQ(Comps().GetReference(0), "C1");
  EXPECT_EQ(DesignPinNets(), (PinNets{{"R1-1", "GND"}, {"U1-7", "GND"}, {"C1-2", "GND"}}));
  // A net the netlist no longer names stays.
  EXPECT_GE(Nets().FindNet("VCC"), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_TRUE(fs::exists(TestDir() / "BOARD FORWARD ANNOTATE.TXT"));
  EXPECT_EQ(shell.opened.size(), 1u);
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

TEST_F(ForwardAnnotate, PinFailuresMakeTheRunFail) {
  Write("board.net", "NET 'GND' R1-1 R9-1\n");
  EXPECT_FALSE(Run());
  EXPECT_EQ(flags, CImportNetlist::kErrPinFailed);
  EXPECT_TRUE(Logged("Netlist Error Net: 2  Comp: R9  Pin: 1\n"));
}

TEST_F(ForwardAnnotate, StopsBeforeDeletingWhenTheListGivesNothing) {
  struct Case {
    const char* what;
    std::string path;
    std::string errorStart;
  };
  // A second dot: the component list is board.v2.cmp, the netlist (and so the format) board.v2's
  // first-dot name, "other.net", which is missing.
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
    Run(c.path);
    EXPECT_EQ(Comps().GetSize(), 4) << c.what;
    ASSERT_FALSE(Log().empty()) << c.what;
    EXPECT_EQ(Log().back().rfind(c.errorStart, 0), 0u) << c.what << ": " << Log().back();
    ASSERT_FALSE(shell.messages.empty()) << c.what;
    EXPECT_EQ(shell.messages.back().text, Log().back()) << c.what;
    EXPECT_TRUE(shell.opened.empty()) << c.what;
  }
}

TEST_F(ForwardAnnotate, MissingComponentListOrNetFileStopsTheRun) {
  fs::remove(TestDir() / "board.cmp");
  EXPECT_TRUE(Run());
  EXPECT_EQ(shell.messages.back().text, ".CMP File not found");
  EXPECT_EQ(Log().back().rfind("ERROR: Load Componentlist: ", 0), 0u);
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

}  // namespace forward_annotate_test
