// Select Pad with its padstack editors on wx: a via made with New, an edit cancelled, the default
// set on OK; each window's picture kept.
#include "ui/PadStackDlgs.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "document/DocFixture.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"

namespace pad_stack_dlgs_test {


class PadStackDlgsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(kCurrentDesign));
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

}  // namespace pad_stack_dlgs_test
