// The program itself, started as the user would under the test's display: what it shows, which
// design it opens, and that a second copy ends at once. Each run has its own HOME and XDG folders.
#include <dlfcn.h>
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
  std::string display;    // the X display the program runs on; the test's own when empty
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
      const bool otherDisplay = !display.empty() && var.rfind("DISPLAY=", 0) == 0;
      if (!ours && !(noLocale && locale) && !otherDisplay) env.push_back(var);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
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

// blocked: signals the program starts with blocked, as a parent may leave them.
// The program started as from the desktop: the session's signals at their default, whatever the run of the tests was
// started with, but for those `ignored`, which it starts with ignored (as under nohup).
pid_t Spawn(const std::vector<std::string>& args, const Sandbox& box, const std::vector<int>& blocked = {},
            const std::vector<int>& ignored = {}) {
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
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    if (std::find(ignored.begin(), ignored.end(), signal) == ignored.end()) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  // An ignored signal stays ignored in the program the spawn starts.
  std::vector<sighandler_t> before;
  for (const int s : ignored) before.push_back(signal(s, SIG_IGN));
  if (!blocked.empty()) {
    sigset_t mask;
    sigemptyset(&mask);
    for (int signal : blocked) sigaddset(&mask, signal);
    posix_spawnattr_setsigmask(&attributes, &mask);
    flags |= POSIX_SPAWN_SETSIGMASK;
  }
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  for (size_t i = 0; i < ignored.size(); ++i) signal(ignored[i], before[i]);
  posix_spawnattr_destroy(&attributes);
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

// Three designs saved an hour ago, each with a backup written after, opened from those backups (so that each is
// changed and closing it would ask).
struct ChangedDesigns {
  std::vector<std::string> designs, args{KYRAX_PROGRAM};
  std::string folder;
  explicit ChangedDesigns(const Sandbox& box) : folder(box.root + "/backups") {
    fs::create_directories(folder);
    std::ofstream(box.SettingsFile()) << "[Files]\nBackup Directory=" << folder << "\n";
    for (const char* title : {"ONE", "TWO", "THREE"}) {
      const std::string design = box.root + "/home/" + title + ".PCB";
      const std::string backup = folder + "/" + title + " BAK 01.PCB";
      fs::copy_file(kCurrentDesign, design);
      fs::copy_file(kCurrentDesign, backup);
      std::ofstream(folder + "/" + title + " BAK OWNER.TXT") << design << "\n";
      fs::last_write_time(design, fs::file_time_type::clock::now() - std::chrono::hours(1));
      fs::last_write_time(backup, fs::file_time_type::clock::now() - std::chrono::minutes(30));
      designs.push_back(design);
      args.push_back(backup);
    }
  }
  // Whether the settings name exactly the three designs as open.
  bool NamedOpen(const Sandbox& box) const {
    std::vector<std::string> named = OpenDesigns(box.ReadFile(box.SettingsFile()));
    std::sort(named.begin(), named.end());
    std::vector<std::string> want = designs;
    std::sort(want.begin(), want.end());
    return named == want;
  }
};

// A logout or shutdown (SIGTERM), the terminal gone (SIGHUP), Ctrl+C (SIGINT) or Ctrl+\ (SIGQUIT) while three
// changed designs are open (each opened from its backup, so that closing it would ask): the program ends by itself,
// asking nothing, with each design backed up and named as open, so that the next start offers the three.
TEST(App, TheSignalsThatEndASessionLeaveEveryChangedDesignForTheNextStart) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    Sandbox box("end-" + std::to_string(signal));
    ChangedDesigns changed(box);
    const pid_t pid = Spawn(changed.args, box);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForChangeIn(box.root + "/config", [&] { return changed.NamedOpen(box); }, std::chrono::seconds(30)))
        << box.ReadFile(box.SettingsFile());
    kill(pid, signal);
    const RunResult end = Wait(pid, std::chrono::seconds(30));
    EXPECT_FALSE(end.killed) << "the program did not end";
    EXPECT_TRUE(end.exited) << "the program ended by the signal itself, not by its own close";
    EXPECT_EQ(end.code, 0) << box.ReadFile(box.Errors());
    EXPECT_TRUE(changed.NamedOpen(box)) << "the next start does not offer the designs open:\n"
                                        << box.ReadFile(box.SettingsFile());
    for (const std::string& design : changed.designs)
      EXPECT_FALSE(CKyraxDoc::NewerBackupOfFile(design, changed.folder).empty()) << design << " has no backup to offer";
  }
}

// The signals a process's status names in one of its masks ("SigIgn:", "SigCgt:").
bool InSignalMask(pid_t pid, const std::string& mask, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(mask, 0) == 0) return (std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1) & 1u) != 0;
  return false;
}

// Started under nohup (SIGHUP ignored), the program keeps it ignored: the terminal that goes away leaves it running,
// with its designs, and the desktop's SIGTERM still ends it as a logout does.
TEST(App, ASignalIgnoredAtTheStartStaysIgnored) {
  Sandbox box("nohup");
  ChangedDesigns changed(box);
  const pid_t pid = Spawn(changed.args, box, {}, {SIGHUP});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForChangeIn(box.root + "/config", [&] { return changed.NamedOpen(box); }, std::chrono::seconds(30)))
      << box.ReadFile(box.SettingsFile());
  EXPECT_TRUE(InSignalMask(pid, "SigIgn:", SIGHUP)) << "SIGHUP was taken over";
  EXPECT_FALSE(InSignalMask(pid, "SigCgt:", SIGHUP));
  EXPECT_TRUE(InSignalMask(pid, "SigCgt:", SIGTERM)) << "SIGTERM no longer ends the session";
  kill(pid, SIGHUP);
  kill(pid, SIGTERM);
  const RunResult end = Wait(pid, std::chrono::seconds(30));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << box.ReadFile(box.Errors());
  for (const std::string& design : changed.designs)
    EXPECT_FALSE(CKyraxDoc::NewerBackupOfFile(design, changed.folder).empty()) << design << " has no backup to offer";
}

// An X server of the test's own, which the test may end; it picks a free display itself.
class OwnDisplay {
 public:
  OwnDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The number comes, with its newline, once the server takes connections.
    std::string number;
    char c = 0;
    pollfd ready{fds[0], POLLIN, 0};
    while (pid_ > 0 && poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnDisplay() { End(); }
  const std::string& Name() const { return name_; }
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    Wait(pid_, std::chrono::seconds(20));
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// A client of a display of the test's own, as the user at it: types keys there and reads the windows' titles. The
// window system's library is looked up at run time, as the program includes none of its headers.
class DisplayUser {
 public:
  explicit DisplayUser(const std::string& name) {
    const auto open = Find<void* (*)(const char*)>("XOpenDisplay");
    display_ = open ? open(name.c_str()) : nullptr;
  }
  ~DisplayUser() {
    if (display_) Find<int (*)(void*)>("XCloseDisplay")(display_);
  }
  bool Ok() const { return display_ && Find<void*>("XTestFakeKeyEvent"); }
  // Ctrl and a letter, pressed and let go, to the window that has the keys.
  void TypeCtrl(char letter) {
    const auto code = Find<unsigned char (*)(void*, unsigned long)>("XKeysymToKeycode");
    const auto key = Find<int (*)(void*, unsigned, int, unsigned long)>("XTestFakeKeyEvent");
    const unsigned ctrl = code(display_, 0xffe3), other = code(display_, static_cast<unsigned long>(letter));
    key(display_, ctrl, 1, 0);
    key(display_, other, 1, 0);
    key(display_, other, 0, 0);
    key(display_, ctrl, 0, 0);
    Find<int (*)(void*)>("XFlush")(display_);
  }
  // Waits, woken by each change of a window's properties, until a top-level window's title holds `part`.
  bool WaitForTitle(const std::string& part, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int fd = Find<int (*)(void*)>("XConnectionNumber")(display_);
    while (!TitleHolds(part)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd change{fd, POLLIN, 0};
      poll(&change, 1, static_cast<int>(left.count()));
      long event[24];
      while (Find<int (*)(void*)>("XPending")(display_) > 0) Find<int (*)(void*, long*)>("XNextEvent")(display_, event);
    }
    return true;
  }

 private:
  template <typename F>
  static F Find(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  bool TitleHolds(const std::string& part) {
    const unsigned long root = Find<unsigned long (*)(void*)>("XDefaultRootWindow")(display_);
    unsigned long parent = 0, top = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    if (!Find<QueryTree>("XQueryTree")(display_, root, &top, &parent, &children, &count)) return false;
    bool holds = false;
    for (unsigned i = 0; i < count && !holds; ++i) {
      constexpr long kPropertyChangeMask = 1L << 22;
      Find<int (*)(void*, unsigned long, long)>("XSelectInput")(display_, children[i], kPropertyChangeMask);
      char* title = nullptr;
      if (Find<int (*)(void*, unsigned long, char**)>("XFetchName")(display_, children[i], &title) && title) {
        holds = std::string(title).find(part) != std::string::npos;
        Find<int (*)(void*)>("XFree")(title);
      }
    }
    if (children) Find<int (*)(void*)>("XFree")(children);
    return holds;
  }
  void* display_ = nullptr;
};

// The display goes away under the program (the X server ends, a remote session is cut) while a changed design is
// open beside one as it was saved: the window system's library ends the program on the spot, but the changed design
// has its backup first and both are named as open, so that the next start offers the changed one.
TEST(App, ALostDisplayLeavesEveryChangedDesignForTheNextStart) {
  Sandbox box("display-lost");
  OwnDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "no X server of the test's own";
  box.display = display.Name();
  const std::string backups = box.root + "/backups";
  fs::create_directories(backups);
  std::ofstream(box.SettingsFile()) << "[Files]\nBackup Directory=" << backups << "\n";
  const std::string calm = box.root + "/home/CALM.PCB", changed = box.root + "/home/CHANGED.PCB";
  for (const std::string& design : {calm, changed}) {
    fs::copy_file(kCurrentDesign, design);
    fs::last_write_time(design, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // The last named is in front, and takes the keys.
  const pid_t pid = Spawn({KYRAX_PROGRAM, calm, changed}, box);
  ASSERT_GT(pid, 0);
  const auto named = [&] {
    std::vector<std::string> open = OpenDesigns(box.ReadFile(box.SettingsFile()));
    std::sort(open.begin(), open.end());
    return open == std::vector<std::string>{calm, changed};
  };
  ASSERT_TRUE(WaitForChangeIn(box.root + "/config", named, std::chrono::seconds(30))) << box.ReadFile(box.SettingsFile());
  {
    DisplayUser user(display.Name());
    ASSERT_TRUE(user.Ok());
    ASSERT_TRUE(user.WaitForTitle("CHANGED", std::chrono::seconds(30))) << "the design is not in front";
    // Tools > DRC Active: a change of the design, with no dialog.
    user.TypeCtrl('d');
    ASSERT_TRUE(user.WaitForTitle("CHANGED ->View*]", std::chrono::seconds(30))) << "the design did not change";
  }
  display.End();
  const RunResult end = Wait(pid, std::chrono::seconds(30));
  EXPECT_FALSE(end.killed) << "the program did not end";
  EXPECT_TRUE(named()) << "the next start does not offer the designs open:\n" << box.ReadFile(box.SettingsFile());
  EXPECT_FALSE(CKyraxDoc::NewerBackupOfFile(changed, backups).empty())
      << "the changed design has no backup to offer\n" << box.ReadFile(box.Errors());
  EXPECT_TRUE(CKyraxDoc::NewerBackupOfFile(calm, backups).empty()) << "the design as saved has a backup to offer";
}

// A signal that comes while the program starts (here sent before it could take any: it started with them blocked)
// ends the start quietly: no window, no crash, the exit a clean one, and the designs a former run left to offer are
// still named for the next start.
TEST(App, ASignalWhileTheProgramStartsEndsTheStartQuietly) {
  for (const int signal : {SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(signal);
    Sandbox box("start-" + std::to_string(signal));
    ChangedDesigns former(box);
    {
      std::ofstream settings(box.SettingsFile(), std::ios::app);
      settings << "[Open Designs]\n";
      for (size_t i = 0; i < former.designs.size(); ++i) settings << "Design" << i + 1 << "=" << former.designs[i] << "\n";
    }
    ASSERT_TRUE(former.NamedOpen(box));
    const pid_t pid = Spawn({KYRAX_PROGRAM, "--screenshot", box.Shot()}, box, {signal});
    ASSERT_GT(pid, 0);
    kill(pid, signal);
    const RunResult end = Wait(pid, std::chrono::seconds(60));
    EXPECT_FALSE(end.killed) << "the program did not end";
    EXPECT_TRUE(end.exited) << "the program ended by the signal itself";
    EXPECT_EQ(end.code, 0) << box.ReadFile(box.Errors());
    EXPECT_FALSE(fs::exists(box.Shot())) << "the start went on to its window";
    EXPECT_TRUE(former.NamedOpen(box)) << "the former run's designs are no longer offered:\n"
                                       << box.ReadFile(box.SettingsFile());
  }
}

}  // namespace app_test
