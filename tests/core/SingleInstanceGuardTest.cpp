#include "core/SingleInstanceGuard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <vector>
#include <optional>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace single_instance_guard_test {

class SingleInstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.Create("kyrax_run"));
    dir_ = tmp_.Path().string();
  }
  TempDir tmp_;
  std::string dir_;
};

// Sets or clears an environment variable for a scope.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};


TEST_F(SingleInstanceGuardTest, SecondGuardFindsTheFirstRunning) {
  auto first = std::make_unique<CSingleInstanceGuard>(kSingleInstanceName, dir_);
  EXPECT_EQ(first->GetLastError(), 0u);
  EXPECT_FALSE(first->AlreadyRunning());

  {
    CSingleInstanceGuard second(kSingleInstanceName, dir_);
    EXPECT_EQ(second.GetLastError(), kErrorAlreadyExists);
    EXPECT_TRUE(second.AlreadyRunning());
  }
  // The second guard going away does not free the first one's claim.
  CSingleInstanceGuard third(kSingleInstanceName, dir_);
  EXPECT_TRUE(third.AlreadyRunning());

  // Once the first ends, a new start runs.
  first.reset();
  CSingleInstanceGuard fourth(kSingleInstanceName, dir_);
  EXPECT_TRUE(third.AlreadyRunning());  // kept from its construction
  EXPECT_FALSE(fourth.AlreadyRunning());
}

TEST_F(SingleInstanceGuardTest, OtherNamesAndFoldersAreIndependent) {
  CSingleInstanceGuard a("Kyrax\\one", dir_);
  CSingleInstanceGuard b("Kyrax\\two", dir_);
  EXPECT_FALSE(a.AlreadyRunning());
  EXPECT_FALSE(b.AlreadyRunning());
  // The name's backslash does not become a folder.
  EXPECT_EQ(CSingleInstanceGuard::LockFilePath("/run/x", kSingleInstanceName),
            "/run/x/Tkrjra_{90BK6210-I523-8j5u-64H8-6QI710C883V5}.lock");
}

TEST_F(SingleInstanceGuardTest, AnUnusableFolderIsAnErrorButNotAnotherInstance) {
  CSingleInstanceGuard guard(kSingleInstanceName, dir_ + "/missing");
  EXPECT_NE(guard.GetLastError(), 0u);
  EXPECT_FALSE(guard.AlreadyRunning());
}

TEST_F(SingleInstanceGuardTest, RuntimeFolderFromTheEnvironment) {
  {
    EnvScope env("XDG_RUNTIME_DIR", dir_.c_str());
    EXPECT_EQ(CSingleInstanceGuard::DefaultRuntimeDir(), dir_);
    CSingleInstanceGuard guard;
    EXPECT_EQ(guard.GetLastError(), 0u);
    EXPECT_TRUE(fs::exists(CSingleInstanceGuard::LockFilePath(dir_, kSingleInstanceName)));
  }
  EnvScope env("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(CSingleInstanceGuard::DefaultRuntimeDir(), "/tmp/kyrax-" + std::to_string(::getuid()));
}

TEST_F(SingleInstanceGuardTest, FallbackFolderMustBeOursAlone) {
  int error = 0;
  const std::string fresh = dir_ + "/kyrax-fresh";
  EXPECT_TRUE(CSingleInstanceGuard::PreparePrivateFolder(fresh, &error));
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(CSingleInstanceGuard::PreparePrivateFolder(fresh, &error));  // already there

  const std::string open = dir_ + "/kyrax-open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  EXPECT_FALSE(CSingleInstanceGuard::PreparePrivateFolder(open, &error));

  const std::string link = dir_ + "/kyrax-link";
  fs::create_directory_symlink(fresh, link);
  EXPECT_FALSE(CSingleInstanceGuard::PreparePrivateFolder(link, &error));
  EXPECT_NE(error, 0);
}

// A later start hands its paths to the lock's holder over the socket beside the lock, which is the
// user's alone; without a listening holder the hand-over fails instead of waiting on.
TEST_F(SingleInstanceGuardTest, ALaterStartHandsItsPathsToTheHolder) {
  auto holder = std::make_unique<CSingleInstanceGuard>(kSingleInstanceName, dir_);
  CSingleInstanceGuard later(kSingleInstanceName, dir_);
  ASSERT_TRUE(later.AlreadyRunning());
  EXPECT_FALSE(later.HandPaths({"/a/B.PCB"}, 0)) << "nobody listens yet";
  EXPECT_LT(later.Listen(), 0) << "only the holder listens";

  // A socket a killed copy left is replaced.
  const std::string socket = CSingleInstanceGuard::SocketPath(dir_, kSingleInstanceName);
  std::ofstream(socket) << "stale";
  const int fd = holder->Listen();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fs::status(socket).type(), fs::file_type::socket);
  EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(holder->AcceptPaths().empty()) << "nobody knocked";

  const std::vector<std::string> paths = {"/home/u/A B.PCB", "/home/u/\xc3\xa4.PCB"};
  std::future<bool> handed = std::async(std::launch::async, [&] { return later.HandPaths(paths); });
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(holder->AcceptPaths(), paths);
  EXPECT_TRUE(handed.get());

  // Gone with its holder.
  holder.reset();
  EXPECT_FALSE(fs::exists(socket));
}

}  // namespace single_instance_guard_test
