// The recent files reach the settings file as they change, so a program that is killed still reopens its last
// design at the next start; and a file name in another script reads right wherever the frame shows it.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/DosImportFakes.h"
#include "platform/Text.h"
#include "platform/wx/WxConvert.h"
#include "platform/wx/WxProfile.h"
#include "platform/wx/WxShell.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/MainFrame.h"
#include "ui/RecentFiles.h"
#include "view/CommandRouter.h"
#include "view/Startup.h"

namespace fs = std::filesystem;

namespace recent_files_test {

// The chooser as the desktop's returns it: the typed name, made a path by the chooser's own rule.
class TypingShell : public ScriptedShell {
 public:
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override {
    const std::optional<PathName> typed = ScriptedShell::ChooseFile(request);
    return typed ? std::optional(PathName::FromDesktop(ChosenFilePath(request, typed->Bytes()))) : std::nullopt;
  }
};

// The application's parts: settings in a file, the recent files kept in them, every open through DesignFiles.
class RecentFilesTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    settingsPath_ = (temp_.Path() / "settings" / "kyrax-pcb.conf").string();
    settings_ = std::make_unique<WxProfile>(settingsPath_);
    recent_ = std::make_unique<RecentFiles>(*settings_, 8, WxId(ID_FILE_MRU_FILE1));
    recent_->LoadFromSettings();
    services.profile = settings_.get();
    services.recentFiles = recent_.get();
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
    services.addToRecentFiles = [this](const PathName& path) { recent_->Offer(path); };
  }
  void SetUp() override {
    FrameFixture::SetUp();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, *recent_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }
  std::string Design(const std::string& name) {
    const fs::path path = temp_.Path() / fs::u8path(name);
    fs::copy_file(kCurrentDesign, path);
    return path.string();
  }
  // The list as a new start reads it from the file on the disk.
  std::vector<std::string> ListOnDisk() const {
    WxProfile disk(settingsPath_);
    RecentFiles list(disk, 8, WxId(ID_FILE_MRU_FILE1));
    list.LoadFromSettings();
    std::vector<std::string> paths;
    for (size_t i = 0; i < list.GetCount(); ++i) paths.push_back(PathFromWx(list.GetHistoryFile(i)));
    return paths;
  }

  std::string settingsPath_;
  std::unique_ptr<WxProfile> settings_;
  std::unique_ptr<RecentFiles> recent_;
  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
};

TEST_F(RecentFilesTest, EachChangeOfTheListIsInTheSettingsFileAtOnce) {
  const std::string first = Design("first board.v1.PCB"), second = Design("second board.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(first));
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{first});
  ASSERT_TRUE(files_->OpenDocumentFile(second));
  EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{second, first}));
  // What the next start reopens: the top entry, with "Load Design" on as the settings say.
  {
    WxProfile disk(settingsPath_);
    CConfig config;
    config.Load(disk);
    const std::vector<std::string> onDisk = ListOnDisk();
    ASSERT_FALSE(onDisk.empty());
    EXPECT_TRUE(ShouldReopenLastDesign(CommandLineInfo(), false, config.m_startUp.m_bLoadDesign, onDisk[0]));
  }

  // An entry that no longer opens leaves the list, on the disk too.
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  fs::remove(first);
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{second});
}

// The entry of the File menu's Recent Files with this wx id, in the menu bar shown.
wxMenuItem* RecentEntry(CMainFrame& frame, int wxId) { return frame.GetMenuBar()->FindItem(wxId); }

TEST_F(RecentFilesTest, ADesignMadeByNewPcbDesignJoinsAtOnceAndAnEmptyListSaysSo) {
  // Nothing yet: a disabled entry says so, in the menu of no design and in the design menu built later.
  wxMenuItem* empty = RecentEntry(*frame_, RecentFiles::EmptyEntryId());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetItemLabelText(), "(no recent files)");
  EXPECT_FALSE(empty->IsEnabled());
  EXPECT_EQ(empty->GetMenu()->GetMenuItemCount(), 1u);

  AnswerNewDesign("fresh board");
  Command(ID_FILE_NEW);
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  const std::string made = frame_->GetActiveDocument()->GetPathName().Bytes();
  ASSERT_TRUE(fs::is_regular_file(made)) << made;
  EXPECT_FALSE(frame_->GetActiveDocument()->IsModified());
  // In the list before any save, on the disk too.
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{made});
  EXPECT_EQ(RecentEntry(*frame_, RecentFiles::EmptyEntryId()), nullptr);
  wxMenuItem* first = RecentEntry(*frame_, WxId(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetItemLabelText().Contains("fresh board.PCB")) << first->GetItemLabelText();
  EXPECT_EQ(first->GetMenu()->GetMenuItemCount(), 1u) << "no separator above the only file";
  // Opened again, the only file goes back on top with nothing above it.
  recent_->Offer(PathName::FromDesktop(made));
  EXPECT_EQ(RecentEntry(*frame_, RecentFiles::EmptyEntryId()), nullptr);
  first = RecentEntry(*frame_, WxId(ID_FILE_MRU_FILE1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMenu()->GetMenuItemCount(), 1u) << "no \"(no recent files)\" nor separator above the only file";
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{made});

  // The list emptied again says so again, in every menu that shows it.
  for (CDesignWindow* window : frame_->GetDesignWindows()) window->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  recent_->RemoveFileFromHistory(0);
  empty = RecentEntry(*frame_, RecentFiles::EmptyEntryId());
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->IsEnabled());
  EXPECT_EQ(empty->GetMenu()->GetMenuItemCount(), 1u);
}

// Every entry of Recent Files names its folder, the first as the others: two designs of one name in two folders are
// told apart, and a name with an ampersand reads as it is.
TEST_F(RecentFilesTest, EveryEntryNamesItsFolderSoThatDesignsOfOneNameAreToldApart) {
  const fs::path left = temp_.Path() / "Jürgen Müller" / "alt", right = temp_.Path() / "Jürgen Müller" / "neu";
  fs::create_directories(left);
  fs::create_directories(right);
  const std::vector<std::string> paths = {(left / "Platine.PCB").string(), (right / "Platine.PCB").string(),
                                          (right / "Netz & Last.PCB").string()};
  for (const std::string& path : paths) {
    fs::copy_file(kCurrentDesign, path);
    ASSERT_TRUE(files_->OpenDocumentFile(path)) << path;
  }
  // Newest on top.
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[paths.size() - 1 - i];
    wxMenuItem* entry = RecentEntry(*frame_, WxId(ID_FILE_MRU_FILE1) + static_cast<int>(i));
    ASSERT_NE(entry, nullptr) << i;
    const std::string label(entry->GetItemLabelText().utf8_str());
    EXPECT_NE(label.find(path), std::string::npos) << "entry " << i + 1 << " reads \"" << label << "\"";
  }
}

// Save As takes the name as typed, with a dot of its own: the file chooser adds ".PCB", so the design is a
// design file that the recent files keep and that opens again by its name.
TEST_F(RecentFilesTest, SaveAsWithADotInTheNameMakesADesignFileThatOpensAgain) {
  TypingShell typing;
  ShellScope scope(typing);
  const std::string design = Design("MY PROJ.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(design));
  typing.fileAnswers.push_back((temp_.Path() / "MY PROJ v2.1").string());
  Command(ID_FILE_SAVE_AS);
  const std::string saved = (temp_.Path() / "MY PROJ v2.1.PCB").string();
  ASSERT_EQ(typing.fileRequests.size(), 1u);
  EXPECT_EQ(frame_->GetActiveDocument()->GetPathName().Bytes(), saved);
  EXPECT_TRUE(fs::is_regular_file(saved));
  EXPECT_FALSE(fs::exists(temp_.Path() / "MY PROJ v2.1"));
  EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{saved, design}));
  CKyraxDoc reopened(env_);
  EXPECT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(saved)));
  EXPECT_TRUE(typing.messages.empty()) << typing.messages[0].text;
}

// File > Save As of a design into a folder whose name holds umlauts, under names of every kind the design can hold:
// the file on the disk is that name in UTF-8, the tab and Recent Files show it, and it opens again as the same design.
// A letter the design cannot hold is refused by name, and nothing is written.
TEST_F(RecentFilesTest, SaveAsKeepsEveryNameTheDesignCanHoldAndRefusesTheOthersByName) {
  TypingShell typing;
  ShellScope scope(typing);
  const fs::path folder = temp_.Path() / "Jürgen Müller" / "Projekte";
  fs::create_directories(folder);
  const std::string start = Design("start.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(start));
  const int parts = frame_->GetActiveDocument()->m_pComponents->GetSize();
  const struct {
    const char* typed;
    const char* name;  // the file's name without ".PCB"
  } cases[] = {
      {"Prüfung", "Prüfung"}, {"Übertrager", "Übertrager"},    {"Maß", "Maß"}, {"Café é", "Café é"}, {"€ 5", "€ 5"},
      {"Ãœ", "Ãœ"},           {" Netzteil Ü2 ", "Netzteil Ü2"}};
  std::vector<std::string> recent{start};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typing.fileAnswers.push_back((folder / c.typed).string());
    Command(ID_FILE_SAVE_AS);
    const fs::path saved = folder / (std::string(c.name) + ".PCB");
    CKyraxDoc* doc = frame_->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName().Bytes(), saved.string());
    EXPECT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(frame_->GetActiveDesignWindow()->GetTitle(), wxString::FromUTF8(std::string(c.name) + ".PCB"));
    recent.insert(recent.begin(), saved.string());
    EXPECT_EQ(ListOnDisk(), recent);
    CKyraxDoc reopened(env_);
    ASSERT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(saved.string())));
    EXPECT_EQ(reopened.GetDesignFileName().Bytes(), c.name);
    EXPECT_EQ(reopened.m_pComponents->GetSize(), parts);
  }
  ASSERT_TRUE(typing.messages.empty()) << typing.messages[0].text;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Café é.PCB", "Maß.PCB", "Netzteil Ü2.PCB", "Prüfung.PCB", "Ãœ.PCB",
                                             "Übertrager.PCB", "€ 5.PCB"}));
  for (const std::string& name : names) EXPECT_TRUE(IsUtf8(name)) << name;

  const struct {
    const char* typed;
    const char* named;
  } refused[] = {{"Ω-Filter", "Ω"}, {"中文 Platine", "中, 文"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    typing.messages.clear();
    typing.fileAnswers.push_back((folder / c.typed).string());
    Command(ID_FILE_SAVE_AS);  // refused, and the chooser asked again is cancelled
    ASSERT_EQ(typing.messages.size(), 1u);
    EXPECT_NE(typing.messages[0].text.find("cannot keep in its name: " + std::string(c.named) + "."), std::string::npos)
        << typing.messages[0].text;
    EXPECT_EQ(frame_->GetActiveDocument()->GetPathName().Bytes(), (folder / "Netzteil Ü2.PCB").string());
    EXPECT_EQ(ListOnDisk(), recent);
  }
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())), names.size());
}

// Closing a drawing just imported, its changes saved under a name chosen then: every name the design can hold is
// written as the desktop spells it and closes the window; a letter the design cannot hold is refused by name, as
// Save As refuses it, and the window stays with nothing written.
TEST_F(RecentFilesTest, SavingAtCloseKeepsEveryNameTheDesignCanHoldAndRefusesTheOthersByName) {
  TypingShell typing;
  ShellScope scope(typing);
  FakeDosUi dosUi;
  const std::string legacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";
  DosImportFactory importers(dosUi, nullptr, legacy);
  env_.importers = &importers;
  const std::string drawing = (temp_.Path() / "DRAW1.LMC").string();
  fs::copy_file(legacy + "/DRAW1.LMC", drawing);
  const fs::path folder = temp_.Path() / "Jürgen Müller";
  fs::create_directories(folder);
  const struct {
    const char* typed;
    const char* name;     // the file's name without ".PCB"; empty: refused
    const char* refused;  // the letters the refusal names
  } cases[] = {
      {"Prüfung", "Prüfung", ""},
      {"Übertrager", "Übertrager", ""},
      {"Maß", "Maß", ""},
      {"Café é", "Café é", ""},
      {"€ 5", "€ 5", ""},
      {"Ãœ", "Ãœ", ""},
      {" Netzteil Ü2 ", "Netzteil Ü2", ""},
      {"Ω-Filter", "", "Ω"},
      {"中文 Platine", "", "中, 文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(files_->OpenDocumentFile(drawing));
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    ASSERT_TRUE(frame_->GetActiveDocument()->IsModified());
    typing.messages.clear();
    typing.answers = {IDYES};  // Save changes?
    typing.fileAnswers.push_back((folder / c.typed).string());
    Command(ID_FILE_CLOSE);
    const std::string name = c.name;
    if (!name.empty()) {
      const fs::path saved = folder / (name + ".PCB");
      ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
      EXPECT_TRUE(fs::is_regular_file(saved));
      EXPECT_EQ(ListOnDisk().front(), saved.string());
      CKyraxDoc reopened(env_);
      ASSERT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(saved.string())));
      EXPECT_EQ(reopened.GetDesignFileName().Bytes(), name);
      continue;
    }
    ASSERT_EQ(typing.messages.size(), 2u);  // the question, then the refusal
    EXPECT_NE(typing.messages[1].text.find("cannot keep in its name: " + std::string(c.refused) + "."),
              std::string::npos)
        << typing.messages[1].text;
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    EXPECT_TRUE(frame_->GetActiveDocument()->GetPathName().empty());
    frame_->GetActiveDocument()->GiveUpChanges();
    frame_->GetDesignWindows()[0]->Close(true);
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Café é.PCB", "Maß.PCB", "Netzteil Ü2.PCB", "Prüfung.PCB", "Ãœ.PCB",
                                             "Übertrager.PCB", "€ 5.PCB"}));
  env_.importers = nullptr;
}

// A library table names its design by the design's file as the desktop spells it: every name, also one of letters
// the design's own text has not, reads in the title as on the tab.
TEST_F(RecentFilesTest, LibraryTablesNameTheirDesignAsTheDesktopSpellsIt) {
  for (const char* name :
       {"Prüfung", "Übertrager", "Maß", "Café é", "€ 5", "Ãœ", " Netzteil Ü2 ", "Ω-Filter", "中文"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(name) + ".PCB";
    ASSERT_TRUE(files_->OpenDocumentFile(Design(file)));
    CDesignWindow* window = frame_->GetActiveDesignWindow();
    CKyraxDoc& doc = *window->GetDocument();
    CDesignTableWindows& tables = window->GetTableWindows();
    ASSERT_TRUE(tables.OpenPadstackTable(doc, doc.GetCacheLibrary()));
    ASSERT_TRUE(tables.OpenShapeTable(doc, doc.GetCacheLibrary(), "Cache"));
    for (const TableKind kind : {TableKind::kPadstack, TableKind::kShape}) {
      auto* table = dynamic_cast<wxTopLevelWindow*>(tables.GetWindow(kind));
      ASSERT_NE(table, nullptr);
      EXPECT_TRUE(table->GetTitle().EndsWith(" - " + wxString::FromUTF8(file))) << table->GetTitle();
      tables.Destroy(kind);
    }
    window->Close(true);
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// Two designs of one name from two folders, and a DOS drawing just imported: each tab says which design it is.
TEST_F(RecentFilesTest, TabsNameTheDesignAndTheFolderWhereTwoWouldReadTheSame) {
  FakeDosUi dosUi;
  const std::string legacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";
  DosImportFactory importers(dosUi, nullptr, legacy);
  env_.importers = &importers;
  fs::create_directories(temp_.Path() / "rev a");
  fs::create_directories(temp_.Path() / "rev b");
  const std::string a = (temp_.Path() / "rev a" / "amp.PCB").string(), b = (temp_.Path() / "rev b" / "amp.PCB").string();
  fs::copy_file(kCurrentDesign, a);
  fs::copy_file(kCurrentDesign, b);
  const std::string drawing = (temp_.Path() / "DRAW1.LMC").string();
  fs::copy_file(legacy + "/DRAW1.LMC", drawing);

  auto tabs = [this] {
    std::vector<std::string> texts;
    for (CDesignWindow* window : frame_->GetDesignWindows()) texts.push_back(PathFromWx(window->GetTitle()));
    return texts;
  };
  ASSERT_TRUE(files_->OpenDocumentFile(a));
  EXPECT_EQ(tabs(), std::vector<std::string>{"amp.PCB"});
  ASSERT_TRUE(files_->OpenDocumentFile(b));
  EXPECT_EQ(tabs(), (std::vector<std::string>{"amp.PCB (rev a)", "amp.PCB (rev b)"}));
  ASSERT_TRUE(files_->OpenDocumentFile(drawing));
  const std::vector<std::string> three = tabs();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_TRUE(three[2] == "DRAW1" || three[2] == "DRAW1*") << three[2];
  EXPECT_EQ(three[2].find("Design]"), std::string::npos);

  const wxImage shot = ShowAndCapture(*frame_, frame_->GetActiveDesignWindow()->GetBoardView());
  shot.SaveFile(wxString(KYRAX_TEST_OUT_DIR) + "/design_tabs.png", wxBITMAP_TYPE_PNG);

  // With the other one closed, the first needs no folder.
  frame_->GetDesignWindows()[1]->Close(true);
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().size() == 2; }, 5000));
  EXPECT_EQ(tabs()[0], "amp.PCB");
  env_.importers = nullptr;
}

// Shows the program's real message boxes and notes their texts.
class MessageTexts : public wxModalDialogHook {
 public:
  MessageTexts() { Register(); }
  ~MessageTexts() override { Unregister(); }
  std::vector<wxString> texts;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) texts.push_back(box->GetMessage());
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

class DesktopMessages : public ScriptedShell {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    return wx_.MessageBox(text, caption, style);
  }

 private:
  WxShell wx_;
};

class ForeignNameTest : public RecentFilesTest {
 protected:
  ScriptedShell* shell() override { return &desktop_; }
  DesktopMessages desktop_;
};

TEST_F(ForeignNameTest, AFileNameInAnotherScriptReadsRightInTitleTabRecentFilesAndMessages) {
  const wxString name = wxString::FromUTF8("日本");
  const std::string path = Design("日本.PCB");
  ASSERT_TRUE(files_->OpenDocumentFile(path));
  frame_->UpdateTitle();
  EXPECT_TRUE(frame_->GetTitle().Contains("[" + name + " ->")) << frame_->GetTitle();
  CDesignWindow* window = frame_->GetActiveDesignWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetTitle().StartsWith(name + ".PCB")) << window->GetTitle();
  wxMenuItem* recent = frame_->GetMenuBar()->FindItem(WxId(ID_FILE_MRU_FILE1));
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->GetItemLabelText().Contains(name + ".PCB")) << recent->GetItemLabelText();
  EXPECT_EQ(ListOnDisk(), std::vector<std::string>{path});

  // A message built around the path: the program's words and the name both as they are.
  fs::permissions(fs::u8path(path), fs::perms::owner_read);
  MessageTexts messages;
  Command(ID_FILE_SAVE);
  ASSERT_EQ(messages.texts.size(), 1u);
  wxString said = messages.texts[0];
  said.Replace(wxString::FromUTF8("\xE2\x80\x8B"), "");  // the places to wrap a long path
  EXPECT_TRUE(said.Contains(PathToWx(path) + "\" is read-only")) << said;

  const wxImage shot = ShowAndCapture(*frame_, window->GetBoardView());
  shot.SaveFile(wxString(KYRAX_TEST_OUT_DIR) + "/recent_files_foreign_name.png", wxBITMAP_TYPE_PNG);
}

}  // namespace recent_files_test
