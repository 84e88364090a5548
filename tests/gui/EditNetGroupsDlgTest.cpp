// Edit Netgroups on a fixture design: a chosen space is in the design at once, even when the
// dialog is then closed with Esc.
#include <gtest/gtest.h>
#include <wx/choice.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "ui/EditNetGroupsDlg.h"

namespace edit_net_groups_dlg_test {


TEST(EditNetGroupsDlgTest, ChosenSpaceIsStoredAtOnce) {
  ScriptedShell shell;
  Shell::Install(&shell);
  DocEnvironment env;
  CKyraxDoc doc(env);
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  doc.m_aGroupMinSpace[7] = MmToUnits(0.3);
  DialogScript<EditNetGroupsDlg> play([&](EditNetGroupsDlg& dlg) {
    dlg.ChooseGroup(6);
    EXPECT_EQ(dlg.Spaces()->GetStringSelection(), "0.300 mm");
    dlg.ChooseSpace(25);
    const wxImage shot = ShowAndCapture(dlg, &dlg);
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/edit-netgroups.png", wxBITMAP_TYPE_PNG);
    dlg.Hide();
    return wxID_CANCEL;
  });
  EditNetGroupsDlg dlg(nullptr, doc);
  dlg.ShowModal();
  EXPECT_EQ(doc.GetNetGroupMinSpace(7), MmToUnits(1.25));
  Shell::Install(nullptr);
}

}  // namespace edit_net_groups_dlg_test
