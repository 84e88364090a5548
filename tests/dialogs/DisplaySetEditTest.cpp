// The display set editor: the layer lists and their moves, what the visible layers enable, the
// work-layer box, and what OK and Cancel leave in the record.
#include "dialogs/DisplaySetEdit.h"

#include <gtest/gtest.h>

#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/LayerArray.h"

namespace display_set_edit_test {

class DisplaySetEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layers.SetDefaults();
    sets.SetDefaultDisplaySets();
    ASSERT_NE(sets.GetCurRecord(), nullptr);
  }
  COutputRec& Rec() { return *sets.GetCurRecord(); }
  void SetSlots(std::initializer_list<int> slotLayers) {
    Rec().m_aLayers.fill(0);
    size_t i = 0;
    for (int l : slotLayers) Rec().m_aLayers[i++] = static_cast<uint8_t>(l);
  }
  CLayerArray layers;
  COutputArray sets{COutputArray::ListKind::kDisplaySets};
};

TEST_F(DisplaySetEditTest, ListsFollowTheSlotsAndMovesKeepLayers) {
  SetSlots({5, 1, 26});
  Rec().m_nWorkLayer = 1;
  CFileDisplayEditRecordDlg dlg(sets, layers, 1);
  ASSERT_TRUE(dlg.OnShowWindow());
  ASSERT_FALSE(Rec().m_strName.empty());
  EXPECT_EQ(dlg.m_strTitle, "Edit Display Set - [" + Rec().m_strName + "]");
  EXPECT_EQ(dlg.m_lists.ChosenLayers(), (std::vector<int>{5, 1, 26}));
  EXPECT_EQ(dlg.m_lists.available.size(), 31u - 3u - 1u);  // layer 0 only when every slot is full
  EXPECT_EQ(dlg.m_workLayers.size(), 3u);
  EXPECT_EQ(dlg.m_nWorkLayerSel, 1);
  EXPECT_TRUE(dlg.m_bHoleOptionsEnabled);
  EXPECT_FALSE(dlg.m_bTextEnabled);

  dlg.m_lists.chosenSel = 1;
  dlg.OnMoveUp();
  EXPECT_EQ(dlg.m_lists.ChosenLayers(), (std::vector<int>{1, 5, 26}));
  dlg.OnMoveUp();  // first item: nothing
  EXPECT_EQ(dlg.m_lists.chosenSel, 0);
  dlg.m_lists.chosenSel = 2;
  dlg.OnMoveDown();  // last item: nothing
  dlg.OnRemove();    // layer 26 back, sorted among the available
  EXPECT_FALSE(dlg.m_bHoleOptionsEnabled);
  EXPECT_EQ(dlg.m_lists.chosenSel, 1);
  EXPECT_TRUE(std::is_sorted(dlg.m_lists.available.begin(), dlg.m_lists.available.end(),
                             [](const auto& a, const auto& b) { return a.text < b.text; }));
  dlg.m_lists.availableSel = -1;  // none selected: the first moves
  const int first = dlg.m_lists.available.front().layer;
  dlg.OnAdd();
  EXPECT_EQ(dlg.m_lists.ChosenLayers().back(), first);

  dlg.OnRemoveAll();
  EXPECT_TRUE(dlg.m_workLayers.empty());
  EXPECT_EQ(dlg.m_lists.available.size(), 30u);
  dlg.OnSelWorkLayer(0);  // nothing to choose: the record keeps its work layer
  EXPECT_EQ(Rec().m_nWorkLayer, 1);
  dlg.OnAddAll();
  EXPECT_EQ(dlg.m_lists.chosen.size(), 30u);
  dlg.OnOK();
  EXPECT_EQ(Rec().GetLayers().size(), 30u);
}

TEST_F(DisplaySetEditTest, OkWritesTheRecordAndCancelKeepsOnlyTheWorkLayer) {
  SetSlots({1, 21, 2});
  Rec().m_nWorkLayer = 9;  // not visible: no selection
  Rec().SetHolePercentIndex(7);  // beyond its list
  CFileDisplayEditRecordDlg dlg(sets, layers, 1);
  ASSERT_TRUE(dlg.OnShowWindow());
  EXPECT_EQ(dlg.m_nWorkLayerSel, -1);
  EXPECT_EQ(dlg.m_nHoleSize, -1);
  EXPECT_TRUE(dlg.m_bTextEnabled);
  EXPECT_EQ(dlg.m_minHoles.front(), "0.300 mm");

  dlg.OnSelWorkLayer(2);
  EXPECT_EQ(Rec().m_nWorkLayer, 2);  // at once: Cancel keeps it
  const auto before = Rec().m_aLayers;
  dlg.m_lists.chosenSel = 0;
  dlg.OnRemove();
  EXPECT_EQ(Rec().m_aLayers, before);  // only OK writes the layers

  dlg.m_bType = 1;
  dlg.m_strName = "Mine";
  dlg.OnOK();
  EXPECT_EQ(Rec().GetLayers(), (std::vector<int>{21, 2}));
  EXPECT_EQ(Rec().m_strName, "Mine");
  EXPECT_EQ(Rec().GetCompTextType(), 2);
  EXPECT_EQ(Rec().GetHolePercentIndex(), 7);

  // Without a silkscreen layer the texts go off.
  SetSlots({1});
  CFileDisplayEditRecordDlg again(sets, layers, 1);
  ASSERT_TRUE(again.OnShowWindow());
  EXPECT_FALSE(again.m_bTextEnabled);
  again.OnOK();
  EXPECT_EQ(Rec().GetCompTextType(), 0);
  EXPECT_TRUE(Rec().GetTextBitsValid());
}

TEST_F(DisplaySetEditTest, NothingWithoutARecord) {
  COutputArray empty{COutputArray::ListKind::kDisplaySets};
  CFileDisplayEditRecordDlg dlg(empty, layers, 1);
  EXPECT_FALSE(dlg.OnShowWindow());
  dlg.OnOK();
  dlg.OnSelWorkLayer(0);
}

}  // namespace display_set_edit_test
