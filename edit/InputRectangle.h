#pragma once
// The "Create Rectangle" dialog's values as the shape tools fill and read them: the texts are
// lengths in the design's display unit, the position relative to the grid origin.
#include <string>

struct InputRectangleData {
  // Empty keeps the dialog's own caption.
  std::string caption;
  // A circle: the height follows the width.
  bool circle = false;
  std::string x;
  std::string y;
  std::string width;
  std::string height;
  // 0 "Upper Left", 1 "Center".
  int reference = 1;
};

// What the dialog returns besides IDOK and IDCANCEL: its "Window" button (draw with the mouse).
constexpr int kInputRectangleWindow = 1728;
