// The board view hands clicks, moves, keys, characters, context menus and End Mode to the family
// that owns the current tool, and runs the tools no family owns itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace tool_dispatch_test {

class RecordingHost : public QuietViewHost {
 public:
  int contextMenus = 0;
  void OpenContextMenu() override { ++contextMenus; }
  std::vector<std::string> reports;
  std::vector<unsigned> commands;
  void Report(const std::string& m) override { reports.push_back(m); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
};

// Writes every call it gets into a shared log, tagged with its family's name.
class RecordingTool : public ToolHandler {
 public:
  RecordingTool(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void OnSpaceBarDown(ToolView&) override { log_.push_back(name_ + " click"); }
  void OnMouseMove(ToolView&, KeyMods) override { log_.push_back(name_ + " move"); }
  void OnKeyDown(ToolView&, int vk, KeyMods) override { log_.push_back(name_ + " key " + std::to_string(vk)); }
  void OnChar(ToolView&, int c) override { log_.push_back(name_ + " char " + std::string(1, static_cast<char>(c))); }
  bool OnCharFirst(ToolView&, int c) override {
    log_.push_back(name_ + " first " + std::string(1, static_cast<char>(c)));
    return c == 'w';
  }
  void OnContextMenu(ToolView&, ToolMenu& menu) override {
    log_.push_back(name_ + " menu");
    menu.ModifyItem(0, ID_LINES_ADD);
    menu.AppendItem(ID_LINES_EDIT);
  }
  void EndMode(ToolView& view) override {
    log_.push_back(name_ + " end");
    // An end step that returns to the idle tool must not come back into itself.
    view.SetMode(ID_VIEW_IDLE);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ToolDispatchTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    view = std::make_unique<CKyraxView>(*doc, host);
    view->OnSize(400, 300, 800, 600);
    for (auto [family, name] : {std::pair{ToolFamily::kComponents, "comp"}, std::pair{ToolFamily::kTracks, "track"},
                                std::pair{ToolFamily::kLines, "line"}, std::pair{ToolFamily::kPads, "pad"},
                                std::pair{ToolFamily::kTexts, "text"}, std::pair{ToolFamily::kSwap, "swap"},
                                std::pair{ToolFamily::kVia, "via"}})
      view->SetToolHandler(family, std::make_unique<RecordingTool>(name, log));
  }
  void Click() {
    view->OnLButtonDown(0, 0, {});
    view->OnLButtonUp(0, 0, {});
  }
  std::string Last() const { return log.empty() ? std::string() : log.back(); }

  RecordingHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  std::vector<std::string> log;
};

TEST(ToolFamilies, EveryToolIdHasItsOwner) {
  using F = ToolFamily;
  const std::pair<unsigned, F> cases[] = {
      {ID_COMP_ADD, F::kComponents},       {ID_COMP_SNAP_TO_GRID, F::kComponents}, {ID_COMP_MOVE_ROTATE_TEXT, F::kComponents},
      {ID_COMP_MOVE_CIRCULAR, F::kNone},   {ID_TRACKS_ADD, F::kTracks},            {ID_TRACKS_ADD_RECTANGLES, F::kTracks},
      {ID_TRACKS_DELETE_SEGMENTS, F::kTracks}, {32909, F::kNone},                  {ID_LINES_ADD_COILS, F::kLines},
      {ID_LINES_EDIT, F::kLines},          {32873, F::kNone},                      {32877, F::kNone},
      {ID_LINES_DELETE_SEGMENTS, F::kLines}, {ID_PADS_ADD_MANUALLY, F::kPads},     {ID_PADS_SET_ORDER, F::kPads},
      {ID_BOARD_PLACE_TEXT, F::kTexts},    {ID_BOARD_EDIT_TEXT, F::kTexts},        {ID_PLANES_EDIT, F::kPlanes},
      {ID_PLANES_ADD_CIRCLE, F::kPlaneBands}, {ID_PLANES_DELETE, F::kNone},        {ID_TRACKS_ADD_REMOVE_VIA, F::kVia},
      {33029, F::kSwap},                   {ID_NETLIST_CONNECT_PINS, F::kConnectPins},
      {ID_TOOLS_ROUTE_MANUAL, F::kRouteManual}, {ID_VIEW_IDLE, F::kNone},          {ID_BOARD_SELECTION_TOOL, F::kNone},
  };
  for (const auto& [id, family] : cases) EXPECT_EQ(CKyraxView::FamilyOf(id), family) << id;
}

TEST_F(ToolDispatchTest, EventsReachTheOwnerOfTheCurrentTool) {
  doc->SetTool(ID_LINES_ADD);
  Click();
  EXPECT_EQ(Last(), "line click");
  view->OnKeyDown(0x2E, {});
  EXPECT_EQ(Last(), "line key 46");
  view->OnChar('x', {});
  EXPECT_EQ(Last(), "line char x");
  // A move that changes the snapped cursor reaches the tool.
  view->OnKeyDown(0x27, {});  // cursor right: the view steps the cursor and dispatches the move
  EXPECT_EQ(Last(), "line move");

  doc->SetTool(ID_BOARD_EDIT_TEXT);
  Click();
  EXPECT_EQ(Last(), "text click");
  doc->SetTool(ID_COMP_MOVE_ROTATE);
  Click();
  EXPECT_EQ(Last(), "comp click");
  doc->SetTool(ID_PADS_COPY);
  Click();
  EXPECT_EQ(Last(), "pad click");
  doc->SetTool(33029);
  view->OnChar(' ', {});  // the space bar clicks in the pin swap tool
  view->OnKeyUp(0x20, {});
  EXPECT_EQ(Last(), "swap click");
}

TEST_F(ToolDispatchTest, TrackShapeToolsTakeNoCharacters) {
  doc->SetTool(ID_TRACKS_ADD_CIRCLES);
  view->OnChar('w', {});
  EXPECT_TRUE(log.empty());
  doc->SetTool(ID_TRACKS_ADD);
  view->OnChar('w', {});
  EXPECT_EQ(Last(), "track first w");
}

TEST_F(ToolDispatchTest, AClickNoToolTakesIsReported) {
  view->SetToolHandler(ToolFamily::kTexts, nullptr);
  doc->SetTool(ID_BOARD_PLACE_TEXT);
  Click();
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0], "OnSpaceBarDown::NotSupported Action!");
  doc->SetTool(ID_VIEW_IDLE);
  Click();
  EXPECT_EQ(host.reports.size(), 1u);
  // A second press while the first still holds the capture is ignored.
  doc->SetTool(ID_LINES_ADD);
  view->OnLButtonDown(0, 0, {});
  view->OnLButtonDown(0, 0, {});
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ToolDispatchTest, EndModeGoesToTheOwnerOrActsAsEscape) {
  doc->SetTool(ID_LINES_EDIT);
  view->EndMode();
  EXPECT_EQ(log, (std::vector<std::string>{"line end"}));
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));

  // The via tool has no end step of its own: Escape returns to the idle tool.
  log.clear();
  doc->SetTool(ID_TRACKS_ADD_REMOVE_VIA);
  view->EndMode();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));

  // The selection tool at rest goes back to the idle tool.
  doc->SetTool(ID_BOARD_SELECTION_TOOL);
  view->EndMode();
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));
}

TEST_F(ToolDispatchTest, ChoosingAToolWithASelectionEndsTheStepFirst) {
  doc->SetTool(ID_LINES_EDIT);
  doc->SelectAll(true);
  if (doc->GetSelCount() == 0) GTEST_SKIP() << "the fixture has nothing to select";
  view->SetMode(ID_TRACKS_ADD);
  EXPECT_EQ(log.front(), "line end");
  EXPECT_TRUE(doc->IsTool(ID_TRACKS_ADD));
  EXPECT_EQ(doc->GetSelCount(), 0);
}

TEST_F(ToolDispatchTest, OwnersFillTheContextMenu) {
  doc->SetTool(ID_PADS_MOVE_ROTATE);
  const std::vector<unsigned> items = view->ContextMenuItems();
  EXPECT_EQ(Last(), "pad menu");
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], ID_LINES_ADD);
  EXPECT_EQ(items[2], ID_LINES_EDIT);
  EXPECT_EQ(items.back(), ID_VIEW_ZOOM_ALL);

  // A track shape tool fills nothing: the menu of any other tool.
  log.clear();
  doc->SetTool(ID_TRACKS_ADD_ELLIPSES);
  const std::vector<unsigned> other = view->ContextMenuItems();
  EXPECT_TRUE(log.empty());
  EXPECT_NE(other[0], ID_EDIT_END_MODE);
}

TEST_F(ToolDispatchTest, ViewRunsItsOwnTools) {
  // Escape in the via tool chooses the idle tool; the key never reaches the via family.
  doc->SetTool(ID_TRACKS_ADD_REMOVE_VIA);
  view->OnKeyDown(0x1B, {});
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));
  EXPECT_TRUE(log.empty());
  // "/" opens the context menu in any tool, before the tool sees the character.
  doc->SetTool(ID_LINES_ADD);
  view->OnChar('/', {});
  EXPECT_EQ(host.contextMenus, 1);
  EXPECT_TRUE(log.empty());
  // "+" in Connect Pins to Nets asks for a new net.
  doc->SetTool(ID_NETLIST_CONNECT_PINS);
  view->OnChar('+', {});
  EXPECT_EQ(host.commands, (std::vector<unsigned>{ID_NETLIST_ADD_NET}));
  // The plane band tools drag a rubber band from a click.
  doc->SetTool(ID_PLANES_ADD_RECTANGLE);
  view->OnLButtonDown(0, 0, {});
  EXPECT_TRUE(doc->IsEditState(CKyraxView::kEditBand));
}

}  // namespace tool_dispatch_test
