#pragma once
// Every way the program changes a file by name besides the safe write (platform/AtomicFile.h), below the GUI line;
// the GUI's own are in platform/wx/OtherWrites.h. Each function here is one such way for the one purpose it names,
// and the build's check of the compiled objects holds each to its purpose: the writes each function's code calls,
// and the objects of the program that call each function.
#include <filesystem>
#include <string>
#include <system_error>

// The single-instance lock file, created when missing (mode 0600, never through a link) and opened for the lock
// alone: it holds no data. The descriptor, or -1 with errno.
int OpenInstanceLockFile(const std::string& path);

// A handle of a folder that reaches the files in it and can neither read nor write them (O_PATH). -1 with errno.
int OpenFolderHandle(const std::string& folder);

// The hand-over socket's file beside the lock: it holds no data, and goes once nobody listens on it, or when a
// killed copy left it.
void RemoveInstanceSocketFile(const std::string& path);

// The hand-over socket's file closed to other users, so that no other user can hand paths over; false with errno.
bool CloseInstanceSocketFileToOthers(const std::string& path);

// CDir's delete of a file (a native path); true when it went.
bool DeleteFileByName(const std::filesystem::path& path, std::error_code& ec);

// An automatic backup past the number kept, or one kept aside that the design file's save has overtaken: only
// files the automatic backup itself named and wrote.
void RemoveAutomaticBackup(const std::filesystem::path& backup, std::error_code& ec);

// A backup just written given the time of the design file it stands for, so that no later open offers it as newer
// work; its bytes stay as the safe write left them.
void GiveBackupTheTime(const std::filesystem::path& backup, std::filesystem::file_time_type time, std::error_code& ec);

// A folder New PCB Design made for a design it then failed to write, once found empty; true when it went. A folder
// with anything in it stays.
bool RemoveFolderMadeForDesign(const std::filesystem::path& folder, std::error_code& ec);
