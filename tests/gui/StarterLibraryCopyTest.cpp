// The starter library stays as shipped: the program started on a data folder of the test's own
// changes the library's current shape in the browser and edits a shape, and the shipped file is
// byte for byte what it was, while the user's copy takes the changes and the next start reads it.
// A library the user cannot write is reported.
#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "ShellDialogsTestUtil.h"
#include "TestPaths.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "ui/ShapeLibDlgs.h"

namespace fs = std::filesystem;

namespace starter_library_copy_test {

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class StarterLibraryCopyTest : public FrameFixture {
 protected:
  void SetUp() override {
    // The data folder is searched first, so the settings find its library as they find an installed one.
    ASSERT_TRUE(data_.Create("kyrax_shipped"));
    shipped_ = data_.Path() / "Kyrax.SHP";
    fs::copy_file(fs::path(KYRAX_SOURCE_DATA_DIR) / "Kyrax.SHP", shipped_);
    asShipped_ = Bytes(shipped_);
    if (const char* old = std::getenv("KYRAX_DATA_DIR")) savedData_ = old;
    ::setenv("KYRAX_DATA_DIR", data_.Path().c_str(), 1);
    FrameFixture::SetUp();
    copy_ = temp_.Path() / "kyrax-pcb" / "Library" / "Kyrax.SHP";
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
    OpenDesign();
  }
  void TearDown() override {
    FrameFixture::TearDown();
    if (savedData_) ::setenv("KYRAX_DATA_DIR", savedData_->c_str(), 1);
    else ::unsetenv("KYRAX_DATA_DIR");
  }
  // Component/Edit Shape Library from the menu; the browser is answered with OK after pick().
  void Browse(const std::function<void(WxEditShapeLibDlg&)>& pick) {
    DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
      pick(dlg);
      return wxID_OK;
    });
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
  }

  TempDir data_;
  fs::path shipped_, copy_;
  std::vector<char> asShipped_;
  std::optional<std::string> savedData_;
  WxAssertsAsFailures asserts_;
};

TEST_F(StarterLibraryCopyTest, ChoosingAnotherShapeWritesTheUsersCopyWhichTheNextStartReads) {
  ASSERT_EQ(frame_->m_pShapeLibs->GetShippedPath(), shipped_.string());
  ASSERT_GE(frame_->m_pShapeLibs->GetLibraryCount(), 1);
  const CShapeLib& first = *frame_->m_pShapeLibs->GetLibrary(0);
  ASSERT_GE(first.GetShapeCount(), 2);
  const int before = first.GetCurrentShape();
  const int chosen = before == 1 ? 0 : 1;
  const std::string chosenName = first.GetShapeName(chosen);

  Browse([&](WxEditShapeLibDlg& dlg) {
    ChooseItem(dlg.Groups(), 1);  // the first library; 0 is the design's cache
    ChooseItem(dlg.Shapes(), chosen);
  });
  EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  EXPECT_EQ(Bytes(shipped_), asShipped_);
  ASSERT_TRUE(fs::is_regular_file(copy_));

  // The next start finds the shipped file in the settings and reads the copy.
  frame_->InitSettings();
  const CShapeLibArray& next = *frame_->m_pShapeLibs;
  EXPECT_EQ(next.GetPath(), copy_.string());
  ASSERT_GE(next.GetLibraryCount(), 1);
  EXPECT_EQ(next.GetLibrary(0)->GetShapeName(next.GetLibrary(0)->GetCurrentShape()), chosenName);
  EXPECT_EQ(Bytes(shipped_), asShipped_);
}

TEST_F(StarterLibraryCopyTest, AShapeEditedInItsWindowGoesToTheCopy) {
  const CShapeLib* lib = frame_->m_pShapeLibs->FindLibrary("Through-hole");
  ASSERT_NE(lib, nullptr);
  const int shape = lib->FindShape("DIP-8");
  ASSERT_GE(shape, 0);
  CDesignWindow* editor = frame_->EditLibraryShape(*lib, shape);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->GetDocument()->IsShapeEditDoc());
  const int lines = lib->GetShape(shape)->GetLineCount();
  // One more outline segment: only a changed shape goes back.
  CKyraxDoc& edited = *editor->GetDocument();
  edited.m_pLines->StartPolyline(0, 0, 200000, 200000, 21, 1, 1);
  edited.SetModified();
  // Closing the editor writes the shape back into the frame's libraries and to disk; the browser
  // opens again over the design.
  int reopened = 0;
  {
    DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg&) {
      ++reopened;
      return wxID_OK;
    });
    editor->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return reopened > 0 && frame_->GetDesignWindows().size() == 1; }));
  }
  EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  EXPECT_EQ(Bytes(shipped_), asShipped_);
  ASSERT_TRUE(fs::is_regular_file(copy_));
  CShapeLibArray written;
  ASSERT_TRUE(written.LoadFile(copy_.string()));
  const CShapeLib* back = written.FindLibrary("Through-hole");
  ASSERT_NE(back, nullptr);
  ASSERT_GE(back->FindShape("DIP-8"), 0);
  EXPECT_EQ(back->GetShape(back->FindShape("DIP-8"))->GetLineCount(), lines + 2);
}

TEST_F(StarterLibraryCopyTest, ALibraryTheUserCannotWriteIsReported) {
  // The user's own library, read-only: it is written where it is, so the browser's save is refused.
  const fs::path mine = temp_.Path() / "Mine.SHP";
  fs::copy_file(shipped_, mine);
  fs::permissions(mine, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  frame_->m_strShapeLibPath = mine.string();
  ASSERT_TRUE(router_.Send(ID_LOAD_SHAPE_LIBRARY));
  ASSERT_EQ(frame_->m_pShapeLibs->GetPath(), mine.string());
  ASSERT_TRUE(frame_->m_pShapeLibs->GetShippedPath().empty());

  Browse([&](WxEditShapeLibDlg& dlg) { ChooseItem(dlg.Groups(), 1); });
  ASSERT_FALSE(shell_.messages.empty());
  for (const auto& m : shell_.messages) {
    EXPECT_NE(m.text.find(mine.string()), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("read-only"), std::string::npos) << m.text;
  }
  EXPECT_EQ(Bytes(mine), asShipped_);
  fs::permissions(mine, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace starter_library_copy_test
