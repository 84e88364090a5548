#pragma once
// One running copy of the program per user. The guard holds an exclusive lock on a file in the
// user's runtime folder for the life of the process; a second copy finds the lock taken and
// keeps the error code "already exists", by which start-up ends at once.
//
// Beside the lock the running copy listens on a Unix-domain socket (mode 0600, its peers' user
// checked both ways) for the designs a later start was given: the later start hands them over
// and ends, the running copy opens them. Only paths travel, each ended by a zero byte, behind the
// length of them all; the receiver takes only a whole message and answers one byte once it has it,
// before it opens any. The running copy reads them as they
// come, never waiting on a slow sender.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kSingleInstanceName = "Tkrjra\\{90BK6210-I523-8j5u-64H8-6QI710C883V5}";
inline constexpr uint32_t kErrorAlreadyExists = 183;

// How a hand-over of paths to the running copy ended.
enum class HandOver {
  kTaken,     // the running copy has them: it opens them as it can
  kNotTaken,  // nobody took them: none listens, or the copy turned them away or cannot be reached
  kNoAnswer,  // all were sent and the copy has not said it has them: busy, it may still open them
};

class CSingleInstanceGuard {
 public:
  // runtimeDir empty: $XDG_RUNTIME_DIR, else /tmp/kyrax-<uid> (made private to the user).
  explicit CSingleInstanceGuard(const std::string& name = kSingleInstanceName, const std::string& runtimeDir = {});
  ~CSingleInstanceGuard();
  CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
  CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

  // 0 when this guard took the lock, kErrorAlreadyExists when another holder has it, the system
  // error number when the lock could not be tried at all (the program then runs).
  uint32_t GetLastError() const { return lastError_; }
  bool AlreadyRunning() const { return lastError_ == kErrorAlreadyExists; }

  // The running copy: opens the socket for later starts, in place of one a killed copy left.
  // Only the lock's holder listens. Returns the socket (non-blocking, to watch for input), or -1.
  int Listen();
  int GetListenFd() const { return listenFd_; }
  // The paths of the later starts whose hand-over is complete, read without ever waiting: takes in who knocks,
  // reads the bytes that have come and answers each start that has sent all. A start of another user is turned
  // away, and one that has not sent all within a moment of its knock is dropped, however it trickles its bytes.
  // now: the clock's reading, given so that tests can move it.
  std::vector<std::string> ReceivePaths(std::chrono::steady_clock::time_point now);
  // A hand-over has begun and is not complete: call ReceivePaths again in a moment.
  bool ReceivingPaths() const { return !incoming_.empty(); }
  // A later start: hands the paths to the copy that holds the lock, waiting up to waitMs for one
  // that has only just started to listen, and up to answerMs for a busy one to take them in and to answer.
  // While the copy's queue of knocks is full (many starts at once, the copy busy), it waits its turn up
  // to queueMs in all.
  HandOver HandPaths(const std::vector<std::string>& paths, int waitMs = 5000, int answerMs = 10000,
                     int queueMs = 120000) const;

  static std::string DefaultRuntimeDir();
  // Makes the fallback folder in /tmp when missing and checks that it is ours alone: a folder,
  // not a link, owned by this user and closed to others (else another user could hold or
  // redirect the lock). False with the error number otherwise.
  static bool PreparePrivateFolder(const std::string& dir, int* error);
  // The lock file of a guard name in a runtime folder.
  static std::string LockFilePath(const std::string& runtimeDir, const std::string& name);
  // The socket beside it.
  static std::string SocketPath(const std::string& runtimeDir, const std::string& name);

 private:
  struct Incoming {
    int fd;
    std::chrono::steady_clock::time_point deadline;
    std::string message;
  };
  // Reads what has come; true once the sender has sent all (or failed), when the connection is done with.
  bool ReadIncoming(Incoming& in, std::chrono::steady_clock::time_point now, std::vector<std::string>& paths);

  std::string socketPath_;
  std::vector<Incoming> incoming_;
  uint32_t lastError_ = 0;
  int fd_ = -1;
  int listenFd_ = -1;
};
