#include "core/SingleInstanceGuard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <vector>
#include <optional>
#include <set>
#include <string_view>
#include <algorithm>
#include <cerrno>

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
  EXPECT_EQ(later.HandPaths({"/a/B.PCB"}, 0), HandOver::kNotTaken) << "nobody listens yet";
  EXPECT_LT(later.Listen(), 0) << "only the holder listens";

  // A socket a killed copy left is replaced.
  const std::string socket = CSingleInstanceGuard::SocketPath(dir_, kSingleInstanceName);
  std::ofstream(socket) << "stale";
  const int fd = holder->Listen();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fs::status(socket).type(), fs::file_type::socket);
  EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(holder->ReceivePaths(std::chrono::steady_clock::now()).empty()) << "nobody knocked";

  const std::vector<std::string> paths = {"/home/u/A B.PCB", "/home/u/\xc3\xa4.PCB"};
  std::future<HandOver> handed = std::async(std::launch::async, [&] { return later.HandPaths(paths); });
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  std::vector<std::string> received;
  while (received.empty() && handed.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    received = holder->ReceivePaths(std::chrono::steady_clock::now());
  EXPECT_EQ(received, paths);
  EXPECT_EQ(handed.get(), HandOver::kTaken);

  // Gone with its holder.
  holder.reset();
  EXPECT_FALSE(fs::exists(socket));
}

}  // namespace single_instance_guard_test

namespace single_instance_guard_test {

// A later start as the running copy sees it on the socket: bytes written by hand, as slowly as a test likes.
class RawSender {
 public:
  explicit RawSender(const std::string& socketPath) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath.c_str());
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
  }
  ~RawSender() { ::close(fd_); }
  bool Connected() const { return connected_; }
  void Send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void End() { ::shutdown(fd_, SHUT_WR); }
  // The receiver's answer: 'K' when it took the paths, 0 when it closed without one.
  char Answer() {
    char answer = 0;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1 || ::recv(fd_, &answer, 1, 0) != 1) return 0;
    return answer;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// A hand-over's bytes: the length of the paths, then the paths.
std::string Framed(const std::string& body) {
  std::string message;
  for (int i = 0; i < 8; ++i) message += static_cast<char>((uint64_t{body.size()} >> (8 * i)) & 0xFF);
  return message + body;
}

// The running copy reads a hand-over as its bytes come and never waits for the next: a sender that trickles them
// holds nothing up, and one that has not sent all two seconds after its knock is dropped, however often it sends.
TEST_F(SingleInstanceGuardTest, ASlowSenderNeverHoldsTheReceiverAndHasOneDeadline) {
  CSingleInstanceGuard holder(kSingleInstanceName, dir_);
  ASSERT_GE(holder.Listen(), 0);
  const std::string socket = CSingleInstanceGuard::SocketPath(dir_, kSingleInstanceName);
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::steady_clock::now();

  // Byte by byte, each call returning at once with what has come so far.
  RawSender slow(socket);
  ASSERT_TRUE(slow.Connected());
  const std::string message = Framed(std::string("/home/u/A.PCB") + '\0' + "/home/u/B.PCB" + '\0');
  for (size_t i = 0; i < message.size(); ++i) {
    slow.Send(message.substr(i, 1));
    EXPECT_TRUE(holder.ReceivePaths(t0 + i * 50ms).empty()) << i;
    EXPECT_TRUE(holder.ReceivingPaths()) << i;
  }
  slow.End();
  EXPECT_EQ(holder.ReceivePaths(t0 + 1900ms), (std::vector<std::string>{"/home/u/A.PCB", "/home/u/B.PCB"}));
  EXPECT_FALSE(holder.ReceivingPaths());
  EXPECT_EQ(slow.Answer(), 'K');

  // Every byte in time does not renew the wait: the whole message has two seconds.
  RawSender trickle(socket);
  ASSERT_TRUE(trickle.Connected());
  const auto t1 = t0 + 10s;
  for (int i = 0; i < 3; ++i) {
    trickle.Send("/");
    EXPECT_TRUE(holder.ReceivePaths(t1 + i * 1050ms).empty());
  }
  EXPECT_FALSE(holder.ReceivingPaths()) << "still waiting at 2.1 s";
  EXPECT_EQ(trickle.Answer(), 0) << "dropped without an answer";

  // A message cut short is not taken; a sender that sent nothing is not waited for past its time either.
  RawSender cut(socket);
  RawSender silent(socket);
  cut.Send(Framed("/home/u/C.PCB").substr(0, 15));
  cut.End();
  const auto t2 = t1 + 10s;
  EXPECT_TRUE(holder.ReceivePaths(t2).empty());
  EXPECT_TRUE(holder.ReceivingPaths()) << "the silent one";
  EXPECT_EQ(cut.Answer(), 0);
  EXPECT_TRUE(holder.ReceivePaths(t2 + 2001ms).empty());
  EXPECT_FALSE(holder.ReceivingPaths());
}

// A file manager hands over thousands of designs at once: they all arrive.
TEST_F(SingleInstanceGuardTest, ThousandsOfPathsAreHandedOver) {
  CSingleInstanceGuard holder(kSingleInstanceName, dir_);
  CSingleInstanceGuard later(kSingleInstanceName, dir_);
  ASSERT_GE(holder.Listen(), 0);
  std::vector<std::string> paths;
  for (int i = 0; i < 3000; ++i)
    paths.push_back("/home/user/projects/boards/a rather long folder name for designs/revision " + std::to_string(i) +
                    "/MAIN BOARD.PCB");
  std::future<HandOver> handed = std::async(std::launch::async, [&] { return later.HandPaths(paths); });
  std::vector<std::string> received;
  while (handed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    const std::vector<std::string> more = holder.ReceivePaths(std::chrono::steady_clock::now());
    received.insert(received.end(), more.begin(), more.end());
  }
  EXPECT_EQ(handed.get(), HandOver::kTaken);
  EXPECT_EQ(received, paths);
}

// The later start tells what it knows. The running copy says it has the paths as soon as they have come, however
// long opening them then takes; a copy too busy to read them in time has not turned them away: they come in once it
// reads again, after the later start has given up waiting. One that drops them unread has not taken them.
TEST_F(SingleInstanceGuardTest, TheAnswerComesOnReceiptAndNoAnswerIsNotARefusal) {
  auto holder = std::make_unique<CSingleInstanceGuard>(kSingleInstanceName, dir_);
  CSingleInstanceGuard later(kSingleInstanceName, dir_);
  ASSERT_GE(holder->Listen(), 0);
  using namespace std::chrono_literals;
  const std::vector<std::string> paths = {"/home/u/A.PCB"};

  // Received, then a long open: the answer is already there.
  {
    std::future<HandOver> handed = std::async(std::launch::async, [&] { return later.HandPaths(paths, 5000, 5000); });
    std::vector<std::string> received;
    while (received.empty()) received = holder->ReceivePaths(std::chrono::steady_clock::now());
    EXPECT_EQ(received, paths);
    EXPECT_EQ(handed.wait_for(3s), std::future_status::ready) << "no answer until the designs had opened";
    EXPECT_EQ(handed.get(), HandOver::kTaken);
  }

  // Busy past the later start's wait: it does not say the copy refused them, and the paths still arrive.
  EXPECT_EQ(later.HandPaths(paths, 5000, 300), HandOver::kNoAnswer);
  std::vector<std::string> late;
  for (int i = 0; i < 100 && late.empty(); ++i) late = holder->ReceivePaths(std::chrono::steady_clock::now());
  EXPECT_EQ(late, paths);

  // The copy ends with the paths unread: not taken.
  std::future<HandOver> dropped = std::async(std::launch::async, [&] { return later.HandPaths(paths, 5000, 5000); });
  pollfd p{holder->GetListenFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  holder.reset();
  EXPECT_EQ(dropped.get(), HandOver::kNotTaken);
}


// Only a whole message is taken: the receiver cannot tell a sender that gave up after a path's end from one that
// sent all, unless the message says how long it is.
TEST_F(SingleInstanceGuardTest, OnlyAWholeMessageIsTaken) {
  CSingleInstanceGuard holder(kSingleInstanceName, dir_);
  ASSERT_GE(holder.Listen(), 0);
  const std::string socket = CSingleInstanceGuard::SocketPath(dir_, kSingleInstanceName);
  const std::string body = std::string("/home/u/A.PCB") + '\0' + "/home/u/B.PCB" + '\0';
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> taken;
  };
  const std::vector<Case> cases = {
      {"whole", Framed(body), {"/home/u/A.PCB", "/home/u/B.PCB"}},
      {"no paths", Framed({}), {}},
      {"cut after the first path's end", Framed(body).substr(0, 8 + 14), {}},
      {"cut inside the length", Framed(body).substr(0, 5), {}},
      {"paths without their length", body, {}},
      {"more than announced", Framed(body) + "/home/u/C.PCB" + '\0', {}},
  };
  for (const Case& c : cases) {
    RawSender sender(socket);
    ASSERT_TRUE(sender.Connected()) << c.what;
    sender.Send(c.bytes);
    sender.End();
    std::vector<std::string> received;
    const auto start = std::chrono::steady_clock::now();
    do {
      const std::vector<std::string> more = holder.ReceivePaths(std::chrono::steady_clock::now());
      received.insert(received.end(), more.begin(), more.end());
    } while (holder.ReceivingPaths() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
    EXPECT_EQ(received, c.taken) << c.what;
    const bool whole = std::string_view(c.what) == "whole" || std::string_view(c.what) == "no paths";
    EXPECT_EQ(sender.Answer(), whole ? 'K' : 0) << c.what;
  }

  // A length beyond any command line is dropped at once, without waiting for the rest.
  RawSender huge(socket);
  ASSERT_TRUE(huge.Connected());
  huge.Send(std::string("\0\0\0\0\0\1\0\0", 8) + "/home/u/A.PCB");
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> received;
  do {
    received = holder.ReceivePaths(start);
  } while (holder.ReceivingPaths() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5));
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(huge.Answer(), 0);
}

// A hand-over larger than the socket takes, to a copy too busy to read it before the later start gives up: the
// later start says it was not taken, and the copy, reading it later, does not open the part that came.
TEST_F(SingleInstanceGuardTest, AHandOverCutShortIsNotTakenLater) {
  CSingleInstanceGuard holder(kSingleInstanceName, dir_);
  CSingleInstanceGuard later(kSingleInstanceName, dir_);
  ASSERT_GE(holder.Listen(), 0);
  // Short paths, so that the cut most likely falls after one's end, as a long list of long ones may.
  std::vector<std::string> paths(400000, "x");
  EXPECT_EQ(later.HandPaths(paths, 5000, 200), HandOver::kNotTaken);
  std::vector<std::string> received;
  const auto start = std::chrono::steady_clock::now();
  do {
    const std::vector<std::string> more = holder.ReceivePaths(std::chrono::steady_clock::now());
    received.insert(received.end(), more.begin(), more.end());
  } while (holder.ReceivingPaths() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3));
  EXPECT_EQ(received.size(), 0u);
}

// Many later starts at once while the copy is busy: those past the copy's queue of knocks wait their turn, none is
// told the copy turned it away, and every design arrives once the copy reads again.
TEST_F(SingleInstanceGuardTest, LaterStartsWaitTheirTurnWhileTheCopyIsBusy) {
  CSingleInstanceGuard holder(kSingleInstanceName, dir_);
  ASSERT_GE(holder.Listen(), 0);
  const std::string socket = CSingleInstanceGuard::SocketPath(dir_, kSingleInstanceName);
  constexpr int kStarts = 20, kAnswerMs = 200;
  std::vector<std::unique_ptr<CSingleInstanceGuard>> starts;
  std::vector<std::future<HandOver>> handed;
  for (int i = 0; i < kStarts; ++i) {
    starts.push_back(std::make_unique<CSingleInstanceGuard>(kSingleInstanceName, dir_));
    CSingleInstanceGuard& start = *starts.back();
    const std::vector<std::string> paths = {"/home/u/" + std::to_string(i) + ".PCB"};
    handed.push_back(std::async(std::launch::async, [&start, paths] { return start.HandPaths(paths, 5000, kAnswerMs); }));
  }
  // The copy's queue of knocks is full: a knock that does not wait is turned back. Knocks that got in stay there
  // (they send nothing) beside the starts.
  std::vector<int> knocks;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socket.c_str());
    const bool in = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    const int error = errno;
    if (in) {
      knocks.push_back(fd);
      continue;
    }
    ::close(fd);
    ASSERT_EQ(error, EAGAIN);
    break;
  }
  // Busy for several of the starts' send limits. Those in the queue may say they had no answer yet; none says the
  // copy turned it away.
  std::vector<std::optional<HandOver>> results(kStarts);
  auto collect = [&](std::chrono::steady_clock::time_point until) {
    for (size_t i = 0; i < handed.size(); ++i) {
      if (!results[i] && handed[i].wait_until(until) == std::future_status::ready) results[i] = handed[i].get();
    }
  };
  collect(std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * kAnswerMs));
  for (size_t i = 0; i < results.size(); ++i) EXPECT_NE(results[i], HandOver::kNotTaken) << i << " while busy";
  for (int fd : knocks) ::close(fd);

  std::multiset<std::string> received;
  const auto start = std::chrono::steady_clock::now();
  auto allDone = [&] {
    collect(std::chrono::steady_clock::now());
    return std::all_of(results.begin(), results.end(), [](const std::optional<HandOver>& r) { return r.has_value(); });
  };
  while ((!allDone() || holder.ReceivingPaths() || received.size() < kStarts) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    for (std::string& path : holder.ReceivePaths(std::chrono::steady_clock::now())) received.insert(std::move(path));
  }
  for (int i = 0; i < kStarts; ++i) {
    EXPECT_NE(results[static_cast<size_t>(i)].value_or(HandOver::kNotTaken), HandOver::kNotTaken) << i;
    EXPECT_EQ(received.count("/home/u/" + std::to_string(i) + ".PCB"), 1u) << i;
  }
}

}  // namespace single_instance_guard_test
