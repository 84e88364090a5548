// The About box, the pick-one list and Move User Offset on wx: each opened, driven through its own
// commands inside its modal loop, its result checked and its picture saved.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <map>

#include "GuiTestUtil.h"
#include "ShellDialogsTestUtil.h"
#include "core/Units.h"
#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "ui/AboutDlg.h"
#include "ui/HelpViewer.h"
#include "ui/MoveUserOffsetDlg.h"
#include "ui/MyListDlg.h"

// The list dialog as the testing hook meets it: checks what it shows and answers Cancel.
class ExpectMyList : public wxExpectModalBase<WxMyListDlg, ExpectMyList> {
 public:
  ExpectMyList(wxString caption, int selection) : caption_(std::move(caption)), selection_(selection) {}

 protected:
  // Called by the wx testing hook when the list dialog is shown modally; the checks run there, and
  // the returned wxID_CANCEL becomes ShowModal's result, so the dialog never waits for input.
  int OnInvoked(WxMyListDlg* dlg) const override {
    EXPECT_EQ(dlg->GetTitle(), caption_);
    EXPECT_EQ(dlg->ListBox()->GetSelection(), selection_);
    return wxID_CANCEL;
  }

 private:
  wxString caption_;
  int selection_;
};

// Stands in for the user of the About dialog under wxTEST_DIALOG: it finds the version label by
// its id, compares its text and answers OK.
class ExpectAbout : public wxExpectModalBase<CAboutDlg, ExpectAbout> {
 public:
  explicit ExpectAbout(wxString version) : version_(std::move(version)) {}

 protected:
  int OnInvoked(CAboutDlg* dlg) const override {
    auto* label = wxDynamicCast(dlg->FindWindow(CAboutDlg::kIdVersion), wxStaticText);
    EXPECT_NE(label, nullptr);
    // The null check keeps a missing label to the one failure above instead of a crash on the next
    // line.
    if (label) {
      EXPECT_EQ(label->GetLabelText(), version_);
    }
    return wxID_OK;
  }

 private:
  wxString version_;
};

namespace shell_dialogs_test {

// TearDown closes any help window an F1 test opened, so it does not outlive the test; asserts_
// turns wx asserts into failures for each test's whole run.
class ShellDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseHelp(); }
  // Four items, each a number, a tab and a size; the tests rely on this order and on each item
  // starting with its own digit.
  static CMyList GridSizes() {
    CMyList list;
    list.m_strCaption = "Select Grid";
    list.m_arrItems = {"1.\t0.635 mm", "2.\t1.27 mm", "3.\t2.54 mm", "4.\t5.08 mm"};
    return list;
  }
  // Delivers a character event straight to the list box's handler, as if typed while it has focus;
  // both the key code and the Unicode character are set.
  static void TypeInList(wxListBox* list, int c) {
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = c;
    key.m_uniChar = c;
    key.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(key);
  }
  WxAssertsAsFailures asserts_;
};

TEST_F(ShellDialogsTest, AboutBoxShowsTheVersionOnEveryShowing) {
  std::map<std::string, std::string> info = {{"ProductVersion", "01.234"}, {"LegalCopyRight", "(C) Kyrax"}};
  // The lookup gives the stored value for a known key and the key itself otherwise.
  CAboutDlg dlg(nullptr, [&info](const std::string& key) { return info.count(key) ? info[key] : key; });
  EXPECT_EQ(dlg.GetTitle(), "About Kyrax PCB for Windows");
  wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), wxID_OK), ExpectAbout("Version: 01.234"));
  // Shown a second time to check the label is filled on every showing, not only the first.
  wxTEST_DIALOG(EXPECT_EQ(dlg.ShowModal(), wxID_OK), ExpectAbout("Version: 01.234"));
  EXPECT_EQ(dlg.GetLegalText(), "(C) Kyrax");
  info.erase("ProductVersion");
  // With ProductVersion removed, only the prefix is expected.
  wxTEST_DIALOG(dlg.ShowModal(), ExpectAbout("Version: "));

  // The program's own version information, shown and pictured.
  CAboutDlg own(nullptr);
  // Built without a lookup, the dialog shows the program's own version; it is pictured, then ended
  // by a click event sent to its OK button as a real click would be.
  const int code = RunDriven(own, [&own] {
    SaveScreenshot(&own, "about-box");
    auto* ok = wxDynamicCast(own.FindWindow(wxID_OK), wxButton);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_TRUE(own.GetVersionText().StartsWith("Version: "));
  // Longer than the nine characters of "Version: ", so some version text follows the prefix.
  EXPECT_GT(own.GetVersionText().length(), 9u);
  EXPECT_FALSE(own.GetLegalText().empty());
}

TEST_F(ShellDialogsTest, ListOpensOnThePresetItemAndADoubleClickChoosesAtOnce) {
  CMyList list = GridSizes();
  // The preselection is found inside the item text: "1.27 mm" is part of the second item, so the
  // list opens on index 1.
  list.m_strPreselect = "1.27 mm";
  WxMyListDlg dlg(nullptr, list);
  const int code = RunDriven(dlg, [&dlg] {
    EXPECT_EQ(dlg.GetTitle(), "Select Grid");
    EXPECT_EQ(dlg.ListBox()->GetCount(), 4u);
    EXPECT_EQ(dlg.ListBox()->GetSelection(), 1);
    SaveScreenshot(&dlg, "select-list");
    // Typing '4' moves to the item starting with it, index 3.
    TypeInList(dlg.ListBox(), '4');
    EXPECT_EQ(dlg.ListBox()->GetSelection(), 3);
    TypeInList(dlg.ListBox(), '9');  // no item begins with it
    EXPECT_EQ(dlg.ListBox()->GetSelection(), 3);
    // A double-click ends the dialog with OK at once and stores the selection in the list's
    // m_nResult.
    dlg.OnDblclkList();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(list.m_nResult, 3);
}

TEST_F(ShellDialogsTest, ListOkGivesTheSelectionAndCancelKeepsTheResult) {
  CMyList list = GridSizes();
  WxMyListDlg dlg(nullptr, list);
  EXPECT_EQ(RunDriven(dlg, [&dlg] {
              dlg.ListBox()->SetSelection(2);
              dlg.OnOK();
            }),
            wxID_OK);
  // OK copies both the index and the item's full text, tab included, into the list.
  EXPECT_EQ(list.m_nResult, 2);
  EXPECT_EQ(list.m_strSelected, "3.\t2.54 mm");

  CMyList other = GridSizes();
  other.m_nResult = 1;
  other.m_strPreselect = "0.635";  // at position 3 of the first item
  wxTEST_DIALOG(EXPECT_EQ(RunMyList(nullptr, other), wxID_CANCEL), ExpectMyList("Select Grid", 0));
  // "0.635" is found in the first item, so the list opens on index 0, and the result already set
  // to 1 becomes that 0.
  EXPECT_EQ(other.m_nResult, 0);  // the preselection's choice; Cancel changes nothing after it

  CMyList none = GridSizes();
  none.m_nResult = 9;
  WxMyListDlg empty(nullptr, none);
  // Without a preselection nothing is selected; OK then stores -1, replacing the 9 set before.
  EXPECT_EQ(empty.ListBox()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(RunDriven(empty, [&empty] { empty.OnOK(); }), wxID_OK);
  EXPECT_EQ(none.m_nResult, -1);
}

TEST_F(ShellDialogsTest, F1ShowsTheHelpOfTheOpeningCommand) {
  CMyList list = GridSizes();
  list.m_nHelpId = 32967;  // File/Output
  WxMyListDlg output(nullptr, list);
  EXPECT_TRUE(PageOpenedByF1(output).ends_with("/File Output.htm"));

  CAboutDlg about(nullptr);
  EXPECT_TRUE(PageOpenedByF1(about).ends_with("/Help About Kyrax.htm"));
}

class MoveUserOffsetDlgTest : public DocTestBase {
 protected:
  void SetUp() override {
    // Units 1 makes the dialog show millimetres, as its "mm" texts below expect.
    doc = MakeDoc();
    doc->m_nUnits = 1;
    CShapeLib& lib = *doc->m_pCacheLib;
    const int res = lib.AddShape("RES").value();
    lib.AddShapePad(res, 0, 0, 0, 0);
    // Pads lie at 0, 2.54 and 5.08 mm along x; the two components sit at (5, 2) mm and (15, 2) mm.
    lib.AddShapePad(res, MmToUnits(2.54), 0, 0, 0);
    lib.AddShapePad(res, MmToUnits(5.08), 0, 0, 0);
    lib.UpdateShapeRect(res);
    CComponentArray& comps = *doc->m_pComponents;
    for (int i = 0; i < 2; ++i) {
      comps.AddNewWithShape(res);
      comps.SetPos(i, MmToUnits(5 + 10 * i), MmToUnits(2));
      comps.SetText(i, 0, i == 0 ? "R1" : "R2");
    }
    // The Center case expects {500, 400}, half of each side rounded down.
    doc->m_sizeBoard = {1001, 801};
  }
  CPoint Origin() const { return {doc->m_nGridOriginX, doc->m_nGridOriginY}; }

  std::unique_ptr<CKyraxDoc> doc;
  WxAssertsAsFailures asserts_;
};

TEST_F(MoveUserOffsetDlgTest, OkPutsTheOriginAtTheOffsetFromThePin) {
  WxMoveUserOffsetDlg dlg(nullptr, *doc);
  EXPECT_EQ(dlg.GetTitle(), "Move User Offset");
  const int code = RunDriven(dlg, [&dlg] {
    EXPECT_EQ(dlg.ComponentCombo()->GetCount(), 2u);
    EXPECT_EQ(dlg.ComponentCombo()->GetStringSelection(), "R1");
    EXPECT_EQ(dlg.PinCombo()->GetCount(), 3u);
    EXPECT_EQ(dlg.PinCombo()->GetStringSelection(), "1");
    // The offset shown is the origin less the pad position: -5 mm for R1's first pad at 5 mm.
    EXPECT_EQ(dlg.XText()->GetValue(), "-5.000 mm");
    EXPECT_EQ(dlg.YText()->GetValue(), "-2.000 mm");
    // The second component's third pin.
    ChooseItem(dlg.ComponentCombo(), 1);
    EXPECT_EQ(dlg.PinCombo()->GetStringSelection(), "1");
    EXPECT_EQ(dlg.XText()->GetValue(), "-15.000 mm");
    ChooseItem(dlg.PinCombo(), 2);
    // R2's third pad is at 15 + 5.08 = 20.08 mm, hence -20.080 mm.
    EXPECT_EQ(dlg.XText()->GetValue(), "-20.080 mm");
    SaveScreenshot(&dlg, "move-user-offset");
    // Only X changes; Y still reads -2 mm, so the origin lands 1 mm right of the pad and 2 mm
    // below it in y.
    dlg.XText()->SetValue("1 mm");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  const CPoint pin = doc->m_pComponents->GetPadPos(1, 2);
  EXPECT_EQ(Origin(), CPoint(pin.x + MmToUnits(1), pin.y - MmToUnits(2)));
}

TEST_F(MoveUserOffsetDlgTest, ButtonsThatEndAtOnceAndUseCursor) {
  struct Case {
    int button;
    int code;
    CPoint origin;
  } const cases[] = {
      {WxMoveUserOffsetDlg::kIdCenter, wxID_OK, {500, 400}},
      {WxMoveUserOffsetDlg::kIdReset, wxID_OK, {0, 0}},
      {wxID_CANCEL, wxID_CANCEL, {7, 9}},  // "Use cursor": nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The origin is set to (7, 9) before each case, so the Cancel row can show it unchanged.
    doc->m_nGridOriginX = 7;
    doc->m_nGridOriginY = 9;
    WxMoveUserOffsetDlg dlg(nullptr, *doc);
    const int code = RunDriven(dlg, [&dlg, &c] {
      dlg.XText()->SetValue("3 mm");  // not read by these buttons
      // Each button is clicked through a button event, as a user click would be.
      auto* button = wxDynamicCast(dlg.FindWindow(c.button), wxButton);
      ASSERT_NE(button, nullptr);
      wxCommandEvent click(wxEVT_BUTTON, c.button);
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Origin(), c.origin);
  }
}

TEST_F(MoveUserOffsetDlgTest, F1ShowsTheHelpOfSetGridOffset) {
  WxMoveUserOffsetDlg dlg(nullptr, *doc);
  EXPECT_TRUE(PageOpenedByF1(dlg).ends_with("/Settings Set Grid Offset.htm"));
}

}  // namespace shell_dialogs_test
