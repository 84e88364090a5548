// The editing state (tool, filters, zoom, panes), the work layer with the layer order, and the
// context toolbar's combo boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "SourceTree.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace edit_state_test {

class RecordingView : public DocView {
 public:
  // The kind is fixed at construction; the document sorts its views by it, so that RedrawLeftPane
  // reaches only a kLeftPane view and GetBoardView finds only a kBoard view.
  explicit RecordingView(Kind kind) : kind_(kind) {}
  Kind GetKind() const override { return kind_; }
  void OnDocumentUpdate(unsigned hint) override { updates.push_back(hint); }
  // Commands are kept in arrival order as (id, arg) pairs, so a test can check both which commands
  // came and their sequence, such as the redraw before the end of a step.
  void OnCommand(unsigned id, int arg) override { commands.emplace_back(id, arg); }
  std::vector<unsigned> updates;
  std::vector<std::pair<unsigned, int>> commands;

 private:
  Kind kind_;
};

// Counts its live instances in an int owned elsewhere: +1 on construction, -1 on destruction. A
// count of 0 after a tool change proves the document destroyed the object rather than keeping it.
class CountingPinSwap : public PinSwapTool {
 public:
  explicit CountingPinSwap(int& alive) : alive_(alive) { ++alive_; }
  ~CountingPinSwap() override { --alive_; }
  void Draw(DrawContext&) override {}

 private:
  // Refers to ScriptedEngines::alive, so that int must outlive every instance; the fixture
  // declares the engines before the document for this reason.
  int& alive_;
};

// Engines with no router and a counted pin-swap tool for each request, so a test can see how many
// pin-swap objects the document holds.
class ScriptedEngines : public DocEngines {
 public:
  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc&) override { return nullptr; }
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc&) override { return std::make_unique<CountingPinSwap>(alive); }
  int alive = 0;
};

class EditStateTest : public DocTestBase {
 protected:
  // The engines go into the environment before MakeDoc, so the document made here gets this
  // pin-swap factory.
  EditStateTest() {
    env.engines = &engines;
    doc = MakeDoc();
    // "Copper on Top" (1, 26; work layer 1), so that a layer choice copies it into record 0.
    doc->m_pDisplaySets->GetJob(0)->m_nCurRecord = 1;
  }
  // The display set's current record, whose layer list is the layer order the work-layer tests
  // inspect.
  COutputRec& CurRecord() { return *doc->m_pDisplaySets->GetCurRecord(); }
  std::vector<int> Order() { return CurRecord().GetLayers(); }
  // Adds one text on layer 21. The SetTool test depends on it counting as a selection, which makes
  // the view receive an end-of-step command.
  void AddSelectedText() {
    CKyraxText t;
    t.SetText("T");
    t.SetLayer(21);
    doc->m_pTexts->AddText(&t);
  }

  // Members are destroyed in reverse order, so doc goes before engines, and a pin-swap object it
  // still holds can decrement alive while the counter exists.
  ScriptedEngines engines;
  std::unique_ptr<CKyraxDoc> doc;
};

// ---------------------------------------------------------------------------------------------
// Tool and edit state

TEST_F(EditStateTest, SetToolEndsTheOldStepDeselectsAndSetsTheToolsModes) {
  RecordingView board(DocView::Kind::kBoard);
  doc->AddView(&board);
  AddSelectedText();
  doc->m_bRubberBandOn = true;
  // Edit state 2 here shows that SetTool returns the state to 1.
  doc->SetEditState(2);

  doc->SetTool(32862);  // Replace Pads: a component tool with shape pads
  // The view found is told to redraw, then to end its step.
  ASSERT_EQ(board.commands.size(), 2u);
  // The second command ends the view's step with argument 0; the first is the redraw.
  EXPECT_EQ(board.commands[1], std::make_pair(CKyraxDoc::kCmdEndMode, 0));
  EXPECT_EQ(doc->GetSelCount(), 0);
  EXPECT_EQ(doc->m_nEditState, 1);
  EXPECT_EQ(doc->GetTool(), 32862u);
  // This tool sets pad combo mode 2 and chooses grid 1; tools 32775 and 32860 below set modes 4
  // and 1, and the latter also grid 2.
  EXPECT_EQ(doc->m_nPadComboMode, 2);
  EXPECT_EQ(doc->m_pGrids->GetCurGrid(), 1);
  EXPECT_FALSE(doc->m_bRubberBandOn);
  EXPECT_EQ(frame.toolbarRebuilds.back(), doc.get());
  // The board view's last update hint is 0, after the tool change.
  EXPECT_EQ(board.updates.back(), 0u);

  // Nothing selected: the view is not told to end a step.
  board.commands.clear();
  doc->SetTool(32775);
  EXPECT_TRUE(board.commands.empty());
  EXPECT_EQ(doc->m_nPadComboMode, 4);
  doc->SetTool(32860);
  EXPECT_EQ(doc->m_nPadComboMode, 1);
  EXPECT_EQ(doc->m_pGrids->GetCurGrid(), 2);
  // Once grid 2 is already current for tool 32860, a second grid choice for the same tool reports
  // false.
  EXPECT_FALSE(doc->SelectGridForTool());
  // The view is a local that dies before the fixture's document, so it is removed to leave no
  // pointer to it in the document.
  doc->RemoveView(&board);
}

TEST_F(EditStateTest, ANonPlaneToolParksTheCurrentPlaneAndAPlaneToolKeepsIt) {
  doc->m_nCurPlane = 2;
  // 32930 is a plane tool: the current plane stays 2. A non-plane tool parks it by subtracting
  // 1000000, and an already parked plane is not shifted again.
  doc->SetTool(32930);
  EXPECT_EQ(doc->m_nCurPlane, 2);
  doc->SetTool(CKyraxDoc::kToolSelect);
  EXPECT_EQ(doc->m_nCurPlane, 2 - 1000000);
  doc->SetTool(CKyraxDoc::kToolView);  // already parked: stays
  EXPECT_EQ(doc->m_nCurPlane, 2 - 1000000);
}

TEST_F(EditStateTest, ThePinSwapObjectLivesWhileItsToolIsCurrentAndResetStoresTheIdleTool) {
  doc->SetTool(CKyraxDoc::kToolPinSwap);
  EXPECT_NE(doc->m_pSwap, nullptr);
  // Choosing the pin-swap tool a second time keeps the one existing object, so the live count
  // stays 1.
  doc->SetTool(CKyraxDoc::kToolPinSwap);
  EXPECT_EQ(engines.alive, 1);
  doc->SetTool(CKyraxDoc::kToolSelect);
  EXPECT_EQ(doc->m_pSwap, nullptr);
  EXPECT_EQ(engines.alive, 0);

  doc->SetTool(CKyraxDoc::kToolPinSwap);
  doc->m_nCurPlane = 1;
  // ResetDefaults makes kToolView current, which destroys the pin-swap object and sets the plane
  // to kNoPlane even though it was 1.
  doc->ResetDefaults();
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolView);
  EXPECT_EQ(engines.alive, 0);
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);
}

TEST_F(EditStateTest, EditStateTwoArmsThePendingUndo) {
  // State 1 arms no undo; only state 2 does.
  doc->SetEditState(1);
  EXPECT_FALSE(doc->IsUndoArmed());
  doc->SetEditState(2);
  EXPECT_TRUE(doc->IsUndoArmed());
  EXPECT_TRUE(doc->IsEditState(2));
}

// ---------------------------------------------------------------------------------------------
// Selection filter, zoom, snapping

TEST_F(EditStateTest, SelectionFilterKindsExcludeEachOtherAndOneObjectClassStaysOn) {
  // The filter before the call, the bits passed, whether they are switched on, and the filter
  // expected afterwards.
  struct Case {
    unsigned start, bits;
    bool on;
    unsigned expected;
  };
  const Case cases[] = {
      {0x10000204, 0x1, true, 0x10000201},         // a kind replaces the kind
      {0x10000204, 0x4, false, 0x10000200},        // switching a kind off leaves none
      {0x10000204, 0x400, true, 0x10000604},       // high bits add
      {0x30000204, 0x20000000, false, 0x10000204},
      {0x20000204, 0x20000000, false, 0x10000204},  // electrical off: non-electrical on
      {0x10000204, 0x10000000, false, 0x20000204},  // and the other way round
  };
  for (const Case& c : cases) {
    doc->m_nSelFilter = c.start;
    doc->SetSelFilter(c.bits, c.on);
    // The start and bits are printed in hex on failure, matching the literals in the table.
    EXPECT_EQ(doc->m_nSelFilter, c.expected) << std::hex << c.start << " " << c.bits;
  }
  doc->m_nSelFilter = 0x10000204;
  // MarkSaved clears the modified flag, so the check after ToggleSelFilter shows that the toggle
  // alone marked the design.
  doc->MarkSaved();
  doc->ToggleSelFilter(0x400);
  EXPECT_TRUE(doc->IsSelFilter(0x400));
  EXPECT_TRUE(doc->IsModified());
  // The sign test: the top bit alone never reads as set.
  doc->m_nSelFilter = 0x80000000;
  EXPECT_FALSE(doc->IsSelFilter(0x80000000));
}

TEST_F(EditStateTest, SetSelFilterSnapsTheCursorFromTheRawPoint) {
  // Step 100000 with snap on: the raw point (140000, 260000) goes to the nearest grid point, 1.4
  // steps to 1 and 2.6 steps to 3, giving (100000, 300000).
  doc->m_pGrids->SetSnapStep(0, 100000, 100000);
  doc->m_pGrids->SetSnap(0, true);
  doc->m_ptMouseRaw = CPoint(140000, 260000);
  doc->SetSelFilter(0x400, true);
  EXPECT_EQ(doc->m_ptCursor, CPoint(100000, 300000));
  EXPECT_EQ(doc->m_ptPrevCursor, doc->m_ptCursor);
}

TEST_F(EditStateTest, ZoomIsAtLeastTenAndOnlyAChangeMarksTheDesign) {
  doc->MarkSaved();
  // A new design already has zoom 600, so setting it again changes nothing and leaves the design
  // unmarked.
  doc->SetZoom(600);
  EXPECT_FALSE(doc->IsModified());
  // 3 is below the floor and becomes 10, a real change that marks the design.
  doc->SetZoom(3);
  EXPECT_EQ(doc->m_nZoom, 10);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditStateTest, SnapToGuidesCyclesFiveLevels) {
  // Starting at 0, the guide factor steps 1, 2, 3, 4, then wraps to 0 and starts again.
  const int expected[] = {1, 2, 3, 4, 0, 1};
  for (int level : expected) {
    doc->CycleSnapToGuides();
    EXPECT_EQ(doc->m_pGrids->GetGuideFactor(), level);
  }
  RecordingView board(DocView::Kind::kBoard);
  doc->AddView(&board);
  const bool snap = doc->m_pGrids->GetCurSnap();
  // Toggling grid snap flips the current grid's snap and sends the board view a redraw with
  // argument 1.
  doc->ToggleSnapToGrid();
  EXPECT_NE(doc->m_pGrids->GetCurSnap(), snap);
  EXPECT_EQ(board.commands.back(), std::make_pair(CKyraxDoc::kCmdRedraw, 1));
  doc->RemoveView(&board);
}

// ---------------------------------------------------------------------------------------------
// Views and panes

TEST_F(EditStateTest, PanesActOnTheDocumentsOwnWindow) {
  // Cleared so that only the two pane calls below are counted.
  frame.paneDocs.clear();
  EXPECT_TRUE(doc->ShowBottomPane(true));
  EXPECT_TRUE(doc->ShowLeftPane(true));
  // Both calls pass through the frame's per-document methods with this document, not through the
  // frame-wide ShowLeftPane/ShowBottomPane.
  EXPECT_EQ(frame.paneDocs, (std::vector<const CKyraxDoc*>{doc.get(), doc.get()}));
  EXPECT_TRUE(doc->m_bShowBottomPane);

  RecordingView left(DocView::Kind::kLeftPane), other(DocView::Kind::kOther);
  doc->AddView(&left);
  doc->AddView(&other);
  // The redraw and its argument go only to the left-pane view; the view of kind kOther gets
  // nothing.
  doc->RedrawLeftPane(7);
  EXPECT_EQ(left.commands, (std::vector<std::pair<unsigned, int>>{{CKyraxDoc::kCmdRedraw, 7}}));
  EXPECT_TRUE(other.commands.empty());
  EXPECT_EQ(doc->GetBoardView(), nullptr);
  // With the left pane hidden, RedrawLeftPane reaches no view, so the left view's command count
  // stays 1.
  doc->ShowLeftPane(false);
  doc->RedrawLeftPane(8);
  EXPECT_EQ(left.commands.size(), 1u);
  doc->RemoveView(&left);
  doc->RemoveView(&other);
}

TEST_F(EditStateTest, LayerUseCountsDrawnItemsAndPadsPerLayerWithTotals) {
  // Two points of the current net on layer 2. Index 2 of the counts holds that layer's uses and
  // index 0 the total over all layers.
  doc->m_pNets->AddTrackPointToCurNet(0, 0, 2, 1);
  doc->m_pNets->AddTrackPointToCurNet(100000, 0, 2, 1);
  doc->CountLayerUse();
  EXPECT_EQ(doc->m_aLayerUseA[2], 2);
  EXPECT_EQ(doc->m_aLayerUseA[0], 2);
  EXPECT_EQ(doc->GetLayerUseCount(2), 2);
  EXPECT_EQ(doc->GetLayerUseCount(1), 0);
  // A layer number past the table reads as 0 rather than failing.
  EXPECT_EQ(doc->GetLayerUseCount(99), 0);
}

// ---------------------------------------------------------------------------------------------
// Work layer and layer order

TEST_F(EditStateTest, ChoosingALayerWorksOnRecordZeroNamedCustom) {
  ASSERT_EQ(doc->m_pDisplaySets->GetJob(0)->m_nCurRecord, 1);  // "Copper on Top": 1, 26
  // Record 1 is copied into record 0, which is named "Custom" and becomes current; 21 is appended
  // to its order (1, 26) and becomes the work layer.
  EXPECT_TRUE(doc->SetCurLayer(21));
  const COutput& job = *doc->m_pDisplaySets->GetJob(0);
  EXPECT_EQ(job.m_nCurRecord, 0);
  EXPECT_EQ(CurRecord().m_strName, "Custom");
  EXPECT_EQ(Order(), (std::vector<int>{1, 26, 21}));
  EXPECT_EQ(doc->GetCurLayer(), 21);
  EXPECT_EQ(doc->m_pLayers->GetWorkLayer(), 21);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditStateTest, DigitKeysReorderAndZeroClears) {
  doc->SetCurLayer(7);
  doc->SetCurLayer(3);
  EXPECT_EQ(Order(), (std::vector<int>{1, 26, 7, 3}));
  // The digit for a layer already in the order moves it to the end: 1, 26, 7, 3 becomes 1, 26, 3,
  // 7.
  EXPECT_TRUE(doc->SetCurLayerByKey('7', false, false));
  EXPECT_EQ(Order(), (std::vector<int>{1, 26, 3, 7}));

  // '0' empties the order and leaves no current layer (0).
  EXPECT_TRUE(doc->SetCurLayerByKey('0', false, false));
  EXPECT_TRUE(Order().empty());
  EXPECT_EQ(doc->GetCurLayer(), 0);
  // With holes always visible, clearing keeps 26, the drill layer, in the order.
  doc->SetHolesAlwaysVisible(true);
  doc->SetCurLayer(5);
  doc->SetCurLayerByKey('0', false, false);
  EXPECT_EQ(Order(), std::vector<int>{26});
}

TEST_F(EditStateTest, DigitKeysMapToLayersWithShiftAndCtrl) {
  struct Case {
    int key;
    bool shift, ctrl;
    int layer;
  };
  // Plain digits 1–9 give their layer; Shift adds 10 and Ctrl adds 20 (both add 30), with '0'
  // counting as 0, so Shift+'0' is 10 and Shift+Ctrl+'5' would be 35, which is refused.
  const Case cases[] = {{'1', false, false, 1}, {'9', false, false, 9}, {'1', true, false, 11},
                        {'0', true, false, 10}, {'1', false, true, 21}, {'0', false, true, 20},
                        {'0', true, true, 30},  {'5', true, true, 0}};
  for (const Case& c : cases) {
    const bool ok = doc->SetCurLayerByKey(c.key, c.shift, c.ctrl);
    if (c.layer == 0) {
      EXPECT_FALSE(ok) << "35 is past the table";
      continue;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc->GetCurLayer(), c.layer) << static_cast<char>(c.key) << c.shift << c.ctrl;
  }
}

TEST_F(EditStateTest, DisabledAndOutOfRangeLayersAreRefused) {
  // 31 is out of range and refused, as is disabled layer 5; the work layer stays at 1, the one the
  // design started with.
  EXPECT_FALSE(doc->SetCurLayer(31));
  doc->m_pLayers->GetLayer(5)->SetEnabled(false);
  EXPECT_FALSE(doc->SetCurLayer(5));
  EXPECT_EQ(doc->GetCurLayer(), 1);
}

TEST_F(EditStateTest, ALayerOfTheOtherKindSwitchesLineAndTrackToolsOnlyWhenReady) {
  doc->SetCurLayer(21);
  // A line tool on layer 21; switching to copper layer 2 changes it to the track-adding tool.
  doc->SetTool(CKyraxDoc::kToolLinesDraw);
  doc->SetCurLayer(2);
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolTracksAdd);
  EXPECT_EQ(doc->GetCurLayer(), 2);

  doc->SetTool(CKyraxDoc::kToolLinesEdit);
  // In edit state 2, ApplyWorkLayer is refused outright: neither the tool nor the layer changes.
  doc->SetEditState(2);
  doc->ApplyWorkLayer(1);
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolLinesEdit);
  EXPECT_EQ(doc->GetCurLayer(), 2);  // changed nothing at all

  doc->SetTool(CKyraxDoc::kToolTracksEdit);
  // The track-editing tool on non-copper layer 22 becomes the line-editing tool, the reverse of
  // the switch above.
  doc->ApplyWorkLayer(22);
  EXPECT_EQ(doc->GetTool(), CKyraxDoc::kToolLinesEdit);
  EXPECT_EQ(doc->GetCurLayer(), 22);
  doc->ApplyWorkLayer(26);  // the drill layer is never the work layer
  EXPECT_EQ(doc->GetCurLayer(), 22);
}

TEST_F(EditStateTest, SelectableLayersFollowTheOrderOrTheWorkLayer) {
  // The frame must report the layer combo, or the document has no box to refill.
  frame.combos = {ComboKind::Layer};
  doc->SetCurLayer(21);  // order 1, 26, 21
  // Each layer n in the order sets bit n-1: layers 1, 26 and 21 give bits 0, 25 and 20.
  EXPECT_EQ(doc->m_nSelectableLayers, (1u << 0) | (1u << 25) | (1u << 20));
  doc->m_bOnlyAtWorkLayer = true;
  doc->UpdateLayerMask();
  EXPECT_EQ(doc->m_nSelectableLayers, 1u << 20);
  // With no work layer (0), every layer is selectable even while only-at-work-layer is on.
  doc->SetCurLayer(0);
  EXPECT_EQ(doc->m_nSelectableLayers, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Combo boxes

TEST_F(EditStateTest, LayerComboListsEnabledLayersMarksShownOnesAndKeepsTheLayerNumber) {
  frame.combos = {ComboKind::Layer};
  doc->m_pLayers->GetLayer(3)->SetEnabled(false);
  doc->SetCurLayer(21);
  // The last fill of the layer combo; each entry's value is its layer number, not its position.
  const auto& [entries, selected] = frame.comboFills.at(ComboKind::Layer);
  ASSERT_FALSE(entries.empty());
  // Layer 1 is in the order and so is shown, which adds "*" to its name; layer 2 is not visible
  // and has no mark.
  EXPECT_EQ(entries[0], (ComboEntry{doc->m_pLayers->GetLayerName(1) + "*", 1}));
  EXPECT_EQ(entries[1].value, 2);
  EXPECT_EQ(entries[2].value, 4);  // layer 3 is not enabled
  EXPECT_EQ(entries[static_cast<size_t>(selected)].value, 21);
  EXPECT_FALSE(doc->m_pLayers->IsLayerVisible(2));
}

TEST_F(EditStateTest, PenComboOnCopperListsTheNetsWidthsAndChoosesByTableIndex) {
  frame.combos = {ComboKind::Pen};
  CNetArray& nets = *doc->m_pNets;
  const int n = nets.AddNet("CLK");
  CNet& net = *nets.GetNet(n);
  // The range is 0.5–1.0 mm (50000–100000 units); the net's current width of 0.2 mm (20000 units)
  // lies outside it.
  net.SetMinWidth(50000);
  net.SetMaxWidth(100000);
  nets.SetCurNet(n);
  doc->SetCurLayer(1);

  int selected = -1;
  const std::vector<ComboEntry> entries = doc->GetPenComboEntries(&selected);
  ASSERT_FALSE(entries.empty());
  const CNet& net0 = *nets.GetNet(0);
  // The net's own width (0.2 mm, outside the range set after it) is shown last, as what a track gets; choosing it
  // changes nothing. The table's widths listed lie within the range.
  ASSERT_EQ(entries.back().value, -1);
  EXPECT_EQ(entries.back().text, "0.200 mm");
  EXPECT_EQ(selected, static_cast<int>(entries.size()) - 1);
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const int width = net0.GetPenWidth(entries[i].value);
    EXPECT_GE(width, 50000);
    EXPECT_LE(width, 100000);
  }
  // Narrower widths come first in the table: the entry's position is not its index.
  EXPECT_GT(entries[0].value, 1);

  // Choosing the second entry gives the net that table width. The refilled box then drops the -1
  // entry and selects position 1.
  doc->SetCurPen(entries[1].value);
  EXPECT_EQ(nets.GetNet(n)->GetCurPenWidth(), net0.GetPenWidth(entries[1].value));
  // Now drawn with a width of the table, the box lists the table's alone.
  EXPECT_EQ(frame.comboFills.at(ComboKind::Pen).first, std::vector<ComboEntry>(entries.begin(), entries.end() - 1));
  EXPECT_EQ(frame.comboFills.at(ComboKind::Pen).second, 1);

  // A table index past the end is ignored.
  const int before = nets.GetNet(n)->GetCurPen();
  // The pen count is one past the last table index, so this choice is ignored.
  doc->SetCurPen(net0.GetPenCount());
  EXPECT_EQ(nets.GetNet(n)->GetCurPen(), before);
}

TEST_F(EditStateTest, PenComboOffCopperListsEveryLineWidth) {
  doc->SetCurLayer(21);
  doc->m_pLines->SetCurPen(2);
  int selected = -1;
  const std::vector<ComboEntry> entries = doc->GetPenComboEntries(&selected);
  // Every line pen but index 0 is listed, so entry i holds pen i+1, and current pen 2 is selected
  // at position 1.
  ASSERT_EQ(static_cast<int>(entries.size()), doc->m_pLines->GetPenCount() - 1);
  EXPECT_EQ(entries[0].value, 1);
  EXPECT_EQ(selected, 1);
  doc->SetCurPen(3);
  EXPECT_EQ(doc->GetCurPen(), 3);
}

TEST_F(EditStateTest, CompTextTypeStoresKindPlusOne) {
  // Kind k is stored as k+1: 0 reads back as 1 and 2 as 3.
  doc->SetCompTextType(0);
  EXPECT_EQ(doc->GetCompTextType(), 1);
  doc->SetCompTextType(2);
  EXPECT_EQ(doc->GetCompTextType(), 3);
}

// A sheet that records the page it opens on, forces job 0's current record to at least 5, can cut
// the record list down, and changes the grids it is handed before giving its scripted answer.
class ScriptedConfigSheet : public DesignConfigSheet {
 public:
  bool answer = true;
  int startPage = -1;
  int recordsLeft = -1;  // the sheet deletes records down to this many (-1: none)
  // The grids passed in reach the document only when Run returns true, as the test below shows.
  bool Run(CKyraxDoc& doc, int page, CGridArr& grids) override {
    startPage = page;
    COutput& job = *doc.m_pDisplaySets->GetJob(0);
    job.m_nCurRecord = std::max(job.m_nCurRecord, 5);  // the Display page's own choice
    if (recordsLeft >= 0) job.m_aRecords.resize(static_cast<size_t>(recordsLeft));
    grids.SetSnapStep(0, 12345, 12345);
    return answer;
  }
};

// Cancel leaves the grids alone. OK takes the sheet's grid step 12345. In both cases the record
// chosen before (2) comes back over the sheet's 5, unless record 2 no longer exists.
TEST_F(EditStateTest, DesignConfigurationTakesTheGridsBackOnlyOnOkAndKeepsTheRecordChoice) {
  ScriptedConfigSheet sheet;
  env.designConfig = &sheet;
  auto d = MakeDoc();
  COutput& job = *d->m_pDisplaySets->GetJob(0);
  job.m_nCurRecord = 2;
  double x = 0, y = 0;

  sheet.answer = false;
  EXPECT_FALSE(d->DesignConfiguration(2));
  EXPECT_EQ(sheet.startPage, 2);
  d->m_pGrids->GetSnapStep(0, &x, &y);
  EXPECT_NE(x, 12345.0);
  EXPECT_EQ(job.m_nCurRecord, 2);

  sheet.answer = true;
  EXPECT_TRUE(d->DesignConfiguration(0));
  d->m_pGrids->GetSnapStep(0, &x, &y);
  EXPECT_EQ(x, 12345.0);
  EXPECT_EQ(job.m_nCurRecord, 2);

  sheet.recordsLeft = 2;  // record 2 is gone: the sheet's choice stays
  d->DesignConfiguration(0);
  EXPECT_EQ(job.m_nCurRecord, 5);
}

TEST_F(EditStateTest, DeleteUnusedNetsDropsEmptyNetsAndRefillsTheNetCombo) {
  CNetArray& nets = *doc->m_pNets;
  nets.AddNet("EMPTY");
  const int used = nets.AddNet("USED");
  // A track point keeps USED from counting as empty, so only EMPTY (index 1) is dropped and USED
  // moves down to index 1.
  nets.GetNet(used)->AddTrackPoint(0, 0, 1, 0);
  nets.SetCurNet(used);
  frame.netComboFills.clear();
  doc->DeleteUnusedNets();
  ASSERT_EQ(nets.GetSize(), 2);
  EXPECT_EQ(nets.GetNetName(1), "USED");
  // The current net falls back to 0 and the refilled combo holds the two remaining names with
  // index 0 selected.
  EXPECT_EQ(nets.GetCurNetIndex(), 0);
  ASSERT_FALSE(frame.netComboFills.empty());
  EXPECT_EQ(frame.netComboFills.back().first.size(), 2u);
  EXPECT_EQ(frame.netComboFills.back().second, 0);
}

// "At rest" (IsAtRest) is the one answer to whether the design holds anything half-done. A test of the ready state
// alone is a tool's own state machine or a rule of the ready state (a band selection is no longer ready, and stands
// on the filter it was made with): each says which in a word beside it, so that a rest question asked by hand stands
// out.
std::vector<std::string> BareReadyTests(const std::map<std::string, std::string>& raw) {
  // Matches IsEditState(kEditReady), with or without a qualifier, or GetEditState() == 1; the \b
  // keeps "== 10" from matching.
  static const std::regex ready(R"(IsEditState\(\s*(\w+::)?kEditReady\s*\)|GetEditState\(\)\s*==\s*1\b)");
  // The marker that excuses a line, allowed on the line itself or on the line above.
  static const std::regex why(R"(// ready alone: \w+)");
  std::vector<std::string> bare;
  for (const auto& [file, text] : raw) {
    std::istringstream lines(text);
    std::string previous;
    int number = 0;
    // The loop's third clause keeps the last line read in previous, so a marker above a test still
    // excuses it.
    for (std::string line; std::getline(lines, line); previous = line) {
      ++number;
      // The plain find skips the regex on most lines; line numbers start at 1, as in an editor.
      if (line.find("EditState") != std::string::npos && std::regex_search(line, ready) &&
          !std::regex_search(line, why) && !std::regex_search(previous, why))
        bare.push_back(file + ":" + std::to_string(number));
    }
  }
  return bare;
}

TEST(ReadyStateTests, EachTestOfTheReadyStateAloneSaysWhy) {
  // Runs only where source scans are built in; elsewhere the test is skipped.
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  // Sources are read from the parent folder of KYRAX_SOURCE_DATA_DIR, with each ProgramSources
  // path relative to it.
  const std::filesystem::path root = std::filesystem::path(KYRAX_SOURCE_DATA_DIR).parent_path();
  std::map<std::string, std::string> raw;
  // The blanked text from the scan is ignored: the raw file is read again, so comments and markers
  // stay visible to the regexes.
  for (const auto& [file, blanked] : source_tree::ProgramSources()) {
    std::ifstream in(root / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    raw[file] = text.str();
  }
  // The checks below append lines to this file, so it must be among the sources scanned.
  ASSERT_TRUE(raw.count("view/KyraxView.cpp"));
  EXPECT_EQ(BareReadyTests(raw), std::vector<std::string>{});
  // One more by hand, without its word, is found; with it, it is not.
  for (const auto& [line, found] : {std::pair<std::string, bool>{"  if (doc_.IsEditState(kEditReady)) Backup();", true},
                                    {"  if (doc.GetEditState() == 1) return;", true},
                                    {"  if (doc_.IsEditState(kEditReady)) Redraw();  // ready alone: machine", false}}) {
    // A fresh copy for each line, so every case adds exactly one line, and a found line yields
    // exactly one report.
    std::map<std::string, std::string> changed = raw;
    changed["view/KyraxView.cpp"] += "\n" + line + "\n";
    EXPECT_EQ(BareReadyTests(changed).size(), found ? 1u : 0u) << line;
  }
}

}  // namespace edit_state_test
