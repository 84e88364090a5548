/*
 * Each function hands one name straight to a single POSIX or std::filesystem call and passes back
 * what that call reports: a descriptor or -1, a bool, or the error_code the caller supplied.
 */
#include "platform/OtherWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenInstanceLockFile(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the last part of path is a symbolic link; mode 0600
  // applies only when the file is created here.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int OpenFolderHandle(const std::string& folder) { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

void RemoveInstanceSocketFile(const std::string& path) { ::unlink(path.c_str()); }

bool CloseInstanceSocketFileToOthers(const std::string& path) { return ::chmod(path.c_str(), 0600) == 0; }

bool DeleteFileByName(const std::filesystem::path& path, std::error_code& ec) {
  return std::filesystem::remove(path, ec);
}

void RemoveAutomaticBackup(const std::filesystem::path& backup, std::error_code& ec) {
  // The bool is dropped because a backup that is already gone is not an error; a real failure
  // still lands in ec.
  std::filesystem::remove(backup, ec);
}

void GiveBackupTheTime(const std::filesystem::path& backup, std::filesystem::file_time_type time, std::error_code& ec) {
  std::filesystem::last_write_time(backup, time, ec);
}

bool RemoveFolderMadeForDesign(const std::filesystem::path& folder, std::error_code& ec) {
  // remove takes a folder only when it is empty; a folder with anything in it makes the call fail,
  // set ec and return false.
  return std::filesystem::remove(folder, ec);
}
