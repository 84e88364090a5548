#pragma once
// The design's side of the component pin-net report: its file, its linked schematic netlist and
// the netlist importer that reads the schematic's net names, registered as the document's import
// in progress while it reads.
#include <string>
#include <vector>

#include "model/DocServices.h"

class CKyraxDoc;
class CShapeLibArray;

class DocNetNameExport : public NetNameExportServices {
 public:
  explicit DocNetNameExport(CKyraxDoc& doc) : m_doc(doc) {}
  PathName GetPathName() const override;
  std::string GetNetlistPath() const override;
  bool AddSchNetNames(const std::string& netlistPath, std::vector<std::string>& lines) override;

 private:
  CKyraxDoc& m_doc;
};
