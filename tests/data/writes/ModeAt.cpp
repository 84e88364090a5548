// A file's mode changed through its folder's descriptor.
#include <fcntl.h>
#include <sys/stat.h>

bool OpenToAll(int folder, const char* name) { return ::fchmodat(folder, name, 0666, 0) == 0; }
