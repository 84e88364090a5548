// A folder taken away by name.
#include <unistd.h>

bool DropFolder(const char* path) { return ::rmdir(path) == 0; }
