// Every held edit that follows the pointer repaints only where its overlays were and are: after a run of motions the
// screen and the view's picture are what a whole repaint gives, pixel for pixel, in the design window and in the shape
// editor. A thing moved but not repainted at its new place, or left at its old one, shows here as a difference.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShapeEditFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace held_edit_repaint_gui_test {

class HeldEditRepaintGuiTest : public ShapeEditFixture {
 protected:
  // R1's middle on the screen.
  CPoint PartMiddle() {
    const CRect rect = doc_->m_pComponents->GetRect(0);
    return doc_->BoardToPixel(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }
  // The shape editor on DIP-8 in front: the fixture's window, document and board are now the editor's.
  bool InShapeEditor() {
    if (doc_->IsShapeEditDoc()) return true;
    CDesignWindow* editor = StartEdit();
    if (editor == nullptr) return false;
    window_ = editor;
    doc_ = editor->GetDocument();
    board_ = editor->GetBoardView();
    if (!RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); })) return false;
    router_.Send(ID_VIEW_ZOOM_PCB);
    doc_->m_pGrids->SetCurSnap(false);
    doc_->SetAutoPan(false);
    return true;
  }
  // The board's paints counted; the last one's box kept.
  struct Paints {
    int count = 0;
    wxRect last;
  };
  std::shared_ptr<Paints> Count(CBoardViewWindow* board) {
    auto paints = std::make_shared<Paints>();
    board->Bind(wxEVT_PAINT, [paints, board](wxPaintEvent& event) {
      ++paints->count;
      paints->last = board->GetUpdateRegion().GetBox();
      event.Skip();
    });
    return paints;
  }
  bool Painted(Paints& paints, const std::function<void()>& act) {
    const int before = paints.count;
    act();
    return RunEventsUntil([&] { return paints.count > before && !wxTheApp->HasPendingEvents(); }, 5000);
  }
  void Settle() { RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 5000); }
};

struct Row {
  const char* name;
  // Starts the hold from the tool at rest; where the pointer is then.
  std::function<std::optional<CPoint>()> start;
};

TEST_F(HeldEditRepaintGuiTest, EveryEditFollowingThePointerShowsWhatAWholeRepaintShows) {
  OpenDesign();
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  doc_->m_ptCursor = doc_->m_pComponents->GetPos(0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_IN));
  Settle();
  auto follows = [this](unsigned tool) { return doc_->IsTool(tool) && board_->GetView().FollowsThePointer(); };
  // Held without moving a thing: a leg or outline being laid.
  auto laying = [this](unsigned tool) { return doc_->IsTool(tool) && !doc_->IsAtRest(); };
  auto clickAt = [this](CPoint at) {
    Click(at);
    return at;
  };
  const Row rows[] = {
      {"part move",
       [&]() -> std::optional<CPoint> {
         router_.Send(ID_COMP_MOVE_ROTATE);
         clickAt(PartMiddle());
         if (!follows(ID_COMP_MOVE_ROTATE)) return std::nullopt;
         return doc_->BoardToPixel(doc_->m_ptCursor);
       }},
      {"copy at the pointer",
       [&]() -> std::optional<CPoint> {
         router_.Send(ID_COMP_COPY);
         const CPoint at = clickAt(PartMiddle());
         return follows(ID_COMP_COPY) ? std::optional<CPoint>(at) : std::nullopt;
       }},
      {"new part",
       [&]() -> std::optional<CPoint> {
         board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
         const CPoint at(PartMiddle().x + 80, PartMiddle().y + 60);
         Mouse(wxEVT_MOTION, at);
         router_.Send(ID_COMP_ADD);
         Mouse(wxEVT_MOTION, at);
         board_->SetEditDialogs(nullptr);
         return follows(ID_COMP_ADD) ? std::optional<CPoint>(at) : std::nullopt;
       }},
      {"track run leg",
       [&]() -> std::optional<CPoint> {
         router_.Send(ID_TRACKS_ADD);
         const CPoint pin = doc_->BoardToPixel(doc_->m_pComponents->GetPos(0));
         clickAt(pin);
         const CPoint corner(pin.x, pin.y + 50);
         Mouse(wxEVT_MOTION, corner);
         clickAt(corner);
         return laying(ID_TRACKS_ADD) ? std::optional<CPoint>(corner) : std::nullopt;
       }},
      {"line laid",
       [&]() -> std::optional<CPoint> {
         // Lines go on a layer that is not copper (on copper the command lays a track).
         for (int layer = 2; layer < 32 && CKyraxDoc::IsCopperLayer(doc_->GetCurLayer()); ++layer)
           doc_->SetCurLayer(layer);
         router_.Send(ID_LINES_ADD);
         const CPoint from(PartMiddle().x - 90, PartMiddle().y - 70);
         clickAt(from);
         const CPoint corner(from.x + 40, from.y);
         Mouse(wxEVT_MOTION, corner);
         clickAt(corner);
         return laying(ID_LINES_ADD) ? std::optional<CPoint>(corner) : std::nullopt;
       }},
      {"text placed",
       [&]() -> std::optional<CPoint> {
         router_.Send(ID_BOARD_PLACE_TEXT);
         const CPoint at = clickAt(CPoint(PartMiddle().x + 60, PartMiddle().y - 60));
         return follows(ID_BOARD_PLACE_TEXT) ? std::optional<CPoint>(at) : std::nullopt;
       }},
      {"free pad copied",
       [&]() -> std::optional<CPoint> {
         // A free pad put down first, then Pads/Copy on it.
         router_.Send(ID_PADS_ADD_MANUALLY);
         const CPoint at = clickAt(CPoint(PartMiddle().x - 80, PartMiddle().y + 40));
         KeyDown(WXK_ESCAPE);
         board_->GetView().SetMode(ID_VIEW_IDLE);
         router_.Send(ID_PADS_COPY);
         clickAt(at);
         return follows(ID_PADS_COPY) ? std::optional<CPoint>(at) : std::nullopt;
       }},
      {"free pad moved",
       [&]() -> std::optional<CPoint> {
         router_.Send(ID_PADS_MOVE_ROTATE);
         clickAt(CPoint(PartMiddle().x - 80, PartMiddle().y + 40));
         if (!follows(ID_PADS_MOVE_ROTATE)) return std::nullopt;
         return doc_->BoardToPixel(doc_->m_ptCursor);
       }},
      {"shape editor: pad move",
       [&]() -> std::optional<CPoint> {
         if (!InShapeEditor()) return std::nullopt;
         const std::optional<CPoint> pad = FirstPadOf(*doc_);
         if (!pad) return std::nullopt;
         const CPoint at = doc_->BoardToPixel(*pad);
         doc_->SetCurLayer(1);  // the pads' layer (the editor opens on the outline's)
         router_.Send(ID_PADS_MOVE_ROTATE);
         clickAt(at);
         if (!follows(ID_PADS_MOVE_ROTATE)) return std::nullopt;
         return doc_->BoardToPixel(doc_->m_ptCursor);
       }},
      {"shape editor: line laid",
       [&]() -> std::optional<CPoint> {
         if (!InShapeEditor()) return std::nullopt;
         const std::optional<CPoint> pad = FirstPadOf(*doc_);
         if (!pad) return std::nullopt;
         const CPoint at = doc_->BoardToPixel(*pad);
         for (int layer = 2; layer < 32 && CKyraxDoc::IsCopperLayer(doc_->GetCurLayer()); ++layer)
           doc_->SetCurLayer(layer);
         router_.Send(ID_LINES_ADD);
         clickAt(CPoint(at.x - 60, at.y - 40));
         const CPoint corner(at.x - 20, at.y - 40);
         Mouse(wxEVT_MOTION, corner);
         clickAt(corner);
         return laying(ID_LINES_ADD) ? std::optional<CPoint>(corner) : std::nullopt;
       }},
  };
  // Steps of every size: a few pixels, then far enough that the old and new places do not meet, and back.
  const CPoint steps[] = {{3, 2}, {9, 0}, {0, 14}, {120, 60}, {-200, 30}, {77, -91}, {-9, -15}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<CPoint> held = row.start();
    ASSERT_TRUE(held.has_value()) << "the edit did not start following the pointer (tool " << doc_->GetTool() << ")";
    std::shared_ptr<Paints> paints = Count(board_);
    Settle();
    CPoint at = *held;
    for (const CPoint& step : steps) {
      at = CPoint(at.x + step.x, at.y + step.y);
      // A step smaller than the board's resolution may paint nothing: what it asks for is painted before the next.
      Mouse(wxEVT_MOTION, at);
      Settle();
      board_->Update();
    }
    EXPECT_GT(paints->count, 0) << "the motions painted nothing";
    const RasterSurface pictureAfterMotions = board_->GetFrameSurface();
    const wxImage screenAfterMotions = CaptureWindow(board_).ConvertToImage();
    ASSERT_TRUE(Painted(*paints, [&] {
      board_->Refresh(false);
      board_->Update();
    }));
    const wxSize client = board_->GetClientSize();
    ASSERT_GE(paints->last.width, client.x);
    ASSERT_GE(paints->last.height, client.y);
    EXPECT_TRUE(pictureAfterMotions == board_->GetFrameSurface()) << "the view's picture differs from a whole repaint";
    const wxImage screenWhole = CaptureWindow(board_).ConvertToImage();
    ASSERT_EQ(screenAfterMotions.GetWidth(), screenWhole.GetWidth());
    ASSERT_EQ(screenAfterMotions.GetHeight(), screenWhole.GetHeight());
    const size_t bytes = static_cast<size_t>(screenWhole.GetWidth()) * static_cast<size_t>(screenWhole.GetHeight()) * 3;
    const bool same = std::memcmp(screenAfterMotions.GetData(), screenWhole.GetData(), bytes) == 0;
    EXPECT_TRUE(same) << "the screen differs from a whole repaint";
    if (!same) {
      std::string file = std::string(KYRAX_TEST_OUT_DIR) + "/held-" + row.name;
      for (char& c : file)
        if (c == ' ' || c == ':' || c == '(' || c == ')') c = '-';
      screenAfterMotions.SaveFile(file + "-partial.png", wxBITMAP_TYPE_PNG);
      screenWhole.SaveFile(file + "-whole.png", wxBITMAP_TYPE_PNG);
    }
    // The hold ended, the tool left: the next row starts at rest.
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
  }
}

}  // namespace held_edit_repaint_gui_test
