// A whole session in the real windows: a new design, two parts from the starter library, a track
// between two of their pins on the top side with a via to the bottom, undo and redo, save, close,
// reopen, and the same copper; a screenshot of the reopened design in the test output.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "dialogs/NewDesign.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"

namespace fs = std::filesystem;

namespace end_to_end_test {


using CopperPoint = std::tuple<int, int, int, int, bool>;  // x, y, layer, pen, pad point

// Every point of every net: the copper of the design.
std::vector<std::vector<CopperPoint>> Copper(const CKyraxDoc& doc) {
  std::vector<std::vector<CopperPoint>> all;
  for (int i = 0; i < doc.m_pNets->GetSize(); ++i) {
    const CNet& net = *doc.m_pNets->GetNet(i);
    std::vector<CopperPoint> points;
    for (int k = 0; k < net.GetPointCount(); ++k) {
      const NetRec& p = net.GetPoint(k);
      points.emplace_back(p.x, p.y, p.GetLayer(), p.GetPen(), p.IsPadPoint());
    }
    all.push_back(std::move(points));
  }
  return all;
}

int Count(const std::vector<std::vector<CopperPoint>>& copper, bool pad, int layer) {
  int n = 0;
  for (const auto& net : copper)
    for (const auto& [x, y, l, pen, isPad] : net)
      if (isPad == pad && (pad || (pen > 0 && l == layer))) ++n;
  return n;
}

class EndToEndTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("E2E");
  }
  bool Undo() {
    if (router_.IsHandled(ID_EDIT_UNDO)) return router_.Send(ID_EDIT_UNDO);
    doc_->Undo();
    return true;
  }
  bool Redo() {
    if (router_.IsHandled(ID_EDIT_REDO)) return router_.Send(ID_EDIT_REDO);
    doc_->Redo();
    return true;
  }
};

TEST_F(EndToEndTest, NewDesignPartsTrackWithViaUndoRedoSaveAndReopen) {
  // A new design, as File/New makes it.
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  const std::string path = doc_->GetPathName().Bytes();
  ASSERT_FALSE(path.empty());
  // Two parts from the starter library, each placed with a click where the mouse is.
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_EQ(comps.GetSize(), 2);

  // A track from pin 1 of U1 on the top side, a via half way, on to pin 8 of U2 on the bottom.
  doc_->SetCurLayer(1);
  doc_->SetDrcActive(false);
  ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
  const CPoint pinA = doc_->BoardToPixel(comps.GetPadPos(0, 0));
  const CPoint pinB = doc_->BoardToPixel(comps.GetPadPos(1, comps.GetPadCount(1) - 1));
  // Clear of the other pins: well above the parts' pin rows.
  const CPoint bend(pinA.x, std::min(pinA.y, pinB.y) - 80);
  const CPoint viaAt((pinA.x + pinB.x) / 2, bend.y);
  const auto empty = Copper(*doc_);
  Click(pinA);
  ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
  Mouse(wxEVT_MOTION, bend);
  Click(bend);
  Mouse(wxEVT_MOTION, viaAt);
  Char('v');
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->GetCurLayer() == 2; }, 3000)) << "no via, no change of side";
  // On the bottom side the track goes on from the via.
  if (doc_->IsEditState(1)) Click(viaAt);
  ASSERT_TRUE(doc_->IsEditState(2));
  Mouse(wxEVT_MOTION, pinB);
  Click(pinB);
  if (doc_->IsEditState(2)) KeyDown(WXK_RETURN);  // the pin may have ended the track already
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(1); }, 3000));
  const auto drawn = Copper(*doc_);
  EXPECT_GT(Count(drawn, false, 1), Count(empty, false, 1));
  EXPECT_GT(Count(drawn, false, 2), Count(empty, false, 2));
  EXPECT_EQ(Count(drawn, true, 0), Count(empty, true, 0) + 1);

  // Undo takes the last step back, redo brings it again.
  ASSERT_TRUE(Undo());
  EXPECT_NE(Copper(*doc_), drawn);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Copper(*doc_), drawn);

  // Save, close, reopen: the same parts and copper.
  ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
  EXPECT_FALSE(doc_->IsModified());
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path)));
    doc->SetTitle();
    Show(std::move(doc));
  }
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
  EXPECT_EQ(Copper(*doc_), drawn);

  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  board_->Refresh(false);
  board_->Update();
  RunEventsUntil([] { return false; }, 200);
  const wxImage shot = CaptureWindow(frame_).ConvertToImage();
  EXPECT_TRUE(shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/end-to-end.png", wxBITMAP_TYPE_PNG));
}

}  // namespace end_to_end_test
