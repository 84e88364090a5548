// Component hit tests, selection, copies, deletion, moves, rotations, mirroring and the
// replacement of shapes and pads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

#include "core/Geometry.h"
#include "core/QuickSortAdversary.h"
#include "core/Units.h"
#include "model/ComponentOpsFixture.h"
#include "model/LayerArray.h"

namespace component_select_test {

using compops::Design;

// All bits set in a signed 32-bit mask, so it meets every layer bit.
constexpr int32_t kAllLayers = -1;

// No bounds check: the layer must be a valid index of LayerBitMask.
int32_t Bit(int layer) { return LayerBitMask[static_cast<size_t>(layer)]; }

// A shape with one THT pin at its origin and the given bounds, outline on layer 21.
int AddBoxShape(CShapeLib& lib, const compfixture::Stacks& s, const std::string& name, const CRect& bounds) {
  // A placed component's outline comes from the bounds set below, so this shape's outline can be
  // any size while it keeps one THT pin.
  const int i = lib.AddShape(name).value();
  lib.GetShape(i)->AddPad(0, 0, s.tht, 0);
  // Record words pack the pen in the low four bits and the layer above them, as the fixture's word
  // helper does; pen 0 starts a line and pen 1 draws to the next point.
  lib.AddShapeLine(i, bounds.left, bounds.top, static_cast<uint16_t>(0 | (21 << 4)));
  lib.AddShapeLine(i, bounds.right, bounds.bottom, static_cast<uint16_t>(1 | (21 << 4)));
  lib.GetShape(i)->SetBounds(bounds);
  return i;
}

// --- Hit tests ---

TEST(ComponentHitTest, OverlapFindsSmallerOutlineThenNextInListOrder) {
  // The small component comes first in one design and last in the other: the click always finds
  // it, and the next-hit rule only finds the big one when the big one comes later in the list.
  for (const bool smallFirst : {true, false}) {
    SCOPED_TRACE(smallFirst ? "small first" : "big first");
    Design d;
    const int big = AddBoxShape(d.doc.cache, d.stacks, "BIG", CRect(-500000, -500000, 500000, 500000));
    // The small shape comes first in the list in one round and second in the other, so the test
    // sees both list orders.
    const int nSmall = smallFirst ? d.Place("R1", 0, 0) : d.Place("U1", 0, 0, {}, big);
    const int nBig = smallFirst ? d.Place("U1", 0, 0, {}, big) : d.Place("R1", 0, 0);
    d.Place("R9", 9000000, 0);  // elsewhere, last in the list, so the walk does not start over
    const int smallComp = smallFirst ? nSmall : nBig;
    const int bigComp = smallFirst ? nBig : nSmall;

    // HitTest takes the point by reference and writes the found component's position back into it.
    CPoint pt(10000, 10000);
    EXPECT_EQ(d.list.HitTest(pt, CComponentArray::kHitSelect, kAllLayers), smallComp);
    EXPECT_EQ(pt, d.list.GetPos(smallComp));
    EXPECT_TRUE(d.list.IsSelected(smallComp));

    // Clears the selection so the next-hit call's own selecting is what gets checked.
    d.list.SelectAll(false);
    CPoint next(10000, 10000);
    const int found = d.list.HitTestNext(next, CComponentArray::kHitSelect, kAllLayers);
    // The next-hit walk continues after the last hit in list order; with the big component earlier
    // in the list it meets only R9, which is not under the point, and so finds nothing.
    if (bigComp > smallComp) {
      EXPECT_EQ(found, bigComp);
      EXPECT_TRUE(d.list.IsSelected(bigComp));
    } else {
      EXPECT_EQ(found, -1);
    }
    // Unlike HitTest, the next-hit call leaves the point as given.
    EXPECT_EQ(next, CPoint(10000, 10000));
    // The kept selection count must always equal the number of set flags.
    EXPECT_EQ(d.list.GetSelCount(), d.FlagCount());
  }
}

TEST(ComponentHitTest, OutlineEdgesLeftAndTopInsideRightAndBottomOutside) {
  Design d;
  d.Place("R1", 1000000, 1000000);  // outline (850000, 940000) - (1150000, 1060000)
  const struct {
    CPoint pt;
    int expected;
  } cases[] = {
      {{850000, 940000}, 0},   {{1149999, 1059999}, 0}, {{1150000, 1000000}, -1},
      {{1000000, 1060000}, -1}, {{849999, 1000000}, -1},
  };
  // Left and top edges are inside and right and bottom are outside, so 1149999 still hits and
  // 1150000 misses.
  for (const auto& c : cases) {
    CPoint pt = c.pt;
    EXPECT_EQ(d.list.HitTest(pt, 0, kAllLayers), c.expected) << c.pt.x << "," << c.pt.y;
  }
}

TEST(ComponentHitTest, SelectLockPassedOverExceptInPropertiesOrPinSwap) {
  Design d;
  d.Place("R1", 0, 0);
  d.list.SetFlags(0, CComponent::kLockSelect, true);
  CPoint pt(0, 0);
  EXPECT_EQ(d.list.HitTest(pt, CComponentArray::kHitSelect, kAllLayers), -1);
  // kHitIgnoreLock finds the select-locked component that kHitSelect passes over.
  EXPECT_EQ(d.list.HitTest(pt, CComponentArray::kHitIgnoreLock, kAllLayers), 0);
  d.doc.tool = 32861;  // Properties
  EXPECT_EQ(d.list.HitTest(pt, CComponentArray::kHitSelect, kAllLayers), 0);
  // Found, but a select-locked component is never selected.
  EXPECT_FALSE(d.list.IsSelected(0));
  EXPECT_EQ(d.list.GetSelCount(), 0);
}

TEST(ComponentHitTest, ToggleFlagFlipsSelectionAndOtherFlagsLeaveIt) {
  Design d;
  d.Place("R1", 0, 0);
  CPoint pt(0, 0);
  d.list.HitTest(pt, CComponentArray::kHitToggle, kAllLayers);
  EXPECT_TRUE(d.list.IsSelected(0));
  d.list.HitTest(pt, CComponentArray::kHitToggle, kAllLayers);
  EXPECT_FALSE(d.list.IsSelected(0));
  // This flag neither selects nor toggles: the component stays unselected.
  d.list.HitTest(pt, 0x20, kAllLayers);
  EXPECT_FALSE(d.list.IsSelected(0));
}

TEST(ComponentHitTest, LastHitCyclesThroughComponentsUnderThePoint) {
  Design d;
  for (const char* ref : {"R1", "R2", "R3"}) d.Place(ref, 0, 0);
  CPoint pt(0, 0);
  // Equal outlines: the hit order keeps the quicksort's order; HitTest finds one, then the Shift
  // rule walks on from it in list order.
  const int first = d.list.HitTest(pt, 0, kAllLayers);
  ASSERT_GE(first, 0);
  std::vector<int> seen;
  // Four calls over three components, so the fourth result repeats the first of the cycle.
  for (int i = 0; i < 4; ++i) seen.push_back(d.list.HitTestNext(pt, 0, kAllLayers));
  // After the last component of the list the walk starts again from the first.
  const std::vector<int> expected = first == 2 ? std::vector<int>{0, 1, 2, 0}
                                    : first == 1 ? std::vector<int>{2, 0, 1, 2}
                                                 : std::vector<int>{1, 2, 0, 1};
  EXPECT_EQ(seen, expected);
}

TEST(ComponentHitTest, NextHitSelectsAndPassesOverSelectLockedComponents) {
  Design d;
  for (const char* ref : {"R1", "R2", "R3"}) d.Place(ref, 0, 0);
  d.list.SetFlags(1, CComponent::kLockSelect, true);
  CPoint pt(0, 0);
  // From the start of the list: R1, then R3 (R2 is locked); R3 is the last component, so the
  // last hit goes back to -1.
  EXPECT_EQ(d.list.HitTestNext(pt, CComponentArray::kHitSelect, kAllLayers), 0);
  EXPECT_EQ(d.list.HitTestNext(pt, CComponentArray::kHitSelect, kAllLayers), 2);
  EXPECT_EQ(d.list.GetLastHit(), -1);
  EXPECT_TRUE(d.list.IsSelected(0));
  EXPECT_FALSE(d.list.IsSelected(1));
  EXPECT_TRUE(d.list.IsSelected(2));
  EXPECT_EQ(d.list.GetSelCount(), 2);

  // Nothing under the point: -1 and the last hit stays.
  CPoint away(5000000, 0);
  // Sets a last hit so there is a value to see kept after the miss.
  d.list.HitTestNext(pt, 0, kAllLayers);
  const int last = d.list.GetLastHit();
  EXPECT_EQ(d.list.HitTestNext(away, CComponentArray::kHitSelect, kAllLayers), -1);
  EXPECT_EQ(d.list.GetLastHit(), last);
}

TEST(ComponentHitTest, HasObjectsOnLayersFollowsTheSideOfTheComponent) {
  Design d;
  // One surface pin on top copper (slot 1, paste 19, mask 17), outline records on 21 and 0.
  const int smdOnly = d.doc.cache.AddShape("SMD1").value();
  d.doc.cache.GetShape(smdOnly)->AddPad(0, 0, d.stacks.smd, 0);
  d.doc.cache.AddShapeLine(smdOnly, -1000, 0, static_cast<uint16_t>(0 | (21 << 4)));
  d.doc.cache.AddShapeLine(smdOnly, 1000, 0, static_cast<uint16_t>(1 | (21 << 4)));
  d.doc.cache.GetShape(smdOnly)->SetBounds(CRect(-1000, -1000, 1000, 1000));
  // No pads and no bounds, only one record with word 0, so its pen and layer are both 0.
  const int floating = d.doc.cache.AddShape("LAYER0").value();
  d.doc.cache.AddShapeLine(floating, 0, 0, 0);
  const int top = d.Place("U1", 0, 0, {}, smdOnly);
  const int bottom = d.Place("U2", 0, 0, {}, smdOnly);
  // Mirrored, the surface pad's layers move to the bottom: copper 2 and paste 20 in place of 1 and
  // 19, outline 22 in place of 21.
  d.list.SetMirror(bottom, true);
  const int common = d.Place("U3", 0, 0, {}, floating);

  const struct {
    int n;
    int32_t mask;
    bool expected;
  } cases[] = {
      {top, Bit(1), true},     {top, Bit(2), false},    {top, Bit(21), true},    {top, Bit(22), false},
      {bottom, Bit(1), false}, {bottom, Bit(2), true},  {bottom, Bit(21), false}, {bottom, Bit(22), true},
      {bottom, Bit(20), true}, {bottom, Bit(19), false}, {common, Bit(27), true}, {common, 0, false},
      {top, kAllLayers, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.list.HasObjectsOnLayers(c.n, c.mask), c.expected) << "component " << c.n << " mask " << c.mask;
  }
}

// --- Rectangle selection ---

TEST(ComponentSelectInRect, SelectsOrTogglesComponentsMeetingTheBandOnTheMask) {
  Design d;
  d.Place("R1", 0, 0);        // (-150000, -60000) - (150000, 60000)
  d.Place("R2", 1000000, 0);  // (850000, ...) - (1150000, ...)
  d.Place("R3", 2000000, 0);
  d.list.SetMirror(2, true);  // its outline now lies on 22
  // The outline rectangle is recomputed for the mirrored side before the bands test it.
  d.list.UpdateRect(2);

  const CRect band(100000, -10000, 900000, 10000);  // meets R1 and R2
  // True because at least one component met the band and changed.
  EXPECT_TRUE(d.list.SelectInRect(band, CComponentArray::kHitSelect, Bit(21)));
  EXPECT_TRUE(d.list.IsSelected(0));
  EXPECT_TRUE(d.list.IsSelected(1));
  EXPECT_FALSE(d.list.IsSelected(2));

  // Toggling with a band over R2 and R3 on layer 22 only reaches R3.
  EXPECT_TRUE(d.list.SelectInRect(CRect(900000, 0, 2100000, 10), CComponentArray::kHitToggle, Bit(22)));
  EXPECT_TRUE(d.list.IsSelected(1));
  EXPECT_TRUE(d.list.IsSelected(2));
  // R1 and R2 stay selected from the first band, since R2's outline is not on layer 22, and R3 is
  // toggled on: three.
  EXPECT_EQ(d.list.GetSelCount(), 3);
  // A band that meets nothing changes nothing and gives false.
  EXPECT_FALSE(d.list.SelectInRect(CRect(5000000, 0, 6000000, 10), CComponentArray::kHitSelect, kAllLayers));
  // A band that only touches the right edge of the outline does not meet it.
  EXPECT_FALSE(d.list.IntersectsRect(0, CRect(150000, 0, 200000, 10)));
  EXPECT_TRUE(d.list.IntersectsRect(0, CRect(149999, 0, 200000, 10)));
}

TEST(ComponentSelect, SelectAllLeavesSelectLockedComponentAndCountsChanges) {
  Design d;
  for (const char* ref : {"R1", "R2", "R3"}) d.Place(ref, 0, 0);
  d.list.SetFlags(1, CComponent::kLockSelect, true);
  // The result counts components whose state changed: R1 and R3, not the locked R2.
  EXPECT_EQ(d.list.SelectAll(true), 2);
  EXPECT_EQ(d.list.GetSelCount(), d.list.GetSize() - 1);
  EXPECT_FALSE(d.list.IsSelected(1));
  // Select returns false when the state is already as asked.
  EXPECT_FALSE(d.list.Select(0, true));  // already selected
  EXPECT_EQ(d.list.SelectAll(true), 0);
  EXPECT_EQ(d.list.SelectAll(false), 2);
  EXPECT_FALSE(d.list.Select(0, false));
  // An index past the list is refused and changes nothing.
  EXPECT_FALSE(d.list.Select(7, true));
  EXPECT_EQ(d.list.GetSelCount(), 0);
}

// --- Copies ---

TEST(ComponentCopy, CopySelectedMakesSelectedUnlockedCopiesWithNextReferences) {
  Design d;
  for (int i = 1; i <= 12; ++i) d.Place("R" + std::to_string(i), i * 1000000, 0, {d.gnd, d.vcc});
  const int r5 = 4;
  // The original carries three locks and the netlist origin mark, so the test can see which of
  // them the copy keeps.
  d.list.SetFlags(r5, CComponent::kLockMove | CComponent::kLockType | CComponent::kFlagFromNetlist, true);
  d.list.Select(r5, true);

  // The copy's reference follows the highest number in use: R12, so R13.
  d.list.CopySelected();
  const int copy = d.list.GetSize() - 1;
  EXPECT_EQ(d.list.GetReference(copy), "R13");
  // The original is deselected and the copy selected, so further commands act on the copy.
  EXPECT_FALSE(d.list.IsSelected(r5));
  EXPECT_TRUE(d.list.IsSelected(copy));
  EXPECT_EQ(d.list.GetSelCount(), 1);
  EXPECT_EQ(d.doc.picked, copy);
  const CComponent* c = d.list.GetComponent(copy);
  // All locks are cleared on the copy.
  EXPECT_FALSE(c->TestFlag(CComponent::kAllLocks));
  EXPECT_TRUE(c->TestFlag(CComponent::kFlagFromPlace));
  EXPECT_TRUE(c->TestFlag(CComponent::kFlagFromNetlist));  // origin marks other than the locks stay
  // The copy's pads are left on net 0, one entry per pad.
  EXPECT_EQ(c->GetPadNets(), (std::vector<uint16_t>{0, 0}));
  EXPECT_EQ(d.list.GetPos(copy), d.list.GetPos(r5));
  EXPECT_EQ(d.list.GetRect(copy), d.list.GetRect(r5));

  // While dragging, each click copies the floating copy again: R14, then R15.
  d.list.CopySelected();
  d.list.CopySelected();
  EXPECT_EQ(d.list.GetReference(d.list.GetSize() - 1), "R15");
  EXPECT_EQ(d.list.GetSelCount(), 1);
  EXPECT_EQ(d.FlagCount(), 1);
}

TEST(ComponentCopy, ReferenceStepNumbersCopiesFromTheirOriginal) {
  Design d;
  d.Place("C3", 0, 0);
  d.Place("C7", 0, 0);
  // With a step of 10 each copy is numbered from its own original: C3 becomes C13 and C7 becomes
  // C17.
  d.list.SetRefStep(10);
  d.list.SelectAll(true);
  d.list.CopySelected();
  EXPECT_EQ(d.list.GetReference(2), "C13");
  EXPECT_EQ(d.list.GetReference(3), "C17");
  EXPECT_EQ(d.list.GetSelCount(), 2);
  EXPECT_FALSE(d.list.IsSelected(0));
  EXPECT_TRUE(d.list.IsSelected(3));
}

TEST(ComponentCopy, CopyOfASelectedComponentJoinsUnselectedSoTheCountStaysTrue) {
  Design d;
  d.Place("R1", 0, 0);
  d.list.Select(0, true);
  // The copy does not take the selected flag, so the kept count and the flags still agree.
  d.list.CopyComponent(0);
  EXPECT_FALSE(d.list.IsSelected(1));
  EXPECT_EQ(d.list.GetSelCount(), d.FlagCount());
  EXPECT_EQ(d.list.GetReference(1), "R2");
}

// --- Deletion ---

TEST(ComponentDelete, DeletesSelectedButDeleteLockedAndKeepsCountAndPickedInRange) {
  Design d;
  for (const char* ref : {"R1", "R2", "R3", "R4"}) d.Place(ref, 0, 0);
  d.list.SelectAll(true);
  d.list.SetFlags(1, CComponent::kLockDelete, true);
  d.doc.picked = 3;
  // Four selected, one delete-locked: three are removed.
  EXPECT_EQ(d.list.DeleteSelected(), 3);
  ASSERT_EQ(d.list.GetSize(), 1);
  EXPECT_EQ(d.list.GetReference(0), "R2");
  EXPECT_TRUE(d.list.IsSelected(0));  // the delete-locked one stays, and stays selected
  EXPECT_EQ(d.list.GetSelCount(), 1);
  // The picked index stays inside the list: 3 pointed past the single remaining component, so it
  // becomes 0.
  EXPECT_EQ(d.doc.picked, 0);

  d.list.SetFlags(0, CComponent::kLockDelete, false);
  EXPECT_EQ(d.list.DeleteSelected(), 1);
  EXPECT_EQ(d.list.GetSize(), 0);
  EXPECT_EQ(d.list.GetSelCount(), 0);
  // Deleting the last component leaves no component to pick, so picked becomes -1.
  EXPECT_EQ(d.doc.picked, -1);
}

TEST(ComponentDelete, PickedComponentBeforeTheDeletedOnesStays) {
  Design d;
  for (const char* ref : {"R1", "R2", "R3"}) d.Place(ref, 0, 0);
  d.list.Select(2, true);
  d.doc.picked = 0;
  d.list.DeleteSelected();
  // A picked component ahead of every deleted one keeps its index.
  EXPECT_EQ(d.doc.picked, 0);
}

// --- Moves ---

TEST(ComponentMove, MoveByCarriesTextsOutlineAndPinsAndMarksTheNets) {
  Design d;
  const int n = d.Place("R1", 1000000, 2000000, {d.gnd, d.vcc});
  d.list.GetComponent(n)->SetTextPos(1, CPoint(5, 6));
  const CRect before = d.list.GetRect(n);
  // Cleared first so the checks below show that the move itself marked the nets.
  d.doc.nets.GetNet(d.gnd)->SetSubNetsDirty(false);
  d.doc.nets.GetNet(d.vcc)->SetSubNetsDirty(false);

  d.list.MoveBy(n, 300000, -400000);
  EXPECT_EQ(d.list.GetPos(n), CPoint(1300000, 1600000));
  // Texts move by the same offset: (5 + 300000, 6 - 400000) is (300005, -399994).
  EXPECT_EQ(d.list.GetComponent(n)->GetTextPos(1), CPoint(300005, -399994));
  EXPECT_EQ(d.list.GetRect(n), CRect(before.left + 300000, before.top - 400000, before.right + 300000,
                                     before.bottom - 400000));
  for (int p = 0; p < 2; ++p) {
    const CmpPadRec* pin = d.Pin(n, p);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(CPoint(pin->x, pin->y), d.list.GetPadPos(n, p));
  }
  EXPECT_TRUE(d.doc.nets.GetNet(d.gnd)->IsSubNetsDirty());
  EXPECT_TRUE(d.doc.nets.GetNet(d.vcc)->IsSubNetsDirty());
  EXPECT_EQ(d.list.GetSelCount(), d.FlagCount());
}

TEST(ComponentMove, MoveLockKeepsMoveByAndMoveToAndMoveAllButNotDragLast) {
  Design d;
  d.Place("R1", 0, 0);
  d.Place("R2", 1000000, 0);
  d.list.SetFlags(0, CComponent::kLockMove, true);
  d.list.SetFlags(1, CComponent::kLockMove, true);
  d.list.MoveBy(0, 10, 10);
  d.list.MoveTo(0, 500, 500);
  // The call answers 2 here though neither component moves.
  EXPECT_EQ(d.list.MoveAll(7, 8), 2);
  EXPECT_EQ(d.list.GetPos(0), CPoint(0, 0));
  // DragLast moves the last component even when move-locked, and its outline follows: 3000000 plus
  // or minus 150000 by 400000 plus or minus 60000.
  d.list.DragLast(CPoint(3000000, 400000));
  EXPECT_EQ(d.list.GetPos(1), CPoint(3000000, 400000));
  EXPECT_EQ(d.list.GetRect(1), CRect(2850000, 340000, 3150000, 460000));

  d.list.SetFlags(0, CComponent::kLockMove, false);
  d.list.MoveTo(0, 500, 600);
  EXPECT_EQ(d.list.GetPos(0), CPoint(500, 600));
}

TEST(ComponentMove, MoveAllShiftsUnlockedComponentsButLeavesThePins) {
  Design d;
  const int n = d.Place("R1", 1000000, 0, {d.gnd, d.vcc});
  const CmpPadRec pinBefore = *d.Pin(n, 0);
  // Position and outline shift: (0, 50) with the outline at (-150000, -59950) to (150000, 60050).
  d.list.MoveAll(-1000000, 50);
  EXPECT_EQ(d.list.GetPos(n), CPoint(0, 50));
  EXPECT_EQ(d.list.GetRect(n), CRect(-150000, -59950, 150000, 60050));
  // The pin records are not moved with the component.
  EXPECT_EQ(*d.Pin(n, 0), pinBefore);
}

TEST(ComponentMove, StaleNetIndexOfAPadDoesNotReachPastTheNetList) {
  Design d;
  const int n = d.Place("R1", 0, 0);
  d.list.GetComponent(n)->SetPadNet(0, 40);  // a damaged file
  // Passing means the move and rotation ran with an out-of-range pad net and the rotation was
  // still applied.
  d.list.MoveBy(n, 10, 0);
  d.list.Select(n, true);
  d.list.RotateSelected(90000, false);
  EXPECT_EQ(d.list.GetRotation(n), 90000);
}

// --- Rotations ---

TEST(ComponentRotate, RotateSelectedRelativeAbsoluteAndLocked) {
  const struct {
    int start;
    int angle;
    bool absolute;
    bool locked;
    int expected;
  } cases[] = {
      {0, 450000, false, false, 90000},     {270000, 180000, false, false, 90000},
      {90000, -180000, false, false, 270000}, {90000, 45000, true, false, 45000},
      {90000, -90000, true, false, 270000}, {90000, 180000, false, true, 90000},
  };
  // Relative turns wrap into 0 to 360000: 0 + 450000 gives 90000, 90000 - 180000 gives 270000; an
  // absolute -90000 gives 270000; a locked component keeps 90000.
  for (const auto& c : cases) {
    Design d;
    const int n = d.Place("R1", 0, 0);
    d.list.SetRotation(n, c.start);
    // Mirrored first, so the test also sees that rotating leaves the side alone.
    d.list.SetMirror(n, true);
    d.list.SetFlags(n, CComponent::kLockRotate, c.locked);
    d.list.Select(n, true);
    d.list.RotateSelected(c.angle, c.absolute);
    EXPECT_EQ(d.list.GetRotation(n), c.expected) << c.start << " " << c.angle << " " << c.absolute;
    EXPECT_TRUE(d.list.IsMirrored(n));
  }
}

TEST(ComponentRotate, RotationUpdatesPinsOutlineAndCentresTexts) {
  Design d;
  const int n = d.Place("R1", 1000000, 1000000, {d.gnd, d.vcc});
  const int other = d.Place("R2", 0, 0, {d.gnd, 0});
  d.list.GetComponent(n)->SetTextPos(0, CPoint(1, 2));
  d.doc.nets.GetNet(d.gnd)->SetSubNetsDirty(false);
  d.doc.nets.GetNet(0)->SetSubNetsDirty(false);
  d.list.Select(n, true);

  d.list.RotateSelected(90000, false);
  // A quarter turn swaps the half extents about (1000000, 1000000): 60000 across and 150000 down.
  EXPECT_EQ(d.list.GetRect(n), CRect(940000, 850000, 1060000, 1150000));
  for (int p = 0; p < 2; ++p) {
    const CmpPadRec* pin = d.Pin(n, p);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(CPoint(pin->x, pin->y), d.list.GetPadPos(n, p));
    EXPECT_EQ(pin->rotation, d.list.GetPadAngle(n, p));
  }
  EXPECT_TRUE(d.doc.nets.GetNet(d.gnd)->IsSubNetsDirty());
  // Net 0 carries only R2's pad, and R2 is not rotated, so its net stays clean.
  EXPECT_FALSE(d.doc.nets.GetNet(0)->IsSubNetsDirty());
  // The fixture's font is empty: a centred text sits on the outline's centre.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.list.GetComponent(n)->GetTextPos(k), CPoint(1000000, 1000000));
  EXPECT_EQ(d.list.GetRotation(other), 0);
  EXPECT_EQ(d.list.GetSelCount(), 1);
  EXPECT_EQ(d.FlagCount(), 1);
}

TEST(ComponentRotate, NothingSelectedNothingTurns) {
  Design d;
  d.Place("R1", 0, 0);
  d.list.RotateSelected(90000, false);
  d.list.RotateSelectedAbout(0, 0, 90000);
  EXPECT_EQ(d.list.GetRotation(0), 0);
}

TEST(ComponentRotate, RotateSelectedAboutTurnsThePlacementAboutTheCentre) {
  Design d;
  const int n = d.Place("R1", 2000000, 1000000, {d.gnd, d.vcc});
  const int locked = d.Place("R2", 2000000, 1000000);
  d.list.SetFlags(locked, CComponent::kLockRotate, true);
  d.list.SelectAll(true);
  d.list.RotateSelectedAbout(1000000, 1000000, 90000);
  // R1 sits 1000000 right of the centre; that offset is turned by 90000 and added back to the
  // centre.
  const CPoint turned = RotatePoint(1000000, 0, 90000);
  const CPoint expected(1000000 + turned.x, 1000000 + turned.y);
  EXPECT_EQ(d.list.GetPos(n), expected);
  EXPECT_EQ(d.list.GetRotation(n), 90000);
  EXPECT_EQ(CPoint(d.Pin(n, 0)->x, d.Pin(n, 0)->y), d.list.GetPadPos(n, 0));
  EXPECT_EQ(d.list.GetPos(locked), CPoint(2000000, 1000000));
  EXPECT_EQ(d.list.GetRotation(locked), 0);
}

TEST(ComponentRotate, RotateBoard90TurnsEveryComponentWhateverItsLocks) {
  Design d;
  const int n = d.Place("R1", 300000, 700000, {d.gnd, d.vcc});
  d.list.SetRotation(n, 300000);
  d.list.SetFlags(n, CComponent::kLockRotate | CComponent::kLockMove, true);
  // x becomes the old y and y becomes 10000000 minus the old x: (300000, 700000) goes to (700000,
  // 9700000); 300000 + 90000 wraps to 30000, locks or not.
  EXPECT_EQ(d.list.RotateBoard90(10000000), 1);
  EXPECT_EQ(d.list.GetPos(n), CPoint(700000, 9700000));
  EXPECT_EQ(d.list.GetRotation(n), 30000);
  EXPECT_EQ(CPoint(d.Pin(n, 1)->x, d.Pin(n, 1)->y), d.list.GetPadPos(n, 1));
}

// --- Mirroring ---

TEST(ComponentMirror, MirrorSelectedFlipsAllButMirrorLockedComponents) {
  Design d;
  const int a = d.Place("R1", 0, 0);
  const int b = d.Place("R2", 1000000, 0);
  const int c = d.Place("R3", 2000000, 0);
  d.list.SetRotation(a, 30000);
  d.list.SetRotation(b, 30000);
  d.list.SetFlags(b, CComponent::kLockMirror, true);
  d.list.Select(a, true);
  d.list.Select(b, true);

  // Only R1 flips: R2 is mirror-locked and R3 is not selected.
  EXPECT_EQ(d.list.MirrorSelected(), 1);
  EXPECT_TRUE(d.list.IsMirrored(a));
  // Mirroring reflects the rotation: 360000 - 30000 = 330000.
  EXPECT_EQ(d.list.GetRotation(a), 330000);
  EXPECT_FALSE(d.list.IsMirrored(b));
  EXPECT_EQ(d.list.GetRotation(b), 30000);
  EXPECT_FALSE(d.list.IsMirrored(c));
  EXPECT_EQ(d.list.GetSelCount(), d.FlagCount());

  // On the bottom side the outline lies on layer 22 and the through-hole pad's copper on both
  // sides; a second mirror brings it back.
  EXPECT_TRUE(d.list.HasObjectsOnLayers(a, LayerBitMask[22]));
  EXPECT_FALSE(d.list.HasObjectsOnLayers(a, LayerBitMask[21]));
  d.list.MirrorSelected();
  EXPECT_FALSE(d.list.IsMirrored(a));
  EXPECT_EQ(d.list.GetRotation(a), 30000);
  EXPECT_TRUE(d.list.HasObjectsOnLayers(a, LayerBitMask[21]));
}

TEST(ComponentMirror, MirrorSelectedUpdatesTheOutlineOfAnAsymmetricShape) {
  Design d;
  const int lopsided = AddBoxShape(d.doc.cache, d.stacks, "L", CRect(-100000, -50000, 300000, 50000));
  const int n = d.Place("U1", 1000000, 0, {}, lopsided);
  d.list.Select(n, true);
  d.list.MirrorSelected();
  // The x extents are reflected about the position: 1000000 - 300000 to 1000000 + 100000, y
  // unchanged.
  EXPECT_EQ(d.list.GetRect(n), CRect(700000, -50000, 1100000, 50000));
}

TEST(ComponentMirror, MirrorAllMirrorsPositionsTextsAndSides) {
  Design d;
  const int n = d.Place("R1", 1000000, 500000);
  d.list.SetRotation(n, 90000);
  d.list.SetFlags(n, CComponent::kLockMirror | CComponent::kLockMove, true);
  CComponent* c = d.list.GetComponent(n);
  c->SetTextPos(0, CPoint(1100000, 1));
  c->SetTextAngle(0, 90000);
  c->SetTextAngle(1, 0);
  c->SetTextAngle(2, 180000);

  // The position is reflected about x = 4000000 despite the move and mirror locks: 4000000 -
  // 1000000 = 3000000.
  EXPECT_EQ(d.list.MirrorAll(4000000), 1);
  EXPECT_EQ(d.list.GetPos(n), CPoint(3000000, 500000));
  // Texts reflect the same way: 4000000 - 1100000 = 2900000 with y kept.
  EXPECT_EQ(c->GetTextPos(0), CPoint(2900000, 1));
  // Text angles go to 360000 minus the angle, wrapped: 90000 becomes 270000, while 0 and 180000
  // map to themselves.
  EXPECT_EQ(c->GetTextAngle(0), 270000);
  EXPECT_EQ(c->GetTextAngle(1), 0);
  EXPECT_EQ(c->GetTextAngle(2), 180000);
  EXPECT_TRUE(d.list.IsMirrored(n));
  EXPECT_EQ(d.list.GetRotation(n), 270000);
  // At rotation 270000 the outline's half extents are 60000 across and 150000 down, about
  // (3000000, 500000).
  EXPECT_EQ(d.list.GetRect(n), CRect(2940000, 350000, 3060000, 650000));

  c->SetTextAngle(0, 270000);
  // A second mirror reverses everything: 270000 back to 90000, top side, original position.
  d.list.MirrorAll(4000000);
  EXPECT_EQ(c->GetTextAngle(0), 90000);
  EXPECT_FALSE(d.list.IsMirrored(n));
  EXPECT_EQ(d.list.GetPos(n), CPoint(1000000, 500000));
}

// --- Shapes and pads ---

TEST(ComponentReplaceShape, NewShapeResizesPadNetsAndClearsShapeModified) {
  Design d;
  const int one = AddBoxShape(d.doc.cache, d.stacks, "ONE", CRect(-1000, -1000, 1000, 1000));
  const int n = d.Place("R1", 0, 0, {d.gnd, d.vcc});
  d.list.SetFlags(n, CComponent::kFlagShapeModified, true);
  // The same shape is accepted but changes nothing.
  EXPECT_TRUE(d.list.ReplaceShape(n, d.shape));
  EXPECT_TRUE(d.list.GetComponent(n)->TestFlag(CComponent::kFlagShapeModified));  // the same shape: nothing

  EXPECT_TRUE(d.list.ReplaceShape(n, one));
  EXPECT_EQ(d.list.GetShapeIndex(n), one);
  // The one-pin shape keeps only the first pad's net.
  EXPECT_EQ(d.list.GetComponent(n)->GetPadNets(), std::vector<uint16_t>{static_cast<uint16_t>(d.gnd)});
  EXPECT_FALSE(d.list.GetComponent(n)->TestFlag(CComponent::kFlagShapeModified));
  EXPECT_TRUE(d.list.ReplaceShape(n, d.shape));
  // Returning to two pins adds net 0 for the new pad; VCC is not brought back.
  EXPECT_EQ(d.list.GetComponent(n)->GetPadNets(), (std::vector<uint16_t>{static_cast<uint16_t>(d.gnd), 0}));
}

TEST(ComponentReplacePad, OneShapeCopyPerComponentAndPinRecordsFollow) {
  Design d;
  const int r1 = d.Place("R1", 0, 0, {d.gnd, d.vcc});
  const int r2 = d.Place("R2", 2000000, 0, {d.gnd, d.vcc});
  d.doc.cache.GetPadStacks().SetDefaultPadStack(2, d.stacks.npth);
  // The net list's document must see the same padstacks the pins point into before a pad is
  // replaced.
  d.doc.SyncPadStacks();
  d.doc.curLayer = 1;
  const int shapes = d.doc.cache.GetShapeCount();

  EXPECT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
  // The first replacement gives the component a shape copy named after the shape and reference,
  // "R0805_R1", so R2's shape stays as it was.
  EXPECT_EQ(d.doc.cache.GetShapeCount(), shapes + 1);
  const int own = d.list.GetShapeIndex(r1);
  EXPECT_EQ(d.doc.cache.GetShapeName(own), "R0805_R1");
  EXPECT_TRUE(d.list.GetComponent(r1)->TestFlag(CComponent::kFlagShapeModified));
  EXPECT_EQ(d.list.GetPadStack(r1, 0), d.stacks.npth);
  EXPECT_EQ(d.list.GetPadStack(r1, 1), d.stacks.smd);
  EXPECT_EQ(d.Pin(r1, 0)->padStack, d.stacks.npth);
  EXPECT_EQ(d.doc.nets.GetCurNetIndex(), d.gnd);  // the pin's net became current
  // The other component of the shape keeps the original.
  EXPECT_EQ(d.list.GetShapeIndex(r2), d.shape);
  EXPECT_EQ(d.list.GetPadStack(r2, 0), d.stacks.tht);

  // The second pad changes the copy; no further copy is made.
  d.doc.SyncPadStacks();
  EXPECT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 1)));
  EXPECT_EQ(d.doc.cache.GetShapeCount(), shapes + 1);
  EXPECT_EQ(d.list.GetShapeIndex(r1), own);
  EXPECT_EQ(d.list.GetPadStack(r1, 1), d.stacks.npth);
  EXPECT_EQ(d.Pin(r1, 1)->padStack, d.stacks.npth);

  // The same pad again already has the padstack.
  EXPECT_FALSE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
}

TEST(ComponentReplacePad, RefusedForPadLockAnotherComponentsPinOrNoPin) {
  Design d;
  const int r1 = d.Place("R1", 0, 0, {d.gnd, d.vcc});
  const int r2 = d.Place("R2", 2000000, 0, {d.gnd, d.vcc});
  d.doc.cache.GetPadStacks().SetDefaultPadStack(2, d.stacks.npth);
  d.doc.SyncPadStacks();
  d.doc.curLayer = 1;
  const int shapes = d.doc.cache.GetShapeCount();

  // A point on R2's pin is refused for R1.
  EXPECT_FALSE(d.list.ReplacePad(r1, d.list.GetPadPos(r2, 0)));
  // A point on no pin is refused.
  EXPECT_FALSE(d.list.ReplacePad(r1, CPoint(0, 5000000)));
  d.list.SetFlags(r1, CComponent::kLockPads, true);
  EXPECT_FALSE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
  // The surface pad of pin 1 lies on top copper only: not found on the bottom work layer.
  d.list.SetFlags(r1, CComponent::kLockPads, false);
  d.doc.curLayer = 2;
  EXPECT_FALSE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 1)));
  // Nothing was replaced, so no shape copy was made.
  EXPECT_EQ(d.doc.cache.GetShapeCount(), shapes);
  EXPECT_EQ(d.list.GetShapeIndex(r1), d.shape);
}

TEST(ComponentBestShapeRotation, QuarterTurnThatLinesUpThePins) {
  Design d;
  // An L of three pins, and the same L turned by each quarter.
  const CPoint pins[] = {{0, 0}, {100000, 0}, {0, 200000}};
  const auto addShape = [&](const std::string& name, int turn) {
    const int i = d.doc.cache.AddShape(name).value();
    for (const CPoint& p : pins) {
      // Every pin is shifted by (7, -3) before turning, and the old shape the same way without a
      // turn.
      const CPoint t = RotatePoint(p.x + 7, p.y - 3, turn);
      d.doc.cache.GetShape(i)->AddPad(t.x, t.y, d.stacks.tht, 0);
    }
    return i;
  };
  const int old = addShape("OLD", 0);
  const int n = d.Place("U1", 0, 0, {}, old);
  d.list.SetRotation(n, 300000);
  for (int q = 0; q < 4; ++q) {
    const int turned = addShape("T" + std::to_string(q), q * 90000);
    // The new shape's pins turned back by the answer lie on the old ones.
    EXPECT_EQ(d.list.BestShapeRotation(n, turned), 300000 + ((4 - q) % 4) * 90000) << q;
  }
  const int empty = d.doc.cache.AddShape("EMPTY").value();
  // A shape without pins leaves the component's rotation as the answer.
  EXPECT_EQ(d.list.BestShapeRotation(n, empty), 300000);
}

// --- Hit order ---

// The sort as first written: plain recursion over both parts.
void LiteralHitOrderSort(std::vector<int>& order, const CComponentArray& list, int low, int high) {
  // The pivot is taken by value, a component number, so later swaps do not move it: low 0 and high
  // 5 pick order[2].
  const int p = order[static_cast<size_t>((low + high) >> 1)];
  int i = low, j = high;
  do {
    while (list.CompareArea(order[static_cast<size_t>(i)], p) < 0) ++i;
    while (list.CompareArea(p, order[static_cast<size_t>(j)]) < 0) --j;
    if (j >= i) {
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (j >= i);
  if (low < j) LiteralHitOrderSort(order, list, low, j);
  if (i < high) LiteralHitOrderSort(order, list, i, high);
}

TEST(ComponentHitOrder, SameOrderAsThePlainRecursiveSortWithManyEqualAreas) {
  Design d;
  std::mt19937 rng(7);
  std::vector<int> shapes;
  for (int s = 0; s < 6; ++s) {
    // Six square sizes, so up to 60 components share few areas and ties are common.
    const int half = 50000 + s * 25400 * 3;
    shapes.push_back(AddBoxShape(d.doc.cache, d.stacks, "S" + std::to_string(s), CRect(-half, -half, half, half)));
  }
  for (int round = 0; round < 20; ++round) {
    // Deselect, then select all and delete, to empty the list; nothing here is delete-locked.
    d.list.SelectAll(false);
    d.list.SelectAll(true);
    d.list.DeleteSelected();
    const int count = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < count; ++i) {
      d.list.AddNewWithShape(shapes[rng() % shapes.size()]);
      // Gives each new component its outline from the shape, which CompareArea reads.
      d.list.UpdateRect(i);
    }
    d.list.BuildHitOrder();
    std::vector<int> expected(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) expected[static_cast<size_t>(i)] = i;
    // A single component is already in order and needs no sort.
    if (count > 1) LiteralHitOrderSort(expected, d.list, 0, count - 1);
    ASSERT_EQ(d.list.GetHitOrder(), expected) << "round " << round;
    for (int i = 1; i < count; ++i) {
      EXPECT_LE(d.list.CompareArea(expected[static_cast<size_t>(i - 1)], expected[static_cast<size_t>(i)]), 0);
    }
  }
}

// Outline areas in the orders the plain sort finds worst, many of them equal: the order is the literal
// sort's, equal areas included, and it follows every change of an area, of the count and of the list.
TEST(ComponentHitOrder, SameOrderAsThePlainRecursiveSortForUnluckyAreaOrders) {
  struct Case {
    const char* name;
    std::vector<int> areas;  // in mils squared, 1 mil high
  };
  std::vector<int> killer = quick_sort_adversary::KillerKeys(1500);
  std::vector<int> killerInRuns = killer;
  // Integer division collapses neighbouring keys onto equal areas.
  for (int& a : killerInRuns) a /= 4;
  std::vector<int> organPipeInPairs = quick_sort_adversary::OrganPipeKeys(1500);
  for (int& a : organPipeInPairs) a /= 2;
  const Case cases[] = {{"killer", killer}, {"killer, areas in runs of four", killerInRuns},
                        {"organ pipe, areas in pairs", organPipeInPairs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Design d;
    const auto setArea = [&d](int n, int area) {
      // The width is area + 1 mils and the height 1 mil, so even a key of 0 has a non-empty
      // outline.
      d.list.GetComponent(n)->SetRect(CRect(0, 0, MilToUnits(area + 1), MilToUnits(1)));
    };
    for (const int area : c.areas) {
      d.list.AddNew();
      setArea(d.list.GetSize() - 1, area);
    }
    const auto literal = [&d] {
      std::vector<int> order(static_cast<size_t>(d.list.GetSize()));
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
      if (order.size() > 1) LiteralHitOrderSort(order, d.list, 0, d.list.GetSize() - 1);
      return order;
    };
    d.list.BuildHitOrder();
    ASSERT_EQ(d.list.GetHitOrder(), literal());
    // Kept so the changes can pick components by their place in the first order.
    const std::vector<int> first = d.list.GetHitOrder();

    struct Change {
      const char* what;
      std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"the smallest made the largest", [&] { setArea(first.front(), 5000); }},
        {"one made equal to another", [&] { setArea(first[700], c.areas[first[3]]); }},
        {"a part added", [&] {
           d.list.AddNew();
           setArea(d.list.GetSize() - 1, 10);
         }},
        {"the last part deleted", [&] {
           // Only the last component is selected so DeleteSelected removes just it.
           d.list.SelectAll(false);
           d.list.Select(d.list.GetSize() - 1, true);
           d.list.DeleteSelected();
         }},
        {"the list copied over", [&] {
           // The area is changed on a copy which is then assigned back, so the rebuilt order must
           // follow the assigned list's areas.
           CComponentArray copy = d.list;
           copy.GetComponent(0)->SetRect(CRect(0, 0, MilToUnits(1), MilToUnits(1)));
           d.list = copy;
         }},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      change.apply();
      // The order is rebuilt after each change, and the changes build on each other.
      d.list.BuildHitOrder();
      ASSERT_EQ(d.list.GetHitOrder(), literal());
    }
  }
}

TEST(ComponentHitOrder, AClickFindsThePartThatBecameTheSmaller) {
  Design d;
  const int big = AddBoxShape(d.doc.cache, d.stacks, "BIG", CRect(-500000, -500000, 500000, 500000));
  const int nSmall = d.Place("R1", 0, 0);
  const int nBig = d.Place("U1", 0, 0, {}, big);
  CPoint pt(10000, 10000);
  ASSERT_EQ(d.list.HitTest(pt, 0, kAllLayers), nSmall);
  // The big outline shrinks around the point, below the small one's area.
  d.list.GetComponent(nBig)->SetRect(CRect(0, 0, 20000, 20000));
  pt = CPoint(10000, 10000);
  // No BuildHitOrder call here, so HitTest has to see the changed area by itself.
  EXPECT_EQ(d.list.HitTest(pt, 0, kAllLayers), nBig);
}

// Past 65535 parts a click still finds the part under it: the order holds every part number whole.
TEST(ComponentHitOrder, AClickFindsAPartNumberedPastSixteenBits) {
  Design d;
  const int tiny = AddBoxShape(d.doc.cache, d.stacks, "TINY", CRect(-2540, -2540, 2540, 2540));
  constexpr int kParts = 65536 + 10;
  for (int i = 0; i < kParts; ++i) {
    d.list.AddNewWithShape(tiny);
    // Every outline starts at (0, 0) and contains the point; only the last, 25400 square, is the
    // smallest.
    d.list.GetComponent(i)->SetRect(i + 1 == kParts ? CRect(0, 0, 25400, 25400) : CRect(0, 0, 2540000, 2540000));
  }
  CPoint pt(10000, 10000);
  EXPECT_EQ(d.list.HitTest(pt, 0, kAllLayers), kParts - 1);
}

TEST(ComponentHitOrder, AreaIsTruncatedToWholeMils) {
  Design d;
  // 2.54 mm and 2.5399 mm squares: 100 x 100 mils and 99 x 99 mils.
  const int a = AddBoxShape(d.doc.cache, d.stacks, "A", CRect(0, 0, 254000, 254000));
  const int b = AddBoxShape(d.doc.cache, d.stacks, "B", CRect(0, 0, 253999, 253999));
  // 253000 units is 99.6 mils and 253990 is 99.99 mils, both truncated to 99, so C's area equals
  // B's.
  const int c = AddBoxShape(d.doc.cache, d.stacks, "C", CRect(0, 0, 253000, 253990));
  d.Place("A", 0, 0, {}, a);
  d.Place("B", 0, 0, {}, b);
  d.Place("C", 0, 0, {}, c);
  // A is larger than B, B equals C, and C is smaller than A: 1, 0, -1.
  EXPECT_EQ(d.list.CompareArea(0, 1), 1);
  EXPECT_EQ(d.list.CompareArea(1, 2), 0);
  EXPECT_EQ(d.list.CompareArea(2, 0), -1);
}

}  // namespace component_select_test
