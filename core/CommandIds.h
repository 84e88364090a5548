#pragma once
// Menu and toolbar command ids, grouped by menu. A tool is the id of the command that chose it, so
// the document, the board view and the menus all speak these numbers.

// Edit
constexpr unsigned ID_EDIT_SHAPE_END = 32903;  // a shape-edit document closed; the frame takes its library back
constexpr unsigned ID_EDIT_END_MODE = 32926;   // ends a running edit before another tool is chosen

// Components
constexpr unsigned ID_COMPONENTS_MOVE_ROTATE = 32858;
constexpr unsigned ID_COMPONENTS_PROPERTIES = 32861;

// Tracks
constexpr unsigned ID_TRACKS_EDIT = 32908;
constexpr unsigned ID_TRACKS_ADD = 33070;

// Settings
constexpr unsigned ID_SETTINGS_SET_GRID_OFFSET = 33119;

// View
constexpr unsigned ID_VIEW_REDRAW = 33078;  // also the update hint that makes the views repaint
constexpr unsigned ID_VIEW_IDLE = 33199;    // the idle tool ("View")
