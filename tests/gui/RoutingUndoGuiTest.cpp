// Routing and undo in the real windows: each command that routes or unroutes is an undo step of its own, so its
// undo leaves the edit before it alone; a part picked in the left pane and moved is undone to where it was; and the
// left pane's to-do list follows every routing change.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "document/TwoPartsDesign.h"
#include "document/Undo.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/PenDlg.h"

namespace routing_undo_gui_test {

constexpr int kMm = 100000;
constexpr int kNetA = 1;
constexpr int kR1 = 0;
constexpr int kA1 = 2;  // the part that starts off the board

std::vector<std::vector<NetRec>> Copper(const CKyraxDoc& d) {
  std::vector<std::vector<NetRec>> all;
  for (int n = 0; n < d.m_pNets->GetSize(); ++n) all.push_back(d.m_pNets->GetNet(n)->GetPoints());
  return all;
}

class RoutingUndoFixture : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    frame_->m_bShowLeftPane = true;
    env_.engines = &engines_;
    DocEnvironment::Install(&env_);
    // R1 and R2 joined by the unrouted nets A and B, an old hand-laid track of net C, and a part A1 of the same
    // shape, without nets, waiting left of the board.
    const std::string path = (temp_.Path() / "Route undo.PCB").string();
    {
      auto d = std::make_unique<CKyraxDoc>(env_);
      BuildTwoPartsDesign(*d);
      CComponentArray& comps = *d->m_pComponents;
      comps.AddNewWithShape(comps.GetShapeIndex(0));
      comps.SetPos(kA1, -20 * kMm, 10 * kMm);
      comps.SetText(kA1, 0, "A1");
      comps.RebuildNetPins();
      ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    }
    OpenDesign(path);
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    pane_ = window_->GetLeftPane();
    ASSERT_NE(pane_, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return pane_->IsShownOnScreen() && pane_->GetClientSize().y > 60; }, 3000));
  }

  // Undo and redo put new collections in place: never hold on to one across them.
  CPoint PartPos(int comp) const { return doc_->m_pComponents->GetPos(comp); }
  CPoint Pixel(double xMm, double yMm) const { return doc_->BoardToPixel(CPoint(MmToUnits(xMm), MmToUnits(yMm))); }

  // Move/Rotate, then the part's row in the left pane clicked (and Enter pressed there): the part waits for the
  // board view.
  void PickInLeftPane(int comp, bool enter) {
    ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
    ASSERT_EQ(pane_->GetModel().GetMode(), 1);
    const wxRect row = pane_->GetItemRect(static_cast<size_t>(comp) + 1);  // item 0 is the title line
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(row.x + 30, row.y + row.height / 2));
    down.SetEventObject(pane_);
    pane_->ProcessWindowEvent(down);
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == pane_; }, 3000));
    ASSERT_EQ(pane_->GetModel().GetCurRow(), comp);
    if (enter) {
      wxKeyEvent up(wxEVT_KEY_UP);
      up.m_keyCode = WXK_RETURN;
      up.SetEventObject(pane_);
      pane_->ProcessWindowEvent(up);
    }
    ASSERT_TRUE(doc_->IsEditState(0x40000400)) << "the part does not wait for the board";
  }

  // The mouse onto the board (the picked part jumps to the cursor and follows it), on to `drop`, and a click
  // there places it.
  void MoveOntoBoardAndDrop(int comp, CPoint enter, CPoint drop) {
    Mouse(wxEVT_MOTION, enter);
    ASSERT_TRUE(doc_->IsEditState(2)) << "the part does not follow the mouse";
    EXPECT_EQ(doc_->m_pComponents->GetPos(comp), doc_->m_ptCursor);
    Click(drop);
    ASSERT_TRUE(doc_->IsEditState(1));
    ASSERT_EQ(doc_->m_pComponents->GetPos(comp), doc_->m_ptCursor);
  }

  // The to-do list of the nets as they are, numbered from scratch.
  CNetArray FreshToDo() const {
    CNetArray fresh(*doc_->m_pNets);
    fresh.SetDocument(doc_);
    fresh.RebuildConnections();
    fresh.BuildToDoList();
    return fresh;
  }

  // The document's to-do list, and the pane's text when it shows the list, against a fresh build.
  void ExpectToDoListFresh(const std::string& when) {
    SCOPED_TRACE(when);
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 1000);
    const CNetArray fresh = FreshToDo();
    EXPECT_EQ(doc_->m_pNets->GetToDoLines(), fresh.GetToDoLines());
    EXPECT_EQ(doc_->m_pNets->GetTotalToDo(), fresh.GetTotalToDo());
    if (pane_->GetModel().GetMode() != 2) return;
    const std::vector<std::string>& lines = fresh.GetToDoLines();
    // The title line, the lines and the total; nothing for an empty list.
    EXPECT_EQ(pane_->GetItemCount(), lines.empty() ? 0u : lines.size() + 2);
    EXPECT_EQ(pane_->GetModel().GetTotalLine(), "Total: " + std::to_string(fresh.GetTotalToDo()));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(pane_->GetModel().GetRow(static_cast<int>(i)), Words(lines[i]));
  }

  static std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }

  ProgramEngines engines_;
  CLeftPaneWindow* pane_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// A part picked in the left pane and moved

struct PickCase {
  const char* name;
  int comp;
  bool enter;  // picked with Enter, else with the click alone
};

std::ostream& operator<<(std::ostream& os, const PickCase& c) { return os << c.name; }

class LeftPanePickUndoTest : public RoutingUndoFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(LeftPanePickUndoTest, UndoPutsThePartBackWhereItWasBeforeThePick) {
  const PickCase& c = GetParam();
  const CPoint was = PartPos(c.comp);
  // The pointer somewhere on the board when the part is picked: the old place of the pointer is no place of the part.
  Mouse(wxEVT_MOTION, Pixel(30, 5));
  ASSERT_NO_FATAL_FAILURE(PickInLeftPane(c.comp, c.enter));
  const CPoint drop = Pixel(32, 24);
  ASSERT_NO_FATAL_FAILURE(MoveOntoBoardAndDrop(c.comp, Pixel(30, 8), drop));
  const CPoint placed = PartPos(c.comp);

  ASSERT_TRUE(router_.Query(ID_EDIT_UNDO).enabled);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(PartPos(c.comp), was);
  // The jump to the cursor and the drag after it are one step.
  EXPECT_FALSE(router_.Query(ID_EDIT_UNDO).enabled);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(PartPos(c.comp), placed);
}

// Escape while the picked part follows the cursor puts it back where it was, not where the last click on the board
// was.
TEST_F(RoutingUndoFixture, EscapeAfterAPickInTheLeftPanePutsThePartBack) {
  Click(Pixel(30, 5));
  const CPoint was = PartPos(kA1);
  ASSERT_NO_FATAL_FAILURE(PickInLeftPane(kA1, false));
  Mouse(wxEVT_MOTION, Pixel(20, 8));
  Mouse(wxEVT_MOTION, Pixel(22, 12));
  ASSERT_TRUE(doc_->IsEditState(2));
  KeyDown(WXK_ESCAPE);
  EXPECT_TRUE(doc_->IsEditState(1));
  EXPECT_EQ(PartPos(kA1), was);
}

INSTANTIATE_TEST_SUITE_P(Picks, LeftPanePickUndoTest,
                         ::testing::Values(PickCase{"ClickOnAPartOffTheBoard", kA1, false},
                                           PickCase{"EnterOnAPartOnTheBoard", kR1, true}),
                         [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Routing and unrouting commands

class RoutingUndoTest;

struct RoutingCase {
  const char* name;
  bool routedFirst;  // Route All runs before the command (a step of its own)
  std::function<void(RoutingUndoTest&)> run;
};

std::ostream& operator<<(std::ostream& os, const RoutingCase& c) { return os << c.name; }

class RoutingUndoTest : public RoutingUndoFixture, public ::testing::WithParamInterface<RoutingCase> {
 public:
  void Menu(unsigned id) { Command(id); }
  void ClickAt(double xMm, double yMm) { Click(Pixel(xMm, yMm)); }
  // A click on the middle of the first autorouted segment of net A.
  void ClickOnRoutedTrackOfA() {
    const std::vector<NetRec>& points = doc_->m_pNets->GetNet(kNetA)->GetPoints();
    for (size_t i = 1; i < points.size(); ++i) {
      if (!points[i].IsAutoRouted() || points[i].GetPen() < 1) continue;
      Click(doc_->BoardToPixel(CPoint((points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2)));
      return;
    }
    ADD_FAILURE() << "net A has no routed track";
  }
  CKyraxDoc& Doc() { return *doc_; }
};

TEST_P(RoutingUndoTest, IsOneUndoStepOfItsOwnAndRefreshesTheToDoList) {
  const RoutingCase& c = GetParam();
  // The edit before: A1 picked in the left pane and moved onto the board, clear of the nets' ways.
  ASSERT_NO_FATAL_FAILURE(PickInLeftPane(kA1, false));
  ASSERT_NO_FATAL_FAILURE(MoveOntoBoardAndDrop(kA1, Pixel(30, 8), Pixel(15, 25)));
  const CPoint moved = PartPos(kA1);
  if (c.routedFirst) {
    Command(ID_TOOLS_ROUTE_ALL_DEFAULT);
    ASSERT_EQ(doc_->m_pNets->GetNet(kNetA)->GetToDo(), 0) << "Route All left net A unrouted";
  }
  // The to-do list in the left pane.
  Command(ID_TRACKS_EDIT);
  ASSERT_EQ(pane_->GetModel().GetMode(), 2);
  const auto before = Copper(*doc_);

  c.run(*this);
  if (HasFatalFailure()) return;
  const auto after = Copper(*doc_);
  ASSERT_NE(after, before) << "the command changed no copper";
  ExpectToDoListFresh("after the command");
  if (std::string(c.name) == "UnRouteAll") SettledScreenshot(frame_, "routing-undo-todo-after-unroute-all");

  ASSERT_TRUE(router_.Query(ID_EDIT_UNDO).enabled);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Copper(*doc_), before) << "undo did not take away exactly the command's copper";
  EXPECT_EQ(PartPos(kA1), moved) << "undo took the move before the command too";
  ExpectToDoListFresh("after undo");
  if (std::string(c.name) == "RouteAllDefaultLayer") {
    // The list of a board routed a moment ago would show nothing here.
    EXPECT_FALSE(doc_->m_pNets->GetToDoLines().empty());
    SettledScreenshot(frame_, "routing-undo-todo-after-undoing-route-all");
  }

  ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Copper(*doc_), after);
  EXPECT_EQ(PartPos(kA1), moved);
  ExpectToDoListFresh("after redo");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RoutingUndoTest,
    ::testing::Values(
        RoutingCase{"RouteAllDefaultLayer", false, [](RoutingUndoTest& t) { t.Menu(ID_TOOLS_ROUTE_ALL_DEFAULT); }},
        RoutingCase{"RouteAllTopAndBottom", false, [](RoutingUndoTest& t) { t.Menu(ID_TOOLS_ROUTE_ALL_TOP_BOT); }},
        // Route Manual Tracks: a click on net A's ratsnest line routes that connection ...
        RoutingCase{"RouteManualOnARatsnestLine", false,
                    [](RoutingUndoTest& t) {
                      t.Menu(ID_TOOLS_ROUTE_MANUAL);
                      ASSERT_EQ(t.Doc().GetTool(), ID_TOOLS_ROUTE_MANUAL);
                      t.ClickAt(5, 12.5);
                    }},
        // ... and a click on an autorouted track takes it away.
        RoutingCase{"RouteManualOnARoutedTrack", true,
                    [](RoutingUndoTest& t) {
                      t.Menu(ID_TOOLS_ROUTE_MANUAL);
                      t.ClickOnRoutedTrackOfA();
                    }},
        RoutingCase{"UnRouteAll", true, [](RoutingUndoTest& t) { t.Menu(ID_TOOLS_UNROUTE_ALL); }},
        RoutingCase{"UnRouteNet", true,
                    [](RoutingUndoTest& t) {
                      t.Doc().m_pNets->SetCurNet(kNetA);
                      t.Menu(ID_TOOLS_UNROUTE_NET);
                    }}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// A routing command that finds nothing to do takes no undo step: undo goes back past it to the edit before.
TEST_F(RoutingUndoFixture, UnrouteWithNothingRoutedTakesNoUndoStep) {
  ASSERT_NO_FATAL_FAILURE(PickInLeftPane(kA1, false));
  ASSERT_NO_FATAL_FAILURE(MoveOntoBoardAndDrop(kA1, Pixel(30, 8), Pixel(15, 25)));
  const auto before = Copper(*doc_);
  Command(ID_TOOLS_UNROUTE_ALL);
  ASSERT_EQ(Copper(*doc_), before);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(PartPos(kA1), CPoint(-20 * kMm, 10 * kMm));
}

// ---------------------------------------------------------------------------------------------
// A command that ends without changing the design leaves no undo step, leaves the design unchanged and redo as it
// was: with a short undo list, each empty step would push a real one out.

struct CancelCase {
  const char* name;
  std::function<void(RoutingUndoFixture&)> run;
};

std::ostream& operator<<(std::ostream& os, const CancelCase& c) { return os << c.name; }

class CancelledCommandTest : public RoutingUndoFixture, public ::testing::WithParamInterface<CancelCase> {
 public:
  using RoutingUndoFixture::KeyDown;
  using RoutingUndoFixture::Mouse;
  using RoutingUndoFixture::PickInLeftPane;
  using RoutingUndoFixture::Pixel;
  // Every dialog of the edit commands answers Cancel.
  void UseCancellingDialogs() { board_->SetEditDialogs(std::make_unique<EditDialogs>()); }
  // Components/Add, the shape question answered with a DIP-8 of the starter library (a shape the design's own
  // library lacks), and the new part given up with key while it follows the cursor.
  void GiveUpNewPart(int key) {
    LoadShapeLibrary(StarterLibrary());
    board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
    Mouse(wxEVT_MOTION, Pixel(30, 20));
    Menu(ID_COMP_ADD);
    ASSERT_TRUE(doc_->IsEditState(2));
    KeyDown(key);
  }
  void Menu(unsigned id) { Command(id); }
  CKyraxDoc& Doc() { return *doc_; }
};

std::vector<CPoint> PartPositions(const CKyraxDoc& d) {
  std::vector<CPoint> all;
  for (int c = 0; c < d.m_pComponents->GetSize(); ++c) all.push_back(d.m_pComponents->GetPos(c));
  return all;
}

TEST_P(CancelledCommandTest, LeavesNoUndoStepNoChangeAndRedoAsItWas) {
  // A real step, undone: the list has a redo step the cancelled command must leave alone.
  ASSERT_NO_FATAL_FAILURE(PickInLeftPane(kA1, false));
  ASSERT_NO_FATAL_FAILURE(MoveOntoBoardAndDrop(kA1, Pixel(30, 8), Pixel(15, 25)));
  const CPoint placed = PartPos(kA1);
  Command(ID_EDIT_UNDO);
  ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled);
  doc_->MarkSaved();
  const int steps = doc_->GetUndoCount();
  const int index = doc_->GetUndoIndex();
  const bool canUndo = router_.Query(ID_EDIT_UNDO).enabled;
  const std::vector<CPoint> parts = PartPositions(*doc_);
  const auto copper = Copper(*doc_);
  const int shapes = doc_->GetCacheLibrary().GetShapeCount();

  GetParam().run(*this);
  ASSERT_TRUE(doc_->IsEditState(1)) << "the command has not ended";

  EXPECT_EQ(PartPositions(*doc_), parts);
  EXPECT_EQ(Copper(*doc_), copper);
  EXPECT_EQ(doc_->GetCacheLibrary().GetShapeCount(), shapes);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(doc_->GetUndoCount(), steps);
  EXPECT_EQ(doc_->GetUndoIndex(), index);
  EXPECT_EQ(router_.Query(ID_EDIT_UNDO).enabled, canUndo);
  // Redo still brings back the step undone before.
  ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(PartPos(kA1), placed);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CancelledCommandTest,
    ::testing::Values(
        CancelCase{"RectangularArrayOfPadsCancelled",
                   [](RoutingUndoFixture& f) {
                     auto& t = static_cast<CancelledCommandTest&>(f);
                     t.UseCancellingDialogs();
                     t.Menu(ID_PADS_ADD_RECT_ARRAY);
                   }},
        CancelCase{"LeftPanePickEscapedOnTheBoard",
                   [](RoutingUndoFixture& f) {
                     auto& t = static_cast<CancelledCommandTest&>(f);
                     ASSERT_NO_FATAL_FAILURE(t.PickInLeftPane(kA1, false));
                     t.Mouse(wxEVT_MOTION, t.Pixel(20, 8));
                     t.Mouse(wxEVT_MOTION, t.Pixel(22, 12));
                     ASSERT_TRUE(t.Doc().IsEditState(2));
                     t.KeyDown(WXK_ESCAPE);
                   }},
        CancelCase{"AddComponentWithTheShapeQuestionCancelled",
                   [](RoutingUndoFixture& f) {
                     auto& t = static_cast<CancelledCommandTest&>(f);
                     t.UseCancellingDialogs();
                     t.Mouse(wxEVT_MOTION, t.Pixel(30, 20));
                     t.Menu(ID_COMP_ADD);
                   }},
        // The shape it brought into the design's library goes with it.
        CancelCase{"NewPartEscapedBeforeItIsPlaced",
                   [](RoutingUndoFixture& f) { static_cast<CancelledCommandTest&>(f).GiveUpNewPart(WXK_ESCAPE); }},
        CancelCase{"NewPartEndedBeforeItIsPlaced",
                   [](RoutingUndoFixture& f) { static_cast<CancelledCommandTest&>(f).GiveUpNewPart(WXK_RETURN); }}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// What the user did while a new part followed the cursor is theirs: giving the part up takes back the part alone,
// and one Undo then takes back what was done. A paste lets the part go first (it adds parts after it and selects
// only them), so the pasted parts stay where the clipboard had them however the pointer moves.
TEST_F(CancelledCommandTest, ANewPartGivenUpKeepsWhatWasDoneMeanwhile) {
  const std::vector<CPoint> parts = PartPositions(*doc_);
  ASSERT_TRUE(shell_.SetClipboard(CKyraxDoc::kClipboardFormat, doc_->StoreDesign()));
  std::vector<CPoint> pastedAt = parts;
  pastedAt.insert(pastedAt.end(), parts.begin(), parts.end());
  // The snap of the part tools' grid, and whether part references show (a setting the design keeps unmarked).
  const auto settings = [this] { return std::pair(doc_->m_pGrids->GetCurSnap(), doc_->IsShowCompRefNames()); };
  for (const unsigned meanwhile : {ID_EDIT_PASTE, ID_SETTINGS_SNAP_TO_GRID, ID_VIEW_COMP_REF_NAMES}) {
    SCOPED_TRACE(meanwhile);
    LoadShapeLibrary(StarterLibrary());
    board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
    Mouse(wxEVT_MOTION, Pixel(30, 20));
    Menu(ID_COMP_ADD);
    ASSERT_TRUE(doc_->IsEditState(2));
    const auto before = settings();
    ASSERT_TRUE(router_.Send(meanwhile));
    Mouse(wxEVT_MOTION, Pixel(36, 24));
    KeyDown(WXK_ESCAPE);
    ASSERT_TRUE(doc_->IsEditState(1)) << "the new part was not given up";
    if (meanwhile == ID_EDIT_PASTE) {
      EXPECT_EQ(PartPositions(*doc_), pastedAt) << "the new part stayed, or a pasted part moved or went";
    } else {
      EXPECT_EQ(PartPositions(*doc_), parts) << "the new part stayed";
      EXPECT_NE(settings(), before) << "the setting went with the part";
    }
    // One Undo takes back what was done meanwhile.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(PartPositions(*doc_), parts);
  }
}

// A dialog given while the new part follows that changes the design with no step of its own (it finds itself inside
// the part's edit): its OK is the user's too. Giving the part up keeps the width added, and one Undo takes it back.
TEST_F(CancelledCommandTest, AWidthAddedWhileANewPartFollowsStaysWhenThePartIsGivenUp) {
  const std::unique_ptr<CUndo> found = doc_->TakeUndoSnapshot();
  const std::vector<CPoint> parts = PartPositions(*doc_);
  LoadShapeLibrary(StarterLibrary());
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  Mouse(wxEVT_MOTION, Pixel(30, 20));
  Menu(ID_COMP_ADD);
  ASSERT_TRUE(doc_->IsEditState(2));
  const auto widths = [this] { return doc_->m_pNets->GetNet(0)->GetPenTable(); };
  const std::vector<uint32_t> before = widths();
  {
    DialogScript<PenDlg> play([](PenDlg& dlg) {
      dlg.New("0.77");
      return wxID_OK;
    });
    ASSERT_TRUE(router_.Send(ID_SETTINGS_SELECT_PEN));
  }
  ASSERT_NE(widths(), before) << "the dialog added no width";
  KeyDown(WXK_ESCAPE);
  ASSERT_TRUE(doc_->IsEditState(1)) << "the new part was not given up";
  EXPECT_EQ(PartPositions(*doc_), parts) << "the new part stayed";
  EXPECT_NE(widths(), before) << "the width went with the part";
  EXPECT_TRUE(doc_->IsModified());
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(widths(), before);
  EXPECT_TRUE(found->SameDesign(*doc_)) << "Undo gave a design the user never had";
}

// Each part placed is one step: the copy that follows the cursor after the click and goes with Escape is none.
TEST_F(RoutingUndoFixture, EachPlacedPartIsOneUndoStep) {
  LoadShapeLibrary(StarterLibrary());
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  const int parts = doc_->m_pComponents->GetSize();
  const int steps = doc_->GetUndoCount();
  for (const CPoint at : {Pixel(20, 20), Pixel(40, 20)}) {
    Mouse(wxEVT_MOTION, at);
    ASSERT_TRUE(router_.Send(ID_COMP_ADD));
    Click(at);
    KeyDown(WXK_ESCAPE);
    ASSERT_TRUE(doc_->IsEditState(1));
  }
  ASSERT_EQ(doc_->m_pComponents->GetSize(), parts + 2);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->GetUndoCount(), steps + 2);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), parts + 1);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), parts);
}

// Undo right after a click places a part, while its copy follows the cursor: the copy goes and the part placed
// is undone; redo brings back that part alone.
TEST_F(RoutingUndoFixture, UndoWhileTheNextCopyFollowsTakesBackThePartPlaced) {
  LoadShapeLibrary(StarterLibrary());
  board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
  const int parts = doc_->m_pComponents->GetSize();
  Mouse(wxEVT_MOTION, Pixel(20, 20));
  ASSERT_TRUE(router_.Send(ID_COMP_ADD));
  Click(Pixel(20, 20));
  Mouse(wxEVT_MOTION, Pixel(40, 20));
  ASSERT_EQ(doc_->m_pComponents->GetSize(), parts + 2);  // the part placed and its copy at the cursor
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), parts);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), parts + 1);
  EXPECT_FALSE(doc_->IsEditState(2));
}

}  // namespace routing_undo_gui_test
