// Component texts: centring, the held text of the Move/Rotate Text tool, and the list's drawing
// of texts, outlines, references and pad annotations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ComponentOpsFixture.h"
#include "model/FontFixture.h"
#include "model/KyraxText.h"
#include "platform/RecordingDC.h"

namespace component_text_test {

using compops::Design;

// Text kind indices as the list and its components take them. The document's compTextType counts
// the same kinds from 1, so 1 shows kRef, 2 shows kType and 3 shows kShapeName, while its default
// shows none.
constexpr int kRef = 0;
constexpr int kType = 1;
constexpr int kShapeName = 2;

// A design drawn with the real stroke font, each text kind at its own height so that a mix-up of
// kinds shows, silkscreen top visible.
struct TextDesign : Design {
  // Each kind gets its own height (100000, 150000 and 200000), so measuring or drawing with the
  // wrong kind's size changes the result. Only layer 21 is made visible, so bottom texts on layer
  // 22 stay hidden until a test shows that layer. The fixed zoom and scroll are what
  // ExpectedStrokes maps with.
  TextDesign() {
    // Every extent and expected stroke below comes from this font, so a failed load is reported
    // here rather than as unrelated mismatches later.
    EXPECT_TRUE(doc.font.LoadFont(fontfixture::CommittedFontPath()));
    list.SetTextHeight(kRef, 100000);
    list.SetTextHeight(kType, 150000);
    list.SetTextHeight(kShapeName, 200000);
    doc.netDoc.layers.SetLayerVisible(21, true);
    doc.zoom = 1000;
    doc.scroll = CPoint(50000, 20000);
  }

  // Measures the string at the list's height for that kind, the size centring is expected to use.
  // The width and height of the returned extent are what the centring checks halve.
  CRect Extent(const std::string& text, int kind) const {
    CRect e;
    doc.font.GetTextExtent(text, list.GetTextHeight(kind), e);
    return e;
  }
};

// The pen the document hands out for a component text in that selection state and on that side;
// expected strokes are compared together with it.
DcPen Pen(const Design& d, bool selected, bool bottom) { return d.doc.GetCompTextPen(selected, bottom); }

// The strokes of a drawing, each with the pen it was drawn with.
std::vector<std::string> Strokes(const RecordingDC& dc) {
  std::vector<std::string> out;
  // Only MoveTo, LineTo and Polyline records are kept, so pen selections, pen restores and other
  // operations of the drawing code do not enter the comparison.
  for (const DcRecord& r : dc.Records()) {
    if (r.op == DcOp::MoveTo || r.op == DcOp::LineTo || r.op == DcOp::Polyline) out.push_back(RecordingDC::FormatRecord(r));
  }
  return out;
}

// What text kind k of component n must look like: its string at its text point and angle, the
// list's size of the kind, mirrored with the component, in the given pen.
std::vector<std::string> ExpectedStrokes(const TextDesign& d, int n, int kind, const DcPen& pen) {
  // The expected drawing is rebuilt from the component's stored state, not through the list's
  // drawing code. The shape name comes from the list and the reference and type from the
  // component; size, mirror, point and angle are set one by one before drawing through the
  // document's scroll and zoom mapping.
  const CComponent* c = d.list.GetComponent(n);
  CKyraxText t;
  t.SetText(kind == kShapeName ? d.list.GetShapeName(n) : c->GetText(kind));
  t.SetHeight(d.list.GetTextHeight(kind));
  t.SetWidth(d.list.GetTextWidth(kind));
  t.SetMirror(c->IsMirrored());
  t.SetPos(c->GetTextPos(kind));
  t.SetAngle(c->GetTextAngle(kind));
  RecordingDC dc;
  // Selecting the pen first makes the recorded strokes carry it, so a text drawn in the right
  // place but in the wrong pen still mismatches.
  dc.SelectPen(pen);
  t.Draw(dc, d.doc.font, ScreenMap(CPoint(d.doc.scroll.x, d.doc.scroll.y), d.doc.zoom));
  const std::vector<std::string> strokes = Strokes(dc);
  // A non-empty result keeps a case from passing by comparing two empty drawings.
  EXPECT_FALSE(strokes.empty());
  return strokes;
}

// Takes the first list by value and appends the second, keeping order, since the draw calls are
// expected to visit components in list order.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- Centring ---

TEST(ComponentTextCentre, TallNarrowOutlineTurnsTheTextAndMirroredTextStartsRightOfCentre) {
  // The TALL outline is 40000 wide and 800000 high, so a reference wider than 40000 is turned by
  // 90000, a quarter turn as RotateCurText90 later shows. It is then centred with its height along
  // x and its width along y.
  TextDesign d;
  const int tall = d.doc.cache.AddShape("TALL").value();
  d.doc.cache.GetShape(tall)->AddPad(0, 0, d.stacks.tht, 0);
  d.doc.cache.GetShape(tall)->SetBounds(CRect(-20000, -400000, 20000, 400000));
  // R1234 sits on TALL and must be turned. C7 and C8 use the default shape, whose name the
  // shape-name check below measures as R0805.
  const int narrow = d.Place("R1234", 1000000, 2000000, {}, tall);
  const int wide = d.Place("C7", 3000000, 2000000);
  const int bottom = d.Place("C8", 5000000, 2000000);
  // Mirroring C8 makes it the bottom-side case, whose text must start on the other side of the
  // centre.
  d.list.SetMirror(bottom, true);
  d.list.UpdateRect(bottom);

  // Centring the references of all components reports 3, one for each placed component.
  EXPECT_EQ(d.list.CenterTextAll(kRef), 3);
  const CRect en = d.Extent("R1234", kRef);
  // Guards the premise: unless the measured reference is wider than the 40000 outline, the turn
  // below would not be expected.
  ASSERT_GT(en.Width(), 40000);  // wider than the outline
  EXPECT_EQ(d.list.GetComponent(narrow)->GetTextAngle(kRef), 90000);
  // For the turned text, x is 1000000 minus half the text height and y is 2000000 plus half its
  // width, because the text now runs along y.
  EXPECT_EQ(d.list.GetComponent(narrow)->GetTextPos(kRef),
            CPoint(1000000 - en.Height() / 2, 2000000 + en.Width() / 2));

  const CRect ew = d.Extent("C7", kRef);
  EXPECT_EQ(d.list.GetComponent(wide)->GetTextAngle(kRef), 0);
  // Unturned text starts half its width before the centre on x and half its height before it on y.
  EXPECT_EQ(d.list.GetComponent(wide)->GetTextPos(kRef), CPoint(3000000 - ew.Width() / 2, 2000000 - ew.Height() / 2));
  const CRect eb = d.Extent("C8", kRef);
  // Mirrored text runs the other way along x, so its start is half the width past x 5000000, while
  // y is placed as for top text.
  EXPECT_EQ(d.list.GetComponent(bottom)->GetTextPos(kRef), CPoint(5000000 + eb.Width() / 2, 2000000 - eb.Height() / 2));

  // The shape name is measured at its own kind's height; the other kinds stay where they were.
  d.list.CenterTextAll(kShapeName);
  // The extent uses the kShapeName height of 200000, not the reference height, so measuring with
  // the wrong kind moves the expected point.
  const CRect es = d.Extent("R0805", kShapeName);
  EXPECT_EQ(d.list.GetComponent(wide)->GetTextPos(kShapeName),
            CPoint(3000000 - es.Width() / 2, 2000000 - es.Height() / 2));
  // kType was never centred and keeps its initial (0, 0): centring one kind touches no other.
  EXPECT_EQ(d.list.GetComponent(wide)->GetTextPos(kType), CPoint(0, 0));
}

// --- The held text ---

TEST(ComponentPickText, WithinOneMillimetreOfTheDisplayedKindOnAVisibleSide) {
  TextDesign d;
  const int top = d.Place("R1", 0, 0);
  const int bottom = d.Place("R2", 5000000, 0);
  d.list.SetMirror(bottom, true);
  // The two type texts sit where the picks below aim: the top one at (1000000, 1000000), the
  // bottom one 5000000 further along x.
  d.list.GetComponent(top)->SetTextPos(kType, CPoint(1000000, 1000000));
  d.list.GetComponent(bottom)->SetTextPos(kType, CPoint(6000000, 1000000));

  CPoint pt(1000000, 1000000);
  // With compTextType still at its default, no kind is displayed and nothing is picked, even on
  // the text point itself.
  EXPECT_FALSE(d.list.PickText(pt));  // no component text displayed
  d.doc.compTextType = 2;            // the type

  // Traced on x around the text's 1000000, picks at 900001 and 1100000 are found while 900000 and
  // 1100001 are not, and the y cases match. So the reach is 100000 inclusive on one side and 99999
  // on the other.
  const struct {
    CPoint pt;
    bool found;
  } cases[] = {
      // The box reaches 1 mm left and up of the point (inclusive) and right and down (exclusive).
      {{1100000, 1100000}, true},  {{900001, 900001}, true},    {{900000, 1000000}, false},
      {{1000000, 900000}, false}, {{1100001, 1000000}, false},
  };
  for (const auto& c : cases) {
    // Each case starts with nothing held, because a held text still in reach is kept and would
    // make a later miss look like a hit.
    d.list.ReleaseCurText();
    CPoint p = c.pt;
    EXPECT_EQ(d.list.PickText(p), c.found) << c.pt.x << "," << c.pt.y;
    // A hit moves the pick point onto the text point; a miss leaves it unchanged.
    EXPECT_EQ(p, c.found ? CPoint(1000000, 1000000) : c.pt);
    EXPECT_EQ(d.list.GetHeldText(), c.found ? top : -1);
    // Picking also selects the component, and a miss leaves it unselected.
    EXPECT_EQ(d.list.IsSelected(top), c.found);
  }

  // Layer 22 hidden: the bottom component's text is not found.
  d.list.ReleaseCurText();
  CPoint b(6000000, 1000000);
  // The fixture leaves layer 22 hidden, so the bottom text is not found, even at its own point,
  // until that layer is shown.
  EXPECT_FALSE(d.list.PickText(b));
  d.doc.netDoc.layers.SetLayerVisible(22, true);
  EXPECT_TRUE(d.list.PickText(b));
  EXPECT_EQ(d.list.GetHeldText(), bottom);
  // Only the bottom component is selected, because the release before this pick left the top one
  // unselected.
  EXPECT_EQ(d.list.GetSelCount(), 1);
}

TEST(ComponentPickText, APickNearTheHeldTextKeepsItAndElsewhereMovesOn) {
  TextDesign d;
  const int a = d.Place("R1", 0, 0);
  // Both components sit at the origin, with reference texts 50000 apart, so a pick at 60000
  // reaches both.
  const int b = d.Place("R2", 0, 0);
  d.doc.compTextType = 1;
  d.list.GetComponent(a)->SetTextPos(kRef, CPoint(0, 0));
  d.list.GetComponent(b)->SetTextPos(kRef, CPoint(50000, 0));
  CPoint pt(60000, 0);
  // The pick at 60000 is within reach of both a at 0 and b at 50000, and a wins although b is
  // nearer.
  ASSERT_TRUE(d.list.PickText(pt));
  EXPECT_EQ(d.list.GetHeldText(), a);  // first in list order
  CPoint again(60000, 0);
  // The second pick returns true while a's text stays in reach, and unlike a fresh hit it does not
  // move the point onto the text.
  EXPECT_TRUE(d.list.PickText(again));
  EXPECT_EQ(again, CPoint(60000, 0));  // nothing changes while the held text is in reach

  CPoint far(1200000, 0);
  // b's text moves out to 1200000, where a's text at 0 is out of reach, so the hold passes to b.
  d.list.GetComponent(b)->SetTextPos(kRef, CPoint(1200000, 0));
  EXPECT_TRUE(d.list.PickText(far));
  EXPECT_EQ(d.list.GetHeldText(), b);
  // Moving the hold deselects the former holder's component and selects the new one.
  EXPECT_FALSE(d.list.IsSelected(a));
  EXPECT_TRUE(d.list.IsSelected(b));

  CPoint none(9000000, 0);
  // A pick that reaches no displayed text releases the hold and leaves nothing selected.
  EXPECT_FALSE(d.list.PickText(none));
  EXPECT_EQ(d.list.GetHeldText(), -1);
  EXPECT_EQ(d.list.GetSelCount(), 0);
}

TEST(ComponentHeldText, MoveTurnAndReleaseActOnTheDisplayedKindOnly) {
  TextDesign d;
  const int n = d.Place("R1", 0, 0);
  d.doc.compTextType = 3;  // the shape name
  CComponent* c = d.list.GetComponent(n);
  // Only the shape-name text gets a point and angle, so the kRef checks below show that the
  // held-text calls touch just the displayed kind.
  c->SetTextPos(kShapeName, CPoint(100, 200));
  c->SetTextAngle(kShapeName, 270000);
  CPoint pt(100, 200);
  ASSERT_TRUE(d.list.PickText(pt));

  // Moving adds the offsets to the text point: (100, 200) plus (5, -7) gives (105, 193).
  d.list.MoveCurText(5, -7);
  EXPECT_EQ(c->GetTextPos(kShapeName), CPoint(105, 193));
  // Turning adds 90000 to the stored 270000.
  d.list.RotateCurText90();
  EXPECT_EQ(c->GetTextAngle(kShapeName), 360000);  // not normalised
  // SetCurTextAngle sets the angle outright rather than adding to it.
  d.list.SetCurTextAngle(45000);
  EXPECT_EQ(c->GetTextAngle(kShapeName), 45000);
  EXPECT_EQ(c->GetTextPos(kRef), CPoint(0, 0));
  EXPECT_EQ(c->GetTextAngle(kRef), 0);

  // Releasing ends the hold and deselects the component.
  d.list.ReleaseCurText();
  EXPECT_EQ(d.list.GetHeldText(), -1);
  EXPECT_FALSE(d.list.IsSelected(n));
  d.list.MoveCurText(5, 5);  // nothing held: nothing moves
  EXPECT_EQ(c->GetTextPos(kShapeName), CPoint(105, 193));
}

TEST(ComponentHeldText, DeletionKeepsTheHeldTextOnItsComponent) {
  TextDesign d;
  d.Place("R1", 0, 0);
  d.Place("R2", 0, 0);
  // The held component is the third one, at index 2.
  const int held = d.Place("R3", 0, 0);
  d.doc.compTextType = 1;
  d.list.GetComponent(held)->SetTextPos(kRef, CPoint(3000000, 0));
  CPoint pt(3000000, 0);
  // Picking holds R3's reference and selects R3.
  ASSERT_TRUE(d.list.PickText(pt));
  // A delete-locked held component stays and its text stays held as the list closes up.
  d.list.SetFlags(held, CComponent::kLockDelete, true);
  // The selection now holds R1 and R3, but only R1 can be deleted.
  d.list.Select(0, true);
  d.list.DeleteSelected();
  ASSERT_EQ(d.list.GetSize(), 2);
  // The list closes up, so the held index follows R3 from 2 down to 1.
  EXPECT_EQ(d.list.GetHeldText(), 1);
  EXPECT_EQ(d.list.GetReference(d.list.GetHeldText()), "R3");
  // Deleted with it, the held text goes.
  d.list.SetFlags(1, CComponent::kLockDelete, false);
  // R3 is still selected from the pick and is now unlocked, so it goes too, and the hold goes with
  // it.
  d.list.DeleteSelected();
  EXPECT_EQ(d.list.GetHeldText(), -1);
  EXPECT_EQ(d.list.GetSize(), 1);
}

// --- Drawing texts ---

// Four components: A top, B bottom, C top and selected, D top and far away.
struct FourComponents : TextDesign {
  FourComponents() {
    a = Place("RA", 0, 0);
    b = Place("RB", 1000000, 0);
    c = Place("RC", 2000000, 0);
    // RD lies at x 90000000, far outside the clip below, and is the case for clipping.
    dFar = Place("RD", 90000000, 0);
    list.SetMirror(b, true);
    list.UpdateRect(b);
    // Only RA gets a type text, "10k".
    list.SetText(a, kType, "10k");
    for (int n = 0; n < list.GetSize(); ++n) {
      // Every kind of every component is centred, so each text point comes from centring on its
      // component rather than from defaults.
      for (int k = 0; k < 3; ++k) list.CenterText(n, k);
    }
    // RC alone is selected and serves as the selected case throughout.
    list.Select(c, true);
  }
  // The clip spans x from -1000000 to 5000000, which takes in RA, RB and RC but not RD.
  const CRect clip{-1000000, -1000000, 5000000, 1000000};
  int a = -1, b = -1, c = -1, dFar = -1;
};

TEST(ComponentDrawTexts, EachSideSelectionStateAndClipWithItsPen) {
  FourComponents d;
  // A distinctive pen selected beforehand lets each case check that the call restores it.
  const DcPen before{PS_DOT, 3, RGB(1, 2, 3)};
  // Only matching components inside the clip are expected: RA for unselected top, RB in the bottom
  // pen for unselected bottom, RC for selected top, and nothing for selected bottom or side 23. RD
  // is always clipped away.
  const struct {
    int side;
    int kind;
    bool selected;
    std::vector<std::string> expected;
  } cases[] = {
      {21, kRef, false, ExpectedStrokes(d, d.a, kRef, Pen(d, false, false))},
      {22, kRef, false, ExpectedStrokes(d, d.b, kRef, Pen(d, false, true))},
      {21, kRef, true, ExpectedStrokes(d, d.c, kRef, Pen(d, true, false))},
      {22, kRef, true, {}},
      {21, kType, false, ExpectedStrokes(d, d.a, kType, Pen(d, false, false))},
      {21, kShapeName, false, ExpectedStrokes(d, d.a, kShapeName, Pen(d, false, false))},
      {23, kRef, false, {}},
  };
  for (const auto& t : cases) {
    RecordingDC dc;
    dc.SelectPen(before);
    d.list.DrawTexts(dc, t.side, d.clip, t.kind, t.selected);
    EXPECT_EQ(Strokes(dc), t.expected) << "side " << t.side << " kind " << t.kind << " selected " << t.selected;
    // DrawTexts selects its pens and then restores the pen it found.
    EXPECT_EQ(dc.GetPen(), before);
  }
}

TEST(ComponentDrawTexts, HeldTextIsLeftToTheOverlay) {
  FourComponents d;
  d.doc.compTextType = 1;  // references shown
  CPoint pt = d.list.GetComponent(d.a)->GetTextPos(kRef);
  // Picking at A's own reference point holds A's reference and selects A.
  ASSERT_TRUE(d.list.PickText(pt));
  ASSERT_EQ(d.list.GetHeldText(), d.a);

  RecordingDC dc;
  // A is now selected, but its held reference is skipped, so the selected pass draws only C's
  // reference.
  d.list.DrawTexts(dc, 21, d.clip, kRef, true);  // A is selected while held
  EXPECT_EQ(Strokes(dc), ExpectedStrokes(d, d.c, kRef, Pen(d, true, false)));
  RecordingDC types;
  // Only the held kind is skipped: A's type text is still drawn, before C's in list order.
  d.list.DrawTexts(types, 21, d.clip, kType, true);
  EXPECT_EQ(Strokes(types), Concat(ExpectedStrokes(d, d.a, kType, Pen(d, true, false)),
                                   ExpectedStrokes(d, d.c, kType, Pen(d, true, false))));

  // The overlay: the held text in the selected pen of its side.
  RecordingDC overlay;
  // DrawCurText draws the held text alone, in the selected pen of its side.
  d.list.DrawCurText(overlay);
  EXPECT_EQ(Strokes(overlay), ExpectedStrokes(d, d.a, kRef, Pen(d, true, false)));
}

TEST(ComponentDrawTexts, HeldBottomTextOverlayIgnoresTheSideAndHighlightsItsComponent) {
  FourComponents d;
  d.doc.compTextType = 2;
  // Layer 22 is shown so that B's bottom type text can be picked.
  d.doc.netDoc.layers.SetLayerVisible(22, true);
  CPoint pt = d.list.GetComponent(d.b)->GetTextPos(kType);
  ASSERT_TRUE(d.list.PickText(pt));
  ASSERT_EQ(d.list.GetHeldText(), d.b);

  RecordingDC overlay;
  // The overlay takes no side argument and uses the selected bottom pen for B.
  d.list.DrawCurText(overlay);
  EXPECT_EQ(Strokes(overlay), ExpectedStrokes(d, d.b, kType, Pen(d, true, true)));

  RecordingDC dc;
  // DrawCurComponent must record exactly what these outline and pad calls on B record, with these
  // arguments and in this order.
  d.list.DrawCurComponent(dc);
  RecordingDC expected;
  d.list.GetComponent(d.b)->DrawOutline(expected, d.doc, 22, 1);
  d.list.GetComponent(d.b)->DrawPads(expected, d.doc, 2, true, 0);
  // Keeps the comparison from passing on two empty recordings.
  EXPECT_FALSE(expected.Records().empty());
  EXPECT_EQ(dc.ToText(), expected.ToText());

  d.list.ReleaseCurText();
  RecordingDC nothing;
  // With nothing held, both overlay calls record nothing at all.
  d.list.DrawCurText(nothing);
  d.list.DrawCurComponent(nothing);
  EXPECT_TRUE(nothing.Records().empty());
}

TEST(ComponentDrawTexts, PrintTextsDrawsEveryComponentOfTheSideInTheNormalPen) {
  FourComponents d;
  RecordingDC dc;
  // PrintTexts takes no clip and no selection state. C is drawn in the normal pen although it is
  // selected, and D although it is far away, all in list order.
  d.list.PrintTexts(dc, 21, kRef);
  const DcPen top = Pen(d, false, false);
  EXPECT_EQ(Strokes(dc), Concat(Concat(ExpectedStrokes(d, d.a, kRef, top), ExpectedStrokes(d, d.c, kRef, top)),
                                ExpectedStrokes(d, d.dFar, kRef, top)));
  RecordingDC bottom;
  // On side 22 only B's type text appears, in the normal bottom pen.
  d.list.PrintTexts(bottom, 22, kType);
  EXPECT_EQ(Strokes(bottom), ExpectedStrokes(d, d.b, kType, Pen(d, false, true)));
}

TEST(ComponentDrawTexts, DrawTextOnlyOnTheComponentsOwnSide) {
  FourComponents d;
  RecordingDC wrongSide;
  // A top component asked for side 22 and a bottom one asked for side 21 both draw nothing.
  d.list.DrawText(wrongSide, d.a, 22, kRef);
  d.list.DrawText(wrongSide, d.b, 21, kRef);
  EXPECT_TRUE(wrongSide.Records().empty());
  RecordingDC right;
  // The DC already holds the unselected bottom pen, which is the pen the expected strokes are
  // drawn with.
  right.SelectPen(Pen(d, false, true));
  d.list.DrawText(right, d.b, 22, kRef);
  EXPECT_EQ(Strokes(right), ExpectedStrokes(d, d.b, kRef, Pen(d, false, true)));
}

// --- Drawing the list ---

TEST(ComponentDrawList, OutlinesOfTheSelectionStateWithinTheClip) {
  FourComponents d;
  RecordingDC dc;
  // The unselected pass on side 21 draws A's outline and also the mirrored B's, leaves out the
  // selected C and clips D. The expected recording repeats the per-component calls in list order.
  d.list.DrawOutlines(dc, 21, d.clip, 0, false);
  RecordingDC expected;
  d.list.GetComponent(d.a)->DrawOutline(expected, d.doc, 21, 0);
  d.list.GetComponent(d.b)->DrawOutline(expected, d.doc, 21, 0);
  EXPECT_FALSE(expected.Records().empty());
  EXPECT_EQ(dc.ToText(), expected.ToText());

  RecordingDC selected;
  // The selected pass draws only C, and its fourth argument 1 reaches DrawOutline as its last.
  d.list.DrawOutlines(selected, 21, d.clip, 1, true);
  RecordingDC expectedSelected;
  d.list.GetComponent(d.c)->DrawOutline(expectedSelected, d.doc, 21, 1);
  EXPECT_EQ(selected.ToText(), expectedSelected.ToText());
}

TEST(ComponentDrawList, ReferencesInWhiteAtTheScreenPlacementPoint) {
  Design d;
  d.doc.zoom = 1000;
  // A screen point is the design point plus the scroll, divided by the zoom. R1 gives (100000 +
  // 50000) / 1000 = 150 and (300000 - 20000) / 1000 = 280.
  d.doc.scroll = CPoint(50000, -20000);
  d.Place("R1", 100000, 300000);
  d.Place("C2", -60000, 25000);
  RecordingDC dc;
  d.list.DrawReferences(dc);
  const std::vector<DcRecord> texts = dc.RecordsOf(DcOp::TextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "R1");
  EXPECT_EQ(texts[0].points[0], CPoint(150, 280));
  // C2 gives (-60000 + 50000) / 1000 = -10 and (25000 - 20000) / 1000 = 5, and a negative screen
  // point is still written.
  EXPECT_EQ(texts[1].text, "C2");
  EXPECT_EQ(texts[1].points[0], CPoint(-10, 5));
  for (const DcRecord& r : texts) {
    EXPECT_EQ(r.color, RGB(255, 255, 255));
    EXPECT_EQ(r.bkMode, TRANSPARENT);
  }
}

TEST(ComponentDrawList, PadInformationByMode) {
  Design d;
  d.doc.zoom = 1000;
  d.doc.scroll = CPoint(0, 0);
  // Pin 0 a plated 0.8 mm hole, pin 1 a surface pad without a hole.
  CPadStackArray& table = d.doc.cache.GetPadStacks();
  // The 80000 hole is 0.8 mm in the 100000-per-millimetre unit these tests use, and mode 2 prints
  // it as "0.80".
  const int hole08 = table.AddPadStack("H08", PAD_ROUND, -60000, -60000, 60000, 60000, 80000, 0,
                                       CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  const int s = d.doc.cache.AddShape("TWO").value();
  d.doc.cache.GetShape(s)->AddPad(-100000, 0, hole08, 0);
  d.doc.cache.GetShape(s)->AddPad(200000, 0, d.stacks.smd, 0);
  // U1's pin 0 is on net vcc and pin 1 on net 0.
  d.Place("U1", 1000000, 2000000, {d.vcc, 0}, s);
  // The pads sit 100000 before and 200000 past U1's x of 1000000 at y 2000000. With zoom 1000 and
  // no scroll, that gives (900, 2000) and (1200, 2000).
  const CPoint p0(900, 2000);
  const CPoint p1(1200, 2000);

  // Modes: 1 numbers pins from 1, 2 prints hole diameters and skips the surface pad, 3 prints pad
  // stack names and 4 pad stack indices plus one. 5 prints net names, 6 net numbers, and 0 and 7
  // print nothing.
  const struct {
    int mode;
    std::vector<std::pair<CPoint, std::string>> expected;
  } cases[] = {
      {0, {}},
      {1, {{p0, "1"}, {p1, "2"}}},
      {2, {{p0, "0.80"}}},
      {3, {{p0, "H08"}, {p1, "SMD"}}},
      {4, {{p0, std::to_string(hole08 + 1)}, {p1, std::to_string(d.stacks.smd + 1)}}},
      {5, {{p0, "VCC"}, {p1, d.doc.nets.GetNetName(0)}}},
      {6, {{p0, std::to_string(d.vcc)}, {p1, "0"}}},
      {7, {}},
  };
  for (const auto& c : cases) {
    d.doc.padInfoMode = c.mode;
    RecordingDC dc;
    d.list.DrawPadInfo(dc);
    std::vector<std::pair<CPoint, std::string>> got;
    for (const DcRecord& r : dc.RecordsOf(DcOp::TextOut)) {
      got.emplace_back(r.points[0], r.text);
      EXPECT_EQ(r.color, RGB(255, 255, 255));
      EXPECT_EQ(r.bkMode, TRANSPARENT);
    }
    EXPECT_EQ(got, c.expected) << "mode " << c.mode;
  }
}

}  // namespace component_text_test
