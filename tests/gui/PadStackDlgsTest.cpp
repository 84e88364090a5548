// Select Pad with its padstack editors on wx: a via made with New, an edit cancelled, the default
// set on OK; each window's picture kept.
#include "ui/PadStackDlgs.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "document/DocFixture.h"
#include "core/Units.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"

#include <functional>
#include <string>

namespace pad_stack_dlgs_test {


class PadStackDlgsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  }
  CPadStackArray& Stacks() { return doc->GetCacheLibrary().GetPadStacks(); }
  std::unique_ptr<CKyraxDoc> doc;
  WxAssertsAsFailures asserts_;
};

TEST_F(PadStackDlgsTest, NewViaIsListedAndSelectedAndACancelledEditChangesNothing) {
  CSelectPad model(*doc, CPadStack::kUsageVia);
  WxSelectPadDlg dlg(nullptr, model);
  const int before = Stacks().GetCount();
  int redraws = 0;
  dlg.m_onRedrawBoard = [&redraws] { ++redraws; };
  dlg.m_runAdd = [](wxWindow* parent, CEditPadStackAddNewDlg& form) {
    WxEditPadStackDlg add(parent, form, false);
    return RunDriven(add, [&] {
      EXPECT_EQ(add.GetTitle(), "Add new Via");
      EXPECT_FALSE(add.List(WxEditPadStackDlg::kKind)->IsEnabled());
      ChooseItem(add.List(WxEditPadStackDlg::kHole), "0.600 mm");
      EXPECT_EQ(add.NameField()->GetValue(), "VIA D=1.00 H=0.60");
      SettledScreenshot(&add, "add-padstack");
      add.OnOK();
    });
  };
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.GetTitle(), "Select Via");
    dlg.OnNew();
    ASSERT_EQ(Stacks().GetCount(), before + 1);
    const wxString entry = dlg.ListBox()->GetStringSelection();
    EXPECT_TRUE(entry.StartsWith("VIA D=1.00 H=0.60")) << entry;

    const int s = Stacks().FindPadStack("VIA D=1.00 H=0.60");
    const auto images = Stacks().GetPadStack(s)->GetPadImages();
    dlg.m_runEdit = [](wxWindow* parent, CEditPadStackDlg& form) {
      WxEditPadStackDlg edit(parent, form, true);
      return RunDriven(edit, [&] {
        EXPECT_EQ(edit.GetTitle(), "Edit Padstack");
        EXPECT_TRUE(edit.TypeRadio(0)->GetValue());
        ChooseItem(edit.List(WxEditPadStackDlg::kHole), "0.800 mm");
        SettledScreenshot(&edit, "edit-padstack");
        edit.EndModal(wxID_CANCEL);
      });
    };
    dlg.OnEdit();
    EXPECT_EQ(Stacks().GetPadStack(s)->GetPadImages(), images);
    EXPECT_GT(redraws, 0);
    SettledScreenshot(&dlg, "select-pad");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(Stacks().GetPadStackName(Stacks().GetDefaultPadStack(CPadStack::kUsageVia)), "VIA D=1.00 H=0.60");
}

// A hole typed for a new via grows its pad past the listed sizes: at OK the size fields show the pad that is stored.
TEST_F(PadStackDlgsTest, ANewViaShowsThePadItStoresAroundATypedHole) {
  CEditPadStackAddNewDlg form(*doc, CPadStack::kUsageVia);
  form.OnInitDialog();
  WxEditPadStackDlg add(nullptr, form, false);
  const int code = RunDriven(add, [&] {
    add.List(WxEditPadStackDlg::kHole)->SetValue("20 mil");
    add.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  const CPadStack* via = form.GetNewPadStack();
  EXPECT_EQ(via->GetName(), "VIA D=0.91 H=0.51");
  EXPECT_EQ(via->GetSlot(1).GetWidth(), 90800);
  EXPECT_EQ(add.List(WxEditPadStackDlg::kSizeX)->GetValue(), "0.908 mm");
  EXPECT_EQ(add.List(WxEditPadStackDlg::kSizeY)->GetValue(), "0.908 mm");
}

// Edit Padstack shows every row of the model's lists, the model's choice selected, and a row chosen in a list
// reaches the model as a click does.
TEST_F(PadStackDlgsTest, EditPadstackListsHoldTheModelsRows) {
  const int s = Stacks().GetDefaultPadStack(CPadStack::kUsageVia);
  ASSERT_GE(s, 0);
  CEditPadStackDlg form(*doc, s);
  form.OnInitDialog();
  WxEditPadStackDlg edit(nullptr, form, true);
  RunDriven(edit, [&] {
    const PadFormList* lists[] = {&form.m_kind, &form.m_hole, &form.m_ring, &form.m_maskBorder, &form.m_pasteBorder,
                                  &form.m_sizeX, &form.m_sizeY, &form.m_offX, &form.m_offY, &form.m_layer};
    for (int which = 0; which < WxEditPadStackDlg::kListCount; ++which) {
      SCOPED_TRACE(which);
      const PadFormList& model = *lists[which];
      auto* list = edit.List(which);
      ASSERT_EQ(list->GetCount(), model.items.size());
      for (unsigned i = 0; i < model.items.size(); i += 97) EXPECT_EQ(list->GetString(i), wxString::FromUTF8(model.items[i]));
      EXPECT_EQ(list->GetSelection(), model.sel);
      EXPECT_EQ(list->IsEnabled(), model.enabled);
    }
    EXPECT_GT(edit.List(WxEditPadStackDlg::kSizeX)->GetCount(), 1000u);
    const unsigned last = edit.List(WxEditPadStackDlg::kSizeX)->GetCount() - 1;
    ChooseItem(edit.List(WxEditPadStackDlg::kSizeX), static_cast<int>(last));
    EXPECT_EQ(form.m_sizeX.sel, static_cast<int>(last));
    EXPECT_EQ(edit.List(WxEditPadStackDlg::kSizeX)->GetSelection(), static_cast<int>(last));
    edit.EndModal(wxID_CANCEL);
  });
}

// A padstack's name is design text (Windows-1252): Edit Padstack shows "PAD_\xD81" as "PAD_\u00D81" and OK keeps it
// (it showed empty and OK renamed the padstack); a typed name is stored in the design's code page, and a letter
// the design cannot hold is refused by name with the dialog left open.
TEST_F(PadStackDlgsTest, EditPadstackNameCrossesAsDesignText) {
  const int s = Stacks().GetDefaultPadStack(CPadStack::kUsageVia);
  ASSERT_GE(s, 0);
  const auto runEdit = [&](const std::function<void(WxEditPadStackDlg&)>& drive) {
    CEditPadStackDlg form(*doc, s);
    form.OnInitDialog();
    WxEditPadStackDlg edit(nullptr, form, true);
    return RunDriven(edit, [&] { drive(edit); });
  };
  const struct {
    std::string design;
    const char* shown;
  } cases[] = {{"PAD_\xD8" "1", "PAD_\u00D81"}, {"P\xFC", "P\u00FC"},       {"R\xDC" "1", "R\u00DC1"},
               {"\xDF", "\u00DF"},              {"\xE9t\xE9", "\u00E9t\u00E9"}, {"\x80" "5", "\u20AC5"},
               {"\xC3\x9C", "\u00C3\u0153"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Stacks().GetPadStack(s)->SetName(c.design);
    EXPECT_EQ(runEdit([&](WxEditPadStackDlg& edit) {
                EXPECT_EQ(edit.NameField()->GetValue(), wxString::FromUTF8(c.shown));
                edit.OnOK();
              }),
              wxID_OK);
    EXPECT_EQ(Stacks().GetPadStackName(s), c.design);

    EXPECT_EQ(runEdit([&](WxEditPadStackDlg& edit) {
                edit.NameField()->SetValue(wxString::FromUTF8(std::string("NEW_") + c.shown));
                edit.OnOK();
              }),
              wxID_OK);
    EXPECT_EQ(Stacks().GetPadStackName(s), "NEW_" + c.design);
  }
  EXPECT_TRUE(shell.messages.empty());

  Stacks().GetPadStack(s)->SetName("PAD_\xD8" "1");
  runEdit([&](WxEditPadStackDlg& edit) {
    edit.NameField()->SetValue(wxString::FromUTF8("PAD_\u03A91"));
    edit.OnOK();
    EXPECT_TRUE(edit.IsModal());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("\u03A9"), std::string::npos) << shell.messages[0].text;
    EXPECT_EQ(edit.NameField()->GetValue(), wxString::FromUTF8("PAD_\u03A91"));
    if (edit.IsModal()) edit.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(Stacks().GetPadStackName(s), "PAD_\xD8" "1");
}

// Escape (a real key) in an open list of Edit Padstack closes the list only: the dialog stays with its changes.
TEST_F(PadStackDlgsTest, EscapeInAnOpenListClosesTheListOnly) {
  const int s = Stacks().GetDefaultPadStack(CPadStack::kUsageVia);
  ASSERT_GE(s, 0);
  CEditPadStackDlg form(*doc, s);
  form.OnInitDialog();
  WxEditPadStackDlg edit(nullptr, form, true);
  wxUIActionSimulator keys;
  const int code = RunDriven(edit, [&] {
    edit.Raise();
    auto* hole = edit.List(WxEditPadStackDlg::kHole);
    ChooseItem(hole, "0.800 mm");
    hole->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == hole; }, 3000));
    hole->Popup();
    ASSERT_TRUE(RunEventsUntil([&] { return hole->IsPopupShown(); }, 3000));
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(RunEventsUntil([&] { return !hole->IsPopupShown(); }, 3000));
    EXPECT_TRUE(edit.IsModal()) << "Escape in the list closed the dialog";
    EXPECT_EQ(hole->GetString(static_cast<unsigned>(hole->GetSelection())), "0.800 mm");
    SettledScreenshot(&edit, "edit-padstack-escape-in-list");
    if (edit.IsModal()) edit.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(code, wxID_CANCEL);
}

// The length lists take a typed length, keys through the display: "40 mil" in the hole field was read as a jump to
// the first entry beginning with "4"; now Enter takes it whole and the padstack gets a 1.016 mm hole.
TEST_F(PadStackDlgsTest, LengthListsTakeATypedLengthAndRefuseABadOne) {
  CEditPadStackAddNewDlg form(*doc, CPadStack::kUsageShape);
  form.OnInitDialog();
  WxEditPadStackDlg add(nullptr, form, false);
  wxUIActionSimulator keys;
  wxTimer guard;  // cancels the dialog when Enter did not press OK
  guard.Bind(wxEVT_TIMER, [&add](wxTimerEvent&) {
    if (add.IsModal()) add.EndModal(wxID_CANCEL);
  });
  const int code = RunDriven(add, [&] {
    add.Raise();
    // A bad length is refused with the field's name, kept as typed, and the dialog stays.
    auto* sizeX = add.List(WxEditPadStackDlg::kSizeX);
    sizeX->SetValue("2 cm");
    add.OnOK();
    EXPECT_TRUE(add.IsModal());
    EXPECT_EQ(shell.messages.size(), 1u);
    const std::string message = shell.messages.empty() ? std::string() : shell.messages[0].text;
    EXPECT_NE(message.find("Size X"), std::string::npos) << message;
    EXPECT_EQ(sizeX->GetValue(), "2 cm");
    sizeX->SetValue(sizeX->GetString(static_cast<unsigned>(sizeX->GetSelection())));

    auto* hole = add.List(WxEditPadStackDlg::kHole);
    const auto fail = [&](const std::string& why) {
      ADD_FAILURE() << why;
      add.EndModal(wxID_ABORT);
    };
    wxTextCtrl* text = hole->GetTextCtrl();
    if (!text) return fail("the hole list takes no typing");
    keys.MouseMove(text->GetScreenPosition() + wxPoint(4, text->GetSize().y / 2));
    text->SetFocus();
    if (!RunEventsUntil([&] {
          wxWindow* focus = wxWindow::FindFocus();
          return focus && (focus == hole || hole->IsDescendant(focus));
        }, 3000))
      return fail("the hole field took no focus");
    text->SelectAll();
    keys.Text("40 mil");
    if (!RunEventsUntil([&] { return hole->GetValue() == "40 mil"; }, 3000))
      return fail("typed: " + hole->GetValue().utf8_string());
    // The dialog's own loop takes the key; ended from a loop run here, it would not return.
    keys.Char(WXK_RETURN);
    guard.StartOnce(5000);
  });
  EXPECT_EQ(code, wxID_OK) << "Enter did not press OK";
  ASSERT_NE(form.GetNewPadStack(), nullptr);
  EXPECT_EQ(form.GetNewPadStack()->GetHoleSize(), MilToUnits(40));
  EXPECT_EQ(form.m_hole.Text(), "1.016 mm");
}

// A typed length goes among the standard ones in order, once; a length the list has selects that entry.
TEST(PadFormListTest, ATypedLengthTakesItsPlaceInTheList) {
  PadFormList rising, falling;
  rising.FillLengths(0.20, 0.05, 1.00, 0);
  falling.FillLengths(0.00, 0.05, -1.00, 0);
  struct Case {
    PadFormList* list;
    int units;
    const char* text;
    const char* before;  // the entry it is put before
  };
  const Case cases[] = {{&rising, MilToUnits(40), "1.016 mm", nullptr},
                        {&rising, MilToUnits(10), "0.254 mm", "0.300 mm"},
                        {&rising, MilToUnits(1) * 100, "2.540 mm", nullptr},
                        {&rising, MilToUnits(9), "0.2286 mm", "0.250 mm"},
                        {&falling, -MilToUnits(10), "-0.254 mm", "-0.300 mm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t count = c.list->items.size();
    const int at = c.list->SelectLength(c.units);
    EXPECT_EQ(c.list->items.size(), count + 1);
    EXPECT_EQ(c.list->Text(), c.text);
    EXPECT_EQ(c.list->Length(), c.units);
    if (c.before) {
      EXPECT_EQ(c.list->items[static_cast<size_t>(at + 1)], c.before);
    }
    // Typed again, the entry is found, not made twice.
    EXPECT_EQ(c.list->SelectLength(c.units), at);
    EXPECT_EQ(c.list->items.size(), count + 1);
  }
  const size_t count = rising.items.size();
  rising.SelectLength(MmToUnits(0.5));
  EXPECT_EQ(rising.Text(), "0.500 mm");
  EXPECT_EQ(rising.items.size(), count);
}

}  // namespace pad_stack_dlgs_test
