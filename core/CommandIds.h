/*
 * Gives every menu command, toolbar tool, message sent between windows, status-bar pane and
 * toolbar combo a fixed unsigned number as a namespace-scope constexpr, which the language makes
 * const with internal linkage, so each file that includes the header gets the same values and no
 * definition is needed elsewhere. Nothing here is computed from another value; the few runs of ids
 * are given by a first value and a count or an end in a note. Because these numbers pass between
 * document, view and menus, a new value must differ from all the others, except for the padstack
 * pair that names one control.
 */
#pragma once
// Menu and toolbar command ids. A tool is the id of the command that chose it, so the
// document, the board view and the menus all speak these numbers. Grouped by the menu that
// offers them; the framework's standard commands keep the numbers they always had.

// ---- File ----
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;  // prints without the dialog
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
// Though listed beside the print commands of the 57600 block, its value comes from the program's
// own 32xxx to 33xxx range, so a test for the standard print ids by range would not include it.
constexpr unsigned ID_FILE_PRINT_TO_FILE = 33290;  // the printer job's sheets into a PDF file
constexpr unsigned ID_FILE_SEND_MAIL = 57612;
// The recent files take 57616 through 57623, the first plus the count minus one; the eighth is
// 57616 + 7 = 57623. No other command may take a value in that span.
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;  // the recent files, 8 in a row
// Changing the count moves the end of the span above; at 8 the first value after the run is 57624.
constexpr unsigned ID_FILE_MRU_COUNT = 8;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_FILE_IMPORT_DXF = 32958;
constexpr unsigned ID_FILE_IMPORT_DOS_LMC = 32959;
constexpr unsigned ID_FILE_IMPORT_DOS_BNK = 33262;
constexpr unsigned ID_FILE_IMPORT_DOS_PROJECT = 32960;
constexpr unsigned ID_FILE_IMPORT_DOS_LAY = 32961;
constexpr unsigned ID_FILE_IMPORT_LMC_DRAWING = 32962;
constexpr unsigned ID_FILE_OPEN_BACKUP_FRAME = 32964;  // the frame's own (no design open)
constexpr unsigned ID_FILE_OPEN_BACKUP = 32965;        // the design's
constexpr unsigned ID_FILE_OPEN_INFOFILES = 32966;
constexpr unsigned ID_FILE_OUTPUT = 32967;
constexpr unsigned ID_FILE_EXPORT_NETNAMES = 32949;
constexpr unsigned ID_FILE_EXPORT_ASSEMBLY_MACHINE = 32955;
constexpr unsigned ID_FILE_EXPORT_BOM = 33260;
constexpr unsigned ID_FILE_EXPORT_ASSEMBLY_MANUAL = 33261;
constexpr unsigned ID_FILE_USER_CONFIGURATION = 33195;

// ---- Edit ----
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_CANCEL = 32802;
constexpr unsigned ID_EDIT_END_MODE = 32926;  // ends a running edit before another tool is chosen
constexpr unsigned ID_EDIT_PROPERTIES = 32896;
constexpr unsigned ID_EDIT_DELETE_SELECTION = 33085;
constexpr unsigned ID_EDIT_COPY_SELECTION = 33083;
constexpr unsigned ID_EDIT_COPY_ARRAY = 33084;
constexpr unsigned ID_EDIT_CHANGE_PEN_SELECTION = 33091;
constexpr unsigned ID_EDIT_CHANGE_LAYER_SELECTION = 33088;

// ---- View ----
constexpr unsigned ID_VIEW_IDLE = 33199;  // the idle tool ("View")
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;
constexpr unsigned ID_VIEW_INCHES = 32776;
constexpr unsigned ID_VIEW_MIL = 32777;
constexpr unsigned ID_VIEW_METRIC = 32778;
constexpr unsigned ID_VIEW_ZOOM_ALL = 33251;
constexpr unsigned ID_VIEW_ZOOM_HEIGHT = 33252;
constexpr unsigned ID_VIEW_ZOOM_IN = 33253;
constexpr unsigned ID_VIEW_ZOOM_OUT = 33254;
constexpr unsigned ID_VIEW_ZOOM_PCB = 33255;
constexpr unsigned ID_VIEW_ZOOM_WIDTH = 33256;
constexpr unsigned ID_VIEW_ZOOM_WINDOW = 33257;
// The five zoom steps run 33246 to 33250, the third being 33246 + 2 = 33248. ID_VIEW_ZOOM (33245)
// sits just below and ID_VIEW_ZOOM_ALL (33251) just above, so the run cannot grow without
// renumbering one of them.
constexpr unsigned ID_VIEW_ZOOM_1 = 33246;  // to 33250
constexpr unsigned ID_VIEW_ZOOM = 33245;
constexpr unsigned ID_VIEW_BOTTOM_PANE = 33201;
constexpr unsigned ID_VIEW_LEFT_PANE = 33213;
constexpr unsigned ID_VIEW_SCROLL_BARS = 33228;
constexpr unsigned ID_VIEW_GRID = 33229;
constexpr unsigned ID_VIEW_GUIDELINES = 33230;
constexpr unsigned ID_VIEW_LONG_CURSOR = 33215;
constexpr unsigned ID_VIEW_TOOLTIP_AT_CURSOR = 33232;
constexpr unsigned ID_VIEW_SHOW_NET_AT_CURSOR = 33275;
constexpr unsigned ID_VIEW_HOLES_VISIBLE = 33211;
constexpr unsigned ID_VIEW_AUTO_PANNING = 33200;
constexpr unsigned ID_VIEW_COMP_REF_NAMES = 33243;
constexpr unsigned ID_VIEW_COMP_TEXT = 33203;
// HIDE, REFERENCE, SHAPE and TYPE form the gapless run 33206 to 33209; ID_VIEW_COMP_TEXT (33203)
// lies outside it.
constexpr unsigned ID_VIEW_COMP_TEXT_HIDE = 33206;
constexpr unsigned ID_VIEW_COMP_TEXT_REFERENCE = 33207;
constexpr unsigned ID_VIEW_COMP_TEXT_SHAPE = 33208;
constexpr unsigned ID_VIEW_COMP_TEXT_TYPE = 33209;
// The three plane modes take 33225 to 33227, but they are listed in a different order from their
// values: WYSIWYG, listed first, has the highest.
constexpr unsigned ID_VIEW_PLANES_WYSIWYG = 33227;
constexpr unsigned ID_VIEW_PLANES_HATCH = 33225;
constexpr unsigned ID_VIEW_PLANES_HIDE = 33226;
// The eight pin-info choices run 33217 to 33224 with no gap; ID_VIEW_PIN_INFO_FONT (33039) and
// ID_VIEW_PIN_INFO (33231) lie outside that run, so a range test over the choices leaves both of
// them out.
constexpr unsigned ID_VIEW_PIN_INFO_HIDE = 33217;
constexpr unsigned ID_VIEW_PIN_INFO_HOLE_DIAMETERS = 33218;
constexpr unsigned ID_VIEW_PIN_INFO_NET_INDEX = 33219;
constexpr unsigned ID_VIEW_PIN_INFO_NET_NAMES = 33220;
constexpr unsigned ID_VIEW_PIN_INFO_PIN_NUMBERS = 33221;
constexpr unsigned ID_VIEW_PIN_INFO_PADSTACK_INDEX = 33222;
constexpr unsigned ID_VIEW_PIN_INFO_PADSTACK_NAMES = 33223;
constexpr unsigned ID_VIEW_PIN_INFO_SUBNET_MARK = 33224;
constexpr unsigned ID_VIEW_PIN_INFO_FONT = 33039;
constexpr unsigned ID_VIEW_PIN_INFO = 33231;
constexpr unsigned ID_VIEW_SELECT_LAYERSET = 33212;
constexpr unsigned ID_VIEW_TRANSPARENT_COLORS = 33242;
constexpr unsigned ID_VIEW_UPDATE_ALL = 33244;

// ---- Settings ----
constexpr unsigned ID_SETTINGS_COMPONENT_PAD = 32832;
constexpr unsigned ID_SETTINGS_GENERAL_PAD = 32833;
constexpr unsigned ID_SETTINGS_LAYER = 32834;
constexpr unsigned ID_SETTINGS_PEN_WIDTH = 32836;
constexpr unsigned ID_SETTINGS_PENSTYLE_45 = 32837;
constexpr unsigned ID_SETTINGS_VIA = 32839;
constexpr unsigned ID_SETTINGS_SET_GRID = 33118;
constexpr unsigned ID_SETTINGS_SET_GRID_OFFSET = 33119;
constexpr unsigned ID_SETTINGS_SNAP_TO_GRID = 33122;
constexpr unsigned ID_SETTINGS_SNAP_TO_GUIDES = 33123;
constexpr unsigned ID_SETTINGS_QUICK_GRID = 33074;
constexpr unsigned ID_SETTINGS_SELECT_PEN = 33115;
constexpr unsigned ID_SETTINGS_GRID_PAGE = 33040;
constexpr unsigned ID_SETTINGS_LOCK_RULER = 33214;
// The twelve kinds from ID_SELECT_BLOCKS (33103) to ID_SELECT_VIAS (33114) form one gapless run,
// numbered in the alphabetical order of their names, not in the order listed here.
// ID_SELECT_ONLY_AT_WORKLAYER (32980) and ID_SELECT_TRACKS_OF_COMPONENTS (33099) fall outside it.
constexpr unsigned ID_SELECT_POINTS = 33111;
constexpr unsigned ID_SELECT_SEGMENTS = 33112;
constexpr unsigned ID_SELECT_LINES = 33106;
constexpr unsigned ID_SELECT_NETS = 33107;
constexpr unsigned ID_SELECT_BLOCKS = 33103;
constexpr unsigned ID_SELECT_COMPONENTS = 33104;
constexpr unsigned ID_SELECT_PADS = 33109;
constexpr unsigned ID_SELECT_TEXTS = 33113;
constexpr unsigned ID_SELECT_VIAS = 33114;
constexpr unsigned ID_SELECT_PLANES = 33110;
constexpr unsigned ID_SELECT_NON_ELECTRICAL = 33108;
constexpr unsigned ID_SELECT_ELECTRICAL = 33105;
constexpr unsigned ID_SELECT_ONLY_AT_WORKLAYER = 32980;
constexpr unsigned ID_SELECT_TRACKS_OF_COMPONENTS = 33099;

// ---- Board ----
constexpr unsigned ID_BOARD_CLEAN = 32779;
constexpr unsigned ID_BOARD_MIRROR = 32782;
constexpr unsigned ID_BOARD_ROTATE = 32785;
constexpr unsigned ID_BOARD_SIZE = 32786;
constexpr unsigned ID_BOARD_EDIT_TEXT = 32907;
constexpr unsigned ID_BOARD_CONFIGURATION = 32954;
constexpr unsigned ID_BOARD_IMPORT_TEMPLATE = 32986;
constexpr unsigned ID_BOARD_PLACE_TEXT = 33069;
constexpr unsigned ID_BOARD_SELECTION_TOOL = 33082;
constexpr unsigned ID_BOARD_PROPERTIES = 33216;
constexpr unsigned ID_BOARD_LAYER_TABLE = 33234;

// ---- Components ----
constexpr unsigned ID_COMP_MOVE_ALL_TEXT_CENTER = 32829;
constexpr unsigned ID_COMP_COPY = 32853;
constexpr unsigned ID_COMP_DELETE = 32854;
// MIRROR through SNAP_TO_GRID take 32857 to 32867 with no gap, again in the alphabetical order of
// their names; COPY, DELETE and the others of this group are outside that run.
constexpr unsigned ID_COMP_MIRROR = 32857;
constexpr unsigned ID_COMP_MOVE_ROTATE = 32858;
constexpr unsigned ID_COMP_MOVE_CIRCULAR = 32859;
constexpr unsigned ID_COMP_MOVE_ROTATE_TEXT = 32860;
constexpr unsigned ID_COMP_PROPERTIES = 32861;
constexpr unsigned ID_COMP_REPLACE_PADS = 32862;
constexpr unsigned ID_COMP_REPLACE_SHAPE = 32863;
constexpr unsigned ID_COMP_ROTATE = 32864;
constexpr unsigned ID_COMP_ROTATE_90 = 32865;
constexpr unsigned ID_COMP_SET_POSITION = 32866;
constexpr unsigned ID_COMP_SNAP_TO_GRID = 32867;
constexpr unsigned ID_COMP_EDIT_SHAPE_LIBRARY = 32904;
constexpr unsigned ID_COMP_ADD = 33059;
constexpr unsigned ID_COMP_TEXT_OPTIONS = 33137;
constexpr unsigned ID_COMP_TABLE = 33233;
constexpr unsigned ID_COMP_SHAPE_TABLE = 33239;

// ---- Lines ----
constexpr unsigned ID_LINES_EDIT = 32872;
constexpr unsigned ID_LINES_CHANGE_WIDTH = 32874;
constexpr unsigned ID_LINES_COPY = 32875;
constexpr unsigned ID_LINES_DELETE = 32876;
constexpr unsigned ID_LINES_DELETE_SEGMENTS = 32878;
constexpr unsigned ID_LINES_ADD = 33061;
constexpr unsigned ID_LINES_ADD_CIRCLES = 33062;
constexpr unsigned ID_LINES_ADD_ELLIPSES = 33063;
constexpr unsigned ID_LINES_ADD_RECTANGLES = 33064;
constexpr unsigned ID_LINES_ADD_COILS = 33263;

// ---- Pads ----
constexpr unsigned ID_PADS_COPY = 32887;
constexpr unsigned ID_PADS_DELETE = 32888;
constexpr unsigned ID_PADS_MOVE_ROTATE = 32889;
constexpr unsigned ID_PADS_REPLACE = 32890;
constexpr unsigned ID_PADS_ROTATE = 32891;
constexpr unsigned ID_PADS_SET_ORDER = 32892;
constexpr unsigned ID_PADS_ADD_RECT_ARRAY = 33050;
constexpr unsigned ID_PADS_ADD_CIRCULAR_ARRAY = 33051;
constexpr unsigned ID_PADS_ADD_MANUALLY = 33066;
constexpr unsigned ID_PADS_PADSTACK_TABLE = 33237;

// ---- Tracks ----
constexpr unsigned ID_TRACKS_ADD_REMOVE_VIA = 32775;
constexpr unsigned ID_TRACKS_EDIT = 32908;
constexpr unsigned ID_TRACKS_CHANGE_WIDTH = 32910;
constexpr unsigned ID_TRACKS_COPY = 32911;
constexpr unsigned ID_TRACKS_DELETE = 32912;
constexpr unsigned ID_TRACKS_DELETE_SEGMENTS = 32913;
// Values of different menus interleave here: 33058 is a tracks command, 33059 adds components,
// 33060 is tracks again and 33061 adds lines. A menu therefore owns no range of its own and cannot
// be recognised from a span of numbers.
constexpr unsigned ID_TRACKS_ADD_CIRCLES = 33058;
constexpr unsigned ID_TRACKS_ADD_ELLIPSES = 33060;
constexpr unsigned ID_TRACKS_ADD_RECTANGLES = 33067;
constexpr unsigned ID_TRACKS_ADD = 33070;

// ---- Planes ----
constexpr unsigned ID_PLANES_ADD_FULL_BOARD = 32931;
constexpr unsigned ID_PLANES_ADD_CIRCLE = 32932;
constexpr unsigned ID_PLANES_ADD_POLYLINE = 32933;
constexpr unsigned ID_PLANES_ADD_RECTANGLE = 32934;
constexpr unsigned ID_PLANES_DELETE = 32936;
constexpr unsigned ID_PLANES_DELETE_ALL = 32937;
constexpr unsigned ID_PLANES_MOVE_SEEDPOINT = 32940;
constexpr unsigned ID_PLANES_EDIT = 32941;
constexpr unsigned ID_PLANES_PROPERTIES = 32942;
constexpr unsigned ID_PLANES_REFILL_ALL = 32943;
constexpr unsigned ID_PLANES_REFILL_LAYER = 32944;
constexpr unsigned ID_PLANES_SELECT = 32946;

// ---- Netlist ----
constexpr unsigned ID_NETLIST_ADD_NET = 33024;
constexpr unsigned ID_NETLIST_DELETE_UNUSED = 33026;
constexpr unsigned ID_NETLIST_CONNECT_PINS = 33027;
constexpr unsigned ID_NETLIST_LOAD = 33028;
constexpr unsigned ID_NETLIST_UPDATE_FROM_PINS = 33031;
constexpr unsigned ID_NETLIST_REBUILD_FROM_TRACKS = 33032;
constexpr unsigned ID_NETLIST_ALL_TO_NET0 = 33033;
constexpr unsigned ID_NETLIST_SAVE = 33036;
constexpr unsigned ID_NETLIST_TABLE = 33235;

// ---- Tools ----
constexpr unsigned ID_TOOLS_DRC_ACTIVE = 32848;
constexpr unsigned ID_TOOLS_DRC_TEST_ALL = 32849;
constexpr unsigned ID_TOOLS_RUN_SCHEMATIC = 32977;
constexpr unsigned ID_TOOLS_RATSNEST_ACTIVE = 33075;
constexpr unsigned ID_TOOLS_ROUTE_ALL_TOP_BOT = 33079;
// The two route-all commands are adjacent, 33079 and 33080, and ID_TOOLS_ROUTE_MANUAL follows at
// 33081; ID_TOOLS_UNROUTE_ALL (33191) is far from them.
constexpr unsigned ID_TOOLS_ROUTE_ALL_DEFAULT = 33080;
constexpr unsigned ID_TOOLS_ROUTE_MANUAL = 33081;
constexpr unsigned ID_TOOLS_UNROUTE_ALL = 33191;

// ---- Window ----
constexpr unsigned ID_WINDOW_CASCADE = 57650;
// Cascade and the two tile commands take 57650 to 57652 in the framework's block, next to the Edit
// values of 57634 to 57644.
constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;
constexpr unsigned ID_WINDOW_TILE_VERT = 57652;

// ---- Help ----
constexpr unsigned ID_APP_ABOUT = 57664;
// The help ids 57667 to 57671 skip 57668, which no constant here takes; the three remote and
// update entries come from the program's own 332xx values.
constexpr unsigned ID_HELP_FINDER = 57667;
constexpr unsigned ID_CONTEXT_HELP = 57669;
constexpr unsigned ID_HELP = 57670;
constexpr unsigned ID_DEFAULT_HELP = 57671;
constexpr unsigned ID_HELP_UPDATE_HISTORY = 33268;
constexpr unsigned ID_HELP_REMOTE_HELP = 33271;
constexpr unsigned ID_HELP_WEBSITE = 33272;

// ---- Sent between windows (no menu entry) ----
constexpr unsigned ID_LAYER_SELECTION = 33003;  // the layer combo's choice
constexpr unsigned ID_SELECT_PEN = 33057;       // the pen combo's choice
constexpr unsigned ID_PADSTACK_ARRAY = 33047;   // the padstack combo's choice (also its control id)
constexpr unsigned ID_SELECT_NET = 33037;       // the net combo's choice
constexpr unsigned ID_LOAD_SHAPE_LIBRARY = 33015;  // LoadShapeLibrary
constexpr unsigned ID_MINUTE_TICK = 33148;         // the frame's 60-second timer
constexpr unsigned ID_DOC_JUST_LOADED = 32846;     // DocJustLoaded
constexpr unsigned ID_EDIT_SHAPE_CANCEL = 32902;   // EditShapeCancel
constexpr unsigned ID_EDIT_SHAPE_END = 32903;      // EditShapeEnd
constexpr unsigned ID_VIEW_REDRAW = 33078;
constexpr unsigned ID_3D_DRAW_ALL = 33266;

// ---- Status-bar panes ----
constexpr unsigned ID_INDICATOR_HK = 32987;
constexpr unsigned ID_INDICATOR_LN = 32988;
constexpr unsigned ID_INDICATOR_LOCK = 32989;
constexpr unsigned ID_INDICATOR_X = 32991;
constexpr unsigned ID_INDICATOR_XR = 32992;
constexpr unsigned ID_INDICATOR_Y = 32995;
constexpr unsigned ID_INDICATOR_YR = 32996;

// ---- Toolbar combo boxes (control ids) ----
constexpr unsigned IDC_LAYER_COMBO = 1503;
constexpr unsigned IDC_PEN_COMBO = 1598;
constexpr unsigned IDC_PLANE_COMBO = 1634;
// 33025 falls between ID_NETLIST_ADD_NET (33024) and ID_NETLIST_DELETE_UNUSED (33026), so giving a
// new netlist command that value would clash with this control.
constexpr unsigned IDC_NET_COMBO = 33025;
// Must stay equal to ID_PADSTACK_ARRAY (33047), which carries the same number as this combo's
// control id; renumbering one alone separates the combo from the choice it sends.
constexpr unsigned IDC_PADSTACK_COMBO = 33047;
