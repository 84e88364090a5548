// What the board view draws while the user works, read from the program's own pictures: the back
// buffer the board is rendered into and the frame the view last painted. Real windows, the
// command router and real X input.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "model/Pour.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/WxIds.h"

namespace board_draw_gui_test {


class BoardDrawGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    frame_->m_bShowLeftPane = true;
    env_.engines = &engines_;
    DocEnvironment::Install(&env_);
    OpenDesign();
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen(); }));
    frame_->Raise();
    ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
    Repaint();
  }

  CKyraxView& View() { return board_->GetView(); }
  const RasterSurface& Back() { return View().GetBackBuffer(); }
  const RasterSurface& Frame() { return board_->GetFrameSurface(); }

  // Paints now (rebuilding when the document asks) and waits for the paint.
  void Repaint() {
    int paints = 0;
    auto count = [&paints](wxPaintEvent& e) {
      ++paints;
      e.Skip();
    };
    board_->Bind(wxEVT_PAINT, count);
    board_->Refresh(false);
    board_->Update();
    RunEventsUntil([&] { return paints > 0 && !doc_->m_bRebuildBackBuffer; }, 3000);
    board_->Unbind(wxEVT_PAINT, count);
  }

  // The real pointer onto a client pixel of the board view, until the view has seen it there.
  bool MouseTo(wxPoint p) {
    const auto arrived = [&] { return doc_->m_ptMouseRaw == doc_->PixelToBoard(p.x, p.y); };
    sim_.MouseMove(board_->ClientToScreen(p));
    if (RunEventsUntil(arrived, 1500)) return true;
    sim_.MouseMove(board_->ClientToScreen(p + wxPoint(3, 3)));
    RunEventsUntil([] { return false; }, 100);
    sim_.MouseMove(board_->ClientToScreen(p));
    return RunEventsUntil(arrived, 3000);
  }
  void ClickHere() {
    int ups = 0;
    auto count = [&ups](wxMouseEvent& e) {
      ++ups;
      e.Skip();
    };
    board_->Bind(wxEVT_LEFT_UP, count);
    sim_.MouseClick();
    RunEventsUntil([&] { return ups > 0; }, 3000);
    board_->Unbind(wxEVT_LEFT_UP, count);
  }
  wxPoint BoardPixel(int fx, int fy) {
    const CPoint p = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * fx / 16, doc_->GetBoardHeight() * fy / 16));
    return wxPoint(p.x, p.y);
  }
  // Pixels of a square around p where two pictures differ.
  static int Differences(const RasterSurface& a, const RasterSurface& b, wxPoint p, int r) {
    int n = 0;
    for (int y = p.y - r; y <= p.y + r; ++y)
      for (int x = p.x - r; x <= p.x + r; ++x)
        if (x >= 0 && y >= 0 && x < a.Width() && y < a.Height() && x < b.Width() && y < b.Height() &&
            a.Pixel(x, y) != b.Pixel(x, y))
          ++n;
    return n;
  }
  // The frame as it is now, once the windows have settled.
  void SaveShot(const std::string& name) {
    RunEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name,
                                                                 wxBITMAP_TYPE_PNG));
  }
  void Shot(const std::string& name) {
    Repaint();
    RunEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name,
                                                                 wxBITMAP_TYPE_PNG));
  }

  // The picture the view shows now against the board drawn anew in the same state: whatever the
  // back buffer holds of an earlier position shows as a difference.
  int StaleDifferences() {
    Repaint();
    const RasterSurface shown = Frame();
    View().Redraw(true);
    Repaint();
    const wxPoint middle(shown.Width() / 2, shown.Height() / 2);
    return Differences(shown, Frame(), middle, std::max(shown.Width(), shown.Height()));
  }

  ProgramEngines engines_;
  wxUIActionSimulator sim_;
};

TEST_F(BoardDrawGuiTest, PadTextsAndMarksGoWithTheCarriedPart) {
  LoadShapeLibrary(StarterLibrary());
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  doc_->m_bSubnetMark = true;
  doc_->SetAutoPan(false);
  CComponentArray& comps = *doc_->m_pComponents;
  const wxPoint start = BoardPixel(6, 6);
  struct Case {
    const char* name;
    unsigned tool;
    int infoMode;
  } cases[] = {{"move", ID_COMP_MOVE_ROTATE, 1}, {"move", ID_COMP_MOVE_ROTATE, 5}, {"add", ID_COMP_ADD, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " info mode " + std::to_string(c.infoMode));
    doc_->m_nPinInfoMode = c.infoMode;
    View().Redraw(true);
    Repaint();
    Mouse(wxEVT_MOTION, CPoint(start.x, start.y));
    ASSERT_TRUE(router_.Send(c.tool));
    int n = 0;
    if (c.tool == ID_COMP_ADD) {
      // The new part hangs at the cursor, selected.
      ASSERT_TRUE(doc_->IsEditState(2));
      n = comps.GetSize() - 1;
    } else {
      doc_->SetCurLayer(0);  // the pick sees the part on any side
      const CRect rect = comps.GetRect(0);
      Click(doc_->BoardToPixel(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)));
      ASSERT_TRUE(doc_->IsEditState(2));
    }
    ASSERT_GT(comps.GetPadCount(n), 0);
    Repaint();
    // Carried in steps, each painted.
    const CPoint picked = doc_->BoardToPixel(doc_->m_ptCursor);
    for (int step = 1; step <= 3; ++step) {
      Mouse(wxEVT_MOTION, CPoint(picked.x + 30 * step, picked.y + 20 * step));
      Repaint();
    }
    EXPECT_NEAR(doc_->BoardToPixel(comps.GetPos(n)).x - picked.x, 90, 4);
    if (c.infoMode == 1 && c.tool == ID_COMP_MOVE_ROTATE) Shot("board-draw-carried-part.png");
    EXPECT_EQ(StaleDifferences(), 0);
    // Dropped where it is.
    Click(doc_->BoardToPixel(doc_->m_ptCursor));
    if (c.tool == ID_COMP_MOVE_ROTATE) {
      EXPECT_TRUE(doc_->IsEditState(1));
    }
  }
}

TEST_F(BoardDrawGuiTest, APlacedPadIsInTheBoardPictureAtOnce) {
  ASSERT_TRUE(router_.Send(ID_PADS_ADD_MANUALLY));
  ASSERT_EQ(doc_->GetTool(), ID_PADS_ADD_MANUALLY);
  board_->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return board_->HasFocus(); }, 2000));
  CNetArray& nets = *doc_->m_pNets;
  auto pads = [&] {
    int n = 0;
    for (int i = 0; i < nets.GetSize(); ++i) n += nets.GetNet(i)->GetViaCount();
    return n;
  };
  const int before = pads();
  // The first free place of a few that the placement test accepts.
  wxPoint at;
  RasterSurface backBefore;
  const std::pair<int, int> spots[] = {{3, 13}, {13, 13}, {13, 3}, {3, 3}, {8, 14}, {2, 8}};
  for (const auto& [fx, fy] : spots) {
    at = BoardPixel(fx, fy);
    ASSERT_TRUE(MouseTo(at));
    Repaint();
    backBefore = Back();
    const int rebuilds = View().GetRebuildCount();
    ClickHere();
    if (pads() > before) {
      // Drawn straight into the board picture, without a rebuild of the whole board.
      EXPECT_EQ(View().GetRebuildCount(), rebuilds);
      break;
    }
  }
  ASSERT_EQ(pads(), before + 1);
  EXPECT_TRUE(doc_->IsModified());
  const CPoint pad = doc_->BoardToPixel(doc_->m_ptCursor);
  const wxPoint padPixel(pad.x, pad.y);
  EXPECT_GT(Differences(Back(), backBefore, padPixel, 3), 10);
  // The pointer leaves: the pad stays in the picture on the screen.
  ASSERT_TRUE(MouseTo(padPixel + wxPoint(120, -80)));
  Repaint();
  EXPECT_EQ(Differences(Frame(), Back(), padPixel, 2), 0);
  EXPECT_GT(Differences(Frame(), backBefore, padPixel, 3), 10);
  Shot("board-draw-pad.png");
}

TEST_F(BoardDrawGuiTest, PlaneEditingShowsOutlineHandlesAndSeed) {
  ASSERT_TRUE(router_.Send(ID_PLANES_ADD_FULL_BOARD));
  {
    DialogScript<SetBorderSizeDlg> ok([](SetBorderSizeDlg&) { return wxID_OK; });
    const wxPoint seed = BoardPixel(8, 8);
    View().OnMouseMove(seed.x, seed.y, {});
    View().OnLButtonDown(seed.x, seed.y, {});
    View().OnLButtonUp(seed.x, seed.y, {});
  }
  ASSERT_EQ(doc_->GetTool(), ID_PLANES_EDIT);
  const CPour* plane = doc_->GetCurPlane();
  ASSERT_NE(plane, nullptr);
  Repaint();
  // The handles and the seed point are drawn over the copied board picture.
  const CPoint corner = doc_->BoardToPixel(plane->GetOutline()[1]);
  const CPoint seed = doc_->BoardToPixel(plane->GetSeed());
  EXPECT_GT(Differences(Frame(), Back(), wxPoint(corner.x, corner.y), 3), 4);
  EXPECT_GT(Differences(Frame(), Back(), wxPoint(seed.x, seed.y), 3), 4);
  Shot("board-draw-plane-edit.png");

  // Another tool parks the current plane: nothing over the picture there.
  View().SetMode(ID_VIEW_IDLE);
  Repaint();
  EXPECT_LT(doc_->m_nCurPlane, 0);
  EXPECT_EQ(Differences(Frame(), Back(), wxPoint(seed.x, seed.y), 3), 0);
}

TEST_F(BoardDrawGuiTest, APartPickedInTheLeftPaneFollowsTheCursorAndIsPlaced) {
  CLeftPaneWindow* pane = window_->GetLeftPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
  doc_->m_nPinInfoMode = 1;
  doc_->m_bSubnetMark = true;
  Repaint();
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_GT(comps.GetSize(), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().y > 40; }, 3000));
  // The board has had the keys since the design opened, and after Zoom PCB each new picture of a board with the keys
  // puts the pointer back on its cursor: the pane takes the keys before the pointer goes there.
  pane->SetFocus();
  ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == pane; }, 3000));

  // A click on the first row gives the pane the keys; Enter picks the part.
  sim_.MouseMove(pane->ClientToScreen(wxPoint(30, 14 + 7)));
  RunEventsUntil([&] { return pane->GetScreenRect().Contains(wxGetMousePosition()); }, 2000);
  sim_.MouseClick();
  ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == pane; }, 3000));
  EXPECT_EQ(pane->GetModel().GetCurRow(), 0);
  sim_.Char(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(0x40000400); }, 3000));
  EXPECT_EQ(doc_->m_nPickedComp, 0);
  const RasterSurface frameBefore = Frame();

  // Onto the board: the part jumps to the cursor and follows it, the board takes the keys.
  const wxPoint target = BoardPixel(11, 5);
  ASSERT_TRUE(MouseTo(target));
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(2); }, 2000));
  EXPECT_TRUE(board_->HasFocus());
  EXPECT_EQ(comps.GetPos(0), doc_->m_ptCursor);
  const wxPoint further = BoardPixel(12, 6);
  ASSERT_TRUE(MouseTo(further));
  EXPECT_EQ(comps.GetPos(0), doc_->m_ptCursor);
  // Its pin texts and marks are where its pins are now.
  EXPECT_EQ(StaleDifferences(), 0);
  // The next click places it.
  ClickHere();
  EXPECT_TRUE(doc_->IsEditState(1));
  EXPECT_EQ(comps.GetPos(0), doc_->m_ptCursor);
  EXPECT_TRUE(doc_->IsModified());
  Repaint();
  const CPoint placed = doc_->BoardToPixel(comps.GetPos(0));
  EXPECT_GT(Differences(Back(), frameBefore, wxPoint(placed.x, placed.y), 12), 10);
  Shot("board-draw-left-pane-pick.png");
}

TEST_F(BoardDrawGuiTest, TheCursorOverlaysOfReplacePadsAndReplaceShape) {
  board_->SetFocus();
  const wxPoint at = BoardPixel(12, 12);
  // Replace Pads: the current padstack at the cursor (the design's general pad, which has copper on
  // the work layer).
  ASSERT_TRUE(router_.Send(ID_COMP_REPLACE_PADS));
  doc_->m_nPadComboMode = 1;
  ASSERT_TRUE(MouseTo(at));
  Repaint();
  const CPoint cursor = doc_->BoardToPixel(doc_->m_ptCursor);
  EXPECT_GT(Differences(Frame(), Back(), wxPoint(cursor.x, cursor.y), 2), 4);

  // Replace Shape with a shape chosen: its grey ghost at the cursor, gone with another tool.
  ASSERT_GT(doc_->GetCacheLibrary().GetShapeCount(), 0);
  View().SetMode(ID_COMP_REPLACE_SHAPE);
  View().SetReplaceShape(0);
  ASSERT_TRUE(MouseTo(at + wxPoint(5, 5)));
  Repaint();
  const wxSize client = board_->GetClientSize();
  const wxPoint middle(client.x / 2, client.y / 2);
  const int r = std::max(client.x, client.y);
  EXPECT_GT(Differences(Frame(), Back(), middle, r), 10);
  Shot("board-draw-replace-shape-ghost.png");
  ASSERT_TRUE(router_.Send(ID_VIEW_IDLE) || (View().SetMode(ID_VIEW_IDLE), true));
  EXPECT_EQ(View().GetReplaceShape(), -1);
  Repaint();
  EXPECT_EQ(Differences(Frame(), Back(), middle, r), 0);
}

TEST_F(BoardDrawGuiTest, TheToDoListEndsWithItsTotal) {
  CLeftPaneWindow* pane = window_->GetLeftPane();
  ASSERT_TRUE(router_.Send(ID_TRACKS_EDIT));
  doc_->UpdateAllViews(0);
  const int lines = pane->GetModel().GetRowCount();
  ASSERT_EQ(pane->GetModel().GetMode(), 2);
  if (lines > 0) {
    EXPECT_EQ(pane->GetItemCount(), static_cast<size_t>(lines) + 2);
  }
  EXPECT_EQ(pane->GetModel().GetTotalLine(), "Total: " + std::to_string(doc_->m_pNets->GetTotalToDo()));

  // The headings stand apart: "ToDo" ends before 35, "NetName" starts at 40, nothing between. R1's
  // two pins in one net without a track give the list a line.
  ASSERT_GE(doc_->m_pNets->GetSize(), 2);
  doc_->SetComponentPadNet(0, 0, 1);
  doc_->SetComponentPadNet(0, 1, 1);
  doc_->RebuildNetPins();
  doc_->m_pNets->UpdateAllSubNets();
  doc_->m_pNets->BuildToDoList();
  doc_->UpdateAllViews(0);
  ASSERT_GT(pane->GetModel().GetRowCount(), 0);
  ASSERT_TRUE(RunEventsUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().x > 90; }, 3000));
  pane->Refresh();
  pane->Update();
  RunEventsUntil([] { return false; }, 200);
  const wxImage shot = CaptureWindow(pane).ConvertToImage();
  shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/left-pane-todo.png", wxBITMAP_TYPE_PNG);
  auto inkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = x0; x < x1; ++x) n += shot.GetRed(x, y) < 128 && shot.GetGreen(x, y) < 128 && shot.GetBlue(x, y) < 128;
    return n;
  };
  EXPECT_GT(inkIn(0, 35), 10);
  EXPECT_EQ(inkIn(35, 40), 0);
  EXPECT_GT(inkIn(40, 90), 10);
}

TEST_F(BoardDrawGuiTest, ComponentTextsDrawTheKindAsked) {
  // The View menu's kind commands store the kind itself.
  ASSERT_TRUE(router_.Send(ID_VIEW_COMP_TEXT_REFERENCE));
  EXPECT_EQ(doc_->GetCompTextType(), 1);
  EXPECT_TRUE(router_.Query(ID_VIEW_COMP_TEXT_REFERENCE).checked);
  ASSERT_TRUE(router_.Send(ID_VIEW_COMP_TEXT_SHAPE));
  EXPECT_EQ(doc_->GetCompTextType(), 3);

  // With every type text empty, showing the types draws nothing; references and shape names do.
  CComponentArray& comps = *doc_->m_pComponents;
  for (int c = 0; c < comps.GetSize(); ++c) comps.SetText(c, 1, "");
  COutputRec& rec = *doc_->m_pDisplaySets->GetCurRecord();
  auto pictureWith = [&](bool refs, bool types, bool shapes) {
    rec.SetShowReference(refs);
    rec.SetShowType(types);
    rec.SetShowShape(shapes);
    EXPECT_TRUE(router_.Send(ID_VIEW_REDRAW));
    Repaint();
    return Back();
  };
  const RasterSurface none = pictureWith(false, false, false);
  const RasterSurface refs = pictureWith(true, false, false);
  const RasterSurface types = pictureWith(false, true, false);
  const RasterSurface shapes = pictureWith(false, false, true);
  const wxPoint middle(none.Width() / 2, none.Height() / 2);
  const int r = std::max(none.Width(), none.Height());
  EXPECT_GT(Differences(refs, none, middle, r), 0);
  EXPECT_EQ(Differences(types, none, middle, r), 0);
  EXPECT_GT(Differences(shapes, none, middle, r), 0);
  EXPECT_GT(Differences(shapes, refs, middle, r), 0);
}

TEST_F(BoardDrawGuiTest, NewDesignsAndShapesOpenFitted) {
  // Every point of the picture's content inside the view, and the content not a speck in it.
  auto fitted = [](CDesignWindow* window, const std::vector<CPoint>& points) {
    CBoardViewWindow* board = window->GetBoardView();
    CKyraxDoc& doc = *window->GetDocument();
    const wxSize client = board->GetClientSize();
    int64_t minX = INT64_MAX, maxX = INT64_MIN;
    for (const CPoint& p : points) {
      const CPoint px = doc.BoardToPixel(p);
      if (px.x < 0 || px.y < 0 || px.x > client.x || px.y > client.y) return false;
      minX = std::min<int64_t>(minX, px.x);
      maxX = std::max<int64_t>(maxX, px.x);
    }
    return maxX - minX > client.x / 3;
  };

  // A design just made, opened at a zoom far too close.
  auto doc = std::make_unique<CKyraxDoc>(env_);
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  doc->m_nZoom = 20;
  doc->MarkSaved();
  CDesignWindow* fresh = frame_->AddNewDesignWindow(std::move(doc));
  ASSERT_TRUE(RunEventsUntil([&] { return fresh->GetBoardView()->GetView().GetRebuildCount() > 0; }, 3000));
  const CKyraxDoc& made = *fresh->GetDocument();
  const int w = made.GetBoardWidth(), h = made.GetBoardHeight();
  EXPECT_TRUE(fitted(fresh, {{0, 0}, {w, 0}, {w, h}, {0, h}}));
  EXPECT_FALSE(made.IsModified());

  // A library shape 40 mm wide: at the default zoom it would run far out of the window.
  const CShapeLib lib = AddOutlineShape("WIDE", {{-2000000, -500000}, {2000000, -500000}, {2000000, 500000}});
  const int s = lib.FindShape("WIDE");
  CDesignWindow* shapeWindow = frame_->EditLibraryShape(lib, s);
  ASSERT_NE(shapeWindow, nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return shapeWindow->GetBoardView()->GetView().GetRebuildCount() > 0; }, 3000));
  std::vector<CPoint> outline;
  for (const CDrawRec& rec : shapeWindow->GetDocument()->m_pLines->GetRecords()) outline.emplace_back(rec.x, rec.y);
  ASSERT_FALSE(outline.empty());
  EXPECT_TRUE(fitted(shapeWindow, outline));
  SaveShot("board-draw-shape-fitted.png");
}

}  // namespace board_draw_gui_test
