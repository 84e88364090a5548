// Plane view modes, component text kinds, the zoom pick list and the two small display dialogs'
// models on a real design.
#include "view/DisplayCommands.h"

#include <gtest/gtest.h>

#include "core/CommandIds.h"
#include "dialogs/ViewDialogs.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace display_commands_test {

class CountingHost : public QuietViewHost {
 public:
  // Each Invalidate call only adds one to invalidations, which starts at zero, so a test can count
  // the repaints the view asks for.
  void Invalidate() override { ++invalidations; }
  int invalidations = 0;
};

class DisplayCommandsTest : public DocTestBase {
 protected:
  // The real design file from the test data folder is loaded, and ASSERT_TRUE stops the test here
  // if it will not open. The display commands are then registered into target against this view,
  // so Run and State reach the handlers and update rules the menu would use.
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    view = std::make_unique<CKyraxView>(*doc, host);
    display_commands::Register(target, *view);
  }
  void Run(unsigned id) {
    // A missing handler fails the test with the id printed. A handler that is found is called with
    // 0 as its argument.
    const auto* h = target.FindHandler(id);
    ASSERT_NE(h, nullptr) << id;
    (*h)(id, 0);
  }
  CommandState State(unsigned id) {
    // When no update rule is registered for id, the state is returned as it was built, so checked
    // stays empty and compares unequal to both true and false.
    CommandState s;
    const auto* rule = target.FindUpdate(id);
    if (rule) (*rule)(id, s);
    return s;
  }
  CountingHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  CommandTarget target;
};

TEST_F(DisplayCommandsTest, EachModeCommandSetsItsModeAndChecksOnlyItself) {
  // A value of -1 marks the setting a command does not touch, so that setting's check is skipped
  // for the case.
  struct Case {
    unsigned id;
    int planeMode, textKind;
  } cases[] = {{ID_VIEW_PLANES_HATCH, 2, -1},      {ID_VIEW_PLANES_HIDE, 3, -1},
               {ID_VIEW_PLANES_WYSIWYG, 1, -1},    {ID_VIEW_COMP_TEXT_SHAPE, -1, 3},
               {ID_VIEW_COMP_TEXT_TYPE, -1, 2},    {ID_VIEW_COMP_TEXT_HIDE, -1, 0},
               {ID_VIEW_COMP_TEXT_REFERENCE, -1, 1}};
  // The cases run in order on one document. Each run leaves the setting its command chose in place
  // for the cases that follow.
  for (const Case& c : cases) {
    Run(c.id);
    if (c.planeMode >= 0) {
      EXPECT_EQ(doc->GetPlaneViewMode(), c.planeMode) << c.id;
    }
    if (c.textKind >= 0) {
      EXPECT_EQ(doc->GetCompTextType(), c.textKind) << c.id;
    }
    EXPECT_EQ(State(c.id).checked, std::optional<bool>(true)) << c.id;
  }
  // The last plane command run was WYSIWYG and the last text command was REFERENCE, so HATCH and
  // SHAPE, each chosen earlier, must now read unchecked: a command is checked only while its own
  // mode is current.
  EXPECT_EQ(State(ID_VIEW_PLANES_HATCH).checked, std::optional<bool>(false));
  EXPECT_EQ(State(ID_VIEW_COMP_TEXT_SHAPE).checked, std::optional<bool>(false));
}

TEST_F(DisplayCommandsTest, ZoomListSendsTheCommandOfItsLine) {
  // The five lines map to indices 0 to 4. Index 5 and index -1 fall outside and give command 0,
  // which sends nothing.
  const auto lines = display_commands::ZoomListLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Zoom Window");
  EXPECT_EQ(display_commands::ZoomListCommand(0), ID_VIEW_ZOOM_PCB);
  EXPECT_EQ(display_commands::ZoomListCommand(4), ID_VIEW_ZOOM_OUT);
  EXPECT_EQ(display_commands::ZoomListCommand(5), 0u);
  EXPECT_EQ(display_commands::ZoomListCommand(-1), 0u);
}

TEST_F(DisplayCommandsTest, CompTextAndPadInfoDialogsWriteBackWhatTheyShow) {
  CDisplayCompTextDlg texts;
  // Load fills the dialog's fields from the document, and Store writes the edited fields back into
  // the current display record.
  texts.Load(*doc);
  texts.m_bReference = 0;
  texts.m_bShape = 1;
  texts.m_bType = 1;
  ASSERT_TRUE(texts.Store(*doc));
  const COutputRec* rec = doc->m_pDisplaySets->GetCurRecord();
  EXPECT_FALSE(rec->GetShowReference());
  EXPECT_TRUE(rec->GetShowShape());
  EXPECT_TRUE(rec->GetShowType());

  CPadInfoDlg info;
  info.Load(*doc);
  EXPECT_EQ(info.m_nMode, doc->m_nPinInfoMode);
  info.m_nMode = 5;
  info.m_bMarkers = 0;
  info.Store(*doc);
  EXPECT_EQ(doc->m_nPinInfoMode, 5);
  EXPECT_EQ(doc->m_bSubnetMark, 0);
  EXPECT_TRUE(doc->IsModified());
  // Store ignores a mode of -1, so the mode 5 stored just before stays in the document.
  info.m_nMode = -1;  // no button chosen
  info.Store(*doc);
  EXPECT_EQ(doc->m_nPinInfoMode, 5);
}

}  // namespace display_commands_test
