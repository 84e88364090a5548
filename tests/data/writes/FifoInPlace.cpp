// A pipe made where a file was to be.
#include <sys/stat.h>

bool MakePipe(const char* path) { return ::mkfifo(path, 0600) == 0; }
