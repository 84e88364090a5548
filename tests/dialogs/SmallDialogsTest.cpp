// Small parameter dialogs: which layers Select Default Layer offers, the border choices and how
// the border dialog ends, and the design info texts.
#include "dialogs/SmallDialogs.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"

namespace small_dialogs_test {

class SmallDialogsTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  void SetWorkLayer(int layer) { doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = layer; }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(SmallDialogsTest, DefaultLayerListsEnabledLayersButZeroAndDrillAndNeedsAChoice) {
  CLayerArray& layers = doc->GetLayerArray();
  layers.GetLayer(5)->SetEnabled(false);
  SetWorkLayer(3);
  CDefaultLayer dlg(*doc);
  dlg.OnShowWindow();
  EXPECT_EQ(dlg.m_list.size(), 28u);  // 1..30 without 5 and 26
  for (const std::string& item : dlg.m_list) {
    const int n = layers.FindLayerByName(item);
    EXPECT_TRUE(n != 0 && n != 5 && n != 26) << item;
  }
  ASSERT_TRUE(dlg.CanOk());
  EXPECT_EQ(dlg.m_list[static_cast<size_t>(dlg.m_nSel)], layers.GetLayerName(3));
  dlg.m_nSel = 9;
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(dlg.m_nLayer, layers.FindLayerByName(dlg.m_list[9]));

  SetWorkLayer(26);  // not listed: nothing chosen, OK refused
  dlg.OnShowWindow();
  EXPECT_FALSE(dlg.CanOk());
  EXPECT_FALSE(dlg.OnOK());
}

TEST_F(SmallDialogsTest, BorderSizeStartsAtPointTwoMmAndOnlyOkGivesABorder) {
  CEditPlaneSetBorderSizeDlg dlg;
  dlg.m_choices = CEditPlaneSetBorderSizeDlg::DefaultChoices();
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_strText, "0.200 mm");
  EXPECT_EQ(dlg.Result(true), MmToUnits(0.2));
  dlg.m_strText = "0.35";
  EXPECT_EQ(dlg.Result(true), MmToUnits(0.35));
  EXPECT_EQ(dlg.Result(false), std::nullopt);  // Esc or the close box
}

TEST_F(SmallDialogsTest, DesignInfoOfAnEmptyDesignCountsNetZero) {
  CPCBDesignInfoDlg dlg;
  dlg.Fill(*doc);
  EXPECT_EQ(dlg.m_strComponents, "0");
  EXPECT_EQ(dlg.m_strPins, "0");
  EXPECT_EQ(dlg.m_strNets, "1");  // net 0 only
  EXPECT_EQ(dlg.m_strSizeX, FormatLength(doc->GetDisplayUnit(), doc->GetBoardWidth()));
}

}  // namespace small_dialogs_test
