#include "core/DataFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Utility.h"
#include "platform/InputFile.h"

std::vector<std::string> DataFolders() { return DataFoldersBeside(GetExeFolder()); }

std::vector<std::string> DataFoldersBeside(const std::string& exe) {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders;
  if (const char* env = std::getenv("KYRAX_DATA_DIR"); env != nullptr && *env != '\0') folders.emplace_back(env);
  if (!exe.empty()) {
    // Installed: <prefix>/bin/kyrax and <prefix>/share/kyrax; a build tree keeps data/ beside the program.
    folders.push_back((fs::path(exe) / ".." / "share" / "kyrax").lexically_normal());
    folders.push_back(fs::path(exe) / "data");
    // A build tree's program reads the source checkout's data; the program itself knows no such path, so an
    // installed copy never looks into the build machine's folders.
    InputFile marker(fs::path(exe) / kBuildDataFolderFile);
    std::string line;
    if (std::getline(marker, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) folders.emplace_back(line);
    }
  }
  std::vector<std::string> out;
  for (const fs::path& folder : folders) out.push_back(folder.string());
  return out;
}

std::string FindDataFile(const std::string& name) {
  namespace fs = std::filesystem;
  const std::vector<std::string> folders = DataFolders();
  for (const std::string& folder : folders) {
    const std::string path = (fs::path(folder) / name).string();
    if (FileReadable(path)) return path;
  }
  return folders.empty() ? name : (fs::path(folders.front()) / name).string();
}

bool IsShippedFile(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  std::vector<std::string> folders = DataFolders();
  if (const std::string exe = GetExeFolder(); !exe.empty()) folders.push_back((fs::path(exe) / "Library").string());
  for (const std::string& folder : folders) {
    std::error_code fec;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, fec), fec);
    if (fec || root.empty()) continue;
    // Inside the folder: the relative path does not climb out of it.
    const fs::path rel = file.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return true;
  }
  return false;
}
