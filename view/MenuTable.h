#pragma once
// The program's one resource table: the menus 213 (no design open) and 210 (a design open), the
// accelerators and the toolbar image of each command. Status-bar prompts and tool tips come from
// the string table. The GUI builds its menus, accelerator table and toolbar from here, and every
// one of them sends its command through the router.
#include <string>
#include <vector>

inline constexpr int kMenuNoDesign = 213;
inline constexpr int kMenuDesign = 210;
// A library shape being edited: the design menu's File, Edit, View, Settings, Lines, Pads, Tracks,
// Window and Help with a Workspace popup of its own.
inline constexpr int kMenuShapeEdit = 208;

struct MenuItem {
  enum class Kind { Command, Separator, Popup, RecentFiles };
  Kind kind = Kind::Command;
  unsigned id = 0;      // Command
  std::string text;     // with "&" marks; a key the board view handles follows a tab
  std::vector<MenuItem> items;  // Popup
};

// Key codes as the core compares them (Windows virtual keys; letters are their capitals).
enum AccelKey : int { VK_INSERT_KEY = 0x2D, VK_DELETE_KEY = 0x2E, VK_F1_KEY = 0x70 };
enum AccelMods : unsigned { kAccelCtrl = 1, kAccelShift = 2, kAccelAlt = 4 };

struct Accelerator {
  unsigned mods;
  int key;
  unsigned id;
};

// The menu bar of a menu resource: its popups in order; empty for an unknown resource.
const std::vector<MenuItem>& GetMenuResource(int resource);
// Every accelerator (the same in both menus).
const std::vector<Accelerator>& GetAccelerators();
// The accelerator's text as menus show it: "Ctrl+Shift+F1", "Shift+Del".
std::string AcceleratorText(const Accelerator& accel);
// The first accelerator of a command; null when it has none.
const Accelerator* FindAccelerator(unsigned id);

// The toolbar bitmap: 29 images of 16 x 15 pixels.
inline constexpr int kToolbarImageCount = 29;
inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;
// The image a toolbar button of the command shows; -1 for a command without a button.
int GetToolbarImage(unsigned id);

// A menu text without its "&" marks ("&&" stays one "&") and without the key after a tab.
std::string MenuTextPlain(const std::string& text);
// The part of a menu text before its tab (the label) and after it (the key hint).
std::string MenuLabel(const std::string& text);
std::string MenuKeyHint(const std::string& text);

// The status-bar prompt of a command: the string table's prompt when it has one, else the
// plain text of its first menu entry; empty for an unknown id.
std::string CommandPrompt(unsigned id);
// The tool tip of a toolbar button: the string table's tip part without its key hint, else the
// prompt.
std::string CommandTip(unsigned id);

// Finds the first entry of a command in a menu resource (popups searched depth-first).
const MenuItem* FindMenuItem(int resource, unsigned id);

// The text of a board context-menu entry: the string table's menu part, or the menu's own caption
// for the two entries the table has no text for; empty for an id with neither.
std::string ContextMenuText(unsigned id);

// Whether the command's menu entry and button carry a check mark (a tool while it is current, a
// view or settings switch while it is on).
bool HasCheckMark(unsigned id);
