#pragma once
#include <filesystem>
#include <string>
#include <vector>

class CKyraxDoc;

// The user threw the design's unsaved changes away: its numbered backups written after its design file take that
// file's time, so that no later open offers them as lost work; File/Open Backup still opens them. A backup kept
// aside at an open keeps its time, and with it its place until the design is saved.
// since: only the backups written from then on (those of this session's changes); a backup left from before, which
// the design's open has offered already, keeps its time.
// folderSettings: each folder the backups may lie in, as set (empty: the design's own folder).
void DateBackupsAsDesignFile(const CKyraxDoc& doc, const std::vector<std::string>& folderSettings,
                             std::filesystem::file_time_type since = std::filesystem::file_time_type::min());
