// A design file given back the time of its last real change.
#include <filesystem>
#include <string>

void KeepDesignTime(const std::string& path, std::filesystem::file_time_type time) {
  std::error_code ec;
  std::filesystem::last_write_time(path, time, ec);
}
