// A file read the program's way: nothing here writes one.
#include <string>

#include "platform/InputFile.h"

std::string FirstLine(const std::string& path) {
  InputFile in(path);
  std::string line;
  std::getline(in, line);
  return line;
}
