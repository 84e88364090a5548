// The main frame on the screen: its toolbar following the design's tool, its title, the router
// behind menus, toolbar and code, the timer, the shape library reload and its own commands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "model/ShapeLibArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/ConfigSheet.h"
#include "ui/AboutDlg.h"
#include "edit/EditDialogs.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/HelpViewer.h"
#include "ui/ImportDlgs.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/MainFrameRules.h"
#include "ui/BoardCleanDlg.h"
#include "ui/CompTableDlg.h"
#include "ui/NetlistTableDlg.h"
#include "DialogScript.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "ui/PadArrayDlgs.h"
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include "model/PadStackArray.h"
#include "model/ComponentArray.h"
#include "ui/ComponentDlgs.h"
#include "ui/LibraryTableDlgs.h"
#include "ui/MyListDlg.h"
#include "ui/PadStackDlgs.h"
#include "ui/ShapeLibDlgs.h"
#include "ui/DesignTextFields.h"

namespace main_frame_test {


class MainFrameTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [this](const std::string& path) -> CKyraxDoc* {
      opened_.push_back(path);
      return nullptr;
    };
  }

  CDesignWindow* OpenDesign() {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->SetTitle();
    return frame_->AddDesignWindow(std::move(doc));
  }
  void Click(unsigned id) { Command(id); }

  std::vector<std::string> opened_;
};

TEST_F(MainFrameTest, ToolbarAndTitleFollowTheActiveDesign) {
  // No design: menu 213, the Open button alone, the bare program name.
  EXPECT_EQ(frame_->GetMenuResource(), 213);
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 1u);
  EXPECT_EQ(frame_->GetTitle(), "Kyrax PCB");

  CDesignWindow* window = OpenDesign();
  CKyraxDoc* doc = window->GetDocument();
  EXPECT_EQ(frame_->GetMenuResource(), 210);
  EXPECT_EQ(frame_->GetTitle(), "Kyrax PCB - [Design] - [current ->View]");
  EXPECT_TRUE(frame_->IsContextToolBarVisible());
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 16u);
  ASSERT_NE(frame_->m_pLayerCombo, nullptr);
  EXPECT_EQ(frame_->m_pLayerCombo->GetId(), WxId(IDC_LAYER_COMBO));

  // A track tool brings the pen combo; the Select tool takes it away again.
  doc->m_nTool = ID_TRACKS_ADD;
  frame_->UpdateContextToolBar(doc);
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 20u);
  EXPECT_NE(frame_->m_pPenCombo, nullptr);
  EXPECT_NE(frame_->GetContextToolBar()->FindById(WxId(ID_SETTINGS_SNAP_TO_GUIDES)), nullptr);
  doc->m_nTool = ID_BOARD_SELECTION_TOOL;
  frame_->UpdateContextToolBar(doc);
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 29u);
  EXPECT_EQ(frame_->m_pPenCombo, nullptr);
  EXPECT_NE(frame_->m_pLayerCombo, nullptr);

  // Closing the design hides the bar with Open alone; the layer combo waits for the next design.
  window->Close(true);
  RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); });
  EXPECT_FALSE(frame_->IsContextToolBarVisible());
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 1u);
  EXPECT_NE(frame_->m_pLayerCombo, nullptr);
  EXPECT_EQ(frame_->GetMenuResource(), 213);
  EXPECT_EQ(frame_->GetTitle(), "Kyrax PCB");

  CDesignWindow* again = OpenDesign();
  EXPECT_EQ(frame_->GetContextToolBar()->GetToolsCount(), 16u);
  EXPECT_NE(frame_->m_pLayerCombo, nullptr);
  // The frame goes while it keeps the combos of a closed design.
  again->Close(true);
  RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); });
}

TEST_F(MainFrameTest, ADisabledCommandIsRefusedFromMenuToolbarAndCode) {
  CommandTarget app;
  int runs = 0;
  bool enabled = false;
  app.On(ID_FILE_NEW, [&] { ++runs; });
  app.OnUpdate(ID_FILE_NEW, [&](CommandState& s) { s.Enable(enabled); });
  router_.SetTarget(RouteLevel::Application, &app);

  Click(ID_FILE_NEW);
  EXPECT_FALSE(router_.Send(ID_FILE_NEW));
  frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(frame_->GetMenuBar()->IsEnabled(WxId(ID_FILE_NEW)));
  EXPECT_EQ(runs, 0);

  enabled = true;
  Click(ID_FILE_NEW);
  EXPECT_TRUE(router_.Send(ID_FILE_NEW));
  frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(frame_->GetMenuBar()->IsEnabled(WxId(ID_FILE_NEW)));
  EXPECT_EQ(runs, 2);

  // A toolbar button of a command nobody handles shows disabled and does nothing.
  OpenDesign();
  frame_->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(frame_->GetContextToolBar()->GetToolEnabled(WxId(ID_EDIT_UNDO)));
  EXPECT_TRUE(frame_->GetContextToolBar()->GetToolEnabled(WxId(ID_FILE_OPEN)) == router_.IsHandled(ID_FILE_OPEN));
  router_.SetTarget(RouteLevel::Application, nullptr);
}

TEST_F(MainFrameTest, UserConfigurationFromTheMenuRunsTheSheetAndWritesTheSettings) {
  EXPECT_FALSE(profile_.HasEntry(kSectionStartUp, "Load Design"));
  wxTEST_DIALOG(Click(ID_FILE_USER_CONFIGURATION), wxExpectDismissableModal<ConfigSheet>(wxID_OK));
  EXPECT_TRUE(profile_.HasEntry(kSectionStartUp, "Load Design"));
}

// A damaged library chosen in the settings is said once, when it is chosen (OK loads it again and says nothing more);
// the library browser then says it once and opens on nothing, and the file stays as it was.
TEST_F(MainFrameTest, ADamagedLibraryIsSaidOnceWhenChosenAndOnceByTheBrowser) {
  const std::string damaged = temp_.File("Damaged.SHP");
  std::filesystem::copy_file(std::string(KYRAX_TEST_DATA_DIR) + "/shp/current.SHP", damaged);
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
  const auto size = std::filesystem::file_size(damaged);
  const auto sayDamaged = [&] {
    return shell_.messages.size() == 1 && shell_.messages[0].text.find(damaged) != std::string::npos;
  };
  shell_.fileAnswers.push_back(damaged);
  {
    DialogScript<ConfigSheet> script([&](ConfigSheet& sheet) {
      sheet.GetBookCtrl()->SetSelection(1);
      wxWindow* button = sheet.FindWindow(ConfigSheet::kBrowseLibrary);
      EXPECT_NE(button, nullptr);
      if (!button) return wxID_CANCEL;
      wxCommandEvent browse(wxEVT_BUTTON, ConfigSheet::kBrowseLibrary);
      browse.SetEventObject(button);
      button->ProcessWindowEvent(browse);
      EXPECT_TRUE(sayDamaged()) << testing::PrintToString(shell_.messages.size());
      return wxID_OK;
    });
    Click(ID_FILE_USER_CONFIGURATION);
  }
  EXPECT_EQ(frame_->m_pConfig->m_files.m_strLibrary, damaged);
  EXPECT_TRUE(sayDamaged()) << testing::PrintToString(shell_.messages.size());
  ASSERT_NE(frame_->m_pShapeLibs, nullptr);
  EXPECT_EQ(frame_->m_pShapeLibs->GetLibraryCount(), 0);

  shell_.messages.clear();
  OpenDesign();
  int opened = 0;
  {
    DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg&) {
      ++opened;
      return wxID_CANCEL;
    });
    Click(ID_COMP_EDIT_SHAPE_LIBRARY);
  }
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(sayDamaged()) << testing::PrintToString(shell_.messages.size())
                            << (shell_.messages.empty() ? "" : shell_.messages.front().text);
  EXPECT_EQ(std::filesystem::file_size(damaged), size);
}

TEST_F(MainFrameTest, FrameCommandsAskForFilesAndSayWhatIsNotAvailable) {
  // Remote Help starts nothing and ends nothing: a neutral message.
  Click(ID_HELP_REMOTE_HELP);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].text, kRemoteHelpUnavailable);
  EXPECT_TRUE(shell_.started.empty());
  // The DOS symbol import asks for the layer map first, with the configuration file the program
  // ships (found in its data folders) and its pen widths; Cancel there imports nothing.
  const int libraries = frame_->m_pShapeLibs->GetLibraryCount();
  std::string configShown, penShown;
  {
    DialogScript<LayerMapDlg> cancel([&](LayerMapDlg& dlg) {
      configShown = PathFromWx(dlg.ConfigPath()->GetValue());
      penShown = DesignTextWhileTyping(dlg.WidthText(1599)->GetValue());
      return wxID_CANCEL;
    });
    Click(ID_FILE_IMPORT_DOS_LMC);
  }
  EXPECT_EQ(frame_->m_pShapeLibs->GetLibraryCount(), libraries);
  EXPECT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(configShown, std::string(KYRAX_SOURCE_DATA_DIR) + "/DOS_700.CNF");
  EXPECT_EQ(penShown, "0.198 mm");

  // A cancelled dialog opens nothing; a chosen file goes to the application's open, once.
  Click(ID_FILE_IMPORT_DOS_PROJECT);
  EXPECT_TRUE(opened_.empty());
  shell_.fileAnswers.push_back(std::string("/x/PROJ.PLY"));
  Click(ID_FILE_IMPORT_DOS_PROJECT);
  EXPECT_EQ(opened_, std::vector<std::string>{"/x/PROJ.PLY"});
  ASSERT_EQ(shell_.fileRequests.size(), 2u);
  EXPECT_EQ(shell_.fileRequests[1].filter, "Kyrax for Dos(*.PLY)|*.PLY||");
  EXPECT_EQ(shell_.fileRequests[1].initialPath.Bytes(), temp_.Path().string() + "/kyrax-pcb/KYRAX/PROJ/");

  // Open Backup starts in the configured backup folder and shows design files only.
  Click(ID_FILE_OPEN_BACKUP_FRAME);
  ASSERT_EQ(shell_.fileRequests.size(), 3u);
  EXPECT_EQ(shell_.fileRequests[2].initialPath.Bytes(), frame_->m_pConfig->m_files.m_strBackupDirectory + "/*.PCB");
  EXPECT_EQ(shell_.fileRequests[2].filter, "Kyrax PCB Design|*.PCB||");
}

TEST_F(MainFrameTest, TheMinuteTimerReachesTheActiveViewAndLibrariesReload) {
  CommandTarget view;
  int ticks = 0;
  view.On(ID_MINUTE_TICK, [&] { ++ticks; });
  router_.SetTarget(RouteLevel::ActiveView, &view);
  wxTimer timer(frame_, CMainFrame::kTimerId);
  wxTimerEvent tick(timer);
  frame_->ProcessWindowEvent(tick);
  EXPECT_EQ(ticks, 1);
  router_.SetTarget(RouteLevel::ActiveView, nullptr);

  // The library set is read again from the path the settings gave; a missing file leaves it empty. (A file as this
  // program writes it: one that the load repairs says so.)
  frame_->m_strShapeLibPath = std::string(KYRAX_TEST_DATA_DIR) + "/shp/current_saved.SHP";
  EXPECT_TRUE(router_.Send(ID_LOAD_SHAPE_LIBRARY));
  ASSERT_NE(frame_->m_pShapeLibs, nullptr);
  EXPECT_GT(frame_->m_pShapeLibs->GetLibraryCount(), 0);
  frame_->m_strShapeLibPath = temp_.File("none.SHP");
  EXPECT_TRUE(router_.Send(ID_LOAD_SHAPE_LIBRARY));
  EXPECT_EQ(frame_->m_pShapeLibs->GetLibraryCount(), 0);
  EXPECT_TRUE(shell_.messages.empty());
}

// A library shape under edit in another window takes nothing from the design's own Save (the shape's window
// saves the shape: ShapeEditReturnTest).
TEST_F(MainFrameTest, ADesignIsSavedWhileALibraryShapeIsEdited) {
  OpenDesign();
  CommandTarget view;
  int saves = 0;
  view.On(ID_FILE_SAVE, [&] { ++saves; });
  router_.SetTarget(RouteLevel::ActiveView, &view);
  frame_->m_pEditShapeLib = std::make_unique<CShapeLib>();
  Click(ID_FILE_SAVE);
  EXPECT_EQ(saves, 1);
  frame_->m_pEditShapeLib.reset();
  Click(ID_FILE_SAVE);
  EXPECT_EQ(saves, 2);
  router_.SetTarget(RouteLevel::ActiveView, nullptr);
}



TEST_F(MainFrameTest, BarsFollowTheSettingsAndTheViewTogglesLeaveTheChoiceAlone) {
  struct Row {
    bool toolbar, statusbar;
  } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Row& row : rows) {
    profile_.WriteBool(kSectionStartUp, "Toolbar", row.toolbar);
    profile_.WriteBool(kSectionStartUp, "Statusbar", row.statusbar);
    frame_->InitSettings();
    EXPECT_EQ(frame_->IsContextToolBarVisible(), row.toolbar);
    EXPECT_EQ(frame_->GetContextToolBar()->IsShown(), row.toolbar);
    EXPECT_EQ(frame_->GetStatusBar()->IsShown(), row.statusbar);
  }
  // View/Toolbar shows the bar without changing the remembered choice; a design's tool change
  // shows it whatever the setting said.
  profile_.WriteBool(kSectionStartUp, "Toolbar", false);
  frame_->InitSettings();
  Click(ID_VIEW_TOOLBAR);
  EXPECT_TRUE(frame_->GetContextToolBar()->IsShown());
  EXPECT_FALSE(frame_->IsContextToolBarVisible());
  Click(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(frame_->GetContextToolBar()->IsShown());
  OpenDesign();
  EXPECT_TRUE(frame_->IsContextToolBarVisible());
}



// Answers the About box and notes whether the frame knew it was open meanwhile.
class ExpectAbout : public wxExpectModalBase<CAboutDlg, ExpectAbout> {
 public:
  explicit ExpectAbout(const CMainFrame* frame, bool* openSeen) : frame_(frame), openSeen_(openSeen) {}

 protected:
  int OnInvoked(CAboutDlg*) const override {
    *openSeen_ = frame_->m_bAboutBoxOpen;
    return wxID_OK;
  }

 private:
  const CMainFrame* frame_;
  bool* openSeen_;
};

TEST_F(MainFrameTest, HelpAboutShowsTheBoxWhileTheFrameKnowsItIsOpen) {
  bool openSeen = false;
  wxTEST_DIALOG(Click(ID_APP_ABOUT), ExpectAbout(frame_, &openSeen));
  EXPECT_TRUE(openSeen);
  EXPECT_FALSE(frame_->m_bAboutBoxOpen);
}

TEST_F(MainFrameTest, F1AsksForTheActiveDesignsToolAndTheManualForTheIndex) {
  struct Row {
    bool design;
    unsigned tool;
    unsigned command;
    const char* page;
  } rows[] = {
      {false, 0, ID_HELP, "Hotkeys.htm"},
      {true, ID_TRACKS_ADD, ID_HELP, "Tracks Add.htm"},
      {true, ID_VIEW_IDLE, ID_CONTEXT_HELP, "Hotkeys.htm"},
      {true, ID_TRACKS_ADD, ID_HELP_FINDER, "Hotkeys.htm"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    CDesignWindow* window = row.design ? OpenDesign() : nullptr;
    if (window) window->GetDocument()->m_nTool = row.tool;
    Click(row.command);
    EXPECT_TRUE(RunEventsUntil([&] { return ShownHelpPage().ends_with(row.page); }, 10000)) << ShownHelpPage();
    CloseHelp();
    if (window) {
      window->Close(true);
      RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); });
    }
  }
}



TEST_F(MainFrameTest, AnAcceleratorGoesThroughTheRouterAndIsRefusedWhenDisabled) {
  CommandTarget app;
  int runs = 0;
  bool enabled = false;
  app.On(ID_FILE_NEW, [&] { ++runs; });
  app.OnUpdate(ID_FILE_NEW, [&](CommandState& s) { s.Enable(enabled); });
  router_.SetTarget(RouteLevel::Application, &app);
  frame_->Raise();
  frame_->SetFocus();
  RunEventsUntil([&] { return frame_->IsShownOnScreen(); });

  wxUIActionSimulator keys;
  const wxRect rect = frame_->GetScreenRect();
  const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  keys.MouseMove(centre);
  ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == centre; }, 3000));

  int opens = 0;
  app.On(ID_FILE_OPEN, [&] { ++opens; });
  enabled = true;
  keys.Char('N', wxMOD_CONTROL);
  ASSERT_TRUE(RunEventsUntil([&] { return runs == 1; }, 3000)) << "Ctrl+N did not reach the frame";
  // Keys arrive in order: once the Ctrl+O after it has run, the disabled Ctrl+N was refused.
  enabled = false;
  keys.Char('N', wxMOD_CONTROL);
  keys.Char('O', wxMOD_CONTROL);
  EXPECT_TRUE(RunEventsUntil([&] { return opens == 1; }, 3000));
  EXPECT_EQ(runs, 1);
  router_.SetTarget(RouteLevel::Application, nullptr);
}

// File/Print to PDF File reaches the design's printer job: one page per sheet in the file named.
TEST_F(MainFrameTest, PrintToPdfFileWritesThePrinterJob) {
  CDesignWindow* window = OpenDesign();
  COutputArray& jobs = *window->GetDocument()->m_pOutputJobs;
  int sheets = -1;
  for (int i = 0; i < jobs.GetJobCount() && sheets < 0; ++i) {
    if (jobs.GetJob(i)->m_strDevice == "WINDOWS") sheets = jobs.GetJob(i)->GetRecordCount();
  }
  ASSERT_GT(sheets, 0) << "the fixture has a printer job";
  const std::string pdf = (temp_.Path() / "sheets.pdf").string();
  shell_.fileAnswers.push_back(pdf);
  EXPECT_TRUE(router_.Query(ID_FILE_PRINT_TO_FILE).enabled);
  Click(ID_FILE_PRINT_TO_FILE);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string info;
  if (FILE* p = popen(("pdfinfo '" + pdf + "'").c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, p)) info += line;
    pclose(p);
  }
  EXPECT_NE(info.find("Pages:           " + std::to_string(sheets) + "\n"), std::string::npos) << info;
  // The fixture's job sets the board 1.98 mm above the page's top edge: the user is told that the page cuts it.
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_NE(shell_.messages[0].text.find("does not fit"), std::string::npos) << shell_.messages[0].text;
}




// The open top-level windows of a type.
template <class T>
std::vector<T*> OpenWindows() {
  std::vector<T*> found;
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* t = dynamic_cast<T*>(w); t && !wxTheApp->IsScheduledForDestruction(t)) found.push_back(t);
  }
  return found;
}

TEST_F(MainFrameTest, TableCommandsOpenOneWindowEachAndCloseWithTheirDesign) {
  OpenDesign();
  Click(ID_COMP_TABLE);
  Click(ID_COMP_TABLE);
  Click(ID_NETLIST_TABLE);
  ASSERT_EQ(OpenWindows<CCompTableDlg>().size(), 1u);
  ASSERT_EQ(OpenWindows<CNetlistTableDlg>().size(), 1u);
  EXPECT_EQ(OpenWindows<CCompTableDlg>()[0]->Grid()->GetNumberRows(), 1);
  // Closed by its close box, the table opens anew on the next command.
  OpenWindows<CCompTableDlg>()[0]->Close();
  RunEventsUntil([] { return OpenWindows<CCompTableDlg>().empty(); });
  Click(ID_COMP_TABLE);
  EXPECT_EQ(OpenWindows<CCompTableDlg>().size(), 1u);

  wxTEST_DIALOG(Click(ID_BOARD_CLEAN), wxExpectDismissableModal<WxBoardCleanDlg>(wxID_CANCEL));

  // The tables go with their design window, before its design does.
  frame_->GetDesignWindows().front()->Close(true);
  RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); });
  EXPECT_TRUE(OpenWindows<CCompTableDlg>().empty());
  EXPECT_TRUE(OpenWindows<CNetlistTableDlg>().empty());
}




// From the menu: a row of pads, a net renamed in the netlist table, the board cleaned; the
// design saved and opened again keeps all of it.
TEST_F(MainFrameTest, PadArrayTableEditAndCleanSurviveSaveAndReopen) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc* doc = window->GetDocument();
  doc->m_nUnits = 1;
  EXPECT_TRUE(doc->GetCacheLibrary().AddShape("UNUSED"));
  const int points = doc->GetNetList().GetNet(0)->GetPointCount();
  {
    DialogScript<WxAddPadArrayDlg> play([](WxAddPadArrayDlg& dlg) {
      dlg.Field(4)->SetValue("5");
      dlg.Field(5)->SetValue("1");
      return dlg.Apply() ? wxID_OK : wxID_CANCEL;
    });
    Click(ID_PADS_ADD_RECT_ARRAY);
  }
  EXPECT_EQ(doc->GetNetList().GetNet(0)->GetPointCount(), points + 5);

  Click(ID_NETLIST_TABLE);
  ASSERT_EQ(OpenWindows<CNetlistTableDlg>().size(), 1u);
  CNetlistGridCtrl* grid = OpenWindows<CNetlistTableDlg>()[0]->Grid();
  grid->SetCellValue(1, 1, "earth");
  wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 1, 1);
  grid->GetEventHandler()->ProcessEvent(changed);
  EXPECT_EQ(doc->GetNetList().GetNetName(1), "EARTH");

  {
    DialogScript<WxBoardCleanDlg> play([](WxBoardCleanDlg& dlg) {
      dlg.Apply();
      return wxID_OK;
    });
    Click(ID_BOARD_CLEAN);
  }
  EXPECT_EQ(doc->GetCacheLibrary().GetShapeCount(), 1);

  const std::string path = (temp_.Path() / "reopened.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  CKyraxDoc again(env_);
  ASSERT_TRUE(again.OnOpenDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(again.GetNetList().GetNetName(1), "EARTH");
  EXPECT_EQ(again.GetNetList().GetNet(0)->GetPointCount(), points + 5);
  EXPECT_EQ(again.GetCacheLibrary().GetShapeCount(), 1);
}





TEST_F(MainFrameTest, PadAndTableCommandsReachTheirDialogs) {
  CDesignWindow* window = OpenDesign();
  CKyraxDoc* doc = window->GetDocument();
  int asked = 0;
  {
    // Select Via: the second via becomes the default on OK.
    DialogScript<WxSelectPadDlg> script([&](WxSelectPadDlg& dlg) {
      ++asked;
      EXPECT_EQ(dlg.GetTitle(), "Select Via");
      dlg.ListBox()->SetSelection(static_cast<int>(dlg.ListBox()->GetCount()) - 1);
      dlg.Accept();
      return wxID_OK;
    });
    Click(ID_SETTINGS_VIA);
  }
  EXPECT_EQ(asked, 1);
  const CPadStackArray& stacks = doc->GetCacheLibrary().GetPadStacks();
  EXPECT_TRUE(stacks.IsVia(stacks.GetDefaultPadStack(4)));
  {
    // The padstack table asks for the library first, then opens beside the board.
    DialogScript<WxMyListDlg> script([&](WxMyListDlg& dlg) {
      ++asked;
      EXPECT_EQ(dlg.ListBox()->GetString(0), "Cache");
      return wxID_OK;  // the first entry stays chosen
    });
    Click(ID_PADS_PADSTACK_TABLE);
  }
  EXPECT_EQ(asked, 2);
  CPadstackTableDlg* table = nullptr;
  for (wxWindow* child : window->GetChildren()) {
    if (auto* t = dynamic_cast<CPadstackTableDlg*>(child)) table = t;
  }
  ASSERT_NE(table, nullptr);
  // Its own name first, then the design it edits.
  EXPECT_TRUE(table->GetTitle().StartsWith("PadStack Table: Cache - ")) << table->GetTitle();
  table->Close();
  RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(table); });
  {
    // Edit Shape Library opens the browser in its library mode.
    DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      ++asked;
      EXPECT_EQ(dlg.GetTitle(), "Shape Library");
      EXPECT_EQ(dlg.Groups()->GetString(0), "Cache");
      return wxID_CANCEL;
    });
    Click(ID_COMP_EDIT_SHAPE_LIBRARY);
  }
  EXPECT_EQ(asked, 3);
  {
    // Properties is a tool: a click on a component opens the dialog on it.
    Click(ID_COMP_PROPERTIES);
    EXPECT_TRUE(doc->IsTool(ID_COMP_PROPERTIES));
    DialogScript<WxComponentPropertiesDlg> script([&](WxComponentPropertiesDlg& dlg) {
      ++asked;
      dlg.Field(WxComponentPropertiesDlg::kType)->SetValue("47k");
      EXPECT_TRUE(dlg.Accept());
      return wxID_OK;
    });
    EXPECT_TRUE(window->GetBoardView()->GetEditDialogs()->ComponentProperties(*doc, 0));
  }
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(doc->GetComponentArray().GetType(0), "47k");
  {
    // Center All Text ends on the idle tool, also when cancelled.
    doc->SetTool(ID_TRACKS_ADD);
    DialogScript<WxCompCenterTextDlg> script([&](WxCompCenterTextDlg&) {
      ++asked;
      return wxID_CANCEL;
    });
    Click(ID_COMP_MOVE_ALL_TEXT_CENTER);
  }
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(doc->GetTool(), ID_VIEW_IDLE);
}

}  // namespace main_frame_test
