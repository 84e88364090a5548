// How commands end in the real windows: a press whose mouse a dialog takes ends as a release would; each command on
// a band selection is one undo step that Undo takes back whole; whatever follows the pointer is taken back however
// its command ends, also when its window went behind another design's meanwhile; and clicks of tools that find
// nothing where the user means something.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <wx/listbox.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShapeOutline.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/DocHost.h"
#include "document/KyraxDoc.h"
#include "document/ProgramEngines.h"
#include "document/TwoPartsDesign.h"
#include "model/ComponentArray.h"
#include "model/KyraxText.h"
#include "model/TextArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/wx/RasterPanel.h"
#include "ui/BoardViewWindow.h"
#include "ui/DefaultLayerDlg.h"
#include "ui/DesignWindow.h"
#include "ui/DisplayListDlg.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "ui/EditDialogsWx.h"
#include "ui/PenDlg.h"
#include "view/KyraxView.h"
#include "view/MenuTable.h"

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
      ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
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

// ---------------------------------------------------------------------------------------------
// Commands on a band selection

constexpr int kNetC = 3;
constexpr double kFreePadMm[2] = {34, 10};
constexpr unsigned kRotate90 = 33093;
constexpr unsigned kRotateDialog = 33094;
constexpr unsigned kSaveSelection = 33096;
constexpr unsigned kExtractTracks = 33087;
constexpr unsigned kCompMirror = 32814;
constexpr unsigned kCompRotate90 = 32820;
constexpr unsigned kCompRotateDialog = 32821;

// What a command can change: the parts' places and turns and every net point.
struct Board {
  std::vector<std::tuple<int, int, int, bool>> parts;
  std::vector<std::vector<std::tuple<int, int, int, int>>> nets;
  int workLayer = 0;
  size_t planes = 0;
  bool operator==(const Board&) const = default;
};

Board Read(const CKyraxDoc& doc) {
  Board b;
  const CComponentArray& comps = *doc.m_pComponents;
  for (int c = 0; c < comps.GetSize(); ++c)
    b.parts.emplace_back(comps.GetPos(c).x, comps.GetPos(c).y, comps.GetRotation(c), comps.IsMirrored(c));
  for (int n = 0; n < doc.m_pNets->GetSize(); ++n) {
    const CNet& net = *doc.m_pNets->GetNet(n);
    auto& points = b.nets.emplace_back();
    for (int i = 0; i < net.GetPointCount(); ++i)
      points.emplace_back(net.GetPointPos(i).x, net.GetPointPos(i).y, net.GetPointLayer(i), net.GetPointPen(i));
  }
  b.workLayer = doc.GetCurLayer();
  b.planes = doc.m_pPlanes.size();
  return b;
}

// Copy Rectangular Array asked for two columns 10 mm apart.
class TwoColumns : public CopyArrayDialog {
 public:
  bool Run(CopyArrayRequest& request) override {
    request.columns = "2";
    request.rows = "1";
    request.xDistance = "10";
    request.yDistance = "10";
    request.unit = 1;
    return true;
  }
};

class SelectionCommandsFixture : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    env_.copyArrayDialog = &copyArray_;
    env_.engines = &engines_;
    // R1 and R2, net A routed from pin to pin, a track of net B leaving R1's pin 2, net C's track on its own.
    path_ = (temp_.Path() / "Selection commands.PCB").string();
    auto d = std::make_unique<CKyraxDoc>(env_);
    BuildTwoPartsDesign(*d, true);
    // The parts' outline on the top silkscreen, around the pads.
    CShapeLib& lib = *d->m_pCacheLib;
    const int res = lib.FindShape("RES");
    AddOutlinePolyline(*lib.GetShape(res), {CPoint(-kMm, -kMm), CPoint(6 * kMm, -kMm), CPoint(6 * kMm, kMm),
                                            CPoint(-kMm, kMm), CPoint(-kMm, -kMm)});
    lib.UpdateShapeRect(res);
    CNet& b = *d->m_pNets->GetNet(kNetB);
    b.SetPenTable({0, 30000});
    b.AddTrackPoint(10 * kMm, 5 * kMm, 1, 0);
    b.AddTrackPoint(16 * kMm, 5 * kMm, 1, 1);
    d->m_bTracksOfComps = true;
    d->m_nUnits = 1;
    // A free pad of no net, for the pad tools.
    const int general = lib.GetPadStacks().AddPadStack("P2.0", 1, CPadStackArray::RectFromMm(-1, -1, 1, 1),
                                                       MmToUnits(0.8), 0, CPadStack::kUsageGeneral,
                                                       CPadStack::kTypeBitsTht);
    d->m_pNets->SetCurNet(0);
    d->m_pNets->AddViaToCurNet(MmToUnits(kFreePadMm[0]), MmToUnits(kFreePadMm[1]), general, 0, false);
    ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path_)));
  }

  void OpenFresh() {
    ASSERT_NO_FATAL_FAILURE(OpenDesign(path_));
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    board_->SetFocus();
    // Components and electrical objects taken by a band, as the user ticks them.
    doc_->SetSelFilter(0x20000000, true);
    doc_->SetSelFilter(0x100, true);
  }

  CPoint Pixel(double xMm, double yMm) const { return doc_->BoardToPixel(CPoint(MmToUnits(xMm), MmToUnits(yMm))); }
  CKyraxView& View() { return board_->GetView(); }

  // A band dragged with the select tool from one board point to another: the press as the view takes it (a
  // synthetic press has no held button), the drag and release as the window gets them.
  void Band(CPoint from, CPoint to) {
    ASSERT_TRUE(router_.Send(CKyraxDoc::kToolSelect));
    Mouse(wxEVT_MOTION, from);
    View().OnLButtonDown(from.x, from.y, {});
    Mouse(wxEVT_MOTION, to);
    Mouse(wxEVT_LEFT_UP, to);
  }
  void SelectAroundR1() {
    ASSERT_NO_FATAL_FAILURE(Band(Pixel(2, 2), Pixel(12, 8)));
    ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditSelected));
    ASSERT_EQ(doc_->m_pComponents->GetSelCount(), 1);
    ASSERT_GT(doc_->m_pNets->GetSelCount(), 0);
  }
  // An earlier step: net C's track deleted with the Delete key.
  void DeleteNetC() {
    ASSERT_NO_FATAL_FAILURE(Band(Pixel(23, 1), Pixel(27, 29)));
    ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditSelected));
    KeyDown(WXK_DELETE);
    ASSERT_EQ(doc_->m_pNets->GetNet(kNetC)->GetPointCount(), 0);
    ASSERT_TRUE(doc_->CanUndo());
  }

  // Tracks/Edit: net B's track goes on from its free end with a corner below it, and the pointer moves on.
  void EditNetBWithACorner() {
    const int pointsBefore = doc_->m_pNets->GetNet(kNetB)->GetPointCount();
    ASSERT_TRUE(router_.Send(ID_TRACKS_EDIT));
    Click(Pixel(16, 5));
    ASSERT_TRUE(doc_->IsEditState(2)) << "the track end was not picked up";
    Mouse(wxEVT_MOTION, Pixel(16, 12));
    Click(Pixel(16, 12));
    Mouse(wxEVT_MOTION, Pixel(22, 12));
    ASSERT_GT(doc_->m_pNets->GetNet(kNetB)->GetPointCount(), pointsBefore) << "no corner was fixed";
  }

  // Tracks > Add from R2's pin 2 (net B), a corner laid first if asked, the leg following the pointer; then D, and
  // the display set at item chosen.
  void ChooseDisplaySetDuringARun(int item, bool corner) {
    ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
    Click(Pixel(10, 20));
    if (corner) {
      Mouse(wxEVT_MOTION, Pixel(15, 20));
      Click(Pixel(15, 20));
    }
    Mouse(wxEVT_MOTION, Pixel(15, 26));
    ASSERT_TRUE(doc_->HoldsAnEditStep()) << "no run under way";
    {
      DialogScript<DisplayListDlg> play([item](DisplayListDlg& dlg) {
        dlg.Choose(item);
        return wxID_OK;
      });
      KeyDown('D');
    }
    ASSERT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
  }

  // Another design comes to the front, then this one again, as the user picks the tabs.
  void SwitchAwayAndBack() {
    CDesignWindow* mine = window_;
    auto other = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(other->OnOpenDocument(PathName::FromDesktop(path_)));
    CDesignWindow* second = frame_->AddDesignWindow(std::move(other));
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == second; }));
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
    mine->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == mine; }));
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
    ASSERT_EQ(frame_->GetActiveDesignWindow(), mine);
  }

  TwoColumns copyArray_;
  ProgramEngines engines_;
  std::string path_;
};

// ---------------------------------------------------------------------------------------------
// Commands on a selection

// The right-click menu of a band selection names every command that acts on it; with the keys and the Components
// menu's entries they make the table. Each row: after an earlier step, R1 selected with its tracks, the command,
// then one Undo gives back the design as it was after the earlier step, Redo the command's result.
TEST_F(SelectionCommandsFixture, EveryCommandOnASelectionIsOneUndoStep) {
  struct Row {
    std::string name;
    std::function<void()> run;
    bool changes = true;
  };
  auto send = [this](unsigned id) { return [this, id] { router_.Send(id); }; };
  auto rotateBy90 = [this](unsigned id) {
    return [this, id] {
      DialogScript<RotationDlg> play([](RotationDlg& dlg) {
        dlg.Degrees()->SetValue("90");
        return wxID_OK;
      });
      router_.Send(id);
    };
  };
  std::map<unsigned, Row> menuRows = {
      {kRotate90, {"Rotate 90", send(kRotate90)}},
      {kRotateDialog, {"Rotate...", rotateBy90(kRotateDialog)}},
      {ID_EDIT_CHANGE_LAYER_SELECTION,
       {"Change Layer on Selection",
        [this] {
          DialogScript<DefaultLayerDlg> play([](DefaultLayerDlg& dlg) {
            dlg.List()->SetSelection(1);  // layer 2, the bottom
            wxCommandEvent e(wxEVT_LISTBOX, dlg.List()->GetId());
            e.SetInt(1);
            e.SetEventObject(dlg.List());
            dlg.List()->ProcessWindowEvent(e);
            return dlg.Ok() ? wxID_OK : wxID_CANCEL;
          });
          router_.Send(ID_EDIT_CHANGE_LAYER_SELECTION);
        }}},
      {ID_EDIT_CHANGE_PEN_SELECTION,
       {"Change Pen on Selection",
        [this] {
          DialogScript<PenDlg> play([](PenDlg& dlg) {
            // A width the selected tracks do not have: the last line of the list.
            const int last = static_cast<int>(dlg.List()->GetCount()) - 1;
            dlg.Pick(last);
            return wxID_OK;
          });
          router_.Send(ID_EDIT_CHANGE_PEN_SELECTION);
        }}},
      {ID_EDIT_COPY_SELECTION,
       {"Copy Selection",
        [this] {
          router_.Send(ID_EDIT_COPY_SELECTION);
          // The copy follows the pointer; a click lays it, Escape ends the next one.
          Mouse(wxEVT_MOTION, Pixel(10, 25));
          Click(Pixel(10, 25));
          KeyDown(WXK_ESCAPE);
        }}},
      {ID_EDIT_COPY_ARRAY, {"Copy Rectangular Array", send(ID_EDIT_COPY_ARRAY)}},
      {ID_EDIT_DELETE_SELECTION, {"Delete Selection", send(ID_EDIT_DELETE_SELECTION)}},
      // R1's shape has no copper outline: nothing to extract.
      {kExtractTracks, {"Extract Tracks from Shapes", send(kExtractTracks), false}},
      // Offered, but nothing behind it.
      {kSaveSelection, {"Save Selection", send(kSaveSelection), false}},
  };
  const std::vector<Row> otherRows = {
      {"F2", [this] { KeyDown(WXK_F2); }},
      {"Del", [this] { KeyDown(WXK_DELETE); }},
      {"Components/Mirror", send(kCompMirror)},
      {"Components/Rotate 90", send(kCompRotate90)},
      {"Components/Rotate...", rotateBy90(kCompRotateDialog)},
  };

  // The menu's entries now, every one in the table.
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
  const std::set<unsigned> common = {0, ID_EDIT_END_MODE, ID_3D_DRAW_ALL, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT,
                                     ID_VIEW_ZOOM_WINDOW, ID_VIEW_ZOOM_ALL};
  std::vector<Row> rows;
  for (unsigned id : View().ContextMenuItems()) {
    if (common.count(id) != 0) continue;
    auto row = menuRows.find(id);
    ASSERT_NE(row, menuRows.end()) << "the selection's menu offers " << id << ", which the table does not know";
    rows.push_back(row->second);
  }
  rows.insert(rows.end(), otherRows.begin(), otherRows.end());

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    ASSERT_NO_FATAL_FAILURE(DeleteNetC());
    ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
    const Board before = Read(*doc_);
    row.run();
    EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
    EXPECT_FALSE(doc_->IsEditState(CKyraxView::kEditCopy)) << "something still follows the pointer";
    const Board after = Read(*doc_);
    EXPECT_EQ(after != before, row.changes);
    Command(ID_EDIT_UNDO);
    if (!row.changes) {
      // No step of its own: Undo takes back the earlier one.
      EXPECT_GT(doc_->m_pNets->GetNet(kNetC)->GetPointCount(), 0) << "the command left a step that changed nothing";
      continue;
    }
    EXPECT_TRUE(Read(*doc_) == before) << "one Undo does not give back the design before the command";
    EXPECT_EQ(doc_->m_pNets->GetNet(kNetC)->GetPointCount(), 0) << "Undo went back over the earlier step too";
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(Read(*doc_) == after) << "Redo does not give back the command's result";
  }
}

// With nothing selected, none of the commands the selection's menu offers starts anything: it is offered greyed (as
// Change Layer on Selection is), and sent anyway it leaves the design, the undo list and the view's state as they
// were. The list is the menu's own, read while something was selected.
TEST_F(SelectionCommandsFixture, NoCommandOnASelectionStartsWithNothingSelected) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
  const std::set<unsigned> common = {0, ID_EDIT_END_MODE, ID_3D_DRAW_ALL, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT,
                                     ID_VIEW_ZOOM_WINDOW, ID_VIEW_ZOOM_ALL};
  std::vector<unsigned> ids;
  for (unsigned id : View().ContextMenuItems())
    if (common.count(id) == 0) ids.push_back(id);
  ASSERT_FALSE(ids.empty());
  for (const unsigned id : ids) {
    SCOPED_TRACE("command " + std::to_string(id));
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    ASSERT_NO_FATAL_FAILURE(DeleteNetC());  // an earlier step Undo must still find on top
    KeyDown(WXK_ESCAPE);
    ASSERT_EQ(doc_->GetSelCount(), 0);
    const Board before = Read(*doc_);
    const bool modified = doc_->IsModified();
    const int steps = doc_->GetUndoCount();
    EXPECT_FALSE(router_.Query(id).enabled) << "offered with nothing selected";
    Command(id);  // as a menu shown before the selection went sends it
    EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
    EXPECT_EQ(doc_->GetUndoCount(), steps) << "an undo step was started";
    EXPECT_FALSE(doc_->IsEditState(CKyraxView::kEditCopy)) << "something follows the pointer";
    Mouse(wxEVT_MOTION, Pixel(30, 22));
    KeyDown(WXK_ESCAPE);
    EXPECT_TRUE(Read(*doc_) == before);
    EXPECT_EQ(doc_->IsModified(), modified);
    Command(ID_EDIT_UNDO);
    EXPECT_GT(doc_->m_pNets->GetNet(kNetC)->GetPointCount(), 0) << "the command left an undo step of its own";
  }
}

// ---------------------------------------------------------------------------------------------
// Things that follow the pointer

// Every command that leaves something following the pointer, ended each way a user ends it: Escape; End Mode from
// the right-click menu, whose first entry it is; and the window sent behind another design's and brought back, then
// Escape. Afterwards nothing follows the pointer, Escape and a switch leave the design as it
// was with no step, and any end leaves the undo list agreeing with the design.
TEST_F(SelectionCommandsFixture, WhatFollowsThePointerIsTakenBackHoweverItsCommandEnds) {
  struct Row {
    unsigned tool;  // the tool that holds what follows the pointer
    std::string name;
    std::function<void()> start;
    bool escapeTakesBack = true;
    bool onlyDrawn = false;  // what follows is drawn over the board, not in the design until a click
  };
  auto pick = [this](unsigned tool, double xMm, double yMm) {
    return [this, tool, xMm, yMm] {
      ASSERT_TRUE(router_.Send(tool));
      Click(Pixel(xMm, yMm));
    };
  };
  auto pickR1 = [&](unsigned tool) { return pick(tool, 7.5, 5); };
  const std::vector<Row> rows = {
      {CKyraxDoc::kToolSelect, "Copy Selection",
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
         Command(ID_EDIT_COPY_SELECTION);
       }},
      {ID_COMP_ADD, "Components/Add",
       [this] {
         LoadShapeLibrary(StarterLibrary());
         board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
         Mouse(wxEVT_MOTION, Pixel(30, 15));
         Command(ID_COMP_ADD);
       }},
      {ID_COMP_COPY, "Components/Copy", pickR1(ID_COMP_COPY)},
      {ID_COMP_MOVE_ROTATE, "Components/Move", pickR1(ID_COMP_MOVE_ROTATE)},
      // The copy each click lays is drawn at the pointer.
      {ID_PADS_COPY, "Pads/Copy", pick(ID_PADS_COPY, kFreePadMm[0], kFreePadMm[1]), true, true},
      // Escape leaves the pad where it was moved to.
      {ID_PADS_MOVE_ROTATE, "Pads/Move", pick(ID_PADS_MOVE_ROTATE, kFreePadMm[0], kFreePadMm[1]), false},
      // Net B's track, copied.
      {ID_TRACKS_COPY, "Tracks/Copy", pick(ID_TRACKS_COPY, 13, 5)},
      // A band selection dragged: Escape drops it where it is.
      {CKyraxDoc::kToolSelect, "Selection drag",
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
         Mouse(wxEVT_MOTION, Pixel(7.5, 5));
         View().OnLButtonDown(0, 0, {});
       },
       false},
  };
  enum class End { kEscape, kContextMenu, kSwitchAndBack, kUndo, kSettingThenUndo, kEditThenUndo };
  const std::vector<std::pair<End, std::string>> ends = {{End::kEscape, "Escape"},
                                                         {End::kContextMenu, "right click, End Mode"},
                                                         {End::kSwitchAndBack, "another design and back, Escape"},
                                                         {End::kUndo, "Undo"},
                                                         {End::kSettingThenUndo, "Snap to Grid switched, then Undo"},
                                                         {End::kEditThenUndo, "Board rotated, then Undo"}};
  auto following = [this](CKyraxDoc&) { return View().FollowsThePointer(); };

  // Every tool of the menus, in every state a step leaves it in, that the view says holds something following the
  // pointer has a row: a tool that comes to hold something later fails here until it has one. Those left out are
  // listed with why.
  const std::map<unsigned, const char*> notWalked = {
      {ID_COMP_MOVE_ROTATE_TEXT, "needs a part text picked on the board"},
      {ID_LINES_COPY, "needs a graphic line in the design"},
      {ID_LINES_ADD_CIRCLES, "placed from its dialog"},
      {ID_LINES_ADD_ELLIPSES, "placed from its dialog"},
      {ID_LINES_ADD_RECTANGLES, "placed from its dialog"},
      {ID_LINES_ADD_COILS, "placed from its dialog"},
      {ID_TRACKS_ADD_CIRCLES, "placed from its dialog"},
      {ID_TRACKS_ADD_ELLIPSES, "placed from its dialog"},
      {ID_TRACKS_ADD_RECTANGLES, "placed from its dialog"},
      {ID_BOARD_PLACE_TEXT, "placed from its dialog"},
      {ID_BOARD_EDIT_TEXT, "needs a board text"},
  };
  {
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    std::set<unsigned> withRow;
    for (const Row& row : rows) withRow.insert(row.tool);
    std::set<unsigned> tools = {CKyraxDoc::kToolSelect};
    std::function<void(const std::vector<MenuItem>&)> collect = [&](const std::vector<MenuItem>& items) {
      for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Popup) collect(item.items);
        if (item.kind == MenuItem::Kind::Command && HasCheckMark(item.id)) tools.insert(item.id);
      }
    };
    collect(GetMenuResource(kMenuDesign));
    for (const unsigned tool : tools) {
      for (const int state : {CKyraxView::kEditDrag, CKyraxView::kEditCopy, CKyraxView::kEditBand,
                              CKyraxView::kEditZoomBand, CKyraxView::kEditPicked}) {
        doc_->SetTool(tool);
        doc_->SetEditState(state);
        if (View().FollowsThePointer()) {
          EXPECT_TRUE(withRow.count(tool) || notWalked.count(tool))
              << "tool " << tool << " in state " << state << " holds what follows the pointer and has no row";
        }
      }
    }
    doc_->SetTool(ID_VIEW_IDLE);
    doc_->SetEditState(CKyraxView::kEditReady);
    // A paste lays the design where it was: nothing follows the pointer, so it needs no row.
    ASSERT_TRUE(shell_.SetClipboard(CKyraxDoc::kClipboardFormat, doc_->StoreDesign()));
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(doc_->CanUndo()) << "nothing was pasted";
    EXPECT_FALSE(View().FollowsThePointer()) << "a paste follows the pointer: it needs a row";
  }

  for (const Row& row : rows) {
    for (const auto& [end, endName] : ends) {
      SCOPED_TRACE(row.name + ", " + endName);
      ASSERT_NO_FATAL_FAILURE(OpenFresh());
      CDesignWindow* mine = window_;
      ASSERT_FALSE(doc_->CanUndo());
      // Undo takes back the command that holds it and nothing more: a step before it stays.
      const bool undoes = end == End::kUndo || end == End::kSettingThenUndo || end == End::kEditThenUndo;
      if (undoes) {
        ASSERT_NO_FATAL_FAILURE(DeleteNetC());
      }
      const Board before = Read(*doc_);
      ASSERT_NO_FATAL_FAILURE(row.start());
      ASSERT_TRUE(following(*doc_)) << "nothing follows the pointer";
      Mouse(wxEVT_MOTION, Pixel(30, 22));
      if (!row.onlyDrawn) {
        ASSERT_FALSE(Read(*doc_) == before) << "it does not follow the pointer";
      }
      switch (end) {
        case End::kEscape: KeyDown(WXK_ESCAPE); break;
        case End::kContextMenu: {
          const std::vector<unsigned> items = View().ContextMenuItems();
          ASSERT_FALSE(items.empty());
          EXPECT_EQ(items.front(), ID_EDIT_END_MODE);
          router_.Send(ID_EDIT_END_MODE);
          break;
        }
        case End::kSwitchAndBack: {
          ASSERT_NO_FATAL_FAILURE(SwitchAwayAndBack());
          ASSERT_EQ(window_, mine);
          Mouse(wxEVT_MOTION, Pixel(34, 26));
          KeyDown(WXK_ESCAPE);
          break;
        }
        case End::kSettingThenUndo:
          // A setting switched meanwhile is a step that must not hold what follows the pointer: undone, it would lay
          // it on the board.
          ASSERT_TRUE(router_.Send(ID_SETTINGS_SNAP_TO_GRID));
          Mouse(wxEVT_MOTION, Pixel(32, 24));
          [[fallthrough]];
        case End::kEditThenUndo:
          // The board turned meanwhile: the held edit ends first, as Escape ends it, and the turn joins what that
          // laid (a pad or a selection dropped where dragged): one Undo takes back both.
          if (end == End::kEditThenUndo) {
            ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
          }
          [[fallthrough]];
        case End::kUndo:
          // Ended as Escape ends it, then taken back whole.
          if (!router_.Query(ID_EDIT_UNDO).enabled) continue;
          ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
          break;
      }
      EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
      EXPECT_FALSE(following(*doc_)) << "it still follows the pointer";
      const Board ended = Read(*doc_);
      Mouse(wxEVT_MOTION, Pixel(36, 28));
      EXPECT_TRUE(Read(*doc_) == ended) << "it moved with the pointer after its command ended";
      if (undoes) {
        EXPECT_TRUE(ended == before) << "Undo left some of it on the board, or took back the step before it";
        EXPECT_TRUE(doc_->CanUndo()) << "the step before it went";
        // What Escape gives up was never laid: a Redo has nothing of it to bring back.
        if (row.escapeTakesBack && router_.Query(ID_EDIT_REDO).enabled) {
          ASSERT_TRUE(router_.Send(ID_EDIT_REDO));
          // The rotation is the user's and comes back: three more make the whole turn.
          for (int turn = 0; turn < 3 && end == End::kEditThenUndo; ++turn) ASSERT_TRUE(router_.Send(ID_BOARD_ROTATE));
          EXPECT_TRUE(Read(*doc_) == before) << "Redo laid what only followed the pointer";
        }
      } else if (row.escapeTakesBack && (end == End::kEscape || end == End::kSwitchAndBack)) {
        EXPECT_TRUE(ended == before) << "Escape left it on the board";
        EXPECT_FALSE(doc_->CanUndo()) << "a step is left for what Escape took back";
      } else if (ended == before) {
        EXPECT_FALSE(doc_->CanUndo());
      } else {
        ASSERT_TRUE(doc_->CanUndo());
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(Read(*doc_) == before) << "Undo does not give back the design before the command";
      }
    }
  }
}

// The whole board turned or mirrored while the tool holds an edit: the edit ends first, so that Escape afterwards
// cannot put back where a part was picked, or a net's copy, in the board's old place.
TEST_F(SelectionCommandsFixture, ABoardTurnedOrMirroredMidEditLandsWhereTheBoardTookIt) {
  const std::vector<std::pair<std::string, std::function<void()>>> edits = {
      {"Components/Move",
       [this] {
         ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
         Click(Pixel(7.5, 5));
       }},
      {"Tracks/Add from net B's end",
       [this] {
         ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
         Mouse(wxEVT_MOTION, Pixel(16, 5));
         Click(Pixel(16, 5));
       }},
  };
  for (const unsigned transform : {ID_BOARD_ROTATE, ID_BOARD_MIRROR}) {
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    const Board fresh = Read(*doc_);
    ASSERT_TRUE(router_.Send(transform));
    const Board expected = Read(*doc_);
    for (const auto& [name, start] : edits) {
      SCOPED_TRACE(name + (transform == ID_BOARD_ROTATE ? ", rotated" : ", mirrored"));
      ASSERT_NO_FATAL_FAILURE(OpenFresh());
      ASSERT_NO_FATAL_FAILURE(start());
      Mouse(wxEVT_MOTION, Pixel(30, 22));
      ASSERT_TRUE(doc_->HoldsAnEditStep()) << "nothing held";
      ASSERT_TRUE(router_.Send(transform));
      KeyDown(WXK_ESCAPE);
      EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
      EXPECT_TRUE(Read(*doc_) == expected) << "what the edit put back is not where the board took it";
      Command(ID_EDIT_UNDO);
      EXPECT_TRUE(Read(*doc_) == fresh);
    }
  }
}

// A display set that shows the board mirrored, chosen while the tool holds an edit (View/Select Layerset, the D key):
// the board mirrors as Board/Mirror mirrors it, and the edit ends first, so that Escape afterwards cannot put a
// part back where it was picked up on the board as it was.
TEST_F(SelectionCommandsFixture, ADisplaySetChosenMidEditMirrorsWhatTheEditPutsBack) {
  const auto addSets = [this] {
    COutput& job = *doc_->m_pDisplaySets->GetJob(0);
    for (const bool mirrored : {false, true}) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = mirrored ? "Bottom, mirrored" : "Top";
      rec->SetMirrored(mirrored);
      job.m_aRecords.push_back(std::move(rec));
    }
    job.m_nCurRecord = static_cast<int>(job.m_aRecords.size()) - 2;
  };
  const auto choose = [this](int fromLast) {
    const int item = static_cast<int>(doc_->m_pDisplaySets->GetJob(0)->m_aRecords.size()) - 1 - fromLast - 1;
    DialogScript<DisplayListDlg> play([item](DisplayListDlg& dlg) {
      dlg.Choose(item);
      return wxID_OK;
    });
    ASSERT_TRUE(router_.Send(ID_VIEW_SELECT_LAYERSET));
  };
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  addSets();
  const Board fresh = Read(*doc_);
  ASSERT_TRUE(router_.Send(ID_BOARD_MIRROR));
  const Board mirrored = Read(*doc_);
  ASSERT_FALSE(mirrored == fresh);

  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  addSets();
  ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
  Click(Pixel(7.5, 5));
  Mouse(wxEVT_MOTION, Pixel(30, 22));
  ASSERT_TRUE(doc_->IsEditState(2)) << "R1 does not follow the pointer";
  ASSERT_NO_FATAL_FAILURE(choose(0));
  ASSERT_TRUE(doc_->IsMirrorView());
  KeyDown(WXK_ESCAPE);
  EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
  EXPECT_TRUE(Read(*doc_) == mirrored) << "what the edit put back is not where the board took it";
  ASSERT_NO_FATAL_FAILURE(choose(1));
  EXPECT_FALSE(doc_->IsMirrorView());
  EXPECT_TRUE(Read(*doc_) == fresh) << "the board shown from the top again is not the board as it was";
}

// D during a track run, a display set that mirrors the board chosen: the run ends, as Escape ends it, and the next
// click on a pad starts a run of that pad's net, on the board as it now lies, as a click at rest does.
TEST_F(SelectionCommandsFixture, ARunEndedByAMirroredDisplaySetLeavesTheNextRunOnTheNetClicked) {
  for (const bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "a corner laid" : "the first leg");
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    COutput& job = *doc_->m_pDisplaySets->GetJob(0);
    for (const bool mirrored : {false, true}) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = mirrored ? "Bottom, mirrored" : "Top";
      rec->SetMirrored(mirrored);
      job.m_aRecords.push_back(std::move(rec));
    }
    job.m_nCurRecord = static_cast<int>(job.m_aRecords.size()) - 2;
    const int mirroredItem = static_cast<int>(job.m_aRecords.size()) - 2;
    ASSERT_NO_FATAL_FAILURE(ChooseDisplaySetDuringARun(mirroredItem, corner));
    ASSERT_TRUE(doc_->IsMirrorView());
    ASSERT_TRUE(doc_->IsAtRest()) << "the run goes on after the board was mirrored";
    ASSERT_TRUE(doc_->IsTool(ID_TRACKS_ADD));
    // R2's pin 2 lies mirrored now: a run from it is one of net B, and so is one from R1's pin 2.
    for (const double y : {20.0, 5.0}) {
      SCOPED_TRACE(y);
      Click(Pixel(30, y));
      Mouse(wxEVT_MOTION, Pixel(27, y + 3));
      ASSERT_FALSE(doc_->IsAtRest()) << "no run started on the pad";
      EXPECT_EQ(doc_->m_pNets->GetCurNetIndex(), kNetB);
      KeyDown(WXK_ESCAPE);
      ASSERT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
      ASSERT_TRUE(doc_->IsAtRest());
    }
  }
}

// D during a track run, a set whose work layer has no copper chosen (Silkscreen): the run ends as Escape ends it, and
// the tool follows the layer as at rest, so no later click starts a track of no net on the silkscreen. A set of the
// other copper side ends the run too, and the next click on a pad starts a run of that pad's net there.
TEST_F(SelectionCommandsFixture, ADisplaySetWithAnotherWorkLayerEndsARunAndTheToolFollowsTheLayer) {
  struct Case {
    const char* name;
    int layer;       // the set's work layer
    unsigned tool;   // the tool afterwards
  };
  const Case cases[] = {{"silkscreen", 21, ID_LINES_ADD}, {"bottom copper", 2, ID_TRACKS_ADD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    COutput& job = *doc_->m_pDisplaySets->GetJob(0);
    auto rec = std::make_unique<COutputRec>();
    rec->CopyFrom(*job.GetRecord(job.m_nCurRecord));
    rec->m_strName = c.name;
    rec->m_nWorkLayer = c.layer;
    job.m_aRecords.push_back(std::move(rec));
    const int item = static_cast<int>(job.m_aRecords.size()) - 2;
    const CUndo before(0xFFFF, *doc_);
    ASSERT_NO_FATAL_FAILURE(ChooseDisplaySetDuringARun(item, false));
    EXPECT_EQ(doc_->GetCurLayer(), c.layer);
    EXPECT_TRUE(doc_->IsAtRest()) << "the run goes on off its layer";
    EXPECT_TRUE(before.SameDesign(*doc_)) << "the run's first leg stayed";
    EXPECT_TRUE(doc_->IsTool(c.tool)) << doc_->GetTool();
    if (c.tool != ID_TRACKS_ADD) continue;
    Click(Pixel(10, 5));
    Mouse(wxEVT_MOTION, Pixel(13, 8));
    ASSERT_FALSE(doc_->IsAtRest()) << "no run started on R1's pin 2";
    EXPECT_EQ(doc_->m_pNets->GetCurNetIndex(), kNetB);
    KeyDown(WXK_ESCAPE);
  }
}

// Work the frame queues (a context menu's choice, work of the GUI's own) that takes a step of its own while a part
// follows the pointer passes the way a command does: it joins the move's step, so Escape and Undo leave the same
// designs as the same work given as a command, and the first Undo gives the design before the move.
TEST_F(SelectionCommandsFixture, QueuedWorkDuringAHeldMoveEndsAsTheSameCommandWould) {
  constexpr unsigned kAddText = 30001;
  const auto addText = [this] {
    doc_->SaveUndo();
    CKyraxText text;
    text.SetText("QUEUED");
    text.SetLayer(21);
    doc_->m_pTexts->AddText(&text);
    doc_->SetModified();
  };
  CommandTarget app;
  app.On(kAddText, addText);
  router_.SetTarget(RouteLevel::Application, &app);
  struct Outcome {
    Board escaped, undone;
    int textsEscaped = 0, textsUndone = 0;
    bool operator==(const Outcome&) const = default;
  };
  std::vector<Outcome> outcomes;
  for (const bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "as a command");
    ASSERT_NO_FATAL_FAILURE(OpenFresh());
    const Board before = Read(*doc_);
    const int texts = doc_->m_pTexts->GetSize();
    ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
    Click(Pixel(7.5, 5));
    Mouse(wxEVT_MOTION, Pixel(30, 22));
    ASSERT_TRUE(doc_->HoldsAnEditStep()) << "nothing held";
    if (queued) {
      frame_->RunWhenIdle(addText);
      ASSERT_TRUE(RunEventsUntil([this] { return !router_.HasPosted(); }, 2000));
    } else {
      ASSERT_TRUE(router_.Send(kAddText));
    }
    ASSERT_EQ(doc_->m_pTexts->GetSize(), texts + 1);
    KeyDown(WXK_ESCAPE);
    EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
    Outcome& o = outcomes.emplace_back();
    o.escaped = Read(*doc_);
    o.textsEscaped = doc_->m_pTexts->GetSize() - texts;
    EXPECT_TRUE(o.escaped == before) << "Escape left the part away from its place";
    Command(ID_EDIT_UNDO);
    o.undone = Read(*doc_);
    o.textsUndone = doc_->m_pTexts->GetSize() - texts;
    EXPECT_TRUE(o.undone == before) << "the first Undo gives a design the user never had";
    EXPECT_EQ(o.textsUndone, 0);
  }
  router_.SetTarget(RouteLevel::Application, nullptr);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0] == outcomes[1]) << "queued work ends otherwise than the same command";
}

// A track being edited is the user's work, not something held: a switch to another design and back leaves the edit
// going on with its corners, and its end makes one step that Undo takes back whole.
TEST_F(SelectionCommandsFixture, ATrackEditGoesOnAfterAnotherDesignCameToTheFront) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  const Board before = Read(*doc_);
  ASSERT_NO_FATAL_FAILURE(EditNetBWithACorner());
  const int corners = doc_->m_pNets->GetNet(kNetB)->GetPointCount();

  ASSERT_NO_FATAL_FAILURE(SwitchAwayAndBack());
  EXPECT_EQ(doc_->GetTool(), ID_TRACKS_EDIT);
  EXPECT_TRUE(doc_->IsEditState(2)) << "the edit was ended by the switch";
  EXPECT_EQ(doc_->m_pNets->GetNet(kNetB)->GetPointCount(), corners) << "the edit's corners were lost";

  // The user goes on: one more corner, then the edit ends as End Mode ends it.
  Mouse(wxEVT_MOTION, Pixel(22, 12));
  Click(Pixel(22, 12));
  router_.Send(ID_EDIT_END_MODE);
  EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
  ASSERT_TRUE(doc_->IsEditState(1));
  const Board edited = Read(*doc_);
  ASSERT_FALSE(edited == before);
  const auto& track = edited.nets[kNetB];
  EXPECT_NEAR(std::get<0>(track.back()), MmToUnits(22), MmToUnits(0.1)) << "the corner after the switch is not the track's end";
  ASSERT_TRUE(doc_->CanUndo());
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(Read(*doc_) == before) << "one Undo does not give back the track before the edit";
  Command(ID_EDIT_REDO);
  EXPECT_TRUE(Read(*doc_) == edited) << "Redo does not give back the edit";
}

// Undo in the middle of a track edit takes the edit back whole, and Redo brings back its corners: Escape would have
// given them up, and an Undo must not lose what was laid.
TEST_F(SelectionCommandsFixture, UndoInATrackEditKeepsItsCornersForRedo) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  const Board before = Read(*doc_);
  const int pointsBefore = doc_->m_pNets->GetNet(kNetB)->GetPointCount();
  ASSERT_NO_FATAL_FAILURE(EditNetBWithACorner());
  ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
  EXPECT_TRUE(Read(*doc_) == before) << "Undo did not take the edit back";
  EXPECT_TRUE(doc_->IsEditState(1)) << "the tool still edits";
  ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled) << "the corners are lost";
  Command(ID_EDIT_REDO);
  EXPECT_GT(doc_->m_pNets->GetNet(kNetB)->GetPointCount(), pointsBefore) << "Redo did not bring the corners back";
}

// A press whose mouse is taken (a dialog, another window) ends as its release would: the design and the undo list
// are the same either way, and one Undo takes the whole move back.
TEST_F(SelectionCommandsFixture, APressWhoseMouseIsTakenLeavesTheUndoListAsItsReleaseWould) {
  struct Gesture {
    const char* name;
    std::function<void()> press;  // ends with the mouse held at 30,22
    std::function<void()> after;  // the user goes on: what follows the pointer is dropped
  };
  const auto drop = [this] { Click(Pixel(30, 22)); };
  const std::vector<Gesture> gestures = {
      {"Components/Move",
       [this] {
         ASSERT_TRUE(router_.Send(ID_COMP_MOVE_ROTATE));
         Mouse(wxEVT_MOTION, Pixel(7.5, 5));
         View().OnLButtonDown(0, 0, {});
         ASSERT_TRUE(doc_->IsEditState(2)) << "R1 was not picked up";
         Mouse(wxEVT_MOTION, Pixel(30, 22));
       },
       drop},
      {"selection dragged",
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
         Mouse(wxEVT_MOTION, Pixel(7.5, 5));
         View().OnLButtonDown(0, 0, {});
         ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditDrag));
         Mouse(wxEVT_MOTION, Pixel(30, 22));
       },
       [&] {
         drop();
         KeyDown(WXK_ESCAPE);
       }},
      // The release itself makes the change here: the plane spanned by the band.
      {"Planes/Add Rectangle",
       [this] {
         ASSERT_TRUE(router_.Send(ID_PLANES_ADD_RECTANGLE));
         Mouse(wxEVT_MOTION, Pixel(20, 12));
         View().OnLButtonDown(0, 0, {});
         ASSERT_TRUE(doc_->IsEditState(CKyraxView::kEditBand));
         Mouse(wxEVT_MOTION, Pixel(30, 22));
       },
       [] {}},
  };
  for (const Gesture& g : gestures) {
    Board result[2];
    bool steps[2] = {false, false};
    for (const bool lost : {false, true}) {
      SCOPED_TRACE(std::string(g.name) + (lost ? ", mouse taken" : ", released"));
      ASSERT_NO_FATAL_FAILURE(OpenFresh());
      const Board before = Read(*doc_);
      ASSERT_NO_FATAL_FAILURE(g.press());
      if (lost) {
        wxMouseCaptureLostEvent taken(board_->GetId());
        taken.SetEventObject(board_);
        board_->ProcessWindowEvent(taken);
      } else {
        Mouse(wxEVT_LEFT_UP, Pixel(30, 22));
      }
      g.after();
      EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
      result[lost] = Read(*doc_);
      steps[lost] = doc_->CanUndo();
      EXPECT_FALSE(result[lost] == before) << "nothing changed";
      ASSERT_TRUE(doc_->CanUndo());
      Command(ID_EDIT_UNDO);
      EXPECT_TRUE(Read(*doc_) == before) << "one Undo does not give back the part where it was";
      EXPECT_FALSE(doc_->CanUndo()) << "the move left more than one step";
    }
    EXPECT_TRUE(result[0] == result[1]) << g.name << ": the taken mouse ended otherwise than the release";
    EXPECT_EQ(steps[0], steps[1]) << g.name << ": the taken mouse left the undo list otherwise than the release";
  }
}

// Change Layer on Selection: its dialog opens over the design, not in a corner of the screen; with nothing selected
// the command is off and opens nothing, so it never works as a mere change of the work layer.
TEST_F(SelectionCommandsFixture, ChangeLayerOpensOverTheDesignAndWantsASelection) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  ASSERT_TRUE(router_.Send(CKyraxDoc::kToolSelect));
  ASSERT_EQ(doc_->GetSelCount(), 0);
  EXPECT_FALSE(router_.Query(ID_EDIT_CHANGE_LAYER_SELECTION).enabled);
  {
    DialogScript<wxDialog> none([](wxDialog&) {
      ADD_FAILURE() << "a dialog opened with nothing selected";
      return wxID_CANCEL;
    });
    router_.Send(ID_EDIT_CHANGE_LAYER_SELECTION);
  }
  EXPECT_EQ(doc_->GetCurLayer(), 1);

  ASSERT_NO_FATAL_FAILURE(SelectAroundR1());
  EXPECT_TRUE(router_.Query(ID_EDIT_CHANGE_LAYER_SELECTION).enabled);
  wxRect shown;
  LiveDialogScript<DefaultLayerDlg> play([&](DefaultLayerDlg& dlg) {
    RunEventsUntil([&] { return dlg.IsShownOnScreen() && dlg.GetScreenPosition() != wxPoint(0, 0); }, 2000);
    shown = dlg.GetScreenRect();
    dlg.EndModal(wxID_CANCEL);
  });
  router_.Send(ID_EDIT_CHANGE_LAYER_SELECTION);
  ASSERT_EQ(play.Entered(), 1);
  const wxRect design = window_->GetScreenRect();
  const wxPoint middle(shown.x + shown.width / 2, shown.y + shown.height / 2);
  const wxPoint designMiddle(design.x + design.width / 2, design.y + design.height / 2);
  EXPECT_LE(std::abs(middle.x - designMiddle.x), design.width / 4) << shown.x << "," << shown.y;
  EXPECT_LE(std::abs(middle.y - designMiddle.y), design.height / 4) << shown.x << "," << shown.y;
}

// ---------------------------------------------------------------------------------------------
// Clicks that find nothing on the work layer

// Mirror flips a part to the other side, so a click on a top part finds it while a bottom layer is the work layer.
TEST_F(SelectionCommandsFixture, MirrorTakesATopPartWhileABottomLayerIsWorkedOn) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  ASSERT_TRUE(doc_->SetCurLayer(22));  // bottom silkscreen: R1 has nothing there
  ASSERT_TRUE(router_.Send(ID_COMP_MIRROR));
  Click(Pixel(7.5, 5));
  EXPECT_TRUE(doc_->m_pComponents->IsMirrored(0));
  EXPECT_TRUE(shell_.messages.empty());
}

// "R" chooses Route Manual; a click on a ratsnest line routes it, or says why it did not.
TEST_F(SelectionCommandsFixture, RouteManualByItsKeyRoutesTheClickedRatsnestLineOrSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(OpenFresh());
  const CNet& b = *doc_->m_pNets->GetNet(kNetB);
  ASSERT_FALSE(b.GetRatsnest().empty());
  const CRect line = b.GetRatsnest().front();
  const int points = b.GetPointCount();
  KeyDown('R');
  ASSERT_EQ(doc_->GetTool(), ID_TOOLS_ROUTE_MANUAL);
  Click(doc_->BoardToPixel(CPoint((line.left + line.right) / 2, (line.top + line.bottom) / 2)));
  RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
  const bool routed = doc_->m_pNets->GetNet(kNetB)->GetPointCount() > points;
  EXPECT_TRUE(routed || !shell_.messages.empty()) << "the click did nothing and said nothing";
  if (routed) {
    EXPECT_TRUE(doc_->m_pNets->GetNet(kNetB)->GetRatsnest().empty());
    EXPECT_TRUE(doc_->CanUndo());
  }
}

}  // namespace command_end_gui_test
