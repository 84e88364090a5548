// The single-instance lock file: created empty when missing, never written, never cut.
#include <fcntl.h>

#include "core/SingleInstanceFiles.h"

int OpenInstanceLockFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
