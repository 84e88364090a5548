// A link copied over a path.
#include <filesystem>
#include <system_error>

bool CopyLink(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy_symlink(from, to, ec);
  return !ec;
}
