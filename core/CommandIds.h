#pragma once
// Menu and toolbar command ids. A tool is the id of the command that chose it, so the
// document, the board view and the menus all speak these numbers.

constexpr unsigned ID_VIEW_IDLE = 33199;  // the idle tool ("View")
