// The program itself, started as the user would under the test's display: what it shows, which
// design it opens, and that a second copy ends at once. Each run has its own HOME and XDG folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "core/SingleInstanceGuard.h"
#include "document/KyraxDoc.h"

extern char** environ;

namespace fs = std::filesystem;

namespace app_test {


// One run's private folders under the test output folder, emptied first.
struct Sandbox {
  std::string root;
  bool noLocale = false;  // started with LANG, LC_ALL and LC_CTYPE unset, as from a bare session
  explicit Sandbox(const std::string& name) : root(std::string(KYRAX_TEST_OUT_DIR) + "/app-" + name) {
    fs::remove_all(root);
    for (const char* dir : {"home", "config", "data", "runtime"}) fs::create_directories(root + "/" + dir);
    chmod((root + "/runtime").c_str(), 0700);
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var(*e);
      const bool ours = var.rfind("HOME=", 0) == 0 || var.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                        var.rfind("XDG_DATA_HOME=", 0) == 0 || var.rfind("XDG_RUNTIME_DIR=", 0) == 0;
      const bool locale = var.rfind("LANG=", 0) == 0 || var.rfind("LC_ALL=", 0) == 0 || var.rfind("LC_CTYPE=", 0) == 0;
      if (!ours && !(noLocale && locale)) env.push_back(var);
    }
    env.push_back("HOME=" + root + "/home");
    env.push_back("XDG_CONFIG_HOME=" + root + "/config");
    env.push_back("XDG_DATA_HOME=" + root + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
    return env;
  }
  std::string SettingsFile() const { return root + "/config/kyrax-pcb.conf"; }
  std::string Shot() const { return root + "/shot.png"; }
  std::string Errors() const { return root + "/stderr.txt"; }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

pid_t Spawn(const std::vector<std::string>& args, const Sandbox& box) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> env = box.Environment();
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, box.Errors().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

struct RunResult {
  bool exited = false;
  int code = -1;
  bool killed = false;
};

RunResult Wait(pid_t pid, std::chrono::seconds limit) {
  RunResult result;
  auto waiter = std::async(std::launch::async, [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  });
  if (waiter.wait_for(limit) == std::future_status::timeout) {
    kill(pid, SIGKILL);
    result.killed = true;
  }
  const int status = waiter.get();
  result.exited = WIFEXITED(status);
  result.code = result.exited ? WEXITSTATUS(status) : -1;
  return result;
}

// Waits until holds() is true, woken by each change in the folder (another process writes there), never by a clock;
// the limit only guards against a change that never comes. True when holds() held.
bool WaitForChangeIn(const std::string& folder, const std::function<bool()>& holds, std::chrono::seconds limit) {
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return holds();
  inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MODIFY);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool held = holds();
  while (!held) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd change{fd, POLLIN, 0};
    if (poll(&change, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      while (read(fd, events, sizeof events) > 0) {
      }
    }
    held = holds();
  }
  close(fd);
  return held;
}

RunResult RunToEnd(const std::vector<std::string>& args, const Sandbox& box) {
  const pid_t pid = Spawn(args, box);
  if (pid < 0) return {};
  return Wait(pid, std::chrono::seconds(60));
}

// Starts the program and saves what its main window shows; the picture must come out.
wxImage Screenshot(const Sandbox& box, std::vector<std::string> args) {
  args.insert(args.begin(), {KYRAX_PROGRAM, "--screenshot", box.Shot()});
  const RunResult run = RunToEnd(args, box);
  EXPECT_FALSE(run.killed) << "the program did not end within 60 s";
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.code, 0) << box.ReadFile(box.Errors());
  wxImage shot;
  EXPECT_TRUE(fs::exists(box.Shot()));
  if (fs::exists(box.Shot())) {
    EXPECT_TRUE(shot.LoadFile(box.Shot(), wxBITMAP_TYPE_PNG));
  }
  return shot;
}

// The design window's placeholder is dark grey; the empty frame is the theme's light colour.
bool ShowsDesignWindow(const wxImage& shot) {
  const int x = shot.GetWidth() / 2, y = shot.GetHeight() / 2;
  return shot.GetRed(x, y) == 0x60 && shot.GetGreen(x, y) == 0x60 && shot.GetBlue(x, y) == 0x60;
}

TEST(App, StartedWithADesignShowsItWithMenusAndToolbar) {
  Sandbox box("design");
  const wxImage shot = Screenshot(box, {kCurrentDesign});
  ASSERT_TRUE(shot.IsOk());
  EXPECT_EQ(shot.GetWidth(), 1024);
  EXPECT_EQ(shot.GetHeight(), 768);
  EXPECT_TRUE(ShowsDesignWindow(shot));
  // Kept for people to look at: the main window with menu 210 and the default toolbar.
  fs::copy_file(box.Shot(), std::string(KYRAX_TEST_OUT_DIR) + "/main-window.png", fs::copy_options::overwrite_existing);
  // The design joined the recent files, kept at exit.
  EXPECT_NE(box.ReadFile(box.SettingsFile()).find("File1=" + kCurrentDesign), std::string::npos);
}

TEST(App, WithoutADesignOrWithOneThatFailsTheMainWindowStillComes) {
  {
    Sandbox box("empty");
    const wxImage shot = Screenshot(box, {});
    ASSERT_TRUE(shot.IsOk());
    EXPECT_FALSE(ShowsDesignWindow(shot));
    fs::copy_file(box.Shot(), std::string(KYRAX_TEST_OUT_DIR) + "/main-window-empty.png",
                  fs::copy_options::overwrite_existing);
  }
  struct Row {
    const char* name;
    std::string path;
    const char* message;
  } rows[] = {
      {"missing", "/nonexistent/GONE.PCB", "Cannot open the file /nonexistent/GONE.PCB"},
      {"text", std::string(KYRAX_TEST_DATA_DIR) + "/pcb/make_pcb_fixtures.py", "Not supported fileformat"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box(row.name);
    const wxImage shot = Screenshot(box, {row.path});
    ASSERT_TRUE(shot.IsOk());
    EXPECT_FALSE(ShowsDesignWindow(shot));
    EXPECT_NE(box.ReadFile(box.Errors()).find(row.message), std::string::npos) << box.ReadFile(box.Errors());
  }
}

// A file name is the bytes the file system holds, whatever the locale says about the command line:
// started without one, the program still opens a design whose name is in UTF-8.
TEST(App, ANonAsciiNameOnTheCommandLineOpensWithoutALocale) {
  for (const bool noLocale : {false, true}) {
    SCOPED_TRACE(noLocale ? "no locale" : "locale of the test");
    Sandbox box(noLocale ? "unicode-no-locale" : "unicode");
    box.noLocale = noLocale;
    const std::string design = box.root + "/\xC3\x85n\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 v1.2.PCB";  // "Ånïcødé v1.2.PCB"
    fs::copy_file(kCurrentDesign, design);
    const wxImage shot = Screenshot(box, {design});
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(ShowsDesignWindow(shot)) << box.ReadFile(box.Errors());
    EXPECT_EQ(box.ReadFile(box.Errors()).find("Cannot open"), std::string::npos) << box.ReadFile(box.Errors());
  }
}

TEST(App, TheLastDesignReopensAndAVanishedOneLeavesTheRecentFiles) {
  struct Row {
    const char* name;
    std::string recent;
    bool loadDesign;
    bool opens;
  } rows[] = {
      {"reopen", kCurrentDesign, true, true},
      {"reopen-off", kCurrentDesign, false, false},
      {"reopen-gone", "/nonexistent/OLD.PCB", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box(row.name);
    std::ofstream(box.SettingsFile()) << "[Start-up]\nLoad Design=" << (row.loadDesign ? "TRUE" : "FALSE")
                                      << "\n[Recent File List]\nFile1=" << row.recent << "\n";
    const wxImage shot = Screenshot(box, {});
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(ShowsDesignWindow(shot), row.opens);
    const bool kept = box.ReadFile(box.SettingsFile()).find("File1=" + row.recent) != std::string::npos;
    EXPECT_EQ(kept, row.recent == kCurrentDesign);
  }
}

// The recent files of a settings text, in order, and the text without them.
std::vector<std::string> RecentFiles(const std::string& settings) {
  std::vector<std::string> files;
  std::istringstream in(settings);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("File", 0) == 0 && line.find('=') != std::string::npos) files.push_back(line.substr(line.find('=') + 1));
  return files;
}

std::string WithoutRecentFiles(const std::string& settings) {
  std::string rest, section;
  std::istringstream in(settings);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[", 0) == 0) section = line;
    // The designs open change as designs open, as the recent files do.
    const bool openDesigns = section.find("Open") != std::string::npos && section.find("Designs") != std::string::npos;
    const bool entry = line.find('=') != std::string::npos;
    if (!(entry && (line.rfind("File", 0) == 0 || openDesigns))) rest += line + "\n";
  }
  return rest;
}

// A second start, as a file manager's double click makes it, hands its design to the running copy,
// which opens it (and so puts it first in the recent files, written at once); a start without a
// design changes nothing. Neither shows a window of its own.
TEST(App, ASecondCopyHandsItsDesignToTheRunningOneAndEnds) {
  Sandbox box("second");
  const pid_t first = Spawn({KYRAX_PROGRAM, kCurrentDesign}, box);
  ASSERT_GT(first, 0);
  // The first copy listens beside its lock once it runs; the socket is the user's alone.
  const std::string socket = CSingleInstanceGuard::SocketPath(box.root + "/runtime", kSingleInstanceName);
  const std::chrono::seconds limit(10);
  ASSERT_TRUE(WaitForChangeIn(box.root + "/runtime", [&socket] { return fs::exists(socket); }, limit));
  EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const auto recentFirst = [&box] {
    const std::string settings = box.ReadFile(box.SettingsFile());
    const size_t at = settings.find("File1=");
    return at == std::string::npos ? std::string() : settings.substr(at + 6, settings.find('\n', at) - at - 6);
  };
  const std::string config = box.root + "/config";
  WaitForChangeIn(config, [&] { return recentFirst() == kCurrentDesign; }, limit);
  ASSERT_EQ(recentFirst(), kCurrentDesign);

  // Given by a path relative to the folder the second copy starts in.
  const std::string handed = std::string(KYRAX_TEST_DATA_DIR) + "/pcb/v8035.PCB";
  const fs::path before = fs::current_path();
  fs::current_path(std::string(KYRAX_TEST_DATA_DIR) + "/pcb");
  const RunResult second = RunToEnd({KYRAX_PROGRAM, "--screenshot", box.Shot(), "v8035.PCB"}, box);
  fs::current_path(before);
  EXPECT_TRUE(second.exited);
  EXPECT_EQ(second.code, 0) << box.ReadFile(box.Errors());
  EXPECT_FALSE(fs::exists(box.Shot())) << "the second copy showed a window";
  WaitForChangeIn(config, [&] { return recentFirst() == fs::path(handed).lexically_normal().string(); }, limit);
  EXPECT_EQ(recentFirst(), fs::path(handed).lexically_normal().string()) << "the running copy did not open it";

  const std::string settings = box.ReadFile(box.SettingsFile());
  const RunResult third = RunToEnd({KYRAX_PROGRAM, "--screenshot", box.Shot()}, box);
  EXPECT_TRUE(third.exited);
  EXPECT_EQ(third.code, 0);
  EXPECT_FALSE(fs::exists(box.Shot()));
  // The running copy handles its starts in turn: once a later design has reached it, anything the start without
  // one could have made it do is done. Apart from that design in front of the recent files, nothing changed.
  // A file manager hands over every file chosen: both open, the last named on top.
  const std::string probe = box.root + "/home/probe.PCB", also = box.root + "/home/also.PCB";
  fs::copy_file(kCurrentDesign, probe);
  fs::copy_file(kCurrentDesign, also);
  const RunResult fourth = RunToEnd({KYRAX_PROGRAM, "--screenshot", box.Shot(), also, probe}, box);
  EXPECT_EQ(fourth.code, 0) << box.ReadFile(box.Errors());
  ASSERT_TRUE(WaitForChangeIn(config, [&] { return recentFirst() == probe; }, limit));
  EXPECT_EQ(WithoutRecentFiles(box.ReadFile(box.SettingsFile())), WithoutRecentFiles(settings));
  std::vector<std::string> expected{probe, also};
  for (const std::string& f : RecentFiles(settings))
    if (f != probe && f != also) expected.push_back(f);
  EXPECT_EQ(RecentFiles(box.ReadFile(box.SettingsFile())), expected);

  kill(first, SIGTERM);
  const RunResult firstEnd = Wait(first, std::chrono::seconds(30));
  EXPECT_FALSE(firstEnd.killed);
}

// A second start whose designs the running copy does not take (here a copy that holds the lock but never listens)
// says so in a message box, where a start from a file manager is seen; run unattended, the box's text goes to stderr.
// One whose designs reached a copy that has not answered says that instead.
TEST(App, ASecondStartThatCannotHandItsDesignsOverSaysSo) {
  Sandbox box("second-refused");
  CSingleInstanceGuard holder(kSingleInstanceName, box.root + "/runtime");
  ASSERT_FALSE(holder.AlreadyRunning());
  const RunResult second = RunToEnd({KYRAX_PROGRAM, "--screenshot", box.Shot(), kCurrentDesign}, box);
  EXPECT_TRUE(second.exited);
  EXPECT_EQ(second.code, 1);
  EXPECT_FALSE(fs::exists(box.Shot())) << "the second copy showed its main window";
  const std::string errors = box.ReadFile(box.Errors());
  EXPECT_NE(errors.find("kyrax: Kyrax PCB: Another copy of the program runs but did not take " + kCurrentDesign), std::string::npos)
      << errors;

  // A copy that listens but is too busy to answer in time has not refused the design: it is still on its way.
  ASSERT_GE(holder.Listen(), 0);
  fs::remove(box.Errors());
  const RunResult busy = RunToEnd({KYRAX_PROGRAM, "--screenshot", box.Shot(), kCurrentDesign}, box);
  EXPECT_EQ(busy.code, 0);
  const std::string told = box.ReadFile(box.Errors());
  EXPECT_EQ(told.find("did not take"), std::string::npos) << told;
  EXPECT_NE(told.find("has not answered yet: it is busy, and once it is free it may still open " + kCurrentDesign),
            std::string::npos)
      << told;
  EXPECT_EQ(holder.ReceivePaths(std::chrono::steady_clock::now()), std::vector<std::string>{kCurrentDesign})
      << "the design did not reach the running copy";
}

// The designs a settings text names as open, in order.
std::vector<std::string> OpenDesigns(const std::string& settings) {
  std::vector<std::string> designs;
  std::string section;
  std::istringstream in(settings);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[", 0) == 0) section = line;
    const bool openDesigns = section.find("Open") != std::string::npos && section.find("Designs") != std::string::npos;
    if (openDesigns && line.rfind("Design", 0) == 0 && line.find('=') != std::string::npos)
      designs.push_back(line.substr(line.find('=') + 1));
  }
  return designs;
}

// A logout or shutdown (SIGTERM), the terminal gone (SIGHUP) or Ctrl+C (SIGINT) while three changed designs are open
// (each opened from its backup, so that closing it would ask): the program ends by itself, asking nothing, with each
// design backed up and named as open, so that the next start offers the three.
TEST(App, TheSignalsThatEndASessionLeaveEveryChangedDesignForTheNextStart) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    Sandbox box("end-" + std::to_string(signal));
    const std::string backups = box.root + "/backups";
    fs::create_directories(backups);
    std::ofstream(box.SettingsFile()) << "[Files]\nBackup Directory=" << backups << "\n";
    std::vector<std::string> designs, args{KYRAX_PROGRAM};
    for (const char* title : {"ONE", "TWO", "THREE"}) {
      const std::string design = box.root + "/home/" + title + ".PCB";
      const std::string backup = backups + "/" + title + " BAK 01.PCB";
      fs::copy_file(kCurrentDesign, design);
      fs::copy_file(kCurrentDesign, backup);
      std::ofstream(backups + "/" + title + " BAK OWNER.TXT") << design << "\n";
      // Saved an hour ago; the backup written after.
      fs::last_write_time(design, fs::file_time_type::clock::now() - std::chrono::hours(1));
      fs::last_write_time(backup, fs::file_time_type::clock::now() - std::chrono::minutes(30));
      designs.push_back(design);
      args.push_back(backup);
    }
    const pid_t pid = Spawn(args, box);
    ASSERT_GT(pid, 0);
    const auto open = [&] {
      std::vector<std::string> named = OpenDesigns(box.ReadFile(box.SettingsFile()));
      std::sort(named.begin(), named.end());
      std::vector<std::string> want = designs;
      std::sort(want.begin(), want.end());
      return named == want;
    };
    ASSERT_TRUE(WaitForChangeIn(box.root + "/config", open, std::chrono::seconds(30)))
        << box.ReadFile(box.SettingsFile());
    kill(pid, signal);
    const RunResult end = Wait(pid, std::chrono::seconds(30));
    EXPECT_FALSE(end.killed) << "the program did not end";
    EXPECT_TRUE(end.exited) << "the program ended by the signal itself, not by its own close";
    EXPECT_EQ(end.code, 0) << box.ReadFile(box.Errors());
    EXPECT_TRUE(open()) << "the next start does not offer the designs open:\n" << box.ReadFile(box.SettingsFile());
    for (const std::string& design : designs)
      EXPECT_FALSE(CKyraxDoc::NewerBackupOfFile(design, backups).empty()) << design << " has no backup to offer";
  }
}

}  // namespace app_test
