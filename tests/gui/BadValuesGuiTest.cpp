// Bad numbers typed in the program's dialogs: OK shows a message naming the field and its range (or
// saying that a text is no length at all), the dialog stays open (still in its modal loop) and the
// design is left as it was.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "SettledShot.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/ProgramEngines.h"
#include "model/Pour.h"
#include "ui/NewDesignDlg.h"
#include "ui/PlanePropertiesDlg.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/SetGridDlg.h"

namespace bad_values_gui_test {

class BadValuesGuiTest : public FrameFixture {
 protected:
  // OK as its button sends it; the dialog must stay in its modal loop with the message shown.
  void PressOkRefused(wxDialog& dlg, const std::string& message) {
    const size_t before = shell_.messages.size();
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.ProcessWindowEvent(ok);
    EXPECT_TRUE(dlg.IsModal());
    ASSERT_EQ(shell_.messages.size(), before + 1);
    EXPECT_EQ(shell_.messages.back().text, message);
  }
  ProgramEngines engines_;

  void ClickBoard(int x, int y) {
    board_->GetView().OnMouseMove(x, y, {});
    board_->GetView().OnLButtonDown(x, y, {});
    board_->GetView().OnLButtonUp(x, y, {});
  }
};

TEST_F(BadValuesGuiTest, FullBoardPlaneAndPlanePropertiesRefuseBadNumbers) {
  env_.engines = &engines_;
  OpenDesign();
  const size_t planes = doc_->m_pPlanes.size();
  // Half the smaller side, in whole thousandths of a millimetre.
  const int side = std::min(doc_->GetBoardWidth(), doc_->GetBoardHeight());
  const std::string range = "Border must lie between 0.000 mm and " + FormatLength(1, (side / 2 - 1) / 100 * 100) + ".";
  ASSERT_TRUE(router_.Send(ID_PLANES_ADD_FULL_BOARD));
  {
    LiveDialogScript<SetBorderSizeDlg> play([&](SetBorderSizeDlg& dlg) {
      dlg.Combo()->SetValue("-5");
      PressOkRefused(dlg, range);
      SettledScreenshot(&dlg, "bad-border");
      dlg.Combo()->SetValue("1e30");
      PressOkRefused(dlg, range);
      dlg.EndModal(wxID_CANCEL);  // Esc
    });
    ClickBoard(200, 200);
    EXPECT_EQ(play.Entered(), 1);
  }
  EXPECT_EQ(doc_->m_pPlanes.size(), planes);

  // A border in range is taken by the dialog's own OK, to the unit: no thousandth of a millimetre is lost on
  // the way from the dialog to the plane.
  {
    LiveDialogScript<SetBorderSizeDlg> play([&](SetBorderSizeDlg& dlg) {
      dlg.Combo()->SetValue("0.50123");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      dlg.ProcessWindowEvent(ok);
    });
    ClickBoard(200, 200);
  }
  ASSERT_EQ(doc_->m_pPlanes.size(), planes + 1);
  const CPour& plane = *doc_->m_pPlanes.back();
  ASSERT_FALSE(plane.GetOutline().empty());
  int left = 0;  // a board without its five-point outline is its size rectangle
  if (doc_->GetBoardOutline().size() >= 5) {
    left = doc_->GetBoardOutline()[0].x;
    for (int i = 1; i < 5; ++i) left = std::min(left, doc_->GetBoardOutline()[static_cast<size_t>(i)].x);
  }
  EXPECT_EQ(plane.GetOutlineRect().left - left, 50123);

  // Plane Properties, in the design's unit (mil): each bad field is named, and the plane keeps
  // its settings.
  ASSERT_EQ(doc_->GetDisplayUnit(), 2);
  const int pen = plane.GetPenWidth(), space = plane.GetMinSpace();
  const CPoint seed = plane.GetSeed();
  const std::string name = plane.GetName();
  {
    LiveDialogScript<WxPlanePropertiesDlg> play([&](WxPlanePropertiesDlg& dlg) {
      using W = WxPlanePropertiesDlg;
      dlg.Text(W::kIdName)->ChangeValue("Renamed");
      dlg.Text(W::kIdMinSpace)->ChangeValue("-1");
      PressOkRefused(dlg, "Minimal Space must lie between 0 mil and 196.85 mil.");
      dlg.Text(W::kIdMinSpace)->ChangeValue("10");
      dlg.Text(W::kIdPenWidth)->ChangeValue("abc");
      PressOkRefused(dlg, "Pen Width: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in.");
      dlg.Text(W::kIdPenWidth)->ChangeValue("100");
      PressOkRefused(dlg, "Pen Width must lie between 3.94 mil and 39.37 mil.");
      SettledScreenshot(&dlg, "bad-plane-pen");
      dlg.EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(router_.Send(ID_PLANES_PROPERTIES));
    EXPECT_EQ(play.Entered(), 1);
  }
  EXPECT_EQ(plane.GetName(), name);
  EXPECT_EQ(plane.GetPenWidth(), pen);
  EXPECT_EQ(plane.GetMinSpace(), space);
  EXPECT_EQ(plane.GetSeed(), seed);
}

TEST_F(BadValuesGuiTest, NewDesignRefusesABoardOfNoSizeAndWritesNothing) {
  WxNewDesignDialog dialog(frame_);
  env_.newDesignDialog = &dialog;
  auto doc = std::make_unique<CKyraxDoc>(env_);
  const int width = doc->GetBoardWidth(), height = doc->GetBoardHeight();
  LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
    dlg.Name()->ChangeValue(wxString::FromUTF8((temp_.Path() / "BAD.PCB").string()));
    dlg.LeaveName();
    dlg.SizeFromTemplate()->SetValue(false);
    dlg.ToggleChecks();
    dlg.SizeX()->ChangeValue("-50");
    dlg.SizeY()->ChangeValue("abc");
    PressOkRefused(dlg, "Boardsize X must lie above 0.000 mm, up to 1000.000 mm.");
    dlg.SizeX()->ChangeValue("50");
    dlg.LeaveSize(true);
    PressOkRefused(dlg, "Boardsize Y: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in.");
    SettledScreenshot(&dlg, "bad-new-design");
    dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(doc->OnNewDocument());
  EXPECT_EQ(play.Entered(), 1);
  EXPECT_FALSE(std::filesystem::exists(temp_.Path() / "BAD.PCB"));
  EXPECT_EQ(doc->GetBoardWidth(), width);
  EXPECT_EQ(doc->GetBoardHeight(), height);
}

// Waits until the dialog is on screen with the focus somewhere in it; then keys typed through the display go
// where the focus is (the pointer rests over the field, as the server wants it for keys).
wxWindow* FocusOnceShown(wxDialog& dlg, wxWindow& field) {
  RunEventsUntil([&] {
    wxWindow* focus = wxWindow::FindFocus();
    return dlg.IsShownOnScreen() && focus && (focus == &dlg || dlg.IsDescendant(focus));
  }, 5000);
  wxUIActionSimulator().MouseMove(field.GetScreenPosition() + wxPoint(4, field.GetSize().y / 2));
  return wxWindow::FindFocus();
}

// Set Grid and New PCB Design open with the focus in their first field, so that typed keys land there; in Set
// Grid "abc" then Enter is refused with the field kept as typed, not rewritten to a step of 0.
TEST_F(BadValuesGuiTest, KeysTypedAsADialogOpensGoToItsFirstField) {
  OpenDesign();
  double x0 = 0, y0 = 0;
  doc_->GetGrids().GetCurSnapStep(&x0, &y0);
  bool inX = false;
  bool open = false;
  wxString kept;
  {
    LiveDialogScript<SetGridDlg> play([&](SetGridDlg& dlg) {
      inX = FocusOnceShown(dlg, *dlg.SizeX()) == dlg.SizeX();
      wxUIActionSimulator input;
      input.Text("abc");
      input.Char(WXK_RETURN);
      RunEventsUntil([&] { return !shell_.messages.empty() || !dlg.IsModal(); }, 5000);
      open = dlg.IsModal();
      kept = dlg.SizeX()->GetValue();
      SettledScreenshot(&dlg, "set-grid-typed");
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_SETTINGS_SET_GRID);
    ASSERT_EQ(play.Entered(), 1);
  }
  EXPECT_TRUE(inX) << "the focus is not in Size X";
  EXPECT_TRUE(open) << "Enter closed Set Grid";
  EXPECT_EQ(kept, "abc");
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, "Size X: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in.");
  double x = 0, y = 0;
  doc_->GetGrids().GetCurSnapStep(&x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);

  WxNewDesignDialog dialog(frame_);
  env_.newDesignDialog = &dialog;
  auto doc = std::make_unique<CKyraxDoc>(env_);
  wxString name;
  LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
    FocusOnceShown(dlg, *dlg.Name());
    dlg.Name()->SetInsertionPointEnd();
    wxUIActionSimulator().Text("12");
    RunEventsUntil([&] { return dlg.Name()->GetValue().EndsWith("12"); }, 5000);
    name = dlg.Name()->GetValue();
    dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(doc->OnNewDocument());
  // The keys land in the name: the focus is there, not on OK.
  EXPECT_TRUE(name.EndsWith("12")) << "New PCB Design opens with the focus elsewhere: " << name;
}

}  // namespace bad_values_gui_test
