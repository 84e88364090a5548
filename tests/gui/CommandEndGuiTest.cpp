// How a press on the board ends in the real windows: when a dialog takes the mouse while the button is held, the
// press ends as a release would.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/TwoPartsDesign.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/BoardViewWindow.h"
#include "ui/EditDialogsWx.h"

namespace command_end_gui_test {

constexpr int kMm = 100000;
constexpr int kR1 = 0;
constexpr int kNetB = 2;

class CommandEndFixture : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    // R1 and R2 of the two-parts design, net A routed from pin to pin and a track of net B leaving R1's pin 2.
    const std::string path = (temp_.Path() / "Command end.PCB").string();
    {
      auto d = std::make_unique<CKyraxDoc>(env_);
      BuildTwoPartsDesign(*d, true);
      CNet& b = *d->m_pNets->GetNet(kNetB);
      b.SetPenTable({0, 30000});
      b.AddTrackPoint(10 * kMm, 5 * kMm, 1, 0);
      b.AddTrackPoint(16 * kMm, 5 * kMm, 1, 1);
      d->m_bTracksOfComps = true;
      ASSERT_TRUE(d->OnSaveDocument(path));
    }
    OpenDesign(path);
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  }

  CPoint Pixel(double xMm, double yMm) const { return doc_->BoardToPixel(CPoint(MmToUnits(xMm), MmToUnits(yMm))); }
  // Inside R1's outline, off its pads.
  CPoint OnR1() const { return Pixel(7.5, 5); }
  CPoint OnR2() const { return Pixel(7.5, 20); }
  const CNet& Net(int n) const { return *doc_->m_pNets->GetNet(n); }
  CPoint Pad(int comp, int pad) const { return doc_->m_pComponents->GetPadPos(comp, pad); }

  // Move/Rotate picks R1 up: it follows the mouse.
  void PickR1() {
    ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
    Click(OnR1());
    ASSERT_TRUE(doc_->IsEditState(2)) << "R1 does not follow the mouse";
  }
  void DropR1() {
    Click(doc_->BoardToPixel(doc_->m_ptCursor));
    ASSERT_TRUE(doc_->IsEditState(1));
  }
  void Shot(const std::string& name) {
    Repaint();
    CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name, wxBITMAP_TYPE_PNG);
  }
};

// ---------------------------------------------------------------------------------------------
// A press on the board that loses the mouse

// The left button held on the board (a real press: the select tool's band begins and the board takes the mouse),
// then a dialog opens: the board loses the mouse, and the band ends there as the release would end it.
TEST_F(CommandEndFixture, APressWhoseMouseADialogTakesEndsAsAReleaseWould) {
  ASSERT_TRUE(router_.Send(CKyraxDoc::kToolSelect));
  board_->SetFocus();
  wxUIActionSimulator sim;
  const CPoint at = Pixel(30, 25);
  const wxPoint screen = board_->ClientToScreen(wxPoint(at.x, at.y));
  sim.MouseMove(screen);
  ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == screen; }, 3000));
  sim.MouseDown();
  ASSERT_TRUE(RunEventsUntil([&] { return board_->HasCapture(); }, 3000));
  ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditBand));
  {
    LiveDialogScript<wxDialog> close([](wxDialog& dlg) { dlg.EndModal(wxID_CANCEL); });
    ASSERT_TRUE(router_.Send(ID_PADS_ADD_RECT_ARRAY));
    EXPECT_EQ(close.Entered(), 1);
  }
  EXPECT_FALSE(board_->HasCapture());
  EXPECT_FALSE(doc_->IsEditState(CKyraxView::kEditBand));
  sim.MouseUp();
  RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 1000);
}

}  // namespace command_end_gui_test
