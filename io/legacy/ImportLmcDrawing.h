#pragma once
// The DOS drawing import: a ".LMC" drawing or a ".LAY" file becomes a new design. Lines on copper
// layers become tracks of net 0, other lines graphic lines, free pads vias; a ".LAY" file adds
// placeholder components. The project import (ImportPly.h) shares the machinery.
#include <array>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "document/DocHost.h"
#include "io/legacy/DlgImportKyraxLayerMap.h"
#include "io/legacy/DosRecord.h"

class CKyraxDoc;
class CShapeLibArray;

class CImportLmcDrawing : public DesignImport {
 public:
  // A drawing file larger than this is no DOS drawing; it is refused rather than read.
  static constexpr size_t kMaxFileBytes = 64u << 20;

  // libraries: the program's library file, searched for shapes by name (may be null).
  CImportLmcDrawing(CKyraxDoc& doc, DosLayerMapRunner& ui, const CShapeLibArray* libraries,
                    std::string programFolder);

  bool Import(const std::string& path) override;
  // Where the DOS program's configuration file is looked for, first match wins (by default the
  // program folder alone).
  void SetConfigFolders(std::vector<std::string> folders) { m_configFolders = std::move(folders); }

  // --- Steps, public for the tests ---
  bool ReadSettings(const std::string& configFile);
  bool ReadLmcDrawing(const std::string& path);
  bool ReadLay(const std::string& path);
  void MakeComponents();
  void IndexSymbols();
  void SetBoardFromHeader();
  void MakeBoardOutline();
  void BuildComponents();
  // Shape of component i from its symbol group, in the design's library; none (and no shape left
  // behind) when the group is missing or unfinished.
  std::optional<int> BuildShape(int i, const std::string& name);
  void BuildDrawing();
  // Components whose shape could be neither found nor built leave the design (each was logged).
  void DropShapelessComponents();

  // Group tests (group g = symbol number g).
  bool IsGroupMirrored(int g) const;
  int FirstPadSide(int g) const;

  std::vector<DosRecord>& Records() { return m_records; }
  const std::vector<std::pair<int, int>>& SymbolIndex() const { return m_symbols; }
  int GetSymbolSectionEnd() const { return m_symbolEnd; }
  const std::vector<std::string>& ShapeNames() const { return m_shapeNames; }
  void SetLayerMap(const std::array<int, 31>& map) { m_layerMap = map; }

 protected:
  // Reads the whole file, refusing one above kMaxFileBytes with a message; false when it cannot
  // be read.
  static bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
  // Symbol groups from record `first` on while records carry a symbol number; at most maxGroups
  // groups (-1: no limit).
  void IndexSymbolsFrom(int first, int maxGroups);
  // The records of group g (first, last), or (-1, -1).
  std::pair<int, int> Group(int g) const;
  // One vertex into the drawing: a track point of the current net on copper, else a graphic line
  // vertex of block `block`. prev is the point of the record before.
  void AddDrawingVertex(const DosRecord& r, CPoint prev, int block);
  // The steps after the design's content was built, up to numbering the nets (the project import
  // adds its pin nets).
  void FinishDesign(bool assignPadNets);
  // Then: nothing selected, net 0 current, the layers in use shown, the texts centred.
  void FinishView();
  virtual void AssignPadNets() {}
  bool UseCountEnables(int layer) const;
  void ShowPanes(bool show);

  CKyraxDoc& m_doc;
  DosLayerMapRunner& m_ui;
  const CShapeLibArray* m_libraries;
  std::string m_programFolder;
  std::vector<std::string> m_configFolders;
  std::vector<DosRecord> m_records;
  DosPadTables m_tables;
  std::array<int, 16> m_pens{};
  std::array<int, 31> m_layerMap{};
  int m_clearance = 25000;
  int m_firstSymbol = 12;  // the first record after the header
  int m_symbolEnd = 0;
  int m_componentCount = 0;
  std::vector<std::pair<int, int>> m_symbols;  // entry g: first and last record; entry 0 unused
  std::vector<std::string> m_shapeNames;
  std::vector<int> m_shapeless;  // components BuildComponents could give no shape
  bool m_noDefaultLibrary = false;
  bool m_ply = false;
};
