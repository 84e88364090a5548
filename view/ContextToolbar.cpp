/*
 * Decides which toolbar items to show for the current tool. ChooseToolbarLayout maps the tool id
 * and the shape-edit flag to a layout. BuildToolbarItems expands that layout into buttons,
 * separators and combos from shared pieces such as Head and DefaultItems. GetComboInfo supplies
 * each combo's control id and width from one table indexed by ComboKind. ContextToolbar::Update
 * ties these together for a document, keeping the built items and recording which combos the
 * rebuild creates and which earlier ones it drops.
 */
#include "view/ContextToolbar.h"

#include <algorithm>
#include <initializer_list>

#include "core/CommandIds.h"
#include "view/MenuTable.h"

namespace {

using Kind = ToolbarItem::Kind;

// A button takes its image from GetToolbarImage and carries width 0. Separators carry
// kToolbarSeparatorWidth and combos their table width, and both use image -1.
ToolbarItem B(unsigned id) { return {Kind::Button, id, GetToolbarImage(id), 0, ComboKind::None}; }
ToolbarItem S() { return {Kind::Separator, 0, -1, kToolbarSeparatorWidth, ComboKind::None}; }
ToolbarItem Cb(ComboKind kind) {
  const ComboInfo& combo = GetComboInfo(kind);
  // The item's id is the combo's control id, not a command id; ComboKindOfControl maps it back to
  // the kind.
  return {Kind::Combo, combo.controlId, -1, combo.width, kind};
}

bool In(unsigned tool, std::initializer_list<unsigned> ids) { return std::find(ids.begin(), ids.end(), tool) != ids.end(); }

// Open, Save, S, Undo, Redo, S, Zoom PCB, Zoom Window, S.
std::vector<ToolbarItem> Head() {
  return {B(ID_FILE_OPEN), B(ID_FILE_SAVE), S(), B(ID_EDIT_UNDO), B(ID_EDIT_REDO), S(),
          B(ID_VIEW_ZOOM_ALL), B(ID_VIEW_ZOOM_WINDOW), S()};
}

std::vector<ToolbarItem> DefaultItems() {
  std::vector<ToolbarItem> items = Head();
  // DefaultItems adds the component, track and via tools, the selection tool and the layer combo
  // after Head. Pads, Connect, Tracks and Select all extend this list.
  items.insert(items.end(), {B(ID_COMP_MOVE_ROTATE), B(ID_TRACKS_EDIT), B(ID_TRACKS_ADD_REMOVE_VIA), S(),
                             B(ID_BOARD_SELECTION_TOOL), S(), Cb(ComboKind::Layer)});
  return items;
}

void Append(std::vector<ToolbarItem>& items, std::initializer_list<ToolbarItem> more) {
  items.insert(items.end(), more);
}

std::vector<ToolbarItem> ShapeEditItems(unsigned tool, bool layerComboMade) {
  // Shape editing has no file buttons and always ends its base list with the layer combo. The
  // tool-specific extras come only when layerComboMade is true.
  std::vector<ToolbarItem> items = {B(ID_EDIT_UNDO), B(ID_EDIT_REDO), S(), B(ID_VIEW_ZOOM_ALL), B(ID_VIEW_ZOOM_WINDOW), S(),
                                    B(ID_LINES_ADD), B(ID_PADS_ADD_MANUALLY), S(), B(ID_BOARD_SELECTION_TOOL), S(),
                                    Cb(ComboKind::Layer)};
  if (!layerComboMade) return items;
  items.push_back(S());
  if (In(tool, {ID_LINES_EDIT, ID_LINES_COPY, ID_LINES_DELETE, ID_LINES_ADD, ID_LINES_ADD_CIRCLES, ID_LINES_ADD_ELLIPSES,
                ID_LINES_ADD_RECTANGLES, ID_LINES_ADD_COILS})) {
    items.push_back(Cb(ComboKind::Pen));
  } else if (tool == ID_PADS_ADD_MANUALLY || (tool >= ID_PADS_COPY && tool <= ID_PADS_SET_ORDER)) {
    items.push_back(Cb(ComboKind::PadStack));
  } else if (tool == ID_BOARD_SELECTION_TOOL) {
    Append(items, {B(ID_SELECT_POINTS), B(ID_SELECT_LINES), S(), B(ID_SELECT_PADS)});
  }
  return items;
}

}  // namespace

// Rows are indexed by the ComboKind value, so they must stay in enumerator order: None, Layer,
// Pen, PadStack, Net, Plane.
const ComboInfo& GetComboInfo(ComboKind kind) {
  static const ComboInfo infos[] = {
      {ComboKind::None, 0, 0, 0, false},
      {ComboKind::Layer, IDC_LAYER_COMBO, 180, ID_LAYER_SELECTION, false},
      {ComboKind::Pen, IDC_PEN_COMBO, 150, ID_SELECT_PEN, false},
      {ComboKind::PadStack, IDC_PADSTACK_COMBO, 250, ID_PADSTACK_ARRAY, true},
      {ComboKind::Net, IDC_NET_COMBO, 250, ID_SELECT_NET, false},
      {ComboKind::Plane, IDC_PLANE_COMBO, 200, ID_PLANES_SELECT, false},
  };
  return infos[static_cast<int>(kind)];
}

ComboKind ComboKindOfControl(unsigned controlId) {
  // None is left out of the search, so a control id of 0 never matches its row. An id that no
  // combo uses gives None.
  for (ComboKind kind : {ComboKind::Layer, ComboKind::Pen, ComboKind::PadStack, ComboKind::Net, ComboKind::Plane})
    if (GetComboInfo(kind).controlId == controlId) return kind;
  return ComboKind::None;
}

ToolbarLayout ChooseToolbarLayout(unsigned tool, bool shapeEdit) {
  // Shape editing wins over the tool. After that the first matching group decides, so an id listed
  // in two groups takes the earlier layout.
  if (shapeEdit) return ToolbarLayout::ShapeEdit;
  // The via tool shares the Pads layout with manual pad placement, which appends the pad stack
  // combo to the default items.
  if (In(tool, {ID_TRACKS_ADD_REMOVE_VIA, ID_PADS_ADD_MANUALLY})) return ToolbarLayout::Pads;
  if (In(tool, {ID_LINES_EDIT, ID_LINES_CHANGE_WIDTH, ID_LINES_COPY, ID_LINES_DELETE, ID_LINES_ADD, ID_LINES_ADD_CIRCLES,
                ID_LINES_ADD_ELLIPSES, ID_LINES_ADD_RECTANGLES, ID_LINES_ADD_COILS}))
    return ToolbarLayout::Lines;
  // The plane tools, the plane-edit tools without menu entries (32895, 32930, 32935, 32938,
  // 32945) included; Delete Plane (32936) is not one of them.
  if (In(tool, {32895, 32930, ID_PLANES_ADD_FULL_BOARD, ID_PLANES_ADD_CIRCLE, ID_PLANES_ADD_POLYLINE,
                ID_PLANES_ADD_RECTANGLE, 32935, ID_PLANES_DELETE_ALL, 32938, ID_PLANES_MOVE_SEEDPOINT, ID_PLANES_EDIT,
                ID_PLANES_PROPERTIES, ID_PLANES_REFILL_ALL, ID_PLANES_REFILL_LAYER, 32945}))
    return ToolbarLayout::Planes;
  if (In(tool, {ID_TRACKS_EDIT, ID_TRACKS_CHANGE_WIDTH, ID_TRACKS_COPY, ID_TRACKS_DELETE, ID_TRACKS_ADD_CIRCLES,
                ID_TRACKS_ADD_ELLIPSES, ID_TRACKS_ADD_RECTANGLES, ID_TRACKS_ADD}))
    return ToolbarLayout::Tracks;
  if (tool == ID_NETLIST_CONNECT_PINS) return ToolbarLayout::Connect;
  if (tool == ID_BOARD_SELECTION_TOOL) return ToolbarLayout::Select;
  return ToolbarLayout::Default;
}

// layerComboMade is read only by the ShapeEdit case; every other layout ignores it.
std::vector<ToolbarItem> BuildToolbarItems(ToolbarLayout layout, unsigned tool, bool layerComboMade) {
  std::vector<ToolbarItem> items;
  switch (layout) {
    case ToolbarLayout::NoDesign:
      return {B(ID_FILE_OPEN)};
    case ToolbarLayout::Default:
      return DefaultItems();
    case ToolbarLayout::Lines:
      items = Head();
      Append(items, {B(ID_LINES_EDIT), S(), B(ID_BOARD_SELECTION_TOOL), S(), Cb(ComboKind::Layer), S(), Cb(ComboKind::Pen)});
      return items;
    case ToolbarLayout::Pads:
      items = DefaultItems();
      Append(items, {S(), Cb(ComboKind::PadStack)});
      return items;
    case ToolbarLayout::Connect:
      items = DefaultItems();
      Append(items, {S(), Cb(ComboKind::Net), S(), B(ID_NETLIST_ADD_NET)});
      return items;
    case ToolbarLayout::Tracks:
      items = DefaultItems();
      Append(items, {S(), Cb(ComboKind::Pen), S(), B(ID_SETTINGS_SNAP_TO_GUIDES)});
      return items;
    case ToolbarLayout::Select:
      items = DefaultItems();
      Append(items, {S(), B(ID_SELECT_POINTS), B(ID_SELECT_LINES), B(ID_SELECT_NETS), B(ID_SELECT_BLOCKS), S(),
                     B(ID_SELECT_COMPONENTS), B(ID_SELECT_PADS), B(ID_SELECT_VIAS), B(ID_SELECT_TEXTS),
                     B(ID_SELECT_PLANES), B(ID_SELECT_NON_ELECTRICAL), B(ID_SELECT_ELECTRICAL)});
      return items;
    case ToolbarLayout::Planes:
      // Planes starts from Head and repeats the default tools itself instead of calling
      // DefaultItems. The two separators in a row become two separate items.
      items = Head();
      Append(items, {B(ID_COMP_MOVE_ROTATE), B(ID_TRACKS_EDIT), B(ID_TRACKS_ADD_REMOVE_VIA), S(),
                     B(ID_BOARD_SELECTION_TOOL), S(), B(ID_PLANES_ADD_FULL_BOARD), B(ID_PLANES_ADD_RECTANGLE),
                     B(ID_PLANES_ADD_POLYLINE), B(ID_PLANES_ADD_CIRCLE), S(), S(), Cb(ComboKind::Layer), S(),
                     Cb(ComboKind::Plane), S(), B(ID_PLANES_EDIT), B(ID_PLANES_MOVE_SEEDPOINT), B(ID_PLANES_DELETE),
                     B(ID_PLANES_PROPERTIES)});
      return items;
    case ToolbarLayout::ShapeEdit:
      return ShapeEditItems(tool, layerComboMade);
  }
  // Reached only for a layout value outside the enumerators, and then returns the empty list.
  return items;
}

// Gives each layout a readable name, and an empty string for a value outside the enumerators.
const char* ToolbarLayoutName(ToolbarLayout layout) {
  switch (layout) {
    case ToolbarLayout::NoDesign: return "no design";
    case ToolbarLayout::Default: return "default";
    case ToolbarLayout::Lines: return "lines";
    case ToolbarLayout::Pads: return "pads";
    case ToolbarLayout::Connect: return "connect";
    case ToolbarLayout::Planes: return "planes";
    case ToolbarLayout::Select: return "select";
    case ToolbarLayout::Tracks: return "tracks";
    case ToolbarLayout::ShapeEdit: return "shape edit";
  }
  return "";
}

// destroyed_ starts empty on each call, so it lists only the combos that this rebuild drops.
const std::vector<ToolbarItem>& ContextToolbar::Update(const Doc* doc) {
  destroyed_.clear();
  if (!doc) {
    // Hidden with the Open button alone; the combos stay until the next rebuild with a design.
    shown_ = false;
    // A call without a design leaves combos_ untouched, so HasCombo still answers for the combos
    // of the last design.
    layout_ = ToolbarLayout::NoDesign;
    items_ = BuildToolbarItems(layout_, 0);
    return items_;
  }
  // Every combo that existed is listed as destroyed and cleared, even one the new layout
  // recreates; the loop below marks the ones the new items contain. For example, going from
  // Default to Tracks destroys and recreates Layer and newly creates Pen.
  for (ComboKind kind : {ComboKind::Layer, ComboKind::Net, ComboKind::PadStack, ComboKind::Pen, ComboKind::Plane}) {
    bool& exists = combos_[static_cast<int>(kind)];
    if (exists) destroyed_.push_back(kind);
    exists = false;
  }
  shown_ = true;
  layout_ = ChooseToolbarLayout(doc->tool, doc->shapeEdit);
  items_ = BuildToolbarItems(layout_, doc->tool);
  for (const ToolbarItem& item : items_)
    if (item.kind == ToolbarItem::Kind::Combo) combos_[static_cast<int>(item.combo)] = true;
  return items_;
}

bool ContextToolbar::HasCombo(ComboKind kind) const {
  // None is refused before indexing. For the other kinds the flag is what the last Update with a
  // design recorded.
  return kind != ComboKind::None && combos_[static_cast<int>(kind)];
}

unsigned long ComboHelpContext(ComboKind kind) {
  switch (kind) {
    // Help contexts are 0x10000 plus the command of the matching settings or tool entry. Plane and
    // None have none and fall through to 0.
    case ComboKind::Layer: return 0x10000 + ID_SETTINGS_LAYER;
    case ComboKind::PadStack: return 0x10000 + 32835;  // Settings/Pad
    case ComboKind::Pen: return 0x10000 + ID_SETTINGS_PEN_WIDTH;
    case ComboKind::Net: return 0x10000 + ID_NETLIST_CONNECT_PINS;
    case ComboKind::Plane:
    case ComboKind::None: break;
  }
  return 0;
}
