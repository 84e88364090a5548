#pragma once
// The board view's display commands that only switch a setting of the design: the plane view
// modes and the component text kinds; and the zoom pick list's lines.
#include <string>
#include <vector>

class CKyraxView;
class CommandTarget;

namespace display_commands {
void Register(CommandTarget& target, CKyraxView& view);
// "Zoom options": the lines and the command each sends.
std::vector<std::string> ZoomListLines();
unsigned ZoomListCommand(int line);
}  // namespace display_commands
