#include "core/SingleInstanceGuard.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/OtherWrites.h"

namespace {

// More than any command line of designs (Linux gives the arguments a quarter of the stack, 2 MB at the usual
// 8 MB, and each path may grow by the folder it was given in); a peer that sends more is not one of ours.
constexpr size_t kMaxMessage = size_t{32} << 20;
// Later starts handed over at the same time; more wait for the next round in the listening queue.
constexpr size_t kMaxIncoming = 8;
// How long the receiver waits for a sender, from the knock to the last byte.
constexpr int kReceiveMs = 2000;
constexpr char kTaken = 'K';
// A hand-over starts with the length of the paths that follow, so that the receiver can tell a whole message
// from one whose sender gave up part way (a cut after a path's end looks like a whole one).
constexpr size_t kLengthBytes = 8;

std::string Framed(const std::string& body) {
  std::string message(kLengthBytes, '\0');
  for (size_t i = 0; i < kLengthBytes; ++i) message[i] = static_cast<char>((uint64_t{body.size()} >> (8 * i)) & 0xFF);
  return message + body;
}

// The announced length of the paths, once the prefix has come.
uint64_t AnnouncedLength(const std::string& message) {
  uint64_t n = 0;
  for (size_t i = 0; i < kLengthBytes; ++i) n |= uint64_t{static_cast<unsigned char>(message[i])} << (8 * i);
  return n;
}

std::string FileName(const std::string& name) {
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '{' || c == '}' || c == '.';
    file += plain ? c : '_';
  }
  return file;
}

// The socket's address. A runtime folder deep enough to overflow the address reaches the socket
// through this process's handle of the folder instead.
class SocketAddress {
 public:
  explicit SocketAddress(const std::string& path) {
    addr_.sun_family = AF_UNIX;
    std::string target = path;
    if (target.size() >= sizeof(addr_.sun_path)) {
      const std::filesystem::path p(path);
      dirFd_ = OpenFolderHandle(p.parent_path().string());
      if (dirFd_ < 0) return;
      target = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + p.filename().string();
      if (target.size() >= sizeof(addr_.sun_path)) return;
    }
    std::memcpy(addr_.sun_path, target.c_str(), target.size() + 1);
    ok_ = true;
  }
  ~SocketAddress() {
    if (dirFd_ >= 0) ::close(dirFd_);
  }
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  bool Ok() const { return ok_; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t Size() const { return sizeof(addr_); }

 private:
  sockaddr_un addr_{};
  int dirFd_ = -1;
  bool ok_ = false;
};

bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::getuid();
}

// Waits up to ms for the socket to become readable.
bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  while ((rc = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {
  }
  return rc > 0;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

bool CSingleInstanceGuard::PreparePrivateFolder(const std::string& dir, int* error) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = errno;
    return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    *error = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0077) != 0) {
    *error = EACCES;
    return false;
  }
  return true;
}

std::string CSingleInstanceGuard::DefaultRuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/') return xdg;
  return "/tmp/kyrax-" + std::to_string(::getuid());
}

std::string CSingleInstanceGuard::LockFilePath(const std::string& runtimeDir, const std::string& name) {
  return runtimeDir + "/" + FileName(name) + ".lock";
}

std::string CSingleInstanceGuard::SocketPath(const std::string& runtimeDir, const std::string& name) {
  return runtimeDir + "/" + FileName(name) + ".sock";
}

CSingleInstanceGuard::CSingleInstanceGuard(const std::string& name, const std::string& runtimeDir) {
  std::string dir = runtimeDir;
  if (dir.empty()) {
    dir = DefaultRuntimeDir();
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const bool fromSession = xdg && xdg[0] == '/';  // the session's own folder is private already
    int error = 0;
    if (!fromSession && !PreparePrivateFolder(dir, &error)) {
      lastError_ = static_cast<uint32_t>(error);
      return;
    }
  }
  socketPath_ = SocketPath(dir, name);
  fd_ = OpenInstanceLockFile(LockFilePath(dir, name));
  if (fd_ < 0) {
    lastError_ = static_cast<uint32_t>(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    lastError_ = errno == EWOULDBLOCK ? kErrorAlreadyExists : static_cast<uint32_t>(errno);
    // Like a handle to an existing mutex, the file stays open until the guard goes.
  }
}

CSingleInstanceGuard::~CSingleInstanceGuard() {
  for (const Incoming& in : incoming_) ::close(in.fd);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    // Removed while the lock is still held: no newer copy's socket can be there yet.
    RemoveInstanceSocketFile(socketPath_);
  }
  if (fd_ >= 0) ::close(fd_);
}

int CSingleInstanceGuard::Listen() {
  if (listenFd_ >= 0) return listenFd_;
  if (fd_ < 0 || lastError_ != 0 || socketPath_.empty()) return -1;
  const SocketAddress address(socketPath_);
  if (!address.Ok()) return -1;
  Fd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (sock.Get() < 0) return -1;
  // The socket file takes the socket's mode when it is bound: it is never open to others.
  ::fchmod(sock.Get(), 0600);
  // What a killed copy left; the lock says that nobody listens there.
  RemoveInstanceSocketFile(socketPath_);
  if (::bind(sock.Get(), address.Get(), address.Size()) != 0) return -1;
  struct stat st {};
  if (!CloseInstanceSocketFileToOthers(socketPath_) || ::lstat(socketPath_.c_str(), &st) != 0 ||
      !S_ISSOCK(st.st_mode) || (st.st_mode & 0077) != 0 || ::listen(sock.Get(), 8) != 0) {
    RemoveInstanceSocketFile(socketPath_);
    return -1;
  }
  listenFd_ = sock.Release();
  return listenFd_;
}

std::vector<std::string> CSingleInstanceGuard::ReceivePaths(std::chrono::steady_clock::time_point now) {
  std::vector<std::string> paths;
  if (listenFd_ < 0) return paths;
  while (incoming_.size() < kMaxIncoming) {
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // nobody else knocks
    }
    if (!PeerIsUs(client)) {
      ::close(client);
      continue;
    }
    incoming_.push_back({client, now + std::chrono::milliseconds(kReceiveMs), {}});
  }
  for (auto it = incoming_.begin(); it != incoming_.end();) {
    if (ReadIncoming(*it, now, paths)) {
      ::close(it->fd);
      it = incoming_.erase(it);
    } else {
      ++it;
    }
  }
  return paths;
}

bool CSingleInstanceGuard::ReadIncoming(Incoming& in, std::chrono::steady_clock::time_point now,
                                        std::vector<std::string>& paths) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(in.fd, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return now >= in.deadline;  // more to come, in time
    if (n < 0) return true;
    if (n == 0) break;
    in.message.append(buffer, static_cast<size_t>(n));
    if (in.message.size() >= kLengthBytes) {
      const uint64_t announced = AnnouncedLength(in.message);
      if (announced > kMaxMessage || in.message.size() - kLengthBytes > announced) return true;
    }
  }
  // Only a whole message is taken: the sender may have given up part way, and has then told its user so.
  if (in.message.size() < kLengthBytes || AnnouncedLength(in.message) != in.message.size() - kLengthBytes) return true;
  const std::string_view body = std::string_view(in.message).substr(kLengthBytes);
  // Every path ends in its zero byte.
  if (!body.empty() && body.back() != '\0') return true;
  for (size_t from = 0, end; from < body.size(); from = end + 1) {
    end = body.find('\0', from);
    if (end > from) paths.emplace_back(body.substr(from, end - from));
  }
  WriteAll(in.fd, std::string(1, kTaken));
  return true;
}

HandOver CSingleInstanceGuard::HandPaths(const std::vector<std::string>& paths, int waitMs, int answerMs,
                                         int queueMs) const {
  if (socketPath_.empty()) return HandOver::kNotTaken;
  const SocketAddress address(socketPath_);
  if (!address.Ok()) return HandOver::kNotTaken;
  // A copy that has only just started may not listen yet.
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(waitMs);
  // One that listens but is too busy to take in its knocks keeps the later ones waiting in turn.
  const auto queueDeadline = start + std::chrono::milliseconds(std::max(queueMs, waitMs));
  // A busy copy whose queue of knocks is full, or that reads no more, holds the connect and the sending no longer
  // than this.
  const timeval sendLimit{answerMs / 1000, static_cast<suseconds_t>(answerMs % 1000) * 1000};
  int fd = -1;
  for (;;) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return HandOver::kNotTaken;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof(sendLimit));
    if (::connect(fd, address.Get(), address.Size()) == 0) break;
    const int error = errno;
    ::close(fd);
    fd = -1;
    const auto now = std::chrono::steady_clock::now();
    // The queue of knocks was full for the whole send limit: the copy is there, only busy.
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (now >= queueDeadline) return HandOver::kNotTaken;
      continue;
    }
    if ((error != ENOENT && error != ECONNREFUSED && error != EINTR) || now >= deadline) return HandOver::kNotTaken;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const Fd sock(fd);
  // The paths go only to a copy of this user's.
  if (!PeerIsUs(sock.Get())) return HandOver::kNotTaken;
  std::string message;
  for (const std::string& path : paths) {
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    message += path;
    message += '\0';
  }
  // Cut short, the message is not taken.
  if (!WriteAll(sock.Get(), Framed(message)) || ::shutdown(sock.Get(), SHUT_WR) != 0) return HandOver::kNotTaken;
  // All sent: the copy reads it once it is free again, even after this start has ended.
  if (!WaitReadable(sock.Get(), answerMs)) return HandOver::kNoAnswer;
  char answer = 0;
  return ::recv(sock.Get(), &answer, 1, 0) == 1 && answer == kTaken ? HandOver::kTaken : HandOver::kNotTaken;
}
