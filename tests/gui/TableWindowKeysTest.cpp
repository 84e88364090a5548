// Every table window of a design with a long name, opened from its menu and closed by keys through the display:
// its title does not make it wider than the screen's work area, it stays inside it, and Escape or Ctrl+W close it,
// after a cell edit cancelled with Escape too.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "TableWindowFixture.h"
#include "core/CommandIds.h"
#include "ui/NetlistTableDlg.h"

namespace table_window_keys_test {

class TableWindowKeysTest : public TableWindowFixture {
 protected:
  // The design saved under a name far wider than the screen, as Save As takes it.
  void OpenLongNamedDesign() {
    std::string name(196, 'N');
    name += ".PCB";
    const std::string path = (temp_.Path() / name).string();
    std::filesystem::copy_file(kCurrentDesign, path);
    OpenDesign(path);
  }

  bool Closes(TableKind kind) {
    return RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(kind) == nullptr; }, 5000);
  }
};

struct Table {
  const char* name;
  unsigned command;
  TableKind kind;
};
const Table kTables[] = {{"netlist", ID_NETLIST_TABLE, TableKind::kNetlist},
                         {"layer", ID_BOARD_LAYER_TABLE, TableKind::kLayer},
                         {"component", ID_COMP_TABLE, TableKind::kComponent},
                         {"padstack", ID_PADS_PADSTACK_TABLE, TableKind::kPadstack},
                         {"shape", ID_COMP_SHAPE_TABLE, TableKind::kShape}};

TEST_F(TableWindowKeysTest, ALongDesignNameKeepsEachTableOnTheScreenAndEscapeOrCtrlWClosesIt) {
  OpenLongNamedDesign();
  const wxRect area = wxDisplay(0u).GetClientArea();
  struct Key {
    const char* name;
    int code;
    int modifiers;
  } const keys[] = {{"Esc", WXK_ESCAPE, wxMOD_NONE}, {"Ctrl+W", 'W', wxMOD_CONTROL}};
  for (const Table& table : kTables) {
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(table.name) + " " + key.name);
      wxGrid* grid = OpenTable(table.command, table.kind);
      ASSERT_NE(grid, nullptr);
      auto* window = wxDynamicCast(wxGetTopLevelParent(grid), wxTopLevelWindow);
      EXPECT_TRUE(window->GetTitle().Contains("NNNN")) << window->GetTitle();
      const wxRect shown = window->GetScreenRect();
      EXPECT_LE(shown.width, area.width);
      EXPECT_GE(shown.x, area.x);
      EXPECT_LE(shown.GetRight(), area.GetRight()) << "its close box is off the screen";
      ASSERT_TRUE(FocusOn(*grid));
      wxUIActionSimulator().Char(key.code, key.modifiers);
      EXPECT_TRUE(Closes(table.kind));
      if (window_->GetTableWindows().GetWindow(table.kind)) window->Close();
      ASSERT_TRUE(Closes(table.kind));
    }
  }
}

// Escape in an open cell editor cancels the edit and leaves the table open; Ctrl+W then closes it.
TEST_F(TableWindowKeysTest, CtrlWClosesTheNetlistTableAfterAnEditCancelledWithEscape) {
  OpenDesign();
  wxGrid* grid = OpenTable(ID_NETLIST_TABLE, TableKind::kNetlist);
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->GetNumberRows(), 0);
  const bool modified = doc_->IsModified();
  grid->SetGridCursor(0, CNetlistTable::kColCurrentWidth);
  ASSERT_TRUE(FocusOn(*grid));
  // The width's list editor opens on the first character typed.
  wxUIActionSimulator input;
  input.Char('2');
  ASSERT_TRUE(RunEventsUntil([grid] { return grid->IsCellEditControlShown(); }, 5000));
  RunEventsUntilQuiet();
  input.Char(WXK_ESCAPE);
  ASSERT_TRUE(RunEventsUntil([grid] { return !grid->IsCellEditControlShown(); }, 5000));
  RunEventsUntilQuiet();
  ASSERT_NE(window_->GetTableWindows().GetWindow(TableKind::kNetlist), nullptr) << "Escape in the editor closed the table";
  EXPECT_EQ(doc_->IsModified(), modified);
  input.Char('W', wxMOD_CONTROL);
  EXPECT_TRUE(Closes(TableKind::kNetlist));
}

}  // namespace table_window_keys_test
