// Display Layerset: a choice previews at once (mirror included), Cancel restores the set only
// while it exists, and "Edit..." refills the list so no stale entry names a deleted set.
#include "dialogs/DisplayList.h"

#include <gtest/gtest.h>

#include "dialogs/DesignConfig.h"
#include "document/DocFixture.h"
#include "document/DocHost.h"
#include "io/OutputArray.h"

namespace display_list_test {

// The settings sheet: deletes display sets from the end, as a user on its Display page could.
class DeletingSheet : public DesignConfigSheet {
 public:
  int remove = 0;
  bool Run(CKyraxDoc& doc, int, CGridArr&) override {
    CConfigDisplay page;
    page.SetDoc(&doc);
    COutput& job = *doc.m_pDisplaySets->GetJob(0);
    for (int i = 0; i < remove; ++i) {
      job.m_nCurRecord = job.GetRecordCount() - 1;
      page.OnDelete();
    }
    return true;
  }
};

class DisplayListTest : public DocTestBase {
 protected:
  void SetUp() override {
    env.designConfig = &sheet;
    doc = MakeDoc();
    COutput& job = *doc->m_pDisplaySets->GetJob(0);
    job.m_aRecords.resize(1);
    for (const char* name : {"Top", "Bottom", "Mirrored"}) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = name;
      rec->m_nWorkLayer = 2;
      job.m_aRecords.push_back(std::move(rec));
    }
    job.GetRecord(3)->SetMirrored(true);
    job.m_nCurRecord = 0;
  }
  COutput& Job() { return *doc->m_pDisplaySets->GetJob(0); }
  DeletingSheet sheet;
  std::unique_ptr<CKyraxDoc> doc;
  int updates = 0;
};

TEST_F(DisplayListTest, PreviewMirrorsAndCancelPutsSetAndViewBack) {
  CDisplayList dlg(*doc, [this] { ++updates; });
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_list, (std::vector<std::string>{"1  Top", "2  Bottom", "3  Mirrored"}));
  EXPECT_EQ(dlg.m_nSel, 0);
  EXPECT_EQ(Job().m_nCurRecord, 1);
  EXPECT_FALSE(dlg.m_strWorkLayer.empty());
  EXPECT_NE(dlg.m_strWorkLayer.front(), ' ');

  dlg.OnSelChange(2);
  EXPECT_EQ(Job().m_nCurRecord, 3);
  EXPECT_TRUE(doc->IsMirrorView());
  EXPECT_EQ(updates, 1);
  dlg.OnCancel();
  EXPECT_EQ(Job().m_nCurRecord, 0);
  EXPECT_FALSE(doc->IsMirrorView());

  dlg.OnInitDialog();
  dlg.OnSelChange(1);
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(Job().m_nCurRecord, 2);
}

TEST_F(DisplayListTest, EditRefillsTheListAndCancelSkipsARemovedSet) {
  Job().m_nCurRecord = 3;
  CDisplayList dlg(*doc);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_nSel, 2);
  sheet.remove = 1;  // "Mirrored" goes
  dlg.OnEdit();
  EXPECT_EQ(dlg.m_list.size(), 2u);
  dlg.OnCancel();
  EXPECT_LT(Job().m_nCurRecord, Job().GetRecordCount());

  sheet.remove = 2;  // nothing listed: OK refused
  dlg.OnEdit();
  EXPECT_TRUE(dlg.m_list.empty());
  EXPECT_FALSE(dlg.OnOK());
  dlg.OnSelChange(0);
  EXPECT_LT(Job().m_nCurRecord, Job().GetRecordCount());
}

}  // namespace display_list_test
