// Netlist/Load from the menu and a netlist given to File/New: a netlist that cannot be loaded
// leaves the design, its undo steps and its netlist link as they were and says why; a load that
// worked is one undo step, netlist link included; the bottom pane follows the newest line.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignFiles.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "view/CommandRouter.h"
#include "ui/NewDesignDlg.h"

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

// A Tango netlist of parts with the given footprint: U1 and U2, and U3 when `third`, under
// another letter than U when `letter` says so.
std::string TangoNetlist(const std::string& footprint, bool third, const std::string& letter = "U") {
  std::string text;
  for (const char* number : {"1", "2", "3"}) {
    if (std::string(number) == "3" && !third) break;
    text += "[\n" + letter + number + "\n" + footprint + "\nNE555\n]\n";
  }
  text += "(\nOUT\n" + letter + "1-3\n" + letter + "2-2\n)\n";
  if (third) text += "(\nTRIG\n" + letter + "2-3\n" + letter + "3-2\n)\n";
  return text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the undo list holds and where it stands.
struct UndoState {
  int steps;
  int index;
  bool canUndo;
  bool canRedo;
  bool operator==(const UndoState&) const = default;
};
UndoState Undos(CKyraxDoc& doc) { return {doc.GetUndoCount(), doc.GetUndoIndex(), doc.CanUndo(), doc.CanRedo()}; }

class NetlistLoadGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("AMP");
    // File/New as the application answers it.
    files_ = std::make_unique<DesignFiles>(*frame_, env_, history_);
    files_->RegisterCommands(appTarget_);
    router_.SetTarget(RouteLevel::Application, &appTarget_);
  }
  void TearDown() override {
    router_.SetTarget(RouteLevel::Application, nullptr);
    FrameFixture::TearDown();
  }
  // File/New, answered by the scripted dialog.
  void NewDesign() {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  // Netlist/Load of the file, chosen in the file dialog.
  void LoadNetlist(const fs::path& netlist) {
    shell_.fileAnswers.push_back(netlist.string());
    Command(ID_NETLIST_LOAD);
    wxTheApp->ProcessPendingEvents();
  }
  // A netlist file with its time stamp set.
  fs::path WriteNetlist(const fs::path& path, const std::string& text, std::chrono::hours age) {
    std::ofstream(path, std::ios::binary) << text;
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    return path;
  }

  // A load onto placed parts that went well: one box, what it changed, no warning.
  void ExpectOnlyTheSummary() {
    std::vector<std::string> texts;
    for (const auto& m : shell_.messages) texts.push_back(m.text);
    ASSERT_EQ(shell_.messages.size(), 1u) << testing::PrintToString(texts);
    EXPECT_EQ(shell_.messages[0].text.rfind("The netlist was loaded.\n", 0), 0u) << shell_.messages[0].text;
    EXPECT_EQ(shell_.messages[0].style & 0xF0u, static_cast<unsigned>(MB_ICONINFORMATION)) << shell_.messages[0].text;
  }

  std::unique_ptr<DesignFiles> files_;
  CommandTarget appTarget_;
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
  EXPECT_NE(shell_.messages[0].text.find("Nothing of it fits"), std::string::npos) << shell_.messages[0].text;
  EXPECT_NE(shell_.messages[0].text.find("Q2: footprint TO92-NOSUCH in no library"), std::string::npos)
      << shell_.messages[0].text;
  EXPECT_NE(shell_.messages[0].text.find("left as it was"), std::string::npos);
  // The log next to the netlist, named after it, is shown.
  EXPECT_EQ(shell_.opened, std::vector<std::string>{(folder / "AMP - TWOSTAGEAMP.TANGO FORWARD ANNOTATE.TXT").string()});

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

// A failed load is no undo step and drops no redo step: the keys after it do what they would have
// done without it.
TEST_F(NetlistLoadGuiTest, AFailedLoadLeavesUndoAndRedoAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const std::vector<std::string> placed = Parts(*doc_);
  const fs::path netlist =
      WriteNetlist(temp_.Path() / "AMP.NET", TangoNetlist("TO92-NOSUCH", false, "Q"), std::chrono::hours(1));
  const auto undoThrice = [this] {
    std::vector<std::vector<std::string>> seen;
    for (int i = 0; i < 3; ++i) {
      Command(ID_EDIT_UNDO);
      seen.push_back(Parts(*doc_));
    }
    return seen;
  };
  const auto redoThrice = [this] {
    for (int i = 0; i < 3; ++i) Command(ID_EDIT_REDO);
  };

  // Right after the parts were placed.
  const UndoState before = Undos(*doc_);
  shell_.messages.clear();
  LoadNetlist(netlist);
  ASSERT_EQ(shell_.messages.size(), 1u);  // the failure summary
  EXPECT_EQ(Parts(*doc_), placed);
  EXPECT_EQ(Undos(*doc_), before);
  const auto afterLoad = undoThrice();
  ASSERT_LT(afterLoad.back().size(), placed.size());  // the parts placed are taken back
  redoThrice();
  ASSERT_EQ(Parts(*doc_), placed);
  EXPECT_EQ(undoThrice(), afterLoad);

  // With steps to redo.
  const std::vector<std::string> undone = Parts(*doc_);
  const UndoState withRedo = Undos(*doc_);
  ASSERT_TRUE(withRedo.canRedo);
  LoadNetlist(netlist);
  EXPECT_EQ(Parts(*doc_), undone);
  EXPECT_EQ(Undos(*doc_), withRedo);
  redoThrice();
  EXPECT_EQ(Parts(*doc_), placed);
}

// The tester's case: undo after loading a revised netlist, save, reopen. The design must still be
// behind the revised netlist, so that it is offered again.
TEST_F(NetlistLoadGuiTest, UndoAndRedoOfALoadTakeTheNetlistLinkAndTimeStampWithThem) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  const fs::path folder = temp_.Path() / "schematics v1.2";
  fs::create_directories(folder);
  const fs::path netlist = WriteNetlist(folder / "amp.tango.net", TangoNetlist("DIP-8", false), std::chrono::hours(3));
  LoadNetlist(netlist);
  ASSERT_EQ(Parts(*doc_).size(), 2u) << (shell_.messages.empty() ? "" : shell_.messages[0].text);
  const std::string linked = doc_->m_strNetlistPath;
  const int64_t firstTime = doc_->m_timeNetlist;
  EXPECT_EQ(linked, netlist.string());
  EXPECT_GT(firstTime, 0);

  // The schematic is revised: U3 and a net more.
  WriteNetlist(netlist, TangoNetlist("DIP-8", true), std::chrono::hours(1));
  LoadNetlist(netlist);
  ASSERT_EQ(Parts(*doc_).size(), 3u) << (shell_.messages.empty() ? "" : shell_.messages[0].text);
  const int64_t revisedTime = doc_->m_timeNetlist;
  EXPECT_GT(revisedTime, firstTime);
  EXPECT_FALSE(doc_->IsNetlistNewer());

  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Parts(*doc_).size(), 2u);
  EXPECT_EQ(doc_->m_strNetlistPath, linked);
  EXPECT_EQ(doc_->m_timeNetlist, firstTime);
  EXPECT_TRUE(doc_->IsNetlistNewer());
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Parts(*doc_).size(), 3u);
  EXPECT_EQ(doc_->m_timeNetlist, revisedTime);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->m_timeNetlist, firstTime);

  const std::string path = doc_->GetPathName().Bytes();
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc_->IsModified());
  CKyraxDoc reopened(env_);
  ASSERT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(reopened.m_pComponents->GetSize(), 2);
  EXPECT_EQ(reopened.m_strNetlistPath, linked);
  EXPECT_EQ(reopened.m_timeNetlist, firstTime);
  EXPECT_TRUE(reopened.IsNetlistNewer());
}

// File/New with a netlist none of whose footprints a library holds: the reason and the log are
// shown, no design is written and none opens; the dialog stays for another netlist or none.
TEST_F(NetlistLoadGuiTest, NewDesignWithANetlistOfUnknownFootprintsSaysWhyAndWritesNothing) {
  WxNewDesignDialog dialog(frame_);
  env_.newDesignDialog = &dialog;
  const fs::path nets = temp_.Path() / "exported v1.2";
  const fs::path designs = temp_.Path() / "designs";
  fs::create_directories(nets);
  fs::create_directories(designs);
  WriteNetlist(nets / "lightning_detector.tango.net", TangoNetlist("PATTERN", true), std::chrono::hours(1));
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_strNetlistDirectory = nets.string();
  files.m_strPcbDirectory = designs.string();
  files.m_strDefaultTemplate = std::string(KYRAX_TEST_DATA_DIR) + "/../../data/Template/Template1.PCB";

  std::vector<ScriptedShell::Message> told;
  bool stayed = false;
  LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
    dlg.Name()->ChangeValue("LIGHTNING");
    dlg.LeaveName();
    dlg.LinkNetlist()->SetValue(true);
    dlg.ToggleChecks();
    dlg.NetlistName()->ChangeValue("lightning_detector.tango.net");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.ProcessWindowEvent(ok);
    stayed = dlg.IsModal();
    told = shell_.messages;
    SettledScreenshot(&dlg, "new-design-netlist-failed");
    if (stayed) dlg.EndModal(wxID_CANCEL);
  });
  Command(ID_FILE_NEW);  // returns when the dialog has ended
  ASSERT_EQ(play.Entered(), 1);
  EXPECT_TRUE(stayed);

  std::vector<std::string> texts;
  for (const auto& m : told) texts.push_back(m.text);
  ASSERT_EQ(told.size(), 2u) << testing::PrintToString(texts);
  EXPECT_EQ(told[0].caption, "Import Netlist");
  EXPECT_NE(told[0].text.find("Parts left out: 3"), std::string::npos) << told[0].text;
  EXPECT_NE(told[0].text.find("Pins without their net: 4"), std::string::npos) << told[0].text;
  EXPECT_EQ(told[1].caption, "New PCB Design");
  EXPECT_EQ(told[1].text.rfind("Error while reading Netlist", 0), 0u) << told[1].text;
  const fs::path log = nets / "LIGHTNING - LIGHTNING_DETECTOR.TANGO IMPORT NETLIST.TXT";
  EXPECT_EQ(shell_.opened, std::vector<std::string>{log.string()});
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Shape not Found: U1, NE555, PATTERN\r\n"), std::string::npos) << text;

  // Nothing written, nothing opened.
  EXPECT_TRUE(frame_->GetDesignWindows().empty());
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(designs))
    if (entry.is_regular_file()) written.push_back(entry.path().string());
  EXPECT_EQ(written, std::vector<std::string>{});
}

// After two loads that failed and one that worked, the bottom pane shows the last load's lines
// alone, the newest at the bottom: nothing of the failures before it.
TEST_F(NetlistLoadGuiTest, TheBottomPaneShowsTheNewestLineAfterSeveralLoads) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const fs::path bad = WriteNetlist(temp_.Path() / "BAD.NET", TangoNetlist("TO92-NOSUCH", false, "Q"), std::chrono::hours(1));
  // More parts than the pane has rows for.
  std::string many = TangoNetlist("DIP-8", false);
  for (int n = 3; n <= 30; ++n) many = "[\nU" + std::to_string(n) + "\nDIP-8\nNE555\n]\n" + many;
  const fs::path good = WriteNetlist(temp_.Path() / "GOOD.NET", many, std::chrono::hours(1));
  LoadNetlist(bad);
  LoadNetlist(bad);
  shell_.messages.clear();
  LoadNetlist(good);
  ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheSummary());
  ASSERT_FALSE(doc_->m_aBottomLines.empty());
  EXPECT_EQ(doc_->m_aBottomLines.front(), "Updating project");
  for (const std::string& line : doc_->m_aBottomLines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;

  ASSERT_TRUE(RunEventsUntil([&] { return window_->IsBottomPaneShown(); }, 2000));
  CBottomViewWindow* bottom = window_->GetBottomView();
  const size_t lines = doc_->m_aBottomLines.size();
  ASSERT_TRUE(RunEventsUntil([&] { return bottom->GetItemCount() == lines; }, 2000));
  // The left column that the load shows takes a few layout passes to settle.
  RunEventsUntilQuiet();
  Repaint();
  SettledScreenshot(frame_, "netlist-load-newest-line");
  // More lines than the pane holds, and the newest in view.
  EXPECT_GT(bottom->GetVisibleRowsBegin(), 0u);
  EXPECT_TRUE(bottom->IsRowVisible(lines - 1)) << bottom->GetVisibleRowsBegin() << " - " << bottom->GetVisibleRowsEnd();
  EXPECT_EQ(bottom->GetVisibleRowsEnd(), lines);
}

// A schematic given to Netlist/Load is named as no netlist: no component list is looked for, no log
// is left beside it, the design and the bottom pane stay as they were, and a netlist loaded next
// shows its own lines only.
TEST_F(NetlistLoadGuiTest, ASchematicIsNoNetlistAndLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const std::vector<std::string> before = Parts(*doc_);
  const fs::path folder = temp_.Path() / "schematic";
  fs::create_directories(folder);
  const fs::path sch = WriteNetlist(folder / "amp.sch",
                                    "v 20130925 2\nC 40000 40000 1 0 0 resistor-1.sym\n{\nT 40300 40400 5 10 1 1 0 0 1\n"
                                    "refdes=R1\n}\nN 40000 40100 39000 40100 4\n",
                                    std::chrono::hours(1));
  shell_.messages.clear();
  LoadNetlist(sch);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_NE(shell_.messages[0].text.find("not a netlist"), std::string::npos) << shell_.messages[0].text;
  EXPECT_NE(shell_.messages[0].text.find(sch.string()), std::string::npos);
  EXPECT_EQ(shell_.messages[0].text.find("CMP"), std::string::npos) << shell_.messages[0].text;
  EXPECT_TRUE(shell_.opened.empty());
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"amp.sch"});
  EXPECT_EQ(Parts(*doc_), before);
  EXPECT_EQ(doc_->m_pImportNetlist, nullptr);

  const fs::path good = WriteNetlist(folder / "amp.net", TangoNetlist("DIP-8", false), std::chrono::hours(1));
  shell_.messages.clear();
  LoadNetlist(good);
  ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheSummary());
  ASSERT_FALSE(doc_->m_aBottomLines.empty());
  EXPECT_EQ(doc_->m_aBottomLines.front(), "Updating project");
}

// New PCB Design linked to a netlist, through the real dialog: a netlist read to its end builds and
// writes all that fits and sums up the rest; one that is not found, is cut short or of which nothing
// fits writes nothing and leaves no folder of its own behind. A typed name is read as typed.
TEST_F(NetlistLoadGuiTest, NewDesignBuildsWhatFitsAndWritesNothingForANetlistThatStops) {
  WxNewDesignDialog dialog(frame_);
  env_.newDesignDialog = &dialog;
  const fs::path nets = temp_.Path() / "exported v1.2";
  const fs::path designs = temp_.Path() / "designs";
  fs::create_directories(nets);
  fs::create_directories(designs);
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_strNetlistDirectory = nets.string();
  files.m_strPcbDirectory = designs.string();
  files.m_strDefaultTemplate = std::string(KYRAX_TEST_DATA_DIR) + "/../../data/Template/Template1.PCB";

  const std::string dip = "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n";
  struct Case {
    const char* what;
    std::string file, text;  // the netlist written in the netlist folder; no file when text is empty
    std::string typed;       // the netlist name typed; a full path when it begins with '/'
    bool written;
    size_t parts;
    std::vector<std::string> told;  // the messages, each a text it holds
  };
  const std::vector<Case> cases = {
      {"all fits", "amp.net", dip + "(\nOUT\nU1-3\nU2-2\n)\n", "amp", true, 2, {}},
      {"a few pins misfit", "pins.tango.net", dip + "(\nOUT\nU1-3\nU2-9\nusb_io--1\n)\n",
       (nets / "pins.tango.net").string(), true, 2,
       {"Pins without their net: 2\n    U2-9: U2 has no pin 9 (footprint DIP-8, 8 pins)\n    usb_io--1: no part usb_io"}},
      {"a few footprints missing", "parts.net", dip + "[\nQ1\nTO92-NOSUCH\nBC547\n]\n(\nOUT\nU1-3\nQ1-1\n)\n",
       "parts.net", true, 2,
       {"Parts left out: 1\n    Q1: footprint TO92-NOSUCH in no library\n\nPins without their net: 1\n"
        "    Q1-1: its part was left out"}},
      {"nothing fits", "none.net", "[\nQ1\nTO92-NOSUCH\nBC547\n]\n(\nOUT\nQ1-1\n)\n", "none.net", false, 0,
       {"Nothing of it fits", "Error while reading Netlist"}},
      {"cut short", "cut.net", dip + "(\nOUT\nU1-3\n", "cut.net", false, 0, {"cut short", "Error while reading Netlist"}},
      // Not "TSA.net.NET": the name as typed, and the path in the message.
      {"not found", "", "", "TSA.net", false, 0, {"Netlist not found:\n" + (nets / "TSA.net").string()}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "BOARD" + std::to_string(++number);
    if (!c.text.empty()) WriteNetlist(nets / c.file, c.text, std::chrono::hours(1));
    shell_.messages.clear();
    std::vector<ScriptedShell::Message> told;
    bool stayed = false;
    LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
      dlg.Name()->ChangeValue(name);
      dlg.LeaveName();
      dlg.LinkNetlist()->SetValue(true);
      dlg.ToggleChecks();
      dlg.NetlistName()->ChangeValue(c.typed);
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dlg.FindWindow(wxID_OK));
      dlg.ProcessWindowEvent(ok);
      stayed = dlg.IsModal();
      told = shell_.messages;
      if (stayed) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_FILE_NEW);
    ASSERT_EQ(play.Entered(), 1);
    EXPECT_EQ(stayed, !c.written);

    std::vector<std::string> texts;
    for (const auto& m : told) texts.push_back(m.text);
    ASSERT_EQ(told.size(), c.told.size()) << testing::PrintToString(texts);
    for (size_t k = 0; k < c.told.size(); ++k) EXPECT_NE(texts[k].find(c.told[k]), std::string::npos) << texts[k];
    const fs::path design = designs / name / (name + ".PCB");
    EXPECT_EQ(fs::exists(design), c.written);
    if (!c.written) {
      // The design's own folder, made by this OK, is gone again.
      EXPECT_FALSE(fs::exists(designs / name));
      EXPECT_TRUE(frame_->GetDesignWindows().empty());
      continue;
    }
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    CDesignWindow* window = frame_->GetDesignWindows().front();
    CKyraxDoc& doc = *window->GetDocument();
    EXPECT_EQ(doc.m_pComponents->GetSize(), static_cast<int>(c.parts));
    EXPECT_EQ(doc.m_strNetlistPath, (nets / c.file).string());
    // What was written is what the window shows.
    CKyraxDoc reopened(env_);
    ASSERT_TRUE(reopened.OnOpenDocument(PathName::FromDesktop(design.string())));
    EXPECT_EQ(Parts(reopened), Parts(doc));
    if (!c.told.empty()) {
      window_ = window;
      doc_ = &doc;
      board_ = window->GetBoardView();
      Repaint();
      SettledScreenshot(frame_, std::string("new-design-netlist-") + (c.parts == 2 && c.file == "parts.net" ? "parts" : "pins"));
    }
    window->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
  // A failure never takes a folder that was there before.
  EXPECT_TRUE(fs::is_directory(designs));
}

// A new design from each shipped template with its netlist: the first view shows the parts the netlist brought in,
// above the board, and M picks an SMD part of the top with a click on it. A later Netlist/Load's new parts are
// shown too, none on an earlier one.
TEST_F(NetlistLoadGuiTest, ANewDesignsPartsAreInViewAndPickedFromTheStart) {
  WxNewDesignDialog dialog(frame_);
  env_.newDesignDialog = &dialog;
  const fs::path nets = temp_.Path() / "nets";
  fs::create_directories(nets);
  CConfigFiles& files = frame_->m_pConfig->m_files;
  files.m_strNetlistDirectory = nets.string();
  files.m_strPcbDirectory = (temp_.Path() / "designs").string();
  const std::string parts = "[\nR1\nR0805\n10k\n]\n[\nC1\nC0805\n100n\n]\n[\nU1\nDIP-8\nNE555\n]\n";
  const fs::path netlist = nets / "amp.net";
  const auto inView = [this](int n) {
    const CRect seen = doc_->GetVisibleRect();
    const CRect r = doc_->m_pComponents->GetRect(n);
    return r.left >= seen.left && r.top >= seen.top && r.right <= seen.right && r.bottom <= seen.bottom;
  };
  for (const char* shipped : {"Template1.PCB", "Template2.PCB"}) {
    SCOPED_TRACE(shipped);
    files.m_strDefaultTemplate = std::string(KYRAX_SOURCE_DATA_DIR) + "/Template/" + shipped;
    WriteNetlist(netlist, parts + "(\nOUT\nU1-3\nR1-1\n)\n(\nGND\nU1-1\nC1-2\n)\n", std::chrono::hours(2));
    LiveDialogScript<NewDesignDlg> play([&](NewDesignDlg& dlg) {
      dlg.Name()->ChangeValue(std::string("BOARD_") + shipped[8]);
      dlg.LeaveName();
      dlg.LinkNetlist()->SetValue(true);
      dlg.ToggleChecks();
      dlg.NetlistName()->ChangeValue("amp");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dlg.FindWindow(wxID_OK));
      dlg.ProcessWindowEvent(ok);
    });
    Command(ID_FILE_NEW);
    ASSERT_EQ(play.Entered(), 1);
    ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
    window_ = frame_->GetDesignWindows().front();
    doc_ = window_->GetDocument();
    board_ = window_->GetBoardView();
    ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen() && !wxTheApp->HasPendingEvents(); }));
    ASSERT_EQ(doc_->m_pComponents->GetSize(), 3);
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(inView(n)) << doc_->m_pComponents->GetReference(n) << " is out of view";

    // Zoom Window from the toolbar, then (the first time) a click that is no drag: it spans nothing and Zoom Window
    // ends there; the second time M comes at once and ends it. Then M and a click on R1, as the view shows it: R1
    // follows the pointer.
    const int r1 = doc_->m_pComponents->FindRef("R1");
    doc_->m_pGrids->SetCurSnap(false);
    const bool clickFirst = shipped[8] == '1';
    Command(ID_VIEW_ZOOM_WINDOW);
    ASSERT_TRUE(doc_->m_bZoomWindow);
    if (clickFirst) {
      const int zoom = doc_->m_nZoom;
      Click(doc_->BoardToPixel(CPoint(doc_->GetBoardWidth() / 2, doc_->GetBoardHeight() / 2)));
      EXPECT_EQ(doc_->m_nZoom, zoom) << "a click zoomed";
      EXPECT_FALSE(router_.Query(ID_VIEW_ZOOM_WINDOW).checked.value_or(false)) << "Zoom Window waits for its drag";
    }
    Char('m');
    Click(doc_->BoardToPixel(doc_->m_pComponents->GetRectCenter(r1)));
    EXPECT_TRUE(doc_->IsEditState(2)) << "M picked nothing on work layer " << doc_->GetCurLayer();
    KeyDown(WXK_ESCAPE);
    board_->GetView().SetMode(ID_VIEW_IDLE);

    // The schematic gains parts: they come in view, beside or above the others.
    WriteNetlist(netlist, parts + "[\nR2\nR0805\n1k\n]\n[\nU2\nDIP-8\nNE555\n]\n(\nOUT\nU1-3\nR1-1\nR2-1\n)\n",
                 std::chrono::hours(1));
    ASSERT_TRUE(router_.Send(ID_VIEW_ZOOM_PCB));
    LoadNetlist(netlist);
    ASSERT_EQ(doc_->m_pComponents->GetSize(), 5);
    for (int n = 0; n < 5; ++n) {
      EXPECT_TRUE(inView(n)) << doc_->m_pComponents->GetReference(n) << " is out of view";
      for (int m = 0; m < n; ++m) {
        CRect both;
        EXPECT_FALSE(both.IntersectRect(doc_->m_pComponents->GetRect(n), doc_->m_pComponents->GetRect(m)))
            << doc_->m_pComponents->GetReference(n) << " lies on " << doc_->m_pComponents->GetReference(m);
      }
    }
    Repaint();
    SettledScreenshot(frame_, std::string("netlist-new-parts-in-view-") + shipped[8]);
    doc_->MarkSaved();
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

// Netlist/Load of a netlist with a few misfits into a new, empty design builds the rest and keeps
// the design open; onto a routed design it annotates the rest and keeps the copper. Either is one
// undo step.
TEST_F(NetlistLoadGuiTest, NetlistLoadTakesWhatFitsIntoAnEmptyAndARoutedDesign) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  const fs::path first = WriteNetlist(temp_.Path() / "AMP.NET",
                                      "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n[\nQ1\nTO92-NOSUCH\nBC547\n]\n"
                                      "(\nOUT\nU1-3\nU2-2\nQ1-1\n)\n(\nVCC\nU1-8\nU2-8\nU2-12\n)\n",
                                      std::chrono::hours(2));
  shell_.messages.clear();
  LoadNetlist(first);
  ASSERT_EQ(frame_->GetDesignWindows().size(), 1u);
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window_));
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].caption, "Import Netlist");
  for (const char* item : {"Q1: footprint TO92-NOSUCH in no library", "Q1-1: its part was left out",
                           "U2-12: U2 has no pin 12 (footprint DIP-8, 8 pins)"})
    EXPECT_NE(shell_.messages[0].text.find(item), std::string::npos) << item << "\n" << shell_.messages[0].text;
  // The bottom pane lists the misfits too.
  ASSERT_TRUE(RunEventsUntil([&] { return window_->IsBottomPaneShown(); }, 2000));
  const auto& lines = doc_->m_aBottomLines;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Pin not loaded: U2-12: U2 has no pin 12 (footprint DIP-8, 8 pins)"),
            lines.end());
  Repaint();
  SettledScreenshot(frame_, "netlist-load-partial");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 0);
  Command(ID_EDIT_REDO);
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 2);

  // Routed: a track on OUT. The schematic gains U3, whose footprint no library holds, and a pin.
  CNetArray& nets = *doc_->m_pNets;
  const int out = nets.FindNet("OUT");
  ASSERT_GT(out, 0);
  nets.GetNet(out)->AddTrack(0, 0, 254000, 0, 1, 1);
  const int copper = nets.GetNet(out)->GetPointCount();
  const std::vector<std::string> routed = Parts(*doc_);
  WriteNetlist(first,
               "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n[\nU3\nTO92-NOSUCH\nBC547\n]\n"
               "(\nOUT\nU1-3\nU2-2\nU3-1\n)\n(\nVCC\nU1-8\nU2-8\n)\n(\nTRIG\nU1-2\nU2-9\n)\n",
               std::chrono::hours(1));
  shell_.messages.clear();
  LoadNetlist(first);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].caption, "Forward Annotate");
  for (const char* item : {"U3: footprint TO92-NOSUCH in no library", "U2-9: U2 has no pin 9"})
    EXPECT_NE(shell_.messages[0].text.find(item), std::string::npos) << item << "\n" << shell_.messages[0].text;
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
  EXPECT_NE(nets.FindNet("TRIG"), -1);
  EXPECT_EQ(doc_->m_pNets->GetNet(doc_->m_pNets->FindNet("OUT"))->GetPointCount(), copper);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Parts(*doc_), routed);
  EXPECT_EQ(doc_->m_pNets->FindNet("TRIG"), -1);
}

// Netlist/Load of a UTF-8 netlist: a net name the design's code page holds keeps its letters, and so does a part's
// value; a net name it cannot hold is named as left out, with its pins, and joins no other net.
TEST_F(NetlistLoadGuiTest, AUtf8NetlistKeepsTheLettersOfItsNetNames) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  const std::string cjk = "\xE6\x9D\xBF";
  const fs::path netlist = WriteNetlist(temp_.Path() / "AMP.NET",
                                        "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nK\xC3\xBChler 10\xC2\xB5\n]\n"
                                        "(\n\xC3\x9C" "ber\nU1-1\nU2-1\n)\n(\n" + cjk + "\nU1-2\nU2-2\n)\n",
                                        std::chrono::hours(1));
  shell_.messages.clear();
  LoadNetlist(netlist);
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 2);
  const CNetArray& nets = *doc_->m_pNets;
  ASSERT_EQ(nets.GetSize(), 2) << "net 0 and \"\xDC" "ber\" only";
  EXPECT_EQ(nets.GetNetName(1), "\xDC" "ber");
  const CComponentArray& comps = *doc_->m_pComponents;
  EXPECT_EQ(comps.GetType(comps.FindRef("U2")), "K\xFChler 10\xB5");
  const auto& lines = doc_->m_aBottomLines;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Add Component: U2, K\xC3\xBChler 10\xC2\xB5, DIP-8"), lines.end());
  for (int part = 0; part < 2; ++part) {
    EXPECT_EQ(comps.GetPadNet(part, 0), 1);
    EXPECT_EQ(comps.GetPadNet(part, 1), 0) << "a pin of the net left out";
  }
  ASSERT_EQ(shell_.messages.size(), 1u);
  const std::string& said = shell_.messages[0].text;
  EXPECT_NE(said.find("Nets left out with their pins: 1\n    " + cjk + ": a character of it has no place"),
            std::string::npos)
      << said;
}

// The routing to-do list in the left pane keeps its rows through a load that failed.
TEST_F(NetlistLoadGuiTest, TheToDoListKeepsItsRowsAfterAFailedLoad) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  LoadNetlist(WriteNetlist(temp_.Path() / "GOOD.NET", TangoNetlist("DIP-8", true), std::chrono::hours(1)));
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 3);
  Command(ID_TRACKS_EDIT);
  ASSERT_TRUE(RunEventsUntil([&] { return window_->IsLeftPaneShown(); }, 2000));
  CLeftPaneWindow* pane = window_->GetLeftPane();
  const size_t rows = doc_->m_pNets->GetToDoLines().size();
  ASSERT_GT(rows, 0u);
  // The title line, the rows and the total line.
  ASSERT_TRUE(RunEventsUntil([&] { return pane->GetItemCount() == rows + 2; }, 2000)) << pane->GetItemCount();

  // Cut short: nothing loaded.
  shell_.messages.clear();
  LoadNetlist(WriteNetlist(temp_.Path() / "CUT.NET", "[\nU1\nDIP-8\nNE555\n]\n(\nOUT\nU1-3\n", std::chrono::hours(1)));
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 3);
  EXPECT_TRUE(doc_->IsTool(ID_TRACKS_EDIT));
  EXPECT_EQ(doc_->m_pNets->GetToDoLines().size(), rows);
  EXPECT_TRUE(RunEventsUntil([&] { return pane->GetItemCount() == rows + 2; }, 2000)) << pane->GetItemCount();
  // The left column takes a few layout passes to settle.
  RunEventsUntilQuiet();
  Repaint();
  SettledScreenshot(frame_, "netlist-load-failed-todo");
}

// A netlist in a folder the user may not write: the log goes to the user's data folder, named
// after the design too, and the message says where; a second design from it keeps the first's log.
TEST_F(NetlistLoadGuiTest, TheLogOfANetlistInAFolderThatMayNotBeWrittenGoesToTheDataFolder) {
  const fs::path folder = temp_.Path() / "read only";
  fs::create_directories(folder);
  const fs::path netlist = WriteNetlist(folder / "amp.net", TangoNetlist("DIP-8", false), std::chrono::hours(1));
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path logs = temp_.Path() / "kyrax-pcb" / "Logs";
  for (const char* design : {"AMP", "AMP2"}) {
    SCOPED_TRACE(design);
    AnswerNewDesign(design);
    ASSERT_NO_FATAL_FAILURE(NewDesign());
    shell_.messages.clear();
    shell_.opened.clear();
    LoadNetlist(netlist);
    EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
    const fs::path log = logs / (std::string(design) + " - AMP IMPORT NETLIST.TXT");
    EXPECT_EQ(shell_.opened, std::vector<std::string>{log.string()});
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_NE(shell_.messages[0].text.find("may not be written"), std::string::npos) << shell_.messages[0].text;
    EXPECT_NE(shell_.messages[0].text.find(log.string()), std::string::npos) << shell_.messages[0].text;
    EXPECT_NE(ReadFile(log).find("Add Net: OUT"), std::string::npos);
    shell_.answers.push_back(IDNO);  // not saved
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
  EXPECT_TRUE(fs::exists(logs / "AMP - AMP IMPORT NETLIST.TXT"));
  EXPECT_FALSE(fs::exists(folder / "AMP IMPORT NETLIST.TXT"));
  fs::permissions(folder, fs::perms::owner_all);
}

// Route OUT on both sides with a via, rename it in the schematic and load the netlist again: the
// copper stays on OUT, which no pin joins now, and the box says so and how to move it; the hint
// then works. Each annotation's log is kept beside the next one's.
TEST_F(NetlistLoadGuiTest, ARenamedNetsCopperIsNamedInTheBox) {
  ASSERT_NO_FATAL_FAILURE(NewDesign());
  const std::string parts = "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n";
  const fs::path netlist = WriteNetlist(temp_.Path() / "AMP.NET", parts + "(\nOUT\nU1-3\nU2-2\n)\n(\nVCC\nU1-8\nU2-8\n)\n",
                                        std::chrono::hours(2));
  LoadNetlist(netlist);
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 2);
  CComponentArray& comps = *doc_->m_pComponents;
  CNetArray& nets = *doc_->m_pNets;
  comps.SetPos(comps.FindRef("U1"), 1500000, 2000000);
  comps.SetPos(comps.FindRef("U2"), 4500000, 2000000);
  comps.RebuildNetPins();
  const int out = nets.FindNet("OUT");
  ASSERT_GT(out, 0);
  ASSERT_EQ(nets.GetNet(out)->GetPinCount(), 2);
  // Top from U1-3 to the via half way, bottom on to U2-2.
  const CmpPadRec from = nets.GetNet(out)->GetPin(0);
  const CmpPadRec to = nets.GetNet(out)->GetPin(1);
  const int midX = (from.x + to.x) / 2;
  nets.GetNet(out)->AddTrack(from.x, from.y, midX, from.y, 1, 1);
  ASSERT_TRUE(nets.GetNet(out)->AddVia(midX, from.y, from.padStack, 0, false));
  nets.GetNet(out)->AddTrack(midX, from.y, to.x, to.y, 2, 1);
  const int copper = nets.GetNet(out)->GetPointCount();
  nets.RebuildConnections();

  WriteNetlist(netlist, parts + "(\nVOUT\nU1-3\nU2-2\n)\n(\nVCC\nU1-8\nU2-8\n)\n", std::chrono::hours(1));
  shell_.messages.clear();
  shell_.opened.clear();
  LoadNetlist(netlist);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0].caption, "Forward Annotate");
  const std::string& box = shell_.messages[0].text;
  for (const char* told : {"Nets that lost all their pins but still hold copper: 1\n    OUT: 2 track segments, 1 via\n",
                           "Netlist/Update from NetPins", "Nets added: 1\n    VOUT"})
    EXPECT_NE(box.find(told), std::string::npos) << told << "\n" << box;
  const fs::path log = temp_.Path() / "AMP - AMP FORWARD ANNOTATE.TXT";
  EXPECT_EQ(shell_.opened, std::vector<std::string>{log.string()});
  EXPECT_EQ(nets.GetNet(nets.FindNet("OUT"))->GetPointCount(), copper);
  Repaint();
  SettledScreenshot(frame_, "netlist-load-renamed-net");

  // As the box says: the copper goes to the net of the pins it touches.
  Command(ID_NETLIST_UPDATE_FROM_PINS);
  EXPECT_EQ(nets.GetNet(nets.FindNet("VOUT"))->GetPointCount(), copper);
  EXPECT_EQ(nets.GetNet(nets.FindNet("OUT"))->GetPointCount(), 0);

  // Loaded once more: the renaming load's log moves aside, not overwritten.
  LoadNetlist(netlist);
  EXPECT_EQ(shell_.opened.back(), log.string());
  EXPECT_NE(ReadFile(temp_.Path() / "AMP - AMP FORWARD ANNOTATE.1.TXT").find("Add Net: VOUT"), std::string::npos);
  EXPECT_EQ(ReadFile(log).find("Add Net: VOUT"), std::string::npos);
}

}  // namespace netlist_load_gui_test
