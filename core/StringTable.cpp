/*
 * Looks up the program's English texts by numeric id in one constant table, held sorted so that
 * each lookup is a binary search. A compile-time check enforces that order. LoadResString returns
 * an entry whole. LoadPromptString and LoadTipString both go through it and cut the same entry at
 * its first line break, keeping the part before or after it. No state changes after start-up, and
 * the functions may be called in any order.
 */
#include "core/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table: the id callers ask for and its text. The text points at a string literal,
// so it lives for the whole run and lookups hand out no owned memory.
struct StringEntry {
  unsigned id;
  const char* text;
};

// Sorted by id, each id once (checked below). Command entries: "prompt\ntip"; where only one of the two
// texts is known the entry is that text alone.
constexpr StringEntry kStrings[] = {
    {303, "CProgDlg"},
    {304, "Add New Width"},
    {305, "Add new Padstack"},
    {306, "Add new Via"},
    {308, "Add SPT Pad?"},
    {309, "Netlist is Newer, Reload Netlist?"},
    {310, "Remove SPT Pad?"},
    {318, "Cache"},
    {319, "Change Pen diameter on all Nets?"},
    {320, "Change Pen width at this Net?"},
    {321, "Change Width"},
    {323, ""},  // the settings sheet's caption: empty in English
    {325, "Copy Shape"},
    {327, "Create Circle"},
    {328, "Create Ellipse"},
    {330, "Delete Group?"},
    {331, "Delete selected Plane?"},
    {332, "Delete All Planes?"},
    {333, "Delete Shape?"},
    {336, "Design Configuration"},
    {344, "Point and click at a free place for\nthe position of the SeedPoint"},
    {345, "Error"},
    {346, "Please define a Output Job with a Windows Driver"},
    {347, "All Layers are Disabled. Please Enable at least one Layer."},
    {348,
     "This Layer is in use. Disabling will NOT remove any data, but the layer will be frozen for editing. "
     "Diabled layers are also invisible for viewers and output."},
    {349, "Error. Fill Plane Failure."},
    {350, "Font not found"},
    {351, "Compare with netlist\nExport errors only."},
    {352, "File Exist. Overwrite?"},
    {354, "Edit OutputItem"},
    {355, "Input Name"},
    {364, "Line Width"},
    {367, "Name Exists"},
    {368, "Directory:"},
    {369, "NO"},
    {370, "Not supported fileformat"},
    {371, "No output selected in Design configuration"},
    {372, "Open CNF File"},
    {374, "Output Jobs"},
    {375, "PadStack Table:"},
    {377, "Pen width for net:"},
    {378, "Directory:"},
    {380, "Quick snap to grid"},
    {381, "Ready!"},
    {383, "Select Schematic Design Program"},
    {384, "Select Directory"},
    {385, "Select Library Group"},
    {386, "Select Shape Library Group"},
    {387, "Select Shape Pad"},
    {388, "Select Via"},
    {389, "Set first pad"},
    {390, "Input Position"},
    {391, "Shape Library"},
    {392, "Shape Table:"},
    {393, "This reference name exists. Do you like to Swap?"},
    {394, "Nr,Reference,Type,Shape,X,Y,Rotate,Mirror,Template,Placed,Schematic"},
    {395, "Name,Normal,Bright,Print,Draw,Pads,Nick,Mirr"},
    {397, "Nr,Name,Pads,ToDo,Via's,Segm,CurrentWidth,MinWidth,MaxWidth,MinSpace,RatsLines,Group"},
    {398, "Nr,Purpose,Name,Use,Layer,Type,Width,Height,Offset X,Offset Y"},
    {399, "Nr,Name,Entity,Width,X,Y,Pad/Layer,Name"},
    {400, "Directory:"},
    {405, "UnNamed"},
    {407, "To prevent problems with PCB Factories, the output format is changed to:"},
    {408, "To many pens in pentable (Max. is 14). Deleting unused pens!"},
    {410, "YES"},
    {411, "A = All, H = Height, N = Offset(X=0 Y=0), W = Width, Z = All PCB"},
    {614, "Referencename Changed!\n\n We create a WAS-IS.SWP file for Back Annotating in OrCAD Capture!"},
    {615, "The language will be changed after a restart."},
    {616, "Object delete ERROR"},
    {617, "Error: There are %d points removed after optimizing of this drawing!"},
    {619, "DRC Error! Minimum is 2 Nets."},
    {620, " not found"},
    {621, "Error. Can't Open file: "},
    {622, "Import error!"},
    {623, "Warning! NET 0 is Reserved by Kyrax. Changed to NET00000"},
    {626, "Save WAS-IS.SWP file for Back Anotate in OrCAD Capture?"},
    {627, "Error. Can't open WAS-IS.SWP file!!"},
    {628, "VIA in SHAPE!!"},
    {629, "Under Construction! Try?"},
    {630, "OnSpaceBarDown::NotSupported Action!"},
    {631, "Do you want to start Remote Help?"},
    {632, "TeamViewer not found!"},
    {633, "Template not found!"},
    {634, "Error while reading Netlist"},
    {641, "Add line %d of max. %d lines"},
    {642, "Cancel?"},
    {643, "Error"},
    {645, "Error: No PinswapInfo for this component!"},
    {646, "Error: This pin can not swap!"},
    {647, "Pin must be on the same component!"},
    {648, "Error: This pin can not swap! Please select another pin"},
    {649, "Error: This pin is the same as the first pin! Please select another pin"},

    // Commands.
    {32775, "Add/Remove Via"},
    {32806, "Close"},
    {32814, "Mirror\tShift+F2"},
    {32820, "Rotate 90 Degr.\tF2"},
    {32821, "Rotate..."},
    {32829, "Center Text of All Components"},
    {32832, "Select Component Padstacks..."},
    {32836, "Select Default Pen Width\nSelect Default Pen Width..."},
    {32837, "Penstyle 45 degrees"},
    {32839, "Select Default Via"},
    {32840, "Delete"},
    {32849, "DRC Test All"},
    {32853, "Copy Components\nCopy"},
    {32854, "Delete Components\nDelete"},
    {32857, "Mirror Components\nMirror"},
    {32858, "Move/Rotate Components\nMove/Rotate Components"},
    {32859, "Move Components Circular"},
    {32860, "Move/Rotate Components Text\nMove/Rotate Text..."},
    {32861, "Components Properties\nProperties"},
    {32862, "Replace Components Pads\nReplace Pads"},
    {32863, "Replace Components Shape\nReplace Shape..."},
    {32864, "Rotate Components\nRotate..."},
    {32865, "Rotate Components 90 Degr.\nRotate 90 Degr."},
    {32866, "Set Components Position\nSet Position..."},
    {32867, "Snap Components to grid\nSnap to grid"},
    {32872, "Edit Lines\nEdit Lines\tE"},
    {32874, "Change Line Width"},
    {32875, "Copy Lines\nCopy Lines"},
    {32876, "Delete Lines\nDelete Lines"},
    {32878, "Delete Segments"},
    {32887, "Copy Pads\nCopy Pads"},
    {32888, "Delete Pads\nDelete Pads"},
    {32889, "Move Pads\nMove/Rotate Pads"},
    {32890, "Replace Pads\nReplace Pads"},
    {32891, "Rotate Pads...\nRotate Pads..."},
    {32892, "Set Pad Order\nSet Pad Order"},
    {32904, "Shape Libraries..."},
    {32907, "Edit Text"},
    {32908, "Edit Track\nEdit Track\tE"},
    {32910, "Change Tracks Width"},
    {32911, "Copy"},
    {32912, "Delete Tracks"},
    {32913, "Delete Segments"},
    {32925, "End Edit\tEnter"},
    {32926, "End Mode"},
    {32931, "Place a Plane at the full Board"},
    {32932, "Place Plane by Circle"},
    {32933, "Place Plane by Polyline"},
    {32934, "Place Plane by Rectangle"},
    {32936, "Delete Plane\nDelete Plane"},
    {32940, "Move Seedpoint"},
    {32941, "Edit Plane polyline"},
    {32942, "Properties..."},
    {32943, "Rebuild All"},
    {32944, "Rebuild Layer"},
    {32945, "Move the Seedpoint\n(Minimum distance to Obstacles must be 1.0 mm)"},
    {32949, "Export Components Netnames"},
    {33024, "Add Net"},
    {33026, "Delete All Unused Nets"},
    {33027, "Connect Pins to Nets"},
    {33029, "Pinswapping"},
    {33031, "Update from NetPins"},
    {33032, "Rebuild from Tracks"},
    {33058, "Place Circles"},
    {33059, "Place Components\nPlace Components"},
    {33060, "Place Ellipses"},
    {33061, "Draw\nDraw\tT"},
    {33062, "Place Circles\nPlace Circles"},
    {33063, "Place Ellipses\nPlace Ellipses"},
    {33064, "Place Rectangles\nPlace Rectangles..."},
    {33066, "Place Pads Manually\nPlace Pads"},
    {33067, "Place Rectangles"},
    {33069, "Place Text"},
    {33070, "Place Track"},
    {33075, "Ratsnest Active"},
    {33079, "Route All (2 Layers)"},
    {33080, "Route Layer"},
    {33081, "Route Manual Tracks"},
    {33082, "Select"},
    {33087, "Extract Tracks from Shapes"},
    // 33102 has no entry.
    {33103, "Select Blocks"},
    {33104, "Select Components"},
    {33105, "Electrical Objects"},
    {33106, "Select Lines"},
    {33107, "Select &Nets"},
    {33108, "Non Electrical Objects"},
    {33109, "Select Pads"},
    {33110, "Select Planes"},
    {33111, "Select Points"},
    {33112, "Select Line Segments"},
    {33113, "Select Texts"},
    {33114, "Select Vias"},
    {33115, "Select Pen"},
    {33119, "Set Grid Offset"},
    {33120, "Define Workspace"},
    {33123, "Snap to &Guidelines"},
    {33129, "Find and Replace..."},
    {33137, "Component Text Options"},
    {33145, "Modify..."},
    {33191, "UnRoute All"},
    {33192, "UnRoute Net"},
    {33199, "View\nView"},
    {33200, "Auto Panning"},
    {33211, "Holes always visible"},
    {33232, "Tooltip at Cursor"},
    {33233, "Component Table"},
    {33239, "Shape Table"},
    {33243, "Components Ref. Names"},
    {33245, "Zoom options"},
    {33251, "Zoom PCB\nZoom PCB"},
    {33253, "Zoom In\nZoom In"},
    {33254, "Zoom out\nZoom out"},
    {33255, "Zoom PCB"},
    {33257, "Zoom Window\nZoom Window"},
    {33263, "Place Coils\nPlace Coils"},
    {33275, "Show the Entire Net at Cursor"},

    // Application title and the framework's commands and messages.
    {57344, "Kyrax PCB"},
    {57601, "Open"},
    {57602, "Close Shape Editor\tCtrl + F4"},
    {57603, "Save"},
    {57643, "Undo"},
    {57644, "Redo"},
    {61712, "Enter an integer."},
};

// Compares each entry with the one before it. Using >= rejects a repeated id as well as a
// descending pair, so a duplicate fails the build just as misorder does. A table of zero or one
// entries passes, since the loop never runs.
constexpr bool IsStrictlySorted() {
  for (size_t i = 1; i < std::size(kStrings); ++i)
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  return true;
}
// FindEntry's lower_bound only gives right answers on a sorted range. Checking here means an entry
// added out of place, or twice, stops the build instead of making some ids silently miss at run
// time.
static_assert(IsStrictlySorted(), "the string table must be sorted by id, each id once");

// Binary search over kStrings. It returns the matching row, or nullptr when no row has this id.
const StringEntry* FindEntry(unsigned id) {
  // lower_bound passes the element first and the searched value second, hence the parameter order.
  // It yields the first row whose id is not below the one asked for.
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const StringEntry& e, unsigned v) { return e.id < v; });
  // lower_bound gives the place an id would go, not a match. Asking for 307 lands on the row for
  // 308, so the id check turns that into nullptr. An id above the last row, such as 70000, gives
  // end and also nullptr.
  return it != std::end(kStrings) && it->id == id ? it : nullptr;
}

}  // namespace

// Both a missing id and an entry whose text is empty (323) give the empty string, so callers
// cannot tell the two apart.
std::string LoadResString(unsigned id) {
  const StringEntry* e = FindEntry(id);
  return e ? std::string(e->text) : std::string();
}

std::string LoadPromptString(unsigned id) {
  // Built on LoadResString, so a missing id yields the empty prompt.
  std::string s = LoadResString(id);
  const size_t nl = s.find('\n');
  // Cutting at the break drops it and everything after it. 33061, "Draw\nDraw\tT", gives "Draw".
  // An entry with no break, such as 32814 "Mirror\tShift+F2", is kept whole, tab and accelerator
  // text included.
  if (nl != std::string::npos) s.resize(nl);
  return s;
}

// Uses the same first-break rule as LoadPromptString, so the prompt and the tip of one entry never
// overlap and together hold all of it except that one break.
std::string LoadTipString(unsigned id) {
  std::string s = LoadResString(id);
  const size_t nl = s.find('\n');
  // nl + 1 steps past the break itself. 32836 gives "Select Default Pen Width...". 344 gives "the
  // position of the SeedPoint", because its text has a break inside the message. In 614, which has
  // two breaks in a row, the result starts with the second break. An entry without a break comes
  // back whole, and a missing id gives the empty text.
  return nl == std::string::npos ? s : s.substr(nl + 1);
}
