// The output-job run (job choice, plane refill, the writer of each device, the summary) and the
// placement list exports, on the writers' fixture design.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "WriterFixture.h"
#include "core/ProgressDlg.h"
#include "core/ProgressMeter.h"
#include "core/Utility.h"
#include "document/OutputRun.h"
#include "io/OutputFiles.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace writers_test {
namespace output_run_test {

class ScriptedRunHost : public OutputRunHost {
 public:
  bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned helpId,
                      int& index) override {
    lists.push_back({caption, items, helpId, index});
    if (!ok) return false;
    if (answer >= 0) index = answer;
    return true;
  }
  void PrintCurrentJob() override { ++printed; }
  bool ChooseAssemblyCorner(int& c) override {
    c = corner;
    return cornerOk;
  }
  void ShowProgress(int record, int count, const std::string& name) override {
    progress.push_back(std::to_string(record) + "/" + std::to_string(count) + " " + name);
  }
  bool IsRunCancelled() override {
    ++cancelPolls;
    return cancelAfterRecords >= 0 && static_cast<int>(progress.size()) >= cancelAfterRecords;
  }

  struct List {
    std::string caption;
    std::vector<std::string> items;
    unsigned helpId;
    int preselected;
  };
  std::vector<List> lists;
  bool ok = true;
  int answer = -1;  // -1 keeps the preselection
  int printed = 0;
  int corner = 0;
  bool cornerOk = true;
  std::vector<std::string> progress;
  int cancelAfterRecords = -1;  // the user cancels once this many records have started
  int cancelPolls = 0;
};

class OutputRunTest : public WriterTest {
 protected:
  // A second job of the given device over the fixture's first two films, made current.
  COutput& AddJob(const std::string& device, const std::string& name) {
    auto job = std::make_unique<COutput>();
    job->m_strDevice = device;
    job->m_strName = name;
    job->m_strDirectory = "OUT_" + name;
    for (int i = 0; i < 2; ++i) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_strName = Job().GetRecord(i)->m_strName;
      rec->m_nOutput = 1;
      rec->m_aLayers = Job().GetRecord(i)->m_aLayers;
      job->m_aRecords.push_back(std::move(rec));
    }
    doc->m_pOutputJobs->m_aJobs.push_back(std::move(job));
    host.answer = doc->m_pOutputJobs->GetJobCount() - 1;
    return *doc->m_pOutputJobs->m_aJobs.back();
  }
  // A plane over the whole board on the bottom layer, of net GND, seeded in a free corner.
  CPour& AddPlane(const std::string& name) {
    auto plane = std::make_unique<CPour>(1, 2, kMm, kMm, 1, MmToUnits(0.5), MmToUnits(1), 0);
    plane->SetName(name);
    plane->SetNetName("GND");
    plane->Outline() = {{0, 0}, {50 * kMm, 0}, {50 * kMm, 40 * kMm}, {0, 40 * kMm}};
    doc->m_pPlanes.push_back(std::move(plane));
    return *doc->m_pPlanes.back();
  }
  int MessagesStartingWith(const std::string& start) const {
    int n = 0;
    for (const auto& m : shell.messages) n += m.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  ScriptedRunHost host;
};

TEST_F(OutputRunTest, GerberJobWritesEveryRecordAndEndsWithOneSummary) {
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  ASSERT_EQ(host.lists.size(), 1u);
  EXPECT_EQ(host.lists[0].caption, "Output Jobs");
  EXPECT_EQ(host.lists[0].items, std::vector<std::string>{"Films"});
  EXPECT_EQ(host.lists[0].helpId, 32967u);
  EXPECT_EQ(host.lists[0].preselected, 0);
  EXPECT_EQ(host.progress, (std::vector<std::string>{"0/4 SIGNAL TOP", "1/4 SILK TOP", "2/4 SIGNAL BOTTOM", "3/4 DRILL"}));

  ASSERT_EQ(summary.written.size(), 4u);
  EXPECT_TRUE(summary.failed.empty());
  for (const std::string& path : summary.written) {
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("G04", 0), 0u) << path;
    EXPECT_TRUE(text.ends_with("M02*\r\n")) << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder() / "OUTPUT");
  }
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].caption, "Output Jobs");
  for (const std::string& path : summary.written) EXPECT_TRUE(Contains(shell.messages[0].text, path));
}

TEST_F(OutputRunTest, OlderGerberDevicesAreChangedOnceAtTheFirstRecord) {
  for (int old : {2, 3}) {
    SCOPED_TRACE(old);
    shell.messages.clear();
    doc->MarkSaved();
    COutput& job = AddJob(GetDeviceName(old), "OLD" + std::to_string(old));
    OutputRunSummary summary;
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_EQ(MessagesStartingWith("To prevent problems with PCB Factories, the output format is changed to:\n\n"
                                   "GERBER RS-274X, Inch, 2.4, Leading Zero"),
              1);
    EXPECT_EQ(job.m_strDevice, GetDeviceName(4));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(summary.written.size(), 2u);  // written by the 2.4 writer
    EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), host.answer);

    shell.messages.clear();
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_EQ(MessagesStartingWith("To prevent"), 0);
  }
}

TEST_F(OutputRunTest, EachDeviceHasItsWriter) {
  struct Case {
    int device;
    size_t files;  // per run of two records
    const char* extension;
  };
  for (const Case& c : {Case{1, 2, ".DXF"}, Case{6, 4, ""}, Case{0, 0, ""}, Case{5, 0, ""}}) {
    SCOPED_TRACE(c.device);
    AddJob(GetDeviceName(c.device), "DEV" + std::to_string(c.device));
    OutputRunSummary summary;
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_EQ(summary.written.size(), c.files);
    EXPECT_TRUE(summary.failed.empty());
    for (const std::string& path : summary.written) {
      EXPECT_TRUE(std::filesystem::exists(path)) << path;
      EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder() / ("OUT_DEV" + std::to_string(c.device)));
      if (*c.extension) {
        EXPECT_EQ(std::filesystem::path(path).extension(), c.extension);
      }
    }
  }
  EXPECT_EQ(host.printed, 0);
}

// A job that shows no plane fills none: a plane left unfilled stays so, and is not reported missing.
TEST_F(OutputRunTest, JobsThatShowNoPlaneFillNone) {
  CPour& plane = AddPlane("GND BOTTOM");
  ASSERT_TRUE(plane.GetFilledPolygons().empty());
  for (int device : {0, 5, 6}) {
    SCOPED_TRACE(device);
    shell.messages.clear();
    AddJob(GetDeviceName(device), "NO PLANES " + std::to_string(device));
    OutputRunSummary summary;
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_TRUE(plane.GetFilledPolygons().empty());
    EXPECT_TRUE(summary.unfilledPlanes.empty());
    EXPECT_EQ(summary.written.empty(), device != 6);
    EXPECT_EQ(shell.messages.empty(), device != 6);  // nothing to tell
  }
}

// A fill is current while nothing it flows around has changed; each change of copper, rules or the plane itself makes
// it stale, and the run fills it again. What changes no copper (selection, the view) keeps it.
TEST_F(OutputRunTest, AFillIsCurrentUntilSomethingItReadsChanges) {
  CPour& first = AddPlane("FIRST");
  CPour& plane = AddPlane("SECOND");
  CNet& gnd = *doc->m_pNets->GetNet(doc->m_pNets->FindNet("GND"));
  CNet& other = *doc->m_pNets->GetNet(0);
  ASSERT_GT(other.GetPointCount(), 0);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool stale;
  };
  const Case cases[] = {
      {"a track point moved", [&] { other.SetPointPos(0, other.GetPoint(0).x + 1000, other.GetPoint(0).y); }, true},
      {"a net's clearance", [&] { other.SetMinSpace(other.GetMinSpace() + 1000); }, true},
      {"a group clearance", [&] { doc->m_aGroupMinSpace[0] += 1000; }, true},
      {"a padstack", [&] { doc->m_pCacheLib->GetPadStacks().GetPadStack(round)->SetName("C1.7"); }, true},
      {"the plane's outline", [&] { plane.Outline()[1].x -= 1000; }, true},
      // The same corners in another order: another outline.
      {"two corners of the plane's outline swapped", [&] { std::swap(plane.Outline()[1], plane.Outline()[2]); }, true},
      {"the plane's clearance", [&] { plane.SetMinSpace(plane.GetMinSpace() + 1000); }, true},
      {"an earlier plane's fill", [&] { first.FilledPolygons().pop_back(); }, true},
      {"a text", [&] { doc->m_pTexts->GetText(0)->SetLayer(2); }, true},
      {"a point selected", [&] { gnd.SelectPoint(0, !gnd.IsPointSelected(0)); }, false},
      {"a text selected", [&] { doc->m_pTexts->Select(0, !doc->m_pTexts->IsSelected(0)); }, false},
      {"the plane selected", [&] { plane.SetSelected(!plane.IsSelected()); }, false},
      {"the board scrolled", [&] { doc->ScrollBy(5, 5); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->RefillPlane(0);
    doc->RefillPlane(1);
    ASSERT_TRUE(doc->IsPlaneFillCurrent(1));
    ASSERT_FALSE(first.GetFilledPolygons().empty());
    c.change();
    EXPECT_EQ(doc->IsPlaneFillCurrent(1), !c.stale);
    ASSERT_TRUE(doc->RunOutputJob(host, nullptr));
    EXPECT_TRUE(doc->IsPlaneFillCurrent(0) && doc->IsPlaneFillCurrent(1)) << "the run left a stale fill";
  }
  // Undone, a change brings back the fill it had, current again.
  doc->RefillPlane(0);
  doc->RefillPlane(1);
  const CPoint at(other.GetPoint(0).x, other.GetPoint(0).y);
  doc->RunAsUndoStep([&] {
    other.SetPointPos(0, at.x + 1000, at.y);
    doc->SetModified();
  });
  doc->RefillPlane(1);
  doc->Undo();
  ASSERT_EQ(doc->m_pNets->GetNet(0)->GetPoint(0).x, at.x);
  EXPECT_TRUE(doc->IsPlaneFillCurrent(0));
  EXPECT_TRUE(doc->IsPlaneFillCurrent(1));
}

// A fill lets the program's events through: a track moved meanwhile may be missing from it, so the fill is not taken
// for current, and the next run fills the plane again.
TEST_F(OutputRunTest, AFillDuringWhichTheCopperChangedIsNotTakenForCurrent) {
  ScriptedProgressUi progress;
  ProgressUiScope progressScope(progress);
  ProgressMeter::IntervalScope everyReport(std::chrono::seconds(0));
  CPour& plane = AddPlane("GND BOTTOM");
  CNet& other = *doc->m_pNets->GetNet(0);
  ASSERT_GT(other.GetPointCount(), 0);
  bool moved = false;
  progress.onPump = [&] {
    if (moved) return;
    moved = true;
    other.SetPointPos(0, other.GetPoint(0).x + 1000, other.GetPoint(0).y);
  };
  doc->RefillPlane(0);
  ASSERT_TRUE(moved) << "the fill let no event through";
  ASSERT_FALSE(plane.GetFilledPolygons().empty());
  EXPECT_FALSE(doc->IsPlaneFillCurrent(0));
  // Filled again with nothing changing meanwhile: current.
  doc->RefillPlane(0);
  EXPECT_TRUE(doc->IsPlaneFillCurrent(0));
}

TEST_F(OutputRunTest, WindowsJobPrintsOnceAfterTheRefill) {
  CPour& plane = AddPlane("GND BOTTOM");
  AddJob("WINDOWS", "Paper");
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_EQ(host.printed, 1);
  EXPECT_TRUE(summary.printed);
  EXPECT_EQ(host.progress.size(), 1u);  // never reaches the second record
  EXPECT_FALSE(plane.GetFilledPolygons().empty());
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(OutputRunTest, CancellingTheListChangesNothing) {
  CPour& plane = AddPlane("GND BOTTOM");
  COutput& job = AddJob(GetDeviceName(3), "Old");
  doc->MarkSaved();
  host.ok = false;
  EXPECT_FALSE(doc->RunOutputJob(host));
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  EXPECT_EQ(doc->m_pOutputJobs->GetCurJob(), 0);
  EXPECT_EQ(job.m_strDevice, GetDeviceName(3));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Folder() / "OUTPUT"));
}

TEST_F(OutputRunTest, FailedFilesAndUnfilledPlanesAreReportedAndTheRunGoesOn) {
  // The output folder cannot be made: a file stands where it should be.
  WriteText(Folder() / "BLOCKED", "x");
  COutput& job = AddJob(GetDeviceName(4), "Blocked");
  job.m_strDirectory = "BLOCKED";
  // A plane without a usable outline gets no fill; on the top layer it is left out of SIGNAL TOP.
  CPour& broken = AddPlane("BROKEN");
  broken.SetLayer(1);
  broken.Outline().resize(2);
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(summary.written.empty());
  ASSERT_EQ(summary.failed.size(), 2u);  // each record tried, each failure once
  EXPECT_TRUE(Contains(summary.failed[0], (Folder() / "BLOCKED").string()));
  EXPECT_NE(summary.failed[0], summary.failed[1]);
  EXPECT_EQ(summary.unfilledPlanes, std::vector<std::string>{"BROKEN"});
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_TRUE(Contains(shell.messages[0].text, "Not written: 2"));
  EXPECT_TRUE(Contains(shell.messages[0].text, "BROKEN"));
  EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

// A folder for the films that cannot be made says why: a file in its way, or a folder above it
// that its owner protected (kept off by root too).
TEST_F(OutputRunTest, AnOutputFolderThatCannotBeMadeSaysWhy) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    fs::path design;
    std::string directory;
    std::string reason;
  };
  fs::create_directories(Folder() / "kept");
  WriteText(Folder() / "BLOCKED", "x");
  const Case cases[] = {
      {"a file in the way", Folder() / "Board.PCB", "BLOCKED", "cannot be made: "},
      {"a protected design folder", Folder() / "kept" / "Board.PCB", "",
       "the folder \"" + (Folder() / "kept").string() + "\" is not writable"},
  };
  fs::permissions(Folder() / "kept", fs::perms::owner_read | fs::perms::owner_exec);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->SetPathName(PathName::FromDesktop(c.design.string()), false);
    Job().m_strDirectory = c.directory;
    OutputRunSummary summary;
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_TRUE(summary.written.empty());
    ASSERT_EQ(summary.failed.size(), 4u);
    for (const std::string& message : summary.failed) EXPECT_TRUE(Contains(message, c.reason)) << message;
  }
  fs::permissions(Folder() / "kept", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(Folder() / "kept"));
}

// The films and the drill file of a run are flushed at its end, each file once and each folder once
// after the renames: never the whole disk, whose other programs' unwritten data the user would wait
// for. So for every device the run knows: a file of a job written outside the run's batch would sync
// its folder once more.
int FoldersOf(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> folders;
  for (const std::string& p : paths) {
    const auto folder = std::filesystem::path(p).parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return static_cast<int>(folders.size());
}

TEST_F(OutputRunTest, ARunSyncsEachOfItsFilesAndFoldersOnce) {
  const long long before = SyncsMadeForTesting();
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  ASSERT_EQ(summary.written.size(), 4u);
  ASSERT_EQ(FoldersOf(summary.written), 1);
  EXPECT_EQ(SyncsMadeForTesting() - before, 4 + 1);

  int writing = 0;
  for (int device = 0; !GetDeviceName(device).empty(); ++device) {
    SCOPED_TRACE(GetDeviceName(device));
    AddJob(GetDeviceName(device), "DEV" + std::to_string(device));
    const long long start = SyncsMadeForTesting();
    OutputRunSummary run;
    ASSERT_TRUE(doc->RunOutputJob(host, &run));
    EXPECT_TRUE(run.failed.empty());
    EXPECT_EQ(SyncsMadeForTesting() - start, static_cast<long long>(run.written.size()) + FoldersOf(run.written));
    writing += run.written.empty() ? 0 : 1;
  }
  EXPECT_GE(writing, 5);  // DXF, the Gerber ones (two of them changed to the third) and the drill file
}

// The films may go into the design's folder: a crashed save's temporary of the design there may be
// the one copy of the newest work, so a run clears only the left-overs of the files it writes.
TEST_F(OutputRunTest, ARunLeavesOtherFilesTemporariesAlone) {
  namespace fs = std::filesystem;
  OutputRunSummary first;
  ASSERT_TRUE(doc->RunOutputJob(host, &first));
  ASSERT_FALSE(first.written.empty());
  const fs::path written = first.written[0];
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child) + "-0";
  const fs::path design = written.parent_path() / (".Board.PCB.tmp-" + dead);
  const fs::path own = written.parent_path() / ("." + written.filename().string() + ".tmp-" + dead);
  WriteText(design, "newest work");
  WriteText(own, "x");
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(summary.failed.empty());
  EXPECT_EQ(ReadFile(design.string()), "newest work");
  EXPECT_FALSE(fs::exists(own));
}

// A job run again into its folder after the folder was closed to new files (another user's, or
// marked read-only): the films that are there and may be written are written over in place, as the
// summary says; nothing new appears in the folder.
TEST_F(OutputRunTest, AFolderClosedToNewFilesTakesTheFilmsThatAreThere) {
  namespace fs = std::filesystem;
  OutputRunSummary first;
  ASSERT_TRUE(doc->RunOutputJob(host, &first));
  ASSERT_EQ(first.written.size(), 4u);
  const fs::path folder = fs::path(first.written[0]).parent_path();
  for (const std::string& path : first.written) WriteText(path, "old");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  OutputRunSummary again;
  const bool ran = doc->RunOutputJob(host, &again);
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(again.failed.empty()) << again.Text();
  EXPECT_EQ(again.written, first.written);
  for (const std::string& path : first.written) EXPECT_NE(ReadFile(path), "old") << path;
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 4);
}

// Copper on an enabled layer that no record of the job writes would be missing from the board the
// maker builds: the run names the layer. An empty enabled layer and a disabled one are not named.
TEST_F(OutputRunTest, EnabledCopperLayersLeftOutOfTheJobAreNamed) {
  CLayerArray& layers = *doc->m_pLayers;
  for (int layer = 3; layer <= 16; ++layer) layers.GetLayer(layer)->SetEnabled(false);
  for (int layer : {5, 6, 7}) layers.GetLayer(layer)->SetEnabled(true);
  doc->m_pLines->AddRectangle(CRect(kMm, kMm, 5 * kMm, 5 * kMm), 5);
  doc->m_pLines->AddRectangle(CRect(kMm, kMm, 5 * kMm, 5 * kMm), 8);
  AddPlane("INNER").SetLayer(6);
  struct Case {
    const char* what;
    std::vector<int> added;  // a record of these layers joins the job
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"the two-layer films", {}, {"5 Signal Inner 1", "6 Signal Inner 2"}},
      {"a film of Inner 1 added", {5}, {"6 Signal Inner 2"}},
      {"and one of Inner 2", {6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.added.empty()) AddRecord("INNER " + std::to_string(c.added[0]), c.added);
    shell.messages.clear();
    OutputRunSummary summary;
    ASSERT_TRUE(doc->RunOutputJob(host, &summary));
    EXPECT_EQ(summary.copperLeftOut, c.named);
    ASSERT_EQ(shell.messages.size(), 1u);
    const std::string& told = shell.messages[0].text;
    EXPECT_EQ(Contains(told, "Layers with copper that no file of this job holds:"), !c.named.empty()) << told;
    for (const std::string& name : c.named) EXPECT_TRUE(Contains(told, "  " + name + "\n")) << told;
    EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(c.named.empty() ? MB_OK : MB_OK | MB_ICONWARNING));
  }
}

TEST_F(OutputRunTest, ACancelledRefillLeavesThePlaneOutAndSaysSo) {
  ScriptedProgressUi progress;
  ProgressUiScope progressScope(progress);
  // Cancel is pressed in the fill's dialog only: pressed in a writer's, it would end the run. Every report of the fill
  // dispatches, so the small fill polls it.
  ProgressMeter::IntervalScope everyReport(std::chrono::seconds(0));
  progress.cancelAtPump = {1};
  CPour& plane = AddPlane("GND BOTTOM");
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  EXPECT_TRUE(plane.GetHatchLines().empty());
  EXPECT_EQ(summary.unfilledPlanes, std::vector<std::string>{"GND BOTTOM"});
  EXPECT_EQ(summary.written.size(), 4u);  // the films are still written, without the plane
  EXPECT_TRUE(Contains(shell.messages.back().text, "GND BOTTOM"));
}

TEST_F(OutputRunTest, CancelStopsTheWholeRunBeforeTheNextRecord) {
  host.cancelAfterRecords = 1;
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(host.progress, std::vector<std::string>{"0/4 SIGNAL TOP"});
  ASSERT_EQ(summary.written.size(), 1u);
  EXPECT_TRUE(summary.written[0].ends_with("SIGNAL TOP.GBR")) << summary.written[0];
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_TRUE(Contains(shell.messages[0].text, "Cancelled"));

  // Cancelled while the planes are refilled: no plane after it is filled, nothing is written.
  CPour& first = AddPlane("FIRST");
  CPour& second = AddPlane("SECOND");
  host.progress.clear();
  host.cancelAfterRecords = 0;
  host.cancelPolls = 0;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(summary.cancelled);
  EXPECT_TRUE(summary.written.empty());
  EXPECT_TRUE(first.GetFilledPolygons().empty());
  EXPECT_TRUE(second.GetFilledPolygons().empty());
  EXPECT_EQ(host.cancelPolls, 1);
}

// The writers never ask their progress dialogs about Cancel: pressed there, it ends the run once
// the file being written is done.
TEST_F(OutputRunTest, CancelInAWritersProgressEndsTheRunAfterThatFile) {
  ScriptedProgressUi progress;
  ProgressUiScope progressScope(progress);
  progress.cancelAtPump = {1};
  OutputRunSummary summary;
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(host.progress, std::vector<std::string>{"0/4 SIGNAL TOP"});
  ASSERT_EQ(summary.written.size(), 1u);
  EXPECT_TRUE(ReadFile(summary.written[0]).ends_with("M02*\r\n")) << "the file under way is finished";

  // After the run a Cancel elsewhere is nothing to it.
  progress.cancelAtPump = {progress.pumps + 1};
  CProgressDlg other;
  other.Create();
  other.StepIt();
  ASSERT_TRUE(doc->RunOutputJob(host, &summary));
  EXPECT_FALSE(summary.cancelled);
  EXPECT_EQ(summary.written.size(), 4u);
}

// Files show the board from the top however it is shown, and the run leaves it as it was shown;
// the screen drawn meanwhile (the writers' progress lets the window paint) does not mirror it back.
TEST_F(OutputRunTest, ABoardShownMirroredIsWrittenAsSeenFromTheTop) {
  ScriptedProgressUi progress;
  ProgressUiScope progressScope(progress);
  RasterSurface screen(8, 8);
  RasterDC screenDc(screen);
  int paints = 0;
  progress.onPump = [&] {
    doc->Draw(screenDc);
    ++paints;
  };
  COutputRec& shown = *doc->m_pDisplaySets->GetCurRecord();
  for (int device : {4, 1, 6}) {
    SCOPED_TRACE(device);
    AddJob(GetDeviceName(device), "MIRROR" + std::to_string(device));
    OutputRunSummary plain;
    ASSERT_TRUE(doc->RunOutputJob(host, &plain));
    std::vector<std::string> expected;
    // The runs may fall in different seconds: the time written in a header is left out
    // (a film's "G04 TIME" line, a drill job's "Timestamp" line).
    const auto withoutTime = [](std::string text) {
      for (const char* mark : {"G04 TIME          :", "Timestamp           :"}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
      }
      return text;
    };
    for (const std::string& path : plain.written) expected.push_back(withoutTime(ReadFile(path)));

    // Board/Mirror: the display set and the board.
    shown.SetMirrored(true);
    doc->MirrorBoardTo(!doc->IsMirrorView());
    doc->MarkSaved();
    OutputRunSummary mirrored;
    ASSERT_TRUE(doc->RunOutputJob(host, &mirrored));
    ASSERT_EQ(mirrored.written, plain.written);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(withoutTime(ReadFile(mirrored.written[i])), expected[i]) << mirrored.written[i];
    EXPECT_TRUE(doc->IsMirrorView());
    EXPECT_FALSE(doc->IsModified());
    shown.SetMirrored(false);
    doc->MirrorBoardTo(!doc->IsMirrorView());
  }
  EXPECT_GT(paints, 0);
}

// ---- placement lists ----

class PlacingTest : public OutputRunTest {
 protected:
  PlacingTest() { doc->m_nUnits = 1; }
};

TEST_F(PlacingTest, CornersMeasureFromTheirOwnEdges) {
  EXPECT_EQ(doc->BuildPlacingCsv(0),
            "Designator;Mid X;Mid Y;Layer;Rotation\n"
            "R1;10.000 mm;10.000 mm;Top;0.00\n"
            "R2;20.000 mm;10.000 mm;Top;90.00\n"
            "U1;30.000 mm;25.000 mm;Bottom;0.00\n");
  EXPECT_EQ(doc->BuildPlacingCsv(3),
            "Designator;Mid X;Mid Y;Layer;Rotation\n"
            "R1;40.000 mm;30.000 mm;Top;0.00\n"
            "R2;30.000 mm;30.000 mm;Top;90.00\n"
            "U1;20.000 mm;15.000 mm;Bottom;0.00\n");
  EXPECT_TRUE(Contains(doc->BuildPlacingCsv(1), "R1;40.000 mm;10.000 mm;"));
  EXPECT_TRUE(Contains(doc->BuildPlacingCsv(2), "R1;10.000 mm;30.000 mm;"));
}

TEST_F(PlacingTest, TextFileColumns) {
  doc->m_pComponents->SetText(2, 1, "OPERATIONAL-AMPLIFIER-DUAL");
  EXPECT_EQ(doc->BuildPlacingText(3, "Monday, January 05, 2026  10:00:00"),
            "Placing Info: BOARD.PCB\n\n"
            "TimeStamp: Monday, January 05, 2026  10:00:00\n\n"
            "Offset = BOTTOM RIGHT\n\n"
            "  Nr  Reference                 Type                Shape       X-Pos.       Y-Pos.   Rotation   Mirror\n\n"
            "   1         R1                  10k                R0805    40.000 mm    30.000 mm      0.000       NO\n"
            "   2         R2                  10k                R0805    30.000 mm    30.000 mm     90.000       NO\n"
            "   3         U1 OPERATIONAL-AMPLIFIE                 DIP3    20.000 mm    15.000 mm      0.000      YES\n");
}

TEST_F(PlacingTest, ExportWritesBothFilesBesideTheDesign) {
  host.corner = 3;
  ASSERT_TRUE(doc->ExportPlacingInfo(host));
  const auto text = Folder() / "BOARD PLACING INFO.TXT";
  const auto csv = Folder() / "BOARD PLACING INFO BR.CSV";
  EXPECT_TRUE(ReadFile(text).starts_with("Placing Info: BOARD.PCB\r\n\r\nTimeStamp: "));
  EXPECT_EQ(ReadFile(csv), ToCrLf(doc->BuildPlacingCsv(3)));
  EXPECT_EQ(shell.opened, std::vector<std::string>{text.string()});
  // Said, with both full paths.
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Files written:\n  " + text.string() + "\n  " + csv.string() + "\n");
  EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));

  // Cancelled: no file.
  host.cornerOk = false;
  host.corner = 0;
  EXPECT_FALSE(doc->ExportPlacingInfo(host));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "BOARD PLACING INFO TL.CSV"));
}

TEST_F(PlacingTest, AFileThatCannotBeWrittenIsReported) {
  // A folder standing where the list goes: it cannot be created, whoever runs the test.
  const auto csv = Folder() / "BOARD PLACING INFO TL.CSV";
  std::filesystem::create_directories(csv);
  EXPECT_FALSE(doc->ExportPlacingInfo(host));
  const std::string text = (Folder() / "BOARD PLACING INFO.TXT").string();
  // One message: the list written as written, the other as not written.
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& said = shell.messages[0].text;
  const size_t notWritten = said.find("Not written:");
  ASSERT_NE(notWritten, std::string::npos) << said;
  EXPECT_LT(said.find(text), notWritten) << said;
  EXPECT_GT(said.find(csv.string()), notWritten) << said;
  EXPECT_EQ(shell.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
  // The list that was written still opens.
  EXPECT_EQ(shell.opened, std::vector<std::string>{text});
}

TEST_F(PlacingTest, ADesignNeverSavedAsksForTheFolder) {
  doc->SetPathName(PathName::FromDesktop(""), false);
  shell.folderAnswers.push_back(std::nullopt);
  EXPECT_FALSE(doc->ExportPlacingInfo(host));  // no folder: nothing written anywhere
  EXPECT_EQ(shell.folderRequests.size(), 1u);
  shell.folderAnswers.push_back(Folder().string());
  EXPECT_TRUE(doc->ExportPlacingInfo(host));
  EXPECT_TRUE(std::filesystem::exists(Folder() / " PLACING INFO TL.CSV"));
}

TEST_F(PlacingTest, PythonCsvReadsQuotedReferences) {
  doc->m_pComponents->SetText(0, 0, "R1;A");
  doc->m_pComponents->SetText(1, 0, "R\"2");
  ASSERT_TRUE(doc->ExportPlacingInfo(host));
  const auto file = Folder() / "BOARD PLACING INFO TL.CSV";
  if (Run("/usr/bin/python3 -c 'import csv'") != 0) GTEST_SKIP() << "python3 is missing";
  std::string out;
  ASSERT_EQ(Run("/usr/bin/python3 -c \"import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline=''),"
                "delimiter=';'))\nassert rows[0]==['Designator','Mid X','Mid Y','Layer','Rotation'],rows\n"
                "assert all(len(r)==5 for r in rows),rows\nprint('|'.join(r[0] for r in rows[1:]))\" '" +
                    file.string() + "'",
                &out),
            0)
      << out;
  EXPECT_EQ(out, "R1;A|R\"2|U1\n");
}

TEST_F(PlacingTest, CommandsNeedAComponent) {
  EXPECT_TRUE(doc->CanExportAssembly());
  doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop((Folder() / "Empty.PCB").string()), false);
  EXPECT_FALSE(doc->CanExportAssembly());
  EXPECT_FALSE(doc->ExportPlacingInfo(host));
  EXPECT_FALSE(doc->OnExportBom());
  EXPECT_FALSE(doc->OnExportAssemblyManual());
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

TEST_F(PlacingTest, BomCommandsRunTheirListKinds) {
  ASSERT_TRUE(doc->OnExportBom());
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Board_BOM.TXT"));
  ASSERT_TRUE(doc->OnExportAssemblyManual());
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Board_ASSEMBLY_BOM.TXT"));
}

}  // namespace writers_test

}  // namespace output_run_test
