#pragma once
// Context help: which page of the help book answers a help request. A request carries a help
// context: a command id (the board view passes its current tool), 0x10000 + a command id (dialogs
// and highlighted menu items), 0x20000 + a resource id, or 0 (Help Index).
#include <span>
#include <string>

struct HelpTopic {
  unsigned id;        // the menu or toolbar command, which is also the tool id
  const char* topic;  // the page name without ".htm"
};

// The topic of every command that has a page of its own, in ascending id order. The names
// follow the commands' menu paths but are stored as written, irregular ones included.
std::span<const HelpTopic> HelpTopicTable();

// The topic a command id has, or "Hotkeys" for an id without a page of its own.
std::string HelpTopicForCommand(unsigned long id);
// Command help contexts (0x10000 to 0x1FFFF) name the command id plus 0x10000; any other context
// is looked up unchanged, so resource contexts and 0 give "Hotkeys".
std::string HelpTopicForContext(unsigned long context);

// The page file of a topic: "<topic>.htm".
std::string HelpPageName(const std::string& topic);
// The address of a context's page: the help file followed by "::/" and the page name.
std::string HelpPagePath(const std::string& helpFile, unsigned long context);

// The help book's page names always reach the viewer as given; these are the help files of the
// languages (relative to the program folder, as start-up keeps them in HelpFilePath).
inline constexpr const char* kHelpFileEnglish = "/help/DUREDAVU044.ZAV";
// The English book shipped with the program: its project file in the data folder.
inline constexpr const char* kHelpBookProject = "help/kyrax.hhp";

// Where the book for a help file lies. English is the book in the program's data folders. A
// translated book is a folder or a zip archive under the language's help file name, looked for
// in the program folder and then in the data folders; while none is there, the English book
// stands in, so help never opens onto an error.
std::string HelpBookLocation(const std::string& exeFolder, const std::string& helpFile);
