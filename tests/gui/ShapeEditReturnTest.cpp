// A library shape edited from the shape browser: when its window closes, the edited library goes
// back into the frame's set and the browser opens again over a design, however many designs are
// open and whichever window the window system makes active.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "DesignFilesFixture.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "ui/DesignFiles.h"
#include "ui/ImportDlgs.h"
#include "ui/ShapeLibDlgs.h"
#include "view/CommandRouter.h"

namespace fs = std::filesystem;

namespace shape_edit_return_test {

constexpr const char* kLibName = "Through-hole";
constexpr const char* kShapeName = "DIP-8";

class ShapeEditReturnTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    libraryPath_ = (temp_.Path() / "Return.SHP").string();
    fs::copy_file(StarterLibrary(), libraryPath_);
    LoadShapeLibrary(libraryPath_);
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
  }


  int LineCount() const {
    const CShapeLib* lib = frame_->m_pShapeLibs->FindLibrary(kLibName);
    return lib ? lib->GetShape(lib->FindShape(kShapeName))->GetLineCount() : -1;
  }

  // Components/Edit Shape Library in the active design, the shape picked and Edit... pressed: the
  // shape editor's window.
  CDesignWindow* StartEdit() {
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) {
      ChooseItem(dlg.Groups(), kLibName);
      ChooseItem(dlg.Shapes(), kShapeName);
      PressButton(dlg.Button(CEditShapeLibDlg::kShapeEdit));
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    EXPECT_EQ(script.Entered(), 1);
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    if (!editor || !editor->GetDocument()->IsShapeEditDoc()) return nullptr;
    return editor;
  }

  // One more outline segment in the editor: the written-back shape has two more outline records.
  static void AddSegment(CDesignWindow* editor) {
    CKyraxDoc& doc = *editor->GetDocument();
    doc.m_pLines->StartPolyline(0, 0, 200000, 200000, 21, 1, 1);
    doc.SetModified();
  }

  std::string libraryPath_;
};

struct Case {
  const char* name;
  int designs;        // designs open when the edit starts
  bool fromFirst;     // the first design starts the edit, not the last one opened
  bool closeDesigns;  // the designs are closed while the editor stays
  bool fileClose;     // the editor ends through File/Close instead of its close box
};

const Case kCases[] = {
    {"one design, close box", 1, false, false, false},
    {"one design, File/Close", 1, false, false, true},
    {"two designs, the last one's edit", 2, false, false, false},
    {"two designs, the first one's edit", 2, true, false, false},
    {"design closed during the edit", 1, false, true, false},
};

TEST_F(ShapeEditReturnTest, TheBrowserOpensAgainWithTheEditedShape) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.designs; ++i) OpenDesign();
    CDesignWindow* starter = window_;
    if (c.fromFirst) {
      starter = frame_->GetDesignWindows().front();
      starter->Activate();
      ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == starter; }));
    }
    const int linesBefore = LineCount();
    ASSERT_GT(linesBefore, 0);

    CDesignWindow* editor = StartEdit();
    ASSERT_NE(editor, nullptr);
    AddSegment(editor);
    if (c.closeDesigns) {
      for (CDesignWindow* w : frame_->GetDesignWindows())
        if (w != editor) w->Close();
      ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().size() == 1; }));
    }

    int reopened = 0;
    int linesSeen = -1;
    CKyraxDoc* over = nullptr;
    {
      LiveDialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
        ++reopened;
        linesSeen = LineCount();
        over = frame_->GetActiveDocument();
        if (c.fromFirst) SettledScreenshot(&dlg, "shape-browser-after-edit");
        dlg.EndModal(wxID_CANCEL);
      });
      if (c.fileClose) Command(ID_FILE_CLOSE);
      else editor->Close();
      ASSERT_TRUE(RunEventsUntil([&] {
        return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents() &&
               (c.closeDesigns || reopened > 0);
      }));
    }
    EXPECT_EQ(LineCount(), linesBefore + 2) << "the edited shape did not go back";
    // On disk too: the frame writes the changed shape as the editor closes.
    CShapeLibArray written;
    ASSERT_TRUE(written.LoadFile(libraryPath_));
    const CShapeLib* onDisk = written.FindLibrary(kLibName);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->GetShape(onDisk->FindShape(kShapeName))->GetLineCount(), linesBefore + 2);
    if (c.closeDesigns) {
      EXPECT_EQ(reopened, 0);
    } else {
      EXPECT_EQ(reopened, 1);
      EXPECT_EQ(linesSeen, linesBefore + 2);
      EXPECT_EQ(over, starter->GetDocument());
    }

    for (CDesignWindow* w : frame_->GetDesignWindows()) w->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }));
    LoadShapeLibrary(libraryPath_);
  }
}

// File/Save (and Ctrl+S, the same menu command) in the shape's window writes the shape into its library and
// the library file, as closing the window does, and clears the change mark; choosing a layer changes no shape.
TEST_F(ShapeEditReturnTest, SaveWritesTheShapeIntoItsLibraryAndALayerChoiceChangesNothing) {
  OpenDesign();
  const int linesBefore = LineCount();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  CKyraxDoc& shapeDoc = *editor->GetDocument();
  ASSERT_FALSE(shapeDoc.IsModified());
  // Another layer chosen in the toolbar's layer box: the work layer changes, the shape does not.
  wxComboBox* layers = frame_->m_pLayerCombo;
  ASSERT_NE(layers, nullptr);
  const int was = shapeDoc.GetCurLayer();
  const int pick = layers->GetSelection() == 0 ? 1 : 0;
  layers->SetSelection(pick);
  wxCommandEvent chosen(wxEVT_COMBOBOX, layers->GetId());
  chosen.SetEventObject(layers);
  chosen.SetInt(pick);
  layers->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_NE(shapeDoc.GetCurLayer(), was);
  EXPECT_FALSE(shapeDoc.IsModified()) << "a layer choice marked the shape changed";

  AddSegment(editor);
  ASSERT_TRUE(shapeDoc.IsModified());
  // The frame's title and the shape's tab carry the change mark (set as the next tool is chosen), and both lose it on
  // Save.
  shapeDoc.SetTool(shapeDoc.GetTool());
  frame_->UpdateTitle();
  const auto marked = [](const wxString& title) { return title.Contains("*"); };
  ASSERT_TRUE(RunEventsUntil([&] { return marked(frame_->GetTitle()) && marked(editor->GetTitle()); }, 3000))
      << frame_->GetTitle() << " / " << editor->GetTitle();
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(shapeDoc.IsModified()) << "the change mark stayed";
  RunEventsUntilQuiet();
  EXPECT_FALSE(marked(editor->GetTitle())) << editor->GetTitle();
  EXPECT_FALSE(marked(frame_->GetTitle())) << "the frame's title kept the mark: " << frame_->GetTitle();
  EXPECT_EQ(LineCount(), linesBefore + 2);
  CShapeLibArray written;
  ASSERT_TRUE(written.LoadFile(libraryPath_));
  const CShapeLib* onDisk = written.FindLibrary(kLibName);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->GetShape(onDisk->FindShape(kShapeName))->GetLineCount(), linesBefore + 2);
  EXPECT_TRUE(frame_->m_pEditShapeLib) << "the shape's window stays open";

  // Closing writes the same shape back.
  LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
  editor->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents(); }));
  EXPECT_EQ(LineCount(), linesBefore + 2);
}

// The trial that lost work: while DIP-8 is open in its editor, File/Import/DXF to Shapes Library under the
// same group and name is refused with a message naming the editor, closing the editor unchanged and then
// Cancel in the browser that comes back write nothing (the file keeps its bytes and its time), and once the
// editor is gone the same import goes through.
TEST_F(ShapeEditReturnTest, AnOpenEditorHoldsItsGroupAndAnUnchangedCloseWritesNothing) {
  auto bytes = [this] {
    std::ifstream in(libraryPath_, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // File/Import/DXF to Shapes Library in the design's window, the drawing put under DIP-8; whether OK took it.
  auto importDxf = [this] {
    window_->Activate();
    EXPECT_TRUE(RunEventsUntil([&] { return frame_->GetActiveDesignWindow() == window_; }));
    bool imported = false;
    DialogScript<ImportDxfDlg> script([&](ImportDxfDlg& dlg) {
      dlg.FileName()->SetValue(std::string(KYRAX_TEST_DATA_DIR) + "/dxf/line.dxf");
      dlg.Library()->SetValue(kLibName);
      dlg.ShapeName()->SetValue(kShapeName);
      imported = dlg.Import();
      return imported ? wxID_OK : wxID_CANCEL;
    });
    Command(ID_FILE_IMPORT_DXF);
    return imported;
  };
  OpenDesign();
  const int linesBefore = LineCount();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  const std::vector<char> before = bytes();
  const fs::file_time_type writtenAt = fs::last_write_time(libraryPath_);

  const size_t said = shell()->messages.size();
  EXPECT_FALSE(importDxf()) << "the import replaced the shape under edit";
  ASSERT_GT(shell()->messages.size(), said);
  EXPECT_NE(shell()->messages[said].text.find(std::string("SHAPES - ") + kLibName + " - " + kShapeName),
            std::string::npos)
      << shell()->messages[said].text;
  EXPECT_EQ(LineCount(), linesBefore);

  int reopened = 0;
  {
    LiveDialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      ++reopened;
      dlg.EndModal(wxID_CANCEL);
    });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil([&] {
      return !frame_->m_pEditShapeLib && reopened > 0 && !router_.HasPosted() && !wxTheApp->HasPendingEvents();
    }));
  }
  EXPECT_EQ(bytes(), before) << "closing an unchanged editor or Cancel in the browser wrote the library";
  EXPECT_EQ(fs::last_write_time(libraryPath_), writtenAt);
  EXPECT_EQ(LineCount(), linesBefore);

  EXPECT_TRUE(importDxf()) << "the editor kept its group after it closed";
  EXPECT_NE(LineCount(), linesBefore);
  CShapeLibArray written;
  ASSERT_TRUE(written.LoadFile(libraryPath_));
  const CShapeLib* onDisk = written.FindLibrary(kLibName);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->GetShape(onDisk->FindShape(kShapeName))->GetLineCount(), LineCount());
}

// The library read again while a shape is open in its editor: from the same file (Cancel in the browser does
// this) the group stays held; another file chosen in the settings is loaded at once, and the editor still puts
// its shape back into the file it came from.
TEST_F(ShapeEditReturnTest, ALibraryLoadedDuringAnEditLeavesTheEditorItsFile) {
  OpenDesign();
  const int linesBefore = LineCount();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);

  router_.Send(ID_LOAD_SHAPE_LIBRARY);
  EXPECT_TRUE(frame_->m_pShapeLibs->IsLibraryHeld(kLibName)) << "a reload dropped the hold";

  const std::string other = (temp_.Path() / "Other.SHP").string();
  fs::copy_file(libraryPath_, other);
  frame_->m_strShapeLibPath = other;
  router_.Send(ID_LOAD_SHAPE_LIBRARY);
  EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), other) << "the chosen file waits for the editor";
  EXPECT_FALSE(frame_->m_pShapeLibs->IsLibraryHeld(kLibName)) << "a group of another file is held";

  AddSegment(editor);
  {
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents(); }));
  }
  EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), other) << "the chosen file was not loaded after the edit";
  EXPECT_FALSE(frame_->m_pShapeLibs->IsLibraryHeld(kLibName));
  for (const std::string& path : {libraryPath_, other}) {
    CShapeLibArray written;
    ASSERT_TRUE(written.LoadFile(path));
    const CShapeLib* lib = written.FindLibrary(kLibName);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->GetShape(lib->FindShape(kShapeName))->GetLineCount(),
              path == libraryPath_ ? linesBefore + 2 : linesBefore)
        << path;
  }
}

}  // namespace shape_edit_return_test

namespace shape_edit_return_test {

// Another library file chosen while a shape edit holds its library is loaded at once and stays loaded however
// the edit ends: the editor closed, the edit given up before an editor was made (the browser's cancel), or the
// editor failing to open.
TEST_F(ShapeEditReturnTest, ALibraryChosenDuringAnEditIsLoadedHoweverTheEditEnds) {
  struct End {
    const char* what;
    std::function<void()> start;  // the edit holds the library afterwards
    std::function<void()> end;
  };
  CDesignWindow* editor = nullptr;
  // What the browser leaves for the editor: a copy of the group, its shape current.
  const auto leaveCopy = [this](bool withShapes) {
    auto copy = std::make_unique<CShapeLib>(*frame_->m_pShapeLibs->FindLibrary(kLibName));
    if (!withShapes)
      while (copy->GetShapeCount() > 0) copy->RemoveShape(0);
    frame_->m_pEditShapeLib = std::move(copy);
  };
  const End ends[] = {
      {"the editor closed",
       [&] {
         OpenDesign();
         editor = StartEdit();
       },
       [&] {
         ASSERT_NE(editor, nullptr);
         LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
         editor->Close();
         ASSERT_TRUE(RunEventsUntil(
             [&] { return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents(); }));
       }},
      {"the edit given up before its editor", [&] { leaveCopy(true); }, [&] { router_.Send(ID_EDIT_SHAPE_CANCEL); }},
      {"the editor failing to open", [&] { leaveCopy(false); },
       [&] { EXPECT_EQ(frame_->OpenShapeEditWindow(), nullptr); }},
  };
  for (const End& e : ends) {
    SCOPED_TRACE(e.what);
    frame_->m_strShapeLibPath = libraryPath_;
    router_.Send(ID_LOAD_SHAPE_LIBRARY);
    ASSERT_EQ(frame_->m_pShapeLibs->GetPath(), libraryPath_);
    e.start();
    ASSERT_NE(frame_->m_pEditShapeLib, nullptr);

    const std::string other = (temp_.Path() / (std::string("Other ") + std::to_string(&e - ends) + ".SHP")).string();
    fs::copy_file(libraryPath_, other);
    frame_->m_strShapeLibPath = other;
    router_.Send(ID_LOAD_SHAPE_LIBRARY);
    EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), other) << "the chosen file waits for the edit";
    EXPECT_FALSE(frame_->m_pShapeLibs->IsLibraryHeld(kLibName)) << "a group of another file is held";

    e.end();
    EXPECT_EQ(frame_->m_pEditShapeLib, nullptr);
    EXPECT_EQ(frame_->m_pShapeLibs->GetPath(), other) << "the chosen file was not loaded after the edit";
    EXPECT_FALSE(frame_->m_pShapeLibs->IsLibraryHeld(kLibName));
  }
}

}  // namespace shape_edit_return_test

namespace shape_edit_return_test {

// Another library file loaded, and the editor's own file no longer there to take its changed shape: closing the
// editor says so and keeps it open; only a yes to closing all the same lets the shape go.
TEST_F(ShapeEditReturnTest, AShapeItsLibraryFileCannotTakeKeepsItsEditorOpenUntilLetGo) {
  OpenDesign();
  CDesignWindow* editor = StartEdit();
  ASSERT_NE(editor, nullptr);
  const std::string other = (temp_.Path() / "Other.SHP").string();
  fs::copy_file(libraryPath_, other);
  frame_->m_strShapeLibPath = other;
  router_.Send(ID_LOAD_SHAPE_LIBRARY);
  ASSERT_EQ(frame_->m_pShapeLibs->GetPath(), other);
  // The editor's library file gone, a folder of its name in its place: nothing can be written there.
  fs::remove(libraryPath_);
  fs::create_directory(libraryPath_);
  AddSegment(editor);

  modal_.messages.clear();
  modal_.answers = {IDNO};
  {
    // Closed after all, the editor brings the browser back.
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
    editor->Close();
    RunEventsUntil([&] { return !router_.HasPosted() && !wxTheApp->HasPendingEvents(); });
  }
  ASSERT_EQ(modal_.messages.size(), 1u) << "the lost shape was not said";
  EXPECT_NE(modal_.messages[0].text.find("not saved"), std::string::npos) << modal_.messages[0].text;
  ASSERT_NE(frame_->m_pEditShapeLib, nullptr) << "the editor closed";
  EXPECT_EQ(frame_->GetActiveDesignWindow(), editor);
  EXPECT_TRUE(editor->GetDocument()->IsModified());

  modal_.messages.clear();
  modal_.answers = {IDYES};
  {
    LiveDialogScript<WxEditShapeLibDlg> script([](WxEditShapeLibDlg& dlg) { dlg.EndModal(wxID_CANCEL); });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return !frame_->m_pEditShapeLib && !router_.HasPosted() && !wxTheApp->HasPendingEvents(); }));
  }
  EXPECT_EQ(modal_.messages.size(), 1u) << "asked again as the editor went";
  EXPECT_TRUE(fs::is_directory(libraryPath_));
}

}  // namespace shape_edit_return_test
