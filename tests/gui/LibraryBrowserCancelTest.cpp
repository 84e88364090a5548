// Cancel in Components/Edit Shape Library reads the library file back, so every change made in the browser since it
// opened goes, though each was confirmed as it was made. Through the real frame and browser, its own name input and
// pick list: the user is asked first, by each way there is to cancel (the button, Escape, the window's close); No
// keeps the browser open with every change, Yes lets them go. A browser with nothing to lose asks nothing.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "ui/ConfigSheet.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"
#include "ui/ShapeLibDlgs.h"

namespace fs = std::filesystem;

namespace library_browser_cancel_test {

using Bytes = std::vector<uint8_t>;

constexpr const char* kGroup = "Through-hole";

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The user at the browser and at the windows it opens: the name input takes the next name, the pick list the
// next group; each is answered from inside its own modal loop, as a user answers it. Any other window is cancelled.
class BrowserUser : public wxModalDialogHook {
 public:
  explicit BrowserUser(std::function<void(WxEditShapeLibDlg&)> play) : play_(std::move(play)) { Register(); }
  ~BrowserUser() override { Unregister(); }
  std::deque<std::string> names;
  std::deque<std::string> targets;
  int Entered() const { return entered_; }

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* browser = dynamic_cast<WxEditShapeLibDlg*>(dialog)) {
      ++entered_;
      browser->CallAfter([this, browser] { play_(*browser); });
      return wxID_NONE;
    }
    if (auto* input = dynamic_cast<WxEditDlg*>(dialog); input && !names.empty()) {
      const std::string name = names.front();
      names.pop_front();
      input->CallAfter([input, name] {
        input->TextField()->SetValue(name);
        input->OnOK();
      });
      return wxID_NONE;
    }
    if (auto* list = dynamic_cast<WxMyListDlg*>(dialog); list && !targets.empty()) {
      const std::string target = targets.front();
      targets.pop_front();
      list->CallAfter([list, target] {
        list->ListBox()->SetStringSelection(target);
        list->OnOK();
      });
      return wxID_NONE;
    }
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(WxEditShapeLibDlg&)> play_;
  int entered_ = 0;
};

// The three ways to cancel the browser.
struct Way {
  const char* name;
  std::function<void(WxEditShapeLibDlg&)> cancel;
};

const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"Cancel button",
       [](WxEditShapeLibDlg& dlg) { PressButton(static_cast<wxButton*>(dlg.FindWindow(wxID_CANCEL))); }},
      {"Escape",
       [](WxEditShapeLibDlg& dlg) {
         wxKeyEvent esc(wxEVT_CHAR_HOOK);
         esc.m_keyCode = WXK_ESCAPE;
         esc.SetEventObject(&dlg);
         dlg.GetEventHandler()->ProcessEvent(esc);
       }},
      {"window's close", [](WxEditShapeLibDlg& dlg) { dlg.Close(); }},
  };
  return ways;
}

class LibraryBrowserCancelTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    libraryPath_ = (temp_.Path() / "Team Lib.SHP").string();
    fs::copy_file(StarterLibrary(), libraryPath_);
    LoadShapeLibrary(libraryPath_);
    OpenDesign();
    window_->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == window_; }));
  }

  CShapeLibArray& Libs() { return *frame_->m_pShapeLibs; }

  // The questions asked since said, by their text.
  std::vector<std::string> AskedSince(size_t said) const {
    std::vector<std::string> texts;
    for (size_t m = said; m < modal_.messages.size(); ++m) texts.push_back(modal_.messages[m].text);
    return texts;
  }

  std::string libraryPath_;
};

TEST_F(LibraryBrowserCancelTest, CancelAsksBeforeItThrowsAwayTheConfirmedChanges) {
  const Bytes original = ReadBytes(libraryPath_);
  const int groups = Libs().GetLibraryCount();
  bool ended = false;
  BrowserUser user([&](WxEditShapeLibDlg& dlg) {
    // Eight changes, two of them confirmed in a box of their own ("Delete Shape?", "Delete Group?").
    ChooseItem(dlg.Groups(), kGroup);
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupRename));
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupUp));
    ChooseItem(dlg.Groups(), kGroup);
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeCopy));
    ChooseItem(dlg.Groups(), "MINE");
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeRename));
    ChooseItem(dlg.Shapes(), 1);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeDelete));
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupNew));
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupDelete));
    // One more delete, then Cancel.
    ChooseItem(dlg.Groups(), "MINE");
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeDelete));
    ASSERT_NE(Libs().FindLibrary("MINE"), nullptr) << "the fixture's changes were refused";
    const int mineShapes = Libs().FindLibrary("MINE")->GetShapeCount();

    // Each way to cancel asks; No keeps the browser open and every change in it.
    for (const Way& way : Ways()) {
      SCOPED_TRACE(way.name);
      modal_.answers.push_back(IDNO);
      const size_t said = modal_.messages.size();
      way.cancel(dlg);
      ASSERT_EQ(AskedSince(said).size(), 1u) << "Cancel asked nothing";
      EXPECT_EQ(modal_.messages.back().style & 0xF, static_cast<unsigned>(MB_YESNO));
      EXPECT_NE(AskedSince(said)[0].find("Discard the 9 changes"), std::string::npos) << AskedSince(said)[0];
      EXPECT_TRUE(dlg.IsModal()) << "No closed the browser";
      ASSERT_NE(Libs().FindLibrary("MINE"), nullptr) << "No threw the changes away";
      EXPECT_EQ(Libs().FindLibrary("MINE")->GetShapeCount(), mineShapes);
    }
    // Yes lets them go.
    modal_.answers.push_back(IDYES);
    Ways().front().cancel(dlg);
    ended = !dlg.IsModal();
    if (!ended) dlg.EndModal(wxID_CANCEL);
  });
  user.names = {"mine", "kept", "spare"};
  user.targets = {"MINE"};
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  EXPECT_EQ(user.Entered(), 1);
  EXPECT_TRUE(ended) << "Yes kept the browser open";
  Settle();
  EXPECT_EQ(Libs().FindLibrary("MINE"), nullptr) << "Yes kept the changes";
  EXPECT_EQ(Libs().GetLibraryCount(), groups);
  EXPECT_EQ(ReadBytes(libraryPath_), original);
}

// Where Cancel loses nothing (nothing changed, or only where the browser stands) it asks nothing, whichever way it
// is given; OK keeps the changes without a question.
TEST_F(LibraryBrowserCancelTest, NothingToLoseAsksNothingAndOkKeepsTheChanges) {
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    const size_t said = modal_.messages.size();
    bool ended = false;
    BrowserUser user([&](WxEditShapeLibDlg& dlg) {
      ChooseItem(dlg.Groups(), kGroup);
      ChooseItem(dlg.Shapes(), 1);
      way.cancel(dlg);
      ended = !dlg.IsModal();
      if (!ended) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    EXPECT_EQ(user.Entered(), 1);
    EXPECT_TRUE(ended) << "the browser stayed open";
    EXPECT_TRUE(AskedSince(said).empty()) << AskedSince(said).front();
  }

  const size_t said = modal_.messages.size();
  BrowserUser user([&](WxEditShapeLibDlg& dlg) {
    ChooseItem(dlg.Groups(), kGroup);
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
    PressButton(static_cast<wxButton*>(dlg.FindWindow(wxID_OK)));
  });
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  Settle();
  EXPECT_TRUE(AskedSince(said).empty()) << AskedSince(said).front();
  CShapeLibArray written;
  ASSERT_TRUE(written.LoadFile(libraryPath_));
  EXPECT_NE(written.FindLibrary("COPY OF THROUGH-HOLE"), nullptr);
}

// The browser's changes to the design's own library go with Cancel too: a library shape renamed, copied to the
// Cache, the Cache's copy renamed, Cancel, Yes: the libraries, the Cache and the parts are as before, Undo has
// nothing of it, and the design is no longer marked changed.
TEST_F(LibraryBrowserCancelTest, CancelPutsTheDesignsCacheBackToo) {
  const Bytes original = ReadBytes(libraryPath_);
  CShapeLib& cache = doc_->GetCacheLibrary();
  const CShapeLib before = cache;
  std::vector<std::string> cacheBefore;
  for (int i = 0; i < cache.GetShapeCount(); ++i) cacheBefore.push_back(cache.GetShapeName(i));
  ASSERT_FALSE(doc_->IsModified());
  const bool couldUndo = doc_->CanUndo();
  std::string asked;
  // The library's shape given the name of the design's own "RES", which Copy to Cache then puts in the design.
  BrowserUser user([&](WxEditShapeLibDlg& dlg) {
    ChooseItem(dlg.Groups(), "Connectors");
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeRename));
    PressButton(dlg.Button(CEditShapeLibDlg::kCopyToCache));
    ChooseItem(dlg.Groups(), cache.GetName());
    ChooseItem(dlg.Shapes(), "RES");
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeRename));
    EXPECT_GE(cache.FindShape("OURS"), 0) << "the fixture's changes were refused";
    EXPECT_TRUE(doc_->IsModified());
    const size_t said = modal_.messages.size();
    modal_.answers.push_back(IDYES);
    PressButton(static_cast<wxButton*>(dlg.FindWindow(wxID_CANCEL)));
    if (modal_.messages.size() > said) asked = modal_.messages[said].text;
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  user.names = {"res", "ours"};
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  Settle();
  EXPECT_NE(asked.find("Discard the 3 changes"), std::string::npos) << asked;
  EXPECT_EQ(ReadBytes(libraryPath_), original);
  EXPECT_EQ(Libs().FindLibrary("Connectors")->FindShape("RES"), -1);
  EXPECT_TRUE(cache.IsSameShape(cache.FindShape("RES"), before, before.FindShape("RES"))) << "the parts kept the copy";
  std::vector<std::string> cacheAfter;
  for (int i = 0; i < cache.GetShapeCount(); ++i) cacheAfter.push_back(cache.GetShapeName(i));
  EXPECT_EQ(cacheAfter, cacheBefore);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(window_->GetTitle().EndsWith("*")) << window_->GetTitle();
  EXPECT_EQ(doc_->CanUndo(), couldUndo);
}

// The program ends unasked (a logout, a shutdown) while the browser holds changes: the browser is asked first as
// its close box asks it (its Cancel's question, answered as that box's close answers it), and at the next try it
// ends with the program's end. Nothing the browser made is thrown away: the library set is not read back from its
// file, nor written to it without an OK, and the design keeps the shape the browser put into its Cache.
TEST_F(LibraryBrowserCancelTest, TheProgramsEndThrowsNothingTheBrowserMadeAway) {
  const Bytes original = ReadBytes(libraryPath_);
  const char* const kCopy = "COPY OF THROUGH-HOLE";
  frame_->m_pConfig->m_files.m_strBackupDirectory = (temp_.Path() / "backups").string();
  // The library's shape given the name of the design's own "RES", which Copy to Cache then puts in the design.
  const CShapeLib before = doc_->GetCacheLibrary();
  const auto takenIntoCache = [&before](const CShapeLib& cache) {
    const int res = cache.FindShape("RES");
    return res >= 0 && !cache.IsSameShape(res, before, before.FindShape("RES"));
  };
  const auto libsChanged = [this, kCopy] {
    return Libs().FindLibrary(kCopy) != nullptr && Libs().FindLibrary("Connectors") &&
           Libs().FindLibrary("Connectors")->FindShape("RES") >= 0;
  };
  bool made = false;
  size_t said = 0;
  BrowserUser user([&](WxEditShapeLibDlg& dlg) {
    ChooseItem(dlg.Groups(), "Connectors");
    ChooseItem(dlg.Shapes(), 0);
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeRename));
    PressButton(dlg.Button(CEditShapeLibDlg::kCopyToCache));
    ChooseItem(dlg.Groups(), kGroup);
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
    made = libsChanged() && takenIntoCache(doc_->GetCacheLibrary());
    if (!made) {
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    said = modal_.messages.size();
    modal_.answers.push_back(IDNO);
    frame_->CloseUnasked();
  });
  user.names = {"res"};
  CMainFrame* closing = frame_;
  bool gone = false;
  closing->Bind(wxEVT_DESTROY, [&gone, closing](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == closing) gone = true;
    event.Skip();
  });
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  ASSERT_EQ(user.Entered(), 1);
  ASSERT_TRUE(made) << "the fixture's changes were refused";
  EXPECT_EQ(modal_.messages.size(), said + 1) << "the browser's Cancel was not asked first";
  // The browser has ended; the frame closes once its command has.
  ASSERT_FALSE(gone);
  EXPECT_TRUE(libsChanged()) << "the browser's changes to the libraries were thrown away";
  EXPECT_EQ(ReadBytes(libraryPath_), original) << "the library file was written without an OK";
  EXPECT_TRUE(takenIntoCache(doc_->GetCacheLibrary())) << "the design lost the shape put into its Cache";
  ASSERT_TRUE(RunEventsUntil([&] { return gone; }, 10000)) << "the program did not end";
  // The next start, for the fixture to end.
  MakeFrame();
  modal_.frame = frame_;
  files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
  appTarget_ = CommandTarget();
  files_->RegisterCommands(appTarget_);
}

// File > User Configuration, Files, the library's Browse: a new name, the note that it does not exist yet, then
// Cancel. The library in use is again the one the settings name: a group made in the browser afterwards goes into
// that file, and the name chosen and cancelled is never written.
TEST_F(LibraryBrowserCancelTest, ALibraryChosenAndCancelledInTheSettingsIsNotTheOneInUse) {
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_strLibrary = files.m_strPrevLibrary = libraryPath_;
  const std::string chosen = (temp_.Path() / "New Lib.SHP").string();
  modal_.fileAnswers.push_back(chosen);
  const size_t said = modal_.messages.size();
  {
    DialogScript<ConfigSheet> script([](ConfigSheet& sheet) {
      sheet.GetBookCtrl()->SetSelection(1);
      sheet.Browse(ConfigSheet::kBrowseLibrary);
      return wxID_CANCEL;
    });
    Command(ID_FILE_USER_CONFIGURATION);
    Settle();
  }
  ASSERT_EQ(modal_.messages.size(), said + 1) << "no note on the new file";
  EXPECT_EQ(files.m_strLibrary, libraryPath_);
  BrowserUser user([&](WxEditShapeLibDlg& dlg) {
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupNew));
    PressButton(static_cast<wxButton*>(dlg.FindWindow(wxID_OK)));
  });
  user.names = {"made after cancel"};
  window_->Activate();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == window_; }));
  Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  Settle();
  ASSERT_EQ(user.Entered(), 1);
  EXPECT_FALSE(fs::exists(chosen)) << "the cancelled library was written";
  CShapeLibArray written;
  ASSERT_TRUE(written.LoadFile(libraryPath_));
  EXPECT_NE(written.FindLibrary("MADE AFTER CANCEL"), nullptr)
      << "the group went elsewhere: the set is of " << Libs().GetPath() << " and holds it: "
      << (Libs().FindLibrary("MADE AFTER CANCEL") != nullptr);
}

}  // namespace library_browser_cancel_test
