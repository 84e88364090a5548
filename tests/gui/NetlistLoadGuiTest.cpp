// Netlist/Load from the menu on a design the user has worked on: a netlist that cannot be
// forward-annotated leaves the design window open with the design as it was, and asks nothing.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace netlist_load_gui_test {

// What the user would see changed: the parts, where they stand, their pads' nets.
std::vector<std::string> Parts(CKyraxDoc& doc) {
  std::vector<std::string> out;
  const CComponentArray& comps = *doc.m_pComponents;
  for (int n = 0; n < comps.GetSize(); ++n) {
    std::string part = comps.GetReference(n) + " " + comps.GetShapeName(n) + " " + std::to_string(comps.GetPos(n).x) +
                       "," + std::to_string(comps.GetPos(n).y);
    for (int p = 0; p < comps.GetPadCount(n); ++p) part += " " + std::to_string(comps.GetPadNet(n, p));
    out.push_back(part);
  }
  return out;
}

class NetlistLoadGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("AMP");
  }
};

TEST_F(NetlistLoadGuiTest, AFailedLoadLeavesAWorkedOnDesignOpenAndAsItWas) {
  // File/New, then U1 and U2 placed with the mouse.
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const std::vector<std::string> before = Parts(*doc_);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(doc_->IsModified());
  const int nets = doc_->m_pNets->GetSize();
  SettledScreenshot(frame_, "netlist-load-before");

  // A schematic's netlist whose footprints no library holds, in a dotted folder and name.
  const fs::path folder = temp_.Path() / "boards v1.2";
  fs::create_directories(folder);
  const fs::path netlist = folder / "TwoStageAmp.tango.net";
  std::ofstream(netlist, std::ios::binary) << "[\nQ1\nTO92-NOSUCH\nBC547\n]\n[\nQ2\nTO92-NOSUCH\nBC547\n]\n"
                                              "(\nOUT\nQ1-3\nQ2-2\n)\n(\nVCC\nQ1-1\nQ2-1\n)\n";
  shell_.messages.clear();
  shell_.fileAnswers.push_back(netlist.string());
  Command(ID_NETLIST_LOAD);
  wxTheApp->ProcessPendingEvents();

  // Still open, not about to close, nothing asked but the reason given.
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window_));
  std::vector<std::string> texts;
  for (const auto& m : shell_.messages) texts.push_back(m.text);
  ASSERT_EQ(shell_.messages.size(), 1u) << testing::PrintToString(texts);
  EXPECT_EQ(shell_.messages[0].caption, "Forward Annotate");
  EXPECT_NE(shell_.messages[0].text.find("Components without their shape in any library: 2"), std::string::npos)
      << shell_.messages[0].text;
  EXPECT_NE(shell_.messages[0].text.find("left as it was"), std::string::npos);
  // The log next to the netlist, named after it, is shown.
  EXPECT_EQ(shell_.opened, std::vector<std::string>{(folder / "TWOSTAGEAMP.TANGO FORWARD ANNOTATE.TXT").string()});

  // The design as it was: U1 and U2 where they were, the nets, the unsaved-changes mark.
  EXPECT_EQ(Parts(*doc_), before);
  EXPECT_EQ(doc_->m_pNets->GetSize(), nets);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(doc_->m_pImportNetlist, nullptr);

  // The bottom pane lists what the log says.
  ASSERT_TRUE(RunEventsUntil([&] { return window_->IsBottomPaneShown(); }, 2000));
  CBottomViewWindow* bottom = window_->GetBottomView();
  EXPECT_TRUE(RunEventsUntil([&] { return bottom->GetItemCount() == doc_->m_aBottomLines.size(); }, 2000));
  EXPECT_NE(std::find(doc_->m_aBottomLines.begin(), doc_->m_aBottomLines.end(),
                      "Warning: Shape not Found: Q1, BC547, TO92-NOSUCH"),
            doc_->m_aBottomLines.end());
  Repaint();
  SettledScreenshot(frame_, "netlist-load-failed");

  // Closing later asks about the unsaved design, once, as for any design with changes.
  shell_.answers.push_back(IDNO);
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  ASSERT_EQ(shell_.messages.size(), 2u);
  EXPECT_EQ(shell_.messages[1].text.rfind("Save changes to ", 0), 0u);
}

}  // namespace netlist_load_gui_test
