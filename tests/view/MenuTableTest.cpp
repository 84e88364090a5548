#include "view/MenuTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "core/CommandIds.h"
#include "core/StringTable.h"
#include "view/HelpTopics.h"

namespace menu_table_test {

void ForEachCommand(const std::vector<MenuItem>& items, const std::function<void(const MenuItem&)>& f) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Popup) ForEachCommand(item.items, f);
    else if (item.kind == MenuItem::Kind::Command) f(item);
  }
}

TEST(MenuTable, BothMenusHoldEveryCommandOnceWithAPromptAndATopLevelOrder) {
  for (int resource : {kMenuNoDesign, kMenuDesign, kMenuShapeEdit}) {
    SCOPED_TRACE(resource);
    std::multiset<unsigned> ids;
    ForEachCommand(GetMenuResource(resource), [&](const MenuItem& item) {
      ids.insert(item.id);
      EXPECT_FALSE(CommandPrompt(item.id).empty()) << item.id;
    });
    for (unsigned id : ids) EXPECT_EQ(ids.count(id), 1u) << id;
  }
  std::vector<std::string> tops;
  for (const MenuItem& m : GetMenuResource(kMenuNoDesign)) tops.push_back(MenuTextPlain(m.text));
  EXPECT_EQ(tops, (std::vector<std::string>{"File", "View", "Help"}));
  EXPECT_EQ(GetMenuResource(kMenuDesign).size(), 13u);
  // The design windows are tabs that show one at a time: no Window menu offers to cascade or tile them.
  for (int resource : {kMenuNoDesign, kMenuDesign, kMenuShapeEdit})
    for (unsigned id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT})
      EXPECT_EQ(FindMenuItem(resource, id), nullptr) << resource << " " << id;
  EXPECT_TRUE(GetMenuResource(999).empty());

  // Open Backup: the frame's own in 213, the design's in 210.
  EXPECT_NE(FindMenuItem(kMenuNoDesign, ID_FILE_OPEN_BACKUP_FRAME), nullptr);
  EXPECT_EQ(FindMenuItem(kMenuDesign, ID_FILE_OPEN_BACKUP_FRAME), nullptr);
  EXPECT_EQ(FindMenuItem(kMenuDesign, ID_FILE_IMPORT_DOS_LMC)->text, "Kyrax &DOS Components (LMC)...");
  EXPECT_EQ(FindMenuItem(kMenuNoDesign, ID_FILE_IMPORT_DOS_PROJECT)->text, "Kyrax DOS &Project (CNF+PLY+CMP)...");
}

// The letter Alt or a key press in an open menu chooses; 0 when the text has none.
char AccessLetter(const std::string& text) {
  const std::string label = MenuLabel(text);
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
  }
  return 0;
}

// Walks every menu the frame builds, the bar itself included: each entry can be chosen by a letter of its own.
// A menu with more entries than its texts have letters shares only as many as it must (pressing a shared letter
// steps through its entries).
void CheckAccessLetters(const std::vector<MenuItem>& items, const std::string& where) {
  std::map<char, std::vector<std::string>> taken;
  std::set<char> available;
  size_t entries = 0;
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Separator) continue;
    ++entries;
    for (char c : MenuTextPlain(item.text))
      if (std::isalnum(static_cast<unsigned char>(c))) available.insert(static_cast<char>(std::tolower(c)));
    const char letter = AccessLetter(item.text);
    EXPECT_NE(letter, 0) << where << ": \"" << item.text << "\" has no letter";
    if (letter != 0) taken[letter].push_back(item.text);
    if (item.kind == MenuItem::Kind::Popup) CheckAccessLetters(item.items, where + "/" + MenuTextPlain(item.text));
  }
  if (taken.size() == std::min(entries, available.size())) return;
  for (const auto& [letter, texts] : taken)
    if (texts.size() > 1) ADD_FAILURE() << where << ": '" << letter << "' is shared by \"" << texts[0] << "\" and \"" << texts[1] << "\"";
}

TEST(MenuTable, EveryEntryOfEveryMenuHasALetterOfItsOwn) {
  for (int resource : {kMenuNoDesign, kMenuDesign, kMenuShapeEdit}) CheckAccessLetters(GetMenuResource(resource), std::to_string(resource));
  // The letters the program's documentation names.
  EXPECT_EQ(AccessLetter(FindMenuItem(kMenuDesign, ID_BOARD_IMPORT_TEMPLATE)->text), 't');
  for (const MenuItem& popup : GetMenuResource(kMenuDesign))
    if (MenuTextPlain(popup.text) == "Netlist") {
      EXPECT_EQ(popup.text, "&Netlist");
    }
}

TEST(MenuTable, ShapeEditMenuHasTheWorkspaceInsteadOfTheBoardCommands) {
  std::vector<std::string> tops;
  for (const MenuItem& m : GetMenuResource(kMenuShapeEdit)) tops.push_back(MenuTextPlain(m.text));
  EXPECT_EQ(tops, (std::vector<std::string>{"File", "Edit", "View", "Settings", "Workspace", "Lines", "Pads", "Tracks",
                                            "Help"}));
  for (unsigned id : {33120u, ID_BOARD_LAYER_TABLE, ID_COMP_SHAPE_TABLE, ID_PADS_ADD_MANUALLY, ID_LINES_EDIT})
    EXPECT_NE(FindMenuItem(kMenuShapeEdit, id), nullptr) << id;
  for (unsigned id : {ID_BOARD_MIRROR, ID_NETLIST_TABLE, ID_COMP_TABLE}) EXPECT_EQ(FindMenuItem(kMenuShapeEdit, id), nullptr) << id;
}

TEST(MenuTable, TextsPromptsTipsAndAccelerators) {
  EXPECT_EQ(MenuTextPlain("Select &Nets"), "Select Nets");
  EXPECT_EQ(MenuTextPlain("R&&D\tCtrl+R"), "R&D");
  EXPECT_EQ(MenuKeyHint("&Add\tT"), "T");
  EXPECT_EQ(MenuKeyHint("&Add"), "");
  // The string table's prompt wins; without an entry the menu text stands in.
  EXPECT_EQ(CommandPrompt(ID_LINES_EDIT), "Edit Lines");
  EXPECT_EQ(CommandTip(ID_LINES_EDIT), "Edit Lines");
  EXPECT_EQ(CommandTip(ID_SELECT_NETS), "Select Nets");
  EXPECT_EQ(CommandPrompt(ID_FILE_OUTPUT), "Output");
  EXPECT_EQ(CommandPrompt(1), "");

  const Accelerator* undo = FindAccelerator(ID_EDIT_UNDO);
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(AcceleratorText(*undo), "Ctrl+Z");
  EXPECT_EQ(AcceleratorText(*FindAccelerator(ID_CONTEXT_HELP)), "Shift+F1");
  EXPECT_EQ(AcceleratorText({kAccelShift, VK_DELETE_KEY, ID_EDIT_CUT}), "Shift+Del");
  EXPECT_EQ(FindAccelerator(ID_TRACKS_ADD), nullptr);  // T belongs to the board view's keys
  // A menu's key hint names a real accelerator whenever the command has one.
  ForEachCommand(GetMenuResource(kMenuDesign), [](const MenuItem& item) {
    const Accelerator* a = FindAccelerator(item.id);
    if (a && !MenuKeyHint(item.text).empty()) {
      EXPECT_EQ(MenuKeyHint(item.text), AcceleratorText(*a)) << item.id;
    }
  });
}

TEST(MenuTable, ToolbarImagesStayInsideTheBitmap) {
  std::set<int> used;
  for (unsigned id = 32768; id < 60000; ++id) {
    const int image = GetToolbarImage(id);
    if (image < 0) continue;
    EXPECT_LT(image, kToolbarImageCount) << id;
    used.insert(image);
  }
  EXPECT_EQ(used.size(), static_cast<size_t>(kToolbarImageCount));  // every picture is used
  EXPECT_EQ(GetToolbarImage(ID_SELECT_PLANES), 28);
  EXPECT_EQ(GetToolbarImage(ID_FILE_NEW), -1);
}



// Every command the help book has a page for is reachable from a menu (the recent-file slot is
// the list itself).
TEST(MenuTable, EveryHelpTopicCommandHasAMenuEntry) {
  for (const HelpTopic& topic : HelpTopicTable()) {
    if (topic.id == ID_FILE_MRU_FILE1) continue;
    // The book keeps its pages on cascading and tiling windows, which design tabs cannot do.
    if (topic.id >= ID_WINDOW_CASCADE && topic.id <= ID_WINDOW_TILE_VERT) continue;
    EXPECT_TRUE(FindMenuItem(kMenuDesign, topic.id) || FindMenuItem(kMenuNoDesign, topic.id))
        << topic.id << " " << topic.topic;
  }
}

}  // namespace menu_table_test
