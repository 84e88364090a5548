// Design Configuration: display sets listed and edited in place, grid texts in two units on a
// copy of the grids, layers enabled and disabled with the display sets following.
#include "dialogs/DesignConfig.h"

#include <gtest/gtest.h>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"

namespace design_config_test {

class DesignConfigTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  COutput& Sets() { return *doc->m_pDisplaySets->GetJob(doc->m_pDisplaySets->GetCurJob()); }
  // Leaves only the working set and the named sets.
  void SetNames(const std::vector<std::string>& names) {
    Sets().m_aRecords.resize(1);
    for (const std::string& n : names) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = n;
      Sets().m_aRecords.push_back(std::move(rec));
    }
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(DesignConfigTest, DisplayPageListsSetsAfterTheWorkingSetAndDeletesTheCurrentOne) {
  SetNames({"Top", "Bottom"});
  Sets().m_nCurRecord = 0;
  CConfigDisplay page;
  page.SetDoc(doc.get());
  EXPECT_EQ(Sets().m_nCurRecord, 1);  // raised past the working set
  page.FillList();
  EXPECT_EQ(page.m_list, (std::vector<std::string>{"Top", "Bottom"}));
  EXPECT_EQ(page.m_nSel, 0);

  page.OnSelChange(1);
  EXPECT_EQ(Sets().m_nCurRecord, 2);
  shell.answers = {IDNO, IDYES, IDYES};
  EXPECT_FALSE(page.OnDelete());  // the user said no
  EXPECT_EQ(page.m_list, (std::vector<std::string>{"Top", "Bottom"}));
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back().text, "Delete the display set \"Bottom\"?");
  EXPECT_FALSE(doc->IsModified());
  page.OnDelete();  // the last listed set while current: the previous one becomes current
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(page.m_list, (std::vector<std::string>{"Top"}));
  EXPECT_EQ(Sets().m_nCurRecord, 1);
  page.OnDelete();
  EXPECT_TRUE(page.m_list.empty());
  EXPECT_EQ(Sets().m_nCurRecord, 0);
  EXPECT_EQ(Sets().GetRecordCount(), 1);  // the working set stays
  EXPECT_FALSE(page.CanEdit());
  page.OnDelete();
  EXPECT_EQ(Sets().GetRecordCount(), 1);

  // A new set the editor was cancelled on goes again; one it took stays.
  int edits = 0;
  EXPECT_FALSE(page.OnAdd([&] {
    ++edits;
    EXPECT_EQ(Sets().GetRecordCount(), 2);  // the editor works on the new set
    EXPECT_EQ(Sets().m_nCurRecord, 1);
    return false;
  }));
  EXPECT_EQ(Sets().GetRecordCount(), 1);
  EXPECT_EQ(Sets().m_nCurRecord, 0);
  EXPECT_TRUE(page.m_list.empty());
  EXPECT_TRUE(page.OnAdd([&] { return ++edits > 0; }));
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(Sets().GetRecordCount(), 2);
  EXPECT_EQ(Sets().m_nCurRecord, 1);
  EXPECT_EQ(Sets().GetRecord(1)->m_nColor, 1);
  EXPECT_EQ(page.m_nSel, 0);
  EXPECT_TRUE(page.CanEdit());
}

TEST_F(DesignConfigTest, SheetRestoresTheCurrentSetOnlyWhileItExistsAndCopiesGridsOnlyOnOk) {
  SetNames({"A", "B", "C"});
  Sets().m_nCurRecord = 3;
  CGridArr grids;
  grids.Copy(doc->GetGrids());
  {
    CDesignConfig sheet(*doc, grids, CDesignConfig::kPageGrid);
    sheet.Begin();
    sheet.m_grid.m_nMode[0] = 2;
    sheet.m_display.OnAdd({});
    shell.answers = {IDYES};
    sheet.m_display.OnSelChange(0);
    ASSERT_TRUE(sheet.m_display.OnDelete());
    sheet.End(false);  // both taken back
  }
  EXPECT_EQ(grids.GetDisplayMode(0), doc->GetGrids().GetDisplayMode(0));
  ASSERT_EQ(Sets().GetRecordCount(), 4);
  EXPECT_EQ(Sets().GetRecord(1)->m_strName, "A");
  EXPECT_EQ(Sets().GetRecord(3)->m_strName, "C");
  {
    CDesignConfig sheet(*doc, grids, CDesignConfig::kPageGrid);
    sheet.Begin();
    sheet.m_display.OnAdd({});
    sheet.End(true);
  }
  EXPECT_EQ(Sets().GetRecordCount(), 5);
  {
    CDesignConfig sheet(*doc, grids, CDesignConfig::kPageGrid);
    sheet.Begin();
    sheet.m_grid.m_nMode[0] = 2;
    sheet.m_grid.m_bSnap[1] = 1;
    sheet.End(true);
  }
  EXPECT_EQ(grids.GetDisplayMode(0), 2);
  EXPECT_TRUE(grids.GetSnap(1));
}

TEST_F(DesignConfigTest, GridFieldsAgreeAfterLeavingAndKeepExactValuesWhenPassedThrough) {
  CGridArr src;
  src.SetDisplayStep(0, 1000.0, 2000.0);
  src.SetSnapStep(2, 1234.56789, 3000.0);  // more precision than the eight decimals shown
  CConfigGrid page;
  page.SetGridArr(src);
  using G = CConfigGrid;
  EXPECT_EQ(page.Text(0, G::kDisplay, G::kX, G::kMm), "0.01 mm.");

  page.Text(0, G::kDisplay, G::kX, G::kInch) = "0.05";
  page.OnKillFocus(0, G::kDisplay, G::kX, G::kInch);
  EXPECT_EQ(page.Text(0, G::kDisplay, G::kX, G::kMm), "1.27 mm.");
  EXPECT_EQ(page.Text(0, G::kDisplay, G::kX, G::kInch), "0.05 inch");
  EXPECT_EQ(page.Text(0, G::kDisplay, G::kY, G::kMm), "0.02 mm.");
  double x = 0, y = 0;
  page.m_grids.GetDisplayStep(0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 127000.0);
  EXPECT_DOUBLE_EQ(y, 2000.0);

  // Passing through the snap X mm field of the Text grid without typing.
  page.OnKillFocus(2, G::kSnap, G::kX, G::kMm);
  page.m_grids.GetSnapStep(2, &x, &y);
  EXPECT_DOUBLE_EQ(x, 1234.56789);

  // A step below one unit is one unit.
  page.Text(1, G::kSnap, G::kY, G::kMm) = "0.000001";
  page.OnKillFocus(1, G::kSnap, G::kY, G::kMm);
  page.m_grids.GetSnapStep(1, &x, &y);
  EXPECT_DOUBLE_EQ(y, 1.0);
  EXPECT_EQ(page.Text(1, G::kSnap, G::kY, G::kMm), "0.00001 mm.");
  EXPECT_EQ(page.Check(), "");
}

// A text that holds no step is kept as typed and stores nothing; OK is told which field it is.
TEST_F(DesignConfigTest, GridFieldsKeepABadTextAndNameIt) {
  using G = CConfigGrid;
  const struct {
    const char* text;
    bool length;  // out of range: the range is named; else the text is no length at all
  } bad[] = {{"abc", false}, {"x", false}, {"0,5", false}, {"2 cm", false},
             {"0", true},    {"-1", true}, {"1e30", true}, {"1e400", true}};
  for (const auto& [text, length] : bad) {
    CGridArr src;
    src.SetSnapStep(1, 2540.0, 5080.0);
    CConfigGrid page;
    page.SetGridArr(src);
    page.Text(1, G::kSnap, G::kY, G::kMm) = text;
    page.OnKillFocus(1, G::kSnap, G::kY, G::kMm);
    double x = 0, y = 0;
    page.m_grids.GetSnapStep(1, &x, &y);
    EXPECT_DOUBLE_EQ(y, 5080.0) << text;
    EXPECT_EQ(page.Text(1, G::kSnap, G::kY, G::kMm), text);
    EXPECT_EQ(page.Check(), length ? std::string("Block Snap Y (mm) must lie above 0.000 mm, up to 10000.000 mm.")
                                   : "Block Snap Y (mm): \"" + std::string(text) + "\" is not a length. " +
                                         (std::string(text).find(',') != std::string::npos ? kLengthCommaHint : kLengthHint))
        << text;
  }
  CGridArr src;
  CConfigGrid page;
  page.SetGridArr(src);
  page.Text(0, G::kDisplay, G::kX, G::kMm) = "100 mils";
  page.OnKillFocus(0, G::kDisplay, G::kX, G::kMm);
  double x = 0, y = 0;
  page.m_grids.GetDisplayStep(0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 254000.0);
  EXPECT_EQ(page.Text(0, G::kDisplay, G::kX, G::kMm), "2.54 mm.");
}

class DesignConfigLayersTest : public DesignConfigTest {
 protected:
  CLayerArray& Layers() { return doc->GetLayerArray(); }
  int Find(const std::vector<std::string>& list, int layer) {
    for (size_t i = 0; i < list.size(); ++i)
      if (page.LayerOf(list[i]) == layer) return static_cast<int>(i);
    return -1;
  }
  CConfigLayers page;
};

TEST_F(DesignConfigLayersTest, AllEnabledListsEveryLayerInNumberOrder) {
  page.SetDoc(doc.get());
  page.Fill();
  EXPECT_TRUE(page.m_disabled.empty());
  ASSERT_EQ(page.m_enabled.size(), 31u);
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(page.LayerOf(page.m_enabled[static_cast<size_t>(i)]), i);
    EXPECT_EQ(page.m_enabled[static_cast<size_t>(i)], std::string(11, ' ') + Layers().GetLayerName(i));
  }
}

TEST_F(DesignConfigLayersTest, DisablingALayerInUseAsksAndCancelKeepsIt) {
  doc->m_pLines->StartPolyline(0, 0, 1000, 0, 21, 0, 0);
  doc->CountLayerUse();
  page.SetDoc(doc.get());
  page.Fill();
  const int at = Find(page.m_enabled, 21);
  shell.answers = {IDCANCEL};
  EXPECT_FALSE(page.Disable(at));
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(page.m_enabled.size(), 31u);
  shell.answers = {IDOK};
  EXPECT_TRUE(page.Disable(at));
  EXPECT_EQ(Find(page.m_disabled, 21), 0);
  EXPECT_TRUE(page.Disable(Find(page.m_enabled, 5)));  // unused: no question
  EXPECT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(page.m_nSelDisabled, 1);  // the last entry, sorted: " 5 ..." before "21 ..."
  page.Enable(Find(page.m_disabled, 5));
  EXPECT_EQ(Find(page.m_enabled, 5), 5);
}

TEST_F(DesignConfigLayersTest, ApplyWritesFlagsAndEmptiesSlotsOfDisabledLayers) {
  SetNames({"Set"});
  COutputRec& rec = *Sets().GetRecord(1);
  rec.m_aLayers = {};
  rec.m_aLayers[0] = 21;
  rec.m_aLayers[1] = 3;
  rec.m_aLayers[2] = 21;
  rec.m_nWorkLayer = 21;
  Layers().SetLayerVisible(4, false);
  page.SetDoc(doc.get());
  page.Fill();
  page.Disable(Find(page.m_enabled, 21));
  ASSERT_TRUE(page.OnApply());
  EXPECT_FALSE(Layers().IsLayerEnabled(21));
  EXPECT_FALSE(Layers().IsLayerVisible(21));
  EXPECT_TRUE(Layers().IsLayerVisible(4));  // enabled layers become visible
  EXPECT_EQ(rec.m_aLayers[0], 0);
  EXPECT_EQ(rec.m_aLayers[1], 3);
  EXPECT_EQ(rec.m_aLayers[2], 0);
  EXPECT_EQ(rec.m_nWorkLayer, 3);  // the first kept slot

  // Everything disabled: a message, the design unchanged, the page stays.
  while (!page.m_enabled.empty()) page.Disable(0);
  EXPECT_FALSE(page.OnApply());
  EXPECT_TRUE(Layers().IsLayerEnabled(4));
  EXPECT_EQ(shell.messages.back().text, "All Layers are Disabled. Please Enable at least one Layer.");
}

}  // namespace design_config_test
