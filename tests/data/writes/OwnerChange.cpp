// A file given to another owner.
#include <unistd.h>

bool GiveAway(const char* path, uid_t user) { return ::chown(path, user, static_cast<gid_t>(-1)) == 0; }
