// The text tools driven through the board view with a scripted Edit Text dialog.
#include "edit/TextTool.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/CommandIds.h"
#include "dialogs/TextDialogs.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/LayerArray.h"
#include "model/TextArray.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

namespace text_tool_test {

class ScriptedTextDialog : public TextToolDialogs {
 public:
  std::deque<std::function<bool(CTextDlg&)>> answers;  // none left: Cancel
  std::vector<CTextDlg> seen;
  bool RunEditText(CTextDlg& dlg) override {
    dlg.OnShowWindow();
    seen.push_back(dlg);
    if (answers.empty()) return false;
    auto answer = answers.front();
    answers.pop_front();
    return answer(dlg);
  }
};

constexpr int kMm = 100000;

class TextToolTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    view = std::make_unique<CKyraxView>(*doc, host);
    view->SetToolHandler(ToolFamily::kTexts, std::make_unique<TextTool>(&dialog));
    SetWorkLayer(21);
  }
  // The layer table follows the display set at every paint; without a paint here, both are set.
  void SetWorkLayer(int layer) {
    doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = layer;
    doc->GetLayerArray().SetWorkLayer(layer);
  }
  CTextArray& Texts() { return *doc->m_pTexts; }
  void MoveTo(CPoint p) {
    doc->m_ptPrevCursor = doc->m_ptCursor;
    doc->m_ptCursor = doc->m_ptMouseRaw = p;
    view->GetToolHandler(ToolFamily::kTexts)->OnMouseMove(*view, {});
  }
  void Click() {
    view->OnLButtonDown(0, 0, {});
    view->OnLButtonUp(0, 0, {});
  }
  // Texts on layers 21 and 22, not selected.
  void TwoTexts() {
    CKyraxText a, b;
    a.SetPos({0, 0});
    b.SetPos({10 * kMm, 0});
    b.SetLayer(22);
    Texts().AddText(&a);
    Texts().AddText(&b);
    Texts().SelectAll(false);
    doc->MarkSaved();
  }

  QuietViewHost host;
  ScriptedTextDialog dialog;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
};

TEST_F(TextToolTest, PlaceTextFollowsTheMouseUntilClicked) {
  view->SetMode(ID_BOARD_PLACE_TEXT);
  doc->m_ptCursor = CPoint(5 * kMm, 5 * kMm);
  Click();  // the dialog is cancelled: the text stays
  ASSERT_EQ(Texts().GetSize(), 1);
  const CKyraxText* t = Texts().GetText(0);
  EXPECT_EQ(t->GetPos(), CPoint(5 * kMm, 5 * kMm));
  EXPECT_EQ(t->GetLayer(), 21);
  EXPECT_EQ(t->GetHeight(), kMm);
  EXPECT_EQ(t->GetWidth(), kMm / 5);
  EXPECT_EQ(t->GetAngle(), 0);
  EXPECT_TRUE(doc->IsEditState(2));
  MoveTo({8 * kMm, 5 * kMm});
  Click();
  EXPECT_EQ(Texts().GetText(0)->GetPos(), CPoint(8 * kMm, 5 * kMm));
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(Texts().GetSelCount(), 0);
  EXPECT_TRUE(doc->IsModified());
  // The next text copies the last one.
  dialog.answers = {[](CTextDlg& d) {
    d.m_strText = "R12";
    return true;
  }};
  Click();
  ASSERT_EQ(Texts().GetSize(), 2);
  EXPECT_EQ(Texts().GetText(1)->GetText(), "R12");
  // The dialog shows the text's own layer.
  EXPECT_EQ(dialog.seen.back().m_strLayer, doc->GetLayerArray().GetLayerName(21));
}

TEST_F(TextToolTest, EscapeTakesBackTheStepInProgress) {
  view->SetMode(ID_BOARD_PLACE_TEXT);
  Click();
  ASSERT_EQ(Texts().GetSize(), 1);
  view->OnKeyDown(27, {});
  EXPECT_EQ(Texts().GetSize(), 0);
  EXPECT_TRUE(doc->IsEditState(1));

  TwoTexts();
  view->SetMode(ID_BOARD_EDIT_TEXT);
  doc->m_ptMouseRaw = doc->m_ptCursor = CPoint(kMm / 2, kMm / 2);
  Click();
  ASSERT_TRUE(doc->IsEditState(2));
  EXPECT_EQ(doc->m_ptCursor, CPoint(0, 0));  // the cursor jumps to the text
  MoveTo({3 * kMm, 3 * kMm});
  EXPECT_EQ(Texts().GetText(0)->GetPos(), CPoint(3 * kMm, 3 * kMm));
  view->OnKeyDown(27, {});
  EXPECT_EQ(Texts().GetText(0)->GetPos(), CPoint(0, 0));
  EXPECT_EQ(Texts().GetSelCount(), 0);
}

TEST_F(TextToolTest, EditTextHitsOnlyTheWorkLayer) {
  TwoTexts();
  view->SetMode(ID_BOARD_EDIT_TEXT);
  struct Case {
    int layer;
    CPoint at;
    bool hit;
  } cases[] = {
      {21, {10 * kMm, 0}, false}, {22, {10 * kMm, 0}, true}, {0, {10 * kMm, 0}, true},
      {21, {kMm, 0}, true},    // the text 1 mm left of the click
      {21, {-kMm, 0}, false},  // 1 mm right of it: the square's right edge is exclusive
  };
  for (const Case& c : cases) {
    SetWorkLayer(c.layer);
    doc->SetEditState(1);
    Texts().SelectAll(false);
    doc->m_ptMouseRaw = doc->m_ptCursor = c.at;
    Click();
    EXPECT_EQ(doc->IsEditState(2), c.hit) << c.layer << " at " << c.at.x;
  }
}

TEST_F(TextToolTest, DeletingTextsCanBeUndone) {
  TwoTexts();
  view->SetMode(ID_BOARD_EDIT_TEXT);
  doc->m_ptMouseRaw = CPoint(0, 0);
  Click();
  view->OnKeyDown(46, {});
  EXPECT_EQ(Texts().GetSize(), 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->IsEditState(1));
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(doc->m_pTexts->GetSize(), 2);
}

TEST_F(TextToolTest, EditTextDialogAnswers) {
  struct Case {
    std::string layer, rotation;
    int wantLayer, wantAngle;
  } cases[] = {
      {"", "-90", 21, 270000},
      {"", "12.3456", 21, 12345},
      {"22", "0", 21, 0},                   // typed text names no listed layer: the text keeps its own
      {"<listed 22>", "450", 22, 90000},
  };
  for (const Case& c : cases) {
    Texts().SelectAll(true);
    Texts().DeleteSelected();
    view->SetMode(ID_BOARD_PLACE_TEXT);
    dialog.answers = {[&](CTextDlg& d) {
      if (c.layer == "<listed 22>") {
        for (size_t i = 0; i < d.m_layerNumbers.size(); ++i)
          if (d.m_layerNumbers[i] == 22) d.SelectLayer(static_cast<int>(i));
      } else {
        d.m_strLayer = c.layer;
      }
      d.m_strRotation = c.rotation;
      d.m_strSize = "2";
      d.m_strWidth = "0.3";
      return true;
    }};
    doc->m_nUnits = 1;
    Click();
    ASSERT_EQ(Texts().GetSize(), 1);
    const CKyraxText* t = Texts().GetText(0);
    EXPECT_EQ(t->GetLayer(), c.wantLayer) << c.layer;
    EXPECT_EQ(t->GetAngle(), c.wantAngle) << c.rotation;
    EXPECT_EQ(t->GetHeight(), 2 * kMm);
    EXPECT_EQ(t->GetWidth(), 30000);
    view->EndMode();
  }
  // Every listed layer name carries its number.
  const CTextDlg& d = dialog.seen.back();
  ASSERT_EQ(d.m_layerList.size(), d.m_layerNumbers.size());
  for (size_t i = 0; i < d.m_layerNumbers.size(); ++i)
    EXPECT_EQ(d.m_layerList[i], doc->GetLayerArray().GetLayerName(d.m_layerNumbers[i]));
}

TEST_F(TextToolTest, EditTextProposesTheWorkLayer) {
  // The last text lies on 22; the new one copies it, and OK unchanged puts it on the work layer.
  TwoTexts();
  view->SetMode(ID_BOARD_PLACE_TEXT);
  dialog.answers = {[](CTextDlg&) { return true; }};
  Click();
  ASSERT_EQ(Texts().GetSize(), 3);
  ASSERT_FALSE(dialog.seen.empty());
  EXPECT_EQ(dialog.seen.back().m_nOwnLayer, 22);
  EXPECT_EQ(dialog.seen.back().GetChosenLayer(), 21);
  EXPECT_EQ(Texts().GetText(2)->GetLayer(), 21);
}

TEST_F(TextToolTest, F2TurnsTheDraggedTexts) {
  TwoTexts();
  view->SetMode(ID_BOARD_EDIT_TEXT);
  SetWorkLayer(0);
  doc->m_ptMouseRaw = CPoint(10 * kMm, 0);
  Click();
  doc->m_ptCursor = CPoint(0, 0);
  view->OnKeyDown(113, {});
  EXPECT_EQ(Texts().GetText(1)->GetAngle(), 90000);
  EXPECT_NE(Texts().GetText(1)->GetPos(), CPoint(10 * kMm, 0));
}

TEST_F(TextToolTest, EndModeAndSwitchingTools) {
  // Ending the ready state moves on: Place Text to Edit Text, Edit Text to the idle tool.
  view->SetMode(ID_BOARD_PLACE_TEXT);
  view->EndMode();
  EXPECT_TRUE(doc->IsTool(ID_BOARD_EDIT_TEXT));
  view->EndMode();
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));
  // A new text still following the mouse never stays behind when another tool is chosen.
  view->SetMode(ID_BOARD_PLACE_TEXT);
  Click();
  ASSERT_EQ(Texts().GetSize(), 1);
  view->SetMode(ID_LINES_ADD);
  EXPECT_EQ(Texts().GetSize(), 0);
  EXPECT_TRUE(doc->IsTool(ID_LINES_ADD));
}

TEST_F(TextToolTest, ContextMenuByToolAndState) {
  TwoTexts();
  struct Case {
    unsigned tool;
    bool drag;
    std::vector<unsigned> after;  // the items after End Mode and 3D, before the zoom entries
  } cases[] = {
      {ID_BOARD_PLACE_TEXT, false, {0, ID_BOARD_PLACE_TEXT, ID_BOARD_EDIT_TEXT}},
      {ID_BOARD_PLACE_TEXT, true, {}},
      {ID_BOARD_EDIT_TEXT, false, {0, ID_BOARD_PLACE_TEXT, ID_BOARD_EDIT_TEXT}},
      {ID_BOARD_EDIT_TEXT, true, {0, 33145, 32840}},
  };
  for (const Case& c : cases) {
    doc->SetTool(c.tool);
    doc->SetEditState(c.drag ? 2 : 1);
    const std::vector<unsigned> items = view->ContextMenuItems();
    ASSERT_GE(items.size(), 2 + c.after.size() + 5);
    EXPECT_EQ(items[0], ID_EDIT_END_MODE);
    EXPECT_EQ(std::vector<unsigned>(items.begin() + 2, items.end() - 5), c.after) << c.tool << "/" << c.drag;
  }
}

}  // namespace text_tool_test
