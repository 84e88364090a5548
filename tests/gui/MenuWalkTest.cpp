// Every entry of the program's menu bars and of the board view's context menus, walked through the
// real main frame, its router and the board view of an open design: each has a text and a
// handler. F1 reaches the help topic of the window it is pressed in.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/bookctrl.h>
#include <wx/uiaction.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "ShellDialogsTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "nets/NetArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignConfigSheet.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/HelpViewer.h"
#include "ui/MainFrame.h"
#include "ui/SetGridDlg.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include "view/ContextToolbar.h"
#include "view/MenuTable.h"

namespace menu_walk_test {


// Entries the program shows without a handler of its own, and why.
const std::map<unsigned, const char*> kNoHandler = {
    {33096, "Save Selection: the select tool offers it, but no command is defined for it"},
};
// Entries the application object answers (app/, started whole by AppTest); this test builds the
// frame without it.
const std::set<unsigned> kApplicationCommands = {ID_FILE_NEW, ID_FILE_OPEN, 57606 /* Print Setup */,
                                                 57665 /* Exit */};

class MenuWalkTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [](const std::string&) -> CKyraxDoc* { return nullptr; };
    env_.designConfig = &sheet_;
  }

  CDesignWindow* OpenDesign() {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->SetTitle();
    return frame_->AddDesignWindow(std::move(doc));
  }

  // Each command of a wx menu (popups walked): text, handler, and a check box where it has a mark.
  void WalkWxMenu(const wxMenu* menu, const std::string& where) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      const std::string label = item->GetItemLabelText().utf8_string();
      EXPECT_FALSE(label.empty()) << where;
      if (item->IsSubMenu()) {
        WalkWxMenu(item->GetSubMenu(), where + "/" + label);
        continue;
      }
      if (item->GetId() < 0 || item->GetId() >= 0x7000) continue;  // the recent files
      const unsigned id = CommandOfWxId(item->GetId());
      if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16) continue;
      CheckCommand(id, where + "/" + label);
      EXPECT_EQ(item->IsCheckable(), HasCheckMark(id)) << where << "/" << label;
    }
  }

  void WalkTable(const std::vector<MenuItem>& items, const std::string& where) {
    for (const MenuItem& item : items) {
      if (item.kind == MenuItem::Kind::Popup) WalkTable(item.items, where + "/" + MenuTextPlain(item.text));
      if (item.kind != MenuItem::Kind::Command) continue;
      EXPECT_FALSE(MenuTextPlain(item.text).empty()) << where << " " << item.id;
      CheckCommand(item.id, where + "/" + MenuTextPlain(item.text));
    }
  }

  void CheckCommand(unsigned id, const std::string& where) {
    ++walked_;
    if (kApplicationCommands.count(id)) return;
    if (kNoHandler.count(id)) {
      EXPECT_FALSE(router_.IsHandled(id)) << where << ": now handled, take it off the list";
      return;
    }
    EXPECT_TRUE(router_.IsHandled(id)) << where << " (" << id << ") has no handler";
  }

  WxDesignConfigSheet sheet_{nullptr};
  int walked_ = 0;
};

TEST_F(MenuWalkTest, EveryMenuBarEntryHasATextAndAHandler) {
  ASSERT_NE(frame_->GetMenuBar(), nullptr);
  const wxMenuBar* noDesign = frame_->GetMenuBar();
  for (size_t i = 0; i < noDesign->GetMenuCount(); ++i)
    WalkWxMenu(noDesign->GetMenu(i), "no design/" + noDesign->GetMenuLabelText(i).utf8_string());

  OpenDesign();
  ASSERT_EQ(frame_->GetMenuResource(), kMenuDesign);
  const wxMenuBar* design = frame_->GetMenuBar();
  for (size_t i = 0; i < design->GetMenuCount(); ++i)
    WalkWxMenu(design->GetMenu(i), "design/" + design->GetMenuLabelText(i).utf8_string());
  // The shape-edit bar has the design's commands; a design's router answers for them.
  WalkTable(GetMenuResource(kMenuShapeEdit), "shape edit");
  EXPECT_GT(walked_, 150);
}

TEST_F(MenuWalkTest, SetPadOrderIsInTheShapeEditPadsMenuOnly) {
  const MenuItem* order = FindMenuItem(kMenuShapeEdit, ID_PADS_SET_ORDER);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->text, "Se&t Pad Order");
  EXPECT_EQ(FindMenuItem(kMenuDesign, ID_PADS_SET_ORDER), nullptr);
  EXPECT_EQ(FindMenuItem(kMenuShapeEdit, ID_PADS_MOVE_ROTATE)->text, "Mo&ve");
  EXPECT_EQ(FindMenuItem(kMenuDesign, ID_PADS_MOVE_ROTATE)->text, "Move/Rot&ate");
}

// Every tool of the menus with the context menu it builds, in the ready state and while editing.
TEST_F(MenuWalkTest, EveryContextMenuEntryHasATextAndAHandler) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc& doc = *window->GetDocument();
  CKyraxView& view = window->GetBoardView()->GetView();
  std::set<unsigned> tools;
  std::function<void(const std::vector<MenuItem>&)> collect = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.kind == MenuItem::Kind::Popup) collect(item.items);
      if (item.kind == MenuItem::Kind::Command && HasCheckMark(item.id)) tools.insert(item.id);
    }
  };
  collect(GetMenuResource(kMenuDesign));
  tools.insert(CKyraxDoc::kToolSelect);
  tools.insert(ID_VIEW_IDLE);
  std::set<unsigned> seen;
  for (const unsigned tool : tools) {
    for (const int state : {CKyraxView::kEditReady, CKyraxView::kEditDrag, CKyraxView::kEditSelected}) {
      doc.SetTool(tool);
      doc.SetEditState(state);
      if (state != CKyraxView::kEditReady) doc.SelectAll(true);
      for (const unsigned id : view.ContextMenuItems()) {
        if (id == 0) continue;
        SCOPED_TRACE("tool " + std::to_string(tool) + " state " + std::to_string(state) + " entry " +
                     std::to_string(id));
        EXPECT_FALSE(ContextMenuText(id).empty());
        if (seen.insert(id).second) CheckCommand(id, "context menu");
      }
      doc.SelectAll(false);
    }
  }
  doc.SetTool(ID_VIEW_IDLE);
  doc.SetEditState(CKyraxView::kEditReady);
  // The select tool's editing entries are all there with their texts.
  for (const unsigned id : {33093u, 33094u, 33088u, 33091u, 33083u, 33084u, 33085u, 33096u, 33099u})
    EXPECT_TRUE(seen.count(id)) << id;
  EXPECT_EQ(ContextMenuText(33094), "Rotate...");
  EXPECT_EQ(ContextMenuText(32915), "&Next Pen\t+");
  // The track tool's entry with no text is left out rather than shown blank.
  EXPECT_FALSE(seen.count(33102));
}

TEST_F(MenuWalkTest, PadSettingsFollowTheirEnableRuleAndBoardConfigurationIsReachable) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc& doc = *window->GetDocument();
  EXPECT_TRUE(router_.IsHandled(ID_BOARD_CONFIGURATION));
  EXPECT_TRUE(router_.Query(ID_BOARD_CONFIGURATION).enabled);
  for (const unsigned id : {ID_SETTINGS_VIA, ID_SETTINGS_GENERAL_PAD}) {
    doc.SetTool(ID_VIEW_IDLE);
    EXPECT_TRUE(router_.Query(id).enabled) << id;
    doc.SetTool(ID_COMP_REPLACE_PADS);
    EXPECT_FALSE(router_.Query(id).enabled) << id;
  }
  doc.SetTool(ID_VIEW_IDLE);
}

TEST_F(MenuWalkTest, BoardConfigurationOpensTheDesignSettingsSheetAndOkMarksTheDesign) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc& doc = *window->GetDocument();
  doc.MarkSaved();
  std::vector<std::string> pages;
  for (const int answer : {int{wxID_CANCEL}, int{wxID_OK}}) {
    DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
      pages.clear();
      for (size_t i = 0; i < dlg.GetBookCtrl()->GetPageCount(); ++i)
        pages.push_back(dlg.GetBookCtrl()->GetPageText(i).utf8_string());
      if (answer == wxID_OK) {
        const wxImage shot = ShowAndCapture(dlg, dlg.GetBookCtrl()->GetCurrentPage());
        shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/board-configuration.png", wxBITMAP_TYPE_PNG);
        dlg.Hide();
        return dlg.TryOk() ? int{wxID_OK} : int{wxID_CANCEL};
      }
      return answer;
    });
    EXPECT_TRUE(router_.Send(ID_BOARD_CONFIGURATION));
    EXPECT_EQ(doc.IsModified(), answer == wxID_OK);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"Display", "DRC", "Grid", "Layers", "Output"}));
}

// F1 as the user presses it, in the bottom pane and in the toolbar's layer combo.
TEST_F(MenuWalkTest, F1InThePanesAndCombosShowsTheirTopics) {
  CDesignWindow* window = OpenDesign();
  window->GetDocument()->ShowBottomPane(true);
  wxWindow* pane = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* w) {
    if (dynamic_cast<CBottomViewWindow*>(w)) pane = w;
    for (wxWindow* c : w->GetChildren()) find(c);
  };
  find(window);
  wxWindow* combo = frame_->FindWindow(WxId(GetComboInfo(ComboKind::Layer).controlId));
  const struct {
    wxWindow* window;
    const char* page;
  } cases[] = {{pane, "/View Bottom Pane.htm"}, {combo, "/Settings Layer.htm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    ASSERT_NE(c.window, nullptr);
    c.window->SetFocus();
    RunEventsUntil([&c] { return wxWindow::FindFocus() == c.window || c.window->IsDescendant(wxWindow::FindFocus()); });
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    RunEventsUntil([] { return !ShownHelpPage().empty(); }, 10000);
    EXPECT_TRUE(ShownHelpPage().ends_with(c.page)) << ShownHelpPage();
    CloseHelp();
  }
}

// The editing time counts only while the board view is its window's active pane; the backup minutes count all the
// same, or a design worked on in its tables would never be backed up.
TEST_F(MenuWalkTest, TheMinuteIsNotCountedWhileAPaneIsActive) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc& doc = *window->GetDocument();
  CBoardViewWindow* board = window->GetBoardView();
  doc.SetModified();
  doc.m_bActivity = true;
  const int before = doc.m_nBackupMinutes, editTime = doc.m_nEditTime;
  board->SetActivePane(false);
  MinuteTick();
  EXPECT_EQ(doc.m_nEditTime, editTime);
  EXPECT_EQ(doc.m_nBackupMinutes, before + 1);
  board->SetActivePane(true);
  MinuteTick();
  EXPECT_EQ(doc.m_nEditTime, editTime + 60000);
  EXPECT_EQ(doc.m_nBackupMinutes, before + 2);
}

// F1 is a key press here (wxEVT_HELP comes only on Windows): a dialog without help of its own shows
// the topic of the command that opened it; the panes show their own topics.
TEST_F(MenuWalkTest, F1InADialogShowsTheTopicOfTheCommandThatOpenedIt) {
  CDesignWindow* window = OpenDesign();
  BindDialogHelpKey(wxTheApp, [] { return ID_SETTINGS_SET_GRID; });
  SetGridDlg dlg(frame_, *window->GetDocument());
  EXPECT_TRUE(PageOpenedByF1(dlg).ends_with("/Settings Set Grid.htm"));
}

}  // namespace menu_walk_test
