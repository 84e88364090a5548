// The user's old file taken away after its design went elsewhere.
#include <filesystem>
#include <string>

bool RemoveOldDesign(const std::string& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec) && !ec;
}
