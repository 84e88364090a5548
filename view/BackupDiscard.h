#pragma once
#include <string>

class CKyraxDoc;

// The user threw the design's unsaved changes away: its numbered backups written after its design file take that
// file's time, so that no later open offers them as lost work; File/Open Backup still opens them. A backup kept
// aside at an open keeps its time, and with it its place until the design is saved.
void DateBackupsAsDesignFile(const CKyraxDoc& doc, const std::string& folderSetting);
