// A footprint's whole way in the real windows: a new shape gets a rectangular pad array in the
// shape editor, the library is written to disk and read back, the shape is placed on a new board
// beside a part that is then deleted, the component's properties are changed, Board/Clean drops
// the unused shape, and the design is saved and reopened. A screenshot stays in the test output.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "ShellDialogsTestUtil.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/NewDesign.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardCleanDlg.h"
#include "ui/BoardViewWindow.h"
#include "ui/ComponentDlgs.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/PadArrayDlgs.h"
#include "ui/ProgramEditDialogs.h"
#include "ui/WxIds.h"

namespace fs = std::filesystem;

namespace library_scenario_test {

constexpr const char* kLibName = "Through-hole";
constexpr const char* kShapeName = "ARRAY-4X2";

// The program's own dialogs, except that the shape browser picks the next shape of a list.
class PickShapes : public ProgramEditDialogs {
 public:
  PickShapes(wxWindow* parent, CMainFrame* frame) : ProgramEditDialogs(parent, frame), frame_(frame) {}
  bool ChooseShape(CKyraxDoc&, ShapeChoice& choice) override {
    if (next >= static_cast<int>(std::size(kPicks))) return false;
    const Pick& p = kPicks[next++];
    const CShapeLib* lib = frame_->m_pShapeLibs->FindLibrary(p.library);
    if (!lib || lib->FindShape(p.shape) < 0) return false;
    choice.library = lib;
    choice.shape = p.shape;
    choice.reference = p.reference;
    choice.type = "T";
    return true;
  }
  struct Pick {
    const char* library;
    const char* shape;
    const char* reference;
  };
  static constexpr Pick kPicks[] = {{kLibName, kShapeName, "J1"}, {"Through-hole", "DIP-8", "U2"}};
  int next = 0;

 private:
  CMainFrame* frame_;
};

class LibraryScenarioTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    libraryPath_ = (temp_.Path() / "Scenario.SHP").string();
    fs::copy_file(StarterLibrary(), libraryPath_);
    LoadShapeLibrary(libraryPath_);
    AnswerNewDesign("LIBSCENE");
    DocEnvironment::Install(&env_);
  }

  std::string libraryPath_;
};

TEST_F(LibraryScenarioTest, NewFootprintWithPadArrayIsPlacedEditedCleanedAndReopened) {
  // A new, empty shape in the copy's through-hole library, opened in the shape editor.
  {
    CShapeLib* lib = frame_->m_pShapeLibs->EditLibrary(kLibName);
    ASSERT_NE(lib, nullptr);
    ASSERT_LT(lib->FindShape(kShapeName), 0);
    EXPECT_TRUE(lib->AddShape(kShapeName));
  }
  const CShapeLib* parts = frame_->m_pShapeLibs->FindLibrary(kLibName);
  ASSERT_EQ(parts->GetPinCount(parts->FindShape(kShapeName)), 0);
  CDesignWindow* shapeWindow = frame_->EditLibraryShape(*parts, parts->FindShape(kShapeName));
  ASSERT_NE(shapeWindow, nullptr);
  ASSERT_TRUE(shapeWindow->GetDocument()->IsShapeEditDoc());

  // The pad to place, as picking it in the pad list does: a plated through-hole pad of the library.
  std::string padName;
  {
    CKyraxDoc& shapeDoc = *shapeWindow->GetDocument();
    CPadStackArray& stacks = shapeDoc.GetCacheLibrary().GetPadStacks();
    for (int i = 0; i < stacks.GetCount() && padName.empty(); ++i) {
      const CPadStack& s = *stacks.GetPadStack(i);
      if (s.GetPadKind(1) != 0 && s.GetHoleSize() > 0 && !s.IsNonPlated()) {
        stacks.SetDefaultPadStack(shapeDoc.m_nPadComboMode, i);
        padName = s.GetName();
      }
    }
  }
  ASSERT_FALSE(padName.empty());

  // Pads/Rectangular Array: 4 by 2 pads, 100 mil apart in a row, 300 mil between the rows.
  {
    const int units = shapeWindow->GetDocument()->m_nUnits;
    DialogScript<WxAddPadArrayDlg> script([units](WxAddPadArrayDlg& dlg) {
      const std::string texts[] = {"0", "0", FormatLength(units, Units100Mil), FormatLength(units, 3 * Units100Mil),
                                   "4", "2", "0", "0"};
      for (size_t i = 0; i < std::size(texts); ++i) dlg.Field(i)->SetValue(wxString::FromUTF8(texts[i]));
      return dlg.Apply() ? wxID_OK : wxID_CANCEL;
    });
    ASSERT_TRUE(router_.Send(ID_PADS_ADD_RECT_ARRAY));
  }
  EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  SaveScreenshot(frame_, "library_scenario_shape_editor");

  // Closing the editor writes the shape back; the library goes to disk and is read again.
  shapeWindow->Close();
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty() && !frame_->m_pEditShapeLib; }));
  std::string error;
  ASSERT_TRUE(frame_->m_pShapeLibs->SaveFile(&error)) << error;
  frame_->m_pShapeLibs = std::make_unique<CShapeLibArray>();
  ASSERT_TRUE(frame_->m_pShapeLibs->LoadFile(libraryPath_));
  parts = frame_->m_pShapeLibs->FindLibrary(kLibName);
  ASSERT_NE(parts, nullptr);
  ASSERT_GE(parts->FindShape(kShapeName), 0);
  ASSERT_EQ(parts->GetPinCount(parts->FindShape(kShapeName)), 8);

  // A new board; the new shape and a DIP-8 are placed, the DIP-8 is deleted again.
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  const std::string path = doc_->GetPathName().Bytes();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  doc_->m_pGrids->SetCurSnap(false);
  doc_->SetAutoPan(false);
  auto owned = std::make_unique<PickShapes>(board_, frame_);
  PickShapes* dialogs = owned.get();
  dialogs->SetDocument(doc_);
  board_->SetEditDialogs(std::move(owned));
  CComponentArray& comps = *doc_->m_pComponents;
  for (const int quarter : {1, 3}) {
    const CPoint at = doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() * quarter / 4, doc_->GetBoardHeight() / 2));
    Mouse(wxEVT_MOTION, at);
    ASSERT_TRUE(router_.Send(ID_COMP_ADD));
    ASSERT_TRUE(doc_->IsEditState(2)) << "the part does not follow the mouse";
    Mouse(wxEVT_MOTION, at);
    Mouse(wxEVT_LEFT_DOWN, at);
    Mouse(wxEVT_LEFT_UP, at);
    board_->GetView().EndMode();
  }
  board_->GetView().SetMode(ID_VIEW_IDLE);
  ASSERT_EQ(comps.GetSize(), 2);
  ASSERT_EQ(comps.GetShapeName(1), "DIP-8");
  comps.SelectAll(false);
  comps.Select(1, true);
  ASSERT_EQ(comps.DeleteSelected(), 1);
  ASSERT_EQ(comps.GetSize(), 1);
  ASSERT_EQ(doc_->GetCacheLibrary().FindShape("DIP-8") >= 0, true) << "the deleted part's shape left the cache early";

  // Component Properties: a new reference and type.
  {
    DialogScript<WxComponentPropertiesDlg> script([](WxComponentPropertiesDlg& dlg) {
      EXPECT_EQ(dlg.Field(WxComponentPropertiesDlg::kReference)->GetValue(), "J1");
      EXPECT_EQ(dlg.Field(WxComponentPropertiesDlg::kShape)->GetValue(), kShapeName);
      dlg.Field(WxComponentPropertiesDlg::kReference)->SetValue("CONN7");
      dlg.Field(WxComponentPropertiesDlg::kType)->SetValue("HEADER-8");
      return dlg.Accept() ? wxID_OK : wxID_CANCEL;
    });
    ASSERT_TRUE(dialogs->ComponentProperties(*doc_, 0));
  }
  EXPECT_EQ(comps.GetReference(0), "CONN7");

  // Board/Clean with "Remove unused shapes": the DIP-8 goes, the placed shape stays.
  {
    DialogScript<WxBoardCleanDlg> script([](WxBoardCleanDlg& dlg) {
      dlg.RemoveShapes()->SetValue(true);
      dlg.Apply();
      return wxID_OK;
    });
    ASSERT_TRUE(router_.Send(ID_BOARD_CLEAN));
  }
  EXPECT_LT(doc_->GetCacheLibrary().FindShape("DIP-8"), 0);
  EXPECT_EQ(comps.GetShapeName(0), kShapeName);

  // Save, close, reopen.
  ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
  EXPECT_FALSE(doc_->IsModified());
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path)));
    doc->SetTitle();
    Show(std::move(doc));
  }
  const CComponentArray& back = *doc_->m_pComponents;
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(back.GetReference(0), "CONN7");
  EXPECT_EQ(back.GetType(0), "HEADER-8");
  EXPECT_EQ(back.GetShapeName(0), kShapeName);
  ASSERT_EQ(back.GetPadCount(0), 8);
  // The array's pitch survives: 100 mil along a row, 300 mil between the rows.
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (int p = 0; p < 8; ++p) {
    const CPoint at = back.GetPadPos(0, p);
    const CPadStack* stack = doc_->GetPadStacks().GetPadStack(back.GetPadStack(0, p));
    ASSERT_NE(stack, nullptr) << "pad " << p << " lost its padstack";
    EXPECT_EQ(stack->GetName(), padName);
    EXPECT_NE(stack->GetPadKind(1), 0) << "pad " << p << " has no copper on the top side";
    minX = std::min<int64_t>(minX, at.x);
    maxX = std::max<int64_t>(maxX, at.x);
    minY = std::min<int64_t>(minY, at.y);
    maxY = std::max<int64_t>(maxY, at.y);
  }
  EXPECT_EQ(maxX - minX, 3 * Units100Mil);
  EXPECT_EQ(maxY - minY, 3 * Units100Mil);
  EXPECT_LT(doc_->GetCacheLibrary().FindShape("DIP-8"), 0);

  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  RunEventsUntil([] { return false; }, 200);
  SaveScreenshot(frame_, "library_scenario_reopened");
}

}  // namespace library_scenario_test
