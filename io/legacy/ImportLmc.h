#pragma once
// The DOS symbol library import: every chosen ".BNK" or ".LMC" symbol file becomes one shape of a
// new library, named after the folder the files lie in, and the library file is saved at once.
#include <array>
#include <string>
#include <vector>

#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "io/legacy/DosRecord.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"

// The windows an import opens: the layer map dialog and a file chooser that may return many files
// (none when cancelled). The GUI implements it; tests script it.
class DosImportUi : public DosLayerMapRunner {
 public:
  virtual std::vector<std::string> ChooseFiles(const FileDialogRequest& request) = 0;
};

class CImportLmc : public DosSymbolImporter {
 public:
  // A symbol file larger than this is no symbol; it is refused rather than read.
  static constexpr size_t kMaxFileBytes = 64u << 20;

  explicit CImportLmc(DosImportUi& ui) : m_ui(ui) {}

  void ImportBnkFiles(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder) override;
  void ImportLmcFiles(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder) override;

  // Runs the layer map dialog and keeps its tables; false when it was cancelled.
  bool ReadSettings(const std::string& configFile);
  // Reads one symbol file into shape i of lib; a file that cannot be read or holds no whole record
  // leaves the shape empty and gives false.
  bool ReadBnkFile(const std::string& path, CShapeLib& lib, int shape);
  bool ReadLmcFile(const std::string& path, CShapeLib& lib, int shape);
  // What the import tells when the library has been saved: how many of the chosen files became
  // shapes of which library in which file, and the names of those that gave none.
  static std::string ImportSummary(const std::string& libName, const std::string& libraryFile, size_t files,
                                   const std::vector<std::string>& empty);
  void InterpretRecords(const std::vector<DosRecord>& records, CShapeLib& lib, int shape) const;

  // Where the ".BNK" chooser starts (the DOS system kept them in one folder).
  std::string bnkFolder = "C:/KYRAX/BNK";

  const DosPadTables& GetPadTables() const { return m_tables; }
  const std::array<int, 31>& GetLayerMap() const { return m_layerMap; }
  const std::array<int, 16>& GetPens() const { return m_pens; }

 private:
  void Import(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder, bool bnk);
  bool ReadSymbolFile(const std::string& path, CShapeLib& lib, int shape, size_t recordSize);

  DosImportUi& m_ui;
  DosPadTables m_tables;
  std::array<int, 16> m_pens{};  // 1..7 pens, 8..15 DOS layers 8..15
  std::array<int, 31> m_layerMap{};
};
