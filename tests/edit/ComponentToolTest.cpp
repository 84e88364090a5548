// The component tool driven by scripted clicks, mouse moves, keys and dialog answers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Text.h"
#include "core/CommandIds.h"
#include "edit/ComponentTool.h"
#include "edit/ToolFixture.h"
#include "model/Component.h"
#include "model/LayerArray.h"

namespace component_tool_test {

using namespace tooltest;

// Windows virtual-key codes as OnKeyDown receives them for Esc, Enter and F2.
constexpr int kEsc = 27, kEnter = 13, kF2 = 113;

// Fixture over ToolTest that gives free helpers and the parameterized lambdas below access to the
// view, the scripted dialogs and the document. It also wraps the two inputs most tests script: a
// click, which reaches the tool as a space-bar press at the cursor, and a mouse move.
class ComponentToolTest : public ToolTest {
 public:
  ScriptedToolView* View() { return view.get(); }
  ScriptedDialogs& Dialogs() { return dialogs; }
  CKyraxDoc& Doc() { return *doc; }
  using ToolTest::Comps;
  // Sets the component command that the following clicks, moves and keys perform.
  void Choose(unsigned tool) { doc->SetTool(tool); }
  // MouseAt must come first because the tool handles the press at the current cursor. A true shift
  // asks for the next part under the cursor instead of the first one hit.
  void Click(int x, int y, bool shift = false) {
    MouseAt(x, y);
    ComponentTool::OnSpaceBarDown(*view, shift);
  }
  // Sets the cursor, then lets the tool carry whatever follows it, such as a part, a copy or a
  // text, to the new point.
  void Move(int x, int y) {
    MouseAt(x, y);
    ComponentTool::OnMouseMove(*view);
  }
  // Where the net holds the pin of component c's pad p.
  CPoint PinPos(int c, int p) {
    // The pin is looked up in the net the pad belongs to. A missing net or a pin the net does not
    // list gives (-1, -1), so a failed expectation shows the mismatch instead of dereferencing
    // null.
    CNet* net = doc->m_pNets->GetNet(Comps().GetPadNet(c, p));
    const int i = net ? net->FindPin(c, p) : -1;
    if (i < 0) return CPoint(-1, -1);
    const CmpPadRec& rec = net->GetPin(i);
    return CPoint(rec.x, rec.y);
  }
};

// Placing asks the shape dialog once. The library shape typed as "dip2" lands in the design under
// "DIP2", and the bare reference "U" is numbered to U1. State 2 holds while the new part follows
// the cursor.
TEST_F(ComponentToolTest, PlacingFromALibraryCopiesTheShapeOnceAndDropsTheCopyStillFollowing) {
  Choose(ID_COMP_ADD);
  dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "dip2", "U", "74HC00"});
  MouseAt(10 * kMm, 10 * kMm);
  ComponentTool::OnSpaceBarDown(*view);
  const int cacheShapes = doc->m_pCacheLib->GetShapeCount();
  ASSERT_EQ(Comps().GetSize(), 1);
  EXPECT_EQ(Comps().GetShapeName(0), "DIP2");
  EXPECT_EQ(Comps().GetReference(0), "U1");
  EXPECT_EQ(Comps().GetType(0), "74HC00");
  // One entry, false, because the browser was asked for a shape to place, not one to replace.
  EXPECT_EQ(dialogs.shapeAsksReplace, std::vector<bool>{false});
  EXPECT_TRUE(doc->IsEditState(2));
  // Its pads are pins of net 0 at once.
  EXPECT_EQ(doc->m_pNets->GetNet(0)->FindPin(0, 1) >= 0, true);

  Move(20 * kMm, 30 * kMm);
  EXPECT_EQ(Comps().GetPos(0), CPoint(20 * kMm, 30 * kMm));
  // The click drops U1 where it stands, and the tool at once starts a copy, U2, that follows the
  // cursor.
  Click(20 * kMm, 30 * kMm);  // U1 stays, U2 follows
  Move(40 * kMm, 30 * kMm);
  EXPECT_EQ(Refs(), (std::vector<std::string>{"U1", "U2"}));
  EXPECT_EQ(Comps().GetPos(0), CPoint(20 * kMm, 30 * kMm));
  EXPECT_EQ(Comps().GetPos(1), CPoint(40 * kMm, 30 * kMm));
  // EndMode deletes the following copy and leaves U1 placed. Its pad 2 sits 2 mm right of the
  // placement point, so its pin ends at 20 + 2 = 22 mm.
  ComponentTool::EndMode(*view);
  EXPECT_EQ(Refs(), (std::vector<std::string>{"U1"}));
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(PinPos(0, 1), CPoint(22 * kMm, 30 * kMm));

  // The same shape again comes from the design's own copy.
  dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "DIP2", "U", ""});
  // With the tool ready again, a click reopens the shape dialog. "DIP2" now matches the design's
  // copy, so the cache count stays the same, and "U" is numbered after U1 to U2.
  Click(60 * kMm, 60 * kMm);
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), cacheShapes);
  EXPECT_EQ(Comps().GetReference(1), "U2");
  ComponentTool::CancelMove(*view);  // Esc while it follows: gone
  EXPECT_EQ(Comps().GetSize(), 1);
}

// The reference typed in the shape question: used whole when it is free, numbered after the highest in use when it
// is letters alone, and replaced by the next free one, with a word to the user, when another part carries it.
TEST_F(ComponentToolTest, ANewPartTakesTheReferenceTypedOrTheUserIsToldWhyNot) {
  // One typed reference, the reference the placed part must carry, and whether a report is
  // expected.
  struct Case {
    const char* typed;
    const char* placed;
    bool told;
  };
  // R1 and R2 exist throughout. " R7 " is trimmed to R7, and "R" is numbered after the highest, 2,
  // to R3. "R2" and "r2" (after uppercasing) clash with R2, so they fall to the next free R3 with
  // a report. "r9" is free once uppercased.
  const Case cases[] = {{"R5", "R5", false}, {" R7 ", "R7", false}, {"R", "R3", false},
                        {"R2", "R3", true},  {"C1", "C1", false}, {"r2", "R3", true}, {"r9", "R9", false}};
  Place("R1", 10 * kMm, 80 * kMm);
  Place("R2", 20 * kMm, 80 * kMm);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    view->reports.clear();
    Choose(ID_COMP_ADD);
    dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "DIP2", k.typed, ""});
    Click(60 * kMm, 60 * kMm);
    ASSERT_EQ(Comps().GetSize(), 3);
    EXPECT_EQ(Comps().GetReference(2), k.placed);
    ASSERT_EQ(view->reports.size(), k.told ? 1u : 0u);
    if (k.told) {
      // The message must contain the typed text uppercased, so "r2" is expected to be reported as
      // "R2 is taken".
      EXPECT_NE(view->reports[0].find(MakeUpper1252(k.typed) + " is taken"), std::string::npos) << view->reports[0];
    }
    ComponentTool::OnKeyDown(*view, kEsc);  // the part goes: the next case meets R1 and R2 alone
    ASSERT_EQ(Comps().GetSize(), 2);
  }
}

TEST_F(ComponentToolTest, PlaceStopsQuietlyOnCancelOrAShapeTheLibraryLacks) {
  Choose(ID_COMP_ADD);
  MouseAt(5 * kMm, 5 * kMm);
  // No scripted answer is queued for this first dialog, which the stub treats as Cancel.
  ComponentTool::OnSpaceBarDown(*view);  // Cancel
  dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "NOPE", "U", ""});
  ComponentTool::OnSpaceBarDown(*view);
  // Both attempts open the dialog, yet neither adds a part, the state stays ready and the cursor
  // stays where the mouse was.
  EXPECT_EQ(dialogs.shapeDialogs, 2);
  EXPECT_EQ(Comps().GetSize(), 0);
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(doc->m_ptCursor, CPoint(5 * kMm, 5 * kMm));
}

TEST_F(ComponentToolTest, CopyNamesEachCopyAfterTheHighestReference) {
  // Twelve resistors spaced 6 mm apart, so R5 sits at 5 * 6 = 30 mm.
  for (int i = 1; i <= 12; ++i) Place("R" + std::to_string(i), i * 6 * kMm, 80 * kMm);
  Choose(ID_COMP_COPY);
  Click(30 * kMm, 80 * kMm);  // R5
  Move(30 * kMm, 20 * kMm);
  // The copy exists as soon as it follows the cursor, at index 12. It is named after the highest
  // reference, R12, so it becomes R13.
  EXPECT_EQ(Comps().GetReference(12), "R13");
  EXPECT_EQ(Comps().GetPos(12), CPoint(30 * kMm, 20 * kMm));
  Click(30 * kMm, 20 * kMm);
  Click(30 * kMm, 40 * kMm);
  // Each click drops the following copy and starts a new one. After two clicks the follower is
  // index 14, named R15.
  EXPECT_EQ(Comps().GetReference(14), "R15");
  // Enter ends the mode and deletes the follower R15, leaving the 12 originals plus R13 and R14.
  ComponentTool::OnKeyDown(*view, kEnter);
  EXPECT_EQ(Comps().GetSize(), 14);
  EXPECT_EQ(Comps().GetReference(13), "R14");
  EXPECT_TRUE(doc->IsEditState(1));
  // One undo step per copy: three back is the design before the tool.
  for (int i = 0; i < 3; ++i) doc->Undo();
  EXPECT_EQ(Comps().GetSize(), 12);
}

// R1's pads are 2 mm either side of its placement point, and the track starts on pad 2 at (22, 20)
// mm. Moving the part to (25, 27) mm must carry that end to (27, 27) mm while the far end stays
// put.
TEST_F(ComponentToolTest, MoveCarriesTheTracksAtThePinsAndEscPutsEverythingBack) {
  const int gnd = doc->m_pNets->AddNet("GND");
  const int c = Place("R1", 20 * kMm, 20 * kMm, {gnd, gnd});
  CNet* net = doc->m_pNets->GetNet(gnd);
  net->AddTrack(22 * kMm, 20 * kMm, 30 * kMm, 20 * kMm, 1, 1);  // from pad 2 away
  Choose(ID_COMP_MOVE_ROTATE);
  // A click at 21 mm lies on R1 but off its placement point, which is why the cursor is checked
  // for snapping.
  Click(21 * kMm, 20 * kMm);
  EXPECT_TRUE(doc->IsEditState(2));
  EXPECT_EQ(doc->m_ptCursor, CPoint(20 * kMm, 20 * kMm));  // the pick snaps onto the placement point
  Move(25 * kMm, 27 * kMm);
  EXPECT_EQ(Comps().GetPos(c), CPoint(25 * kMm, 27 * kMm));
  EXPECT_EQ(net->GetPointPos(0), CPoint(27 * kMm, 27 * kMm));
  EXPECT_EQ(PinPos(c, 1), CPoint(27 * kMm, 27 * kMm));

  // Esc while the part follows the cursor cancels the whole move.
  ComponentTool::OnKeyDown(*view, kEsc);
  net = doc->m_pNets->GetNet(gnd);  // the design as before the move is put back whole
  EXPECT_EQ(Comps().GetPos(c), CPoint(20 * kMm, 20 * kMm));
  EXPECT_EQ(net->GetPointPos(0), CPoint(22 * kMm, 20 * kMm));
  EXPECT_EQ(PinPos(c, 1), CPoint(22 * kMm, 20 * kMm));
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(doc->GetSelCount(), 0);

  // Dropped with a click: the ratsnest of the touched net is rebuilt.
  doc->m_bRatsnestActive = true;
  Click(20 * kMm, 20 * kMm);
  Move(50 * kMm, 20 * kMm);
  Click(50 * kMm, 20 * kMm);
  EXPECT_TRUE(doc->IsEditState(1));
  // Pad 1 lies 2 mm left of the placement point: 50 - 2 = 48 mm.
  EXPECT_EQ(PinPos(c, 0), CPoint(48 * kMm, 20 * kMm));
  EXPECT_FALSE(net->IsRatsnestDirty());
  EXPECT_TRUE(doc->IsModified());
}

// Rotations are counted in thousandths of a degree, so 90000 is a quarter turn. Only the track end
// on pad 2 turns with the part; the far end at (30, 20) mm stays.
TEST_F(ComponentToolTest, RotateNinetyTurnsThePartAndTheTrackEndsAtItsPins) {
  const int gnd = doc->m_pNets->AddNet("GND");
  const int c = Place("R1", 20 * kMm, 20 * kMm, {gnd, gnd});
  CNet* net = doc->m_pNets->GetNet(gnd);
  net->AddTrack(22 * kMm, 20 * kMm, 30 * kMm, 20 * kMm, 1, 1);
  Choose(ID_COMP_ROTATE_90);
  Click(21 * kMm, 20 * kMm);
  EXPECT_EQ(Comps().GetRotation(c), 90000);
  // Pad 2 went from the right of the placement point to above it on the screen.
  EXPECT_EQ(PinPos(c, 1), CPoint(20 * kMm, 18 * kMm));
  EXPECT_EQ(net->GetPointPos(0), CPoint(20 * kMm, 18 * kMm));
  EXPECT_EQ(net->GetPointPos(1), CPoint(30 * kMm, 20 * kMm));
  EXPECT_EQ(doc->GetSelCount(), 0);
  // The turn is a single undo step: one Undo restores rotation 0.
  doc->Undo();
  EXPECT_EQ(Comps().GetRotation(c), 0);
}

// Every way to turn a part takes the track ends at its pins along, as F2 while moving does.
struct TurnCase {
  const char* name;
  std::function<void(ComponentToolTest&, int c)> turn;
};

class TurnWithTracksTest : public ComponentToolTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnWithTracksTest, TheTrackEndsAtThePinsTurnWithThePart) {
  const int gnd = doc->m_pNets->AddNet("GND");
  // Pad 1 is on net 0 and pad 2 on GND, so only pad 2 carries a track.
  const int c = Place("R1", 20 * kMm, 20 * kMm, {0, gnd});
  doc->m_pNets->GetNet(gnd)->AddTrack(22 * kMm, 20 * kMm, 30 * kMm, 20 * kMm, 1, 1);  // from pad 2 away
  // Whatever the way, the part ends with rotation 90000 and the same pin and track positions as in
  // the Rotate90 test above.
  GetParam().turn(*this, c);
  EXPECT_EQ(Comps().GetRotation(c), 90000);
  const CNet* net = doc->m_pNets->GetNet(gnd);
  EXPECT_EQ(PinPos(c, 1), CPoint(20 * kMm, 18 * kMm));
  EXPECT_EQ(net->GetPointPos(0), CPoint(20 * kMm, 18 * kMm));
  EXPECT_EQ(net->GetPointPos(1), CPoint(30 * kMm, 20 * kMm));
}

// Move/Rotate picks R1 (the cursor goes onto its placement point); a click drops it again.
void PickToMove(ComponentToolTest& t, int x, int y);
void Drop(ComponentToolTest& t, int x, int y);

INSTANTIATE_TEST_SUITE_P(
    Ways, TurnWithTracksTest,
    ::testing::Values(
        TurnCase{"F2WhileMoving",
                 [](ComponentToolTest& t, int) {
                   // The click at 21 mm hits R1, and the pick puts the cursor onto its placement
                   // point at 20 mm.
                   PickToMove(t, 21 * kMm, 20 * kMm);
                   ComponentTool::OnKeyDown(*t.View(), kF2);
                   // Dropping at the placement point leaves R1 where it was, so only its rotation
                   // differs.
                   Drop(t, 20 * kMm, 20 * kMm);
                 }},
        TurnCase{"Rotate90OfTheMenuWhileMoving",
                 [](ComponentToolTest& t, int) {
                   PickToMove(t, 21 * kMm, 20 * kMm);
                   ComponentTool::RotateSelected(*t.View());
                   Drop(t, 20 * kMm, 20 * kMm);
                 }},
        TurnCase{"RotateDialogOfTheMenuWhileMoving",
                 [](ComponentToolTest& t, int) {
                   PickToMove(t, 21 * kMm, 20 * kMm);
                   // The dialog is scripted to answer OK with 90 degrees relative to the current
                   // angle.
                   t.Dialogs().rotationOk = true;
                   t.Dialogs().rotationDegrees = "90";
                   t.Dialogs().rotationAbsolute = false;
                   ComponentTool::RotateDialog(*t.View());
                   Drop(t, 20 * kMm, 20 * kMm);
                 }},
        TurnCase{"Rotate90Tool",
                 [](ComponentToolTest& t, int) {
                   t.Choose(ID_COMP_ROTATE_90);
                   t.Click(21 * kMm, 20 * kMm);
                 }},
        TurnCase{"RotateOfASelection",
                 [](ComponentToolTest& t, int c) {
                   t.Doc().SelectAll(false);
                   t.Comps().Select(c, true);
                   // The cursor is placed on R1's placement point before the document turns the
                   // selection by 90000.
                   t.Doc().m_ptCursor = CPoint(20 * kMm, 20 * kMm);
                   t.Doc().RotateSelected(90000);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// gtest's ASSERT inside a void helper returns only from the helper on failure, so the calling
// lambda continues.
void PickToMove(ComponentToolTest& t, int x, int y) {
  t.Choose(ID_COMP_MOVE_ROTATE);
  t.Click(x, y);
  ASSERT_TRUE(t.Doc().IsEditState(2));
}

void Drop(ComponentToolTest& t, int x, int y) {
  t.Click(x, y);
  ASSERT_TRUE(t.Doc().IsEditState(1));
}

// Mirroring moves each pad to the other side of the placement point: the track ends on the pads
// go with their own pad, also where one pad takes the other's old place.
TEST_F(ComponentToolTest, MirrorTakesTheTrackEndsAtThePinsAlongPadByPad) {
  const int a = doc->m_pNets->AddNet("A");
  const int b = doc->m_pNets->AddNet("B");
  const int c = Place("Q1", 20 * kMm, 20 * kMm, {a, b});
  doc->m_pNets->GetNet(a)->AddTrack(18 * kMm, 20 * kMm, 18 * kMm, 30 * kMm, 1, 1);  // down from pad 1
  doc->m_pNets->GetNet(b)->AddTrack(22 * kMm, 20 * kMm, 30 * kMm, 20 * kMm, 1, 1);  // right from pad 2
  Choose(ID_COMP_MIRROR);
  Click(21 * kMm, 20 * kMm);
  ASSERT_EQ(PinPos(c, 0), CPoint(22 * kMm, 20 * kMm));
  const CNet* netA = doc->m_pNets->GetNet(a);
  const CNet* netB = doc->m_pNets->GetNet(b);
  EXPECT_EQ(netA->GetPointPos(0), CPoint(22 * kMm, 20 * kMm));
  EXPECT_EQ(netA->GetPointPos(1), CPoint(18 * kMm, 30 * kMm));
  EXPECT_EQ(netB->GetPointPos(0), CPoint(18 * kMm, 20 * kMm));
  EXPECT_EQ(netB->GetPointPos(1), CPoint(30 * kMm, 20 * kMm));
  EXPECT_EQ(doc->GetSelCount(), 0);
  // The mirror is one undo step: a single Undo brings B's end back to (22, 20) mm.
  doc->Undo();
  EXPECT_EQ(doc->m_pNets->GetNet(b)->GetPointPos(0), CPoint(22 * kMm, 20 * kMm));
}

TEST_F(ComponentToolTest, TextMoveHoldsTheShownTextAndEscPutsItBack) {
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  // The references are shown and the layer is made visible so the text can be hit at all.
  doc->SetCompTextType(0);  // the references are shown
  doc->m_pLayers->SetLayerVisible(21, true);
  Comps().CenterText(c, 0);
  const CPoint text = Comps().GetComponent(c)->GetTextPos(0);
  Choose(ID_COMP_MOVE_ROTATE_TEXT);
  // The pick puts the cursor onto the text position, not onto the clicked point.
  Click(text.x + 30000, text.y);  // within 1 mm
  ASSERT_TRUE(doc->IsEditState(2));
  EXPECT_EQ(doc->m_ptCursor, text);
  // Only the text moves; the part keeps its placement point.
  Move(text.x + 5 * kMm, text.y + kMm);
  EXPECT_EQ(Comps().GetComponent(c)->GetTextPos(0), CPoint(text.x + 5 * kMm, text.y + kMm));
  EXPECT_EQ(Comps().GetPos(c), CPoint(20 * kMm, 20 * kMm));
  ComponentTool::OnKeyDown(*view, kEsc);
  EXPECT_EQ(Comps().GetComponent(c)->GetTextPos(0), text);
  EXPECT_TRUE(doc->IsEditState(1));

  Click(text.x, text.y);
  Move(text.x, text.y + 2 * kMm);
  // No text is held after EndMode, and nothing is left selected.
  ComponentTool::EndMode(*view);  // released where it is
  EXPECT_EQ(Comps().GetComponent(c)->GetTextPos(0), CPoint(text.x, text.y + 2 * kMm));
  EXPECT_EQ(Comps().GetHeldText(), -1);
  EXPECT_EQ(doc->GetSelCount(), 0);
}

TEST_F(ComponentToolTest, ReplaceShapeGivesTheHitPartTheChosenShapeAndItsPins) {
  const int gnd = doc->m_pNets->AddNet("GND");
  const int c = Place("R1", 20 * kMm, 20 * kMm, {gnd, 0});
  int chosen = -1;
  // Without a scripted answer, the dialog cancels and ChooseReplaceShape returns false. On success
  // it stores the design-cache index of the chosen shape in chosen.
  EXPECT_FALSE(ComponentTool::ChooseReplaceShape(*view, chosen));  // Cancel
  dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "DIP2", "", ""});
  ASSERT_TRUE(ComponentTool::ChooseReplaceShape(*view, chosen));
  EXPECT_EQ(doc->m_pCacheLib->GetShape(chosen)->GetName(), "DIP2");
  // The browser is asked for a replacing shape, which needs no reference or type.
  EXPECT_EQ(dialogs.shapeAsksReplace, (std::vector<bool>{true, true}));
  Choose(ID_COMP_REPLACE_SHAPE);
  // Until view->replaceShape is set, a click on the part leaves its shape unchanged.
  Click(20 * kMm, 20 * kMm);  // no shape chosen for the view yet: nothing
  EXPECT_EQ(Comps().GetShapeIndex(c), shape);
  view->replaceShape = chosen;
  // After the replacement, the pin positions follow the new shape's pads, and pad 0 keeps its GND
  // net.
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(Comps().GetShapeName(c), "DIP2");
  EXPECT_EQ(PinPos(c, 0), Comps().GetPadPos(c, 0));
  EXPECT_EQ(Comps().GetPadNet(c, 0), gnd);
}

// The replacing shape chosen from a library comes into the design's Cache: one step, marked, that Undo takes back
// whole; chosen again once the Cache holds it, it changes nothing, and neither marks nor makes a step.
TEST_F(ComponentToolTest, AReplaceShapeTakenFromALibraryIsOneMarkedStepAndOnceInTheCacheNone) {
  doc->MarkSaved();
  const int cacheShapes = doc->m_pCacheLib->GetShapeCount();
  int chosen = -1;
  // Each choice is followed by SettleUndo before the undo and modified state are checked.
  const auto choose = [&] {
    dialogs.shapeAnswers.push_back({libs.GetLibrary(0), "DIP2", "", ""});
    ASSERT_TRUE(ComponentTool::ChooseReplaceShape(*view, chosen));
    doc->SettleUndo();
  };
  choose();
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), cacheShapes + 1);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), cacheShapes);
  EXPECT_FALSE(doc->IsModified());

  choose();
  // Undo history is cleared and the design marked saved, so the third choice can be checked for
  // adding no step and no mark.
  doc->ClearUndo();
  doc->MarkSaved();
  const int inCache = chosen;
  choose();
  EXPECT_EQ(chosen, inCache);
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), cacheShapes + 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(ComponentToolTest, LocksStopTheirOwnToolOnly) {
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  // Move and rotate are locked, but mirror is not.
  Comps().SetFlags(c, CComponent::kLockMove | CComponent::kLockRotate, true);
  Choose(ID_COMP_MOVE_ROTATE);
  Click(20 * kMm, 20 * kMm);
  // The locked part is not picked for a move: the tool stays ready with nothing selected.
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(doc->GetSelCount(), 0);
  Choose(ID_COMP_SNAP_TO_GRID);
  Click(20 * kMm + 123, 20 * kMm);
  Choose(ID_COMP_ROTATE_90);
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(Comps().GetRotation(c), 0);
  Choose(ID_COMP_MIRROR);
  Click(20 * kMm, 20 * kMm);
  // The unlocked mirror still flips the part, while its placement point stays at (20, 20) mm.
  EXPECT_TRUE(Comps().IsMirrored(c));
  EXPECT_EQ(Comps().GetPos(c), CPoint(20 * kMm, 20 * kMm));
}

TEST_F(ComponentToolTest, ClickTakesTheSmallerComponentAndShiftTheNextOneLater) {
  // BIG gets a third pad 5 mm out, widening its rectangle beyond R1's. Both parts are placed at
  // the same point.
  const int big = AddTwoPadShape(*doc->m_pCacheLib, "BIG");
  doc->m_pCacheLib->AddShapePad(big, 0, 5 * kMm, static_cast<uint16_t>(pad), 0);
  doc->m_pCacheLib->UpdateShapeRect(big);
  Place("R1", 20 * kMm, 20 * kMm);
  Place("U1", 20 * kMm, 20 * kMm);
  Comps().SetShapeIndex(1, big);
  Comps().UpdateRect(1);
  Choose(ID_COMP_DELETE);
  // The plain click takes the smaller part, R1, so the delete leaves only U1.
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(Refs(), (std::vector<std::string>{"U1"}));
  doc->Undo();
  ASSERT_EQ(Comps().GetSize(), 2);
  // The first hit is the smaller R1; Shift then takes the next one under the cursor, U1.
  Choose(ID_COMP_PROPERTIES);
  Click(20 * kMm, 20 * kMm);
  Click(20 * kMm, 20 * kMm, true);
  EXPECT_EQ(dialogs.propertiesOf, (std::vector<int>{0, 1}));
}

// expected is the rotation after the dialog, in thousandths of a degree.
struct RotationCase {
  const char* name;
  bool ok;
  const char* degrees;
  bool absolute;
  int expected;
};

class RotationDialogTest : public ComponentToolTest, public ::testing::WithParamInterface<RotationCase> {};

// R1 is turned to 90 degrees first, so the dialog must open showing "90.000". Relative 45 gives
// 135000 and absolute 45 gives 45000. Cancel keeps 90000, "1e300" absolute ends at 0, and relative
// "90.000" gives 180000.
TEST_P(RotationDialogTest, TurnsTheHitComponentByOrToTheTypedAngle) {
  const RotationCase& k = GetParam();
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  Comps().Select(c, true);
  Comps().RotateSelected(90000, true);
  Comps().SelectAll(false);
  dialogs.rotationOk = k.ok;
  dialogs.rotationDegrees = k.degrees;
  dialogs.rotationAbsolute = k.absolute;
  Choose(ID_COMP_ROTATE);
  Click(20 * kMm, 20 * kMm);
  ASSERT_EQ(dialogs.rotationShown.size(), 1u);
  EXPECT_EQ(dialogs.rotationShown[0].degrees, "90.000");
  EXPECT_EQ(dialogs.rotationShown[0].helpId, 32821u);
  EXPECT_EQ(Comps().GetRotation(c), k.expected);
  EXPECT_EQ(doc->GetSelCount(), 0);
  // The pads went round with it.
  EXPECT_EQ(PinPos(c, 1), Comps().GetPadPos(c, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationDialogTest,
                         ::testing::Values(RotationCase{"Relative", true, "45", false, 135000},
                                           RotationCase{"Absolute", true, "45", true, 45000},
                                           RotationCase{"Cancel", false, "45", false, 90000},
                                           RotationCase{"Huge", true, "1e300", true, 0},
                                           RotationCase{"UnchangedDoubles", true, "90.000", false, 180000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentToolTest, SetPositionMovesByTheDisplacementInsideTheBoardRangeOnly) {
  const int c = Place("R1", 20 * kMm, 20 * kMm);
  Choose(ID_COMP_SET_POSITION);
  dialogs.positionOk = true;
  // The displacement 5 mm, -3 mm takes the part from (20, 20) to (25, 17) mm, and pad 1, 2 mm
  // left, to (23, 17) mm.
  dialogs.posDx = 5 * kMm;
  dialogs.posDy = -3 * kMm;
  Click(20 * kMm, 20 * kMm);
  EXPECT_EQ(Comps().GetPos(c), CPoint(25 * kMm, 17 * kMm));
  EXPECT_EQ(PinPos(c, 0), CPoint(23 * kMm, 17 * kMm));
  // A displacement that would leave the int range (or the board's) is refused with a message.
  dialogs.posDx = int64_t{1} << 40;
  // 1 << 40 cannot fit an int coordinate, so the position stays and exactly one report is made.
  Click(25 * kMm, 17 * kMm);
  EXPECT_EQ(Comps().GetPos(c), CPoint(25 * kMm, 17 * kMm));
  EXPECT_EQ(view->reports.size(), 1u);
}

TEST_F(ComponentToolTest, SnapToGridMovesThePlacementPointOntoTheGrid) {
  // The part sits 300 units right of and 400 units above (20, 20) mm. The expected point comes
  // from the grid's own SnapPoint, and ASSERT_NE makes sure the part really starts off-grid.
  const int c = Place("R1", 20 * kMm + 300, 20 * kMm - 400);
  doc->m_pGrids->SetCurGrid(1);
  doc->m_pGrids->SetSnapStep(1, 1.0, 1.0);  // 1 mm
  doc->m_pGrids->SetCurSnap(true);
  doc->SetTool(ID_COMP_SNAP_TO_GRID);
  doc->m_pGrids->SetCurSnap(true);
  const CPoint grid = doc->m_pGrids->SnapPoint(20 * kMm + 300, 20 * kMm - 400, 0, 0);
  ASSERT_NE(grid, CPoint(20 * kMm + 300, 20 * kMm - 400));
  Click(20 * kMm, 20 * kMm);
  const CPoint pos = Comps().GetPos(c);
  EXPECT_EQ(pos, grid);
  // The pins move with the part: pad 1 stays 2 mm left of the snapped point.
  EXPECT_EQ(PinPos(c, 0), CPoint(pos.x - 2 * kMm, pos.y));
  EXPECT_EQ(doc->GetSelCount(), 0);
}

TEST_F(ComponentToolTest, F2TurnsWhatFollowsTheCursorAndPadRotationWraps) {
  Place("R1", 20 * kMm, 20 * kMm);
  Choose(ID_COMP_COPY);
  Click(20 * kMm, 20 * kMm);
  // Each F2 turns the following copy by 90000, giving 180000 after two presses. The original R1
  // stays at 0.
  ComponentTool::OnKeyDown(*view, kF2);
  ComponentTool::OnKeyDown(*view, kF2);
  EXPECT_EQ(Comps().GetRotation(1), 180000);
  EXPECT_EQ(Comps().GetRotation(0), 0);
  ComponentTool::EndMode(*view);

  Choose(ID_COMP_REPLACE_PADS);
  doc->m_nPadRotation = 270000;
  // With the pad-replacing tool, F2 advances the pad rotation 270000 + 90000, which wraps to 0.
  ComponentTool::OnKeyDown(*view, kF2);
  EXPECT_EQ(doc->m_nPadRotation, 0);
}

TEST_F(ComponentToolTest, EndModeWhenReadyChangesTheToolAndEscWhenReadyToo) {
  Choose(ID_COMP_DELETE);
  // With nothing in progress, EndMode switches to Move/Rotate, and a further Esc while ready sets
  // the idle tool.
  ComponentTool::EndMode(*view);
  EXPECT_EQ(doc->GetTool(), ID_COMP_MOVE_ROTATE);
  ComponentTool::OnKeyDown(*view, kEsc);
  EXPECT_EQ(doc->GetTool(), ID_VIEW_IDLE);
}

TEST_F(ComponentToolTest, ContextMenuByStateAndTool) {
  Choose(ID_COMP_MOVE_ROTATE);
  ScriptedMenu ready;
  ComponentTool::OnContextMenu(*view, ready);
  // The ready menu has 23 entries, starting with End Mode then Add, with a 0 entry at index 13 and
  // Properties last.
  ASSERT_EQ(ready.items.size(), 23u);
  EXPECT_EQ(ready.items[0], ID_EDIT_END_MODE);
  EXPECT_EQ(ready.items[1], ID_COMP_ADD);
  EXPECT_EQ(ready.items[13], 0u);
  EXPECT_EQ(ready.items.back(), ID_COMP_PROPERTIES);

  Choose(ID_COMP_ADD);
  doc->SetEditState(2);
  ScriptedMenu placing;
  ComponentTool::OnContextMenu(*view, placing);
  // While placing (state 2) the menu shrinks to End Mode, a 0 entry and three further command ids.
  EXPECT_EQ(placing.items, (std::vector<unsigned>{ID_EDIT_END_MODE, 0, 32814, 32820, 32821}));
  Choose(ID_COMP_REPLACE_PADS);
  ScriptedMenu pads;
  ComponentTool::OnContextMenu(*view, pads);
  // With the pad-replacing tool, the second entry changes.
  EXPECT_EQ(pads.items[1], 32832u);
}

TEST_F(ComponentToolTest, RotateDialogOfTheContextMenuTurnsTheSelectionToOneAngle) {
  Place("R1", 20 * kMm, 20 * kMm);
  Place("R2", 40 * kMm, 20 * kMm);
  Comps().SelectAll(true);
  dialogs.rotationOk = true;
  dialogs.rotationDegrees = "30";
  dialogs.rotationAbsolute = false;
  // Relative 30 from 0 turns both selected parts to 30000, and the document remembers that angle
  // as the last one used.
  ComponentTool::RotateDialog(*view);
  EXPECT_EQ(Comps().GetRotation(0), 30000);
  EXPECT_EQ(Comps().GetRotation(1), 30000);
  EXPECT_EQ(doc->m_nLastRotateAngle, 30000);
}

}  // namespace component_tool_test
