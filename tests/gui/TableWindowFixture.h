#pragma once
// The real frame for the tests that drive a design's table windows with keys typed through the display.
#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ui/DocCommandWindows.h"
#include "ui/MyListDlg.h"

class TableWindowFixture : public FrameFixture {
 protected:
  // The table from its menu, on the screen; the padstack and shape tables ask for their library first and take the
  // design's own.
  wxGrid* OpenTable(unsigned command, TableKind kind) {
    DialogScript<WxMyListDlg> library([](WxMyListDlg&) { return wxID_OK; });
    Command(command);
    wxWindow* window = window_->GetTableWindows().GetWindow(kind);
    if (!window || !RunEventsUntil([window] { return window->IsShownOnScreen(); }, 5000)) return nullptr;
    RunEventsUntilQuiet();
    for (wxWindow* child : window->GetChildren())
      if (auto* grid = dynamic_cast<wxGrid*>(child)) return grid;
    return nullptr;
  }

  // The pointer over the grid and the focus in it, so that the keys typed reach the table window.
  static bool FocusOn(wxGrid& grid) {
    wxUIActionSimulator input;
    wxWindow& cells = *grid.GetGridWindow();
    input.MouseMove(cells.GetScreenPosition() + wxPoint(cells.GetSize().x / 2, cells.GetSize().y / 2));
    wxGetTopLevelParent(&grid)->Raise();
    grid.SetFocus();
    return RunEventsUntil([&grid] { return HasKeys(grid); }, 5000);
  }
  // The focus in the window or in one of its children.
  static bool HasKeys(wxWindow& window) {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == &window || window.IsDescendant(focus));
  }
};
