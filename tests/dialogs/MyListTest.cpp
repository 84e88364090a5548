// The pick-one list: the preset text's position rule, what OK, double-click and Cancel leave in
// the result, the help context F1 asks for, and the list box's typed-character selection.
#include "dialogs/MyList.h"

#include <gtest/gtest.h>

#include "view/HelpTopics.h"

namespace my_list_test {

CMyList GridSizes() {
  CMyList dlg;
  dlg.m_strCaption = "Select Grid";
  dlg.m_arrItems = {"1.\t0.635 mm", "2.\t1.27 mm", "3.\t2.54 mm"};
  return dlg;
}

TEST(MyList, PresetTextBehindTheNumberChoosesTheItem) {
  struct Case {
    const char* preset;
    int initial;
    int expected;
  } const cases[] = {
      {"1.27 mm", 0, 1},   // the second item's grid size
      {"2.54 mm", 0, 2},
      {"1.", 2, 1},        // "1." starts item 0, so only item 1's later occurrence counts
      {"3.", 0, 0},        // only at the start of an item: nothing chosen, the index stays
      {"mm", 2, 0},        // the first matching item wins
      {"5.08 mm", 2, 2},   // nowhere
      {"", 1, 1},          // no preset text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    CMyList dlg = GridSizes();
    dlg.m_strPreselect = c.preset;
    dlg.m_nResult = c.initial;
    EXPECT_EQ(dlg.ChoosePreselection(), c.expected);
    EXPECT_EQ(dlg.m_nResult, c.expected);
  }
}

TEST(MyList, OnlyTheFirstOccurrenceInAnItemIsLookedAt) {
  CMyList dlg;
  dlg.m_arrItems = {"ab ab", "xab"};
  dlg.m_strPreselect = "ab";  // item 0 has "ab" at 0 and again at 3: the first decides
  EXPECT_EQ(dlg.ChoosePreselection(), 1);
}

TEST(MyList, InitialIndexOutsideTheItemsSelectsNothing) {
  CMyList dlg = GridSizes();
  dlg.m_nResult = 7;
  EXPECT_EQ(dlg.ChoosePreselection(), -1);
  dlg.m_nResult = -1;
  EXPECT_EQ(dlg.ChoosePreselection(), -1);
  CMyList empty;
  EXPECT_EQ(empty.ChoosePreselection(), -1);
}

TEST(MyList, ClosingLeavesTheChosenIndex) {
  CMyList ok = GridSizes();
  ok.OnOK(2);
  EXPECT_EQ(ok.m_nResult, 2);
  EXPECT_EQ(ok.m_strSelected, "3.\t2.54 mm");
  ok.OnOK(-1);
  EXPECT_EQ(ok.m_nResult, -1);
  EXPECT_EQ(ok.m_strSelected, "");

  CMyList dbl = GridSizes();
  dbl.OnDblclkList(1);
  EXPECT_EQ(dbl.m_nResult, 1);
  EXPECT_EQ(dbl.m_strSelected, "");  // no text exchange on a double-click

  CMyList cancel = GridSizes();
  cancel.m_nResult = 2;
  cancel.OnCancel();
  EXPECT_EQ(cancel.m_nResult, 2);
}

TEST(MyList, HelpOfTheOpeningCommand) {
  CMyList dlg;
  dlg.m_nHelpId = 32967;  // File/Output
  EXPECT_EQ(dlg.HelpContext(), 0x10000UL + 32967);
  EXPECT_EQ(HelpTopicForContext(dlg.HelpContext()), "File Output");
  dlg.m_nHelpId = 0;
  EXPECT_EQ(HelpTopicForContext(dlg.HelpContext()), "Hotkeys");
}

TEST(MyListBox, TypedCharacterSelectsTheNextItemBeginningWithIt) {
  const std::vector<std::string> items = {"Top", "bottom", "Silk", "tool", "Bore"};
  struct Case {
    int current;
    char c;
    int expected;
  } const cases[] = {
      {-1, 't', 0}, {0, 't', 3}, {3, 'T', 0},  // wraps round, letter case ignored
      {0, 'b', 1},  {1, 'B', 4}, {4, 'b', 1},
      {2, 's', 2},                             // the only match is the current item
      {2, 'x', 2},                             // no match: the selection stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.c);
    EXPECT_EQ(ListBoxSelectionForChar(items, c.current, c.c), c.expected);
  }
  EXPECT_EQ(ListBoxSelectionForChar({}, -1, 'a'), -1);
}

}  // namespace my_list_test
