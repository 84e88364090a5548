#pragma once
// The main frame's one toolbar follows the active design's tool: each tool group has its layout
// of buttons, separators and combo boxes, rebuilt on every tool change. With no design the bar
// is hidden and holds the Open button alone.
#include <array>
#include <string>
#include <vector>

#include "document/ComboKind.h"


enum class ToolbarLayout { NoDesign, Default, Lines, Pads, Connect, Planes, Select, Tracks, ShapeEdit };

struct ComboInfo {
  ComboKind kind;
  unsigned controlId;
  int width;         // pixels on the bar
  unsigned command;  // sent to the main window when a choice is made
  bool sorted;
};
inline constexpr int kComboDropHeight = 420;  // height of a combo's drop-down list
inline constexpr int kToolbarSeparatorWidth = 8;

// The help context F1 on a combo asks for (0x10000 + the command whose topic it shows); 0 for a
// combo without help.
unsigned long ComboHelpContext(ComboKind kind);
// The combo of a kind; kind None has none (controlId 0).
const ComboInfo& GetComboInfo(ComboKind kind);
// The kind whose control id this is; None for any other id.
ComboKind ComboKindOfControl(unsigned controlId);

struct ToolbarItem {
  enum class Kind { Button, Separator, Combo };
  Kind kind = Kind::Button;
  unsigned id = 0;  // button: command; combo: control id
  int image = -1;   // button
  int width = 0;    // separator, combo
  ComboKind combo = ComboKind::None;
  friend bool operator==(const ToolbarItem&, const ToolbarItem&) = default;
};

// The layout of a tool in a design or a shape-edit document.
ToolbarLayout ChooseToolbarLayout(unsigned tool, bool shapeEdit);
// The items of a layout; the shape-edit layout also depends on the tool. layerComboMade false:
// the shape-edit layout ends after its layer combo (it could not be created).
std::vector<ToolbarItem> BuildToolbarItems(ToolbarLayout layout, unsigned tool, bool layerComboMade = true);
const char* ToolbarLayoutName(ToolbarLayout layout);

// The bar's state across rebuilds: which combos exist and whether the bar is shown.
class ContextToolbar {
 public:
  struct Doc {
    unsigned tool;
    bool shapeEdit;
  };
  // Rebuilds for the document (null: no design active). Returns the new items.
  const std::vector<ToolbarItem>& Update(const Doc* doc);

  ToolbarLayout GetLayout() const { return layout_; }
  const std::vector<ToolbarItem>& GetItems() const { return items_; }
  bool IsShown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  // Whether a combo of the kind exists; kind None is never one. After a rebuild without a
  // document the combos of the last layout still exist (hidden), until the next rebuild.
  bool HasCombo(ComboKind kind) const;
  // Kinds destroyed by the last rebuild, in the order layer, net, padstack, pen, plane.
  const std::vector<ComboKind>& DestroyedByLastUpdate() const { return destroyed_; }

 private:
  ToolbarLayout layout_ = ToolbarLayout::NoDesign;
  std::vector<ToolbarItem> items_ = BuildToolbarItems(ToolbarLayout::NoDesign, 0);
  std::array<bool, kComboKinds + 1> combos_{};
  std::vector<ComboKind> destroyed_;
  bool shown_ = false;
};
