// Select Default Layer on a fixture design: OK disabled while no layer is chosen; OK gives the
// chosen layer, and the design is left to the caller.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include <functional>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/LayerArray.h"
#include "platform/Shell.h"
#include "ui/DefaultLayerDlg.h"

namespace default_layer_dlg_test {


TEST(DefaultLayerDlgTest, OkNeedsAChosenLayerAndGivesIt) {
  ScriptedShell shell;
  Shell::Install(&shell);
  DocEnvironment env;
  CKyraxDoc doc(env);
  ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  doc.m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 26;  // the drill layer is never listed
  DialogScript<DefaultLayerDlg> play([&](DefaultLayerDlg& dlg) {
    EXPECT_FALSE(dlg.OkButton()->IsEnabled());
    EXPECT_FALSE(dlg.Ok());
    dlg.List()->SetSelection(1);
    dlg.Choose(1);
    EXPECT_TRUE(dlg.OkButton()->IsEnabled());
    const wxImage shot = ShowAndCapture(dlg, &dlg);
    shot.SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/default-layer.png", wxBITMAP_TYPE_PNG);
    dlg.Hide();
    return dlg.Ok() ? wxID_OK : wxID_CANCEL;
  });
  DefaultLayerDlg dlg(nullptr, doc);
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(dlg.Model().m_nLayer, doc.GetLayerArray().FindLayerByName(dlg.Model().m_list[1]));
  Shell::Install(nullptr);
}

}  // namespace default_layer_dlg_test
