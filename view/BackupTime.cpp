// A backup just written takes its design file's time; its bytes stay as the safe write left them.
#include "view/BackupFiles.h"

void GiveBackupTheTime(const std::filesystem::path& backup, std::filesystem::file_time_type time, std::error_code& ec) {
  std::filesystem::last_write_time(backup, time, ec);
}
