// A design saved with its ratsnest shown opens with the ratsnest built and the to-do counts set;
// Route All straight after opening routes it, and UnRoute All gives the copper back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFixture.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

namespace open_route_test {

constexpr int kMm = 100000;

class OpenRouteTest : public DocTestBase {
 protected:
  OpenRouteTest() { env.engines = &engines; }

  // Two two-pin parts joined pin to pin by two nets, an old track of a third net between them.
  std::string SaveDesign() {
    auto d = MakeDoc();
    d->SetBoardRect(0, 0, 40 * kMm, 30 * kMm);
    CShapeLib& lib = *d->m_pCacheLib;
    CPadStackArray& ps = lib.GetPadStacks();
    const int tht = ps.AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                                   CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    const int shape = lib.AddShape("RES");
    lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(tht), 0);
    lib.AddShapePad(shape, 5 * kMm, 0, static_cast<uint16_t>(tht), 0);
    lib.UpdateShapeRect(shape);
    CComponentArray& comps = *d->m_pComponents;
    for (int i = 0; i < 2; ++i) {
      comps.AddNewWithShape(shape);
      comps.SetPos(i, 5 * kMm, (5 + 15 * i) * kMm);
      comps.SetText(i, 0, "R" + std::to_string(i + 1));
    }
    CNetArray& nets = *d->m_pNets;
    const int a = nets.AddNet("A"), b = nets.AddNet("B"), c = nets.AddNet("C");
    comps.RebuildNetPins();
    for (int pad = 0; pad < 2; ++pad) {
      comps.SetPadNet(0, pad, pad == 0 ? a : b);
      comps.SetPadNet(1, pad, pad == 0 ? a : b);
    }
    comps.RebuildNetPins();
    CNet& old = *nets.GetNet(c);
    old.SetPenTable({0, 30000});
    old.AddTrackPoint(25 * kMm, 2 * kMm, 1, 0);
    old.AddTrackPoint(25 * kMm, 28 * kMm, 1, 1);
    d->m_bRatsnestActive = true;
    const std::string path = (TestDir() / "Open.PCB").string();
    EXPECT_TRUE(d->OnSaveDocument(path));
    return path;
  }

  static std::vector<std::vector<NetRec>> Copper(const CKyraxDoc& d) {
    std::vector<std::vector<NetRec>> all;
    for (int n = 0; n < d.m_pNets->GetSize(); ++n) all.push_back(d.m_pNets->GetNet(n)->GetPoints());
    return all;
  }

  ProgramEngines engines;
};

TEST_F(OpenRouteTest, RouteAllStraightAfterOpeningRoutesAndUnroutesExactly) {
  const std::string path = SaveDesign();
  for (bool topAndBottom : {true, false}) {
    SCOPED_TRACE(topAndBottom ? "Route All TOP and BOT" : "Route All");
    auto d = MakeDoc();
    ASSERT_TRUE(d->OnOpenDocument(path, false));
    ASSERT_TRUE(d->m_bRatsnestActive);
    CNetArray& nets = *d->m_pNets;
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(nets.GetNet(n)->GetRatsnest().size(), 1u) << n;
      EXPECT_EQ(nets.GetNet(n)->GetToDo(), 2) << n;  // two pins, neither joined yet
    }
    EXPECT_EQ(nets.GetNet(3)->GetToDo(), 0);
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
