#pragma once
// A fresh folder under the system's temporary folder for one test, removed with all it holds when
// the owner goes.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
 public:
  TempDir() = default;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  // Makes the folder "<prefix>_XXXXXX"; false when it cannot be made.
  bool Create(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) return false;
    path_ = templ;
    return true;
  }
  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry in the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
