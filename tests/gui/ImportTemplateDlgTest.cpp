// Import Properties from Template on wx: a fixture design, a template folder beside it, the boxes
// ticked through their controls and Import pressed inside the modal loop.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ShellDialogsTestUtil.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "dialogs/Config.h"
#include "document/DocFixture.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "ui/ImportTemplateDlg.h"

namespace import_template_dlg_test {

namespace fs = std::filesystem;
using Dlg = WxImportTemplateDlg;

constexpr int kTemplateWidth = 7000000, kTemplateHeight = 4000000;

class ImportTemplateDlgTest : public DocTestBase {
 protected:
  // The design is the fixture; the template is the same fixture with a larger board, a shape of
  // its own and layer 3 renamed, stored as "Template1.pcb" beside a second template.
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    folder = TestDir() / "Template";
    fs::create_directories(folder);
    auto t = MakeDoc();
    ASSERT_TRUE(t->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    t->SetBoardRect(0, 0, kTemplateWidth, kTemplateHeight);
    EXPECT_TRUE(t->m_pCacheLib->AddShape("TPLSHAPE"));
    ASSERT_TRUE(t->m_pLayers->RenameLayer(3, " 3 Template Ground"));
    const std::vector<uint8_t> bytes = t->StoreDesign();
    WriteText(folder / "Template1.pcb", std::string(bytes.begin(), bytes.end()));
    fs::copy_file(kCurrentDesign, folder / "Board2.PCB");
    WriteText(folder / "readme.txt", "not a template");
    config.m_files.m_strDefaultTemplate = (folder / "TEMPLATE1.PCB").string();
    boardWidth = doc->GetBoardWidth();
  }

  // Clicks a box as the user does: its state flips, then its command runs.
  static void Click(Dlg& dlg, int id) {
    wxCheckBox* box = dlg.Box(id);
    ASSERT_NE(box, nullptr);
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
  }
  static void Press(Dlg& dlg, int id) {
    auto* button = wxDynamicCast(dlg.FindWindow(id), wxButton);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // The ids of the boxes that are checked, in the order given.
  static std::vector<int> Checked(const Dlg& dlg, std::initializer_list<int> ids) {
    std::vector<int> on;
    for (int id : ids) {
      if (dlg.Box(id)->GetValue()) on.push_back(id);
    }
    return on;
  }
  bool DesignChanged() const {
    return doc->GetBoardWidth() != boardWidth || doc->m_pCacheLib->FindShape("TPLSHAPE") >= 0 ||
           doc->m_pLayers->GetLayerName(3) == " 3 Template Ground" || doc->CanUndo();
  }

  std::unique_ptr<CKyraxDoc> doc;
  fs::path folder;
  CConfig config;
  int boardWidth = 0;
  WxAssertsAsFailures asserts_;
};

const std::initializer_list<int> kDataBoxes = {Dlg::kIdBoard,  Dlg::kIdLines,  Dlg::kIdGenericPads, Dlg::kIdPlanes,
                                               Dlg::kIdText,   Dlg::kIdTracks, Dlg::kIdComponents};
const std::initializer_list<int> kDefinitionBoxes = {Dlg::kIdLayers, Dlg::kIdColors, Dlg::kIdDisplays, Dlg::kIdOutputs,
                                                     Dlg::kIdShapes, Dlg::kIdPads,   Dlg::kIdPens};

TEST_F(ImportTemplateDlgTest, OpensOnTheDefaultTemplateAndImportsTheTickedParts) {
  Dlg dlg(nullptr, *doc, DefaultTemplatePath(config));
  EXPECT_EQ(dlg.GetTitle(), "Import Properties from Template");
  const int code = RunDriven(dlg, [&dlg] {
    wxListBox* list = dlg.TemplateList();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "BOARD2");
    EXPECT_EQ(list->GetStringSelection(), "TEMPLATE1");
    // The nine "(Add)" boxes start checked; the "Replace" and "All" boxes do not.
    EXPECT_EQ(Checked(dlg, kDataBoxes), (std::vector<int>{Dlg::kIdLines, Dlg::kIdGenericPads, Dlg::kIdPlanes,
                                                         Dlg::kIdText, Dlg::kIdTracks, Dlg::kIdComponents}));
    EXPECT_EQ(Checked(dlg, kDefinitionBoxes), (std::vector<int>{Dlg::kIdShapes, Dlg::kIdPads, Dlg::kIdPens}));
    EXPECT_FALSE(dlg.Box(Dlg::kIdAllData)->GetValue() || dlg.Box(Dlg::kIdAllDefinitions)->GetValue());
    Click(dlg, Dlg::kIdBoard);
    Click(dlg, Dlg::kIdLayers);
    // GTK animates a box's tick for a moment after the click; the picture waits for it.
    wxStopWatch ticked;
    RunEventsUntil([&ticked] { return ticked.Time() > 500; });
    SaveScreenshot(&dlg, "import-template");
    Press(dlg, wxID_OK);
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(doc->GetBoardWidth(), kTemplateWidth);
  EXPECT_EQ(doc->GetBoardHeight(), kTemplateHeight);
  EXPECT_GE(doc->m_pCacheLib->FindShape("TPLSHAPE"), 0);
  EXPECT_EQ(doc->m_pLayers->GetLayerName(3), " 3 Template Ground");
  EXPECT_TRUE(doc->CanUndo());
  // The four boxes a template gives nothing for were named before the import, and OK went on.
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text.rfind("Not imported from a template: Planes, Text, Tracks/Via's, Components.\n", 0),
            0u)
      << shell.messages[0].text;
}

// A template named outside ASCII (a file name, UTF-8) reads as it is named in the list, and the one chosen there
// is the one imported.
TEST_F(ImportTemplateDlgTest, ATemplateNamedOutsideAsciiIsListedAsNamedAndImported) {
  const std::string name = "Vorlage Gr\u00F6\u00DFe \u677F";
  fs::rename(folder / "Template1.pcb", folder / (name + ".PCB"));
  Dlg dlg(nullptr, *doc, (folder / "Board2.PCB").string());
  const int code = RunDriven(dlg, [&] {
    wxListBox* list = dlg.TemplateList();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(1), wxString::FromUTF8("VORLAGE GR\u00D6\u00DFE \u677F"));
    list->SetSelection(1);
    for (int id : {Dlg::kIdPlanes, Dlg::kIdText, Dlg::kIdTracks, Dlg::kIdComponents}) Click(dlg, id);
    Press(dlg, wxID_OK);
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_GE(doc->m_pCacheLib->FindShape("TPLSHAPE"), 0) << "not the template chosen";
  EXPECT_TRUE(shell.messages.empty()) << shell.messages.front().text;
}

TEST_F(ImportTemplateDlgTest, AllBoxesSwitchTheirGroupAndImportWithNothingCheckedCancels) {
  Dlg dlg(nullptr, *doc, DefaultTemplatePath(config));
  const int code = RunDriven(dlg, [&dlg] {
    Click(dlg, Dlg::kIdAllData);  // checked: the seven data boxes on, Board outline too
    EXPECT_EQ(Checked(dlg, kDataBoxes).size(), 7u);
    EXPECT_EQ(Checked(dlg, kDefinitionBoxes), (std::vector<int>{Dlg::kIdShapes, Dlg::kIdPads, Dlg::kIdPens}));
    Click(dlg, Dlg::kIdAllData);
    EXPECT_TRUE(Checked(dlg, kDataBoxes).empty());
    Click(dlg, Dlg::kIdAllDefinitions);
    EXPECT_EQ(Checked(dlg, kDefinitionBoxes).size(), 7u);
    Click(dlg, Dlg::kIdAllDefinitions);
    EXPECT_TRUE(Checked(dlg, kDefinitionBoxes).empty());
    Click(dlg, Dlg::kIdAllData);  // on, then its group's boxes taken off by hand: counts for nothing
    for (int id : kDataBoxes) Click(dlg, id);
    EXPECT_TRUE(dlg.Box(Dlg::kIdAllData)->GetValue());
    Press(dlg, wxID_OK);
  });
  EXPECT_EQ(code, wxID_CANCEL);
  EXPECT_FALSE(DesignChanged());
}

// Only "Components (Add)" and "Tracks/Via's (Add)" ticked: Import says that nothing of theirs is imported and the
// dialog stays open; Cancel then leaves the design as it was.
TEST_F(ImportTemplateDlgTest, OnlyBoxesWithoutEffectTickedSayNothingIsImported) {
  Dlg dlg(nullptr, *doc, DefaultTemplatePath(config));
  const int code = RunDriven(dlg, [this, &dlg] {
    for (int id : {Dlg::kIdLines, Dlg::kIdGenericPads, Dlg::kIdPlanes, Dlg::kIdText, Dlg::kIdShapes, Dlg::kIdPads,
                   Dlg::kIdPens})
      Click(dlg, id);
    ASSERT_EQ(Checked(dlg, kDataBoxes), (std::vector<int>{Dlg::kIdTracks, Dlg::kIdComponents}));
    ASSERT_TRUE(Checked(dlg, kDefinitionBoxes).empty());
    Press(dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, CImportTemplate::kNothingToImportText);
    Press(dlg, wxID_CANCEL);
  });
  EXPECT_EQ(code, wxID_CANCEL);
  EXPECT_FALSE(DesignChanged());
}

TEST_F(ImportTemplateDlgTest, AVanishedTemplateIsReportedAndTheDialogStaysOpen) {
  Dlg dlg(nullptr, *doc, DefaultTemplatePath(config));
  const int code = RunDriven(dlg, [this, &dlg] {
    dlg.TemplateList()->SetStringSelection("BOARD2");
    for (int id : {Dlg::kIdPlanes, Dlg::kIdText, Dlg::kIdTracks, Dlg::kIdComponents}) Click(dlg, id);
    fs::remove(folder / "Board2.PCB");
    Press(dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find((folder / "BOARD2.PCB").string()), std::string::npos);
    Press(dlg, wxID_CANCEL);
  });
  EXPECT_EQ(code, wxID_CANCEL);
  EXPECT_EQ(doc->GetBoardWidth(), boardWidth);
  EXPECT_LT(doc->m_pCacheLib->FindShape("TPLSHAPE"), 0);
}

// Waits for the command's dialog to be shown, then drives it.
void DriveImportDialog(std::function<void(Dlg&)> drive) {
  wxTheApp->CallAfter([drive] {
    Dlg* shown = nullptr;
    const bool found = RunEventsUntil([&shown] {
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<Dlg*>(w); d && d->IsShownOnScreen()) shown = d;
      }
      return shown != nullptr;
    });
    if (!found) {
      ADD_FAILURE() << "the dialog was not shown";
      return;
    }
    drive(*shown);
  });
}

TEST_F(ImportTemplateDlgTest, TheCommandAsksFirstAndGoesOnOnlyOnOk) {
  shell.answers = {IDCANCEL};
  EXPECT_FALSE(RunImportFromTemplateCommand(nullptr, *doc, config));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Under Construction! Try?");
  EXPECT_EQ(shell.messages[0].style, unsigned{MB_OKCANCEL});
  EXPECT_FALSE(DesignChanged());

  shell.answers = {IDOK};
  DriveImportDialog([](Dlg& dlg) {
    Click(dlg, Dlg::kIdBoard);
    Press(dlg, wxID_OK);
  });
  EXPECT_TRUE(RunImportFromTemplateCommand(nullptr, *doc, config));
  EXPECT_EQ(doc->GetBoardWidth(), kTemplateWidth);
}

TEST_F(ImportTemplateDlgTest, F1ShowsTheHelpOfImportFromTemplate) {
  Dlg dlg(nullptr, *doc, DefaultTemplatePath(config));
  EXPECT_TRUE(PageOpenedByF1(dlg).ends_with("/Board Import from Template.htm"));
}

}  // namespace import_template_dlg_test
