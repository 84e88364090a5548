/*
 * Holds the program's menu bars, accelerator table and toolbar image map as plain data, and
 * answers lookups over them by command id. The menu bars are trees of MenuItem values built from
 * the small helpers C, S, P and Recent. GetMenuResource builds each bar once into a function-local
 * static, and the shape-edit bar is made by copying popups out of the design bar and editing the
 * copies. FindMenuItem, FindAccelerator and GetToolbarImage search these tables. The text helpers
 * split a menu text at its tab and drop its "&" marks, and CommandPrompt and CommandTip fall back
 * from the string table to that plain menu text.
 */
#include "view/MenuTable.h"

#include <algorithm>
#include <map>

#include "core/CommandIds.h"
#include "core/StringTable.h"

namespace {

using Kind = MenuItem::Kind;

// A command entry: it carries its id and text and no children. The text's tab part is only the key
// hint the entry shows.
MenuItem C(unsigned id, std::string text) { return {Kind::Command, id, std::move(text), {}}; }
// A separator has id 0 and no text, so FindIn and the id lookups never match it.
MenuItem S() { return {Kind::Separator, 0, {}, {}}; }
// A popup has id 0: it is reached through its text, as BuildShapeEditMenu does, and only its
// children carry command ids.
MenuItem P(std::string text, std::vector<MenuItem> items) { return {Kind::Popup, 0, std::move(text), std::move(items)}; }
// The recent-files slot has its own kind, so FindIn never returns it even though it carries
// ID_FILE_MRU_FILE1. The GUI is left to expand it into file entries.
MenuItem Recent() { return {Kind::RecentFiles, ID_FILE_MRU_FILE1, "Recent &Files", {}}; }

// Both bars get the same Help popup. Each call builds a fresh copy, so editing one bar's copy
// cannot change the other's.
MenuItem HelpMenu() {
  return P("&Help", {C(ID_HELP_FINDER, "&Help (User manual)\tF1"), S(), C(ID_HELP_WEBSITE, "&Website Kyrax PCB"),
                     C(ID_HELP_UPDATE_HISTORY, "&Update history"), C(ID_HELP_REMOTE_HELP, "&Remote Help"), S(),
                     C(ID_APP_ABOUT, "&About...")});
}

// The bar shown while no design is open has only File, View and Help. Commands that need a design,
// such as Save or Close, are simply absent from it, rather than being present and disabled.
std::vector<MenuItem> BuildNoDesignMenu() {
  return {
      P("&File", {C(ID_FILE_NEW, "&New\tCtrl+N"), C(ID_FILE_OPEN, "&Open...\tCtrl+O"),
                  P("&Import", {C(ID_FILE_IMPORT_DOS_LMC, "Kyrax &DOS Components (LMC)..."),
                                C(ID_FILE_IMPORT_DOS_BNK, "Kyrax DOS Components (&BNK)..."),
                                C(ID_FILE_IMPORT_DOS_PROJECT, "Kyrax DOS &Project (CNF+PLY+CMP)..."),
                                C(ID_FILE_IMPORT_LMC_DRAWING, "Kyrax DOS Drawing &LMC..."),
                                C(ID_FILE_IMPORT_DOS_LAY, "Kyrax DOS Drawing LA&Y...")}),
                  C(ID_FILE_OPEN_BACKUP_FRAME, "Open &Backup..."), S(),
                  C(ID_FILE_USER_CONFIGURATION, "&User Configuration..."), S(),
                  C(ID_FILE_PRINT_SETUP, "P&rint Setup..."), S(), Recent(), S(), C(ID_APP_EXIT, "E&xit")}),
      P("&View", {C(ID_VIEW_TOOLBAR, "&Toolbar"), C(ID_VIEW_STATUS_BAR, "&Status Bar")}),
      HelpMenu(),
  };
}

// The bar shown while a design is open. Key hints after a tab, such as "\tZ W" or "\tI", bind
// nothing here; only the entries of Accelerators are turned into an accelerator table.
std::vector<MenuItem> BuildDesignMenu() {
  return {
      P("&File",
        {C(ID_FILE_NEW, "&New\tCtrl+N"), C(ID_FILE_OPEN, "&Open...\tCtrl+O"), C(ID_FILE_CLOSE, "&Close"),
         C(ID_FILE_SAVE, "&Save\tCtrl+S"), C(ID_FILE_SAVE_AS, "Save &As..."), S(),
         C(ID_FILE_OPEN_BACKUP, "Open &Backup..."), C(ID_FILE_OPEN_INFOFILES, "Open Infofi&les"), S(),
         P("&Import", {C(ID_FILE_IMPORT_DXF, "Autodesk D&XF to Shapes Library..."),
                       C(ID_FILE_IMPORT_DOS_LMC, "Kyrax &DOS Components (LMC)..."),
                       C(ID_FILE_IMPORT_DOS_BNK, "Kyrax DOS Components (&BNK)..."),
                       C(ID_FILE_IMPORT_DOS_PROJECT, "Kyrax DOS &Project PLY/CNF/CMP..."),
                       C(ID_FILE_IMPORT_LMC_DRAWING, "Kyrax DOS Drawing &LMC..."),
                       C(ID_FILE_IMPORT_DOS_LAY, "Kyrax DOS Drawing LA&Y...")}),
         P("&Export", {C(ID_FILE_EXPORT_NETNAMES, "&Components Netnames"),
                       C(ID_FILE_EXPORT_ASSEMBLY_MACHINE, "&Assembly list (Machine)"),
                       C(ID_FILE_EXPORT_ASSEMBLY_MANUAL, "Assembly list (Ma&nual Placing)"),
                       C(ID_FILE_EXPORT_BOM, "&Bill of Materials...")}),
         C(ID_FILE_OUTPUT, "Ou&tput..."), S(), C(ID_FILE_PRINT, "&Print...\tCtrl+P"),
         C(ID_FILE_PRINT_PREVIEW, "Print Pre&view"), C(ID_FILE_PRINT_TO_FILE, "Print to P&DF File..."),
         C(ID_FILE_PRINT_SETUP, "P&rint Setup..."),
         C(ID_FILE_SEND_MAIL, "Send &Mail..."), S(), C(ID_FILE_USER_CONFIGURATION, "&User Configuration"), S(),
         Recent(), S(), C(ID_APP_EXIT, "E&xit")}),
      P("&Edit", {C(ID_EDIT_UNDO, "&Undo\tCtrl+Z"), C(ID_EDIT_REDO, "&Redo\tCtrl+Y"), S(),
                  C(ID_EDIT_CUT, "Cu&t\tCtrl+X"), C(ID_EDIT_COPY, "&Copy\tCtrl+C"), C(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
                  S(), C(ID_EDIT_COPY_SELECTION, "Copy &Selection"), C(ID_EDIT_COPY_ARRAY, "Copy Rectangular &Array..."),
                  C(ID_EDIT_DELETE_SELECTION, "&Delete Selection\tDel"),
                  C(ID_EDIT_CHANGE_PEN_SELECTION, "Change P&en on Selection..."),
                  C(ID_EDIT_CHANGE_LAYER_SELECTION, "Change &Layer on Selection...")}),
      P("&View",
        {C(ID_VIEW_TOOLBAR, "&Toolbar"), C(ID_VIEW_STATUS_BAR, "&Status Bar"), C(ID_VIEW_LEFT_PANE, "&Left Pane"),
         C(ID_VIEW_BOTTOM_PANE, "&Bottom Pane"), C(ID_VIEW_SCROLL_BARS, "Scroll &bars"), S(),
         C(ID_VIEW_ZOOM_IN, "Zoom &In\tI"), C(ID_VIEW_ZOOM_OUT, "Zoom &Out\tO"),
         C(ID_VIEW_ZOOM_WINDOW, "Zoom &Window\tZ W"), C(ID_VIEW_ZOOM_ALL, "Zoom &All\tZ Z"),
         C(ID_VIEW_ZOOM, "&Zoom..."), S(), C(ID_VIEW_INCHES, "I&nches"), C(ID_VIEW_METRIC, "&Metric"),
         C(ID_VIEW_MIL, "Mi&l"), S(), C(ID_VIEW_GRID, "&Grid\t."), C(ID_VIEW_GUIDELINES, "G&uidelines"),
         C(ID_VIEW_LONG_CURSOR, "Long &Cursor (crosshair)\tShift+A"),
         C(ID_VIEW_TOOLTIP_AT_CURSOR, "Tool&tip at Cursor\tH"), C(ID_VIEW_SHOW_NET_AT_CURSOR, "S&how Net at Cursor"),
         C(ID_VIEW_HOLES_VISIBLE, "Holes always &visible"), C(ID_VIEW_AUTO_PANNING, "Auto &Panning"), S(),
         C(ID_VIEW_COMP_REF_NAMES, "Components &Ref. Names"), C(ID_VIEW_COMP_TEXT, "Components Te&xt...\t;"),
         P("Components Pin In&fo",
           {C(ID_VIEW_PIN_INFO_HIDE, "&Hide"), C(ID_VIEW_PIN_INFO_PIN_NUMBERS, "&Pin Numbers"),
            C(ID_VIEW_PIN_INFO_HOLE_DIAMETERS, "Hole &Diameters"),
            C(ID_VIEW_PIN_INFO_PADSTACK_NAMES, "Padstack &Names"),
            C(ID_VIEW_PIN_INFO_PADSTACK_INDEX, "Padstack &Index"), C(ID_VIEW_PIN_INFO_NET_NAMES, "Net N&ames"),
            C(ID_VIEW_PIN_INFO_NET_INDEX, "Net Inde&x"), S(), C(ID_VIEW_PIN_INFO_SUBNET_MARK, "&Subnet Mark"), S(),
            C(ID_VIEW_PIN_INFO_FONT, "&Font for Pin Info...")}),
         P("Plan&es", {C(ID_VIEW_PLANES_WYSIWYG, "&WYSIWYG"), C(ID_VIEW_PLANES_HATCH, "&Hatchview"),
                       C(ID_VIEW_PLANES_HIDE, "Hi&de")}),
         S(), C(ID_VIEW_SELECT_LAYERSET, "Select La&yerset...\tD"),
         C(ID_VIEW_TRANSPARENT_COLORS, "Toggle Transparent C&olors\tF5"),
         C(ID_VIEW_UPDATE_ALL, "Up&date All Views")}),
      P("&Settings",
        {C(ID_SETTINGS_LAYER, "&Layer...\tL"), C(ID_SETTINGS_PEN_WIDTH, "&Pen Width...\tP"),
         C(ID_SETTINGS_PENSTYLE_45, "Penstyle &45 degrees"), C(ID_SETTINGS_VIA, "&Via..."),
         C(ID_SETTINGS_COMPONENT_PAD, "&Component Pad...\tS"), C(ID_SETTINGS_GENERAL_PAD, "Ge&neral Pad..."), S(),
         C(ID_SETTINGS_SET_GRID, "Set Gri&d...\tCtrl+G"), C(ID_SETTINGS_SET_GRID_OFFSET, "Set Grid &Offset..."),
         C(ID_SETTINGS_QUICK_GRID, "&Quik Select Grid Sizes...\tF9"), C(ID_SETTINGS_SNAP_TO_GRID, "&Snap to Grid"),
         C(ID_SETTINGS_SNAP_TO_GUIDES, "Snap to &Guidelines\t[ ]"), C(ID_SETTINGS_LOCK_RULER, "Lock &Relative Ruler\tF6"),
         S(),
         P("Selection &Filters",
           {C(ID_SELECT_POINTS, "&Points"), C(ID_SELECT_SEGMENTS, "&Segments"), C(ID_SELECT_LINES, "&Lines"),
            C(ID_SELECT_NETS, "&Nets"), C(ID_SELECT_BLOCKS, "&Blocks"), S(), C(ID_SELECT_COMPONENTS, "&Components"),
            C(ID_SELECT_PADS, "Pa&ds"), C(ID_SELECT_TEXTS, "&Texts"), C(ID_SELECT_VIAS, "&Vias"),
            C(ID_SELECT_PLANES, "Pl&anes"), S(), C(ID_SELECT_NON_ELECTRICAL, "Non &Electrical Objects"),
            C(ID_SELECT_ELECTRICAL, "Electr&ical Objects"), S(), C(ID_SELECT_ONLY_AT_WORKLAYER, "Only at &Worklayer"),
            C(ID_SELECT_TRACKS_OF_COMPONENTS, "Tracks of C&omponents")})}),
      P("&Board", {C(ID_BOARD_SELECTION_TOOL, "&Selection Tool"), S(), C(ID_BOARD_PLACE_TEXT, "&PlaceText..."),
                   C(ID_BOARD_EDIT_TEXT, "&Edit Text"), S(), C(ID_BOARD_SIZE, "&Boardsize..."),
                   C(ID_BOARD_MIRROR, "&Mirror"), C(ID_BOARD_ROTATE, "&Rotate 90 degrees"),
                   C(ID_BOARD_CLEAN, "Cle&an..."), S(), C(ID_BOARD_LAYER_TABLE, "&Layer Table"),
                   C(ID_BOARD_CONFIGURATION, "&Configuration..."), C(ID_BOARD_PROPERTIES, "Pr&operties"),
                   C(ID_BOARD_IMPORT_TEMPLATE, "Import from &Template...")}),
      P("&Components",
        {C(ID_COMP_ADD, "&Add..."), C(ID_COMP_MOVE_ROTATE, "Mo&ve/Rotate\tM"), C(ID_COMP_COPY, "&Copy"),
         C(ID_COMP_DELETE, "&Delete"), C(ID_COMP_MIRROR, "&Mirror"), C(ID_COMP_ROTATE, "&Rotate..."),
         C(ID_COMP_ROTATE_90, "R&otate 90 Degr."), C(ID_COMP_SET_POSITION, "Set Pos&ition..."),
         C(ID_COMP_SNAP_TO_GRID, "Snap to &grid"), C(ID_COMP_MOVE_CIRCULAR, "Move Array Circ&ular..."), S(),
         C(ID_COMP_PROPERTIES, "Propertie&s..."), C(ID_COMP_REPLACE_PADS, "Replace &Pads..."),
         C(ID_COMP_REPLACE_SHAPE, "Replace S&hape..."), S(), C(ID_COMP_MOVE_ROTATE_TEXT, "Move/Rotate Te&xt..."),
         C(ID_COMP_TEXT_OPTIONS, "Text Optio&ns..."), C(ID_COMP_MOVE_ALL_TEXT_CENTER, "Move All Text to C&enter..."),
         S(), C(ID_COMP_TABLE, "Component &Table"), C(ID_COMP_SHAPE_TABLE, "Shape Ta&ble"),
         C(ID_COMP_EDIT_SHAPE_LIBRARY, "Edit Shape &Library...")}),
      P("&Lines", {C(ID_LINES_ADD, "&Add\tT"), C(ID_LINES_EDIT, "&Edit\tE"), C(ID_LINES_CHANGE_WIDTH, "Change Line &Width"),
                   S(), C(ID_LINES_ADD_CIRCLES, "Add &Circles"), C(ID_LINES_ADD_ELLIPSES, "Add Ell&ipses"),
                   C(ID_LINES_ADD_RECTANGLES, "Add &Rectangles..."), C(ID_LINES_ADD_COILS, "Add C&oils..."), S(),
                   C(ID_LINES_COPY, "Copy &Lines"), C(ID_LINES_DELETE, "&Delete Lines"),
                   C(ID_LINES_DELETE_SEGMENTS, "Delete &Segments")}),
      P("&Pads", {C(ID_PADS_ADD_MANUALLY, "Add &Manually\tS"), C(ID_PADS_ADD_RECT_ARRAY, "Add &Rectangular Array..."),
                  C(ID_PADS_ADD_CIRCULAR_ARRAY, "Add &Circular Array..."), S(), C(ID_PADS_COPY, "Co&py"),
                  C(ID_PADS_DELETE, "&Delete"), C(ID_PADS_MOVE_ROTATE, "Move/Rot&ate"), C(ID_PADS_REPLACE, "R&eplace"),
                  C(ID_PADS_ROTATE, "R&otate..."), S(), C(ID_PADS_PADSTACK_TABLE, "Pad&stack Table")}),
      P("&Tracks", {C(ID_TRACKS_ADD, "&Add\tT"), C(ID_TRACKS_EDIT, "&Edit\tE"),
                    C(ID_TRACKS_ADD_REMOVE_VIA, "Add or Remove &Via\tV"), C(ID_TRACKS_CHANGE_WIDTH, "Change Tracks &Width"),
                    S(), C(ID_TRACKS_ADD_CIRCLES, "Add C&ircles"), C(ID_TRACKS_ADD_ELLIPSES, "Add E&llipses"),
                    C(ID_TRACKS_ADD_RECTANGLES, "Add &Rectangles"), S(), C(ID_TRACKS_COPY, "&Copy Tracks"),
                    C(ID_TRACKS_DELETE, "&Delete Tracks"), C(ID_TRACKS_DELETE_SEGMENTS, "Delete &Segments")}),
      P("Pl&anes", {P("&Add", {C(ID_PLANES_ADD_FULL_BOARD, "Add Full &Board"), C(ID_PLANES_ADD_CIRCLE, "Add &Circle"),
                               C(ID_PLANES_ADD_RECTANGLE, "Add &Rectangle"), C(ID_PLANES_ADD_POLYLINE, "Add &Polyline")}),
                    C(ID_PLANES_EDIT, "&Edit"), C(ID_PLANES_MOVE_SEEDPOINT, "&Move Seedpoint"),
                    C(ID_PLANES_PROPERTIES, "&Properties..."), S(), C(ID_PLANES_DELETE, "&Delete Plane"),
                    C(ID_PLANES_DELETE_ALL, "De&lete All"), S(), C(ID_PLANES_REFILL_LAYER, "Refill La&yer"),
                    C(ID_PLANES_REFILL_ALL, "Re&fill All")}),
      P("&Netlist", {C(ID_NETLIST_LOAD, "&Load..."), C(ID_NETLIST_SAVE, "&Save..."), S(),
                     C(ID_NETLIST_ADD_NET, "&Add new Net"), C(ID_NETLIST_CONNECT_PINS, "&Connect Pins to Nets"),
                     C(ID_NETLIST_UPDATE_FROM_PINS, "&Update from NetPins"),
                     C(ID_NETLIST_REBUILD_FROM_TRACKS, "&Rebuild from Tracks"),
                     C(ID_NETLIST_ALL_TO_NET0, "All N&ets to Net 0"),
                     C(ID_NETLIST_DELETE_UNUSED, "&Delete All Unused Nets"), S(),
                     C(ID_NETLIST_TABLE, "&NetList Table")}),
      P("T&ools", {C(ID_TOOLS_DRC_ACTIVE, "&DRC Active\tCtrl+D"), C(ID_TOOLS_DRC_TEST_ALL, "DRC &Test All"),
                   C(ID_TOOLS_RATSNEST_ACTIVE, "&Ratsnest Active"), S(),
                   P("&AutoRouting", {C(ID_TOOLS_ROUTE_ALL_DEFAULT, "Route All &Default Layer"),
                                      C(ID_TOOLS_ROUTE_ALL_TOP_BOT, "Route All TOP and BOT &Layers"),
                                      C(ID_TOOLS_ROUTE_MANUAL, "Route &Manual Tracks\tR"), S(),
                                      C(ID_TOOLS_UNROUTE_ALL, "&UnRoute All (Only Autorouted)"),
                                      C(ID_TOOLS_UNROUTE_NET, "UnRoute &Net")}),
                   S(), C(ID_TOOLS_RUN_SCHEMATIC, "Run &Schematic Application")}),
      // No Window menu: the design windows are tabs of one notebook, which shows one of them at a time, so they can
      // be neither cascaded nor tiled.
      HelpMenu(),
  };
}

// Built once on first call and kept for the program's life, so FindAccelerator can hand out
// pointers into it. One command may have several entries: ID_EDIT_CUT is both Ctrl+X and
// Shift+Del.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> table = {
      {kAccelCtrl, 'N', ID_FILE_NEW},
      {kAccelCtrl, 'O', ID_FILE_OPEN},
      {kAccelCtrl, 'S', ID_FILE_SAVE},
      {kAccelCtrl, 'P', ID_FILE_PRINT},
      {kAccelCtrl, 'Z', ID_EDIT_UNDO},
      {kAccelCtrl, 'Y', ID_EDIT_REDO},
      {kAccelCtrl, 'X', ID_EDIT_CUT},
      {kAccelShift, VK_DELETE_KEY, ID_EDIT_CUT},
      {kAccelCtrl, 'C', ID_EDIT_COPY},
      {kAccelCtrl, VK_INSERT_KEY, ID_EDIT_COPY},
      {kAccelCtrl, 'V', ID_EDIT_PASTE},
      {kAccelShift, VK_INSERT_KEY, ID_EDIT_PASTE},
      {kAccelCtrl, 'D', ID_TOOLS_DRC_ACTIVE},
      {kAccelCtrl, 'G', ID_SETTINGS_SET_GRID},
      {0, 0x74, ID_VIEW_TRANSPARENT_COLORS},  // F5
      {0, 0x78, ID_SETTINGS_QUICK_GRID},      // F9
      {0, VK_F1_KEY, ID_HELP},
      {kAccelShift, VK_F1_KEY, ID_CONTEXT_HELP},
  };
  return table;
}

// Toolbar bitmap 213: the image of each button.
const std::map<unsigned, int>& ToolbarImages() {
  // Image indices run from 0 to 28, matching kToolbarImageCount. Some commands share an image, for
  // example ID_BOARD_SELECTION_TOOL and ID_PLANES_EDIT both show image 6.
  static const std::map<unsigned, int> images = {
      {ID_FILE_OPEN, 0},           {ID_FILE_SAVE, 1},
      {ID_EDIT_UNDO, 2},           {ID_EDIT_REDO, 3},
      {ID_VIEW_ZOOM_ALL, 4},       {ID_VIEW_ZOOM_WINDOW, 5},
      {ID_BOARD_SELECTION_TOOL, 6}, {ID_PLANES_EDIT, 6},
      {ID_TRACKS_EDIT, 7},         {ID_LINES_EDIT, 7},
      {ID_LINES_ADD, 7},           {ID_TRACKS_ADD_REMOVE_VIA, 8},
      {ID_SELECT_VIAS, 8},         {ID_PADS_ADD_MANUALLY, 8},
      {ID_SELECT_TEXTS, 9},        {ID_COMP_MOVE_ROTATE, 10},
      {ID_SELECT_POINTS, 11},      {ID_SELECT_LINES, 12},
      {ID_SELECT_NETS, 13},        {ID_SELECT_BLOCKS, 14},
      {ID_SELECT_COMPONENTS, 15},  {ID_SELECT_PADS, 16},
      {ID_SELECT_NON_ELECTRICAL, 17}, {ID_SELECT_ELECTRICAL, 18},
      {ID_NETLIST_ADD_NET, 19},    {ID_PLANES_MOVE_SEEDPOINT, 20},
      {ID_PLANES_PROPERTIES, 21},  {ID_PLANES_DELETE, 22},
      {ID_PLANES_ADD_FULL_BOARD, 23}, {ID_PLANES_ADD_RECTANGLE, 24},
      {ID_PLANES_ADD_POLYLINE, 25}, {ID_PLANES_ADD_CIRCLE, 26},
      {ID_SETTINGS_SNAP_TO_GUIDES, 27}, {ID_SELECT_PLANES, 28},
  };
  return images;
}

// Depth-first search: each popup's children are searched before the entries that follow the popup.
// The result is therefore the first entry in menu reading order, and a command listed twice yields
// its earlier entry.
const MenuItem* FindIn(const std::vector<MenuItem>& items, unsigned id) {
  for (const MenuItem& item : items) {
    // The returned pointer points into the vector passed in. Through FindMenuItem that vector is
    // one of GetMenuResource's statics, so the pointer stays valid.
    if (item.kind == Kind::Command && item.id == id) return &item;
    // A popup's own id is never compared, since popups carry 0. The search only descends into
    // them.
    if (item.kind == Kind::Popup)
      if (const MenuItem* found = FindIn(item.items, id)) return found;
  }
  return nullptr;
}

// Builds the key part of an accelerator's text from the key code in the Accelerator table.
std::string KeyName(int key) {
  // Codes 0x70 to 0x87 become function-key names counted from 0x6F. VK_F1_KEY (0x70) gives 0x70 -
  // 0x6F = 1, "F1"; 0x74 gives "F5"; 0x87 gives 24, "F24".
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
  if (key == VK_INSERT_KEY) return "Ins";
  if (key == VK_DELETE_KEY) return "Del";
  // Any other code is printed as its character. This suits the table's letter keys, which are
  // stored as their capitals ('N' gives "N"). A code with no printable character would come out as
  // a control byte.
  return std::string(1, static_cast<char>(key));
}

}  // namespace

namespace {

// `design` must be the design bar. The popups are copied out of it, so the edits below leave the
// design bar untouched.
std::vector<MenuItem> BuildShapeEditMenu(const std::vector<MenuItem>& design) {
  std::vector<MenuItem> menu;
  // The popup names must match the design bar's texts exactly, "&" marks included. A name that
  // matches nothing is skipped without a trace. The empty name marks where the Workspace popup
  // goes, between Settings and Lines.
  for (const char* name : {"&File", "&Edit", "&View", "&Settings", "", "&Lines", "&Pads", "&Tracks", "&Help"}) {
    if (*name == '\0') {
      menu.push_back(P("W&orkspace", {C(33120, "Workspace &Size..."), C(ID_BOARD_LAYER_TABLE, "&Layer Table"),
                                      C(ID_COMP_SHAPE_TABLE, "S&hape Table")}));
      continue;
    }
    // Takes the first top-level popup with that text. Only the bar's top level is searched, not
    // nested popups.
    const auto it = std::find_if(design.begin(), design.end(), [name](const MenuItem& m) { return m.text == name; });
    if (it != design.end()) menu.push_back(*it);
  }
  // A footprint's pads are its pins: here they move without turning, and their order is set.
  for (MenuItem& popup : menu) {
    // Only the direct entries of each top-level popup are scanned. Entries inside nested popups,
    // such as File's Import, keep their design texts.
    for (auto item = popup.items.begin(); item != popup.items.end(); ++item) {
      if (item->kind != Kind::Command) continue;
      if (item->id == ID_LINES_ADD) item->text = "Dr&aw\tT";  // D is Delete Lines
      if (item->id == ID_PADS_MOVE_ROTATE) item->text = "Mo&ve";
      if (item->id == ID_PADS_ROTATE) {
        // insert can reallocate and invalidate `item`, so the loop continues from the iterator
        // insert returns. The loop's ++ then steps past the new Set Pad Order entry to the entry
        // after it. The loop condition calls end() afresh on every pass, so the grown vector is
        // respected.
        item = popup.items.insert(item + 1, C(ID_PADS_SET_ORDER, "Se&t Pad Order"));
      }
    }
  }
  return menu;
}

}  // namespace

const std::vector<MenuItem>& GetMenuResource(int resource) {
  // Function-local statics are built on first call, in declaration order. shapeEdit copies from
  // design, so design must be declared before it. The returned references stay valid until the
  // program ends.
  static const std::vector<MenuItem> noDesign = BuildNoDesignMenu();
  static const std::vector<MenuItem> design = BuildDesignMenu();
  static const std::vector<MenuItem> shapeEdit = BuildShapeEditMenu(design);
  // An unknown resource gets this shared empty bar rather than a null pointer, so callers can
  // iterate without a check.
  static const std::vector<MenuItem> none;
  if (resource == kMenuNoDesign) return noDesign;
  if (resource == kMenuDesign) return design;
  if (resource == kMenuShapeEdit) return shapeEdit;
  return none;
}

const std::vector<Accelerator>& GetAccelerators() { return Accelerators(); }

// Modifiers are always written in the order Ctrl, Alt, Shift, whatever their bit values.
// {kAccelShift, VK_INSERT_KEY} gives "Shift+Ins", and {kAccelCtrl, 'N'} gives "Ctrl+N".
std::string AcceleratorText(const Accelerator& accel) {
  std::string text;
  if (accel.mods & kAccelCtrl) text += "Ctrl+";
  if (accel.mods & kAccelAlt) text += "Alt+";
  if (accel.mods & kAccelShift) text += "Shift+";
  return text + KeyName(accel.key);
}

// Returns the first matching entry in table order. For ID_EDIT_CUT that is Ctrl+X, not Shift+Del,
// and for ID_EDIT_COPY it is Ctrl+C, not Ctrl+Ins.
const Accelerator* FindAccelerator(unsigned id) {
  const auto& table = Accelerators();
  const auto it = std::find_if(table.begin(), table.end(), [id](const Accelerator& a) { return a.id == id; });
  return it == table.end() ? nullptr : &*it;
}

// Returns -1 for a command with no entry, so callers must test before indexing the bitmap.
int GetToolbarImage(unsigned id) {
  const auto& images = ToolbarImages();
  const auto it = images.find(id);
  return it == images.end() ? -1 : it->second;
}

// When there is no tab, find returns npos and substr(0, npos) keeps the whole text.
std::string MenuLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

// Returns an empty string when there is no tab. "Zoom &Window\tZ W" gives "Z W", which is
// everything after the first tab.
std::string MenuKeyHint(const std::string& text) {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Works on the label only, so the key hint is dropped first. "Save &As..." becomes "Save As...",
// and "A&&B" becomes "A&B".
std::string MenuTextPlain(const std::string& text) {
  const std::string label = MenuLabel(text);
  std::string plain;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&') {
      // A doubled "&" stands for one literal "&", and the ++i skips its second half. A single "&"
      // is dropped, including one at the very end of the label.
      if (i + 1 < label.size() && label[i + 1] == '&') plain += '&', ++i;
      continue;
    }
    plain += label[i];
  }
  return plain;
}

const MenuItem* FindMenuItem(int resource, unsigned id) { return FindIn(GetMenuResource(resource), id); }

// The string table wins whenever it holds a non-empty string for the id. Otherwise the design bar
// is searched before the no-design bar, so a command in both gets its design-bar text.
std::string CommandPrompt(unsigned id) {
  if (!LoadResString(id).empty()) return LoadPromptString(id);
  const MenuItem* item = FindMenuItem(kMenuDesign, id);
  if (!item) item = FindMenuItem(kMenuNoDesign, id);
  if (!item) return {};
  // Trailing dots are stripped after the marks are removed: "&Open...\tCtrl+O" becomes "Open". A
  // text made only of dots becomes empty.
  std::string plain = MenuTextPlain(item->text);
  while (!plain.empty() && plain.back() == '.') plain.pop_back();
  return plain;
}

std::string CommandTip(unsigned id) {
  // Without a string-table entry the tip is whatever CommandPrompt finds, which may be the menu
  // text or empty. With an entry, the tip string's "&" marks and its part after a tab are dropped.
  if (LoadResString(id).empty()) return CommandPrompt(id);
  return MenuTextPlain(LoadTipString(id));
}

// The first two ids get fixed captions. Every other id gets the string table's tip string
// unchanged, "&" marks and tab included.
std::string ContextMenuText(unsigned id) {
  if (id == ID_3D_DRAW_ALL) return "3D DrawAll";
  if (id == 32886) return "Define Net Groups";  // Netlist/Define Net Groups, in no menu bar
  return LoadTipString(id);
}

// The listed ids are checked one by one first, then the ranges below. Neither part looks at the
// menus, so an id can get a check mark whether or not any menu shows it.
bool HasCheckMark(unsigned id) {
  static const unsigned ids[] = {
      ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_LEFT_PANE, ID_VIEW_BOTTOM_PANE, ID_VIEW_SCROLL_BARS,
      ID_VIEW_ZOOM_WINDOW, ID_VIEW_INCHES, ID_VIEW_MIL, ID_VIEW_METRIC, ID_VIEW_LONG_CURSOR, ID_VIEW_TOOLTIP_AT_CURSOR,
      ID_VIEW_SHOW_NET_AT_CURSOR, ID_VIEW_HOLES_VISIBLE, ID_VIEW_AUTO_PANNING, ID_VIEW_COMP_REF_NAMES,
      ID_VIEW_TRANSPARENT_COLORS, ID_SETTINGS_PENSTYLE_45, ID_SETTINGS_SNAP_TO_GRID, ID_SETTINGS_SNAP_TO_GUIDES,
      ID_SETTINGS_LOCK_RULER, ID_SELECT_ONLY_AT_WORKLAYER, ID_SELECT_TRACKS_OF_COMPONENTS, ID_BOARD_MIRROR,
      ID_BOARD_SIZE, 33120, ID_BOARD_PLACE_TEXT, ID_BOARD_EDIT_TEXT, ID_BOARD_SELECTION_TOOL, ID_TOOLS_DRC_ACTIVE,
      ID_TOOLS_RATSNEST_ACTIVE, ID_TOOLS_ROUTE_MANUAL, ID_NETLIST_CONNECT_PINS, ID_COMP_ADD,
      ID_PADS_ADD_MANUALLY, ID_PLANES_ADD_FULL_BOARD, ID_PLANES_ADD_CIRCLE, ID_PLANES_ADD_POLYLINE,
      ID_PLANES_ADD_RECTANGLE, ID_PLANES_EDIT, ID_PLANES_MOVE_SEEDPOINT,
  };
  // A linear search, which is enough for a list of about forty ids.
  if (std::find(std::begin(ids), std::end(ids), id) != std::end(ids)) return true;
  // The tool groups and switch families that run in blocks of ids.
  return (id >= ID_COMP_MIRROR && id <= ID_COMP_SNAP_TO_GRID) || id == ID_COMP_COPY || id == ID_COMP_DELETE ||
         (id >= ID_LINES_EDIT && id <= ID_LINES_DELETE_SEGMENTS) || (id >= ID_LINES_ADD && id <= ID_LINES_ADD_RECTANGLES) ||
         id == ID_LINES_ADD_COILS || (id >= ID_PADS_COPY && id <= ID_PADS_SET_ORDER) ||
         (id >= ID_TRACKS_EDIT && id <= ID_TRACKS_DELETE_SEGMENTS) || id == ID_TRACKS_ADD || id == ID_TRACKS_ADD_REMOVE_VIA ||
         id == ID_TRACKS_ADD_CIRCLES || id == ID_TRACKS_ADD_ELLIPSES || id == ID_TRACKS_ADD_RECTANGLES ||
         (id >= ID_SELECT_BLOCKS && id <= ID_SELECT_VIAS) || (id >= ID_VIEW_PLANES_HATCH && id <= ID_VIEW_PLANES_WYSIWYG) ||
         (id >= ID_VIEW_PIN_INFO_HIDE && id <= ID_VIEW_PIN_INFO_SUBNET_MARK);
}
