// A design opened in its window shows the sub-nets, ratsnest and to-do list of fresh numbering,
// whatever sub-net words its file stored: the window's first paint numbers the nets the open left.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "document/TwoPartsDesign.h"
#include "nets/NetArray.h"
#include "ui/DesignPanes.h"

namespace open_design_gui_test {

class OpenDesignGuiTest : public FrameFixture {};

TEST_F(OpenDesignGuiTest, StoredSubNetWordsThatAreStaleNeverShow) {
  // Two parts joined by two nets, net A routed from pin to pin, net B not, an old track of net C, the
  // ratsnest shown, and every point's stored sub-net word made stale.
  const std::string stale = (temp_.Path() / "Stale words.PCB").string();
  {
    auto d = std::make_unique<CKyraxDoc>(env_);
    BuildTwoPartsDesign(*d, true, 9);
    ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(stale)));
  }
  // The same file numbered from scratch.
  auto fresh = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(fresh->OnOpenDocument(PathName::FromDesktop(stale)));
  CNetArray& want = *fresh->m_pNets;
  want.RebuildConnections();
  want.BuildToDoList();
  ASSERT_GT(want.GetTotalToDo(), 0);

  frame_->m_bShowLeftPane = true;
  OpenDesign(stale);
  const CNetArray& shown = *doc_->m_pNets;
  ASSERT_EQ(shown.GetSize(), want.GetSize());
  int points = 0;
  for (int n = 1; n < shown.GetSize(); ++n) {
    const CNet& got = *shown.GetNet(n);
    const CNet& net = *want.GetNet(n);
    EXPECT_EQ(got.GetPoints(), net.GetPoints()) << got.GetName();
    EXPECT_EQ(got.GetPins(), net.GetPins()) << got.GetName();
    EXPECT_EQ(got.GetRatsnest(), net.GetRatsnest()) << got.GetName();
    EXPECT_EQ(got.GetToDo(), net.GetToDo()) << got.GetName();
    points += got.GetPointCount();
  }
  ASSERT_GT(points, 0);

  // The track tool's to-do list in the left pane.
  ASSERT_TRUE(router_.Send(ID_TRACKS_EDIT));
  doc_->UpdateAllViews(0);
  EXPECT_EQ(shown.GetToDoLines(), want.GetToDoLines());
  EXPECT_EQ(window_->GetLeftPane()->GetModel().GetTotalLine(), "Total: " + std::to_string(want.GetTotalToDo()));
  // The picture: the whole board, net B's ratsnest line between its two pins.
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  Repaint();
  SettledScreenshot(frame_, "open-design-stale-sub-nets");
}

}  // namespace open_design_gui_test
