// A descriptor opened for writing, its flags in a variable.
#include <fcntl.h>
#include <unistd.h>

#include <string>

bool Put(const std::string& path, const std::string& bytes) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}
