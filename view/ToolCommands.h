#pragma once
// The commands that choose a tool, each with its update rule, and End Mode. A tool is the command
// id itself: the command stores it as the document's current tool, some prepare the design first.
#include <string>

class CKyraxView;
class CommandTarget;

// The small dialogs some tool commands open first; the GUI answers them, tests script them.
class ToolCommandDialogs {
 public:
  virtual ~ToolCommandDialogs() = default;
  // "Components Text Selector", preset to choice (0 reference, 1 type, 2 shape); false on Cancel.
  virtual bool RunSelectCompText(int& choice) = 0;
  // A one-line input with a title and a preset text; false on Cancel.
  virtual bool RunEditLine(const std::string& title, std::string& text) = 0;
};

// How a tool command's menu entry is enabled.
enum class ToolEnable {
  kAlways,       // check mark only
  kComponents,   // the design has components
  kCopper,       // the work layer is a copper layer (1..16)
  kNonElectric,  // the work layer is neither copper nor the drill layer
  kElectric,     // the work layer is copper or the drill layer
};

// The rule of a tool command; kAlways for an id that is no tool command.
ToolEnable ToolEnableRule(unsigned id);
// Whether the work layer counts as electrical (copper 1..16 and the drill layer 26).
bool IsElectricalLayer(int layer);

// Registers every tool command and End Mode on the view's command target.
void RegisterToolCommands(CKyraxView& view, CommandTarget& target, ToolCommandDialogs& dialogs);
