// Edit Netgroups: the group's space is shown when it is one of the steps and stored at once.
#include "dialogs/EditNetGroups.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "document/DocFixture.h"

namespace edit_net_groups_test {

class EditNetGroupsTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(EditNetGroupsTest, ChoosingAGroupShowsItsSpaceAndChoosingASpaceStoresIt) {
  doc->m_aGroupMinSpace[7] = MmToUnits(0.3);
  doc->m_aGroupMinSpace[8] = 12345;  // not a step: the selection stays
  CEditNetGroupsDlg dlg(*doc);
  dlg.OnInitDialog();
  ASSERT_EQ(dlg.m_groups.size(), 255u);
  EXPECT_EQ(dlg.m_groups[0], "  1, Group1");
  EXPECT_EQ(dlg.m_spaces.size(), 201u);
  EXPECT_EQ(dlg.m_spaces.back(), "10.000 mm");

  dlg.OnSelGroup(6);
  EXPECT_EQ(dlg.m_spaces[static_cast<size_t>(dlg.m_nSpace)], "0.300 mm");
  dlg.OnSelGroup(7);
  EXPECT_EQ(dlg.m_nSpace, 6);
  dlg.OnSelGroup(6);
  dlg.OnSelSpace(25);  // 1.250 mm
  EXPECT_EQ(doc->GetNetGroupMinSpace(7), MmToUnits(1.25));
  EXPECT_EQ(doc->GetNetGroupMinSpace(8), 12345);
}

}  // namespace edit_net_groups_test
