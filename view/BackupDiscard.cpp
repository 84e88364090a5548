// The backups of changes the user threw away, dated back to the design file they would otherwise be offered over.
#include "core/Dir.h"
#include "document/KyraxDoc.h"
#include "platform/OtherWrites.h"
#include "view/BackupDiscard.h"

namespace fs = std::filesystem;

void DateBackupsAsDesignFile(const CKyraxDoc& doc, const std::vector<std::string>& folderSettings,
                             fs::file_time_type since) {
  const PathName design = doc.GetDesignFile();
  if (doc.IsShapeEditDoc() || design.empty()) return;
  std::error_code ec;
  const fs::file_time_type saved = fs::last_write_time(CDir::NativePath(design).Fs(), ec);
  if (ec) return;
  for (const std::string& setting : folderSettings) {
    const std::string folder = doc.BackupFolder(setting);
    const std::string stem = doc.BackupStem(folder, false);
    // 00 holds the newest when a rotation stopped midway.
    for (int n = 0; n <= 99; ++n) {
      const std::string backup = CKyraxDoc::BackupFileName(folder, stem, n);
      std::error_code missing;
      const fs::file_time_type written = fs::last_write_time(backup, missing);
      if (!missing && written > saved && written >= since) GiveBackupTheTime(backup, saved, missing);
    }
  }
}
