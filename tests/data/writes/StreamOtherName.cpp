// An output stream under a name no one looks for.
#include <fstream>
#include <string>

void Sheet(const std::string& path, const std::string& text) {
  std::ofstream sheet(path, std::ios::binary);
  sheet << text;
}
