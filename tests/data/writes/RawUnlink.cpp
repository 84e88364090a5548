// A companion file of the user's deleted by the system call.
#include <unistd.h>

#include <string>

bool DeleteCompanion(const std::string& path) { return ::unlink((path + ".bak").c_str()) == 0; }
