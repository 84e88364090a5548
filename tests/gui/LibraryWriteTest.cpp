// When the program writes the user's library file: every place that writes it, taken through the real frame
// on a file of an older version, writes only after a shape, padstack or group changed, and keeps the old file
// beside it before its first rewrite. The rule is CShapeLibArray::SaveFile's, the one writer of the file (the
// objects that write files are listed by FileWriteSymbolsTest); these walks show that no place changes the set
// by merely looking at it. Another library file chosen while a shape editor is open is shown at once, and the
// editor's shape goes back only into its own file.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "io/legacy/DosImportFakes.h"
#include "io/legacy/ImportLmc.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "ui/ConfigSheet.h"
#include "ui/DesignWindow.h"
#include "ui/ImportDlgs.h"
#include "ui/ShapeLibDlgs.h"
#include "view/CommandRouter.h"

namespace fs = std::filesystem;

namespace library_write_test {

using Bytes = std::vector<uint8_t>;

// The older library file: one group OLD with the shapes J1 and U1, library version 8035.
constexpr const char* kGroup = "OLD";
constexpr const char* kShape = "J1";
constexpr int32_t kOldVersion = 8035;
const std::string kOldFixture = std::string(KYRAX_TEST_DATA_DIR) + "/shp/old8035.SHP";
const std::string kLegacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy/";

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Items(const wxListBox* list) {
  std::vector<std::string> items;
  for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(list->GetString(i).ToStdString());
  return items;
}

class LibraryWriteTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    // A name with a space and a dot, as users name their files.
    libraryPath_ = (temp_.Path() / "My Old.Lib.SHP").string();
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
    OpenDesign();
  }

  // The older library file afresh, loaded as the settings name it, with no backup beside it.
  void FreshOldLibrary() {
    fs::copy_file(kOldFixture, libraryPath_, fs::copy_options::overwrite_existing);
    for (int n = 0; n < 3; ++n) fs::remove(OlderLibraryBackupPath(libraryPath_, kOldVersion, n));
    LoadShapeLibrary(libraryPath_);
    ASSERT_EQ(frame_->m_pShapeLibs->GetOlderVersion(), kOldVersion);
  }

  void DesignInFront() {
    window_->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == window_; }));
  }

  // Components/Edit Shape Library over the design: act plays the user's part, then the browser ends with end.
  void Browse(const std::function<void(WxEditShapeLibDlg&)>& act, int end) {
    DesignInFront();
    LiveDialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      act(dlg);
      dlg.EndModal(end);
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    EXPECT_EQ(script.Entered(), 1);
  }

  // Components/Edit Shape Library over the design, left with Esc pressed in it.
  void BrowseAndPressEsc() {
    DesignInFront();
    bool closed = false;
    LiveDialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      wxKeyEvent esc(wxEVT_CHAR_HOOK);
      esc.m_keyCode = WXK_ESCAPE;
      esc.SetEventObject(&dlg);
      dlg.GetEventHandler()->ProcessEvent(esc);
      closed = !dlg.IsModal();
      if (!closed) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    EXPECT_EQ(script.Entered(), 1);
    EXPECT_TRUE(closed) << "Esc left the browser open";
  }

  // The browser over the design, the group's shape picked and Edit... pressed: the shape editor's window.
  CDesignWindow* StartEdit(const char* group = kGroup, const char* shape = kShape) {
    DesignInFront();
    LiveDialogScript<WxEditShapeLibDlg> script([group, shape](WxEditShapeLibDlg& dlg) {
      ChooseItem(dlg.Groups(), group);
      ChooseItem(dlg.Shapes(), shape);
      PressButton(dlg.Button(CEditShapeLibDlg::kShapeEdit));
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    return editor && editor->GetDocument()->IsShapeEditDoc() ? editor : nullptr;
  }

  // One more outline segment in the editor.
  static void AddSegment(CDesignWindow* editor) {
    CKyraxDoc& doc = *editor->GetDocument();
    doc.m_pLines->StartPolyline(0, 0, 200000, 200000, 21, 1, 1);
    doc.SetModified();
  }

  // The editor's window closed; the browser it brings back over the design is cancelled.
  void CloseEditor(CDesignWindow* editor) {
    ASSERT_NE(editor, nullptr);
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil([&] {
      // A command posted while the browser's modal loop ran inside a command waits for the next drain.
      if (!frame_->m_pEditShapeLib && !wxTheApp->HasPendingEvents()) router_.DrainPosted();
      return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents();
    }));
  }

  // The frame's DOS symbol import from the fixtures' folder of symbol files.
  void ImportSymbols(bool bnk) {
    const fs::path folder = temp_.Path() / "SYMBOLS";
    fs::create_directories(folder);
    FakeDosUi ui;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kLegacy + (bnk ? "BNK" : "LMC"))) {
      const fs::path to = folder / entry.path().filename();
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
      files.push_back(to.string());
    }
    ui.files.push_back(files);
    CImportLmc importer(ui);
    const std::string config = std::string(KYRAX_SOURCE_DATA_DIR) + "/DOS_700.CNF";
    if (bnk)
      frame_->m_pShapeLibs->ImportDosBnk(importer, config, folder.string());
    else
      frame_->m_pShapeLibs->ImportDosLmc(importer, config, folder.string());
  }

  // File/User Configuration, Files page: Browse for the library picks path, then OK.
  void ChooseLibraryInSettings(const std::string& path) {
    DesignInFront();
    shell()->fileAnswers.push_back(path);
    DialogScript<ConfigSheet> script([](ConfigSheet& sheet) {
      sheet.GetBookCtrl()->SetSelection(1);
      wxWindow* browse = sheet.FindWindow(ConfigSheet::kBrowseLibrary);
      EXPECT_NE(browse, nullptr);
      if (!browse) return wxID_CANCEL;
      wxCommandEvent click(wxEVT_BUTTON, ConfigSheet::kBrowseLibrary);
      click.SetEventObject(browse);
      browse->ProcessWindowEvent(click);
      return wxID_OK;
    });
    Command(ID_FILE_USER_CONFIGURATION);
  }

  std::string libraryPath_;
};

struct Path {
  const char* name;
  bool changes;  // a shape, padstack or group of the file changes
  std::function<void()> run;
};

TEST_F(LibraryWriteTest, EveryWriteOfAnOlderLibraryWaitsForAChangeAndKeepsTheOldFileFirst) {
  const Bytes original = ReadBytes(kOldFixture);
  const std::string other = (temp_.Path() / "Other.SHP").string();
  fs::copy_file(StarterLibrary(), other);
  const Bytes otherBefore = ReadBytes(other);
  const auto lookAtJ1 = [](WxEditShapeLibDlg& dlg) {
    ChooseItem(dlg.Groups(), kGroup);
    ChooseItem(dlg.Shapes(), kShape);
  };
  const std::vector<Path> paths = {
      {"browser: look, OK", false, [&] { Browse(lookAtJ1, wxID_OK); }},
      {"browser: look, Cancel", false, [&] { Browse(lookAtJ1, wxID_CANCEL); }},
      {"browser: look, Edit..., editor closed unchanged", false, [&] { CloseEditor(StartEdit()); }},
      {"browser: group copied, OK", true,
       [&] {
         Browse(
             [&](WxEditShapeLibDlg& dlg) {
               lookAtJ1(dlg);
               PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
             },
             wxID_OK);
       }},
      {"the view's focus after a library edit", false,
       [&] {
         doc_->m_bLibraryEdited = true;
         board_->GetView().OnSetFocus();
         EXPECT_FALSE(doc_->m_bLibraryEdited);
       }},
      {"shape editor: changed, closed", true,
       [&] {
         CDesignWindow* editor = StartEdit();
         ASSERT_NE(editor, nullptr);
         AddSegment(editor);
         CloseEditor(editor);
       }},
      {"shape editor: File/Save unchanged", false,
       [&] {
         CDesignWindow* editor = StartEdit();
         ASSERT_NE(editor, nullptr);
         Command(ID_FILE_SAVE);
         CloseEditor(editor);
       }},
      {"shape editor: changed, File/Save", true,
       [&] {
         CDesignWindow* editor = StartEdit();
         ASSERT_NE(editor, nullptr);
         AddSegment(editor);
         Command(ID_FILE_SAVE);
         EXPECT_NE(ReadBytes(libraryPath_), original) << "Save did not write the shape";
         CloseEditor(editor);
       }},
      {"shape editor: changed after another library was chosen, closed", true,
       [&] {
         CDesignWindow* editor = StartEdit();
         ASSERT_NE(editor, nullptr);
         ChooseLibraryInSettings(other);
         AddSegment(editor);
         CloseEditor(editor);
         EXPECT_EQ(ReadBytes(other), otherBefore) << "the editor wrote into the library chosen since";
         LoadShapeLibrary(libraryPath_);
       }},
      {"import DXF to shape library", true,
       [&] {
         DesignInFront();
         DialogScript<ImportDxfDlg> script([](ImportDxfDlg& dlg) {
           dlg.FileName()->SetValue(std::string(KYRAX_TEST_DATA_DIR) + "/dxf/line.dxf");
           dlg.Library()->SetValue(kGroup);
           dlg.ShapeName()->SetValue("FROM DXF");
           return dlg.Import() ? wxID_OK : wxID_CANCEL;
         });
         Command(ID_FILE_IMPORT_DXF);
       }},
      {"import DOS LMC symbols", true, [&] { ImportSymbols(false); }},
      {"import DOS BNK symbols", true, [&] { ImportSymbols(true); }},
  };
  const std::string backup = OlderLibraryBackupPath(libraryPath_, kOldVersion);
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    FreshOldLibrary();
    p.run();
    RunEventsUntilQuiet();
    EXPECT_EQ(frame_->m_pEditShapeLib, nullptr) << "a shape editor is still open";
    if (!p.changes) {
      EXPECT_EQ(ReadBytes(libraryPath_), original) << "the older file was rewritten without a change";
      EXPECT_FALSE(fs::exists(backup));
      continue;
    }
    EXPECT_EQ(ReadBytes(backup), original) << "the older file was not kept before its rewrite";
    EXPECT_NE(ReadBytes(libraryPath_), original) << "the change was not written";
    CShapeLibArray written;
    ASSERT_TRUE(written.LoadFile(libraryPath_));
    EXPECT_EQ(written.GetOlderVersion(), std::nullopt);
  }
}

// A library file of the current version that this program would write otherwise (the load sorted and centred
// its shapes, added its "Dummy", repaired a pin): its repairs are said once when it is loaded; opening Edit
// Shape Library and leaving it with Esc leaves the file as it was, its time included, and says nothing more.
// A real change writes it, repairs and all, and then it loads without a word.
TEST_F(LibraryWriteTest, ACurrentLibraryTheLoadRepairedWaitsForARealChange) {
  for (const char* fixture : {"current.SHP", "repairs.SHP"}) {
    SCOPED_TRACE(fixture);
    fs::copy_file(std::string(KYRAX_TEST_DATA_DIR) + "/shp/" + fixture, libraryPath_,
                  fs::copy_options::overwrite_existing);
    const Bytes original = ReadBytes(libraryPath_);
    const auto stamp = fs::last_write_time(libraryPath_) - std::chrono::hours(1);
    fs::last_write_time(libraryPath_, stamp);
    const size_t before = shell()->messages.size();
    LoadShapeLibrary(libraryPath_);
    ASSERT_EQ(shell()->messages.size(), before + 1) << "the repairs were not said";
    EXPECT_NE(shell()->messages.back().text.find(libraryPath_), std::string::npos);
    EXPECT_NE(shell()->messages.back().text.find("next change"), std::string::npos) << shell()->messages.back().text;
    const std::string group = frame_->m_pShapeLibs->GetLibraryName(0);

    BrowseAndPressEsc();
    RunEventsUntilQuiet();
    EXPECT_EQ(ReadBytes(libraryPath_), original) << "written by opening the browser";
    EXPECT_EQ(fs::last_write_time(libraryPath_), stamp);
    EXPECT_EQ(shell()->messages.size(), before + 1) << "said again: " << shell()->messages.back().text;
    const int groups = frame_->m_pShapeLibs->GetLibraryCount();

    Browse(
        [&](WxEditShapeLibDlg& dlg) {
          ChooseItem(dlg.Groups(), group);
          PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
        },
        wxID_OK);
    RunEventsUntilQuiet();
    EXPECT_NE(ReadBytes(libraryPath_), original) << "the change was not written";
    const size_t written = shell()->messages.size();
    LoadShapeLibrary(libraryPath_);
    EXPECT_EQ(shell()->messages.size(), written) << "the repairs were not saved with the change";
    EXPECT_EQ(frame_->m_pShapeLibs->GetLibraryCount(), groups + 1);
  }
}

// A repaired library file left as it is says its repairs once: the program started again with it (a set that has
// not said them) says nothing, until the file holds other bytes.
TEST_F(LibraryWriteTest, RepairsOfAFileLeftAsItIsAreSaidInOneRunOnly) {
  for (const char* fixture : {"repairs.SHP", "old_repairs.SHP"}) {
    SCOPED_TRACE(fixture);
    fs::copy_file(std::string(KYRAX_TEST_DATA_DIR) + "/shp/" + fixture, libraryPath_,
                  fs::copy_options::overwrite_existing);
    const size_t before = shell()->messages.size();
    LoadShapeLibrary(libraryPath_);
    ASSERT_EQ(shell()->messages.size(), before + 1) << "the repairs of other bytes were not said";
    frame_->m_pShapeLibs.reset();  // as at a new start of the program
    LoadShapeLibrary(libraryPath_);
    EXPECT_EQ(shell()->messages.size(), before + 1) << "said again: " << shell()->messages.back().text;
    EXPECT_FALSE(frame_->m_pShapeLibs->GetLoadRepairs().empty()) << "the repairs were not made";
  }
}

// Another library file chosen in the settings while a shape of the first is open in its editor: the browser
// shows the chosen file's groups at once, the user is told where the editor's shape goes, and closing the
// unchanged editor writes neither file.
TEST_F(LibraryWriteTest, AnotherLibraryChosenWithAnEditorOpenIsShownAndNotWrittenByTheEditor) {
  const std::string first = (temp_.Path() / "First.SHP").string();
  fs::copy_file(StarterLibrary(), first);
  LoadShapeLibrary(first);
  fs::copy_file(kOldFixture, libraryPath_);
  Bytes firstBefore;
  const Bytes chosenBefore = ReadBytes(libraryPath_);

  CDesignWindow* editor = StartEdit("Through-hole", "DIP-8");
  ASSERT_NE(editor, nullptr);
  // The browser's place in the current-version file went with the Edit...; from here on nothing is written.
  firstBefore = ReadBytes(first);
  const size_t said = shell()->messages.size();
  ChooseLibraryInSettings(libraryPath_);
  EXPECT_EQ(frame_->m_strShapeLibPath, libraryPath_);
  bool told = false;
  for (size_t m = said; m < shell()->messages.size(); ++m)
    told = told || shell()->messages[m].text.find(first) != std::string::npos;
  EXPECT_TRUE(told) << "the user was not told where the open editor's shape goes";

  std::vector<std::string> groups;
  Browse([&](WxEditShapeLibDlg& dlg) { groups = Items(dlg.Groups()); }, wxID_CANCEL);
  EXPECT_EQ(groups, (std::vector<std::string>{"Cache", kGroup})) << "the browser shows another library";

  CloseEditor(editor);
  RunEventsUntilQuiet();
  EXPECT_EQ(ReadBytes(first), firstBefore) << "the unchanged editor wrote its library";
  EXPECT_EQ(ReadBytes(libraryPath_), chosenBefore) << "the unchanged editor wrote the chosen library";
  EXPECT_FALSE(fs::exists(OlderLibraryBackupPath(libraryPath_, kOldVersion)));
  EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), libraryPath_);
  EXPECT_NE(frame_->m_pShapeLibs->FindLibrary(kGroup), nullptr);
}

// A library file named in the settings that does not exist yet: the settings say it will be made, as a note, and the
// first Edit Shape Library makes it. One that could not be made (its folder is missing) is still told as a fault.
TEST_F(LibraryWriteTest, ANewLibraryFileIsSaidToBeMadeAndIsMadeByTheFirstEditShapeLibrary) {
  struct Case {
    std::string path;
    bool made;
  };
  const Case cases[] = {
      {(temp_.Path() / "New Parts.SHP").string(), true},
      {(temp_.Path() / "no such folder" / "Parts.SHP").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const size_t said = shell()->messages.size();
    ChooseLibraryInSettings(c.path);
    ASSERT_EQ(shell()->messages.size(), said + 1);
    const auto& message = shell()->messages.back();
    EXPECT_NE(message.text.find(c.path), std::string::npos) << message.text;
    if (c.made) {
      EXPECT_NE(message.text.find("will be made"), std::string::npos) << message.text;
      EXPECT_EQ(message.text.find("cannot be read"), std::string::npos) << message.text;
      EXPECT_EQ(message.style & MB_ICONWARNING, 0u);
      EXPECT_NE(message.style & MB_ICONINFORMATION, 0u);
      Browse([](WxEditShapeLibDlg&) {}, wxID_OK);
      EXPECT_TRUE(fs::exists(c.path));
    } else {
      EXPECT_NE(message.text.find("cannot be read"), std::string::npos) << message.text;
      EXPECT_NE(message.style & MB_ICONWARNING, 0u);
    }
  }
}

}  // namespace library_write_test
