// A copy over the user's file by the standard library.
#include <filesystem>

bool Restore(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}
