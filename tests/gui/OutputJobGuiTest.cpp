// File/Output on a design with planes, through the real frame: which planes a job fills, what its films show, and
// what the design's window draws while the job runs.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/Pour.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/wx/WxProgressDlg.h"
#include "ui/MyListDlg.h"

namespace fs = std::filesystem;

namespace output_job_gui_test {

// The program's progress window, with what it was asked to show: the fills announce themselves in its title.
class WatchedProgressUi : public WxProgressUi {
 public:
  std::unique_ptr<ProgressWindow> CreateProgressWindow(std::function<void()> onCancel) override {
    auto inner = WxProgressUi::CreateProgressWindow(std::move(onCancel));
    if (!inner) return nullptr;
    ++created;
    ++open;
    return std::make_unique<Window>(*this, std::move(inner));
  }
  // The planes filled (by name) since the last call.
  std::vector<std::string> TakeFills() {
    std::vector<std::string> fills;
    for (const std::string& title : titles)
      if (title.rfind("Build Plane: ", 0) == 0) fills.push_back(title.substr(13, title.find(';') - 13));
    titles.clear();
    return fills;
  }

  int created = 0;
  int open = 0;
  std::vector<std::string> titles;

 private:
  class Window : public ForwardingProgressWindow {
   public:
    Window(WatchedProgressUi& ui, std::unique_ptr<ProgressWindow> inner) : ui_(ui), inner_(std::move(inner)) {}
    ~Window() override { --ui_.open; }
    void SetTitle(const std::string& text) override {
      ui_.titles.push_back(text);
      inner_->SetTitle(text);
    }

   private:
    ProgressWindow& Inner() override { return *inner_; }
    WatchedProgressUi& ui_;
    std::unique_ptr<ProgressWindow> inner_;
  };
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // Two runs may fall in different seconds: the film's time line is left out.
  const size_t at = text.find("G04 TIME");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
  return text;
}

class OutputJobGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    design_ = temp_.Path() / "plane board.PCB";
    fs::copy_file(kCurrentDesign, design_);
    ASSERT_NO_FATAL_FAILURE(OpenDesign(design_.string()));
    ASSERT_GE(doc_->GetPlanes().size(), 2u);
    for (const auto& plane : doc_->GetPlanes()) ASSERT_FALSE(plane->GetFilledPolygons().empty()) << plane->GetName();
    // The films of the planes' layers, and the drill file.
    films_ = AddJob(GetDeviceName(4), "FILMS", {1, 2});
    drill_ = AddJob(GetDeviceName(6), "DRILL", {26});
    board_->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      if (progress_.open > 0) ++paintsInSteps_;
      e.Skip();
    });
  }

  int AddJob(const std::string& device, const std::string& name, const std::vector<uint8_t>& layers) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    job->m_strName = name;
    job->m_strDirectory = name;
    for (uint8_t layer : layers) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = "L" + std::to_string(layer);
      rec->m_nOutput = 1;
      rec->m_aLayers.fill(0);
      rec->m_aLayers[0] = layer;
      job->m_aRecords.push_back(std::move(rec));
    }
    doc_->m_pOutputJobs->m_aJobs.push_back(std::move(job));
    return doc_->m_pOutputJobs->GetJobCount() - 1;
  }

  // File/Output with the job chosen in its list; the files it wrote, by name, with what they hold.
  std::map<std::string, std::string> Run(int job) {
    doc_->m_pOutputJobs->SetCurJob(job);
    DialogScript<WxMyListDlg> pick([](WxMyListDlg&) { return wxID_OK; });  // the job preselected
    shell_.messages.clear();
    Command(ID_FILE_OUTPUT);
    EXPECT_EQ(progress_.open, 0) << "the progress window outlives the job";
    EXPECT_FALSE(window_->IsFrozen()) << "the design's window stays undrawn";
    std::map<std::string, std::string> files;
    const fs::path folder = temp_.Path() / doc_->m_pOutputJobs->GetJob(job)->m_strDirectory;
    if (fs::is_directory(folder))
      for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = Read(entry.path());
    return files;
  }

  // The via of net "0", moved into the top plane's area: copper the plane must flow around.
  void MoveViaIntoThePlane() {
    CNet& net = *doc_->m_pNets->GetNet(0);
    ASSERT_GT(net.GetPointCount(), 0);
    ASSERT_TRUE(net.GetPoint(0).IsPadPoint());
    doc_->RunAsUndoStep([&] {
      net.SetPointPos(0, 450000, 400000);
      doc_->SetModified();
    });
  }

  WatchedProgressUi progress_;
  ProgressUiScope progressScope_{progress_};
  fs::path design_;
  int films_ = -1;
  int drill_ = -1;
  int paintsInSteps_ = 0;
};

// The planes' fills as the design was opened are current: films fill nothing, and hold what they would after a
// refill of every plane. A drill job shows no plane and fills none, however stale they are.
TEST_F(OutputJobGuiTest, AJobFillsOnlyPlanesItShowsWhoseFillIsStale) {
  progress_.TakeFills();
  const int windows = progress_.created;
  const auto films = Run(films_);
  ASSERT_EQ(films.size(), 2u);
  EXPECT_EQ(progress_.TakeFills(), std::vector<std::string>{});
  EXPECT_EQ(progress_.created, windows + 1) << "one progress window for the job";

  Command(ID_PLANES_REFILL_ALL);
  ASSERT_EQ(progress_.TakeFills().size(), doc_->GetPlanes().size());
  EXPECT_EQ(Run(films_), films) << "films made from the fills at hand differ from those of fresh fills";
  EXPECT_EQ(progress_.TakeFills(), std::vector<std::string>{});

  ASSERT_NO_FATAL_FAILURE(MoveViaIntoThePlane());
  const auto drill = Run(drill_);
  EXPECT_FALSE(drill.empty());
  EXPECT_EQ(progress_.TakeFills(), std::vector<std::string>{});
  doc_->MarkSaved();
}

// An edit of the copper a plane flows around: the next films fill that plane again first, and show the edit as films
// after a refill of every plane do. The board is not drawn while the job's progress window is up.
TEST_F(OutputJobGuiTest, AfterACopperEditTheFilmsRefillThePlaneAndShowIt) {
  const auto before = Run(films_);
  ASSERT_NO_FATAL_FAILURE(MoveViaIntoThePlane());
  progress_.TakeFills();
  paintsInSteps_ = 0;
  const int windows = progress_.created;
  const auto after = Run(films_);
  const std::vector<std::string> fills = progress_.TakeFills();
  EXPECT_NE(std::find(fills.begin(), fills.end(), doc_->GetPlanes()[0]->GetName()), fills.end());
  EXPECT_EQ(progress_.created, windows + 1) << "one progress window for the job";
  EXPECT_EQ(paintsInSteps_, 0) << "the board was drawn while the job ran";
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after, before) << "the films miss the via";

  Command(ID_PLANES_REFILL_ALL);
  EXPECT_EQ(Run(films_), after);
  // Undone, the design is as at the first run again.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Run(films_), before);
  // Drawn once the job has ended.
  Repaint();
  doc_->MarkSaved();
}

// Print to PDF File into a folder that takes no new file: said at once, before any question about the file there and
// before a page is drawn. A file there is replaced only when the user says so.
TEST_F(OutputJobGuiTest, PrintToPdfFindsOutFirstWhetherTheFileCanBeWritten) {
  doc_->m_pOutputJobs->SetCurJob(AddJob("WINDOWS", "PAPER", {1}));
  const fs::path shut = temp_.Path() / "shut", open = temp_.Path() / "open";
  for (const fs::path& folder : {shut, open}) {
    fs::create_directories(folder);
    std::ofstream(folder / "board.pdf") << "old";
  }
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(shut, readOnly);
  struct Case {
    const char* what;
    fs::path file;
    int answer;  // to the one question asked
    std::string asked;
    bool written;
  };
  const Case cases[] = {
      {"a folder that takes no file", shut / "board.pdf", IDNO,
       "The folder \"" + shut.string() + "\" is not writable, so the PDF file cannot be written there.", false},
      {"a file there, kept", open / "board.pdf", IDNO, "\"" + (open / "board.pdf").string() + "\" already exists.", false},
      {"a file there, replaced", open / "board.pdf", IDYES, "\"" + (open / "board.pdf").string() + "\" already exists.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.messages.clear();
    shell_.fileRequests.clear();
    shell_.answers = {c.answer};
    shell_.fileAnswers = {c.file.string(), std::nullopt};
    const int windows = progress_.created;
    Command(ID_FILE_PRINT_TO_FILE);
    ASSERT_FALSE(shell_.fileRequests.empty());
    EXPECT_FALSE(shell_.fileRequests[0].overwritePrompt) << "the chooser asks about the old file first";
    ASSERT_FALSE(shell_.messages.empty());
    EXPECT_EQ(shell_.messages[0].text.rfind(c.asked, 0), 0u) << shell_.messages[0].text;
    EXPECT_EQ(progress_.created > windows, c.written) << "pages drawn";
    std::ifstream in(c.file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, c.written ? "%PDF" : std::string("old") + '\0');
  }
  fs::permissions(shut, fs::perms::owner_all);
  doc_->MarkSaved();
}

}  // namespace output_job_gui_test
