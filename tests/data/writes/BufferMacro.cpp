// A bare stream buffer opened for writing through a macro.
#include <fstream>
#include <string>

#define SAVE_TO(buffer, path) (buffer).open((path), std::ios::out | std::ios::trunc)

bool Dump(const std::string& path, const std::string& text) {
  std::filebuf buffer;
  if (!SAVE_TO(buffer, path)) return false;
  buffer.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  return buffer.close() != nullptr;
}
