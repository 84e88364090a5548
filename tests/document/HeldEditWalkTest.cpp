// Commands given while the tool holds an edit (a part moved, a copy or a new part at the pointer), then Escape:
// seeded random walks of routes with dialog answers drawn at random, each against the same routes given at rest.
// Escape leaves exactly the design the routes leave at rest; a route that acts on what the edit holds (a position
// typed, the held part turned or mirrored) goes with the edit. Undo then gives the design from before both, Redo the
// design after, and the changed mark tells the truth after each.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "WalkSeed.h"
#include "core/CommandIds.h"
#include "dialogs/DisplayList.h"
#include "document/DesignForBackup.h"
#include "document/DocHost.h"
#include "document/Undo.h"
#include "edit/ToolFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "view/CommandRouter.h"
#include "view/EditCommands.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"
#include "view/ToolCommands.h"

namespace held_edit_walk_test {

using namespace tooltest;

constexpr int kVkEscape = 27, kVkF5 = 116;
constexpr unsigned kCmdInputPosition = 32999;
constexpr unsigned kCmdCompMirror = 32814, kCmdCompRotate90 = 32820, kCmdCompRotateDialog = 32821;
constexpr unsigned kCmdPadsRotateDialog = 33052;

enum class Hold { kMove, kCopy, kNewPart, kRun, kPlane };
constexpr int kHolds = 5;
const char* HoldName(Hold hold) {
  switch (hold) {
    case Hold::kMove: return "a part moved";
    case Hold::kCopy: return "a copy at the pointer";
    case Hold::kNewPart: return "a new part at the pointer";
    case Hold::kRun: return "a track run";
    case Hold::kPlane: return "a plane being added";
  }
  return "";
}

class NoToolDialogs : public ToolCommandDialogs {
 public:
  bool RunSelectCompText(int&) override { return false; }
  bool RunEditLine(const std::string&, std::string&) override { return false; }
};

class Host : public QuietViewHost {
 public:
  explicit Host(EditDialogs* dialogs) : dialogs_(dialogs) { focused = true; }
  EditDialogs* GetEditDialogs() override { return dialogs_; }
  void SendCommand(unsigned id) override {
    if (router) router->Send(id);
  }
  CommandRouter* router = nullptr;

 private:
  EditDialogs* dialogs_;
};

// The board window as the frame has it: the document's transforms and tool changes end what the view's tool holds
// through it, and End Mode reaches the view.
class BoardWindow : public DocView {
 public:
  BoardWindow(CKyraxDoc& doc, CKyraxView& view) : doc_(doc), view_(view) { doc_.AddView(this); }
  ~BoardWindow() override { doc_.RemoveView(this); }
  BoardWindow(const BoardWindow&) = delete;
  BoardWindow& operator=(const BoardWindow&) = delete;
  Kind GetKind() const override { return Kind::kBoard; }
  void OnDocumentUpdate(unsigned) override {}
  void OnCommand(unsigned id, int) override {
    if (id == ID_EDIT_END_MODE) view_.EndMode();
  }
  void EndHeldEdit() override { view_.EndHeldEdit(); }

 private:
  CKyraxDoc& doc_;
  CKyraxView& view_;
};

// A design with R1 and R2 on two nets, a library with DIP2, and the board view with its commands behind the router as
// the frame wires it: a command given while an edit is held joins it, and the list settles when one ends at rest.
class Board {
 public:
  explicit Board(std::unique_ptr<CKyraxDoc> d)
      : doc(std::move(d)), host(&dialogs), view(*doc, host), window(*doc, view), edits(view) {
    doc->SetBoardRect(0, 0, 100 * kMm, 100 * kMm);
    doc->m_nSelectableLayers = 0xFFFFFFFF;
    CShapeLib& lib = *doc->m_pCacheLib;
    pad = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                                         CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    const int res = AddShape(lib, "R");
    auto std = std::make_unique<CShapeLib>();
    std->SetName("Std");
    std->GetPadStacks() = lib.GetPadStacks();
    AddShape(*std, "DIP2");
    libs.AddLibrary(std::move(std));
    dialogs.libs = &libs;
    CComponentArray& comps = *doc->m_pComponents;
    comps.SetDocument(doc.get());
    const int a = doc->m_pNets->AddNet("A"), b = doc->m_pNets->AddNet("B");
    for (int i = 0; i < 2; ++i) {
      comps.AddNewWithShape(res);
      comps.SetPos(i, 30 * kMm, (30 + 30 * i) * kMm);
      comps.SetText(i, 0, "R" + std::to_string(i + 1));
      comps.RebuildNetPins();
      comps.SetPadNet(i, 0, a);
      comps.SetPadNet(i, 1, b);
    }
    comps.RebuildNetPins();
    doc->SetCurLayer(1);  // the parts' side
    view.OnSize(800, 800, 800, 800);
    doc->ZoomAll();
    view.RegisterCommands(target);
    edits.Register(target);
    RegisterToolCommands(view, target, toolDialogs);
    router.SetTarget(RouteLevel::ActiveView, &target);
    router.SetOutermostScope([this]() -> std::shared_ptr<void> {
      if (!doc->HoldsAnEditStep()) return nullptr;
      return std::make_shared<HeldEditJoin>(doc->JoinHeldEdit());
    });
    router.SetOutermostCallback([this] { view.SettleUndoAtRest(); });
    host.router = &router;
    doc->MarkSaved();
  }

  int AddShape(CShapeLib& lib, const std::string& name) {
    const int s = lib.AddShape(name).value();
    lib.AddShapePad(s, -2 * kMm, 0, static_cast<uint16_t>(pad), 0);
    lib.AddShapePad(s, 2 * kMm, 0, static_cast<uint16_t>(pad), 0);
    lib.UpdateShapeRect(s);
    return s;
  }

  CPoint Pixel(int xMm, int yMm) const { return doc->BoardToPixel(CPoint(xMm * kMm, yMm * kMm)); }
  void MoveTo(int xMm, int yMm) {
    const CPoint p = Pixel(xMm, yMm);
    view.OnMouseMove(p.x, p.y, KeyMods{});
  }
  void ClickAt(int xMm, int yMm) {
    MoveTo(xMm, yMm);
    const CPoint p = Pixel(xMm, yMm);
    view.OnLButtonDown(p.x, p.y, KeyMods{});
    view.OnLButtonUp(p.x, p.y, KeyMods{});
    view.SettleUndoAtRest();
  }
  // The part under the pointer taken up, as Space takes it.
  void TakeAt(int xMm, int yMm) {
    MoveTo(xMm, yMm);
    doc->m_ptMouseRaw = doc->m_ptCursor = CPoint(xMm * kMm, yMm * kMm);
    view.OnChar(' ', KeyMods{});
  }

  // The tool of the hold, at rest; with hold, the edit held too (true once it holds).
  bool Start(Hold h, bool hold) {
    switch (h) {
      case Hold::kMove:
        router.Send(ID_COMP_MOVE_ROTATE);
        if (!hold) return true;
        TakeAt(30, 30);
        MoveTo(50, 45);
        return doc->HoldsAnEditStep() && !doc->IsAtRest();
      case Hold::kCopy:
        router.Send(ID_COMP_COPY);
        if (!hold) return true;
        TakeAt(30, 30);
        MoveTo(50, 45);
        return doc->HoldsAnEditStep() && !doc->IsAtRest();
      case Hold::kNewPart: {
        MoveTo(60, 20);
        if (!hold) {
          doc->SetTool(ID_COMP_ADD);
          return true;
        }
        ShapeChoice choice;
        choice.library = libs.GetLibrary(0);
        choice.shape = "DIP2";
        choice.reference = "U1";
        dialogs.shapeAnswers.push_back(choice);
        router.Send(ID_COMP_ADD);
        MoveTo(62, 22);
        return doc->NewPartFollows() && !doc->IsAtRest();
      }
      case Hold::kRun:
        // From R1's left pad, its first leg following the pointer (Escape keeps corners laid: none is).
        router.Send(ID_TRACKS_ADD);
        if (!hold) return true;
        ClickAt(28, 30);
        MoveTo(40, 40);
        return doc->HoldsAnEditStep() && !doc->IsAtRest();
      case Hold::kPlane:
        // The polyline plane's first click: its square laid, the Edit tool chosen, the square not yet shaped.
        // (the plane commands choose their tools so, and are the frame's)
        if (!hold) {
          view.SetMode(ID_PLANES_EDIT);
          return true;
        }
        view.SetMode(ID_PLANES_ADD_POLYLINE);
        ClickAt(70, 70);
        MoveTo(75, 75);
        return doc->IsTool(ID_PLANES_EDIT) && doc->HoldsAnEditStep() && doc->GetPlanes().size() == 1;
    }
    return false;
  }

  std::unique_ptr<CKyraxDoc> doc;
  ScriptedDialogs dialogs;
  NoToolDialogs toolDialogs;
  CShapeLibArray libs;
  Host host;
  CKyraxView view;
  BoardWindow window;
  EditCommands edits;
  CommandTarget target;
  CommandRouter router;
  int pad = 0;
};

// A route and its dialog answers, drawn once so that the hold and the rest are given the same.
struct Route {
  std::string name;
  std::function<void(Board&)> give;
};

enum RouteKind {
  kInputPosition, kRotate90, kMirror, kRotateDialog, kUnits, kF5, kPadAngle, kCenterAllText, kChangeLayer, kTextOptions,
  kTool, kRouteKinds
};

// The tools a menu or the toolbar chooses, through the router as the frame gives them (Components > Add with its
// shape question cancelled). The plane tools are chosen by the frame's own plane commands, which choose them so.
constexpr unsigned kMenuTools[] = {ID_TRACKS_ADD,        ID_TRACKS_EDIT, ID_COMP_SET_POSITION,    ID_COMP_MOVE_ROTATE,
                                   ID_COMP_COPY,         ID_COMP_ADD,    ID_COMP_ROTATE,          ID_COMP_SNAP_TO_GRID,
                                   ID_BOARD_PLACE_TEXT,  ID_LINES_ADD,   ID_BOARD_SELECTION_TOOL};
constexpr unsigned kPlaneTools[] = {ID_PLANES_ADD_RECTANGLE, ID_PLANES_ADD_POLYLINE, ID_PLANES_EDIT};

Route ToolRoute(unsigned id) {
  for (const unsigned plane : kPlaneTools)
    if (plane == id) return {"plane tool " + std::to_string(id), [id](Board& b) { b.view.SetMode(id); }};
  return {"tool " + std::to_string(id), [id](Board& b) { b.router.Send(id); }};
}

// A route of the kind, its dialog answers drawn.
Route MakeRoute(int kind, std::mt19937& rng) {
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (kind) {
    case kInputPosition: {
      // A position other than the preset, anywhere on the board.
      const int64_t x = pick(5, 95) * int64_t{kMm} + pick(0, 9) * 10000, y = pick(5, 95) * int64_t{kMm};
      return {"Input Position " + std::to_string(x) + "," + std::to_string(y), [x, y](Board& b) {
                b.dialogs.inputOk = true;
                b.dialogs.inputX = x - b.doc->m_nGridOriginX;
                b.dialogs.inputY = y - b.doc->m_nGridOriginY;
                b.router.Send(kCmdInputPosition);
              }};
    }
    case kRotate90: return {"Rotate 90", [](Board& b) { b.router.Send(kCmdCompRotate90); }};
    case kMirror: return {"Mirror", [](Board& b) { b.router.Send(kCmdCompMirror); }};
    case kRotateDialog: {
      const std::string degrees = std::to_string(pick(1, 359)) + ".5";
      return {"Rotate " + degrees, [degrees](Board& b) {
                b.dialogs.rotationOk = true;
                b.dialogs.rotationDegrees = degrees;
                b.router.Send(kCmdCompRotateDialog);
              }};
    }
    case kUnits: {
      const unsigned units[] = {ID_VIEW_INCHES, ID_VIEW_METRIC, ID_VIEW_MIL};
      const unsigned id = units[pick(0, 2)];
      return {"units " + std::to_string(id), [id](Board& b) { b.router.Send(id); }};
    }
    case kF5: return {"F5", [](Board& b) { b.view.OnKeyDown(kVkF5, KeyMods{}); }};
    case kCenterAllText: {
      CenterTextRequest answer;
      answer.reference = pick(0, 1) != 0;
      answer.type = pick(0, 1) != 0;
      answer.shape = !answer.reference || pick(0, 1) != 0;
      return {"Center All Text " + std::to_string(answer.reference) + std::to_string(answer.type) +
                  std::to_string(answer.shape),
              [answer](Board& b) {
                b.dialogs.centerOk = true;
                b.dialogs.centerAnswer = answer;
                b.router.Send(ID_COMP_MOVE_ALL_TEXT_CENTER);
              }};
    }
    case kChangeLayer: {
      const int layer = pick(1, 2);
      return {"Change Layer " + std::to_string(layer), [layer](Board& b) {
                b.dialogs.layerOk = true;
                b.dialogs.layerAnswer = layer;
                b.router.Send(ID_EDIT_CHANGE_LAYER_SELECTION);
              }};
    }
    case kTextOptions: {
      const int height = pick(5, 30) * 100000;
      return {"Text Options " + std::to_string(height), [height](Board& b) {
                b.dialogs.textOptionsOk = true;
                b.dialogs.textOptionsHeight = height;
                b.router.Send(ID_COMP_TEXT_OPTIONS);
              }};
    }
    case kTool: {
      const size_t menu = std::size(kMenuTools), i = static_cast<size_t>(pick(0, static_cast<int>(menu + std::size(kPlaneTools)) - 1));
      return ToolRoute(i < menu ? kMenuTools[i] : kPlaneTools[i - menu]);
    }
    default: {  // kPadAngle
      const std::string degrees = std::to_string(pick(1, 89)) + ".250";
      return {"pad angle " + degrees, [degrees](Board& b) {
                b.dialogs.rotationOk = true;
                b.dialogs.rotationDegrees = degrees;
                b.router.Send(kCmdPadsRotateDialog);
              }};
    }
  }
}

// kinds: the first so many kinds of route are drawn from (the walk drew from fewer once).
Route DrawRoute(std::mt19937& rng, int kinds) { return MakeRoute(std::uniform_int_distribution<int>(0, kinds - 1)(rng), rng); }

class HeldEditWalkTest : public DocTestBase {
 protected:
  // The walk of one seed: what goes wrong, empty when nothing.
  // holds: the first so many holds are drawn from (the walk drew from fewer once); kinds, the same for routes.
  std::string Walk(uint32_t seed, int holds = kHolds, int kinds = kRouteKinds) {
    std::mt19937 rng(seed);
    const Hold hold = static_cast<Hold>(std::uniform_int_distribution<int>(0, holds - 1)(rng));
    std::vector<Route> routes(static_cast<size_t>(std::uniform_int_distribution<int>(1, 3)(rng)));
    for (Route& r : routes) r = DrawRoute(rng, kinds);
    return Check(hold, routes);
  }

  // The routes given during the hold, then Escape, against the same routes at rest.
  std::string Check(Hold hold, const std::vector<Route>& routes) {
    std::string what = std::string(HoldName(hold)) + ":";
    for (const Route& r : routes) what += " " + r.name + ";";

    Board b(MakeDoc());
    const CUndo before(0xFFFF, *b.doc);
    if (!b.Start(hold, true))
      return what + " the edit could not be held (tool " + std::to_string(b.doc->GetTool()) + ", state " +
             std::to_string(b.doc->GetEditState()) + ")";
    // A route that leaves the tool ends the edit itself (Center All Text gives it up): those after it are given at
    // rest, no longer during the edit, and are left out.
    size_t given = 0;
    for (; given < routes.size() && b.doc->HoldsAnEditStep(); ++given) routes[given].give(b);
    if (given < routes.size()) what += " (" + std::to_string(given) + " given)";
    const bool endedByRoute = !b.doc->HoldsAnEditStep();

    // At rest: the same routes in the hold's tool, with nothing held for those that act on it.
    Board rest(MakeDoc());
    if (!rest.Start(hold, false)) return what + " the tool could not be chosen";
    for (size_t i = 0; i < given; ++i) routes[i].give(rest);
    rest.view.OnKeyDown(kVkEscape, KeyMods{});
    rest.view.SettleUndoAtRest();
    const CUndo atRest(0xFFFF, *rest.doc);
    const bool changes = !before.SameDesign(*rest.doc);

    // A plane being added is held with its tool at rest.
    for (int i = 0; i < 3 && (!b.doc->IsAtRest() || b.doc->HoldsAnEditStep()); ++i) {
      b.view.OnKeyDown(kVkEscape, KeyMods{});
      b.view.SettleUndoAtRest();
    }
    if (!b.doc->IsAtRest() || b.doc->HoldsAnEditStep()) return what + " Escape does not end the edit";
    if (!atRest.SameDesign(*b.doc))
      return what + " Escape does not leave the design the routes leave at rest (parts " +
             std::to_string(atRest.DifferingParts(*b.doc)) + ")";
    // The work layer a run was moved to stays chosen, a change the file keeps (undo does not put the view back).
    const bool viewChanged = !before.SameView(*b.doc);
    if (b.doc->IsModified() != (changes || viewChanged))
      return what + " the changed mark after Escape is " + (changes ? "off" : "on");
    if (b.doc->CanUndo() != changes) return what + " Undo is " + (changes ? "not offered" : "offered");
    if (!changes) return "";
    // A route that ended the edit itself takes a step of its own after the edit's.
    const int steps = endedByRoute ? 2 : 1;
    for (int i = 0; i < steps && b.doc->CanUndo() && !before.SameDesign(*b.doc); ++i) b.doc->Undo();
    if (!before.SameDesign(*b.doc)) return what + " Undo does not give back the design from before";
    if (b.doc->IsModified() != !before.SameView(*b.doc))
      return what + " the design is marked after Undo back to its file";
    if (b.doc->CanUndo()) return what + " more than " + std::to_string(steps) + " undo steps";
    while (b.doc->CanRedo()) b.doc->Redo();
    if (!atRest.SameDesign(*b.doc)) return what + " Redo does not give the design after";
    if (!b.doc->IsModified()) return what + " the design is not marked after Redo";
    return "";
  }
};

// Seeds that went wrong once, walked first, with the holds drawn from then: a position typed for a copy (2) and for a
// new part (10) at the pointer.
struct KeptSeed {
  uint32_t seed;
  int holds, kinds;
};
constexpr KeptSeed kKeptSeeds[] = {{2, 3, 7}, {10, 3, 7}};

TEST_F(HeldEditWalkTest, EscapeLeavesWhatTheRoutesLeaveAtRestAndUndoAndRedoAgree) {
  for (const KeptSeed& kept : kKeptSeeds) EXPECT_EQ(Walk(kept.seed, kept.holds, kept.kinds), "") << "kept seed " << kept.seed;
  const uint32_t first = WalkSeed();
  for (uint32_t k = 0; k < 150; ++k) {
    const uint32_t seed = first + k;
    const std::string problem = Walk(seed);
    ASSERT_EQ(problem, "") << "seed " << seed;
  }
}

// The commands the walk once found astray, each alone in every hold: Center All Text (which leaves the tool), and
// Text Options, Change Layer and the pad angle, which act on what the edit holds.
TEST_F(HeldEditWalkTest, EachCommandThatWentAstrayLeavesWhatItLeavesAtRestInEveryHold) {
  for (const int kind : {kCenterAllText, kTextOptions, kChangeLayer, kPadAngle, kInputPosition}) {
    for (int h = 0; h < kHolds; ++h) {
      std::mt19937 rng(static_cast<uint32_t>(kind * 100 + h));
      const std::vector<Route> routes = {MakeRoute(kind, rng)};
      EXPECT_EQ(Check(static_cast<Hold>(h), routes), "");
      // After a command acting on the held part, as the walk met them.
      const std::vector<Route> after = {MakeRoute(kRotateDialog, rng), MakeRoute(kind, rng)};
      EXPECT_EQ(Check(static_cast<Hold>(h), after), "");
    }
  }
}

// Another tool chosen from a menu or the toolbar while an edit is held gives the edit up as Escape does: a part moved
// goes back (it was laid where it hung), a copy or a new part at the pointer goes, a run's leg following the pointer
// goes (it was laid up to the pointer), a plane being added stays held among the plane tools and goes when they are
// left. Each tool alone in every hold, then after a route that acts on the held part.
TEST_F(HeldEditWalkTest, AnotherToolChosenDuringAHeldEditGivesTheEditUpAsEscapeDoes) {
  std::vector<unsigned> tools(std::begin(kMenuTools), std::end(kMenuTools));
  tools.insert(tools.end(), std::begin(kPlaneTools), std::end(kPlaneTools));
  for (const unsigned id : tools) {
    for (int h = 0; h < kHolds; ++h) {
      EXPECT_EQ(Check(static_cast<Hold>(h), {ToolRoute(id)}), "");
      std::mt19937 rng(id + static_cast<uint32_t>(h));
      EXPECT_EQ(Check(static_cast<Hold>(h), {MakeRoute(kInputPosition, rng), ToolRoute(id)}), "");
    }
  }
}

// The seeds that found it: a run's first leg laid up to the pointer by Components > Move (87), and a part turned twice
// while moved, then laid where it hung by Components > Copy (90).
TEST_F(HeldEditWalkTest, SeedsThatFoundAnotherToolLayingWhatWasHeld) {
  for (const uint32_t seed : {87u, 90u}) EXPECT_EQ(Walk(seed), "") << "seed " << seed;
}

// Input Position while a new part follows the pointer, at a position 5 mm right of the preset, then Escape: the
// design without the part, its shape gone from the design's library, and nothing to undo.
TEST_F(HeldEditWalkTest, APositionTypedForANewPartGoesWithItsEscape) {
  Board b(MakeDoc());
  const CUndo before(0xFFFF, *b.doc);
  ASSERT_TRUE(b.Start(Hold::kNewPart, true));
  ASSERT_EQ(b.doc->m_pComponents->GetSize(), 3);
  b.dialogs.inputOk = true;
  b.dialogs.inputX = int64_t{b.doc->m_ptCursor.x} - b.doc->m_nGridOriginX + 5 * kMm;
  b.dialogs.inputY = int64_t{b.doc->m_ptCursor.y} - b.doc->m_nGridOriginY;
  const CPoint held = b.doc->m_pComponents->GetPos(2);
  ASSERT_TRUE(b.router.Send(kCmdInputPosition));
  ASSERT_EQ(b.doc->m_pComponents->GetPos(2), CPoint(held.x + 5 * kMm, held.y)) << "the part did not follow";
  b.view.OnKeyDown(kVkEscape, KeyMods{});
  b.view.SettleUndoAtRest();
  EXPECT_EQ(b.doc->m_pComponents->GetSize(), 2);
  EXPECT_EQ(b.doc->m_pCacheLib->GetShapeCount(), 1);
  EXPECT_TRUE(before.SameDesign(*b.doc));
  EXPECT_FALSE(b.doc->CanUndo());
  EXPECT_FALSE(b.doc->IsModified());
}

// A copy held at the pointer after copies already laid in the same hold: the backup holds the laid ones, and not the
// one at the pointer, as Escape leaves it.
TEST_F(HeldEditWalkTest, ABackupDuringAHeldCopyKeepsTheCopiesLaidAndNotTheOneHeld) {
  Board b(MakeDoc());
  ASSERT_TRUE(b.Start(Hold::kCopy, true));
  for (int x : {50, 70}) {
    const CPoint p = b.Pixel(x, 45);
    b.view.OnLButtonDown(p.x, p.y, KeyMods{});
    b.view.OnLButtonUp(p.x, p.y, KeyMods{});
    b.MoveTo(x + 10, 60);
  }
  const std::vector<uint8_t> backup = StoreDesignForBackup(*b.doc);
  b.view.OnKeyDown(kVkEscape, KeyMods{});
  b.view.SettleUndoAtRest();
  ASSERT_TRUE(b.doc->IsAtRest());
  CKyraxDoc backedUp;
  ASSERT_TRUE(backedUp.LoadDesignBytes(backup, "backup"));
  EXPECT_EQ(backedUp.m_pComponents->GetSize(), 4) << "the copies laid are not in the backup";
  ASSERT_EQ(backedUp.m_pComponents->GetSize(), b.doc->m_pComponents->GetSize());
  for (int i = 0; i < b.doc->m_pComponents->GetSize(); ++i)
    EXPECT_EQ(backedUp.m_pComponents->GetPos(i), b.doc->m_pComponents->GetPos(i)) << "part " << i;
}

// Center All Text while a new part follows the pointer: the text moves of the other parts stay, as at rest, and the
// part goes with its shape, though the command changed the parts the new one is among.
TEST_F(HeldEditWalkTest, TextsCenteredWhileANewPartFollowsStayAndThePartGoesWithItsShape) {
  Board rest(MakeDoc());
  rest.dialogs.centerOk = true;
  rest.dialogs.centerAnswer.reference = true;
  rest.router.Send(ID_COMP_MOVE_ALL_TEXT_CENTER);
  const CUndo atRest(0xFFFF, *rest.doc);

  Board b(MakeDoc());
  const CUndo before(0xFFFF, *b.doc);
  ASSERT_FALSE(before.SameDesign(*rest.doc)) << "centering moves no text: the case shows nothing";
  ASSERT_TRUE(b.Start(Hold::kNewPart, true));
  b.dialogs.centerOk = true;
  b.dialogs.centerAnswer.reference = true;
  b.router.Send(ID_COMP_MOVE_ALL_TEXT_CENTER);
  for (int i = 0; i < 3 && !b.doc->IsAtRest(); ++i) {
    b.view.OnKeyDown(kVkEscape, KeyMods{});
    b.view.SettleUndoAtRest();
  }
  ASSERT_TRUE(b.doc->IsAtRest());
  EXPECT_EQ(b.doc->m_pComponents->GetSize(), 2);
  EXPECT_EQ(b.doc->m_pCacheLib->GetShapeCount(), 1) << "the new part's shape stayed in the design's library";
  EXPECT_TRUE(atRest.SameDesign(*b.doc)) << "parts " << atRest.DifferingParts(*b.doc);
  EXPECT_TRUE(b.doc->IsModified());
  b.doc->Undo();
  EXPECT_TRUE(before.SameDesign(*b.doc));
  EXPECT_FALSE(b.doc->CanUndo());
  b.doc->Redo();
  EXPECT_TRUE(atRest.SameDesign(*b.doc));
}

// D (Select Layerset) choosing a set that shows the board mirrored while a part is moved: the move ends first, the
// board mirrors, and Undo and Redo give back the board together with the set that shows it so. Where they disagree,
// the next drawing at rest would mirror the board again, a change nobody made.
TEST_F(HeldEditWalkTest, UndoAndRedoOfAMirroredSetChosenDuringAMoveGiveTheBoardWithItsSet) {
  Board b(MakeDoc());
  COutput& job = *b.doc->m_pDisplaySets->GetJob(0);
  for (const bool mirrored : {false, true}) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_strName = mirrored ? "Bottom, mirrored" : "Top";
    rec->SetMirrored(mirrored);
    job.m_aRecords.push_back(std::move(rec));
  }
  const int top = job.GetRecordCount() - 2, bottom = job.GetRecordCount() - 1;
  job.m_nCurRecord = top;
  b.target.On(ID_VIEW_SELECT_LAYERSET, [&b, bottom] {
    CDisplayList dlg(*b.doc);
    dlg.OnInitDialog();
    dlg.OnSelChange(bottom - 1);
    dlg.OnOK();
  });
  b.doc->MarkSaved();
  const CUndo before(0xFFFF, *b.doc);
  ASSERT_TRUE(b.Start(Hold::kMove, true));
  b.view.OnKeyDown('D', KeyMods{});
  ASSERT_TRUE(b.doc->IsMirrorView());
  ASSERT_EQ(job.m_nCurRecord, bottom);
  for (int i = 0; i < 3 && !b.doc->IsAtRest(); ++i) {
    b.view.OnKeyDown(kVkEscape, KeyMods{});
    b.view.SettleUndoAtRest();
  }
  const CUndo after(0xFFFF, *b.doc);
  b.doc->Undo();
  EXPECT_EQ(job.m_nCurRecord, top);
  EXPECT_FALSE(b.doc->IsMirrorView());
  EXPECT_TRUE(before.SameDesign(*b.doc));
  EXPECT_FALSE(b.doc->IsModified());
  b.doc->Redo();
  EXPECT_EQ(job.m_nCurRecord, bottom);
  EXPECT_TRUE(b.doc->IsMirrorView());
  EXPECT_TRUE(after.SameDesign(*b.doc));
}

}  // namespace held_edit_walk_test
