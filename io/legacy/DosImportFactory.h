#pragma once
// The document's importers of DOS-era designs: ".LMC" and ".LAY" drawings and ".PLY" projects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocHost.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"

class CShapeLibArray;

class DosImportFactory : public DesignImportFactory {
 public:
  // The program's library file at the time of an import (may be null): the program replaces its
  // library set when the library is loaded again, so the set is asked for each time.
  using LibrarySource = std::function<const CShapeLibArray*()>;

  // libraries: the program's library file (may be null); programFolder holds "DOS_700.CNF".
  DosImportFactory(DosLayerMapRunner& ui, const CShapeLibArray* libraries, std::string programFolder)
      : m_ui(ui), m_libraries([libraries] { return libraries; }), m_programFolder(std::move(programFolder)) {}
  void SetLibrarySource(LibrarySource libraries) { m_libraries = std::move(libraries); }
  // Where the drawing imports look for "DOS_700.CNF" (by default the program folder alone).
  void SetConfigFolders(std::vector<std::string> folders) { m_configFolders = std::move(folders); }
  std::unique_ptr<DesignImport> MakePlyImport(CKyraxDoc& doc) override;
  std::unique_ptr<DesignImport> MakeLmcImport(CKyraxDoc& doc) override;

 private:
  DosLayerMapRunner& m_ui;
  LibrarySource m_libraries;
  std::string m_programFolder;
  std::vector<std::string> m_configFolders;
};
