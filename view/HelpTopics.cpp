/*
 * Maps a help request to the help book page that answers it, and finds where the book lies on
 * disk. A context is first reduced to a command id. The id is looked up by binary search in a
 * fixed table sorted by id. The topic found, or the default, becomes a page name and then an
 * address inside the help file. HelpBookLocation stands apart: it turns the configured help file
 * into a path and falls back to the English book's project file when no translated book is found.
 */
#include "view/HelpTopics.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/DataFile.h"

namespace {

// Command contexts run from here up to, but not including, kCommandContextEnd; subtracting the
// base gives the command id back.
constexpr unsigned long kCommandContextBase = 0x10000;
// Contexts at or above this value, the resource contexts among them, are not reduced and so find
// no topic.
constexpr unsigned long kCommandContextEnd = 0x20000;
// The topic for every id the table lacks, resource contexts and 0 included.
constexpr const char* kDefaultTopic = "Hotkeys";

// Entries must stay in ascending id order for the lower_bound lookup; the static_assert after the
// table stops the build if one is put out of order.
constexpr HelpTopic kTopics[] = {
    {32775, "Tracks Add or Remove Via"},
    {32776, "View Inches"},
    {32777, "View Mil"},
    {32778, "View Metric"},
    {32779, "Board Clean"},
    {32782, "Board Mirror"},
    {32785, "Board Rotate"},
    {32786, "Board Boardsize"},
    {32829, "Components Move All Text to Center"},
    {32832, "Settings Component Pad"},
    {32833, "Settings General Pad"},
    {32834, "Settings Layer"},
    {32836, "Settings Pen Width"},
    {32837, "Settings Penstyle 45 degrees"},
    {32839, "Settings Via"},
    {32848, "Tools DRC Active"},
    {32849, "Tools DRC Test All"},
    {32853, "Components Copy"},
    {32854, "Components Delete"},
    {32857, "Components Mirror"},
    {32858, "Components MoveRotate"},
    {32859, "Components Move Array Circular"},
    {32860, "Components MoveRotate Text"},
    {32861, "Components Properties"},
    {32862, "Components Replace Pads"},
    {32863, "Components Replace Shape"},
    {32864, "Components Rotate"},
    {32865, "Components Rotate 90 Degr"},
    {32866, "Components Set Position"},
    {32867, "Components Snap to grid"},
    {32872, "Lines Edit"},
    {32874, "Lines Change Line Width"},
    {32875, "Lines Copy Lines"},
    {32876, "Lines Delete Lines"},
    {32878, "Lines Delete Segments"},
    {32887, "Pads Copy"},
    {32888, "Pads Delete"},
    {32889, "Pads MoveRotate"},
    {32890, "Pads Replace"},
    {32891, "Pads Rotate"},
    {32904, "Components Edit Shape Library"},
    {32907, "Board Edit Text"},
    {32908, "Tracks Edit"},
    {32910, "Tracks Change Tracks Width"},
    {32911, "Tracks Copy Tracks"},
    {32912, "Tracks Delete Tracks"},
    {32913, "Tracks Delete Segments"},
    {32931, "Planes Add Add Full Board"},
    {32932, "Planes Add Add Circle"},
    {32933, "Planes Add Add Polyline"},
    {32934, "Planes Add Add Rectangle"},
    {32937, "Planes Delete All"},
    {32941, "Planes Edit"},
    {32943, "Planes Refill All"},
    {32944, "Planes Refill Layer"},
    {32949, "File Export Export Components Netnames"},
    {32954, "Board Configuration"},
    {32958, "File Import DXF"},
    {32959, "File Import Kyrax DOS Components"},
    {32960, "File Import Kyrax DOS Project"},
    {32962, "File Import LMC Drawing"},
    {32965, "File Open Backup"},
    {32966, "File Open Infofiles"},
    {32967, "File Output"},
    {32977, "Tools Run Schematic Application"},
    {32980, "Settings Selection Filters Only at Worklayer"},
    {32986, "Board Import from Template"},
    {33024, "Netlist Add new Net"},
    {33026, "Netlist Delete All Unused Nets"},
    {33027, "Netlist Connect Pins to Nets"},
    {33028, "Netlist Load"},
    {33031, "Netlist Update from NetPins"},
    {33032, "Netlist Rebuild from Tracks"},
    {33033, "Netlist All Nets to Net 0"},
    {33036, "Netlist Save"},
    {33039, "View Components Pin Info Font for Pin Info"},
    {33050, "Pads Add Rectangular Array"},
    {33051, "Pads Add Circular Array"},
    {33058, "Tracks Add Circles"},
    {33059, "Components Add"},
    {33060, "Tracks Add Ellipses"},
    {33061, "Lines Add"},
    {33062, "Lines Add Circles"},
    {33063, "Lines Add Ellipses"},
    {33064, "Lines Add Rectangles"},
    {33066, "Pads Add Manually"},
    {33067, "Tracks Add Rectangles"},
    {33069, "Board PlaceText"},
    {33070, "Tracks Add"},
    {33074, "Settings Quik Select Grid Sizes"},
    {33075, "Tools Ratsnest Active"},
    {33079, "Tools AutoRouting Route All TOP and BOT Layers"},
    {33080, "Tools AutoRouting Route All Default Layer"},
    {33081, "Tools AutoRouting Route Manual Tracks"},
    {33082, "Board Selection Tool"},
    {33099, "Settings Selection Filters Tracks of Components"},
    {33103, "Settings Selection Filters Blocks"},
    {33104, "Settings Selection Filters Components"},
    {33105, "Settings Selection Filters Electrical Objects"},
    {33106, "Settings Selection Filters Lines"},
    {33107, "Settings Selection Filters Nets"},
    {33108, "Settings Selection Filters Non Electrical Objects"},
    {33109, "Settings Selection Filters Pads"},
    {33110, "Settings Selection Filters Planes"},
    {33111, "Settings Selection Filters Points"},
    {33113, "Settings Selection Filters Texts"},
    {33114, "Settings Selection Filters Vias"},
    {33118, "Settings Set Grid"},
    {33119, "Settings Set Grid Offset"},
    {33122, "Settings Snap to Grid"},
    {33123, "Settings Snap to Guidelines"},
    {33137, "Components Text Options"},
    {33191, "Tools AutoRouting UnRoute All Only Autorouted"},
    {33195, "File User Configuration"},
    {33200, "View Auto Panning"},
    {33201, "View Bottom Pane"},
    {33203, "View Components Text"},
    {33211, "View Holes always visible"},
    {33212, "View Select Layerset"},
    {33213, "View Left Pane"},
    {33214, "Settings Lock Relative Ruler"},
    {33215, "View Long Cursor crosshair"},
    {33216, "Board Properties"},
    {33217, "View Components Pin Info Hide"},
    {33218, "View Components Pin Info Hole Diameters"},
    {33219, "View Components Pin Info Net Index"},
    {33220, "View Components Pin Info Net Names"},
    {33221, "View Components Pin Info Pin Numbers"},
    {33222, "View Components Pin Info Padstack Index"},
    {33223, "View Components Pin Info Padstack Names"},
    {33224, "View Components Pin Info Subnet Mark"},
    {33225, "View Planes Hatchview"},
    {33226, "View Planes Hide"},
    {33227, "View Planes WYSIWYG"},
    {33228, "View Scroll bars"},
    {33229, "View Grid"},
    {33230, "View Guidelines"},
    {33232, "View Tooltip at Cursor"},
    {33233, "Components Component Table"},
    {33234, "Board Layer Table"},
    {33235, "Netlist NetList Table"},
    {33237, "Pads Padstack Table"},
    {33239, "Components Shape Table"},
    {33242, "View Toggle Transparent Colors"},
    {33243, "View Components Ref Names"},
    {33245, "View Zoom"},
    {33263, "Lines Add Coils"},
    {57600, "File New"},
    {57601, "File Open"},
    {57602, "File Close"},
    {57603, "File Save"},
    {57604, "File Save As"},
    {57606, "File Print Setup"},
    {57607, "File Print"},
    {57609, "File Print Preview"},
    {57612, "File Send Mail"},
    {57616, "File Recent File"},
    {57643, "Edit Undo"},
    {57644, "Edit Redo"},
    {57650, "Window Cascade"},
    {57651, "Window Tile Horizontal"},
    {57652, "Window Tile Vertical"},
    {57664, "Help About Kyrax"},
    {57665, "File Exit"},
    {57667, "Help Help Contents"},
    {59392, "View Toolbar"},
    {59393, "View Status Bar"},
};

// Looked up by binary search.
static_assert(std::is_sorted(std::begin(kTopics), std::end(kTopics),
                             [](const HelpTopic& a, const HelpTopic& b) { return a.id < b.id; }));

}  // namespace

// The table has static storage, so the span stays valid for the program's whole run.
std::span<const HelpTopic> HelpTopicTable() { return kTopics; }

std::string HelpTopicForCommand(unsigned long id) {
  const auto less = [](const HelpTopic& t, unsigned long value) { return t.id < value; };
  // Finds the first entry whose id is not below the one asked for. For 32776 that is "View
  // Inches". For 32780, which has no entry, it is 32782 "Board Mirror", and the equality test
  // below rejects it.
  const auto* it = std::lower_bound(std::begin(kTopics), std::end(kTopics), id, less);
  // An id above the last entry (59392) ends past the table, and a mismatched id is rejected; both
  // fall through to the default.
  if (it != std::end(kTopics) && it->id == id) return it->topic;
  return kDefaultTopic;
}

std::string HelpTopicForContext(unsigned long context) {
  // Example: 0x10000 + 32865 is 98401, which reduces to 32865, "Components Rotate 90 Degr". A
  // context below 0x10000, such as the tool id the view passes, is used as it stands. So is
  // 0x20000 + a resource id, and since every table id is below 0x10000, it finds nothing.
  const unsigned long id =
      context >= kCommandContextBase && context < kCommandContextEnd ? context - kCommandContextBase : context;
  return HelpTopicForCommand(id);
}

// Only the extension is added; the topic's spaces and letter case are kept as written.
std::string HelpPageName(const std::string& topic) { return topic + ".htm"; }

// Example: context 0x10000 + 57601 with help file H gives "H::/File Open.htm".
std::string HelpPagePath(const std::string& helpFile, unsigned long context) {
  return helpFile + "::/" + HelpPageName(HelpTopicForContext(context));
}

std::string HelpBookLocation(const std::string& exeFolder, const std::string& helpFile) {
  namespace fs = std::filesystem;
  // Passed to every exists() call, so a path that cannot be examined counts as absent instead of
  // throwing.
  std::error_code ec;
  // The help file is kept relative to the program folder with a leading separator, which may
  // still be written the old way.
  std::string file = helpFile;
  // Backslashes become forward slashes, so a value stored the old way still compares equal to
  // kHelpFileEnglish and joins as a relative path.
  std::replace(file.begin(), file.end(), '\\', '/');
  if (file != kHelpFileEnglish) {
    // Leading separators are skipped so the rest joins under a folder. A name made only of
    // separators gives npos and falls back to the English book.
    const size_t start = file.find_first_not_of('/');
    if (start != std::string::npos) {
      const std::string relative = file.substr(start);
      // The first choice is the name under the program folder, taken only when that folder is
      // known and the path exists.
      const fs::path beside = fs::path(exeFolder) / relative;
      if (!exeFolder.empty() && fs::exists(beside, ec)) return beside.string();
      // The second choice is whatever FindDataFile returns for the same relative name, used only
      // if it exists.
      const std::string data = FindDataFile(relative);
      if (fs::exists(data, ec)) return data;
    }
  }
  // The English file was asked for, or neither place held the translated book.
  return FindDataFile(kHelpBookProject);
}
