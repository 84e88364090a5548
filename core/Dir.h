#pragma once
// Folder and path helper, built on the stack wherever a file or folder is tested, a path split,
// an output folder made or files listed, renamed or deleted.
//
// Paths are native: '/' separates folders and the bytes go to the system as they are (no case
// change). What touches the file system takes a PathName, so that design text reaches it only through
// PathName::FromDesignText. A '\' that comes from a design or settings file is taken as a separator too, and every
// path the helper returns uses '/'.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PathName.h"

class CDir {
 public:
  CDir() = default;

  static bool FileExists(const PathName& path);       // exists and is not a folder
  static bool DirectoryExists(const PathName& path);  // leaves the current folder alone
  // The file a path names on a file system that ignored letter case, as the DOS and schematic
  // programs wrote their names: the path itself when it exists, else a file of its folder whose name
  // matches the path's file name in any case (the first in byte order), else the path unchanged. File
  // names are UTF-8: letter case is that of MakeUpperUtf8.
  static PathName FindFileAnyCase(const PathName& path);
  // Whether two paths name one file: the same file when both exist (links and "." parts included),
  // else the same absolute path once cleaned. Empty paths name no file.
  static bool IsSameFile(const PathName& a, const PathName& b);
  // True when the file is absent or was removed.
  static bool DeleteFileIfExists(const PathName& path);
  // False when from is missing, when to exists or when the rename fails.
  static bool RenameFile(const PathName& from, const PathName& to);
  // Creates the folder part of path (GetFolder) with its missing parents, named as NewFolderPath
  // names them; true when that folder exists afterwards.
  static bool MakeDirectory(const PathName& path);
  // A folder path as MakeDirectory makes it: the parts that exist are taken as they are, each part
  // from the first missing one on is cleaned (CleanFileName, ':' kept). "~" is no home folder.
  static PathName NewFolderPath(const PathName& folder);

  // Each of # $ % ^ & ; = ? ' " < > / | ] [ } { ` ~ becomes a blank, and ':' too unless keepColon.
  static PathName CleanFileName(const PathName& name, bool keepColon);
  // The path before its last separator when its last part holds a '.' (a file name); otherwise
  // the path itself (taken to be a folder).
  static PathName GetFolder(const PathName& path);
  static PathName GetFolderName(const PathName& path);  // last part of GetFolder
  // The last part of the path without a drive ("C:") and without its extension: a name of the
  // desktop's still, design text only through PathName::ToDesignText.
  static PathName GetFileTitle(const PathName& path);
  // From the last '.' of the last part to the end, dot included; empty without one.
  static std::string GetExtension(const PathName& path);
  // '\' becomes '/'.
  static PathName NativePath(const PathName& path);

  // Stores the path and makes it the process's current folder (not reported).
  void SetDirectory(const std::string& path);
  void SetFullPath(bool on) { fullPath_ = on; }
  void SetKeepExtension(bool on) { keepExtension_ = on; }
  void SetIncludeFolders(bool on) { includeFolders_ = on; }
  void SetAttributeMask(uint32_t mask) { attributeMask_ = mask; }

  // Empties out and fills it with the matches of a wildcard pattern ('*', '?'; letter case does
  // not matter, as the program's file patterns were written for a file system that ignored it).
  // A pattern without a folder searches the current folder. True when anything matched.
  bool ListFiles(const std::string& pattern, std::vector<std::string>* out) const;

  // Sorts entries lo..hi ascending in byte order (quicksort; equal entries may change places).
  static void SortStrings(std::vector<std::string>* array, int lo, int hi);

 private:
  std::string directory_;
  bool fullPath_ = false;
  bool keepExtension_ = false;
  bool includeFolders_ = false;
  uint32_t attributeMask_ = 32;  // kept for the callers; the operations do not consult it
};
