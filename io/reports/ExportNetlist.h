#pragma once
// Writes the design's connectivity as a component file ".CMP" (reference, type and shape of every
// component) and a net file ".NET" (every net with its pins, five pins a line).
#include <string>

class CKyraxDoc;

class CExportNetlist {
 public:
  CExportNetlist() = default;

  // The net file is the chosen file, the component file goes next to it (see below), so that a
  // netlist load of the chosen file finds both. One message names the files written, or the file
  // that could not be; false then.
  bool SaveNetlist(const CKyraxDoc& doc, const std::string& path);

  static std::string BuildComponentFile(const CKyraxDoc& doc);
  static std::string BuildNetFile(const CKyraxDoc& doc);
  // The chosen path, with ".NET" added to a file name without extension.
  static std::string NetFilePath(const std::string& path);
  // The net file with ".CMP" for the extension of its file name ("amp.v2.NET": "amp.v2.CMP").
  static std::string ComponentFilePath(const std::string& path);
};
