// An input stream whose mode makes it cut the file.
#include <fstream>
#include <string>

bool Clear(const std::string& path) {
  std::ifstream log(path, std::ios::in | std::ios::out | std::ios::trunc);
  return log.is_open();
}
