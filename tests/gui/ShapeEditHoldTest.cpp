// While a library shape is open in its editor, the editor holds the shape's whole group: every way the
// program has to change a group of the library set, taken through the real frame, leaves that group as it
// is (in the set, in the library file and in the editor's copy) and, where it would change it, says which
// editor holds it. That no member of the set can change the held group, whoever calls it, is the set's own
// test (tests/model/ShapeLibArrayTest.cpp); these are the program's ways to those members.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DesignFilesFixture.h"
#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "io/legacy/DosImportFakes.h"
#include "io/legacy/ImportLmc.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Archive.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/ImportDlgs.h"
#include "ui/LibraryTableDlgs.h"
#include "ui/MyListDlg.h"
#include "ui/ShapeLibDlgs.h"
#include "view/CommandRouter.h"

namespace fs = std::filesystem;

namespace shape_edit_hold_test {

// The held group takes the name the DOS symbol imports give a library from the folder of its files.
constexpr const char* kGroup = "LMC";
constexpr const char* kShape = "DIP-8";
constexpr const char* kEditor = "SHAPES - LMC - DIP-8";
const std::string kLegacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy/";

// What a group holds; where a browser stands in it is no part of that. Empty for no group.
std::vector<uint8_t> Content(const CShapeLib* lib) {
  if (!lib) return {};
  CShapeLib copy(*lib);
  copy.SetCurrentShape(0);
  Archive ar = Archive::ForStoring();
  copy.Serialize(ar);
  return ar.TakeBytes();
}

// Plays the user's part in every modal dialog while it runs, nested ones included: a dialog the browser
// opens is played, not cancelled.
class LivePlay : public wxModalDialogHook {
 public:
  explicit LivePlay(std::function<void(wxDialog&)> play) : play_(std::move(play)) { Register(); }
  ~LivePlay() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([this, dialog] { play_(*dialog); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(wxDialog&)> play_;
};

struct Path {
  const char* name;
  bool changesTheGroup;  // unheld, it would change the group: held, it is refused with a message
  std::function<void()> run;
};

class ShapeEditHoldTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    libraryPath_ = (temp_.Path() / "Hold.SHP").string();
    fs::copy_file(StarterLibrary(), libraryPath_);
    {
      // A group named as the DOS imports name theirs, with the starter's through-hole shapes.
      CShapeLibArray set;
      ASSERT_TRUE(set.LoadFile(libraryPath_));
      const CShapeLib* through = set.FindLibrary("Through-hole");
      ASSERT_NE(through, nullptr);
      auto group = std::make_unique<CShapeLib>(*through);
      group->SetName(kGroup);
      ASSERT_GE(set.AddLibrary(std::move(group)), 0);
      ASSERT_TRUE(set.SaveFile());
    }
    // The symbol files in a folder of the group's name: the imports would replace the group.
    symbols_ = temp_.Path() / kGroup;
    fs::create_directories(symbols_);
    for (const char* folder : {"LMC", "BNK"})
      for (const auto& entry : fs::directory_iterator(kLegacy + folder))
        fs::copy_file(entry.path(), symbols_ / entry.path().filename(), fs::copy_options::overwrite_existing);
    LoadShapeLibrary(libraryPath_);
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
  }

  // The design's window in front, as the user has it when giving a command there.
  void DesignInFront() {
    window_->Activate();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == window_; }));
  }

  // Components/Edit Shape Library, the group's shape picked and Edit... pressed: the editor's window.
  CDesignWindow* StartEdit() {
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) {
      ChooseItem(dlg.Groups(), kGroup);
      ChooseItem(dlg.Shapes(), kShape);
      PressButton(dlg.Button(CEditShapeLibDlg::kShapeEdit));
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    return editor && editor->GetDocument()->IsShapeEditDoc() ? editor : nullptr;
  }

  // The library browser over the design: act plays the user's part, then OK (which writes the set).
  void Browse(const std::function<void(WxEditShapeLibDlg&)>& act) {
    DesignInFront();
    LiveDialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      act(dlg);
      dlg.EndModal(wxID_OK);
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    EXPECT_EQ(script.Entered(), 1);
  }

  // A browser button pressed on the group's shape.
  void PressOnTheGroup(int button) {
    Browse([button](WxEditShapeLibDlg& dlg) {
      ChooseItem(dlg.Groups(), kGroup);
      ChooseItem(dlg.Shapes(), kShape);
      PressButton(dlg.Button(button));
    });
  }

  // A library table command with a group chosen from its list; the table stays open.
  void OpenTableOn(unsigned id, const char* group) {
    DesignInFront();
    LiveDialogScript<WxMyListDlg> pick([group](WxMyListDlg& dlg) {
      ChooseItem(dlg.ListBox(), group);
      dlg.OnOK();
    });
    Command(id);
  }

  // A library table command with the group chosen from its list; a table it opened is closed again.
  void OpenTable(unsigned id) {
    DesignInFront();
    {
      LiveDialogScript<WxMyListDlg> pick([](WxMyListDlg& dlg) {
        ChooseItem(dlg.ListBox(), kGroup);
        dlg.OnOK();
      });
      Command(id);
    }
    for (wxWindow* child : window_->GetChildren())
      if (dynamic_cast<CLibraryTableDlg*>(child)) child->Close();
    RunEventsUntilQuiet();
  }

  // The frame's DOS symbol import of the group's folder, files chosen as the file chooser would give them.
  void ImportSymbols(bool bnk) {
    FakeDosUi ui;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(symbols_)) {
      const std::string ext = entry.path().extension().string();
      if ((bnk && (ext == ".BNK" || ext == ".bnk")) || (!bnk && (ext == ".LMC" || ext == ".lmc")))
        files.push_back(entry.path().string());
    }
    ASSERT_FALSE(files.empty());
    ui.files.push_back(files);
    CImportLmc importer(ui);
    const std::string config = std::string(KYRAX_SOURCE_DATA_DIR) + "/DOS_700.CNF";
    if (bnk)
      frame_->m_pShapeLibs->ImportDosBnk(importer, config, symbols_.string());
    else
      frame_->m_pShapeLibs->ImportDosLmc(importer, config, symbols_.string());
  }

  std::vector<uint8_t> GroupInFile() const {
    CShapeLibArray onDisk;
    EXPECT_TRUE(onDisk.LoadFile(libraryPath_));
    return Content(onDisk.FindLibrary(kGroup));
  }

  // Every way to a mutator of the library set (see kCallers below), with the group held.
  std::vector<Path> Paths() {
    return {
        {"browser: rename group", true, [this] { PressOnTheGroup(CEditShapeLibDlg::kGroupRename); }},
        {"browser: delete group", true, [this] { PressOnTheGroup(CEditShapeLibDlg::kGroupDelete); }},
        {"browser: rename shape", true, [this] { PressOnTheGroup(CEditShapeLibDlg::kShapeRename); }},
        {"browser: delete shape", true, [this] { PressOnTheGroup(CEditShapeLibDlg::kShapeDelete); }},
        {"browser: copy a shape into the group", true,
         [this] {
           DesignInFront();
           int targetsAsked = 0;
           LivePlay play([&](wxDialog& d) {
             if (auto* list = dynamic_cast<WxMyListDlg*>(&d)) {
               ++targetsAsked;
               ChooseItem(list->ListBox(), kGroup);
               list->OnOK();
             } else if (auto* dlg = dynamic_cast<WxEditShapeLibDlg*>(&d)) {
               ChooseItem(dlg->Groups(), "Through-hole");
               ChooseItem(dlg->Shapes(), kShape);
               PressButton(dlg->Button(CEditShapeLibDlg::kShapeCopy));
               dlg->EndModal(wxID_OK);
             } else {
               d.EndModal(wxID_CANCEL);
             }
           });
           Command(ID_COMP_EDIT_SHAPE_LIBRARY);
           EXPECT_EQ(targetsAsked, 1) << "no copy target asked";
         }},
        {"browser: new group and copy of the group", false,
         [this] {
           Browse([](WxEditShapeLibDlg& dlg) {
             ChooseItem(dlg.Groups(), kGroup);
             PressButton(dlg.Button(CEditShapeLibDlg::kGroupCopy));
           });
         }},
        {"padstack table", true, [this] { OpenTable(ID_PADS_PADSTACK_TABLE); }},
        {"shape table", true, [this] { OpenTable(ID_COMP_SHAPE_TABLE); }},
        {"import DXF to shape library", true,
         [this] {
           DesignInFront();
           DialogScript<ImportDxfDlg> script([](ImportDxfDlg& dlg) {
             dlg.FileName()->SetValue(std::string(KYRAX_TEST_DATA_DIR) + "/dxf/line.dxf");
             dlg.Library()->SetValue(kGroup);
             dlg.ShapeName()->SetValue("FROM DXF");
             return dlg.Import() ? wxID_OK : wxID_CANCEL;
           });
           Command(ID_FILE_IMPORT_DXF);
         }},
        {"import DOS LMC symbols", true, [this] { ImportSymbols(false); }},
        {"import DOS BNK symbols", true, [this] { ImportSymbols(true); }},
        // Reading the library file again keeps the hold; so does going to another file and back.
        {"reload the library file", false, [this] { router_.Send(ID_LOAD_SHAPE_LIBRARY); }},
        {"another library file in the settings and back", false,
         [this] {
           const std::string other = (temp_.Path() / "Other.SHP").string();
           fs::copy_file(libraryPath_, other, fs::copy_options::overwrite_existing);
           frame_->m_strShapeLibPath = other;
           router_.Send(ID_LOAD_SHAPE_LIBRARY);
           EXPECT_FALSE(frame_->m_pShapeLibs->IsLibraryHeld(kGroup)) << "a group of another file is held";
           frame_->m_strShapeLibPath = libraryPath_;
           router_.Send(ID_LOAD_SHAPE_LIBRARY);
         }},
    };
  }

  std::string libraryPath_;
  fs::path symbols_;
};

// The source files that reach a mutator of the set, with the paths above that take them. The editor's own
// write-back is the one caller no path may reach.
const std::map<std::string, std::vector<const char*>> kCallers = {
    {"dialogs/ShapeLibBrowser.cpp",
     {"browser: rename group", "browser: delete group", "browser: rename shape", "browser: delete shape",
      "browser: copy a shape into the group", "browser: new group and copy of the group"}},
    {"dialogs/LibraryTables.cpp", {"padstack table", "shape table"}},
    {"view/DocCommands.cpp", {"padstack table", "shape table"}},
    {"io/dxf/ImportDxfToShape.cpp", {"import DXF to shape library"}},
    {"io/legacy/ImportLmc.cpp", {"import DOS LMC symbols", "import DOS BNK symbols"}},
    {"ui/MainFrame.cpp", {"import DOS LMC symbols", "import DOS BNK symbols"}},
};

TEST_F(ShapeEditHoldTest, EveryPathToTheLibrarySetLeavesTheHeldGroupAlone) {
  const std::vector<Path> paths = Paths();
  std::set<std::string> names;
  for (const Path& p : paths) names.insert(p.name);
  for (const auto& [file, callers] : kCallers)
    for (const char* p : callers) EXPECT_TRUE(names.count(p)) << file << ": no path \"" << p << "\"";

  OpenDesign();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(frame_->m_pShapeLibs->IsLibraryHeld(kGroup));
  const std::vector<uint8_t> group = Content(frame_->m_pShapeLibs->FindLibrary(kGroup));
  ASSERT_FALSE(group.empty());
  ASSERT_EQ(GroupInFile(), group);
  const std::vector<uint8_t> editorsCopy = Content(frame_->m_pEditShapeLib.get());

  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    const size_t said = shell()->messages.size();
    p.run();
    RunEventsUntilQuiet();
    EXPECT_EQ(Content(frame_->m_pShapeLibs->FindLibrary(kGroup)), group) << "the group changed in the set";
    EXPECT_EQ(GroupInFile(), group) << "the group changed in its file";
    ASSERT_TRUE(frame_->m_pEditShapeLib) << "the editor is gone";
    EXPECT_EQ(Content(frame_->m_pEditShapeLib.get()), editorsCopy) << "the editor's copy changed";
    EXPECT_TRUE(frame_->m_pShapeLibs->IsLibraryHeld(kGroup)) << "the hold was dropped";
    EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), libraryPath_) << "the editor's file was swapped under it";
    bool named = false;
    for (size_t m = said; m < shell()->messages.size(); ++m)
      named = named || shell()->messages[m].text.find(kEditor) != std::string::npos;
    EXPECT_EQ(named, p.changesTheGroup) << (p.changesTheGroup ? "refused without naming the editor"
                                                              : "refused what leaves the group alone");
  }
}

// A padstack or shape table changes its group in place: wherever the set lets go of the group (another file,
// the file read again, the group deleted or replaced) or a shape editor takes it (and later puts its own copy
// back over it), the table closes first, so it never edits a freed group or one whose changes would be lost.
TEST_F(ShapeEditHoldTest, ALibraryTableClosesBeforeItsGroupIsDroppedOrHeld) {
  OpenDesign();
  const std::string other = (temp_.Path() / "Other.SHP").string();
  fs::copy_file(StarterLibrary(), other);
  const auto index = [&] { return frame_->m_pShapeLibs->FindLibraryIndex(kGroup); };
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"another library file", [&] { LoadShapeLibrary(other); }},
      {"the library file read again", [&] { frame_->LoadShapeLibrary(); }},
      {"the set reloaded", [&] { EXPECT_TRUE(frame_->m_pShapeLibs->Reload()); }},
      {"the group deleted", [&] { EXPECT_TRUE(frame_->m_pShapeLibs->RemoveLibrary(index())); }},
      {"the group replaced",
       [&] { EXPECT_TRUE(frame_->m_pShapeLibs->ReplaceLibrary(index(), CShapeLib(*frame_->m_pShapeLibs->FindLibrary(kGroup)))); }},
      {"a shape editor opened on the group", [&] { EXPECT_NE(StartEdit(), nullptr); }},
  };
  const std::pair<unsigned, TableKind> tables[] = {{ID_PADS_PADSTACK_TABLE, TableKind::kPadstack},
                                                   {ID_COMP_SHAPE_TABLE, TableKind::kShape}};
  const auto table = [&](TableKind kind) { return window_->GetTableWindows().GetWindow(kind); };
  for (const auto& entry : tables) {
    // Named copies: clang 14's lambdas cannot capture a structured binding.
    const unsigned id = entry.first;
    const TableKind kind = entry.second;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      OpenTableOn(id, kGroup);
      ASSERT_NE(table(kind), nullptr);
      c.run();
      EXPECT_TRUE(RunEventsUntil([&] { return table(kind) == nullptr; })) << "the table still edits the group";
      // The closing notice reaches the design on the next turn of the loop, before any command can.
      RunEventsUntilQuiet();
      // The design forgot it too: the command opens a new table on the group as the set has it now.
      if (!frame_->m_pEditShapeLib) {
        LoadShapeLibrary(libraryPath_);
        OpenTableOn(id, kGroup);
        EXPECT_NE(table(kind), nullptr) << "the closed table is still counted open";
        if (table(kind)) table(kind)->Close();
        ASSERT_TRUE(RunEventsUntil([&] { return table(kind) == nullptr; }));
        continue;
      }
      CDesignWindow* editor = frame_->GetActiveDesignWindow();
      ASSERT_TRUE(editor && editor->GetDocument()->IsShapeEditDoc());
      editor->Close();
      ASSERT_TRUE(RunEventsUntil([&] { return !frame_->m_pEditShapeLib; }));
      LoadShapeLibrary(libraryPath_);
    }
  }

  // Both tables open on the group at once: the editor closes both.
  OpenTableOn(ID_PADS_PADSTACK_TABLE, kGroup);
  OpenTableOn(ID_COMP_SHAPE_TABLE, kGroup);
  ASSERT_NE(table(TableKind::kPadstack), nullptr);
  ASSERT_NE(table(TableKind::kShape), nullptr);
  ASSERT_NE(StartEdit(), nullptr);
  RunEventsUntilQuiet();
  EXPECT_EQ(table(TableKind::kPadstack), nullptr);
  EXPECT_EQ(table(TableKind::kShape), nullptr);
  {
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    ASSERT_TRUE(editor && editor->GetDocument()->IsShapeEditDoc());
    editor->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return !frame_->m_pEditShapeLib; }));
  }

  // A table on another group stays open while the editor holds this one.
  OpenTableOn(ID_PADS_PADSTACK_TABLE, "Through-hole");
  ASSERT_NE(table(TableKind::kPadstack), nullptr);
  ASSERT_NE(StartEdit(), nullptr);
  RunEventsUntilQuiet();
  EXPECT_NE(table(TableKind::kPadstack), nullptr);
}

}  // namespace shape_edit_hold_test
