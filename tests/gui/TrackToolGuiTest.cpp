// The track tools and the part tools on routed copper in a design window: the clicks, the context
// menu's commands and the status line as the user meets them in the board view.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <utility>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "ShapeOutline.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "document/TwoPartsDesign.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/EditDialogsWx.h"
#include "ui/PenDlg.h"
#include "view/KyraxView.h"

namespace track_tool_gui_test {

constexpr int kMm = 100000;
constexpr int kNetA = 1, kNetB = 2, kNetC = 3;

class TrackToolGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // R1 (pads at 5,5 and 10,5 mm) and R2 (5,20 and 10,20) joined by the unrouted nets A and B;
    // net C's track runs down at x 25 mm on the top side.
    const std::string path = (temp_.Path() / "Tracks.PCB").string();
    {
      auto d = std::make_unique<CKyraxDoc>(env_);
      BuildTwoPartsDesign(*d);
      // R1 and R2 in from the board's edges: R1's pads at 10,8 and 15,8 mm, R2's at 10,22 and 15,22.
      CComponentArray& comps = *d->m_pComponents;
      // An outline round the pads gives the parts a body the mouse can take.
      CShapeLib& lib = *d->m_pCacheLib;
      const int shape = comps.GetShapeIndex(0);
      if (lib.GetPens().size() < 2) lib.GetPens() = {0, 20000};
      AddOutlinePolyline(*lib.GetShape(shape), {{-15 * kMm / 10, -15 * kMm / 10}, {65 * kMm / 10, -15 * kMm / 10},
                                                {65 * kMm / 10, 15 * kMm / 10}, {-15 * kMm / 10, 15 * kMm / 10},
                                                {-15 * kMm / 10, -15 * kMm / 10}});
      lib.UpdateShapeRect(shape);
      comps.SetPos(0, 10 * kMm, 8 * kMm);
      comps.SetPos(1, 10 * kMm, 22 * kMm);
      comps.RebuildNetPins();
      // Net B routed from pad 2 of R1 down to pad 2 of R2; net A has a loose track on the bottom
      // side that runs under net C's.
      CNetArray& nets = *d->m_pNets;
      CNet& b = *nets.GetNet(kNetB);
      b.SetPenTable({0, 30000});
      b.AddTrackPoint(15 * kMm, 8 * kMm, 1, 0);
      b.AddTrackPoint(18 * kMm, 15 * kMm, 1, 1);
      b.AddTrackPoint(15 * kMm, 22 * kMm, 1, 1);
      CNet& a = *nets.GetNet(kNetA);
      a.SetPenTable({0, 30000});
      a.AddTrackPoint(20 * kMm, 26 * kMm, 2, 0);
      a.AddTrackPoint(35 * kMm, 26 * kMm, 2, 1);
      nets.RebuildConnections();
      ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    }
    OpenDesign(path);
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen(); }));
    ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
    doc_->m_pGrids->SetCurSnap(false);
    doc_->SetAutoPan(false);  // the pixels keep their board points
    doc_->SetCurLayer(1);
  }

  CPoint Pixel(int xMm, int yMm) const { return doc_->BoardToPixel(CPoint(xMm * kMm, yMm * kMm)); }
  // The board points of a net's copper, in list order.
  std::vector<CPoint> Track(int net) const {
    std::vector<CPoint> points;
    const CNet& n = *doc_->m_pNets->GetNet(net);
    for (int i = 0; i < n.GetPointCount(); ++i) points.push_back(n.GetPointPos(i));
    return points;
  }
  void Shot(const std::string& name) {
    Repaint();
    CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
  }
  std::string StatusLine() {
    // The bar takes its texts in a call after the handler: on a loaded machine that may wait a while.
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000);
    return frame_->GetStatusBar()->GetStatusText(0).utf8_string();
  }
};

// Tracks/Add from pad 1 of R1 round two corners: End Mode of the context menu keeps the track up
// to the last click, wherever the pointer went to open the menu.
TEST_F(TrackToolGuiTest, EndModeOfTheContextMenuKeepsTheTrackUpToTheLastClick) {
  const std::vector<CPoint> before = Track(kNetA);
  for (const bool mode45 : {false, true}) {
    SCOPED_TRACE(mode45 ? "45-degree elbows" : "straight segments");
    doc_->m_bPenstyle45 = mode45;
    ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
    Click(Pixel(10, 8));
    ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
    ASSERT_EQ(doc_->GetCurNetIndex(), kNetA);
    std::vector<CPoint> clicked{{10 * kMm, 8 * kMm}};
    for (const CPoint at : {Pixel(5, 8), Pixel(5, 14), Pixel(8, 14)}) {
      Click(at);
      clicked.push_back(doc_->m_ptCursor);
    }
    // The right button a little aside opens the menu.
    Mouse(wxEVT_MOTION, Pixel(9, 17));
    const std::vector<unsigned> menu = board_->GetView().ContextMenuItems();
    ASSERT_FALSE(menu.empty());
    ASSERT_EQ(menu.front(), ID_EDIT_END_MODE);
    ASSERT_TRUE(router_.Send(ID_EDIT_END_MODE));
    EXPECT_TRUE(doc_->IsEditState(1));
    std::vector<CPoint> drawn = Track(kNetA);
    ASSERT_GE(drawn.size(), before.size());
    drawn.erase(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // Every click is a corner of the track (45-degree elbows may lie between), and the track ends
    // at the last one.
    auto corner = drawn.begin();
    for (const CPoint& p : clicked) {
      corner = std::find(corner, drawn.end(), p);
      EXPECT_NE(corner, drawn.end()) << "no corner at the click at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(drawn.back(), clicked.back());
    Shot(mode45 ? "track-end-mode-45.png" : "track-end-mode.png");
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    EXPECT_EQ(Track(kNetA), before);
  }
}

// Undo while a track follows the mouse takes back the run under way and ends it: an Escape or more clicks after it
// leave the copper finished before as it was (they used to take the last segment of net A's track, or join to it).
TEST_F(TrackToolGuiTest, UndoWhileATrackFollowsTheMouseTakesBackTheRunAndNothingElse) {
  const std::vector<CPoint> before = Track(kNetA);
  ASSERT_FALSE(before.empty());
  doc_->MarkSaved();
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape after the undo" : "a new run after the undo");
    ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
    Click(Pixel(10, 8));
    ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
    Click(Pixel(5, 8));
    Click(Pixel(5, 14));
    const CPoint lastClick = doc_->m_ptCursor;
    Mouse(wxEVT_MOTION, Pixel(8, 16));
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    EXPECT_EQ(Track(kNetA), before);
    EXPECT_TRUE(doc_->IsEditState(1)) << "the tool still draws the run the undo took back";
    // Redo brings back the run as clicked: the segment that only followed the pointer was never laid.
    ASSERT_TRUE(router_.Send(ID_EDIT_REDO));
    EXPECT_EQ(Track(kNetA).back(), lastClick) << "Redo laid the segment that followed the pointer";
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    EXPECT_EQ(Track(kNetA), before);
    if (escape) {
      KeyDown(WXK_ESCAPE);
      EXPECT_EQ(Track(kNetA), before);
      EXPECT_FALSE(doc_->IsModified());
      continue;
    }
    // A new run from the same pad: net A's old track keeps every point.
    Click(Pixel(10, 8));
    Click(Pixel(5, 8));
    ASSERT_TRUE(router_.Send(ID_EDIT_END_MODE));
    const std::vector<CPoint> after = Track(kNetA);
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the run joined to the old track";
  }
}

// The pen dialog opened from the run's own menu while a track is drawn: Cancel leaves the run as it was and going on,
// OK leaves it going on in the new width; either way, when the run ends, one Undo takes back the whole run.
TEST_F(TrackToolGuiTest, ThePenDialogOpenedMidRunKeepsTheRun) {
  const std::vector<CPoint> before = Track(kNetA);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
    Click(Pixel(10, 8));
    ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
    Click(Pixel(5, 8));
    Click(Pixel(5, 14));
    const std::vector<CPoint> drawn = Track(kNetA);
    ASSERT_GT(drawn.size(), before.size());
    const std::vector<uint32_t> pens = doc_->m_pNets->GetNet(kNetA)->GetPenTable();
    const std::vector<uint32_t> standard = doc_->m_pNets->GetNet(0)->GetPenTable();
    {
      DialogScript<PenDlg> play([ok](PenDlg& dlg) {
        if (!ok) {
          dlg.New("0.5");  // changed in the dialog, then given up
          return wxID_CANCEL;
        }
        dlg.Pick(static_cast<int>(dlg.List()->GetCount()) - 1);
        return wxID_OK;
      });
      ASSERT_TRUE(router_.Send(ID_SETTINGS_SELECT_PEN));
    }
    EXPECT_EQ(Track(kNetA), drawn) << "the dialog changed the run's corners";
    if (!ok) {
      EXPECT_EQ(doc_->m_pNets->GetNet(kNetA)->GetPenTable(), pens) << "Cancel kept a width the dialog added";
      EXPECT_EQ(doc_->m_pNets->GetNet(0)->GetPenTable(), standard) << "Cancel kept a width the dialog added";
    }
    EXPECT_TRUE(doc_->IsEditState(2)) << "the run ended";
    Click(Pixel(8, 14));
    const CPoint corner = doc_->m_ptCursor;
    ASSERT_TRUE(router_.Send(ID_EDIT_END_MODE));
    ASSERT_EQ(Track(kNetA).back(), corner) << "the run did not go on after the dialog";
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    EXPECT_EQ(Track(kNetA), before) << "one Undo does not take back the whole run";
  }
}

// The pen dialog opened while the tool holds an edit (a track run, a line run, a copy at the pointer) changes the
// design at once: each width picked goes to what the edit holds, a new width joins the tables, a changed one is
// changed everywhere. Cancel gives back the whole design as the dialog found it, and the edit goes on.
TEST_F(TrackToolGuiTest, ThePenDialogCancelledDuringAnEditPutsBackEverythingItChanged) {
  // A graphic line and a text, for the copy to take along.
  doc_->m_pLines->StartPolyline(20 * kMm, 12 * kMm, 30 * kMm, 12 * kMm, 21, 1, 0);
  CKyraxText text;
  text.SetText("T1");
  text.SetLayer(21);
  text.SetPos(CPoint(20 * kMm, 16 * kMm));
  text.SetWidth(20000);
  doc_->m_pTexts->AddText(&text);
  doc_->SelectAll(false);
  struct Case {
    const char* what;
    int layer;
    std::function<void()> start;
    int editState;
  };
  const Case cases[] = {
      {"a track run", 1,
       [this] {
         ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
         Click(Pixel(10, 8));
         Click(Pixel(5, 8));
         Click(Pixel(5, 14));
       },
       2},
      {"a line run", 21,
       [this] {
         ASSERT_TRUE(router_.Send(ID_LINES_ADD));
         Click(Pixel(20, 20));
         Click(Pixel(25, 20));
         Click(Pixel(25, 24));
       },
       2},
      {"a copy at the pointer", 1,
       [this] {
         ASSERT_TRUE(router_.Send(ID_BOARD_SELECTION_TOOL));
         ASSERT_GT(doc_->SelectAll(true), 0);
         ASSERT_TRUE(router_.Send(ID_EDIT_COPY_SELECTION));
         Mouse(wxEVT_MOTION, Pixel(12, 12));
       },
       CKyraxView::kEditCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_->SetCurLayer(c.layer);
    ASSERT_NO_FATAL_FAILURE(c.start());
    ASSERT_TRUE(doc_->IsEditState(c.editState)) << "no edit held";
    ASSERT_TRUE(doc_->HoldsAnEditStep());
    const int selected = doc_->GetSelCount();
    const std::unique_ptr<CUndo> before = doc_->TakeUndoSnapshot();
    bool changed = false;
    {
      DialogScript<PenDlg> play([&](PenDlg& dlg) {
        for (int line = 0; line < static_cast<int>(dlg.List()->GetCount()); ++line) dlg.Pick(line);
        dlg.New("0.7");
        const std::vector<CPenDlg::Line>& lines = dlg.Model().Lines();
        const auto added = std::find_if(lines.begin(), lines.end(),
                                        [](const CPenDlg::Line& l) { return l.width == MmToUnits(0.7); });
        EXPECT_NE(added, lines.end()) << "the new width is not listed";
        if (added != lines.end()) {
          dlg.Pick(static_cast<int>(added - lines.begin()));
          dlg.Change("0.75");
        }
        changed = !before->SameDesign(*doc_);
        return wxID_CANCEL;
      });
      ASSERT_TRUE(router_.Send(ID_SETTINGS_SELECT_PEN));
    }
    EXPECT_TRUE(changed) << "the dialog changed nothing to put back";
    EXPECT_TRUE(before->SameDesign(*doc_)) << "Cancel left a change of the dialog";
    EXPECT_TRUE(doc_->IsEditState(c.editState)) << "the edit ended";
    EXPECT_TRUE(doc_->HoldsAnEditStep());
    EXPECT_EQ(doc_->GetSelCount(), selected);
    for (int i = 0; i < 2; ++i) KeyDown(WXK_ESCAPE);
    doc_->SelectAll(false);
  }
}

// The same for a graphic line drawn corner by corner: Undo takes back the run under way and ends it, and a new run
// after it starts on its own instead of going on from a corner the undo took back.
TEST_F(TrackToolGuiTest, UndoWhileALineIsDrawnTakesBackTheRunAndNothingElse) {
  doc_->SetCurLayer(21);  // a copper work layer disables the line tools
  ASSERT_TRUE(router_.Send(ID_LINES_ADD));
  const auto lines = [this] {
    std::vector<std::pair<CPoint, int>> out;
    for (int i = 0; i < doc_->m_pLines->GetSize(); ++i) out.emplace_back(doc_->m_pLines->GetPoint(i), doc_->m_pLines->GetPen(i));
    return out;
  };
  Click(Pixel(20, 10));
  Click(Pixel(25, 10));
  ASSERT_TRUE(router_.Send(ID_EDIT_END_MODE));
  const auto before = lines();
  ASSERT_GE(before.size(), 2u) << "no line was drawn";
  Click(Pixel(20, 14));
  Click(Pixel(25, 14));
  Click(Pixel(25, 18));
  Mouse(wxEVT_MOTION, Pixel(28, 20));
  ASSERT_GT(lines().size(), before.size());
  ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
  EXPECT_EQ(lines(), before);
  EXPECT_TRUE(doc_->IsEditState(1)) << "the tool still draws the run the undo took back";
  Click(Pixel(30, 10));
  Click(Pixel(32, 10));
  ASSERT_TRUE(router_.Send(ID_EDIT_END_MODE));
  const auto after = lines();
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the new run changed the line before";
}

// Delete Segments and Delete Tracks take copper on the work layer only. A click on net A's track on
// the bottom side while the top is the work layer deletes nothing and says where the track is;
// with the bottom as work layer the same click deletes it. Where net C's top track runs over it,
// the click takes net C's.
TEST_F(TrackToolGuiTest, DeleteToolsSayWhichNetAndLayerTheCopperOnAnotherLayerIsOn) {
  struct Case {
    unsigned tool;
    const char* what;
  };
  const std::vector<CPoint> a = Track(kNetA);
  const std::vector<CPoint> c = Track(kNetC);
  std::string bottom = doc_->GetLayers().GetLayerName(2);
  bottom.erase(0, bottom.find_first_not_of(' '));
  ASSERT_FALSE(bottom.empty());
  for (const Case& k : {Case{ID_TRACKS_DELETE_SEGMENTS, "segment"}, Case{ID_TRACKS_DELETE, "track"}}) {
    SCOPED_TRACE(k.what);
    doc_->SetCurLayer(1);
    ASSERT_TRUE(router_.Send(k.tool));
    Click(Pixel(30, 26));
    EXPECT_EQ(Track(kNetA), a);
    EXPECT_EQ(doc_->m_strStatus, "The " + std::string(k.what) + " under the cursor is on net A, layer " + bottom +
                                     ": choose that layer to delete it");
    EXPECT_EQ(StatusLine(), doc_->m_strStatus);
    Shot(std::string("delete-other-layer-") + k.what + ".png");
    CaptureWindow(frame_->GetStatusBar())
        .ConvertToImage()
        .SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/delete-other-layer-" + k.what + "-status.png", wxBITMAP_TYPE_PNG);
    // Nothing under the pointer on any layer: nothing is said of another layer.
    Click(Pixel(30, 18));
    EXPECT_EQ(doc_->m_strStatus.find("choose that layer"), std::string::npos) << doc_->m_strStatus;

    // On the top side net C's track lies over net A's: the top one goes.
    Click(Pixel(25, 26));
    EXPECT_NE(Track(kNetC), c);
    EXPECT_EQ(Track(kNetA), a);
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    ASSERT_EQ(Track(kNetC), c);

    doc_->SetCurLayer(2);
    Click(Pixel(30, 26));
    EXPECT_TRUE(Track(kNetA).empty());
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    ASSERT_EQ(Track(kNetA), a);
  }
}

// A routed part turned from the context menu while Move/Rotate carries it, or turned or mirrored by
// a tool chosen in that menu, keeps its tracks on its pads: the track ends are the pad centres afterwards and the design-rule test finds
// nothing.
struct PartCase {
  const char* name;
  unsigned command;
  bool whileMoving;  // chosen while Move/Rotate carries R1, else a tool chosen in the ready menu
  int rotation;      // R1's rotation afterwards
  bool mirrored;
};

class TurnRoutedPartGuiTest : public TrackToolGuiTest, public ::testing::WithParamInterface<PartCase> {};

TEST_P(TurnRoutedPartGuiTest, TheTracksStayOnThePads) {
  const PartCase& k = GetParam();
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_TRUE(router_.Send(ID_TOOLS_DRC_TEST_ALL));
  ASSERT_EQ(doc_->m_pNets->GetErrorCount(), 0) << "the design is not clean to begin with";
  const std::vector<CPoint> b = Track(kNetB);

  ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
  doc_->SetCurLayer(0);  // the pick sees the part on either side
  // R1's placement point is its pad 1, which no track leaves.
  const CPoint r1 = doc_->BoardToPixel(comps.GetPos(0));
  if (k.whileMoving) {
    Click(r1);
    ASSERT_TRUE(doc_->IsEditState(2)) << "the click did not pick R1";
  }
  const std::vector<unsigned> menu = board_->GetView().ContextMenuItems();
  EXPECT_NE(std::find(menu.begin(), menu.end(), k.command), menu.end());
  {
    DialogScript<RotationDlg> play([](RotationDlg& dlg) {
      dlg.Degrees()->SetValue("90");
      return wxID_OK;
    });
    ASSERT_TRUE(router_.Send(k.command));
  }
  // Moving: the click drops R1 where it was. A tool of the menu: the click applies it to R1.
  Click(r1);
  ASSERT_TRUE(doc_->IsEditState(1));
  EXPECT_EQ(comps.GetRotation(0), k.rotation);
  EXPECT_EQ(comps.IsMirrored(0), k.mirrored);
  doc_->SetCurLayer(1);  // the copper shown again
  Shot(std::string("routed-part-") + k.name + ".png");

  // Pad 2 of R1 carries net B's track start; the corner and the end at R2 stay.
  const std::vector<CPoint> after = Track(kNetB);
  ASSERT_EQ(b.size(), 3u);
  ASSERT_EQ(after.size(), b.size());
  EXPECT_EQ(after.front(), comps.GetPadPos(0, 1));
  EXPECT_NE(after.front(), b.front());
  EXPECT_EQ(std::vector<CPoint>(after.begin() + 1, after.end()), std::vector<CPoint>(b.begin() + 1, b.end()));
  EXPECT_EQ(after.back(), comps.GetPadPos(1, 1));
  ASSERT_TRUE(router_.Send(ID_TOOLS_DRC_TEST_ALL));
  EXPECT_EQ(doc_->m_pNets->GetErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ContextMenu, TurnRoutedPartGuiTest,
                         ::testing::Values(PartCase{"RotateDialog", 32821, true, 90000, false},
                                           PartCase{"Rotate90", 32820, true, 90000, false},
                                           PartCase{"Rotate90Tool", ID_COMP_ROTATE_90, false, 90000, false},
                                           PartCase{"MirrorTool", ID_COMP_MIRROR, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace track_tool_gui_test
