// Plane editing in the document: the four new planes, the current plane and the plane combo,
// the outline edit by clicks and keys, the context menu and the refills.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "document/PlaneToolView.h"
#include "model/LayerArray.h"
#include "model/Pour.h"

namespace plane_edit_test {

constexpr int kMm = 100000;

class ScriptedPlaneView : public PlaneToolView {
 public:
  explicit ScriptedPlaneView(CKyraxDoc& doc) : doc_(doc) {}
  void Redraw(bool rebuild) override { redraws.push_back(rebuild); }
  void MoveMouseToCursor() override { ++mouseMoves; }
  void SelectTool(unsigned id) override {
    tools.push_back(id);
    doc_.SetTool(id);
  }
  std::string RunBorderSizeDialog(const std::vector<std::string>& list, int preselected) override {
    choices = list;
    if (cancel) return {};
    return answer.empty() ? list.at(static_cast<size_t>(preselected)) : answer;
  }
  std::vector<bool> redraws;
  std::vector<unsigned> tools;
  std::vector<std::string> choices;
  std::string answer;
  bool cancel = false;  // Esc or the close box
  int mouseMoves = 0;

 private:
  CKyraxDoc& doc_;
};

class RecordingMenu : public PlaneContextMenu {
 public:
  void ModifyItem(int position, unsigned id) override { modified.emplace_back(position, id); }
  void AppendItem(unsigned id) override { items.push_back(id); }
  std::vector<std::pair<int, unsigned>> modified;
  std::vector<unsigned> items;
};

class PlaneEditTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    doc->m_nUnits = 1;
    doc->SetBoardRect(0, 0, 100 * kMm, 80 * kMm);
    doc->SetCurLayer(1);
    frame.combos = {ComboKind::Plane};
    view = std::make_unique<ScriptedPlaneView>(*doc);
  }
  void AddRect(CRect band) {
    doc->m_rcBand = band;
    doc->AddPlaneRect();
  }
  int ComboSelection() { return frame.comboFills[ComboKind::Plane].second; }
  size_t ComboSize() { return frame.comboFills[ComboKind::Plane].first.size(); }

  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<ScriptedPlaneView> view;
};

// The cursor reaches the ends of int32 when zoomed far out; a band there makes its plane within the
// coordinate range, where the fill has room around it. A band that has no area there (a click, or a band wholly
// beyond the range) makes no plane, which would stay in the design unseen.
TEST_F(PlaneEditTest, BandsBeyondTheCoordinateRangeMakePlanesOnItsEdge) {
  const int edge = static_cast<int>(kCoordRange);
  struct Band {
    CRect band;
    bool rect;
    bool circle;  // its radius is half the width: the height does not count
  };
  const Band bands[] = {{CRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX), false, false},
                        {CRect(INT_MAX - 20 * kMm, INT_MAX - 20 * kMm, INT_MAX, INT_MAX), false, false},
                        {CRect(10 * kMm, 10 * kMm, 10 * kMm, 10 * kMm), false, false},
                        {CRect(10 * kMm, 10 * kMm, 30 * kMm, 10 * kMm), false, true},
                        {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), true, true},
                        {CRect(edge - 20 * kMm, INT_MAX, edge - 30 * kMm, edge - 20 * kMm), true, true}};
  for (const Band& b : bands) {
    const CRect& band = b.band;
    SCOPED_TRACE(::testing::Message() << band.left << " " << band.top << " " << band.right << " " << band.bottom);
    for (const bool circle : {false, true}) {
      const size_t before = doc->GetPlanes().size();
      doc->m_rcBand = band;
      const bool expected = circle ? b.circle : b.rect;
      EXPECT_EQ(circle ? doc->AddPlaneCircle() : doc->AddPlaneRect(), expected);
      ASSERT_EQ(doc->GetPlanes().size(), before + (expected ? 1 : 0));
      if (!expected) continue;
      const CPour& plane = *doc->GetPlanes().back();
      for (const CPoint& p : plane.GetOutline()) {
        EXPECT_LE(std::abs(int64_t{p.x}), kCoordRange);
        EXPECT_LE(std::abs(int64_t{p.y}), kCoordRange);
      }
      if (!circle) {
        EXPECT_EQ(plane.GetSeed(), CPoint(ClampToCoordRange(band.left) + kMm, ClampToCoordRange(band.top) + kMm));
      }
    }
  }
}

TEST_F(PlaneEditTest, NewPlanesTakeTheWorkLayerANameAndTheirOutline) {
  doc->m_ptCursor = CPoint(10 * kMm, 10 * kMm);
  ASSERT_TRUE(doc->AddPlanePolyline());
  AddRect(CRect(20 * kMm, 20 * kMm, 40 * kMm, 30 * kMm));
  doc->m_rcBand = CRect(50 * kMm, 50 * kMm, 60 * kMm, 90 * kMm);
  doc->AddPlaneCircle();

  auto& planes = doc->GetPlanes();
  ASSERT_EQ(planes.size(), 3u);
  const std::string layer = doc->GetLayers().GetLayerName(1).substr(3);
  EXPECT_EQ(planes[0]->GetName(), "Plane 1 - " + layer);
  EXPECT_EQ(planes[2]->GetName(), "Plane 3 - " + layer);
  for (const auto& p : planes) {
    EXPECT_EQ(p->GetNet(), -1);
    EXPECT_EQ(p->GetLayer(), 1);
    EXPECT_EQ(p->GetFillStyle(), CPour::kFillSolid);
    EXPECT_EQ(p->GetHatchRotation(), 45000);
    EXPECT_TRUE(p->GetThermalPads());
    EXPECT_EQ(p->GetOutline().front(), p->GetOutline().back());
  }
  EXPECT_EQ(doc->m_nCurPlane, 2);
  EXPECT_TRUE(doc->IsModified());

  // The polyline square of 2.54 mm about the cursor, its edit begun.
  EXPECT_EQ(planes[0]->GetOutline()[0], CPoint(10 * kMm - 127000, 10 * kMm - 127000));
  EXPECT_EQ(planes[0]->GetEditIndex(), 1);
  // The rectangle, its seed 1 mm inside the top-left corner, filled at once.
  // (the fill may turn the outline round: its corners are what counts)
  EXPECT_EQ(planes[1]->GetOutline().size(), 5u);
  EXPECT_EQ(planes[1]->GetOutlineRect(), CRect(20 * kMm, 20 * kMm, 40 * kMm, 30 * kMm));
  EXPECT_FALSE(planes[1]->GetFilledPolygons().empty());
  EXPECT_EQ(planes[1]->GetSeed(), CPoint(21 * kMm, 21 * kMm));
  EXPECT_EQ(planes[1]->GetPenWidth(), 20100);
  // A band 10 mm wide and 40 mm high: a circle of 5 mm radius, 48 corners and the closing one.
  const auto& circle = planes[2]->GetOutline();
  ASSERT_EQ(circle.size(), 49u);
  EXPECT_EQ(planes[2]->GetSeed(), CPoint(55 * kMm, 70 * kMm));
  EXPECT_EQ(circle[0], CPoint(60 * kMm, 70 * kMm));
  EXPECT_EQ(circle[12], CPoint(55 * kMm, 65 * kMm));  // 90 degrees: up on the screen
  EXPECT_EQ(circle[24], CPoint(50 * kMm, 70 * kMm));
}

TEST_F(PlaneEditTest, FullBoardPlaneIsTheBoardInsetByTheChosenBorder) {
  doc->m_nTool = ID_PLANES_ADD_FULL_BOARD;
  doc->m_ptMouseRaw = CPoint(50 * kMm, 40 * kMm);
  doc->OnPlaneToolClick(*view);
  EXPECT_EQ(view->choices, (std::vector<std::string>{"0.100 mm", "0.150 mm", "0.200 mm", "0.250 mm", "0.300 mm",
                                                     "0.500 mm", "1.000 mm"}));
  ASSERT_EQ(doc->GetPlanes().size(), 1u);
  const int b = 20000;
  EXPECT_EQ(doc->GetPlanes()[0]->GetOutline().size(), 5u);
  EXPECT_EQ(doc->GetPlanes()[0]->GetOutlineRect(), CRect(b, b, 100 * kMm - b, 80 * kMm - b));
  EXPECT_EQ(doc->GetPlanes()[0]->GetSeed(), CPoint(50 * kMm, 40 * kMm));
  EXPECT_EQ(view->tools, std::vector<unsigned>{ID_PLANES_EDIT});
  EXPECT_EQ(view->redraws, std::vector<bool>{true});
  EXPECT_FALSE(doc->GetPlanes()[0]->GetFilledPolygons().empty());

  // An outline that runs the other way round (as imported boards have it) is inset all the same.
  const std::pair<int, int> ccw[] = {{0, 0}, {0, 80 * kMm}, {100 * kMm, 80 * kMm}, {100 * kMm, 0}, {0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    doc->m_aBoardOutline[i].x = ccw[i].first;
    doc->m_aBoardOutline[i].y = ccw[i].second;
  }
  doc->SetTool(ID_PLANES_ADD_FULL_BOARD);
  doc->OnPlaneToolClick(*view);
  ASSERT_EQ(doc->GetPlanes().size(), 2u);
  EXPECT_EQ(doc->GetPlanes()[1]->GetOutline(),
            (std::vector<CPoint>{{b, b}, {b, 80 * kMm - b}, {100 * kMm - b, 80 * kMm - b}, {100 * kMm - b, b}, {b, b}}));

  // A cancelled border dialog adds no plane and keeps the tool.
  view->cancel = true;
  doc->SetTool(ID_PLANES_ADD_FULL_BOARD);
  doc->OnPlaneToolClick(*view);
  EXPECT_EQ(doc->GetPlanes().size(), 2u);
  EXPECT_TRUE(doc->IsTool(ID_PLANES_ADD_FULL_BOARD));
  EXPECT_EQ(view->redraws.size(), 2u);
}

TEST_F(PlaneEditTest, PlaneComboBringsBackAParkedPlaneAndNoneBecomesPlaneZero) {
  doc->UpdatePlaneCombo();  // no planes: empty, the index as it was
  EXPECT_EQ(ComboSize(), 0u);
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);

  AddRect(CRect(0, 0, 10 * kMm, 10 * kMm));
  AddRect(CRect(20 * kMm, 0, 30 * kMm, 10 * kMm));
  doc->SetTool(ID_PLANES_EDIT);
  EXPECT_EQ(doc->m_nCurPlane, 1);
  frame.combos.clear();  // the View tool's toolbar has no plane combo
  doc->SetTool(CKyraxDoc::kToolView);  // parks plane 1
  EXPECT_EQ(doc->GetCurPlane(), nullptr);
  frame.combos = {ComboKind::Plane};
  doc->UpdatePlaneCombo();
  EXPECT_EQ(doc->m_nCurPlane, 1);
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_EQ(ComboSize(), 2u);

  struct Case {
    int stored;
    int expected;
  };
  constexpr int kPark = CKyraxDoc::kPlaneParkOffset;
  // An index beyond the list names no plane: the combo shows plane 0, as for none.
  for (const Case& c : {Case{CKyraxDoc::kNoPlane, 0}, Case{-1, 0}, Case{7 - kPark, 0}, Case{-kPark, 0}, Case{5, 0},
                        Case{1 - kPark, 1}}) {
    doc->m_nCurPlane = c.stored;
    doc->UpdatePlaneCombo();
    EXPECT_EQ(doc->m_nCurPlane, c.expected) << c.stored;
    EXPECT_EQ(ComboSelection(), c.expected) << c.stored;
  }
  // The tool combos refill it too.
  doc->m_nCurPlane = 1 - kPark;
  doc->UpdateToolCombos();
  EXPECT_EQ(doc->m_nCurPlane, 1);
}

TEST_F(PlaneEditTest, DeletingMakesTheNextOrPreviousPlaneCurrentAndTheLastOneLeavesNone) {
  for (int i = 0; i < 3; ++i) AddRect(CRect(i * 20 * kMm, 0, i * 20 * kMm + 10 * kMm, 10 * kMm));
  doc->SetTool(ID_PLANES_EDIT);
  doc->SetCurPlane(1);
  doc->DeleteCurPlane();
  ASSERT_EQ(doc->GetPlanes().size(), 2u);
  EXPECT_EQ(doc->m_nCurPlane, 1);  // the former plane 2
  EXPECT_EQ(doc->GetCurPlane()->GetOutline()[0].x, 40 * kMm);
  doc->DeleteCurPlane();  // the last one: the previous becomes current
  EXPECT_EQ(doc->m_nCurPlane, 0);
  doc->DeleteCurPlane();
  EXPECT_TRUE(doc->GetPlanes().empty());
  EXPECT_EQ(doc->GetCurPlane(), nullptr);
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolView);
  doc->DeleteCurPlane();  // nothing left: nothing happens
}

// The plane commands act on the current plane, else on the parked one; "none" is never plane 0, and an index
// beyond the list never another plane.
TEST_F(PlaneEditTest, TheTargetPlaneIsTheCurrentOrTheParkedOneAndNoneIsNoPlane) {
  constexpr int kPark = CKyraxDoc::kPlaneParkOffset;
  struct Case {
    int stored;
    int target;  // with three planes
  };
  const Case cases[] = {{CKyraxDoc::kNoPlane, -1}, {-1, -1}, {0, 0}, {2, 2}, {3, -1}, {5, -1},
                        {-kPark, 0},               {2 - kPark, 2}, {3 - kPark, -1}, {7 - kPark, -1}};
  for (const Case& c : cases) {
    doc->m_nCurPlane = c.stored;
    EXPECT_EQ(doc->GetTargetPlane(), -1) << c.stored << " without planes";
  }
  for (int i = 0; i < 3; ++i) AddRect(CRect(i * 20 * kMm, 0, i * 20 * kMm + 10 * kMm, 10 * kMm));
  for (const Case& c : cases) {
    doc->m_nCurPlane = c.stored;
    EXPECT_EQ(doc->GetTargetPlane(), c.target) << c.stored;
  }

  // Plane 0 parked by another tool is still plane 0, not "none".
  doc->SetTool(ID_PLANES_EDIT);
  doc->SetCurPlane(0);
  frame.combos.clear();
  doc->SetTool(ID_TRACKS_ADD);
  EXPECT_EQ(doc->GetCurPlane(), nullptr);
  EXPECT_EQ(doc->GetTargetPlane(), 0);
}

TEST_F(PlaneEditTest, DeletingAParkedPlaneKeepsTheToolAndParksItsNeighbour) {
  for (int i = 0; i < 3; ++i) AddRect(CRect(i * 20 * kMm, 0, i * 20 * kMm + 10 * kMm, 10 * kMm));
  doc->SetTool(ID_PLANES_EDIT);
  doc->SetCurPlane(1);
  frame.combos.clear();  // the track tool's toolbar has no plane combo
  doc->SetTool(ID_TRACKS_ADD);

  doc->DeleteCurPlane();
  ASSERT_EQ(doc->GetPlanes().size(), 2u);
  EXPECT_EQ(doc->GetPlanes()[1]->GetOutline()[0].x, 40 * kMm);  // plane 1 went
  EXPECT_TRUE(doc->IsTool(ID_TRACKS_ADD));
  EXPECT_EQ(doc->GetCurPlane(), nullptr);  // still parked: the track tool draws no plane outline
  EXPECT_EQ(doc->GetTargetPlane(), 1);     // the former plane 2
  EXPECT_TRUE(doc->CanUndo());

  doc->DeleteCurPlane();
  doc->DeleteCurPlane();
  EXPECT_TRUE(doc->GetPlanes().empty());
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);
  EXPECT_TRUE(doc->IsTool(ID_TRACKS_ADD));

  // None chosen (a design just read): nothing is deleted.
  AddRect(CRect(0, 0, 10 * kMm, 10 * kMm));
  doc->m_nCurPlane = CKyraxDoc::kNoPlane;
  doc->DeleteCurPlane();
  EXPECT_EQ(doc->GetPlanes().size(), 1u);
}

TEST_F(PlaneEditTest, OutlineEditByClicksAndKeys) {
  AddRect(CRect(10 * kMm, 10 * kMm, 40 * kMm, 30 * kMm));
  doc->SetTool(ID_PLANES_EDIT);
  CPour& plane = *doc->GetCurPlane();
  const std::vector<CPoint> before = plane.GetOutline();

  // A click on the corner (40, 10) picks it.
  doc->m_ptCursor = CPoint(40 * kMm, 10 * kMm);
  doc->OnPlaneToolClick(*view);
  ASSERT_EQ(doc->m_nEditState, 2);
  EXPECT_EQ(plane.GetOutline()[static_cast<size_t>(plane.GetEditIndex())], CPoint(40 * kMm, 10 * kMm));
  EXPECT_EQ(view->mouseMoves, 1);

  // The vertex follows the mouse.
  doc->m_ptCursor = CPoint(45 * kMm, 5 * kMm);
  doc->OnPlaneToolMouseMove(*view);
  EXPECT_EQ(plane.GetOutline()[static_cast<size_t>(plane.GetEditIndex())], CPoint(45 * kMm, 5 * kMm));

  // Numeric plus stops at the last point, minus at 0.
  const int last = static_cast<int>(plane.GetOutline().size()) - 1;
  plane.SetEditIndex(last);
  doc->OnPlaneToolKey(*view, 0x6B);
  EXPECT_EQ(plane.GetEditIndex(), last);
  plane.SetEditIndex(0);
  doc->OnPlaneToolKey(*view, 0x6D);
  EXPECT_EQ(plane.GetEditIndex(), 0);
  doc->OnPlaneToolKey(*view, 0x6B);
  EXPECT_EQ(plane.GetEditIndex(), 1);
  EXPECT_EQ(doc->m_ptCursor, plane.GetOutline()[1]);

  // Esc restores the outline saved at the pick.
  doc->OnPlaneToolKey(*view, 27);
  EXPECT_EQ(doc->m_nEditState, 1);
  EXPECT_EQ(plane.GetOutline(), before);

  // Esc without an edit ends the tool.
  doc->OnPlaneToolKey(*view, 27);
  EXPECT_EQ(view->tools.back(), CKyraxDoc::kToolView);
}

TEST_F(PlaneEditTest, DeleteKeyRefusesOutlinesBelowFourPoints) {
  AddRect(CRect(10 * kMm, 10 * kMm, 40 * kMm, 30 * kMm));
  doc->SetTool(ID_PLANES_EDIT);
  CPour& plane = *doc->GetCurPlane();
  doc->SetEditState(2);
  plane.Outline() = {{0, 0}, {kMm, 0}, {0, 0}};
  plane.SetEditIndex(1);
  doc->OnPlaneToolKey(*view, 0x2E);
  EXPECT_EQ(plane.GetOutline().size(), 3u);

  plane.Outline() = {{0, 0}, {kMm, 0}, {kMm, kMm}, {0, kMm}, {0, 0}};
  plane.SetEditIndex(3);
  doc->OnPlaneToolKey(*view, 0x2E);
  EXPECT_EQ(plane.GetOutline().size(), 4u);
  EXPECT_LE(plane.GetEditIndex(), 3);
}

TEST_F(PlaneEditTest, ContextMenuHeadsWithEndEditOnlyWhileEditing) {
  RecordingMenu menu;
  doc->AddPlaneContextMenu(*view, menu);
  EXPECT_EQ(menu.modified, (std::vector<std::pair<int, unsigned>>{{0, 32926u}}));
  EXPECT_EQ(menu.items, (std::vector<unsigned>{0, 32931, 32934, 32932, 32933, 0, 32940, 32941, 0, 32944, 32943, 0,
                                               32936, 0, 32942}));
  doc->SetEditState(2);
  RecordingMenu editing;
  doc->AddPlaneContextMenu(*view, editing);
  EXPECT_EQ(editing.modified.front().second, 32925u);
}

TEST_F(PlaneEditTest, RefillsOfALayerOrAllPlanesDoNotNest) {
  AddRect(CRect(10 * kMm, 10 * kMm, 40 * kMm, 30 * kMm));
  CPour& plane = *doc->GetPlanes()[0];
  ASSERT_FALSE(plane.GetFilledPolygons().empty());
  plane.ClearFill();
  doc->m_bRefillBusy = true;
  doc->RefillAllPlanes();
  doc->RefillPlanesOnLayer(1);
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  doc->m_bRefillBusy = false;
  doc->RefillPlanesOnLayer(2);
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  doc->RefillPlanesOnLayer(0);  // the work layer, 1
  EXPECT_FALSE(plane.GetFilledPolygons().empty());
}

TEST_F(PlaneEditTest, SelectionAndViewModeOfTheWholeList) {
  EXPECT_EQ(doc->GetPlaneViewMode(), 1);
  AddRect(CRect(0, 0, 10 * kMm, 10 * kMm));
  AddRect(CRect(20 * kMm, 0, 30 * kMm, 10 * kMm));
  EXPECT_EQ(doc->SetPlaneSelected(0, true), 1);
  EXPECT_EQ(doc->SetPlaneSelected(0, true), 0);
  EXPECT_EQ(doc->SetPlaneSelected(5, true), 0);
  EXPECT_EQ(doc->SelectAllPlanes(true), 1);
  EXPECT_EQ(doc->SelectAllPlanes(false), 2);
  doc->SetPlaneViewMode(CPour::kDisplayHidden);
  EXPECT_EQ(doc->GetPlaneViewMode(), CPour::kDisplayHidden);
  EXPECT_EQ(doc->GetPlanes()[1]->GetDisplayMode(), CPour::kDisplayHidden);
}

}  // namespace plane_edit_test

namespace plane_edit_test {

// Undo and redo bring a plane's name back; the toolbar's plane box follows, not only the properties.
TEST_F(PlaneEditTest, ThePlaneBoxFollowsUndoAndRedo) {
  frame.combos = {ComboKind::Plane, ComboKind::Net, ComboKind::Pen, ComboKind::Layer};
  AddRect(CRect(20 * kMm, 20 * kMm, 40 * kMm, 30 * kMm));
  doc->SettleUndo();  // the add's command ends
  const std::string before = doc->GetPlanes()[0]->GetName();
  doc->RunAsUndoStep([&] {
    doc->GetPlanes()[0]->SetName("GNDPLANE");
    doc->UpdatePlaneCombo();
  });
  const auto shown = [&] {
    const auto& entries = frame.comboFills[ComboKind::Plane].first;
    return entries.empty() ? std::string() : entries[0].text;
  };
  ASSERT_EQ(shown(), "GNDPLANE");
  doc->Undo();
  ASSERT_EQ(doc->GetPlanes()[0]->GetName(), before);
  EXPECT_EQ(shown(), before);
  doc->Redo();
  ASSERT_EQ(doc->GetPlanes()[0]->GetName(), "GNDPLANE");
  EXPECT_EQ(shown(), "GNDPLANE");
}

}  // namespace plane_edit_test

namespace plane_edit_test {

// Each new plane is one undo step, and ends the redo list: a redo undone from a design without the plane would
// take it away again.
TEST_F(PlaneEditTest, EachNewPlaneIsOneUndoStepThatEndsRedo) {
  struct Kind {
    const char* name;
    std::function<bool()> add;
  };
  const Kind kinds[] = {
      {"full board", [&] { return doc->AddPlaneFullBoard(*view); }},
      {"polyline",
       [&] {
         doc->m_ptCursor = CPoint(50 * kMm, 70 * kMm);
         return doc->AddPlanePolyline();
       }},
      {"rectangle",
       [&] {
         doc->m_rcBand = CRect(10 * kMm, 10 * kMm, 30 * kMm, 20 * kMm);
         return doc->AddPlaneRect();
       }},
      {"circle",
       [&] {
         doc->m_rcBand = CRect(60 * kMm, 10 * kMm, 80 * kMm, 30 * kMm);
         return doc->AddPlaneCircle();
       }},
  };
  AddRect(CRect(40 * kMm, 40 * kMm, 60 * kMm, 60 * kMm));
  doc->SettleUndo();
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const size_t before = doc->GetPlanes().size();
    // The first plane deleted and the delete undone: a redo waits.
    doc->SetTool(ID_PLANES_EDIT);
    doc->SetCurPlane(0);
    doc->DeleteCurPlane();
    doc->SettleUndo();
    doc->Undo();
    ASSERT_EQ(doc->GetPlanes().size(), before);
    ASSERT_TRUE(doc->CanRedo());

    ASSERT_TRUE(kind.add());
    doc->SettleUndo();
    ASSERT_EQ(doc->GetPlanes().size(), before + 1);
    EXPECT_FALSE(doc->CanRedo());
    doc->Redo();
    EXPECT_EQ(doc->GetPlanes().size(), before + 1);
    doc->Undo();
    EXPECT_EQ(doc->GetPlanes().size(), before);
    doc->Redo();
    EXPECT_EQ(doc->GetPlanes().size(), before + 1);
  }
}

// A polyline plane given up before its square was shaped leaves the design as it was, its mark included; a zoom
// given since marks it all the same.
TEST_F(PlaneEditTest, APolylinePlaneGivenUpLeavesTheMarkAsItWas) {
  for (const bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed ? "zoomed since" : "nothing since");
    doc->MarkSaved();
    doc->SetTool(ID_PLANES_ADD_POLYLINE);
    doc->m_ptCursor = CPoint(50 * kMm, 40 * kMm);
    ASSERT_TRUE(doc->AddPlanePolyline());
    ASSERT_EQ(doc->GetPlanes().size(), 1u);
    if (zoomed) doc->SetZoom(doc->m_nZoom * 2);
    doc->SetTool(CKyraxDoc::kToolView);
    EXPECT_TRUE(doc->GetPlanes().empty());
    EXPECT_EQ(doc->IsModified(), zoomed);
    EXPECT_FALSE(doc->CanUndo());
  }
}

// Undo given while a polyline plane is being added, as the menu gives it (joined to the held step): the plane goes,
// and Redo brings it back.
TEST_F(PlaneEditTest, UndoWhileAPolylinePlaneIsBeingAddedTakesThePlaneAndRedoBringsItBack) {
  doc->MarkSaved();
  doc->SetTool(ID_PLANES_ADD_POLYLINE);
  doc->m_ptCursor = CPoint(50 * kMm, 40 * kMm);
  ASSERT_TRUE(doc->AddPlanePolyline());
  doc->SetTool(ID_PLANES_EDIT);
  doc->SettleUndo();
  ASSERT_TRUE(doc->HoldsAnEditStep()) << "the plane being added is not held";
  {
    const HeldEditJoin join = doc->JoinHeldEdit();
    doc->Undo();
  }
  doc->SettleUndo();
  EXPECT_TRUE(doc->GetPlanes().empty());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->CanUndo());
  ASSERT_TRUE(doc->CanRedo());
  doc->Redo();
  EXPECT_EQ(doc->GetPlanes().size(), 1u);
  EXPECT_TRUE(doc->IsModified());
}

// An outline edit (pick, move, drop) and a seed moved are one step each; a click that picks nothing is none. The
// plane being edited stays current through the undo and redo.
TEST_F(PlaneEditTest, AnOutlineEditAndASeedMoveAreEachOneUndoStep) {
  AddRect(CRect(10 * kMm, 10 * kMm, 40 * kMm, 30 * kMm));
  doc->SettleUndo();
  doc->SetTool(ID_PLANES_EDIT);
  const std::vector<CPoint> before = doc->GetCurPlane()->GetOutline();
  doc->m_ptCursor = CPoint(40 * kMm, 10 * kMm);
  doc->OnPlaneToolClick(*view);
  ASSERT_EQ(doc->m_nEditState, 2);
  doc->m_ptCursor = CPoint(50 * kMm, 5 * kMm);
  doc->OnPlaneToolMouseMove(*view);
  doc->OnPlaneToolClick(*view);
  doc->SettleUndo();
  const std::vector<CPoint> edited = doc->GetCurPlane()->GetOutline();
  ASSERT_NE(edited, before);
  doc->m_ptCursor = CPoint(70 * kMm, 70 * kMm);
  doc->OnPlaneToolClick(*view);
  doc->SettleUndo();

  doc->Undo();
  ASSERT_NE(doc->GetCurPlane(), nullptr);
  EXPECT_EQ(doc->GetCurPlane()->GetOutline(), before);
  doc->Redo();
  ASSERT_NE(doc->GetCurPlane(), nullptr);
  EXPECT_EQ(doc->GetCurPlane()->GetOutline(), edited);

  doc->SetTool(32945);  // Move Seedpoint
  const CPoint seed = doc->GetCurPlane()->GetSeed();
  doc->m_ptCursor = CPoint(30 * kMm, 20 * kMm);
  doc->OnPlaneToolClick(*view);
  doc->SettleUndo();
  ASSERT_EQ(doc->GetCurPlane()->GetSeed(), doc->m_ptCursor);
  doc->Undo();
  ASSERT_NE(doc->GetCurPlane(), nullptr);
  EXPECT_EQ(doc->GetCurPlane()->GetSeed(), seed);
  EXPECT_EQ(doc->GetCurPlane()->GetOutline(), edited);
}

}  // namespace plane_edit_test
