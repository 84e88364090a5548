// A link's own time changed, not the file's behind it.
#include <sys/time.h>

bool Stamp(const char* path) {
  const timeval times[2] = {{0, 0}, {0, 0}};
  return ::lutimes(path, times) == 0;
}
