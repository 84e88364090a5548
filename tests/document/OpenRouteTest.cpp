// A design opens with its nets left to be numbered: the first use (a paint, the to-do list, the
// status line, Route All) numbers them, so stored sub-net words that are stale never show, and a
// design whose words are current saves again byte for byte. Route All straight after opening
// routes the ratsnest, and UnRoute All gives the copper back exactly.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "TwoPartsDesign.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "nets/NetArray.h"
#include "platform/RasterSurface.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace open_route_test {

class OpenRouteTest : public DocTestBase {
 protected:
  OpenRouteTest() { env.engines = &engines; }

  // The two-parts design saved; stale sub-net words with `staleWord` > 0.
  std::string SaveDesign(bool joinA = false, int staleWord = 0) {
    auto d = MakeDoc();
    BuildTwoPartsDesign(*d, joinA, staleWord);
    const std::string path = (TestDir() / (staleWord > 0 ? "Stale.PCB" : "Open.PCB")).string();
    EXPECT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    return path;
  }

  static std::vector<std::vector<NetRec>> Copper(const CKyraxDoc& d) {
    std::vector<std::vector<NetRec>> all;
    for (int n = 0; n < d.m_pNets->GetSize(); ++n) all.push_back(d.m_pNets->GetNet(n)->GetPoints());
    return all;
  }

  ProgramEngines engines;
};

void PaintOnce(CKyraxDoc& d) {
  QuietViewHost host;
  CKyraxView view(d, host);
  view.OnSize(400, 300, 400, 300);
  RasterSurface frame;
  view.Paint(frame, CRect(0, 0, 400, 300));
}

TEST_F(OpenRouteTest, StaleStoredSubNetsGiveWayToFreshNumbersAtTheFirstUse) {
  const std::string path = SaveDesign(true, 9);
  struct Use {
    const char* name;
    std::function<void(CKyraxDoc&)> run;
    bool allNets;  // the use numbers every net, not only the current one
    int totalToDo;  // of the to-do list, when the use builds it; else -1
  };
  const Use uses[] = {
      {"first paint", PaintOnce, true, 2},
      {"to-do list", [](CKyraxDoc& d) { d.m_pNets->UpdateSubNets(); }, true, 2},
      // Net A made current shows its to-do count in the status line.
      {"status line", [](CKyraxDoc& d) { d.m_pNets->SetCurNet(1); }, false, -1},
      {"Route All", [](CKyraxDoc& d) { d.m_pNets->RouteAllDefaultLayer(d); }, true, -1},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(path), false));
    CNetArray& nets = *d->m_pNets;
    ASSERT_EQ(nets.GetCurNetIndex(), 0);
    const CNet& a = *nets.GetNet(1);
    ASSERT_EQ(a.GetPointCount(), 3);
    // Nothing is numbered by the open itself.
    EXPECT_TRUE(a.IsSubNetsDirty());
    EXPECT_EQ(a.GetPointSubNet(0), 9);
    use.run(*d);
    // Net A: both pins and the track joining them make one island, numbered 1.
    EXPECT_FALSE(a.IsSubNetsDirty());
    EXPECT_EQ(a.GetSubNetCount(), 1);
    EXPECT_EQ(a.GetToDo(), 0);
    for (int i = 0; i < a.GetPointCount(); ++i) EXPECT_EQ(a.GetPointSubNet(i), a.GetPinSubNet(0)) << i;
    EXPECT_EQ(a.GetPinSubNet(1), a.GetPinSubNet(0));
    if (use.totalToDo >= 0) {
      EXPECT_EQ(nets.GetTotalToDo(), use.totalToDo);  // net B's two lone pins
    }
    if (!use.allNets) continue;
    // Net C's track touches no pin: island 0, whatever was stored.
    const CNet& c = *nets.GetNet(3);
    for (int i = 0; i < c.GetPointCount(); ++i) EXPECT_EQ(c.GetPointSubNet(i), 0) << i;
    EXPECT_FALSE(nets.GetNet(2)->IsSubNetsDirty());
  }
}

TEST_F(OpenRouteTest, ADesignWithCurrentSubNetsSavesAgainByteForByteAfterItsFirstUse) {
  // A design this program wrote, opened and saved as a user would: its words are current.
  std::string path = SaveDesign(true);
  std::vector<std::string> saved;
  for (const char* name : {"First.PCB", "Again.PCB"}) {
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(path), false));
    PaintOnce(*d);
    EXPECT_EQ(d->m_pNets->GetTotalToDo(), 2);  // net B's two lone pins
    for (int n = 1; n < d->m_pNets->GetSize(); ++n) EXPECT_FALSE(d->m_pNets->GetNet(n)->IsSubNetsDirty()) << n;
    path = (TestDir() / name).string();
    ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    saved.push_back(ReadText(path));
  }
  EXPECT_EQ(saved[1], saved[0]);
}

TEST_F(OpenRouteTest, RouteAllStraightAfterOpeningRoutesAndUnroutesExactly) {
  const std::string path = SaveDesign();
  for (bool topAndBottom : {true, false}) {
    SCOPED_TRACE(topAndBottom ? "Route All TOP and BOT" : "Route All");
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(path), false));
    ASSERT_TRUE(d->m_bRatsnestActive);
    CNetArray& nets = *d->m_pNets;
    // Nothing joined yet: the router itself has to bring the ratsnest up to date.
    for (int n = 1; n <= 2; ++n) EXPECT_TRUE(nets.GetNet(n)->IsRatsnestDirty()) << n;
    const auto opened = Copper(*d);

    if (topAndBottom) {
      ASSERT_TRUE(nets.RouteAllTopBot(*d));
    } else {
      ASSERT_TRUE(nets.RouteAllDefaultLayer(*d));
    }
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(nets.GetNet(n)->GetToDo(), 0) << n;
      EXPECT_TRUE(nets.GetNet(n)->GetRatsnest().empty()) << n;
    }
    EXPECT_NE(Copper(*d), opened);
    nets.UnRouteAll(*d);
    EXPECT_EQ(Copper(*d), opened);
    for (int n = 1; n <= 2; ++n) EXPECT_EQ(nets.GetNet(n)->GetRatsnest().size(), 1u) << n;
  }
}

}  // namespace open_route_test
