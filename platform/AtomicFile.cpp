#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_diskSpaceForTesting{-1};

std::string ErrnoText(int e) { return std::system_category().message(e); }

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// A write that the test limit of the disk's space lets through in part, as a full disk does.
ssize_t WriteSome(int fd, const uint8_t* data, size_t n) {
  long long room = g_diskSpaceForTesting.load();
  if (room < 0) return ::write(fd, data, n);
  if (room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t w = ::write(fd, data, std::min<size_t>(n, static_cast<size_t>(room)));
  if (w > 0) g_diskSpaceForTesting.compare_exchange_strong(room, room - w);
  return w;
}

bool WriteAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = WriteSome(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Makes the rename itself durable; the new file is complete either way, so a failure here is not
// reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool IsReadOnly(const char* path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path, W_OK) != 0;
}

bool IsReadOnlyFolder(const fs::path& folder) {
  const char* name = folder.empty() ? "." : folder.c_str();
  struct stat st {};
  return ::stat(name, &st) == 0 && S_ISDIR(st.st_mode) && IsReadOnly(name, st);
}

std::string TemporaryPrefix(const std::string& base) { return "." + base + ".tmp-"; }

// The process id of a temporary's name after its prefix ("PID-N"), 0 when the rest is not that.
pid_t TemporaryOwner(const std::string& rest) {
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 9) return 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A save that was killed between writing its temporary and the rename leaves the temporary behind;
// only its process could still finish it, so one whose process has gone is litter.
void RemoveLeftOverTemporaries(const fs::path& folder, const std::string& base) {
  const std::string prefix = TemporaryPrefix(base);
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t owner = TemporaryOwner(name.substr(prefix.size()));
    if (owner <= 0 || ProcessRuns(owner)) continue;
    std::error_code typeError;
    if (fs::is_regular_file(it->symlink_status(typeError))) ::unlink(it->path().c_str());
  }
}

}  // namespace

bool FileIsReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsReadOnly(path.c_str(), st);
}

bool FolderIsReadOnly(const std::string& path) { return IsReadOnlyFolder(fs::path(path).parent_path()); }

void LimitDiskSpaceForTesting(long long bytes) { g_diskSpaceForTesting.store(bytes < 0 ? -1 : bytes); }

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                         std::string* reason) {
  // The message names the file; the reason alone is for callers that name it themselves.
  auto fail = [&](const std::string& message, const std::string& cause) {
    if (reason) *reason = cause;
    return Fail(error, message);
  };
  if (path.empty()) return fail("No file name was given.", "no file name was given");
  fs::path target(path);
  std::error_code ec;
  // Renaming over a link would replace the link by a plain file; replace what it points to.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return fail("Cannot follow the link \"" + path + "\": " + ec.message(), ec.message());
  }
  const std::string shown = "\"" + target.string() + "\"";

  struct stat old {};
  bool existed = false;
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return fail("Cannot write " + shown + ": it is a folder.", "it is a folder");
    if (!S_ISREG(old.st_mode))
      return fail("Cannot write " + shown + ": it is not a regular file.", "it is not a regular file");
    // Renaming asks only the folder: without this a protected file would be replaced unseen.
    if (IsReadOnly(target.c_str(), old))
      return fail("The file " + shown + " is read-only, so it was not replaced.", "the file is read-only");
    existed = true;
  } else if (errno != ENOENT) {
    const int e = errno;
    return fail("Cannot write " + shown + ": " + ErrnoText(e), ErrnoText(e));
  }

  const fs::path folder = target.parent_path();
  const std::string base = target.filename().string();
  if (base.empty() || base == "." || base == "..")
    return fail("Cannot write " + shown + ": it names no file.", "it names no file");
  // The temporary goes beside the file: a folder that takes no new file is said to be the cause,
  // rather than the temporary nobody asked for.
  if (IsReadOnlyFolder(folder)) {
    const std::string folderShown = "\"" + (folder.empty() ? std::string(".") : folder.string()) + "\"";
    return fail("The folder " + folderShown + " is not writable, so " + shown + " was not written.",
                "the folder is not writable");
  }
  RemoveLeftOverTemporaries(folder, base);
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder / (TemporaryPrefix(base) + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    return fail("Cannot create a temporary file beside " + shown + ": " + ErrnoText(e), ErrnoText(e));
  }

  auto abandon = [&](const std::string& what) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail("Cannot write " + shown + ": " + what + ": " + ErrnoText(e), ErrnoText(e));
  };
  if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("writing failed");
  if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) return abandon("setting its permissions failed");
  if (::fsync(fd) != 0) return abandon("flushing to the disk failed");
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("closing failed");
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon("replacing the old file failed");
  SyncFolder(folder);
  return true;
}
