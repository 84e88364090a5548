#pragma once
// The files the single-instance guard makes, changes and deletes beside its lock. Each way of touching one by name
// is a file of its own, holding that call alone, so that nothing else can write a file in its company.
#include <string>

// The lock file, created when missing (mode 0600, never through a link) and opened for the lock alone: it holds no
// data. The descriptor, or -1 with errno.
int OpenInstanceLockFile(const std::string& path);

// A handle of a folder that reaches the files in it and can neither read nor write them (O_PATH). -1 with errno.
int OpenFolderHandle(const std::string& folder);

// The hand-over socket's file: taken away once nobody listens on it, or when a killed copy left it.
void RemoveInstanceSocketFile(const std::string& path);

// The hand-over socket's file closed to other users; false with errno.
bool CloseInstanceSocketFileToOthers(const std::string& path);
