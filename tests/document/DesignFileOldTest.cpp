// Design files of every version the program reads (tests/data/pcb, written by make_pcb_fixtures.py,
// a writer of its own): the same small design in each layout, lengths in the old unit before 8036.
// Every file must load to the same design, with the values the old unit converts to through
// millimetres with two decimals.
#include <filesystem>

#include "DocFixture.h"
#include "core/GridArr.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace design_file_old_test {

std::string FixturePath(const std::string& name) { return std::string(KYRAX_TEST_DATA_DIR) + "/pcb/" + name; }

struct Fixture {
  const char* file;
  int version;
  bool viewFields;      // view flags, draw mode, subnet mark and grid origin stored (8033 on)
  bool planes;          // planes stored (8035 on)
  bool textFields;      // free texts stored field by field (8034 on); before, default texts
  bool gridFlags;       // the grids' flags word stored (above 8036)
  const char* netName;  // the first plane's net name after loading: filled in above 200401 only
};

const Fixture kFixtures[] = {
    {"v8032.PCB", 8032, false, false, false, false, ""},
    {"v8033.PCB", 8033, true, false, false, false, ""},
    {"v8034.PCB", 8034, true, false, true, false, ""},
    {"v8035.PCB", 8035, true, true, true, false, ""},
    {"v8036.PCB", 8036, true, true, true, false, ""},
    {"v20040201.PCB", 20040201, true, true, true, true, "GND"},
    {"current.PCB", 20200708, true, true, true, true, "GND"},
};

class DesignFileOldTest : public DocTestBase {
 protected:
  // What every fixture holds, as the old unit converts: old 1000000 is 99.21875 mm, written
  // "99.22", so 9922000 units (an exact conversion would give 9921875).
  void ExpectDesign(const CKyraxDoc& doc, const Fixture& f, bool resaved) {
    EXPECT_EQ(doc.m_sizeBoard, CSize(9922000, 7838000));
    EXPECT_EQ(doc.m_ptScroll, CPoint(-496000, -397000));
    EXPECT_EQ(doc.m_nZoom, 30000);
    EXPECT_EQ(doc.m_strNetlistPath, "C:\\Designs\\Amp\\Amp.net");
    EXPECT_EQ(doc.m_aColors[2][5], 0x500025u);
    EXPECT_EQ(doc.m_aColors[3][30], 0x1E040u);
    EXPECT_EQ(doc.m_aColors[4][7], 0x600007u);
    EXPECT_EQ(doc.m_nSelFilter, 0x30000204u);
    EXPECT_TRUE(doc.m_bDrcActive);
    EXPECT_TRUE(doc.m_bPenstyle45);
    EXPECT_FALSE(doc.m_bTracksOfComps);
    EXPECT_TRUE(doc.m_bRatsnestActive);
    EXPECT_EQ(doc.m_nViewFlags, f.viewFields ? 0x14u : 0u);
    EXPECT_EQ(doc.m_nDrawMode, f.viewFields ? 15 : 13);
    EXPECT_EQ(doc.m_bSubnetMark, f.viewFields ? 0 : 1);
    EXPECT_EQ(doc.m_nGridOriginX, f.viewFields ? 122000 : 0);
    EXPECT_EQ(doc.m_nGridOriginY, f.viewFields ? 233000 : 0);
    EXPECT_EQ(doc.m_timeNetlist, 1000000000);
    EXPECT_EQ(doc.m_nSpare, 7);
    EXPECT_EQ(doc.m_nUnits, 2);
    EXPECT_EQ(doc.m_nEditTime, 3600000);
    EXPECT_EQ(doc.m_lfPinFont.lfHeight, 12);
    EXPECT_EQ(doc.m_lfPinFont.lfWeight, 700);
    EXPECT_EQ(doc.m_lfPinFont.GetFaceName(), "Courier New");
    EXPECT_EQ(doc.m_pPinFont.height, 12);
    EXPECT_EQ(doc.m_nPinInfoMode, 3);

    // The net-group block of the design comment.
    EXPECT_EQ(doc.m_aGroupMinSpace[2], 35000);
    EXPECT_EQ(doc.m_aGroupMinSpace[0] + doc.m_aGroupMinSpace[1] + doc.m_aGroupMinSpace[3], 0);
    ASSERT_EQ(doc.m_pNets->GetSize(), 2);
    EXPECT_EQ(doc.m_pNets->GetNet(1)->GetGroup(), 2);

    // Planes: 0.2 old inch units of 1/256000 inch each converted like every other length.
    ASSERT_EQ(doc.m_pPlanes.size(), f.planes ? 2u : 0u);
    if (f.planes) {
      const CPour& a = *doc.m_pPlanes[0];
      EXPECT_EQ(a.GetName(), "Plane Nr 1");
      EXPECT_EQ(a.GetNetName(), resaved ? "GND" : f.netName);
      EXPECT_EQ(a.GetNet(), 1);
      EXPECT_EQ(a.GetLayer(), 1);
      EXPECT_EQ(a.GetSeed(), CPoint(1984000, 1984000));
      EXPECT_EQ(a.GetPenWidth(), 30000);
      EXPECT_EQ(a.GetHatchGrid(), 60000);
      EXPECT_EQ(a.GetMinSpace(), 25000);
      ASSERT_EQ(a.GetOutline().size(), 5u);
      EXPECT_EQ(a.GetOutline()[1], CPoint(6945000, 1488000));
      const CPour& b = *doc.m_pPlanes[1];
      EXPECT_EQ(b.GetName(), "Bottom Pour");
      EXPECT_EQ(b.GetNet(), -1);
      EXPECT_EQ(b.GetNetName(), "");
      EXPECT_EQ(b.GetPenWidth(), 25000);
      EXPECT_EQ(b.GetHatchGrid(), 99000);
    }

    // The layer table's copy of the work layer (21 in the file) is the display set's.
    EXPECT_EQ(doc.m_pLayers->GetWorkLayer(), 1);
    EXPECT_EQ(doc.m_pLayers->GetLayerName(7), " 7 Layer 7");
    ASSERT_EQ(doc.m_aBoardOutline.size(), 5u);
    EXPECT_EQ(doc.m_aBoardOutline[2].GetPoint(), CPoint(9922000, 7838000));

    ASSERT_EQ(doc.m_pLines->GetSize(), 3);
    EXPECT_EQ(doc.m_pLines->GetPoint(1), CPoint(1984000, 992000));

    // The design's library: read after the components before 8034, named "Cache" whatever its
    // stored name, and checked: names unique, "VIA..." not on a shape becomes a via, a general
    // default added.
    const CShapeLib& lib = *doc.m_pCacheLib;
    EXPECT_EQ(lib.GetName(), "Cache");
    ASSERT_EQ(lib.GetShapeCount(), 1);
    EXPECT_EQ(lib.GetShapeName(0), "RES");
    EXPECT_EQ(lib.GetShape(0)->GetPadPos(1), CPoint(254000, 0));
    EXPECT_EQ(lib.GetPenWidth(1), 25000u);
    const CPadStackArray& ps = lib.GetPadStacks();
    ASSERT_EQ(ps.GetCount(), 4);
    EXPECT_EQ(ps.GetPadStackName(2), "VIA 0.6");
    EXPECT_TRUE(ps.IsVia(2));
    EXPECT_TRUE(ps.IsShapePad(1));
    EXPECT_EQ(ps.GetPadStackName(3), "CIR D=1.60 H=0.80");
    EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageGeneral), 3);
    EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageShape), 0);
    EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageVia), 2);

    const CComponentArray& comps = *doc.m_pComponents;
    ASSERT_EQ(comps.GetSize(), 1);
    EXPECT_EQ(comps.GetReference(0), "R1");
    EXPECT_EQ(comps.GetPos(0), CPoint(2540000, 2540000));
    EXPECT_EQ(comps.GetRotation(0), 90000);
    EXPECT_EQ(comps.GetGroup(0), 3);
    EXPECT_EQ(comps.GetComponent(0)->GetTextPos(0), CPoint(2540000, 2381000));
    EXPECT_EQ(comps.GetTextWidth(0), 25000);
    EXPECT_EQ(comps.GetTextHeight(0), 159000);
    EXPECT_FALSE(doc.m_bCompOffBoard);

    const CNet& gnd = *doc.m_pNets->GetNet(1);
    EXPECT_EQ(doc.m_pNets->GetNetName(0), "0");
    EXPECT_EQ(gnd.GetName(), "GND");
    ASSERT_EQ(gnd.GetPointCount(), 2);
    EXPECT_EQ(gnd.GetPointPos(1), CPoint(3969000, 2540000));
    EXPECT_EQ(gnd.GetMinSpace(), 20000);
    EXPECT_EQ(gnd.GetMaxWidth(), 248000);
    EXPECT_EQ(gnd.GetPinCount(), 1);  // R1 pin 1, rebuilt from the component
    const CNet& zero = *doc.m_pNets->GetNet(0);
    ASSERT_EQ(zero.GetPointCount(), 1);
    EXPECT_EQ(zero.GetPointPos(0), CPoint(2977000, 2977000));
    EXPECT_EQ(zero.GetPointPadStack(0), 2);

    double x = 0, y = 0;
    doc.m_pGrids->GetSnapStep(0, &x, &y);
    EXPECT_EQ(x, 99000.0);
    doc.m_pGrids->GetDisplayStep(2, &x, &y);
    EXPECT_EQ(y, 254000.0);
    // Grid 2 in the file: a read leaves the idle tool with its grid.
    EXPECT_EQ(doc.m_pGrids->GetCurGrid(), 0);

    ASSERT_EQ(doc.m_pOutputJobs->GetJobCount(), 1);
    const COutput& job = *doc.m_pOutputJobs->GetJob(0);
    EXPECT_EQ(job.m_nOffsetX, 99000);
    EXPECT_EQ(job.m_nOffsetY, -198000);
    EXPECT_EQ(job.m_strPrinter, "Office");
    ASSERT_EQ(doc.m_pDisplaySets->GetJobCount(), 1);
    EXPECT_EQ(doc.m_pDisplaySets->GetJob(0)->m_strDevice, "DISPLAY");
    EXPECT_EQ(doc.GetCurLayer(), 1);

    ASSERT_EQ(doc.m_pTexts->GetSize(), 1);
    const CKyraxText& text = *doc.m_pTexts->GetText(0);
    if (f.textFields) {
      EXPECT_EQ(text.GetText(), "AMP 1");
      EXPECT_EQ(text.GetPos(), CPoint(1270000, 635000));
      EXPECT_EQ(text.GetWidth(), 127000);
      EXPECT_EQ(text.GetHeight(), 254000);
    } else {
      EXPECT_EQ(text.GetText(), CKyraxText().GetText());
      EXPECT_EQ(text.GetLayer(), CKyraxText::kDefaultLayer);
    }
  }
};

TEST_F(DesignFileOldTest, EveryVersionLoadsToTheSameConvertedDesign) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(FixturePath(f.file))));
    EXPECT_EQ(doc->m_nLoadedVersion, f.version);
    ExpectDesign(*doc, f, false);
    EXPECT_FALSE(doc->IsModified());
  }
  // Sound files read without a word.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(DesignFileOldTest, EveryVersionSavedAsTheCurrentOneReadsBackTheSame) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(FixturePath(f.file))));
    const std::string path = (TestDir() / (std::string("saved_") + f.file)).string();
    ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));

    auto reopened = MakeDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(path)));
    EXPECT_EQ(reopened->m_nLoadedVersion, kDesignVersionCurrent);
    ExpectDesign(*reopened, f, true);
  }
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

// Old pen widths are converted first and rounded to 0.001 mm after: old 5085 is 0.5045 mm, so
// "0.50". Rounding first would take 5085 for units (0.05085 mm, "0.051"), and 5100 old units
// then convert to 0.506 mm, "0.51".
TEST_F(DesignFileOldTest, OldPenWidthsAreConvertedBeforeTheyAreRounded) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(FixturePath(f.file))));
    const CDrawRecArray& lines = *doc->m_pLines;
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines.GetPenWidth(lines.GetPen(1)), 50000u);
    const CNet& gnd = *doc->m_pNets->GetNet(1);
    ASSERT_EQ(gnd.GetPointCount(), 2);
    EXPECT_EQ(gnd.GetPointPenWidth(1), 50000);
  }
}

// The plane array may name one plane again (a back reference): the plane is kept once, at its first
// position, and named from the last position down, so a short name takes the number of the last
// position it stands at. The old unit is converted once per plane, not once per position.
TEST_F(DesignFileOldTest, APlaneNamedTwiceInThePlaneArrayIsKeptOnce) {
  for (const char* file : {"planes_repeated_v8035.PCB", "planes_repeated.PCB"}) {
    SCOPED_TRACE(file);
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(FixturePath(file))));
    ASSERT_EQ(doc->m_pPlanes.size(), 2u);
    EXPECT_EQ(doc->m_pPlanes[0]->GetName(), "Plane Nr 3");
    ASSERT_EQ(doc->m_pPlanes[0]->GetOutline().size(), 5u);
    EXPECT_EQ(doc->m_pPlanes[0]->GetOutline()[1], CPoint(6945000, 1488000));
    EXPECT_EQ(doc->m_pPlanes[0]->GetSeed(), CPoint(1984000, 1984000));
    EXPECT_EQ(doc->m_pPlanes[1]->GetName(), "Bottom Pour");

    const std::string path = (TestDir() / (std::string("saved_") + file)).string();
    ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
    auto reopened = MakeDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(path)));
    ASSERT_EQ(reopened->m_pPlanes.size(), 2u);
    EXPECT_EQ(reopened->m_pPlanes[0]->GetName(), "Plane Nr 3");
    EXPECT_EQ(reopened->m_pPlanes[0]->GetOutline()[1], CPoint(6945000, 1488000));
  }
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

// The header of a settled current file, written by the other writer, is what the program writes.
TEST_F(DesignFileOldTest, TheWriterGivesTheHeaderOfTheIndependentWriter) {
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(FixturePath("current.PCB"))));
  const std::string header = ReadText(FixturePath("current_header.bin"));
  ASSERT_GT(header.size(), 400u);
  const std::vector<uint8_t> saved = doc->StoreDesign();
  ASSERT_GE(saved.size(), header.size());
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
}

}  // namespace design_file_old_test
