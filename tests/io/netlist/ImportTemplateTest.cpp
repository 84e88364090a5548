// Import Properties from Template: the list, the two "All" boxes, and what each box copies from a
// template design file into the open design.
#include <gtest/gtest.h>

#include <vector>

#include "NetlistFixture.h"
#include "io/netlist/ImportTemplate.h"
#include "model/DrawRecArray.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "nets/Net.h"

namespace import_template_test {

using namespace netfix;

class ImportTemplate : public NetlistTest {
 protected:
  // A template with a shape "res" and "DIP8", a polyline, a general pad in net 0, a hidden layer 2
  // and a board of 30 x 20 mm, stored as TEMPLATE1.PCB in the template folder.
  void SetUp() override {
    folder = TestDir() / "Templates";
    fs::create_directories(folder);
    auto t = MakeDoc();
    EXPECT_TRUE(t->m_pCacheLib->AddShape("res"));
    EXPECT_TRUE(t->m_pCacheLib->AddShape("DIP8"));
    CPadStackArray& stacks = t->m_pCacheLib->GetPadStacks();
    general = stacks.AddPadStack("FIDUCIAL", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5), 0, 0,
                                 CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
    t->m_pNets->GetNet(0)->AddVia(100000, 200000, general, 0, false);
    const int pen = t->m_pLines->AddPenWidth(50000);
    t->m_pLines->AddPoint(0, 0, 21, 0, 0);
    t->m_pLines->AddPoint(500000, 0, 21, pen, 0);
    t->m_pLines->AddPoint(500000, 500000, 21, pen, 0);
    // The shown layers are stored as the display set has them: the layer table is told apart by a name.
    ASSERT_TRUE(t->m_pLayers->RenameLayer(2, " 2 Template Bottom"));
    t->SetBoardRect(0, 0, 3000000, 2000000);
    const std::vector<uint8_t> bytes = t->StoreDesign();
    WriteText(folder / "TEMPLATE1.PCB", std::string(bytes.begin(), bytes.end()));
    WriteText(folder / "other.pcb", std::string(bytes.begin(), bytes.end()));
    WriteText(folder / "notes.txt", "x");
    EXPECT_TRUE(doc->m_pCacheLib->AddShape("RES"));
  }

  CImportTemplate Dialog() {
    CImportTemplate dlg(doc.get(), (folder / "Template1.PCB").string());
    dlg.OnInitDialog();
    return dlg;
  }
  // The dialog with every box off but the given one.
  CImportTemplate Only(bool CImportTemplate::*box) {
    CImportTemplate dlg = Dialog();
    dlg.m_bAllData = dlg.m_bAllDefinitions = false;
    dlg.OnAllData();
    dlg.OnAllDefinitions();
    dlg.*box = true;
    return dlg;
  }

  fs::path folder;
  int general = 0;
};

TEST_F(ImportTemplate, ListsTheTemplatesAndSelectsTheDefault) {
  CImportTemplate dlg = Dialog();
  EXPECT_EQ(dlg.m_aTemplates, (std::vector<std::string>{"OTHER", "TEMPLATE1"}));
  EXPECT_EQ(dlg.m_strTemplate, "TEMPLATE1");
}

TEST_F(ImportTemplate, AllBoxesSwitchTheirGroupOnly) {
  CImportTemplate dlg = Dialog();
  dlg.OnAllData();  // unchecked: clears the data boxes
  EXPECT_FALSE(dlg.m_bLines || dlg.m_bGenericPads || dlg.m_bPlanes || dlg.m_bText || dlg.m_bTracks ||
               dlg.m_bComponents || dlg.m_bBoard);
  EXPECT_TRUE(dlg.m_bShapes && dlg.m_bPads && dlg.m_bPens);
  dlg.m_bAllData = true;
  dlg.OnAllData();
  EXPECT_TRUE(dlg.m_bLines && dlg.m_bGenericPads && dlg.m_bPlanes && dlg.m_bText && dlg.m_bTracks &&
              dlg.m_bComponents && dlg.m_bBoard);
  EXPECT_FALSE(dlg.m_bLayers || dlg.m_bColors || dlg.m_bDisplays || dlg.m_bOutputs);
}

TEST_F(ImportTemplate, NothingCheckedCancelsAndAMissingTemplateIsReported) {
  CImportTemplate none = Only(&CImportTemplate::m_bAllData);  // an "All" box alone counts for nothing
  EXPECT_EQ(none.OnOK(), CImportTemplate::End::kCancel);
  EXPECT_FALSE(doc->CanUndo());

  CImportTemplate dlg = Only(&CImportTemplate::m_bLines);
  fs::remove(folder / "TEMPLATE1.PCB");
  EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kStayOpen);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("TEMPLATE1.PCB"), std::string::npos);
}

// Planes, Text, Tracks/Via's and Components copy nothing: ticked without any other box, the dialog says so, stays
// open and leaves the design (and its undo) alone.
TEST_F(ImportTemplate, BoxesWithoutEffectAloneSayNothingIsImported) {
  const std::vector<bool CImportTemplate::*> inert = {&CImportTemplate::m_bPlanes, &CImportTemplate::m_bText,
                                                      &CImportTemplate::m_bTracks, &CImportTemplate::m_bComponents};
  for (bool CImportTemplate::*box : inert) {
    CImportTemplate dlg = Only(box);
    shell.messages.clear();
    EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kStayOpen);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, CImportTemplate::kNothingToImportText);
  }
  CImportTemplate all = Only(&CImportTemplate::m_bComponents);
  for (bool CImportTemplate::*box : inert) all.*box = true;
  shell.messages.clear();
  EXPECT_EQ(all.OnOK(), CImportTemplate::End::kStayOpen);
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_FALSE(doc->IsModified());
}

// Beside a box that copies, the ticked boxes without effect are named before anything changes: Cancel goes back to
// the dialog with the design untouched, OK imports the rest.
TEST_F(ImportTemplate, BoxesWithoutEffectBesideOthersAreNamedFirst) {
  CImportTemplate dlg = Only(&CImportTemplate::m_bLines);
  dlg.m_bComponents = dlg.m_bTracks = true;
  shell.answers = {IDCANCEL};
  EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kStayOpen);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text.rfind("Not imported from a template: Tracks/Via's, Components.\n", 0), 0u)
      << shell.messages[0].text;
  EXPECT_EQ(shell.messages[0].style & 0xFu, static_cast<unsigned>(MB_OKCANCEL));
  EXPECT_EQ(doc->m_pLines->GetSize(), 0);
  EXPECT_FALSE(doc->CanUndo());

  shell.messages.clear();
  shell.answers = {IDOK};
  EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kOk);
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(doc->m_pLines->GetSize(), 3);

  // Only boxes that copy: nothing to ask.
  CImportTemplate withBoard = Only(&CImportTemplate::m_bBoard);
  shell.messages.clear();
  EXPECT_EQ(withBoard.OnOK(), CImportTemplate::End::kOk);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(doc->GetBoardWidth(), 3000000);
}

TEST_F(ImportTemplate, EachBoxCopiesItsPart) {
  EXPECT_EQ(Only(&CImportTemplate::m_bLayers).OnOK(), CImportTemplate::End::kOk);
  EXPECT_EQ(doc->m_pLayers->GetLayerName(2), " 2 Template Bottom");

  EXPECT_EQ(Only(&CImportTemplate::m_bShapes).OnOK(), CImportTemplate::End::kOk);
  EXPECT_EQ(doc->m_pCacheLib->GetShapeName(doc->m_pCacheLib->FindShape("res")), "RES") << "kept, not replaced";
  EXPECT_GE(doc->m_pCacheLib->FindShape("DIP8"), 0);

  EXPECT_EQ(Only(&CImportTemplate::m_bBoard).OnOK(), CImportTemplate::End::kOk);
  EXPECT_EQ(doc->GetBoardWidth(), 3000000);
  EXPECT_EQ(doc->GetBoardHeight(), 2000000);
}

TEST_F(ImportTemplate, LinesAndGeneralPadsAreNotCopiedTwice) {
  for (int round = 0; round < 2; ++round) {
    CImportTemplate dlg = Only(&CImportTemplate::m_bLines);
    dlg.m_bGenericPads = true;
    EXPECT_EQ(dlg.OnOK(), CImportTemplate::End::kOk);
  }
  const CDrawRecArray& lines = *doc->m_pLines;
  ASSERT_EQ(lines.GetSize(), 3);
  EXPECT_EQ(lines.GetPen(0), 0);
  EXPECT_EQ(lines.GetPenWidth(lines.GetPen(2)), 50000u);
  EXPECT_EQ(lines.GetPoint(2), (CPoint{500000, 500000}));
  const CNet& net0 = *doc->m_pNets->GetNet(0);
  ASSERT_EQ(net0.GetPointCount(), 1);
  const int mine = doc->m_pCacheLib->GetPadStacks().FindPadStack("FIDUCIAL");
  EXPECT_TRUE(net0.FindVia(CPoint{100000, 200000}, mine, false));
}

}  // namespace import_template_test
