#pragma once
// Writes the design's connectivity as a component file ".CMP" (reference, type and shape of every
// component) and a net file ".NET" (every net with its pins, five pins a line).
#include <string>

class CKyraxDoc;

class CExportNetlist {
 public:
  CExportNetlist() = default;

  // Both files are named by the chosen path up to the first '.' of its file name. One message
  // names the files written, or the file that could not be; false then.
  bool SaveNetlist(const CKyraxDoc& doc, const std::string& path);

  static std::string BuildComponentFile(const CKyraxDoc& doc);
  static std::string BuildNetFile(const CKyraxDoc& doc);
  // The chosen path up to the first '.' of its last part; folders keep their dots.
  static std::string BaseName(const std::string& path);
};
