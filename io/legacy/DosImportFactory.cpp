/*
 * Builds the DOS importers with the runner, the library set fetched at call time and the program
 * folder; only the drawing importer gets configured folders, and only when some are set.
 */
#include "io/legacy/DosImportFactory.h"

#include "io/legacy/ImportLmcDrawing.h"
#include "io/legacy/ImportPly.h"

std::unique_ptr<DesignImport> DosImportFactory::MakePlyImport(CKyraxDoc& doc) {
  return std::make_unique<CImportPly>(doc, m_ui, m_libraries ? m_libraries() : nullptr, m_programFolder);
}

std::unique_ptr<DesignImport> DosImportFactory::MakeLmcImport(CKyraxDoc& doc) {
  auto import = std::make_unique<CImportLmcDrawing>(doc, m_ui, m_libraries ? m_libraries() : nullptr, m_programFolder);
  if (!m_configFolders.empty()) import->SetConfigFolders(m_configFolders);
  return import;
}
