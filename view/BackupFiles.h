#pragma once
// What the automatic backup does to its files besides the safe write, each in a file of its own holding that call
// alone, so that nothing else can write a file in its company.
#include <filesystem>
#include <string>
#include <system_error>

// A backup past the number kept, or one kept aside that the design file's save has overtaken.
void RemoveAutomaticBackup(const std::filesystem::path& backup, std::error_code& ec);

// A backup given the time of the design file it stands for, so that no later open offers it as newer work.
void GiveBackupTheTime(const std::filesystem::path& backup, std::filesystem::file_time_type time, std::error_code& ec);

class CKyraxDoc;
// The user threw the design's unsaved changes away: its numbered backups written after its design file take that
// file's time, so that no later open offers them as lost work; File/Open Backup still opens them. A backup kept
// aside at an open keeps its time, and with it its place until the design is saved.
void DateBackupsAsDesignFile(const CKyraxDoc& doc, const std::string& folderSetting);
