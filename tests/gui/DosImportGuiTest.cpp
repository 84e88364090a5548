// A DOS project opened through the frame's import command: files copied with lower-case names are
// found, the layer map shows the project's pens, and the design that comes in is not lost on exit
// before it has been saved, which offers a design file beside the project.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/legacy/DosImportFactory.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignFiles.h"
#include "ui/DesignWindow.h"
#include "ui/ImportDlgs.h"
#include "ui/MainFrame.h"
#include "ui/DesignTextFields.h"

namespace fs = std::filesystem;

namespace dos_import_gui_test {

const std::string kLegacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

class DosImportGuiTest : public FrameFixture {
 protected:
  void ConfigureServices(MainFrameServices& services) override {
    services.openDocumentFile = [this](const std::string& path) { return files_->OpenDocumentFile(path); };
  }
  void SetUp() override {
    FrameFixture::SetUp();
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
    // The importers as the program makes them, with the frame's windows.
    ui_ = std::make_unique<WxDosImportUi>([this]() -> wxWindow* { return frame_; });
    imports_ = std::make_unique<DosImportFactory>(*ui_, nullptr, frame_->m_pConfig->m_strProgramFolder);
    env_.importers = imports_.get();
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }

  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
  std::unique_ptr<WxDosImportUi> ui_;
  std::unique_ptr<DosImportFactory> imports_;
};

TEST_F(DosImportGuiTest, ALowerCaseProjectComesInWholeAndIsNotLostBeforeItIsSaved) {
  const fs::path dir = temp_.Path() / "dos";
  fs::create_directories(dir);
  for (const char* ext : {"ply", "cnf", "cmp"}) {
    std::string upper = ext;
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    fs::copy_file(kLegacy + "/PROJ." + upper, dir / (std::string("proj.") + ext));
  }
  const std::string ply = (dir / "proj.ply").string();

  shell_.fileAnswers.push_back(ply);
  std::string penShown;
  {
    DialogScript<LayerMapDlg> ok([&](LayerMapDlg& dlg) {
      penShown = DesignTextWhileTyping(dlg.WidthText(1599)->GetValue());
      dlg.ApplyOk();
      return wxID_OK;
    });
    Command(ID_FILE_IMPORT_DOS_PROJECT);
  }
  EXPECT_EQ(shell_.messages.size(), 0u) << (shell_.messages.empty() ? "" : shell_.messages[0].text);
  EXPECT_EQ(penShown, "0.198 mm");  // pen 1 of proj.cnf
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  window_ = frame_->GetDesignWindows()[0];
  doc_ = window_->GetDocument();
  board_ = window_->GetBoardView();
  const CComponentArray& comps = doc_->GetComponentArray();
  ASSERT_EQ(comps.GetSize(), 2);
  EXPECT_EQ(comps.GetReference(0), "R1");
  EXPECT_EQ(comps.GetReference(1), "C1");
  ASSERT_EQ(doc_->GetPlanes().size(), 1u);
  EXPECT_LT(doc_->GetPlanes()[0]->GetOutline()[1].x, doc_->GetBoardWidth());  // not the whole board

  ASSERT_TRUE(RunEventsUntil([this] { return board_->GetView().GetRebuildCount() > 0 && !wxTheApp->HasPendingEvents(); }));
  ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
  Repaint();
  SettledScreenshot(frame_, "dos-import-lower-case-project");

  // Not saved yet: changed, no design file, the project's name in the title.
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->GetPathName().Bytes(), "");
  frame_->UpdateTitle();
  EXPECT_NE(frame_->GetTitle().utf8_string().find("[proj ->"), std::string::npos) << frame_->GetTitle().utf8_string();

  // Save offers the project's folder and name as a design file; cancelled, nothing is written.
  const std::string design = (dir / "proj.PCB").string();
  Command(ID_FILE_SAVE);
  ASSERT_EQ(shell_.fileRequests.size(), 2u);
  EXPECT_TRUE(shell_.fileRequests[1].save);
  EXPECT_EQ(shell_.fileRequests[1].initialPath.Bytes(), design);
  EXPECT_FALSE(fs::exists(design));

  // Leaving the program asks first; Cancel keeps the design open.
  // (The fixture's plane has said what its fill thinks of its seed point by now.)
  const size_t told = shell_.messages.size();
  shell_.answers.push_back(IDCANCEL);
  frame_->Close();
  ASSERT_EQ(shell_.messages.size(), told + 1);
  EXPECT_EQ(shell_.messages.back().text, "Save changes to proj?");
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);

  // Closing the window and saving writes the offered file.
  shell_.answers.push_back(IDYES);
  shell_.fileAnswers.push_back(design);
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }));
  EXPECT_EQ(shell_.fileRequests.back().initialPath.Bytes(), design);
  EXPECT_TRUE(fs::exists(design));
}

}  // namespace dos_import_gui_test
