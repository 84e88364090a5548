// A part whose pads use a padstack the user made in the shape's window with "Add new Padstack"
// draws its copper on the board like a part of the starter library, after the design is saved,
// opened again and its planes refilled. Read from the board view's own picture.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "DesignFilesFixture.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/BoardLayers.h"
#include "core/CommandIds.h"
#include "dialogs/PadStackEdit.h"
#include "dialogs/SelectPad.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignFiles.h"
#include "ui/ShapeLibDlgs.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include <fstream>
#include "document/ProgramEngines.h"
#include "model/Pour.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "ui/PadStackDlgs.h"
#include "ui/SetBorderSizeDlg.h"

namespace fs = std::filesystem;

namespace own_padstack_draw_gui_test {

class OwnPadStackDrawGuiTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    const std::string path = (temp_.Path() / "Own.SHP").string();
    fs::copy_file(StarterLibrary(), path);
    LoadShapeLibrary(path);
    DocEnvironment::Install(&env_);  // the shape's window is a document of its own
  }

  // A new design of that name, alone in the frame.
  void NewDesign(const std::string& name) {
    for (CDesignWindow* w : frame_->GetDesignWindows()) w->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
    AnswerNewDesign(name);
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }


  // The DIP-8 opened in the shape's window; with `own`, every pad there is put on a padstack made
  // as "Add new Padstack" makes one from Settings/Pads (its first values: a plated round pad); the
  // window is closed, which writes the shape into its library.
  void EditDip8(bool own) {
    CDesignWindow* design = window_;
    {
      LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) {
        ChooseItem(dlg.Groups(), "Through-hole");
        ChooseItem(dlg.Shapes(), "DIP-8");
        PressButton(dlg.Button(CEditShapeLibDlg::kShapeEdit));
      });
      Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    }
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    ASSERT_TRUE(editor && editor->GetDocument()->IsShapeEditDoc());
    CKyraxDoc& shapeDoc = *editor->GetDocument();
    if (own) {
      CEditPadStackAddNewDlg form(shapeDoc, CPadStack::kUsageShape);
      form.OnInitDialog();
      ASSERT_NE(form.GetNewPadStack(), nullptr);
      CSelectPad pads(shapeDoc, CPadStack::kUsageShape);
      pads.OnInitDialog();
      pads.AddNew(*form.GetNewPadStack());
      const int made = shapeDoc.GetCacheLibrary().GetPadStacks().GetCount() - 1;
      const CNet* net0 = shapeDoc.m_pNets->GetNet(0);
      std::vector<int> old;
      for (int i = 0; i < net0->GetPointCount(); ++i) {
        const int s = net0->GetPointPadStack(i);
        if (s >= 0 && s != made && std::find(old.begin(), old.end(), s) == old.end()) old.push_back(s);
      }
      ASSERT_FALSE(old.empty());
      for (int s : old) shapeDoc.m_pNets->ReplaceViaPadStack(s, made);
      shapeDoc.SetModified();
    }
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents(); }));
    design->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == design; }));
  }

  // The design saved, closed and opened again, its planes refilled and its board drawn.
  void Reopen() {
    const std::string path = doc_->GetPathName().Bytes();
    ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(path)));
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
    OpenDesign(path);
    router_.Send(ID_PLANES_REFILL_ALL);
    Repaint();
  }

  // Pixels of a square around pin p of the last part that show a copper colour of its side, and
  // whether its middle shows the hole.
  struct PadPixels {
    int copper = 0;
    bool hole = false;
  };
  PadPixels PixelsOfPin(int p) {
    const CComponent* c = doc_->m_pComponents->GetComponent(doc_->m_pComponents->GetSize() - 1);
    const CShape* shape = doc_->GetCacheLibrary().GetShape(c->GetShapeIndex());
    const CPoint at = doc_->BoardToPixel(c->PadPosition(shape, p));
    const RasterSurface& back = board_->GetView().GetBackBuffer();
    PadPixels result;
    result.hole = back.Pixel(at.x, at.y) == doc_->GetLayerColor(0, kDrillLayer);
    for (int y = at.y - 6; y <= at.y + 6; ++y) {
      for (int x = at.x - 6; x <= at.x + 6; ++x) {
        const COLORREF px = back.Pixel(x, y);
        if (px == doc_->GetLayerColor(0, 1) || px == doc_->GetLayerColor(0, 2)) ++result.copper;
      }
    }
    return result;
  }
};

TEST_F(OwnPadStackDrawGuiTest, APartOnTheUsersOwnPadstackShowsItsCopperLikeAStarterPart) {
  struct Case {
    const char* name;
    bool own;
  };
  for (const Case& c : {Case{"starter padstacks", false}, Case{"the user's own padstack", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(NewDesign(c.own ? "Own" : "Starter"));
    ASSERT_NO_FATAL_FAILURE(EditDip8(c.own));
    ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    const CComponent* part = doc_->m_pComponents->GetComponent(doc_->m_pComponents->GetSize() - 1);
    ASSERT_FALSE(part->IsSelected());
    const CShape* shape = doc_->GetCacheLibrary().GetShape(part->GetShapeIndex());
    const CPadStack* stack = doc_->GetCacheLibrary().GetPadStacks().GetPadStack(shape->GetPadStackIndex(1));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetName().starts_with("CIR D=1.00 H=0.60"), c.own) << stack->GetName();
    for (int p : {0, 1, 7}) {
      const PadPixels px = PixelsOfPin(p);
      EXPECT_GE(px.copper, 12) << "pin " << p + 1 << ": no copper around the hole";
      EXPECT_TRUE(px.hole) << "pin " << p + 1;
    }
    if (c.own) {
      EXPECT_TRUE(CaptureWindow(frame_).ConvertToImage().SaveFile(
          std::string(KYRAX_TEST_OUT_DIR) + "/own-padstack-on-board.png", wxBITMAP_TYPE_PNG));
    }
  }
}

}  // namespace own_padstack_draw_gui_test

// A board with a plane on the bottom side: what a command lays on top is in the board view's
// picture at once.
namespace route_picture_gui_test {

class BottomPlaneBoardGuiTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    frame_->Move(0, 0);
    LoadShapeLibrary(StarterLibrary());
    env_.engines = &engines_;
    DocEnvironment::Install(&env_);
  }

  void NewDesign(const std::string& name) {
    AnswerNewDesign(name);
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
    ReadyForPointer();
  }

  // A full-board plane of the net on the bottom side (a new GND net without one).
  void AddBottomPlane(int gnd = -1) {
    if (gnd < 0) gnd = doc_->m_pNets->AddNet("GND");
    doc_->m_pNets->SetCurNet(gnd);
    doc_->SetCurLayer(2);
    ASSERT_TRUE(router_.Send(ID_PLANES_ADD_FULL_BOARD));
    {
      DialogScript<SetBorderSizeDlg> ok([](SetBorderSizeDlg&) { return wxID_OK; });
      const CPoint free = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 8));
      board_->GetView().OnMouseMove(free.x, free.y, {});
      board_->GetView().OnLButtonDown(free.x, free.y, {});
      board_->GetView().OnLButtonUp(free.x, free.y, {});
    }
    ASSERT_EQ(doc_->m_pPlanes.size(), 1u);
    board_->GetView().SetMode(ID_VIEW_IDLE);
    doc_->SetCurLayer(1);
  }

  // Pixels of the picture in the top copper colour.
  int TopTrackPixels(const RasterSurface& picture) const {
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        n += picture.Pixel(x, y) == doc_->GetLayerColor(0, 1) || picture.Pixel(x, y) == doc_->GetLayerColor(1, 1);
    return n;
  }

  void SaveShot(const std::string& name) {
    RunEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name,
                                                                 wxBITMAP_TYPE_PNG));
  }

  ProgramEngines engines_;
};

// Route All on the top side of a board with a plane on the bottom: the routed tracks are in the
// picture at once, as a full redraw (F5) shows them.
TEST_F(BottomPlaneBoardGuiTest, RoutedTracksShowAtOnceOverABottomPlane) {
  ASSERT_NO_FATAL_FAILURE(NewDesign("Route"));
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const fs::path netlist = temp_.Path() / "ROUTE.NET";
  {
    std::ofstream out(netlist, std::ios::binary);
    out << "[\nU1\nDIP-8\nNE555\n\n]\n[\nU2\nDIP-8\nNE555\n\n]\n"
           "(\nVCC\nU1-8\nU2-8\n)\n(\nOUT\nU1-3\nU2-2\n)\n(\nGND\nU1-1\nU2-1\n)\n";
  }
  modal_.fileAnswers.push_back(netlist.string());
  modal_.answers.assign(8, IDYES);
  ASSERT_TRUE(router_.Send(ID_NETLIST_LOAD));
  ASSERT_GT(doc_->GetNetCount(), 2);
  ASSERT_NO_FATAL_FAILURE(AddBottomPlane(doc_->m_pNets->FindNet("GND")));
  Repaint();
  const int tracksBefore = TopTrackPixels(board_->GetFrameSurface());

  doc_->SetCurLayer(1);
  ASSERT_TRUE(router_.Send(ID_TOOLS_ROUTE_ALL_DEFAULT));
  ASSERT_TRUE(RunEventsUntil([&] { return !doc_->m_bRebuildBackBuffer && !wxTheApp->HasPendingEvents(); }));
  board_->Refresh(false);
  board_->Update();
  RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); });
  const RasterSurface shown = board_->GetFrameSurface();
  SaveShot("route-all-over-bottom-plane.png");
  Repaint();  // F5
  const int tracks = TopTrackPixels(board_->GetFrameSurface());
  ASSERT_GT(tracks, tracksBefore + 50) << "the router laid no track on the top side";
  EXPECT_EQ(TopTrackPixels(shown), tracks) << "routed tracks missing until a full redraw";
}

}  // namespace route_picture_gui_test
