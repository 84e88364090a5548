// The one delete of CDir, apart from the rest of it: each caller of it answers for the file it takes away.
#include <filesystem>
#include <system_error>

#include "core/Dir.h"

bool CDir::DeleteFileIfExists(const std::string& path) {
  if (!FileExists(path)) return true;
  std::error_code ec;
  return std::filesystem::remove(NativePath(path), ec) && !ec;
}
