#include "io/legacy/DosImportFactory.h"

#include "io/legacy/ImportLmcDrawing.h"

std::unique_ptr<DesignImport> DosImportFactory::MakePlyImport(CKyraxDoc&) {
  return nullptr;  // projects are not read yet: the open fails
}

std::unique_ptr<DesignImport> DosImportFactory::MakeLmcImport(CKyraxDoc& doc) {
  return std::make_unique<CImportLmcDrawing>(doc, m_ui, m_libraries, m_programFolder);
}
