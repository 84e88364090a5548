// A library shape edited from the shape browser: when its window closes, the edited library goes
// back into the frame's set and the browser opens again over a design, however many designs are
// open and whichever window the window system makes active.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <filesystem>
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
    // On disk too: the browser writes the library before it shows, and without a design the frame does.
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

}  // namespace shape_edit_return_test
