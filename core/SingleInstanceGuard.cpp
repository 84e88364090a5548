#include "core/SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '{' || c == '}' || c == '.';
    file += plain ? c : '_';
  }
  return runtimeDir + "/" + file + ".lock";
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
  fd_ = ::open(LockFilePath(dir, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
  if (fd_ >= 0) ::close(fd_);
}
