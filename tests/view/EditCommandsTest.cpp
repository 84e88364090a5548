// The board view's object editing commands through its command table, with scripted dialogs.
#include "view/EditCommands.h"

#include <gtest/gtest.h>

#include "ProcessLocale.h"

#include <clocale>
#include <cmath>
#include <functional>

#include "core/CommandIds.h"
#include "dialogs/TextDialogs.h"
#include "edit/TextTool.h"
#include "edit/ToolFixture.h"
#include "io/OutputArray.h"
#include "model/KyraxText.h"
#include "model/TextArray.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace edit_commands_test {

using namespace tooltest;

class Host : public QuietViewHost {
 public:
  // The host is always focused. It records reports, the commands it is sent, and the save and
  // edit-request events, and it hands the view the dialogs the fixture owns.
  explicit Host(EditDialogs* dialogs) : dialogs_(dialogs) { focused = true; }
  void Report(const std::string& m) override { reports.push_back(m); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
  bool SaveShapeLibraryFile(std::string&) override {
    events.push_back("save");
    return true;
  }
  void RequestShapeEdit() override { events.push_back("edit request"); }
  EditDialogs* GetEditDialogs() override { return dialogs_; }

  std::vector<std::string> reports;
  std::vector<unsigned> commands;
  std::vector<std::string> events;

 private:
  EditDialogs* dialogs_;
};

class EditCommandsTest : public ToolTest {
 protected:
  // host gets the fixture's dialogs, boardView gets the document and host, and commands gets
  // boardView. The members are declared in that order, so each one exists before the next is
  // built.
  EditCommandsTest() : host(&dialogs), boardView(*doc, host), commands(boardView) { commands.Register(target); }

  void Run(unsigned id) {
    const CommandTarget::Handler* h = target.FindHandler(id);
    ASSERT_NE(h, nullptr) << id;
    (*h)(id, 0);
  }
  CommandState Update(unsigned id) {
    CommandState s;
    if (const CommandTarget::UpdateRule* rule = target.FindUpdate(id)) (*rule)(id, s);
    return s;
  }
  // The vias the circular array placed on the current net: position and rotation.
  struct Pad {
    int x, y, rotation;
  };
  // Points whose padstack is below 0 are skipped. Only the pads on the current net are returned,
  // in point order.
  std::vector<Pad> Pads() {
    std::vector<Pad> pads;
    CNet* net = doc->m_pNets->GetCurNet();
    for (int i = 0; i < net->GetPointCount(); ++i) {
      if (net->GetPointPadStack(i) < 0) continue;
      const CPoint p = net->GetPointPos(i);
      pads.push_back({p.x, p.y, net->GetPointRotation(i)});
    }
    return pads;
  }

  Host host;
  CKyraxView boardView;
  EditCommands commands;
  CommandTarget target;
};

TEST_F(EditCommandsTest, CircularArrayPresetsAndTheTwelvePadsOfTheDefaults) {
  // The cursor lies 50 mm from a grid origin at 10 mm, so the dialog's centre X is preset to 40
  // mm. The radius preset is 0.5 inch, the count 12, and rotation increment off. The answer's
  // centre of 40, 50 is relative to the origin, so the pads circle the absolute point (50, 50) mm.
  doc->m_nUnits = 1;
  doc->m_ptCursor = CPoint(50 * kMm, 50 * kMm);
  doc->m_nGridOriginX = 10 * kMm;
  dialogs.circleOk = true;
  dialogs.circleAnswer.centerX = "40.000";
  dialogs.circleAnswer.centerY = "50.000";
  dialogs.circleAnswer.radius = "12.700";
  dialogs.circleAnswer.firstAngle = "0";
  dialogs.circleAnswer.lastAngle = "360.000";
  dialogs.circleAnswer.firstRotation = "0.000";
  dialogs.circleAnswer.count = "12";
  dialogs.circleAnswer.incrementRotation = true;
  Run(ID_PADS_ADD_CIRCULAR_ARRAY);
  ASSERT_EQ(dialogs.circleShown.size(), 1u);
  const PadCircleRequest& shown = dialogs.circleShown[0];
  EXPECT_EQ(shown.centerX, FormatLength(1, 40 * kMm));
  EXPECT_EQ(shown.radius, FormatLength(1, InchToUnits(0.5)));
  EXPECT_EQ(shown.lastAngle, "360.000");
  EXPECT_EQ(shown.count, "12");
  EXPECT_FALSE(shown.incrementRotation);

  const std::vector<Pad> pads = Pads();
  ASSERT_EQ(pads.size(), 12u);
  // The first straight below the centre, the fourth to its right; each turned by its step.
  EXPECT_EQ(pads[0].x, 50 * kMm);
  EXPECT_EQ(pads[0].y, 50 * kMm + 1270000);
  EXPECT_EQ(pads[3].x, 50 * kMm + 1270000);
  EXPECT_NEAR(pads[3].y, 50 * kMm, 1);
  for (size_t i = 0; i < pads.size(); ++i) EXPECT_EQ(pads[i].rotation, static_cast<int>(i) * 30000);
  EXPECT_EQ(doc->m_ptCursor, CPoint(50 * kMm, 50 * kMm));
}

// name is the test suffix, pads the expected pad count, and reported whether exactly one report is
// expected.
struct CircleCase {
  const char* name;
  const char* first;
  const char* last;
  const char* count;
  const char* radius;
  size_t pads;
  bool reported;
};

class CircleCaseTest : public EditCommandsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleCaseTest, PlacesExactlyTheCountOrNothing) {
  const CircleCase& k = GetParam();
  doc->m_nUnits = 1;
  dialogs.circleOk = true;
  dialogs.circleAnswer = {"50", "50", k.radius, k.first, k.last, "0", k.count, false};
  doc->MarkSaved();
  Run(ID_PADS_ADD_CIRCULAR_ARRAY);
  EXPECT_EQ(Pads().size(), k.pads);
  EXPECT_EQ(host.reports.size(), k.reported ? 1u : 0u);
  // Every case that makes no report marks the design modified, even when it places no pads.
  if (!k.reported) {
    EXPECT_TRUE(doc->IsModified());
  }
}

// Zero to 90 degrees with a count of 3 places three pads. A last angle not above the first, or a
// count of 0, places none and reports nothing. A count of two billion, or a radius of 500, places
// none and is reported.
INSTANTIATE_TEST_SUITE_P(Cases, CircleCaseTest,
                         ::testing::Values(CircleCase{"QuarterInThrees", "0", "90", "3", "10", 3, false},
                                           CircleCase{"LastNotAboveFirst", "90", "90", "3", "10", 0, false},
                                           CircleCase{"NoCount", "0", "360", "0", "10", 0, false},
                                           CircleCase{"CountTooLarge", "0", "360", "2000000000", "10", 0, true},
                                           CircleCase{"OutsideTheBoardsRange", "0", "360", "4", "500", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCommandsTest, CircularArrayQuarterGivesZeroThirtySixty) {
  doc->m_nUnits = 1;
  dialogs.circleOk = true;
  // The 90-degree span divided by a count of 3 gives 30-degree steps, so the angles are 0, 30 and
  // 60 degrees. Pad 2's X offset is sin(60°) × 10 mm from the centre.
  dialogs.circleAnswer = {"50", "50", "10", "0", "90", "0", "3", true};
  Run(ID_PADS_ADD_CIRCULAR_ARRAY);
  const std::vector<Pad> pads = Pads();
  ASSERT_EQ(pads.size(), 3u);
  EXPECT_EQ(pads[1].rotation, 30000);
  EXPECT_EQ(pads[2].rotation, 60000);
  EXPECT_EQ(pads[2].x, 50 * kMm + static_cast<int>(std::sin(60 * 3.14159265359 / 180) * 10 * kMm));
}

TEST_F(EditCommandsTest, RotateTurnsTheSelectionAboutTheCursorAndRemembersTheAngle) {
  // Without rotationOk the dialog ends as Cancel and nothing moves. At 90 degrees, R1 at (30, 20)
  // turns about the cursor at (20, 20) to (20, 10). The next dialog shows the remembered angle,
  // and the cursor does not move.
  const int c = Place("R1", 30 * kMm, 20 * kMm);
  Comps().Select(c, true);
  doc->m_ptCursor = CPoint(20 * kMm, 20 * kMm);
  Run(33094);  // Cancel
  EXPECT_EQ(Comps().GetPos(c), CPoint(30 * kMm, 20 * kMm));
  dialogs.rotationOk = true;
  dialogs.rotationDegrees = "90";
  Run(33094);
  EXPECT_EQ(Comps().GetRotation(c), 90000);
  EXPECT_EQ(Comps().GetPos(c), CPoint(20 * kMm, 10 * kMm));  // counter-clockwise on the screen
  Run(33094);
  EXPECT_EQ(dialogs.rotationShown.back().degrees, "90.000");
  EXPECT_EQ(doc->m_ptCursor, CPoint(20 * kMm, 20 * kMm));
}

TEST_F(EditCommandsTest, PadRotateWhileMovingPadsTurnsOnlyTheFirstSelectedPad) {
  // Two vias are selected under the move-rotate tool. The dialog is preset with the first pad's
  // rotation, " 0.000". Only pad 0 turns to 45 degrees, and that angle is kept in m_nPadRotation.
  CNet* net = doc->m_pNets->GetCurNet();
  net->AddVia(10 * kMm, 10 * kMm, pad, 0, false);
  net->AddVia(20 * kMm, 10 * kMm, pad, 0, false);
  net->SelectPoint(0, true);
  net->SelectPoint(1, true);
  doc->m_nTool = ID_PADS_MOVE_ROTATE;
  dialogs.rotationOk = true;
  dialogs.rotationDegrees = "45";
  Run(33052);
  EXPECT_EQ(dialogs.rotationShown.back().degrees, " 0.000");
  EXPECT_EQ(net->GetPointRotation(0), 45000);
  EXPECT_EQ(net->GetPointRotation(1), 0);
  EXPECT_EQ(doc->m_nPadRotation, 45000);
}

TEST_F(EditCommandsTest, NextAndPreviousPenStopAtTheEnds) {
  doc->SetCurLayer(21);  // graphic lines: pens 1..n of their table
  // At the first entry, 32917 leaves the pen where it is, while 32915 moves to the next entry. At
  // the last entry, 32915 stays, while 32917 moves back one entry.
  int k = -1;
  const std::vector<ComboEntry> entries = doc->GetPenComboEntries(&k);
  ASSERT_GE(entries.size(), 2u);
  doc->SetCurPen(entries.front().value);
  Run(32917);
  EXPECT_EQ(doc->GetCurPen(), entries.front().value);
  Run(32915);
  EXPECT_EQ(doc->GetCurPen(), entries[1].value);
  doc->SetCurPen(entries.back().value);
  Run(32915);
  EXPECT_EQ(doc->GetCurPen(), entries.back().value);
  Run(32917);
  EXPECT_EQ(doc->GetCurPen(), entries[entries.size() - 2].value);
}

TEST_F(EditCommandsTest, InputPositionMovesTheGridOriginOrTheDraggedObject) {
  // Under the grid-offset tool, the typed 3 mm and 4 mm become the grid origin and the tool
  // returns to idle.
  doc->SetTool(CKyraxDoc::kToolSetGridOffset);
  doc->m_ptCursor = CPoint(5 * kMm, 5 * kMm);
  dialogs.inputOk = true;
  dialogs.inputX = 3 * kMm;
  dialogs.inputY = 4 * kMm;
  Run(32999);
  EXPECT_EQ(dialogs.positionShown.back().title, "Set Grid Offset");
  EXPECT_EQ(doc->GetGridOrigin(), CPoint(3 * kMm, 4 * kMm));
  EXPECT_EQ(doc->GetTool(), ID_VIEW_IDLE);

  // Under move-rotate the X preset is the cursor's 5 mm less the origin's 3 mm, and the cursor
  // stays at (5, 5). An X of 2^33, which lies beyond the int range, is reported once.
  doc->SetTool(ID_COMP_MOVE_ROTATE);
  Run(32999);
  EXPECT_EQ(dialogs.positionShown.back().title, "Input Position");
  EXPECT_EQ(dialogs.positionShown.back().presetX, 2 * kMm);
  EXPECT_EQ(doc->m_ptCursor, CPoint(5 * kMm, 5 * kMm));
  dialogs.inputX = int64_t{1} << 33;
  Run(32999);
  EXPECT_EQ(host.reports.size(), 1u);
}

TEST_F(EditCommandsTest, EditShapeLibraryWithAnEditRequestOpensANewDocumentAndSkipsTheNextSave) {
  // kEditShape saves the library, requests a shape edit, sends ID_FILE_NEW and selects the select
  // tool. kOk only saves. kCancel ends by sending ID_LOAD_SHAPE_LIBRARY.
  dialogs.browserEnd = ShapeBrowserEnd::kEditShape;
  Run(ID_COMP_EDIT_SHAPE_LIBRARY);
  EXPECT_EQ(host.events, (std::vector<std::string>{"save", "edit request"}));
  EXPECT_EQ(host.commands, (std::vector<unsigned>{ID_FILE_NEW}));
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolSelect);
  dialogs.browserEnd = ShapeBrowserEnd::kOk;
  Run(ID_COMP_EDIT_SHAPE_LIBRARY);
  EXPECT_EQ(host.events, (std::vector<std::string>{"save", "edit request", "save"}));
  dialogs.browserEnd = ShapeBrowserEnd::kCancel;
  Run(ID_COMP_EDIT_SHAPE_LIBRARY);
  EXPECT_EQ(host.commands.back(), ID_LOAD_SHAPE_LIBRARY);
}

TEST_F(EditCommandsTest, ChangeLayerMovesTheSelectedTextsOnOkAndNothingOnCancel) {
  CKyraxText t;
  t.SetText("T");
  t.SetLayer(21);
  t.SetPos(CPoint(kMm, kMm));
  doc->m_pTexts->AddText(&t);
  doc->m_pTexts->SelectAll(true);
  // On Cancel the text keeps layer 21 and no undo step is added. On Ok with 22, both the current
  // layer and the text move to 22, and one Undo restores 21.
  const int undos = doc->GetUndoCount();
  Run(ID_EDIT_CHANGE_LAYER_SELECTION);  // Cancel
  EXPECT_EQ(doc->m_pTexts->GetText(0)->GetLayer(), 21);
  EXPECT_EQ(doc->GetUndoCount(), undos);
  dialogs.layerOk = true;
  dialogs.layerAnswer = 22;
  Run(ID_EDIT_CHANGE_LAYER_SELECTION);
  EXPECT_EQ(doc->GetCurLayer(), 22);
  EXPECT_EQ(doc->m_pTexts->GetText(0)->GetLayer(), 22);
  doc->Undo();
  EXPECT_EQ(doc->m_pTexts->GetText(0)->GetLayer(), 21);
}

TEST_F(EditCommandsTest, RectangularArrayCancelledGoesBackToTheSnapshot) {
  // The dialog adds a via while it is open. On Cancel the net goes back to its state before the
  // dialog, so the via is gone. On Ok it stays.
  dialogs.rectArrayAction = [](CKyraxDoc& d) { d.m_pNets->GetCurNet()->AddVia(kMm, kMm, 0, 0, false); };
  Run(ID_PADS_ADD_RECT_ARRAY);
  EXPECT_EQ(doc->m_pNets->GetCurNet()->GetPointCount(), 0);
  dialogs.rectArrayOk = true;
  Run(ID_PADS_ADD_RECT_ARRAY);
  EXPECT_EQ(doc->m_pNets->GetCurNet()->GetPointCount(), 1);
}

TEST_F(EditCommandsTest, UpdateRulesAndCentreText) {
  // Centring text needs at least one component, and the circular move needs at least two.
  EXPECT_FALSE(Update(ID_COMP_MOVE_CIRCULAR).enabled);
  EXPECT_FALSE(Update(ID_COMP_MOVE_ALL_TEXT_CENTER).enabled);
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  EXPECT_TRUE(Update(ID_COMP_MOVE_ALL_TEXT_CENTER).enabled);
  EXPECT_FALSE(Update(ID_COMP_MOVE_CIRCULAR).enabled);
  Place("R2", 40 * kMm, 20 * kMm);
  EXPECT_TRUE(Update(ID_COMP_MOVE_CIRCULAR).enabled);

  // The text is first moved to the origin. Centring with the first option moves it off the origin,
  // and the tool returns to idle.
  Comps().GetComponent(c)->SetTextPos(0, CPoint(0, 0));
  doc->SetTool(ID_COMP_MOVE_ROTATE);
  dialogs.centerOk = true;
  dialogs.centerAnswer = {true, false, false};
  Run(ID_COMP_MOVE_ALL_TEXT_CENTER);
  EXPECT_NE(Comps().GetComponent(c)->GetTextPos(0), CPoint(0, 0));
  EXPECT_EQ(doc->GetTool(), ID_VIEW_IDLE);
}

TEST_F(EditCommandsTest, ModifyOpensEditTextForTheTextBeingMoved) {
  struct TextDialog : TextToolDialogs {
    bool RunEditText(CTextDlg& dlg) override {
      dlg.m_strText = "NEW";
      return true;
    }
  };
  // The text tool is given a dialog that always sets the text to NEW and accepts.
  TextDialog textDialog;
  boardView.SetToolHandler(ToolFamily::kTexts, std::make_unique<TextTool>(&textDialog));
  doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 21;
  CKyraxText t;
  t.SetText("OLD");
  t.SetLayer(21);
  t.SetPos(CPoint(5 * kMm, 5 * kMm));
  doc->m_pTexts->AddText(&t);
  doc->m_pTexts->SelectAll(false);
  boardView.SetMode(ID_BOARD_EDIT_TEXT);
  Run(33145);  // nothing held: nothing asked
  EXPECT_EQ(doc->m_pTexts->GetText(0)->GetText(), "OLD");
  // A click at the text's position picks it up, leaving edit state 2. 33145 then opens the edit
  // dialog for that text and keeps the cursor where it was.
  doc->m_ptCursor = doc->m_ptMouseRaw = CPoint(5 * kMm, 5 * kMm);
  boardView.OnLButtonDown(0, 0, {});
  boardView.OnLButtonUp(0, 0, {});
  ASSERT_TRUE(doc->IsEditState(2));
  Run(33145);
  EXPECT_EQ(doc->m_pTexts->GetText(0)->GetText(), "NEW");
  EXPECT_EQ(doc->m_ptCursor, CPoint(5 * kMm, 5 * kMm));
}

// Under a comma locale the reader takes "12.5" whole: where the value is applied, it must be 12.5
// degrees and not the 12 a locale-dependent parser would make of it.
TEST_F(EditCommandsTest, TypedDegreesAreAppliedWithTheirDecimalsUnderAGermanLocale) {
  ProcessLocale locale;
  // The test is skipped when the German locale cannot be set.
  if (!locale.Set("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  struct TextDialog : TextToolDialogs {
    bool RunEditText(CTextDlg& dlg) override {
      dlg.m_strRotation = "12.5";
      return true;
    }
  };
  TextDialog textDialog;
  struct Case {
    const char* place;
    std::function<int()> applied;  // thousandths of a degree
  };
  // Each case returns the angle it applied in thousandths of a degree. All of them must give
  // 12500, and none may report an error.
  const std::vector<Case> cases = {
      {"Rotate dialog", [&] {
         dialogs.rotationOk = true;
         dialogs.rotationDegrees = "12.5";
         Run(33094);
         return doc->m_nLastRotateAngle;
       }},
      {"Pad rotate dialog", [&] {
         doc->SetTool(ID_PADS_ROTATE);
         dialogs.rotationOk = true;
         dialogs.rotationDegrees = "12.5";
         Run(33052);
         return doc->m_nPadRotation;
       }},
      {"Circular pad array", [&] {
         doc->m_nUnits = 1;
         dialogs.circleOk = true;
         dialogs.circleAnswer = {"50", "50", "10", "0", "90", "12.5", "1", false};
         Run(ID_PADS_ADD_CIRCULAR_ARRAY);
         const std::vector<Pad> pads = Pads();
         // -1 stands for a pad count other than one, so that case shows up as a mismatch.
         return pads.size() == 1 ? pads[0].rotation : -1;
       }},
      {"Edit text", [&] {
         boardView.SetToolHandler(ToolFamily::kTexts, std::make_unique<TextTool>(&textDialog));
         doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 21;
         CKyraxText t;
         t.SetText("T");
         t.SetLayer(21);
         t.SetPos(CPoint(5 * kMm, 5 * kMm));
         doc->m_pTexts->AddText(&t);
         doc->m_pTexts->SelectAll(false);
         boardView.SetMode(ID_BOARD_EDIT_TEXT);
         doc->m_ptCursor = doc->m_ptMouseRaw = CPoint(5 * kMm, 5 * kMm);
         boardView.OnLButtonDown(0, 0, {});
         boardView.OnLButtonUp(0, 0, {});
         Run(33145);
         return doc->m_pTexts->GetText(0)->GetAngle();
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.applied(), 12500) << c.place;
  EXPECT_TRUE(host.reports.empty());
}

TEST_F(EditCommandsTest, ChoosingAnotherToolWhilePlacingDropsTheComponentStillFollowing) {
  doc->SetTool(ID_COMP_ADD);
  dialogs.shapeAnswers.push_back({doc->m_pCacheLib.get(), "R", "R", ""});
  // Once the click places R, one component exists and it is in edit state 2. Choosing the track
  // tool removes it again and leaves edit state 1.
  doc->m_ptCursor = CPoint(10 * kMm, 10 * kMm);
  boardView.OnLButtonDown(0, 0, {});
  boardView.OnLButtonUp(0, 0, {});
  ASSERT_EQ(Comps().GetSize(), 1);
  ASSERT_TRUE(doc->IsEditState(2));
  boardView.SetMode(ID_TRACKS_ADD);
  EXPECT_EQ(Comps().GetSize(), 0);
  EXPECT_EQ(doc->GetTool(), ID_TRACKS_ADD);
  EXPECT_TRUE(doc->IsEditState(1));
}

}  // namespace edit_commands_test
