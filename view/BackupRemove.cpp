// Backups beyond those kept go: only files the automatic backup itself named and wrote.
#include "view/BackupFiles.h"

void RemoveAutomaticBackup(const std::filesystem::path& backup, std::error_code& ec) {
  std::filesystem::remove(backup, ec);
}
