/*
 * Tests the toolbar that follows the current tool. ChooseToolbarLayout picks a layout from a tool
 * id and whether a shape is being edited, and BuildToolbarItems turns that layout and tool into
 * buttons, separators and combo placeholders. ContextToolbar::Update rebuilds its items from a
 * document's tool and records which combos that rebuild destroyed. GetComboInfo and
 * ComboKindOfControl map between combo kinds, their commands and their controls.
 */
#include "view/ContextToolbar.h"

#include <gtest/gtest.h>

#include "core/CommandIds.h"

namespace context_toolbar_test {

using Kind = ToolbarItem::Kind;

// Keeps the combos' kinds in toolbar order, skipping buttons and separators, so a row checks the
// order of the combos as well as which ones there are.
std::vector<ComboKind> CombosOf(const std::vector<ToolbarItem>& items) {
  std::vector<ComboKind> kinds;
  for (const ToolbarItem& item : items)
    if (item.kind == Kind::Combo) kinds.push_back(item.combo);
  return kinds;
}

// One tool can land in different layouts: ID_LINES_CHANGE_WIDTH gets Lines with a pen combo (16
// items) in a design, but ShapeEdit with only the layer combo (13 items) in a shape.
TEST(ContextToolbar, EachToolGetsItsLayoutItemCountAndCombos) {
  struct Row {
    unsigned tool;
    bool shapeEdit;
    ToolbarLayout layout;
    size_t count;
    std::vector<ComboKind> combos;
  } rows[] = {
      {ID_VIEW_IDLE, false, ToolbarLayout::Default, 16, {ComboKind::Layer}},
      {ID_COMP_MOVE_ROTATE, false, ToolbarLayout::Default, 16, {ComboKind::Layer}},
      {ID_PLANES_DELETE, false, ToolbarLayout::Default, 16, {ComboKind::Layer}},  // a button of planes, not a planes tool
      {ID_TRACKS_ADD_REMOVE_VIA, false, ToolbarLayout::Pads, 18, {ComboKind::Layer, ComboKind::PadStack}},
      {ID_PADS_ADD_MANUALLY, false, ToolbarLayout::Pads, 18, {ComboKind::Layer, ComboKind::PadStack}},
      {ID_LINES_ADD_COILS, false, ToolbarLayout::Lines, 16, {ComboKind::Layer, ComboKind::Pen}},
      {ID_LINES_CHANGE_WIDTH, false, ToolbarLayout::Lines, 16, {ComboKind::Layer, ComboKind::Pen}},
      {ID_NETLIST_CONNECT_PINS, false, ToolbarLayout::Connect, 20, {ComboKind::Layer, ComboKind::Net}},
      {ID_TRACKS_ADD, false, ToolbarLayout::Tracks, 20, {ComboKind::Layer, ComboKind::Pen}},
      {ID_BOARD_SELECTION_TOOL, false, ToolbarLayout::Select, 29, {ComboKind::Layer}},
      {32945, false, ToolbarLayout::Planes, 29, {ComboKind::Layer, ComboKind::Plane}},
      {ID_PLANES_ADD_FULL_BOARD, false, ToolbarLayout::Planes, 29, {ComboKind::Layer, ComboKind::Plane}},
      {ID_VIEW_IDLE, true, ToolbarLayout::ShapeEdit, 13, {ComboKind::Layer}},
      {ID_LINES_ADD, true, ToolbarLayout::ShapeEdit, 14, {ComboKind::Layer, ComboKind::Pen}},
      {ID_LINES_CHANGE_WIDTH, true, ToolbarLayout::ShapeEdit, 13, {ComboKind::Layer}},  // no pen combo here
      {ID_PADS_SET_ORDER, true, ToolbarLayout::ShapeEdit, 14, {ComboKind::Layer, ComboKind::PadStack}},
      {ID_BOARD_SELECTION_TOOL, true, ToolbarLayout::ShapeEdit, 17, {ComboKind::Layer}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << row.tool << (row.shapeEdit ? " shape edit" : ""));
    // The layout is compared by name, so a failing row prints readable names rather than enum
    // values.
    const ToolbarLayout layout = ChooseToolbarLayout(row.tool, row.shapeEdit);
    EXPECT_EQ(ToolbarLayoutName(layout), std::string(ToolbarLayoutName(row.layout)));
    // The tool is passed again because the count depends on it within one layout: ShapeEdit gives
    // 13, 14 or 17 items.
    const std::vector<ToolbarItem> items = BuildToolbarItems(layout, row.tool);
    EXPECT_EQ(items.size(), row.count);
    EXPECT_EQ(CombosOf(items), row.combos);
    // Design layouts start with Open; a shape being edited has neither Open nor Save.
    const bool hasOpen = items.front().id == ID_FILE_OPEN;
    EXPECT_EQ(hasOpen, !row.shapeEdit);
    for (const ToolbarItem& item : items) {
      if (item.kind == Kind::Button) {
        // Every button has an image index of 0 or more; combos carry -1 instead (see the Planes
        // placeholders below).
        EXPECT_GE(item.image, 0) << item.id;
        if (row.shapeEdit) {
          EXPECT_NE(item.id, ID_FILE_SAVE);
        }
      }
      // Every separator in every layout is 8 wide.
      if (item.kind == Kind::Separator) {
        EXPECT_EQ(item.width, 8);
      }
    }
  }
}

TEST(ContextToolbar, PlanesLayoutAndComboPlaceholders) {
  const auto items = BuildToolbarItems(ToolbarLayout::Planes, 32931);
  ASSERT_EQ(items.size(), 29u);
  // The combo placeholders sit at fixed places in the Planes layout, each with its own width: 180
  // for layers, 200 for planes.
  EXPECT_EQ(items[21], (ToolbarItem{Kind::Combo, IDC_LAYER_COMBO, -1, 180, ComboKind::Layer}));
  EXPECT_EQ(items[23], (ToolbarItem{Kind::Combo, IDC_PLANE_COMBO, -1, 200, ComboKind::Plane}));
  EXPECT_EQ(items[26].id, ID_PLANES_MOVE_SEEDPOINT);
  EXPECT_EQ(items[26].image, 20);
  EXPECT_EQ(items[28].id, ID_PLANES_PROPERTIES);
  EXPECT_EQ(items[28].image, 21);
  // A shape-edit layout whose layer combo could not be made ends there.
  EXPECT_EQ(BuildToolbarItems(ToolbarLayout::ShapeEdit, ID_BOARD_SELECTION_TOOL, false).size(), 12u);

  // Choosing in a combo sends the command given here; the pad stack list is kept sorted.
  EXPECT_EQ(GetComboInfo(ComboKind::Net).command, ID_SELECT_NET);
  EXPECT_EQ(GetComboInfo(ComboKind::Plane).command, ID_PLANES_SELECT);
  EXPECT_TRUE(GetComboInfo(ComboKind::PadStack).sorted);
  EXPECT_EQ(ComboKindOfControl(IDC_PEN_COMBO), ComboKind::Pen);
  // A control that is no combo maps to None rather than failing.
  EXPECT_EQ(ComboKindOfControl(ID_FILE_OPEN), ComboKind::None);
}

TEST(ContextToolbar, RebuildsDestroyTheOldCombosAndNoDesignKeepsThem) {
  ContextToolbar bar;
  // A new bar is hidden and holds a single item.
  EXPECT_FALSE(bar.IsShown());
  ASSERT_EQ(bar.GetItems().size(), 1u);

  ContextToolbar::Doc track{ID_TRACKS_ADD, false};
  bar.Update(&track);
  EXPECT_TRUE(bar.IsShown());
  EXPECT_TRUE(bar.HasCombo(ComboKind::Pen));

  ContextToolbar::Doc select{ID_BOARD_SELECTION_TOOL, false};
  bar.Update(&select);
  EXPECT_FALSE(bar.HasCombo(ComboKind::Pen));  // the pen combo is gone: reachable as none
  // Going from Tracks to Select destroys both old combos, Layer included, although the new layout
  // has a layer combo too: it is made again, not kept.
  EXPECT_EQ(bar.DestroyedByLastUpdate(), (std::vector<ComboKind>{ComboKind::Layer, ComboKind::Pen}));
  EXPECT_FALSE(bar.HasCombo(ComboKind::None));

  // With no design the bar shows only Open and destroys nothing, yet still holds the Layer combo.
  bar.Update(nullptr);  // the design closed
  EXPECT_FALSE(bar.IsShown());
  EXPECT_EQ(bar.GetItems(), (std::vector<ToolbarItem>{{Kind::Button, ID_FILE_OPEN, 0, 0, ComboKind::None}}));
  EXPECT_TRUE(bar.HasCombo(ComboKind::Layer));
  EXPECT_TRUE(bar.DestroyedByLastUpdate().empty());

  ContextToolbar::Doc planes{ID_PLANES_EDIT, false};
  bar.Update(&planes);
  // The next design's rebuild destroys that kept Layer combo.
  EXPECT_EQ(bar.DestroyedByLastUpdate(), std::vector<ComboKind>{ComboKind::Layer});
  EXPECT_TRUE(bar.HasCombo(ComboKind::Plane));
}

}  // namespace context_toolbar_test
