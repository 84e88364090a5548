// The text dialogs: the layer list of Edit Text proposing the work layer, and Component Text's
// fields in the display unit with typed numbers refused when they are no sensible length.
#include "dialogs/TextDialogs.h"

#include <gtest/gtest.h>

#include "document/DocFixture.h"
#include "model/ComponentArray.h"
#include "model/Layer.h"
#include "model/LayerArray.h"

namespace text_dialogs_test {


class TextDialogsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->m_nUnits = 1;  // mm
  }
  CLayerArray& Layers() { return doc->GetLayerArray(); }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(TextDialogsTest, EditTextListsUsedLayersAndProposesTheWorkLayer) {
  Layers().GetLayer(27)->SetEnabled(false);
  Layers().SetWorkLayer(21);
  CTextDlg dlg;
  dlg.m_pDoc = doc.get();
  dlg.m_strLayer = Layers().GetLayerName(22);  // the text's own layer
  dlg.OnShowWindow();
  for (int layer : {0, 26, 27}) {
    EXPECT_EQ(std::count(dlg.m_layerList.begin(), dlg.m_layerList.end(), Layers().GetLayerName(layer)), 0) << layer;
  }
  EXPECT_EQ(dlg.m_layerList.front(), Layers().GetLayerName(1));
  EXPECT_EQ(dlg.m_layerList.size(), 28u);
  EXPECT_EQ(dlg.m_strLayer, Layers().GetLayerName(21));

  // A work layer that is not listed selects nothing and keeps the caller's layer.
  Layers().SetWorkLayer(26);
  dlg.m_strLayer = Layers().GetLayerName(22);
  dlg.OnShowWindow();
  EXPECT_EQ(dlg.m_nLayerSel, -1);
  EXPECT_EQ(dlg.m_strLayer, Layers().GetLayerName(22));
}

TEST_F(TextDialogsTest, ComponentTextStoresTheSixFields) {
  CComponentArray& comps = doc->GetComponentArray();
  comps.SetTextHeight(0, 123456);
  CTextCompDlg dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_strSize[0], "1.23456 mm");  // the decimals it needs to read back as itself
  dlg.m_strSize[0] = "1.5";
  dlg.m_strPen[2] = "0.3 mm";
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(comps.GetTextHeight(0), 150000);
  EXPECT_EQ(comps.GetTextWidth(2), 30000);
  EXPECT_EQ(comps.GetTextHeight(1), ParseLength(1, FormatLength(1, comps.GetTextHeight(1))));
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(TextDialogsTest, ComponentTextRefusesBadNumbersAndStoresNothing) {
  CComponentArray& comps = doc->GetComponentArray();
  const int height = comps.GetTextHeight(1);
  const int pen = comps.GetTextWidth(0);
  for (const char* bad : {"nan", "inf", "1e30", "-1", "0", "101"}) {
    CTextCompDlg dlg(*doc);
    dlg.OnInitDialog();
    dlg.m_strPen[0] = "0.5";
    dlg.m_strSize[1] = bad;
    const size_t before = shell.messages.size();
    EXPECT_FALSE(dlg.OnOK()) << bad;
    EXPECT_EQ(shell.messages.size(), before + 1) << bad;
    EXPECT_EQ(comps.GetTextHeight(1), height) << bad;
    EXPECT_EQ(comps.GetTextWidth(0), pen) << bad;
  }
  CTextCompDlg dlg(*doc);
  dlg.OnInitDialog();
  dlg.m_strPen[2] = "-0.1";
  EXPECT_FALSE(dlg.OnOK());
}

}  // namespace text_dialogs_test
