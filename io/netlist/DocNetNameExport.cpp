/*
 * Serves the pin-net report from the open design: its output path, its netlist path, and the
 * schematic net names read by a temporary importer.
 */
#include "io/netlist/DocNetNameExport.h"

#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"

PathName DocNetNameExport::GetPathName() const { return m_doc.OutputNamePath(); }

std::string DocNetNameExport::GetNetlistPath() const { return m_doc.m_strNetlistPath; }

bool DocNetNameExport::AddSchNetNames(const std::string& netlistPath, std::vector<std::string>& lines) {
  CImportNetlist importer;
  // The importer is registered only while it reads, because it is a local that ends with the call.
  m_doc.m_pImportNetlist = &importer;
  const bool ok = importer.AddSchNetNames(&m_doc, netlistPath, &lines);
  m_doc.m_pImportNetlist = nullptr;
  return ok;
}
