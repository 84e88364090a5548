#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Text.h"
namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_diskSpaceForTesting{-1};
std::atomic<bool> g_noSpaceReservationForTesting{false};
std::atomic<long long> g_syncs{0};
std::atomic<long long> g_syncNanos{0};
std::atomic<long long> g_longestSyncNanos{0};
std::atomic<long long> g_scans{0};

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

// Every wait for the disk, counted and timed (for tests and benchmarks).
int TimedSync(int fd) {
  ++g_syncs;
  const auto start = std::chrono::steady_clock::now();
  const int result = ::fsync(fd);
  const int error = errno;
  const auto waited = std::chrono::steady_clock::now() - start;
  const long long nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count();
  g_syncNanos += nanos;
  long long longest = g_longestSyncNanos.load();
  while (nanos > longest && !g_longestSyncNanos.compare_exchange_weak(longest, nanos)) {
  }
  errno = error;
  return result;
}

// Makes the rename itself durable; the new file is complete either way, so a failure here is not
// reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  TimedSync(fd);
  ::close(fd);
}

int SyncFile(int fd) { return TimedSync(fd); }

bool IsReadOnly(const char* path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path, W_OK) != 0;
}

bool IsReadOnlyFolder(const fs::path& folder) {
  const char* name = folder.empty() ? "." : folder.c_str();
  struct stat st {};
  return ::stat(name, &st) == 0 && S_ISDIR(st.st_mode) && IsReadOnly(name, st);
}

// What follows a temporary's key in its name at most: ".tmp-", a process id and "-N" (N below 100).
constexpr size_t kTemporarySuffixMax = 5 + 10 + 1 + 2;

// The part of a temporary's name that tells whose it is: the file's own name, or a short hash of it
// where the temporary's name would be longer than the file system takes, so that any name the
// user may give a file can be written the safe way. The same at every run: a crashed save's
// temporary is found by it.
std::string TemporaryKey(const std::string& base) {
  if (1 + base.size() + kTemporarySuffixMax <= NAME_MAX) return base;
  char key[18];
  std::snprintf(key, sizeof key, "~%016llx", static_cast<unsigned long long>(StableHash64(base)));
  return key;
}

std::string TemporaryPrefix(const std::string& base) { return "." + TemporaryKey(base) + ".tmp-"; }  // then "PID-N"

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
// only its process could still finish it, so one whose process has gone is litter: the name of the
// file it was for, and its own path. One pass over the folder.
std::vector<std::pair<std::string, std::string>> DeadTemporaries(const fs::path& folder) {
  ++g_scans;
  std::vector<std::pair<std::string, std::string>> dead;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t tmp = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2) continue;
    const pid_t owner = TemporaryOwner(name.substr(tmp + 5));
    if (owner <= 0 || ProcessRuns(owner)) continue;
    std::error_code typeError;
    if (fs::is_regular_file(it->symlink_status(typeError))) dead.emplace_back(name.substr(1, tmp - 1), it->path().string());
  }
  return dead;
}

// Removes the litter of base alone: another file's may be the one copy of a crashed save of it.
void RemoveLeftOverTemporaries(std::vector<std::pair<std::string, std::string>>& dead, const std::string& base) {
  const std::string key = TemporaryKey(base);
  std::erase_if(dead, [&](const auto& d) {
    if (d.first != key) return false;
    ::unlink(d.second.c_str());
    return true;
  });
}

// What is known of a file before it is written: where it really is and whether it is there.
struct Target {
  fs::path path;
  std::string shown;
  fs::path folder;
  std::string base;
  bool existed = false;
  struct stat old {};
};

bool FailWith(std::string* error, std::string* reason, const std::string& message, const std::string& cause) {
  if (reason) *reason = cause;
  return Fail(error, message);
}

// Checks that hold for every way of writing: a file, not a folder or a read-only one.
bool Examine(const std::string& path, Target& t, std::string* error, std::string* reason) {
  if (path.empty()) return FailWith(error, reason, "No file name was given.", "no file name was given");
  t.path = fs::path(path);
  std::error_code ec;
  // Renaming over a link would replace the link by a plain file; replace what it points to.
  if (fs::is_symlink(fs::symlink_status(t.path, ec))) {
    t.path = fs::weakly_canonical(t.path, ec);
    if (ec) return FailWith(error, reason, "Cannot follow the link \"" + path + "\": " + ec.message(), ec.message());
  }
  t.shown = "\"" + t.path.string() + "\"";
  if (::stat(t.path.c_str(), &t.old) == 0) {
    if (S_ISDIR(t.old.st_mode))
      return FailWith(error, reason, "Cannot write " + t.shown + ": it is a folder.", "it is a folder");
    if (!S_ISREG(t.old.st_mode))
      return FailWith(error, reason, "Cannot write " + t.shown + ": it is not a regular file.", "it is not a regular file");
    // Renaming asks only the folder: without this a protected file would be replaced unseen.
    if (IsReadOnly(t.path.c_str(), t.old))
      return FailWith(error, reason, "The file " + t.shown + " is read-only, so it was not replaced.",
                      "the file is read-only");
    t.existed = true;
  } else if (errno != ENOENT) {
    const int e = errno;
    return FailWith(error, reason, "Cannot write " + t.shown + ": " + ErrnoText(e), ErrnoText(e));
  }
  t.folder = t.path.parent_path();
  t.base = t.path.filename().string();
  if (t.base.empty() || t.base == "." || t.base == "..")
    return FailWith(error, reason, "Cannot write " + t.shown + ": it names no file.", "it names no file");
  return true;
}

bool FolderRefused(const Target& t, std::string* error, std::string* reason) {
  const std::string folderShown = "\"" + (t.folder.empty() ? std::string(".") : t.folder.string()) + "\"";
  return FailWith(error, reason, "The folder " + folderShown + " is not writable, so " + t.shown + " was not written.",
                  "the folder is not writable");
}

// The temporary beside the file, written but neither flushed nor renamed; fd closed.
bool WriteTemporary(const Target& t, const uint8_t* data, size_t size, fs::path& temp, std::string* error,
                    std::string* reason, bool sync) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = t.folder / (TemporaryPrefix(t.base) + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    return FailWith(error, reason, "Cannot create a temporary file beside " + t.shown + ": " + ErrnoText(e), ErrnoText(e));
  }
  auto abandon = [&](const std::string& what) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return FailWith(error, reason, "Cannot write " + t.shown + ": " + what + ": " + ErrnoText(e), ErrnoText(e));
  };
  if (!WriteAll(fd, data, size)) return abandon("writing failed");
  if (t.existed && ::fchmod(fd, t.old.st_mode & 07777) != 0) return abandon("setting its permissions failed");
  if (sync && SyncFile(fd) != 0) return abandon("flushing to the disk failed");
  // A batch syncs its files at its end; starting each file's write-out now lets the disk work
  // while the next file is made, so that sync finds little left to do. Only a hint: no error.
  if (!sync) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("closing failed");
  return true;
}

// Where the folder takes no new file but the file may be written, it is overwritten in place as
// editors do. Its full length is reserved first, so that a full disk fails before an old byte
// changes; the file keeps its inode, owner and permissions. Unlike a rename, a crash midway leaves it
// cut: for files made again from the design alone.
struct InPlace {
  int fd = -1;
  size_t oldSize = 0;
  bool tailWritten = false;  // the bytes beyond the old end, written to reserve their room
};

bool FailInPlace(const Target& t, InPlace& w, const std::string& what, int e, std::string* error, std::string* reason) {
  if (w.fd >= 0) ::close(w.fd);
  w.fd = -1;
  return FailWith(error, reason, "Cannot write " + t.shown + ": " + what + ErrnoText(e), ErrnoText(e));
}

bool ReserveInPlace(const Target& t, const uint8_t* data, size_t size, InPlace& w, std::string* error,
                    std::string* reason) {
  w.fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
  if (w.fd < 0) return FailInPlace(t, w, "", errno, error, reason);
  w.oldSize = static_cast<size_t>(t.old.st_size);
  const size_t growth = size > w.oldSize ? size - w.oldSize : 0;
  long long room = g_diskSpaceForTesting.load();
  if (room >= 0) {
    if (static_cast<unsigned long long>(room) < growth)
      return FailInPlace(t, w, "reserving its room failed: ", ENOSPC, error, reason);
    g_diskSpaceForTesting.compare_exchange_strong(room, room - static_cast<long long>(growth));
    return true;
  }
  if (size == 0) return true;
  if (g_noSpaceReservationForTesting.load()) {
    errno = EOPNOTSUPP;
  } else if (::fallocate(w.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
    return true;
  }
  const int e = errno;
  if (e != EOPNOTSUPP && e != ENOSYS) return FailInPlace(t, w, "reserving its room failed: ", e, error, reason);
  // A file system that cannot reserve: the bytes beyond the old end go first, which takes their
  // room; failing, they are cut off again and the old bytes stay as they were.
  for (size_t done = w.oldSize; done < size;) {
    const ssize_t n = ::pwrite(w.fd, data + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int we = n < 0 ? errno : ENOSPC;
      [[maybe_unused]] const int cut =
          ::ftruncate(w.fd, static_cast<off_t>(w.oldSize));  // the old bytes are whole either way
      return FailInPlace(t, w, "reserving its room failed: ", we, error, reason);
    }
    done += static_cast<size_t>(n);
  }
  w.tailWritten = true;
  return true;
}

// A reserved file whose bytes will not come: the room its new tail took is given back, so the old file stays whole.
void AbandonInPlace(InPlace& w) {
  if (w.fd < 0) return;
  if (w.tailWritten) [[maybe_unused]] const int cut = ::ftruncate(w.fd, static_cast<off_t>(w.oldSize));
  ::close(w.fd);
  w.fd = -1;
}

// The bytes over the reserved file, its end where theirs is, flushed; fd closed either way.
bool FinishInPlace(const Target& t, const uint8_t* data, size_t size, InPlace& w, std::string* error,
                   std::string* reason) {
  const size_t end = w.tailWritten ? std::min(size, w.oldSize) : size;
  for (size_t done = 0; done < end;) {
    const ssize_t n = ::pwrite(w.fd, data + done, end - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailInPlace(t, w, "writing failed: ", n < 0 ? errno : EIO, error, reason);
    done += static_cast<size_t>(n);
  }
  if (::ftruncate(w.fd, static_cast<off_t>(size)) != 0)
    return FailInPlace(t, w, "writing failed: ", errno, error, reason);
  if (SyncFile(w.fd) != 0) return FailInPlace(t, w, "flushing to the disk failed: ", errno, error, reason);
  const int closed = ::close(w.fd);
  w.fd = -1;
  if (closed != 0) return FailInPlace(t, w, "closing failed: ", errno, error, reason);
  return true;
}

}  // namespace

void NoSpaceReservationForTesting(bool on) { g_noSpaceReservationForTesting = on; }

bool FileIsReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsReadOnly(path.c_str(), st);
}

bool FolderIsReadOnly(const std::string& path) { return IsReadOnlyFolder(fs::path(path).parent_path()); }

void LimitDiskSpaceForTesting(long long bytes) { g_diskSpaceForTesting.store(bytes < 0 ? -1 : bytes); }

long long SyncsMadeForTesting() { return g_syncs.load(); }
SyncWaits SyncWaitsForTesting() { return {g_syncNanos.load(), g_longestSyncNanos.exchange(0)}; }

long long FolderScansMadeForTesting() { return g_scans.load(); }

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* reason) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int e = errno;
  if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
    // A file system that cannot refuse the clash itself: looked for first, then renamed.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
      e = EEXIST;
    } else if (::rename(from.c_str(), to.c_str()) == 0) {
      return true;
    } else {
      e = errno;
    }
  }
  if (reason) *reason = ErrnoText(e);
  return false;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                         std::string* reason) {
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                             reason);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, std::string* reason) {
  Target t;
  if (!Examine(path, t, error, reason)) return false;
  // The temporary goes beside the file: a folder that takes no new file is said to be the cause,
  // rather than the temporary nobody asked for.
  if (IsReadOnlyFolder(t.folder)) return FolderRefused(t, error, reason);
  auto dead = DeadTemporaries(t.folder);
  RemoveLeftOverTemporaries(dead, t.base);
  fs::path temp;
  if (!WriteTemporary(t, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), temp, error, reason, true))
    return false;
  if (::rename(temp.c_str(), t.path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return FailWith(error, reason, "Cannot write " + t.shown + ": replacing the old file failed: " + ErrnoText(e),
                    ErrnoText(e));
  }
  SyncFolder(t.folder);
  return true;
}

void RemoveLeftOverTemporariesOf(const std::string& path) {
  if (path.empty()) return;
  fs::path file(path);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    file = fs::weakly_canonical(file, ec);
    if (ec) return;
  }
  const std::string base = file.filename().string();
  if (base.empty() || base == "." || base == "..") return;
  auto dead = DeadTemporaries(file.parent_path());
  RemoveLeftOverTemporaries(dead, base);
}

bool WriteFileAtomicallyOrInPlace(const std::string& path, std::string_view bytes, std::string* error,
                                  std::string* reason) {
  Target t;
  if (!Examine(path, t, error, reason)) return false;
  if (!t.existed || !IsReadOnlyFolder(t.folder)) return WriteFileAtomically(path, bytes, error, reason);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  InPlace w;
  return ReserveInPlace(t, data, bytes.size(), w, error, reason) &&
         FinishInPlace(t, data, bytes.size(), w, error, reason);
}

struct AtomicFileBatch::Pending {
  fs::path temp;  // empty for a file written in place
  Target target;
  std::string given;  // the path as the caller named it: a link is followed to target
  InPlace inPlace;    // its room reserved; the bytes wait for Commit
  std::string bytes;
};

struct AtomicFileBatch::Litter {
  fs::path folder;
  std::vector<std::pair<std::string, std::string>> dead;  // file name, temporary
};

AtomicFileBatch::AtomicFileBatch() = default;

AtomicFileBatch::~AtomicFileBatch() {
  for (Pending& p : pending_) {
    if (!p.temp.empty()) ::unlink(p.temp.c_str());
    AbandonInPlace(p.inPlace);
  }
}

bool AtomicFileBatch::Write(const std::string& path, std::string_view bytes, std::string* error, std::string* reason) {
  Target t;
  if (!Examine(path, t, error, reason)) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (IsReadOnlyFolder(t.folder)) {
    if (!t.existed) return FolderRefused(t, error, reason);
    Pending p{{}, t, path, {}, std::string(bytes)};
    if (!ReserveInPlace(t, data, bytes.size(), p.inPlace, error, reason)) return false;
    pending_.push_back(std::move(p));
    return true;
  }
  // A crashed run's temporaries go before the new one is written, so that a full disk gets their
  // room back; the folder is read once for every file of the batch that goes there.
  auto litter = std::find_if(litter_.begin(), litter_.end(), [&](const Litter& l) { return l.folder == t.folder; });
  if (litter == litter_.end()) litter = litter_.insert(litter_.end(), {t.folder, DeadTemporaries(t.folder)});
  RemoveLeftOverTemporaries(litter->dead, t.base);
  fs::path temp;
  if (!WriteTemporary(t, data, bytes.size(), temp, error, reason, false)) return false;
  pending_.push_back({temp, t, path, {}, {}});
  return true;
}

bool AtomicFileBatch::Commit(std::vector<std::string>* failed, std::vector<std::string>* failedPaths) {
  if (pending_.empty()) return true;
  // Each temporary is flushed before any of them replaces an old file: a file that could not be
  // flushed keeps its old one. Only the job's own files are waited for, never other programs'
  // unwritten data on the same disk; their write-out began when each was written.
  std::vector<int> syncError(pending_.size(), 0);
  std::vector<std::string> inPlaceError(pending_.size());
  for (size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    if (p.temp.empty()) {
      if (!FinishInPlace(p.target, reinterpret_cast<const uint8_t*>(p.bytes.data()), p.bytes.size(), p.inPlace,
                         &inPlaceError[i], nullptr))
        syncError[i] = -1;
      continue;
    }
    const int fd = ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      syncError[i] = errno;
      continue;
    }
    if (SyncFile(fd) != 0) syncError[i] = errno;
    ::close(fd);
  }
  bool all = true;
  std::vector<fs::path> folders;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    if (p.temp.empty() && syncError[i] == 0) continue;
    errno = syncError[i];
    if (errno == 0 && ::rename(p.temp.c_str(), p.target.path.c_str()) == 0) {
      const fs::path folder = p.target.folder;
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
      continue;
    }
    const int e = errno;
    all = false;
    if (failedPaths) failedPaths->push_back(p.given);
    if (p.temp.empty()) {
      if (failed) failed->push_back(inPlaceError[i]);
      continue;
    }
    ::unlink(p.temp.c_str());
    if (failed)
      failed->push_back("Cannot write " + p.target.shown +
                        (syncError[i] ? ": flushing to the disk failed: " : ": replacing the old file failed: ") +
                        ErrnoText(e));
  }
  // Each folder once, after all its renames: a crash before leaves each name on its old file or its
  // new one, whole either way.
  for (const fs::path& folder : folders) SyncFolder(folder);
  pending_.clear();
  return all;
}
