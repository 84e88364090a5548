#include "platform/AtomicFile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace atomic_file_test {

using Bytes = std::vector<uint8_t>;

fs::path WorkDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(KYRAX_TEST_OUT_DIR) / "atomic" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int EntryCount(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFile, CreatesAndReplacesKeepingPermissions) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / "lib.SHP";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file.string(), {1, 2, 3}, &error)) << error;
  EXPECT_EQ(Read(file), (Bytes{1, 2, 3}));

  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomically(file.string(), {9}, &error)) << error;
  EXPECT_EQ(Read(file), (Bytes{9}));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntryCount(dir), 1);
}

TEST(AtomicFile, ALinkKeepsPointingAtTheReplacedFile) {
  const fs::path dir = WorkDir();
  fs::create_directory(dir / "real");
  Write(dir / "real" / "lib.SHP", {1});
  fs::create_symlink(fs::path("real") / "lib.SHP", dir / "link.SHP");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically((dir / "link.SHP").string(), {2, 2}, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.SHP")));
  EXPECT_EQ(Read(dir / "real" / "lib.SHP"), (Bytes{2, 2}));
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / "lib.SHP";
  const Bytes old(3000, 7);
  Write(file, old);
  std::string error;

  {
    // Writes past 1000 bytes fail, as on a full disk; the signal that would end the process is ignored.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit low = saved;
    low.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &low);
    const auto handler = signal(SIGXFSZ, SIG_IGN);
    const bool ok = WriteFileAtomically(file.string(), Bytes(5000, 1), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);
    EXPECT_FALSE(ok);
  }
  EXPECT_NE(error.find("writing failed"), std::string::npos) << error;
  EXPECT_EQ(Read(file), old);
  EXPECT_EQ(EntryCount(dir), 1);

  fs::create_directory(dir / "folder.SHP");
  Write(dir / "folder.SHP" / "inside", {5});
  EXPECT_FALSE(WriteFileAtomically((dir / "folder.SHP").string(), {1}, &error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_EQ(Read(dir / "folder.SHP" / "inside"), (Bytes{5}));

  EXPECT_FALSE(WriteFileAtomically((dir / "no" / "such" / "lib.SHP").string(), {1}, &error));
  EXPECT_FALSE(WriteFileAtomically("", {1}, &error));
  EXPECT_EQ(EntryCount(dir), 2);
}

ino_t Inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A process id that ran and has gone.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Renaming asks only the folder, and root may write anything: a file marked read-only must be kept
// all the same, bytes and inode, with nothing left beside it.
TEST(AtomicFile, AFileMarkedReadOnlyIsNotReplaced) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / "T.PCB";
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                               fs::perms::owner_read | fs::perms::owner_exec, fs::perms::none}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::remove(file);
    Write(file, {1, 2});
    fs::permissions(file, mode);
    const ino_t inode = Inode(file);
    EXPECT_TRUE(FileIsReadOnly(file.string()));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file.string(), {3}, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(Inode(file), inode);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, mode);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(Read(file), (Bytes{1, 2}));
    EXPECT_EQ(EntryCount(dir), 1);
  }
  // One write bit is enough, as for any editor; a missing file is not read-only.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_write);
  EXPECT_FALSE(FileIsReadOnly(file.string()));
  EXPECT_FALSE(FileIsReadOnly((dir / "none.PCB").string()));
}

// A folder without write bits takes no file, also from root, who could create one there: the
// folder is named as the cause, not the temporary nobody asked for, and nothing is left in it.
TEST(AtomicFile, AFolderMarkedReadOnlyTakesNoFile) {
  const fs::path dir = WorkDir();
  const fs::path folder = dir / "kept";
  fs::create_directory(folder);
  const fs::path file = folder / "T.PCB";
  Write(file, {1, 2});
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  const ino_t inode = Inode(file);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec);
  for (const fs::path& target : {file, folder / "NEW.PCB"}) {
    SCOPED_TRACE(target.string());
    EXPECT_TRUE(FolderIsReadOnly(target.string()));
    EXPECT_FALSE(FileIsReadOnly(file.string()));
    std::string error, reason;
    EXPECT_FALSE(WriteFileAtomically(target.string(), {3}, &error, &reason));
    EXPECT_NE(error.find("The folder \"" + folder.string() + "\" is not writable"), std::string::npos) << error;
    EXPECT_EQ(reason, "the folder is not writable");
  }
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(Read(file), (Bytes{1, 2}));
  EXPECT_EQ(Inode(file), inode);
  EXPECT_EQ(EntryCount(folder), 1);
  // One write bit is enough; a folder that is not there is not read-only (the write says why it failed).
  EXPECT_FALSE(FolderIsReadOnly(file.string()));
  EXPECT_FALSE(FolderIsReadOnly((dir / "none" / "T.PCB").string()));
}

// A disk that fills up during the write: the old file as it was, no temporary, and the system's reason.
TEST(AtomicFile, AFullDiskLeavesTheOldFileAndSaysSo) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / "TOP.GBR";
  Write(file, Bytes(10, 4));
  for (const long long room : {0LL, 100LL}) {
    SCOPED_TRACE(room);
    LimitDiskSpaceForTesting(room);
    std::string error, reason;
    const bool ok = WriteFileAtomically(file.string(), Bytes(5000, 1), &error, &reason);
    LimitDiskSpaceForTesting(-1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(Read(file), Bytes(10, 4));
    EXPECT_EQ(EntryCount(dir), 1);
  }
}

// A killed save's temporaries go with the next save of that file, or when the file is opened (no write): the
// file's own, of processes that have gone, and nothing else. Opened through a link, the target's are meant.
TEST(AtomicFile, LeftOverTemporariesOfDeadProcessesGoWithTheNextSaveOrOpen) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / "T.PCB";
  const std::string dead = std::to_string(DeadPid()), live = std::to_string(::getppid());
  const std::vector<std::string> gone = {".T.PCB.tmp-" + dead + "-0", ".T.PCB.tmp-" + dead + "-17"};
  const std::vector<std::string> kept = {
      ".T.PCB.tmp-" + live + "-0",   // its process may still rename it
      ".U.PCB.tmp-" + dead + "-0",   // another file's: its own save clears it
      ".T.PCB.tmp-" + dead + "-x",   // not a name the save makes
      ".T.PCB.tmp-" + dead,
      "T.PCB.tmp-" + dead + "-0",
      ".link.PCB.tmp-" + dead + "-0",  // the link's name is no file that is saved
  };
  const fs::path link = dir / "link.PCB";
  struct Way {
    const char* name;
    bool (*run)(const fs::path& file, const fs::path& link);
  };
  const Way ways[] = {
      {"save", [](const fs::path& f, const fs::path&) { return WriteFileAtomically(f.string(), {2}, nullptr); }},
      {"open", [](const fs::path& f, const fs::path&) { RemoveLeftOverTemporariesOf(f.string()); return true; }},
      {"open through a link", [](const fs::path&, const fs::path& l) { RemoveLeftOverTemporariesOf(l.string()); return true; }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    Write(file, {1});
    fs::create_symlink(file.filename(), link);
    for (const auto& name : gone) Write(dir / name, Bytes(100, 5));
    for (const auto& name : kept) Write(dir / name, Bytes(100, 5));
    fs::create_directory(dir / (".T.PCB.tmp-" + dead + "-1"));  // never a folder

    ASSERT_TRUE(way.run(file, link));
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / (".T.PCB.tmp-" + dead + "-1")));
    EXPECT_EQ(EntryCount(dir), 2 + static_cast<int>(kept.size()) + 1);
  }
  EXPECT_EQ(Read(file), (Bytes{1}));  // the last ways wrote nothing
}

// An output job: every file waits beside its old one until Commit, which flushes each of them (never
// the whole disk), puts them in place and flushes each folder once. Left-overs go before each file is written, found
// with one pass over each folder, and only those of the files written: another file's (a crashed save of the design)
// may be the one copy of it.
TEST(AtomicFileBatch, CommitPutsEveryFileInPlaceSyncingItAndEachFolderOnce) {
  const fs::path dir = WorkDir();
  fs::create_directory(dir / "DRILL");
  Write(dir / "TOP.GBR", {1});
  const std::string dead = std::to_string(DeadPid());
  const fs::path ownLitter = dir / (".TOP.GBR.tmp-" + dead + "-0");
  const fs::path drillLitter = dir / "DRILL" / (".DRILL.e05.tmp-" + dead + "-3");
  const fs::path designTemp = dir / (".Board.PCB.tmp-" + dead + "-0");
  Write(ownLitter, {7});
  Write(drillLitter, {7});
  Write(designTemp, {8});
  const char* names[] = {"TOP.GBR", "BOT.GBR", "SILK.GBR", "DRILL/DRILL.e05"};
  const long long syncsBefore = SyncsMadeForTesting();
  const long long scansBefore = FolderScansMadeForTesting();
  {
    AtomicFileBatch batch;
    std::string error;
    for (const char* name : names) ASSERT_TRUE(batch.Write((dir / name).string(), "new", &error)) << error;
    EXPECT_EQ(Read(dir / "TOP.GBR"), (Bytes{1}));
    EXPECT_FALSE(fs::exists(dir / "BOT.GBR"));
    EXPECT_FALSE(fs::exists(ownLitter));
    EXPECT_FALSE(fs::exists(drillLitter));
    std::vector<std::string> failed;
    EXPECT_TRUE(batch.Commit(&failed));
    EXPECT_TRUE(failed.empty());
  }
  EXPECT_EQ(SyncsMadeForTesting() - syncsBefore, 4 + 2);
  EXPECT_EQ(FolderScansMadeForTesting() - scansBefore, 2);
  for (const char* name : names) EXPECT_EQ(Read(dir / name), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(Read(designTemp), (Bytes{8}));
  EXPECT_EQ(EntryCount(dir), 5);
  EXPECT_EQ(EntryCount(dir / "DRILL"), 1);
}

// A crashed run's temporary takes room on the disk: it goes before the new file is written, so a
// disk it filled takes the file, and a write that fails all the same still clears it.
TEST(AtomicFileBatch, ALeftOverGoesBeforeTheWriteThatNeedsItsRoom) {
  const fs::path dir = WorkDir();
  const fs::path litter = dir / (".TOP.GBR.tmp-" + std::to_string(DeadPid()) + "-0");
  struct Case {
    const char* what;
    long long room;
    bool written;
  };
  const Case cases[] = {{"room for the file", 8, true}, {"no room at all", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(dir / "TOP.GBR", {1});
    Write(litter, Bytes(64, 7));
    LimitDiskSpaceForTesting(c.room);
    AtomicFileBatch batch;
    std::string error;
    EXPECT_EQ(batch.Write((dir / "TOP.GBR").string(), "new", &error), c.written) << error;
    LimitDiskSpaceForTesting(-1);
    EXPECT_FALSE(fs::exists(litter));
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(Read(dir / "TOP.GBR"), c.written ? (Bytes{'n', 'e', 'w'}) : (Bytes{1}));
  }
}

// A file that cannot be put in place at Commit is named by the path it was written under, also
// when that is a link: the caller takes it off its list of written files by that path.
TEST(AtomicFileBatch, AFileNotPutInPlaceIsNamedByThePathItWasWrittenUnder) {
  const fs::path dir = WorkDir();
  fs::create_directory(dir / "real");
  Write(dir / "real" / "TOP.GBR", {1});
  fs::create_symlink(fs::path("real") / "TOP.GBR", dir / "TOP.GBR");
  AtomicFileBatch batch;
  std::string error;
  ASSERT_TRUE(batch.Write((dir / "TOP.GBR").string(), "new", &error)) << error;
  ASSERT_TRUE(batch.Write((dir / "BOT.GBR").string(), "new", &error)) << error;
  // The file becomes a folder before the rename.
  fs::remove(dir / "real" / "TOP.GBR");
  fs::create_directory(dir / "real" / "TOP.GBR");
  fs::create_directory(dir / "real" / "TOP.GBR" / "in");
  std::vector<std::string> failed, failedPaths;
  EXPECT_FALSE(batch.Commit(&failed, &failedPaths));
  EXPECT_EQ(failedPaths, std::vector<std::string>{(dir / "TOP.GBR").string()});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("real/TOP.GBR"), std::string::npos) << failed[0];
  EXPECT_EQ(Read(dir / "BOT.GBR"), (Bytes{'n', 'e', 'w'}));
}

// A rename never replaces what has the new name: a file, a link to nothing, a folder.
TEST(AtomicFile, RenameWithoutReplacingKeepsWhatHasTheName) {
  const fs::path dir = WorkDir();
  Write(dir / "BAK 02.PCB", {2});
  Write(dir / "BAK 01.PCB", {1});
  fs::create_symlink(dir / "nowhere", dir / "link");
  fs::create_directory(dir / "folder");
  for (const char* taken : {"BAK 01.PCB", "link", "folder"}) {
    SCOPED_TRACE(taken);
    std::string reason;
    EXPECT_FALSE(RenameWithoutReplacing((dir / "BAK 02.PCB").string(), (dir / taken).string(), &reason));
    EXPECT_EQ(reason, "File exists");
    EXPECT_EQ(Read(dir / "BAK 02.PCB"), (Bytes{2}));
  }
  EXPECT_EQ(Read(dir / "BAK 01.PCB"), (Bytes{1}));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  std::string reason;
  EXPECT_FALSE(RenameWithoutReplacing((dir / "missing").string(), (dir / "new").string(), &reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_TRUE(RenameWithoutReplacing((dir / "BAK 02.PCB").string(), (dir / "BAK 03.PCB").string()));
  EXPECT_EQ(Read(dir / "BAK 03.PCB"), (Bytes{2}));
  EXPECT_FALSE(fs::exists(dir / "BAK 02.PCB"));
}

// A run that ends without Commit (an exception, a crash of the writer) leaves the old files and no
// temporaries.
TEST(AtomicFileBatch, WithoutCommitTheOldFilesStay) {
  const fs::path dir = WorkDir();
  Write(dir / "TOP.GBR", {1});
  {
    AtomicFileBatch batch;
    ASSERT_TRUE(batch.Write((dir / "TOP.GBR").string(), "new", nullptr));
    ASSERT_TRUE(batch.Write((dir / "BOT.GBR").string(), "new", nullptr));
  }
  EXPECT_EQ(Read(dir / "TOP.GBR"), (Bytes{1}));
  EXPECT_EQ(EntryCount(dir), 1);
}

// A folder that takes no new file, also for root, takes no temporary either: a new file is refused
// with the folder named, a read-only file as ever. A file that may be written is overwritten in place
// as editors do, keeping its inode and permissions, its full length reserved first so that a full
// disk fails before an old byte changes. A batch writes it at Commit, and never without one.
TEST(AtomicFileBatch, AFolderWithoutWritePermissionTakesNoNewFileButAnOldOneInPlace) {
  const fs::path dir = WorkDir();
  const fs::path folder = dir / "OUTPUT";
  fs::create_directory(folder);
  Write(folder / "TOP.GBR", Bytes(10, 4));
  fs::permissions(folder / "TOP.GBR", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Write(folder / "KEPT.GBR", {5});
  fs::permissions(folder / "KEPT.GBR", fs::perms::owner_read);
  const ino_t inode = Inode(folder / "TOP.GBR");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* what;
    const char* name;
    size_t size;
    long long room;
    std::string reason;  // empty: written
  };
  const Case cases[] = {
      {"a longer file", "TOP.GBR", 5000, -1, ""},
      {"a shorter file", "TOP.GBR", 3, -1, ""},
      {"an empty file", "TOP.GBR", 0, -1, ""},
      {"a disk with room for the growth alone", "TOP.GBR", 5000, 4990, ""},
      {"a disk that fills after 2 bytes", "TOP.GBR", 5000, 2, "No space left on device"},
      {"a new file", "NEW.GBR", 5000, -1, "the folder is not writable"},
      {"a read-only file", "KEPT.GBR", 5000, -1, "the file is read-only"},
  };
  for (const bool batched : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (batched ? " in a batch" : " alone"));
      Write(folder / "TOP.GBR", Bytes(10, 4));
      const Bytes before = fs::exists(folder / c.name) ? Read(folder / c.name) : Bytes{};
      const std::string bytes(c.size, 'n');
      const std::string path = (folder / c.name).string();
      std::string error, reason;
      LimitDiskSpaceForTesting(c.room);
      bool ok = false;
      if (batched) {
        AtomicFileBatch batch;
        ok = batch.Write(path, bytes, &error, &reason);
        EXPECT_EQ(fs::exists(folder / c.name) ? Read(folder / c.name) : Bytes{}, before);
        std::vector<std::string> failed;
        if (ok) ok = batch.Commit(&failed);
        EXPECT_TRUE(failed.empty()) << failed.front();
      } else {
        ok = WriteFileAtomicallyOrInPlace(path, bytes, &error, &reason);
      }
      LimitDiskSpaceForTesting(-1);
      EXPECT_EQ(ok, c.reason.empty()) << error;
      EXPECT_EQ(reason, c.reason);
      if (!ok) {
        EXPECT_NE(error.find(path), std::string::npos) << error;
      }
      if (c.reason == "the folder is not writable") {
        EXPECT_NE(error.find("\"" + folder.string() + "\""), std::string::npos) << error;
      }
      EXPECT_EQ(fs::exists(folder / c.name) ? Read(folder / c.name) : Bytes{},
                ok ? Bytes(bytes.begin(), bytes.end()) : before);
      EXPECT_EQ(Inode(folder / "TOP.GBR"), inode);
      EXPECT_EQ(fs::status(folder / "TOP.GBR").permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
  }
  // Not committed, a batch leaves the file as it was; a design's save keeps refusing the folder, as
  // the user is asked to save elsewhere.
  Write(folder / "TOP.GBR", Bytes(10, 4));
  {
    AtomicFileBatch batch;
    ASSERT_TRUE(batch.Write((folder / "TOP.GBR").string(), "new", nullptr));
  }
  EXPECT_EQ(Read(folder / "TOP.GBR"), Bytes(10, 4));
  // Where the file system cannot reserve, the new tail takes the room; a batch given up gives it back.
  NoSpaceReservationForTesting(true);
  {
    AtomicFileBatch batch;
    ASSERT_TRUE(batch.Write((folder / "TOP.GBR").string(), std::string(5000, 'n'), nullptr));
  }
  EXPECT_EQ(Read(folder / "TOP.GBR"), Bytes(10, 4));
  {
    AtomicFileBatch batch;
    ASSERT_TRUE(batch.Write((folder / "TOP.GBR").string(), std::string(5000, 'n'), nullptr));
    ASSERT_TRUE(batch.Commit());
  }
  NoSpaceReservationForTesting(false);
  EXPECT_EQ(Read(folder / "TOP.GBR"), Bytes(5000, 'n'));
  Write(folder / "TOP.GBR", Bytes(10, 4));
  std::string reason;
  EXPECT_FALSE(WriteFileAtomically((folder / "TOP.GBR").string(), "new", nullptr, &reason));
  EXPECT_EQ(reason, "the folder is not writable");
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(EntryCount(folder), 2);
}

// The user's own film in a folder owned by someone else: root would see no refusal, so the writes run
// in a child process that has become the user nobody.
TEST(AtomicFileBatch, AnotherUsersFolderTakesTheUsersOwnFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  char name[] = "/tmp/kyrax-atomic-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path folder = name;
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const uid_t nobody = 65534;
  for (const char* film : {"TOP.GBR", "BOT.GBR"}) {
    Write(folder / film, Bytes(10, 4));
    ASSERT_EQ(::chown((folder / film).c_str(), nobody, nobody), 0);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
    std::string reason;
    if (!WriteFileAtomicallyOrInPlace((folder / "TOP.GBR").string(), "new top", nullptr)) ::_exit(11);
    AtomicFileBatch batch;
    if (!batch.Write((folder / "BOT.GBR").string(), "new bottom", nullptr)) ::_exit(12);
    if (batch.Write((folder / "NEW.GBR").string(), "new", nullptr, &reason) || reason != "the folder is not writable")
      ::_exit(13);
    ::_exit(batch.Commit() ? 0 : 14);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(folder / "TOP.GBR"), (Bytes{'n', 'e', 'w', ' ', 't', 'o', 'p'}));
  EXPECT_EQ(Read(folder / "BOT.GBR"), (Bytes{'n', 'e', 'w', ' ', 'b', 'o', 't', 't', 'o', 'm'}));
  EXPECT_EQ(EntryCount(folder), 2);
  fs::remove_all(folder);
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// Any name the file system takes can be written: where the temporary's name would be too long, it is
// made short, never the user's. A crashed write's temporary of such a file is still found as its own.
TEST(AtomicFile, NamesUpToTheLimitOfTheFileSystem) {
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"short", "T.PCB"},
      {"a title of 233", std::string(233, 'A') + ".PCB"},
      {"a title of 250", std::string(250, 'A') + ".PCB"},
      {"255 bytes", std::string(251, 'a') + ".PCB"},
      {"two-byte characters to 254 bytes", Repeat("\xc3\xa9", 125) + ".PCB"},
      {"three-byte characters to 255 bytes", Repeat("\xe2\x82\xac", 83) + "x.PCB"},
  };
  const fs::path dir = WorkDir();
  const std::string dead = std::to_string(DeadPid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.name.size(), 255u);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / c.name;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file.string(), {1}, &error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file.string(), {2}, &error)) << error;
    EXPECT_EQ(Read(file), (Bytes{2}));

    // The batch's temporary, as a crashed run would leave it behind.
    fs::path litter;
    {
      AtomicFileBatch batch;
      ASSERT_TRUE(batch.Write(file.string(), "new", &error)) << error;
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != file) litter = e.path();
      ASSERT_FALSE(litter.empty());
      const std::string temp = litter.filename().string();
      if (c.name.size() < 200) {
        EXPECT_EQ(temp.rfind("." + c.name + ".tmp-", 0), 0u) << temp;
      }
      const std::string crashed = temp.substr(0, temp.rfind(".tmp-") + 5) + dead + "-0";
      fs::copy_file(litter, dir / crashed);
      litter = dir / crashed;
      std::vector<std::string> failed;
      EXPECT_TRUE(batch.Commit(&failed)) << failed.front();
    }
    EXPECT_EQ(Read(file), (Bytes{'n', 'e', 'w'}));
    ASSERT_TRUE(fs::exists(litter));
    ASSERT_TRUE(WriteFileAtomically(file.string(), {3}, &error)) << error;
    EXPECT_FALSE(fs::exists(litter));
    EXPECT_EQ(EntryCount(dir), 1);
  }
}

}  // namespace atomic_file_test
