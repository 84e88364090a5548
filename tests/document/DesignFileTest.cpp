// The design file of the current version: writing, reading it back, the net-group block of the
// design comment, plane names, the check of the design's padstacks, template loads, refused files
// and the repairs of damaged values.
#include <algorithm>
#include <iterator>
#include <filesystem>

#include "DocFixture.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace design_file_test {

constexpr uint16_t Line(int pen, int layer) { return static_cast<uint16_t>(pen | (layer << 4)); }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<CPour> MakePlane(int net, const std::string& name, int layer) {
  auto plane = std::make_unique<CPour>(net, layer, 300000, 300000, CPour::kFillSolid, 30000, 60000, 45000);
  plane->SetName(name);
  plane->Outline() = {{100000, 100000}, {900000, 100000}, {900000, 700000}, {100000, 700000}, {100000, 100000}};
  return plane;
}

class DesignFileTest : public DocTestBase {
 protected:
  // A design with something in every collection and every header field away from its default.
  std::unique_ptr<CKyraxDoc> MakeFullDesign() {
    auto doc = MakeDoc();
    CKyraxDoc& d = *doc;
    d.SetBoardRect(0, 0, 10000000, 8000000);
    d.m_ptScroll = CPoint(-100000, -200000);
    d.m_nZoom = 5000;
    d.m_strNetlistPath = "C:\\Work\\Mixed Case\\Amp.Net";
    d.m_nSelFilter = 0x30000604;
    d.m_bDrcActive = true;
    d.m_bPenstyle45 = true;
    d.m_bTracksOfComps = false;
    d.m_bRatsnestActive = true;
    d.m_nViewFlags = 0x24;
    d.m_nDrawMode = 15;
    d.m_bSubnetMark = 0;
    d.m_nGridOriginX = 127000;
    d.m_nGridOriginY = 254000;
    d.m_timeNetlist = 5000000000;  // past 2038: the 64-bit time form
    d.m_nSpare = 9;
    d.m_nUnits = 0;
    d.m_nEditTime = 240000;
    d.m_nPinInfoMode = 5;
    d.m_lfPinFont.lfHeight = -13;
    d.m_lfPinFont.SetFaceName("Tahoma");
    d.m_aColors[2][3] = 0x123456;
    d.m_aColors[3][22] = 0x654321;
    d.m_aColors[4][30] = 0xABCDEF;

    CShapeLib& lib = *d.m_pCacheLib;
    CPadStackArray& ps = lib.GetPadStacks();
    const int tht = ps.AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                                   CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    const int via = ps.AddPadStack("VIA 0.6", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5), MmToUnits(0.6), 0,
                                   CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
    ps.AddPadStack("SMD 1x2", 4, CPadStackArray::RectFromMm(-0.5, -1, 0.5, 1), 0, 1, CPadStack::kUsageGeneral,
                   CPadStack::kTypeBitsSmt);
    const int shape = lib.AddShape("RES").value();
    lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(tht), 0);
    lib.AddShapePad(shape, 254000, 0, static_cast<uint16_t>(tht), 0);
    lib.AddShapeLine(shape, -50000, -50000, Line(0, 21));
    lib.AddShapeLine(shape, 300000, -50000, Line(1, 21));
    lib.UpdateShapeRect(shape);

    CComponentArray& comps = *d.m_pComponents;
    for (int i = 0; i < 2; ++i) {
      comps.AddNewWithShape(shape);
      comps.SetPos(i, 2000000 + 1000000 * i, 3000000);
      comps.SetText(i, 0, "R" + std::to_string(i + 1));
      comps.SetText(i, 1, "10k");
    }
    comps.SetRotation(1, 90000);
    comps.SetGroup(1, 7);

    CNetArray& nets = *d.m_pNets;
    const int gnd = nets.AddNet("GND");
    const int vcc = nets.AddNet("VCC");
    comps.RebuildNetPins();  // gives every component its list of pad nets
    comps.SetPadNet(0, 0, gnd);
    comps.SetPadNet(1, 0, gnd);
    comps.SetPadNet(0, 1, vcc);
    CNet& g = *nets.GetNet(gnd);
    g.SetPenTable({0, 30000});
    g.AddTrackPoint(2000000, 3000000, 1, 0);
    g.AddTrackPoint(3000000, 3000000, 1, 1);
    g.SetGroup(3);
    CNet& v = *nets.GetNet(vcc);
    v.AddTrackPoint(2254000, 3000000, 2, 0);
    v.AddTrackPoint(2254000, 4000000, 2, 1);
    nets.GetNet(0)->AddVia(5000000, 5000000, via, 0, false);
    d.m_aGroupMinSpace[3] = 25000;

    d.m_pLines->StartPolyline(100000, 100000, 900000, 100000, 21, 1, 0);
    d.m_pLines->AddPoint(900000, 700000, 21, 1, 0);

    d.m_pGrids->SetSnapStep(1, 63500, 63500);
    d.m_pGrids->SetCurGrid(1);

    CKyraxText text;
    text.SetText("REV A");
    text.SetPos(CPoint(500000, 600000));
    text.SetLayer(21);
    d.m_pTexts->AddText(&text);

    d.m_pPlanes.push_back(MakePlane(gnd, "Plane 1 - Signal Top", 1));
    d.m_pPlanes.back()->SetNetName("GND");
    d.m_pPlanes.push_back(MakePlane(-1, "Keep out", 2));

    // What a design holds once it was opened: outline rectangles, pins of the nets, net boxes,
    // pen tables gathered in net 0 (named "0"), checked padstacks, nothing selected.
    comps.UpdateAllRects();
    comps.RebuildNetPins();
    nets.CollectPensInNet0();
    nets.GetNet(0)->SetName("0");
    nets.CalcBoundingBoxes();
    d.CheckCachePadStacks(lib);
    d.m_pTexts->SelectAll(false);
    d.m_pLines->SelectAll(false);
    return doc;
  }

  // The design read from bytes into a new document.
  std::unique_ptr<CKyraxDoc> Load(std::vector<uint8_t> bytes) {
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->LoadDesignBytes(std::move(bytes), "test"));
    return doc;
  }

  // A current file with the header value at `offset` (bytes from the start) replaced.
  static void PatchInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  }
};

// ---------------------------------------------------------------------------------------------
// Writing and reading back

TEST_F(DesignFileTest, TheShiftKeyOfSaveAndOpenKeepsGraphicLinesAsDrawn) {
  // A straight run: its middle point is what the clean-up removes.
  const std::filesystem::path path = TestDir() / "lines.PCB";
  auto doc = MakeDoc();
  doc->m_pLines->StartPolyline(0, 0, 100000, 0, 21, 1, 0);
  doc->m_pLines->AddPoint(200000, 0, 21, 1, 0);
  ASSERT_EQ(doc->m_pLines->GetSize(), 3);
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string()), true));
  EXPECT_EQ(doc->m_pLines->GetSize(), 3);

  for (bool shift : {true, false}) {
    auto reopened = MakeDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(path.string()), shift));
    EXPECT_EQ(reopened->m_pLines->GetSize(), shift ? 3 : 2) << shift;
  }
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string()), false));
  EXPECT_EQ(doc->m_pLines->GetSize(), 2);
}

TEST_F(DesignFileTest, SaveLoadSaveOfAFullDesignIsByteIdentical) {
  auto doc = MakeFullDesign();
  const std::filesystem::path first = TestDir() / "first.PCB";
  const std::filesystem::path second = TestDir() / "second.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(first.string())));

  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(first.string())));
  ASSERT_TRUE(reopened->OnSaveDocument(PathName::FromDesktop(second.string())));
  const std::vector<uint8_t> a = ReadBytes(first);
  const std::vector<uint8_t> b = ReadBytes(second);
  ASSERT_GT(a.size(), 1000u);
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  EXPECT_TRUE(a == b) << "first difference at byte " << (diff.first - a.begin());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});

  // And the design read back is the one written.
  const CKyraxDoc& r = *reopened;
  EXPECT_EQ(r.m_strNetlistPath, "C:\\Work\\Mixed Case\\Amp.Net");  // as given, letter case and all
  EXPECT_EQ(r.m_timeNetlist, 5000000000);
  EXPECT_EQ(r.m_lfPinFont, doc->m_lfPinFont);
  EXPECT_EQ(r.m_nGridOriginY, 254000);
  EXPECT_EQ(r.m_aColors[4][30], 0xABCDEFu);
  EXPECT_EQ(r.m_pComponents->GetRotation(1), 90000);
  EXPECT_EQ(r.m_pNets->GetNet(1)->GetGroup(), 3);
  EXPECT_EQ(r.m_aGroupMinSpace[3], 25000);
  EXPECT_EQ(r.m_pGrids->GetCurGrid(), 0);  // the idle tool's, as every read leaves it
  EXPECT_EQ(r.m_pTexts->GetText(0)->GetText(), "REV A");
  ASSERT_EQ(r.m_pPlanes.size(), 2u);
  EXPECT_EQ(r.m_pPlanes[1]->GetName(), "Keep out");
}

TEST_F(DesignFileTest, WritingLeavesTheDesignInMemoryAsItWas) {
  auto doc = MakeFullDesign();
  CKyraxDoc& d = *doc;
  d.m_pPlanes[1]->SetName("K");                 // written as "Plane Nr 2"
  d.m_pPlanes[0]->SetNetName("");               // written with the name of its net
  d.m_pNets->GetNet(1)->SetPenWidth(1, 30004);  // written rounded to 0.001 mm
  CPadStackArray& ps = d.m_pCacheLib->GetPadStacks();
  ps.GetPadStack(ps.FindPadStack("Dummy"))->SetName("Marker");  // written with a "Dummy" added
  d.m_pCacheLib->AddShapeLine(0, 400000, 0, Line(0, 21));       // a trailing move, which reading drops
  d.m_strNetGroupInfo = "a comment of its own";
  d.m_nLoadedVersion = 8035;
  const int padStacks = d.m_pCacheLib->GetPadStacks().GetCount();
  const int shapeLines = d.m_pCacheLib->GetShape(0)->GetLineCount();

  const std::vector<uint8_t> first = d.StoreDesign();
  const std::vector<uint8_t> second = d.StoreDesign();
  EXPECT_EQ(first, second);
  EXPECT_EQ(d.m_pPlanes[1]->GetName(), "K");
  EXPECT_EQ(d.m_pPlanes[0]->GetNetName(), "");
  EXPECT_EQ(d.m_pNets->GetNet(1)->GetPenWidth(1), 30004);
  EXPECT_EQ(d.m_pCacheLib->GetPadStacks().GetCount(), padStacks);
  EXPECT_EQ(d.m_pCacheLib->GetShape(0)->GetLineCount(), shapeLines);
  EXPECT_EQ(d.m_strNetGroupInfo, "a comment of its own");
  EXPECT_EQ(d.m_nLoadedVersion, 8035);

  // The file got what the form asks for, so that reading it changes nothing more.
  auto r = Load(first);
  EXPECT_EQ(r->m_pPlanes[1]->GetName(), "Plane Nr 2");
  EXPECT_EQ(r->m_pPlanes[0]->GetNetName(), "GND");
  EXPECT_EQ(r->m_pNets->GetNet(1)->GetPenWidth(1), 30000);
  EXPECT_EQ(r->m_pCacheLib->GetPadStacks().FindPadStack("Dummy"), padStacks);
  EXPECT_EQ(r->m_pCacheLib->GetShape(0)->GetLineCount(), shapeLines - 1);
  EXPECT_EQ(r->StoreDesign(), first);
}

// ---------------------------------------------------------------------------------------------
// The net-group block

TEST_F(DesignFileTest, NetGroupBlockListsClearancesAndGroupedNets) {
  auto doc = MakeFullDesign();
  doc->m_aGroupMinSpace[0] = 20000;
  doc->m_aGroupMinSpace[255] = 25400;
  doc->m_pNets->GetNet(2)->SetGroup(255);
  EXPECT_EQ(doc->BuildNetGroupInfo(),
            "\n<NetGroupInfo>\n"
            "  <MinSpace 0, 0.20/>\n  <MinSpace 3, 0.25/>\n  <MinSpace 255, 0.25/>\n"
            "  <NetGroup 1, 3/>\n  <NetGroup 2, 255/>\n"
            "</NetGroupInfo>\n");

  // Two decimals of a millimetre: 0.254 mm comes back as 0.25 mm.
  auto r = Load(doc->StoreDesign());
  EXPECT_EQ(r->m_aGroupMinSpace[255], 25000);
  EXPECT_EQ(r->m_aGroupMinSpace[0], 20000);
  EXPECT_EQ(r->m_pNets->GetNet(2)->GetGroup(), 255);
  EXPECT_EQ(r->m_aGroupNames[255], "Group256");

  // Nothing grouped: no block at all.
  auto empty = MakeDoc();
  EXPECT_EQ(empty->BuildNetGroupInfo(), "");
}

TEST_F(DesignFileTest, NetGroupParsingKeepsWhatFitsAndResetsTheRest) {
  auto doc = MakeFullDesign();
  struct Case {
    const char* text;
    int group3;     // clearance of group 3 after parsing
    int net1Group;  // group of net 1 after parsing
  } cases[] = {
      {"<NetGroupInfo>\n  <MinSpace 3, 0.3/>\n  <NetGroup 1, 4/>\n</NetGroupInfo>", 30000, 4},
      {"<MinSpace   3 ,  1.27  />", 127000, 0},
      // Entries past the 256 groups or the net list are left out.
      {"<MinSpace 256, 1/><MinSpace -1, 1/><NetGroup 99, 1/><NetGroup 1, 256/>", 0, 0},
      {"<MinSpace 3, -0.5/>", 0, 0},
      {"<MinSpace 3 0.5/><NetGroup 1, 2", 0, 0},  // no comma; no end
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    doc->m_aGroupMinSpace.fill(777);
    doc->m_pNets->GetNet(1)->SetGroup(9);
    doc->ParseNetGroupInfo(c.text);
    EXPECT_EQ(doc->m_aGroupMinSpace[3], c.group3);
    EXPECT_EQ(doc->m_aGroupMinSpace[0], 0);
    EXPECT_EQ(doc->m_pNets->GetNet(1)->GetGroup(), c.net1Group);
    EXPECT_EQ(doc->m_aGroupNames[0], "Group1");
  }
}

TEST_F(DesignFileTest, ADesignCommentWithoutItsEndGivesNoGroups) {
  auto doc = MakeFullDesign();
  std::vector<uint8_t> bytes = doc->StoreDesign();
  // The comment is the second string of the header; cut its closing tag.
  const std::string close = "</NetGroupInfo>";
  auto at = std::search(bytes.begin(), bytes.end(), close.begin(), close.end());
  ASSERT_NE(at, bytes.end());
  std::fill(at, at + static_cast<std::ptrdiff_t>(close.size()), static_cast<uint8_t>('x'));
  auto r = Load(bytes);
  EXPECT_EQ(r->m_aGroupMinSpace[3], 0);
  EXPECT_EQ(r->m_pNets->GetNet(1)->GetGroup(), 0);
}

// ---------------------------------------------------------------------------------------------
// Planes

TEST_F(DesignFileTest, PlanesAreWrittenWithNamesAndTheirNetsNames) {
  auto doc = MakeFullDesign();
  doc->m_pPlanes.push_back(MakePlane(2, "X", 2));  // third position, one character
  doc->m_pPlanes.push_back(MakePlane(7, "", 2));   // a net that does not exist
  auto r = Load(doc->StoreDesign());
  ASSERT_EQ(r->m_pPlanes.size(), 4u);
  EXPECT_EQ(r->m_pPlanes[2]->GetName(), "Plane Nr 3");
  EXPECT_EQ(r->m_pPlanes[2]->GetNetName(), "VCC");
  EXPECT_EQ(r->m_pPlanes[3]->GetName(), "Plane Nr 4");
  // A net index past the net list would be used as an index: the plane loses it, with a note.
  EXPECT_EQ(r->m_pPlanes[3]->GetNet(), -1);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("planes named a net that does not exist"), std::string::npos);
}

TEST_F(DesignFileTest, ConvertOldPlaneUnitsTakesEveryLengthThroughTwoDecimalsOfAMillimetre) {
  auto doc = MakeDoc();
  doc->m_pPlanes.push_back(MakePlane(-1, "P1", 1));
  CPour& p = *doc->m_pPlanes.back();
  p.SetMinSpace(2500);
  p.SetPenWidth(3000);
  p.SetHatchGrid(6000);
  p.SetSeed(CPoint(100000, -100000));
  p.Outline() = {{1000000, 0}, {0, 790000}};
  doc->ConvertOldPlaneUnits();
  EXPECT_EQ(p.GetMinSpace(), 25000);  // an exact conversion would give 24805
  EXPECT_EQ(p.GetPenWidth(), 30000);
  EXPECT_EQ(p.GetHatchGrid(), 60000);
  EXPECT_EQ(p.GetSeed(), CPoint(992000, -992000));
  EXPECT_EQ(p.GetOutline(), (std::vector<CPoint>{{9922000, 0}, {0, 7838000}}));
}

// ---------------------------------------------------------------------------------------------
// The padstacks of the design's library

TEST_F(DesignFileTest, PadstackCheckRepairsNamesUsageAndDefaults) {
  auto doc = MakeDoc();
  CShapeLib& lib = *doc->m_pCacheLib;
  CPadStackArray& ps = lib.GetPadStacks();
  ps.RemoveAll();
  const CRect r = CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5);
  ps.AddPadStack("via 0.6", 1, r, 60000, 0, CPadStack::kUsageGeneral, 16);  // 0: on a shape
  ps.AddPadStack("Via 0.8", 1, r, 80000, 0, CPadStack::kUsageGeneral, 16);  // 1: only under vias
  ps.AddPadStack("P1", 1, r, 80000, 0, CPadStack::kUsageGeneral, 16);       // 2: on a shape and a via
  ps.AddPadStack("P1", 1, r, 80000, 0, CPadStack::kUsageVia, 16);           // 3: the same name
  ps.AddPadStack("Dummy", 0, r, 0, 0, CPadStack::kUsageGeneral, 0);         // 4
  const int shape = lib.AddShape("S").value();
  lib.AddShapePad(shape, 0, 0, 0, 0);
  lib.AddShapePad(shape, 100000, 0, 2, 0);
  doc->m_pNets->GetNet(0)->AddVia(0, 0, 1, 0, false);
  doc->m_pNets->GetNet(0)->AddVia(200000, 0, 2, 0, false);

  doc->CheckCachePadStacks(lib);

  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"VIA in SHAPE!!"});
  EXPECT_TRUE(ps.IsShapePad(0));
  EXPECT_TRUE(ps.IsVia(1));
  EXPECT_TRUE(ps.IsShapePad(2));
  // The first of two equal names gives way.
  EXPECT_EQ(ps.GetPadStackName(2), "P1__A");
  EXPECT_EQ(ps.GetPadStackName(3), "P1");
  EXPECT_TRUE(ps.IsGeneralPad(3));  // not on a shape and not named VIA...: a general pad
  EXPECT_TRUE(ps.IsShapePad(4));    // "Dummy"
  // The via on the shape's padstack got a copy of its own, a general pad.
  const int own = doc->m_pNets->GetNet(0)->GetPointPadStack(1);
  ASSERT_EQ(own, 5);
  EXPECT_EQ(ps.GetPadStackName(own), "P1__B");
  EXPECT_TRUE(ps.IsGeneralPad(own));
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointPadStack(0), 1);
  // Every usage has a default of that usage; general and shape ones existed.
  EXPECT_TRUE(ps.IsGeneralPad(ps.GetDefaultPadStack(CPadStack::kUsageGeneral)));
  EXPECT_TRUE(ps.IsShapePad(ps.GetDefaultPadStack(CPadStack::kUsageShape)));
  EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageVia), 1);
  EXPECT_EQ(ps.GetCount(), 6);
}

TEST_F(DesignFileTest, PadstackCheckAddsTheMissingDefaults) {
  auto doc = MakeDoc();
  CShapeLib& lib = *doc->m_pCacheLib;
  lib.GetPadStacks().RemoveAll();
  doc->CheckCachePadStacks(lib);
  const CPadStackArray& ps = lib.GetPadStacks();
  ASSERT_EQ(ps.GetCount(), 3);
  const int general = ps.GetDefaultPadStack(CPadStack::kUsageGeneral);
  const int shape = ps.GetDefaultPadStack(CPadStack::kUsageShape);
  const int via = ps.GetDefaultPadStack(CPadStack::kUsageVia);
  EXPECT_EQ(ps.GetPadStackName(general), "CIR D=1.60 H=0.80");
  EXPECT_TRUE(ps.IsShapePad(shape));
  EXPECT_EQ(ps.GetPadStackName(shape), "CIR D=1.60 H=0.80__A");  // names stay unique
  EXPECT_EQ(ps.GetPadStackName(via), "VIA D=1.00 H=0.60");
  EXPECT_TRUE(ps.IsVia(via));
  EXPECT_EQ(ps.GetPadRect(via, 1), CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5));
  EXPECT_EQ(ps.GetPadKind(general, 1), 1);
  EXPECT_EQ(ps.GetPadStack(general)->GetHoleSize(), 80000);
}

// A table with no room for the copies of step 3 still gets its usages and defaults put right.
TEST_F(DesignFileTest, PadstackCheckOfAFullTableStillSetsUsagesAndDefaults) {
  auto doc = MakeDoc();
  CShapeLib& lib = *doc->m_pCacheLib;
  CPadStackArray& ps = lib.GetPadStacks();
  ps.RemoveAll();
  const CRect r = CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5);
  ps.AddPadStack("VIA 0.4", 1, r, 40000, 0, CPadStack::kUsageGeneral, 16);  // 0: a via by name
  while (ps.AddPadStack("P" + std::to_string(ps.GetCount()), 1, r, 80000, 0, CPadStack::kUsageGeneral, 16) >= 0) {
  }
  const int count = ps.GetCount();
  ASSERT_EQ(count, 512);
  ps.SetDefaultPadStack(CPadStack::kUsageVia, 7);
  const int shape = lib.AddShape("S").value();
  lib.AddShapePad(shape, 0, 0, 5, 0);
  doc->m_pNets->GetNet(0)->AddVia(0, 0, 5, 0, false);  // on the shape pad: wants a copy
  shell.messages.clear();

  doc->CheckCachePadStacks(lib);

  EXPECT_EQ(ps.GetCount(), count);
  EXPECT_EQ(doc->m_pNets->GetNet(0)->GetPointPadStack(0), 5);
  EXPECT_TRUE(ps.IsVia(0));
  EXPECT_EQ(ps.GetDefaultPadStack(CPadStack::kUsageVia), 0);
  EXPECT_TRUE(ps.IsShapePad(ps.GetDefaultPadStack(CPadStack::kUsageShape)));
  EXPECT_TRUE(ps.IsGeneralPad(ps.GetDefaultPadStack(CPadStack::kUsageGeneral)));
  EXPECT_EQ(MessageTexts().size(), 1u);  // the full table, once
}

// ---------------------------------------------------------------------------------------------
// Templates

TEST_F(DesignFileTest, ATemplateKeepsTheNewDesignsNetlistAndMarksItsComponents) {
  const std::vector<uint8_t> bytes = MakeFullDesign()->StoreDesign();
  auto doc = MakeDoc();
  doc->m_strNetlistPath = "/new/Board.NET";
  doc->m_timeNetlist = 42;
  doc->m_bTemplateLoad = true;
  ASSERT_TRUE(doc->LoadDesignBytes(bytes, "template"));
  doc->m_bTemplateLoad = false;

  EXPECT_EQ(doc->m_strNetlistPath, "/new/Board.NET");
  EXPECT_EQ(doc->m_timeNetlist, 42);
  EXPECT_EQ(doc->m_nEditTime, 0);
  ASSERT_EQ(doc->m_pComponents->GetSize(), 2);
  for (int n = 0; n < 2; ++n) EXPECT_NE(doc->m_pComponents->GetComponent(n)->GetFlags() & 0x800000u, 0u);
  // A template's nets get no pins rebuilt, and its selection filter stays as stored.
  EXPECT_EQ(doc->m_pNets->GetNet(1)->GetPinCount(), 0);
  EXPECT_EQ(doc->m_nSelFilter, 0x30000604u);

  auto plain = Load(bytes);
  EXPECT_EQ(plain->m_nEditTime, 240000);
  EXPECT_EQ(plain->m_pNets->GetNet(1)->GetPinCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Loading over an open design

TEST_F(DesignFileTest, ReadingIntoAnOpenDesignReplacesItWhole) {
  auto doc = MakeFullDesign();
  doc->m_aOldRefs = {"R1", "R2"};
  doc->SaveUndo();
  doc->m_nTool = 33070;
  doc->m_nCurPlane = 1;
  doc->SetModified();
  doc->m_aGroupMinSpace[9] = 5;
  doc->m_pNets->SetCurNet(1);
  const std::string openNetStatus = doc->m_strStatus;

  const std::vector<uint8_t> other = MakeDoc()->StoreDesign();
  ASSERT_TRUE(doc->LoadDesignBytes(other, "clipboard"));
  EXPECT_EQ(doc->m_pComponents->GetSize(), 0);
  EXPECT_TRUE(doc->m_pPlanes.empty());
  EXPECT_EQ(doc->m_pNets->GetSize(), 1);
  EXPECT_EQ(doc->m_aGroupMinSpace[9], 0);
  EXPECT_EQ(doc->GetUndoCount(), 0);  // snapshots of the design that was open
  EXPECT_TRUE(doc->m_aOldRefs.empty());
  EXPECT_EQ(doc->m_nTool, ID_VIEW_IDLE);
  EXPECT_EQ(doc->m_nCurPlane, CKyraxDoc::kNoPlane);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->m_bLoadOk, 1);
  // The status line names the read design's net 0, not the net of the design that was open.
  EXPECT_NE(doc->m_strStatus, openNetStatus);
  EXPECT_TRUE(doc->m_strStatus.starts_with("Net: 0,")) << doc->m_strStatus;
}

TEST_F(DesignFileTest, AComponentOffTheBoardShowsTheLeftPane) {
  auto doc = MakeFullDesign();
  doc->m_pComponents->SetPos(1, 20000000, 3000000);
  frame.leftPaneShown.clear();
  auto r = Load(doc->StoreDesign());
  EXPECT_TRUE(r->m_bCompOffBoard);
  EXPECT_EQ(frame.leftPaneShown.back(), true);
  EXPECT_FALSE(Load(MakeFullDesign()->StoreDesign())->m_bCompOffBoard);
}

// A design opens on the work layer it was saved with; a template with holes always visible gives
// the new design the drill layer.
TEST_F(DesignFileTest, HolesAlwaysVisibleMakesTheDrillLayerTheWorkLayerOfATemplateOnly) {
  auto doc = MakeFullDesign();
  doc->m_nViewFlags |= CKyraxDoc::kViewHolesVisible;
  doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 3;
  auto r = Load(doc->StoreDesign());
  EXPECT_EQ(r->GetCurLayer(), 3);
  EXPECT_EQ(r->m_pLayers->GetWorkLayer(), 3);

  auto fresh = MakeDoc();
  fresh->m_bTemplateLoad = true;
  ASSERT_TRUE(fresh->LoadDesignBytes(doc->StoreDesign(), "template.PCB"));
  EXPECT_EQ(fresh->GetCurLayer(), 26);
  EXPECT_EQ(fresh->m_pLayers->GetWorkLayer(), 26);
}

// ---------------------------------------------------------------------------------------------
// Refused and damaged files

TEST_F(DesignFileTest, VersionsOutsideTheReadRangeAreRefusedAndChangeNothing) {
  for (int32_t version : {8031, 1000, 20200709, 20991231}) {
    SCOPED_TRACE(version);
    auto doc = MakeFullDesign();
    const std::vector<uint8_t> before = doc->StoreDesign();
    std::vector<uint8_t> bytes = before;
    PatchInt32(bytes, 0, version);
    shell.messages.clear();
    EXPECT_FALSE(doc->LoadDesignBytes(bytes, "x.PCB"));
    EXPECT_EQ(doc->m_bLoadOk, 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text.rfind("Not supported fileformat\n", 0), 0u) << shell.messages[0].text;
    EXPECT_NE(shell.messages[0].text.find(std::to_string(version)), std::string::npos);
    EXPECT_EQ(shell.messages[0].style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(doc->StoreDesign(), before);
  }

  // Through the file: the open fails.
  const std::filesystem::path path = TestDir() / "newer.PCB";
  std::vector<uint8_t> bytes = MakeDoc()->StoreDesign();
  PatchInt32(bytes, 0, 20210101);
  WriteText(path, std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(MakeDoc()->OnOpenDocument(PathName::FromDesktop(path.string())));
}

TEST_F(DesignFileTest, AFileOfAnotherKindIsNamedAsNoDesignAndTheOpenDesignStays) {
  auto doc = MakeFullDesign();
  const std::vector<uint8_t> before = doc->StoreDesign();
  auto bytesOf = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  auto withVersion = [&](int32_t version) {
    std::vector<uint8_t> bytes = before;
    PatchInt32(bytes, 0, version);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"text", bytesOf("hello, this is a text file\n")},
      {"empty", {}},
      {"three bytes", {0x44, 0x1F, 0x00}},
      {"PNG picture", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'}},
      {"zip archive", bytesOf("PK\x03\x04 rest of the archive")},
      // A design's body behind a word that is no version.
      {"version 0", withVersion(0)},
      {"negative version", withVersion(-5)},
      {"largest word", withVersion(0x7FFFFFFF)},
      {"month 13", withVersion(20201301)},
      {"no date", withVersion(30000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.messages.clear();
    EXPECT_FALSE(doc->LoadDesignBytes(c.bytes, "/tmp/Notes 1.txt"));
    EXPECT_EQ(doc->m_bLoadOk, 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, "Not supported fileformat\n/tmp/Notes 1.txt is not a Kyrax PCB design file.");
    EXPECT_EQ(shell.messages[0].style, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(doc->StoreDesign(), before);
  }

  // Through the file: the open fails with the file's name.
  const std::filesystem::path path = TestDir() / "read me.PCB";
  WriteText(path, "Kyrax notes\n");
  shell.messages.clear();
  EXPECT_FALSE(MakeDoc()->OnOpenDocument(PathName::FromDesktop(path.string())));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find(path.string() + " is not a Kyrax PCB design file."), std::string::npos);
}

TEST_F(DesignFileTest, ABrokenFileIsRefusedWithOneMessageAndTheOpenDesignStays) {
  auto doc = MakeFullDesign();
  doc->SetModified();
  const std::vector<uint8_t> before = doc->StoreDesign();
  const std::vector<uint8_t> other = MakeFullDesign()->StoreDesign();

  auto broken = MakeFullDesign();
  broken->m_pLayers->RemoveAll();  // a design needs its 31 layers
  broken->m_nZoom = 0;             // a repair that must not be shown for a refused file
  auto badPlane = MakeFullDesign();
  badPlane->m_pPlanes[1]->SetLayer(31);  // past every per-layer table
  // The design's library says a version no program writes: not an older one to convert.
  std::vector<uint8_t> negativeLibrary = other;
  {
    const uint8_t cache[] = {0x64, 0x1F, 0, 0, 5, 'C', 'a', 'c', 'h', 'e'};  // version 8036, "Cache"
    const auto at = std::search(negativeLibrary.begin(), negativeLibrary.end(), std::begin(cache), std::end(cache));
    EXPECT_NE(at, negativeLibrary.end());
    PatchInt32(negativeLibrary, static_cast<size_t>(at - negativeLibrary.begin()), -9372);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut in the header", std::vector<uint8_t>(other.begin(), other.begin() + 200)},
      {"cut before the texts", std::vector<uint8_t>(other.begin(), other.end() - 10)},
      {"no layer table", broken->StoreDesign()},
      {"plane on layer 31", badPlane->StoreDesign()},
      {"library of a negative version", negativeLibrary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.messages.clear();
    EXPECT_FALSE(doc->LoadDesignBytes(c.bytes, "Amp.PCB"));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find("cannot be read"), std::string::npos);
    EXPECT_NE(shell.messages[0].text.find("Amp.PCB"), std::string::npos);
    EXPECT_EQ(doc->StoreDesign(), before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_bLoadOk, 0);
  }
  // The message says why the library was not read as an older one.
  shell.messages.clear();
  EXPECT_FALSE(doc->LoadDesignBytes(negativeLibrary, "Amp.PCB"));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("version -9372, which no program writes"), std::string::npos)
      << shell.messages[0].text;
  // The design still works as a whole: its collections point at this document.
  doc->m_pComponents->RebuildNetPins();
  EXPECT_EQ(doc->m_pNets->GetNet(1)->GetPinCount(), 2);
}

TEST_F(DesignFileTest, DamagedValuesAreRepairedAndShownInOneMessage) {
  auto doc = MakeFullDesign();
  doc->m_nZoom = -3;
  doc->m_sizeBoard = CSize(0, 800000);
  doc->m_nUnits = 7;
  doc->m_nPinInfoMode = 12;
  doc->m_lfPinFont.lfHeight = INT32_MIN;
  doc->m_nGridOriginX = -2000000000;
  doc->m_nDrawMode = 3;
  doc->m_nViewFlags = 0x80000000;
  doc->m_pOutputJobs->m_nCurJob = 4;
  doc->m_pOutputJobs->GetJob(0)->m_nCurRecord = 9;
  doc->m_pOutputJobs->GetJob(0)->GetRecord(0)->m_aLayers[0] = 40;
  doc->m_pOutputJobs->GetJob(0)->m_dScale = 0.0;
  doc->m_pDisplaySets->RemoveAll();
  doc->m_pNets->GetNet(0)->AddVia(100, 100, 300, 0, false);  // past the padstack table
  doc->m_pLines->AddPoint(5000, 5000, 3, 1, 0);              // a line on copper goes
  const std::vector<uint8_t> bytes = doc->StoreDesign();

  auto r = Load(bytes);
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& text = shell.messages[0].text;
  for (const char* part : {"zoom -3", "board size 0 x 800000", "display unit 7", "pin information mode 12", "pin font",
                           "Output jobs: the current job 4", "selected a record they do not have",
                           "layer slots naming a layer above 30", "print scales", "held no display set",
                           "past the table", "points removed", "grid origin lay far outside"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  EXPECT_EQ(r->m_nZoom, 10);
  EXPECT_EQ(r->m_sizeBoard, CSize(1000, 800));
  EXPECT_EQ(r->m_nUnits, 1);
  EXPECT_EQ(r->m_nPinInfoMode, 1);
  EXPECT_EQ(r->m_lfPinFont.lfHeight, 15);
  EXPECT_EQ(r->m_nGridOriginX, 0);
  EXPECT_EQ(r->m_nDrawMode, 15);
  EXPECT_EQ(r->m_nViewFlags, 0u);
  EXPECT_EQ(r->m_pOutputJobs->GetCurJob(), 0);
  EXPECT_EQ(r->m_pOutputJobs->GetJob(0)->m_dScale, 1.0);
  EXPECT_NE(r->m_pDisplaySets->GetCurRecord(), nullptr);
  const CNet& zero = *r->m_pNets->GetNet(0);
  EXPECT_EQ(zero.GetPointPadStack(zero.GetPointCount() - 1),
            r->GetPadStacks().GetDefaultPadStack(CPadStack::kUsageVia));

  // The repaired design is sound: it reads back without a word.
  shell.messages.clear();
  Load(r->StoreDesign());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

// What reading repairs, it repairs before the checks that depend on it: a design as read passes
// them, so reading it again after storing changes nothing.
struct PadStackTable {
  std::vector<std::string> names;
  std::vector<int32_t> flags;
  std::vector<int> defaults;
  std::vector<int> padPoints;  // of net 0
  friend bool operator==(const PadStackTable&, const PadStackTable&) = default;
};

PadStackTable TakePadStackTable(const CKyraxDoc& d) {
  PadStackTable t;
  const CPadStackArray& ps = d.GetPadStacks();
  for (int s = 0; s < ps.GetCount(); ++s) {
    t.names.push_back(ps.GetPadStackName(s));
    t.flags.push_back(ps.GetPadStack(s)->GetFlags());
  }
  for (int u : {CPadStack::kUsageGeneral, CPadStack::kUsageShape, CPadStack::kUsageVia})
    t.defaults.push_back(ps.GetDefaultPadStack(u));
  const CNet& zero = *d.m_pNets->GetNet(0);
  for (int i = 0; i < zero.GetPointCount(); ++i) t.padPoints.push_back(zero.GetPointPadStack(i));
  return t;
}

TEST_F(DesignFileTest, ReadStoreReadLeavesThePadstackTableAsTheFirstReadLeftIt) {
  const struct {
    const char* name;
    int dummyFlags;  // 0: "Dummy" stays the shape pad it is; else its usage, and it is the default via
    bool repairedGetTheDefaultVia;
  } cases[] = {
      {"the default via is a via", 0, true},
      // A shape pad under a pad point gets a padstack of its own: the repaired points too.
      {"the default via is also marked a shape pad", CPadStack::kUsageShape | CPadStack::kUsageVia, false},
      // Reading makes the marker a shape pad and chooses another default via.
      {"the default via is the marker stored as a via", CPadStack::kUsageVia, true},
      {"the default via is the marker stored as a general pad", CPadStack::kUsageGeneral, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = MakeFullDesign();
    CPadStackArray& ps = doc->m_pCacheLib->GetPadStacks();
    const int dummy = ps.FindPadStack(CPadStackArray::kDummyName);
    ASSERT_GE(dummy, 0);
    if (c.dummyFlags != 0) {
      ps.GetPadStack(dummy)->SetFlags(c.dummyFlags);
      ps.SetDefaultPadStack(CPadStack::kUsageVia, dummy);
      // A via of the design on it as well.
      doc->m_pNets->GetNet(1)->AddVia(2500000, 3000000, dummy, 0, false);
    }
    doc->m_pNets->GetNet(0)->AddVia(100, 100, 300, 0, false);  // past the padstack table
    doc->m_pNets->GetNet(0)->AddVia(200, 100, ps.GetCount(), 0, false);  // just past it

    auto first = Load(doc->StoreDesign());
    const PadStackTable read = TakePadStackTable(*first);
    const CPadStackArray& table = first->GetPadStacks();
    for (int n = 0; n < first->m_pNets->GetSize(); ++n) {
      const CNet& net = *first->m_pNets->GetNet(n);
      for (int i = 0; i < net.GetPointCount(); ++i) {
        const int s = net.GetPointPadStack(i);
        if (s < 0) continue;
        EXPECT_FALSE(table.IsShapePad(s)) << "net " << n << " point " << i << " on " << s;
      }
    }
    const int defaultVia = table.GetDefaultPadStack(CPadStack::kUsageVia);
    EXPECT_TRUE(table.IsVia(defaultVia));
    if (c.repairedGetTheDefaultVia) {
      EXPECT_EQ(read.padPoints.end()[-2], defaultVia);
      EXPECT_EQ(read.padPoints.end()[-1], defaultVia);
    }
    shell.messages.clear();
    auto second = Load(first->StoreDesign());
    EXPECT_EQ(TakePadStackTable(*second), read);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    shell.messages.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Shape-edit documents

class EditSession : public ShapeEditSession {
 public:
  CShapeLib lib{"Resistors"};
  bool SetUp(CKyraxDoc& doc) override {
    doc.m_bShapeEdit = true;
    doc.m_pCacheLib->GetPadStacks() = lib.GetPadStacks();
    return true;
  }
  void WriteBack(CKyraxDoc&) override {}
  CShapeLib* GetLibrary() override { return &lib; }
};

TEST_F(DesignFileTest, AShapeEditDocumentWritesItsShapeAsTheLibraryAndKeepsItsOwn) {
  EditSession session;
  const int tht = session.lib.GetPadStacks().AddPadStack("C1", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5),
                                                         50000, 0, CPadStack::kUsageShape, 16);
  EXPECT_TRUE(session.lib.AddShape("OTHER"));
  EXPECT_TRUE(session.lib.AddShape("R0805"));
  session.lib.SetCurrentShape(1);
  frame.shapeEditRequest = &session;
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnNewDocument());
  doc->m_pLines->StartPolyline(-100000, -50000, 100000, -50000, 21, 1, 1);
  CNet& net0 = *doc->m_pNets->GetNet(0);
  net0.AddVia(-100000, 0, tht, 90000, false);
  net0.AddVia(100000, 0, tht, 0, false);
  net0.AddTrackPoint(-100000, 50000, 1, 0);
  net0.AddTrackPoint(100000, 50000, 1, 1);
  const int cacheShapes = doc->m_pCacheLib->GetShapeCount();

  auto r = Load(doc->StoreDesign());
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), cacheShapes);
  EXPECT_EQ(doc->m_pTempLib, nullptr);
  EXPECT_EQ(session.lib.GetShape(1)->GetPinCount(), 0);  // the frame's library is not touched

  const CShapeLib& lib = *r->m_pCacheLib;
  ASSERT_EQ(lib.GetShapeCount(), 2);
  const CShape& shape = *lib.GetShape(1);
  EXPECT_EQ(shape.GetName(), "R0805");
  ASSERT_EQ(shape.GetPinCount(), 2);
  EXPECT_EQ(shape.GetPadPos(1) - shape.GetPadPos(0), CPoint(200000, 0));
  EXPECT_EQ(shape.GetPadAngle(0), 90000);
  ASSERT_EQ(shape.GetLineCount(), 4);
  EXPECT_EQ(shape.GetLineLayer(1), 21);
  EXPECT_EQ(shape.GetLineLayer(3), 1);  // the copper track
  EXPECT_EQ(lib.GetPenWidth(shape.GetLinePen(3)), static_cast<uint32_t>(net0.GetPenWidth(1)));
}

}  // namespace design_file_test
