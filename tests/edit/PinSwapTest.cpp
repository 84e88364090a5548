// The pin-swap tool: its list file and the swap of two pins' nets.
#include "edit/PinSwap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/CommandIds.h"
#include "document/ProgramEngines.h"
#include "edit/ToolFixture.h"
#include "platform/RecordingDC.h"

namespace pin_swap_test {

using namespace tooltest;

struct ListCase {
  const char* name;
  const char* file;
  const char* type;
  bool found;
  std::vector<uint16_t> pins;
};

class PinListTest : public ToolTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PinListTest, ReadsOnlyTheWantedTypesCompleteList) {
  const ListCase& k = GetParam();
  CSwap swap(*doc);
  std::istringstream in(k.file);
  EXPECT_EQ(swap.ReadPinSwapInfo(in, k.type), k.found);
  if (k.found) {
    EXPECT_EQ(swap.GetPinList(), k.pins);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinListTest,
    ::testing::Values(
        ListCase{"BlanksAroundTheTypeLine", "x\n<PINSWAP\n   <TYPE 74HC00>  \r\n<PINLIST\n1\n2\n4\n5\n/>\n", "74HC00", true,
                 {0, 1, 3, 4}},
        ListCase{"NoClosingCharacterLosesTheLastLetter", "<PINSWAP\n<TYPE 74HC00\n<PINLIST\n3\n/>\n", "74HC0", true, {2}},
        ListCase{"SecondSectionOnly",
                 "<PINSWAP\n<TYPE 4011>\n<PINLIST\n8\n9\n/>\n<TYPE 74HC00>\n<PINLIST\n12\n13\n/>\n", "74HC00", true,
                 {11, 12}},
        ListCase{"ALineWithoutANumberMatchesNoPin", "<PINSWAP\n<TYPE A>\n<PINLIST\nfoo\n/>\n", "A", true, {65535}},
        ListCase{"NoListEnd", "<PINSWAP\n<TYPE A>\n<PINLIST\n1\n2\n", "A", false, {}},
        ListCase{"NoSection", "<TYPE A>\n<PINLIST\n1\n/>\n", "A", false, {}},
        ListCase{"TypeAbsent", "<PINSWAP\n<TYPE B>\n<PINLIST\n1\n/>\n", "A", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class PinSwapTest : public ToolTest {
 protected:
  PinSwapTest() {
    a = doc->m_pNets->AddNet("A");
    b = doc->m_pNets->AddNet("B");
    u1 = Place("U1", 20 * kMm, 20 * kMm, {a, b});
    u2 = Place("U2", 40 * kMm, 20 * kMm, {a, b});
    Comps().SetText(u1, 1, "74HC00");
    Comps().SetText(u2, 1, "74HC00");
    doc->SetTool(CKyraxDoc::kToolPinSwap);
    swap = std::make_unique<CSwap>(*doc);
  }
  void Save(const std::string& info) {
    doc->SetPathName(PathName::FromDesktop((TestDir() / "board.PCB").string()), false);
    WriteText(TestDir() / "ProjectInfo.txt", info);
  }
  void Click(int x, int y) {
    MouseAt(x, y);
    swap->OnSpaceBarDown(*view);
  }
  int a = 0, b = 0, u1 = 0, u2 = 0;
  std::unique_ptr<CSwap> swap;
};

TEST_F(PinSwapTest, SwappingTwoPinsExchangesTheirNetsAndRebuildsBothRatsnests) {
  Save("<PINSWAP\n<TYPE 74HC00>\n<PINLIST\n1\n2\n/>\n");
  Click(18 * kMm, 20 * kMm);  // U1 pin 1 on A
  EXPECT_EQ(swap->GetChosenComponent(), u1);
  EXPECT_TRUE(doc->IsEditState(2));
  Click(22 * kMm, 20 * kMm);  // U1 pin 2 on B
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(Comps().GetPadNet(u1, 0), b);
  EXPECT_EQ(Comps().GetPadNet(u1, 1), a);
  CNet* netA = doc->m_pNets->GetNet(a);
  CNet* netB = doc->m_pNets->GetNet(b);
  EXPECT_GE(netA->FindPin(u1, 1), 0);
  EXPECT_GE(netB->FindPin(u1, 0), 0);
  EXPECT_LT(netA->FindPin(u1, 0), 0);
  EXPECT_FALSE(netA->IsRatsnestDirty());
  EXPECT_FALSE(netB->IsRatsnestDirty());
  // Net A joins U1's pin 2 (at x 22) and U2's pin 1 (at x 38): its ratsnest is that one line.
  EXPECT_EQ(netA->GetRatsnestLength(), 16 * kMm);
  EXPECT_TRUE(view->reports.empty());

  // The pin list the file gives survives a rebuild of every pin from the components.
  Comps().RebuildNetPins();
  EXPECT_GE(doc->m_pNets->GetNet(b)->FindPin(u1, 0), 0);

  // And back again.
  Click(18 * kMm, 20 * kMm);
  Click(22 * kMm, 20 * kMm);
  EXPECT_EQ(Comps().GetPadNet(u1, 0), a);
  EXPECT_EQ(Comps().GetPadNet(u1, 1), b);
}

TEST_F(PinSwapTest, TheSecondPinMustBeAnotherSwappablePinOfTheSameComponent) {
  Save("<PINSWAP\n<TYPE 74HC00>\n<PINLIST\n1\n/>\n");
  Click(22 * kMm, 20 * kMm);  // pin 2 is not listed
  EXPECT_EQ(view->reports, (std::vector<std::string>{CSwap::kCannotSwap}));
  Click(18 * kMm, 20 * kMm);
  ASSERT_TRUE(doc->IsEditState(2));
  Click(38 * kMm, 20 * kMm);  // U2
  Click(22 * kMm, 20 * kMm);
  Click(18 * kMm, 20 * kMm);
  EXPECT_EQ(view->reports, (std::vector<std::string>{CSwap::kCannotSwap, CSwap::kOtherComponent,
                                                     CSwap::kCannotSwapOther, CSwap::kSamePin}));
  EXPECT_TRUE(doc->IsEditState(2));
  EXPECT_EQ(Comps().GetPadNet(u1, 0), a);
}

TEST_F(PinSwapTest, ADesignNeverSavedOrWithoutAListLoadsNoComponentAndSaysWhatWasLookedFor) {
  Click(20 * kMm, 20 * kMm);  // on the component, off its pins
  EXPECT_EQ(view->reports, (std::vector<std::string>{CSwap::kNeedsSavedDesign}));
  EXPECT_EQ(swap->GetChosenComponent(), -1);

  // Saved, but no list file beside the design: the message names the file it looked for.
  const std::filesystem::path file = TestDir() / "ProjectInfo.txt";
  doc->SetPathName(PathName::FromDesktop((TestDir() / "board.PCB").string()), false);
  std::filesystem::remove(file);
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(view->reports.back(),
            std::string(CSwap::kNoInfo) + "\n\nThe pin list file " + file.string() + " was not found or cannot be read.");
  EXPECT_EQ(swap->GetChosenComponent(), -1);

  // A file without the component's type: the message names the file and the type.
  Save("<PINSWAP\n<TYPE 4011>\n<PINLIST\n1\n/>\n");
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(view->reports.back(),
            std::string(CSwap::kNoInfo) + "\n\n" + file.string() + " has no complete pin list for the type \"74HC00\".");
  EXPECT_EQ(swap->GetChosenComponent(), -1);
}

TEST_F(PinSwapTest, MarksTheListedPadsOfTheLoadedComponentTheCurrentNetsInYellow) {
  Save("<PINSWAP\n<TYPE 74HC00>\n<PINLIST\n1\n2\n9\n/>\n");  // the shape has no pin 9
  doc->SetCurLayer(1);
  RecordingDC none;
  swap->Draw(none);
  EXPECT_TRUE(none.Records().empty());
  Click(18 * kMm, 20 * kMm);  // pin 1 on A: A is the current net
  ASSERT_EQ(swap->GetChosenComponent(), u1);
  RecordingDC dc;
  const DcPen pen{PS_SOLID, 3, RGB(1, 2, 3)};
  const DcBrush brush = DcBrush::SolidBrush(RGB(4, 5, 6));
  dc.SelectPen(pen);
  dc.SelectBrush(brush);
  swap->Draw(dc);
  std::vector<COLORREF> fills;
  for (const DcRecord& r : dc.Records()) {
    if (r.op == DcOp::Ellipse || r.op == DcOp::Polygon || r.op == DcOp::Rectangle) fills.push_back(r.brush.color);
  }
  EXPECT_EQ(fills, (std::vector<COLORREF>{RGB(255, 255, 0), RGB(191, 191, 0)}));
  // The DC's own tools come back.
  ASSERT_FALSE(dc.Records().empty());
  EXPECT_EQ(dc.Records().back().pen, pen);
  EXPECT_EQ(dc.Records().back().brush, brush);
}

TEST_F(PinSwapTest, TheDocumentMakesOneWhileTheToolIsCurrent) {
  ProgramEngines engines(MakePinSwapTool);  // as the program sets it up
  env.engines = &engines;
  auto other = MakeDoc();
  other->SetTool(CKyraxDoc::kToolPinSwap);
  EXPECT_NE(dynamic_cast<CSwap*>(other->m_pSwap.get()), nullptr);
  other->SetTool(ID_VIEW_IDLE);
  EXPECT_EQ(other->m_pSwap, nullptr);
}

}  // namespace pin_swap_test
