// The two layer lists of the output item and display set editors: where the selections stand after a move, so
// that the next "-->" or "<--" moves the layer the user expects.
#include "dialogs/LayerLists.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/LayerArray.h"

namespace layer_lists_test {

class LayerListsTest : public ::testing::Test {
 protected:
  void SetUp() override { layers.SetDefaults(); }
  int SelectedAvailable() const { return lists.available[static_cast<size_t>(lists.availableSel)].layer; }
  int IndexOf(int layer) const {
    for (size_t i = 0; i < lists.available.size(); ++i)
      if (lists.available[i].layer == layer) return static_cast<int>(i);
    return -1;
  }

  CLayerArray layers;
  LayerLists lists;
};

// The user walks down the available layers with "-->", takes one back with "<--", and goes on: the available list
// is still at the row the last "-->" left, not at its end, and the output list at the row after the one taken back.
TEST_F(LayerListsTest, TakingALayerBackKeepsTheAvailableListWhereTheUserWas) {
  lists.Fill(layers, {1, 2});
  lists.availableSel = 3;
  const int first = SelectedAvailable();
  lists.Add();
  const int next = SelectedAvailable();  // the row below moved up into the selection
  lists.Add();
  const int third = SelectedAvailable();
  ASSERT_EQ(lists.ChosenLayers().size(), 4u);
  EXPECT_EQ(lists.ChosenLayers()[2], first);
  EXPECT_EQ(lists.ChosenLayers()[3], next);

  lists.chosenSel = 2;  // `first` goes back, sorted in above the selection
  lists.Remove();
  ASSERT_GE(lists.availableSel, 0);
  EXPECT_EQ(SelectedAvailable(), third);
  EXPECT_EQ(lists.availableSel, IndexOf(third));
  EXPECT_EQ(lists.chosenSel, 2);  // the row after the one taken back
  EXPECT_EQ(lists.ChosenLayers(), (std::vector<int>{1, 2, next}));
  lists.Add();
  EXPECT_EQ(lists.ChosenLayers().back(), third);

  // A layer sorted in below the selection leaves it on its row too.
  lists.availableSel = 0;
  const int top = SelectedAvailable();
  lists.chosenSel = 3;
  lists.Remove();
  EXPECT_EQ(SelectedAvailable(), top);
}

// With no selection in the available list (or nothing in it), the layer taken back is the one selected.
TEST_F(LayerListsTest, ALayerTakenBackIntoAListWithoutSelectionIsSelected) {
  lists.Fill(layers, {1, 2});
  lists.availableSel = -1;
  lists.chosenSel = 1;
  lists.Remove();
  EXPECT_EQ(SelectedAvailable(), 2);

  lists.AddAll();
  ASSERT_TRUE(lists.available.empty());
  EXPECT_EQ(lists.availableSel, -1);
  lists.chosenSel = 0;
  const int back = lists.chosen.front().layer;
  lists.Remove();
  EXPECT_EQ(SelectedAvailable(), back);
  EXPECT_EQ(lists.chosenSel, 0);
}

}  // namespace layer_lists_test
