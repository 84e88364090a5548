// The net list's design-rule test, rebuilds and commands run on a real design document: the
// document's components, pins, net groups, frame, views and router take part.
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "core/Units.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/Text.h"

namespace doc_nets_test {

constexpr int kMm = 100000;

class DocNetsTest : public DocTestBase {
 protected:
  DocNetsTest() { NewDesign(); }

  // A fresh design with a one-pad shape (round pad 1.6 mm on both sides) in its library.
  void NewDesign() {
    doc = MakeDoc();
    CShapeLib& lib = *doc->m_pCacheLib;
    const int pad = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8),
                                                   MmToUnits(0.8), 0, CPadStack::kUsageShape,
                                                   CPadStack::kTypeBitsTht);
    shape = lib.AddShape("PAD1").value();
    lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(pad), 0);
    lib.UpdateShapeRect(shape);
    doc->SetBoardRect(0, 0, 50 * kMm, 50 * kMm);
  }

  // A one-pad component at (x, y) whose pad is on `net`; its number.
  int AddComponent(int x, int y, int net) {
    CComponentArray& comps = *doc->m_pComponents;
    comps.AddNewWithShape(shape);
    const int c = comps.GetSize() - 1;
    comps.SetPos(c, x, y);
    comps.SetText(c, 0, "U" + std::to_string(c + 1));
    comps.RebuildNetPins();  // gives the new component its list of pad nets
    comps.SetPadNet(c, 0, net);
    comps.RebuildNetPins();
    return c;
  }
  int PadNet(int component) const { return doc->m_pComponents->GetPadNet(component, 0); }

  std::unique_ptr<CKyraxDoc> doc;
  int shape = 0;
};

// Two nets whose pads lie `gap` apart (edge to edge), in groups groupA and groupB.
struct ClearanceCase {
  const char* name;
  int gap;            // hundred-thousandths of a mm; negative: the pads overlap
  int groupA, groupB;
  double groupSpaceMm;  // clearance of group 1
  bool violation;
};

TEST_F(DocNetsTest, DrcTestAllReportsPadsTooCloseInTheDocumentsErrorList) {
  const ClearanceCase cases[] = {
      {"touching pads", -20000, 0, 0, 0.0, true},
      {"clear of the nets' own space", 50000, 0, 0, 0.0, false},
      {"within the clearance of a different group", 50000, 0, 1, 1.0, true},
      {"same group: its clearance does not apply", 50000, 1, 1, 1.0, false},
  };
  for (const ClearanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewDesign();
    CNetArray& nets = *doc->m_pNets;
    const int a = nets.AddNet("A");
    const int b = nets.AddNet("B");
    AddComponent(10 * kMm, 10 * kMm, a);
    AddComponent(10 * kMm + 160000 + c.gap, 10 * kMm, b);
    doc->ParseNetGroupInfo(StrFormat("<NetGroupInfo>\n  <MinSpace 1, %.2f/>\n  <NetGroup %d, %d/>\n"
                                     "  <NetGroup %d, %d/>\n</NetGroupInfo>",
                                     c.groupSpaceMm, a, c.groupA, b, c.groupB));
    doc->m_aBottomLines = {"earlier"};
    frame.bottomPaneShown.clear();

    nets.DrcTestAll(*doc);

    ASSERT_EQ(nets.GetErrorCount(), c.violation ? 1 : 0);
    if (c.violation) {
      const CNetErrorRec& e = nets.GetError(0);
      EXPECT_TRUE((e.netA == a && e.netB == b) || (e.netA == b && e.netB == a));
    }
    // The run's line replaces the earlier ones in the bottom pane, which the frame shows.
    ASSERT_EQ(doc->m_aBottomLines.size(), 1u);
    EXPECT_NE(doc->m_aBottomLines[0].find("DRC Test All"), std::string::npos);
    EXPECT_EQ(frame.bottomPaneShown, std::vector<bool>{true});
    EXPECT_TRUE(doc->m_bShowBottomPane);
  }
}

TEST_F(DocNetsTest, RebuildFromTracksJoinsThePinsATrackConnects) {
  CNetArray& nets = *doc->m_pNets;
  const int u1 = AddComponent(10 * kMm, 10 * kMm, 0);
  const int u2 = AddComponent(20 * kMm, 10 * kMm, 0);
  const int u3 = AddComponent(30 * kMm, 30 * kMm, 0);
  CNet& zero = *nets.GetNet(0);
  zero.AddTrack(10 * kMm, 10 * kMm, 20 * kMm, 10 * kMm, 1, zero.FindOrAddPen(30000));

  ASSERT_TRUE(nets.RebuildFromTracks(*doc));

  // One net for U1 and U2 with the track, one for U3 alone; the pads name them.
  ASSERT_EQ(nets.GetSize(), 3);
  EXPECT_NE(PadNet(u1), 0);
  EXPECT_EQ(PadNet(u1), PadNet(u2));
  EXPECT_NE(PadNet(u3), 0);
  EXPECT_NE(PadNet(u3), PadNet(u1));
  const CNet& joined = *nets.GetNet(PadNet(u1));
  EXPECT_EQ(joined.GetPinCount(), 2);
  EXPECT_EQ(joined.GetPointCount(), 2);
  EXPECT_EQ(nets.GetNet(0)->GetPointCount(), 0);
  EXPECT_EQ(nets.GetSelCount(), 0);
}

TEST_F(DocNetsTest, DeleteEmptyNetsRenumbersTheComponentPads) {
  CNetArray& nets = *doc->m_pNets;
  const int a = nets.AddNet("A");
  nets.AddNet("EMPTY");
  const int c = nets.AddNet("C");
  const int u1 = AddComponent(10 * kMm, 10 * kMm, a);
  const int u2 = AddComponent(20 * kMm, 10 * kMm, c);

  EXPECT_EQ(nets.DeleteEmptyNets(*doc), 1);

  ASSERT_EQ(nets.GetSize(), 3);
  EXPECT_EQ(nets.GetNetName(2), "C");
  EXPECT_EQ(PadNet(u1), a);
  EXPECT_EQ(PadNet(u2), 2);
  doc->RebuildNetPins();
  EXPECT_EQ(nets.GetNet(2)->GetPinCount(), 1);
}

TEST_F(DocNetsTest, ConnectPinsAsksTheFramesAddNetDialogAtTheRawMousePoint) {
  CNetArray& nets = *doc->m_pNets;
  const int u1 = AddComponent(10 * kMm, 10 * kMm, 0);
  nets.SetCurNet(0);
  doc->m_ptMouseRaw = CPoint(10 * kMm + 30000, 10 * kMm);

  // Cancel: nothing changes.
  EXPECT_FALSE(nets.ConnectPinsOnSpaceBarDown(*doc));
  EXPECT_EQ(frame.addNetProposals, std::vector<std::string>{"1"});
  EXPECT_EQ(nets.GetSize(), 1);

  frame.addNetAnswer = "CLK";
  frame.netComboFills.clear();
  EXPECT_TRUE(nets.ConnectPinsOnSpaceBarDown(*doc));
  ASSERT_EQ(nets.GetSize(), 2);
  EXPECT_EQ(PadNet(u1), 1);
  ASSERT_EQ(frame.netComboFills.size(), 1u);
  EXPECT_EQ(frame.netComboFills[0].first, (std::vector<std::string>{"Zero", "CLK"}));
  EXPECT_TRUE(doc->IsModified());

  // Far from the pin nothing is picked.
  doc->m_ptMouseRaw = CPoint(40 * kMm, 40 * kMm);
  EXPECT_FALSE(nets.ConnectPinsOnSpaceBarDown(*doc));
}

// A view that records its hints and, as the left pane, the to-do line it highlights.
class RecordingView : public DocView {
 public:
  explicit RecordingView(bool leftPane) : m_leftPane(leftPane) {}
  void OnDocumentUpdate(unsigned hint) override { hints.push_back(hint); }
  bool HighlightToDoLine(int line) override {
    if (!m_leftPane) return false;
    highlighted.push_back(line);
    return true;
  }
  std::vector<unsigned> hints;
  std::vector<int> highlighted;

 private:
  bool m_leftPane;
};

class RecordingRouter : public DocRouter, public INetRouter {
 public:
  int GetPathPointCount() const override { return 0; }
  INetRouter* GetNetRouter() override { return this; }
  bool RouteConnection(int, int, int, int, int, int) override { return false; }
  bool RouteAllWorkLayer() override { return ++workLayerRuns, true; }
  bool RouteAllTopBottom() override { return false; }
  int workLayerRuns = 0;
};

class RouterEngines : public DocEngines {
 public:
  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc&) override { return std::make_unique<RecordingRouter>(); }
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc&) override { return nullptr; }
};

TEST_F(DocNetsTest, ViewsAndRouterServeTheNetListAndAreNeutralWithoutThem) {
  RecordingView board(false), left(true);
  doc->AddView(&board);
  EXPECT_FALSE(doc->HighlightToDoLine(2));
  doc->AddView(&left);
  EXPECT_TRUE(doc->HighlightToDoLine(2));
  EXPECT_EQ(left.highlighted, std::vector<int>{2});
  doc->RedrawBoardViews();
  EXPECT_EQ(board.hints, std::vector<unsigned>{ID_VIEW_REDRAW});
  EXPECT_EQ(doc->GetRouter(), nullptr);
  EXPECT_FALSE(doc->m_pNets->RouteAllDefaultLayer(*doc));

  RouterEngines engines;
  env.engines = &engines;
  auto routed = MakeDoc();
  ASSERT_NE(routed->GetRouter(), nullptr);
  EXPECT_TRUE(routed->m_pNets->RouteAllDefaultLayer(*routed));
  EXPECT_EQ(static_cast<RecordingRouter*>(routed->m_pRouter.get())->workLayerRuns, 1);

  // No frame: no combo to fill, the Add Net dialog cancels, no bottom pane to show.
  env = DocEnvironment();
  auto bare = MakeDoc();
  std::string name = "1";
  EXPECT_FALSE(bare->RunAddNetDialog(name));
  bare->UpdateNetCombo();
  EXPECT_FALSE(bare->ShowBottomPane(true));
  EXPECT_FALSE(bare->HighlightToDoLine(0));
}

}  // namespace doc_nets_test
