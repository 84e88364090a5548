#pragma once
// The document's importers of DOS-era designs: ".LMC" and ".LAY" drawings and ".PLY" projects.
#include <memory>
#include <string>

#include "document/DocHost.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"

class CShapeLibArray;

class DosImportFactory : public DesignImportFactory {
 public:
  // libraries: the program's library file (may be null); programFolder holds "DOS_700.CNF".
  DosImportFactory(DosLayerMapRunner& ui, const CShapeLibArray* libraries, std::string programFolder)
      : m_ui(ui), m_libraries(libraries), m_programFolder(std::move(programFolder)) {}
  std::unique_ptr<DesignImport> MakePlyImport(CKyraxDoc& doc) override;
  std::unique_ptr<DesignImport> MakeLmcImport(CKyraxDoc& doc) override;

 private:
  DosLayerMapRunner& m_ui;
  const CShapeLibArray* m_libraries;
  std::string m_programFolder;
};
