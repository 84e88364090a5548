// A shell's copy.
#include <cstdlib>
#include <string>

// Puts cp before the two paths, single spaces between, and counts only a zero return as success.
bool Copy(const std::string& from, const std::string& to) { return std::system(("cp " + from + " " + to).c_str()) == 0; }
