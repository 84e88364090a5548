#pragma once
// "Padstack Table" and "Shape Table": read-only listings of one shape library (the design's
// "Cache" or a library of the library file). Each row keeps the index of the padstack or shape it
// shows, so nothing is looked up again by its text. The wx windows show these in a GridBase.
#include <functional>
#include <string>
#include <vector>

class CKyraxDoc;
class CShapeLib;
class GridModel;

struct LibraryTableRow {
  std::string csv;
  int key = -1;  // padstack or shape index; -1 for the closing blank row
};

class CPadStackTable {
 public:
  static constexpr const char* kHeadings = "Nr,Purpose,Name,Use,Layer,Type,Width,Height,Offset X,Offset Y";
  static constexpr int kColName = 2;
  static constexpr int kColLayer = 4;
  // Columns 6..9 hold lengths and are right-aligned.
  static bool IsLengthColumn(int col) { return col >= 6 && col <= 9; }

  CPadStackTable(CKyraxDoc& doc, CShapeLib& lib) : m_pDoc(&doc), m_pLib(&lib) {}

  // Recounts the library's padstack use, then per padstack one row and one row per enabled layer
  // 1..26, then one blank row.
  std::vector<LibraryTableRow> BuildRows();
  void Fill(GridModel& grid, const std::function<int(const std::string&)>& measure);
  // The row holding the name of the default padstack of the document's pad usage; -1 when none.
  int DefaultPadStackRow(const GridModel& grid) const;
  std::string Caption() const;

 private:
  CKyraxDoc* m_pDoc;  // not owned
  CShapeLib* m_pLib;  // not owned
};

class CShapeTable {
 public:
  static constexpr const char* kHeadings = "Nr,Name,Entity,Width,X,Y,Pad/Layer,Name";
  static constexpr int kColName = 1;
  static bool IsLengthColumn(int col) { return col >= 3 && col <= 5; }

  CShapeTable(CKyraxDoc& doc, const CShapeLib& lib, std::string libName)
      : m_pDoc(&doc), m_pLib(&lib), m_libName(std::move(libName)) {}

  // Per shape in index order: its pins, then its outline records.
  std::vector<LibraryTableRow> BuildRows() const;
  void Fill(GridModel& grid, const std::function<int(const std::string&)>& measure) const;
  // The first row whose shape is the library's current shape; -1 when none.
  int CurrentShapeRow(const GridModel& grid) const;
  std::string Caption() const { return "Shape Table: " + m_libName; }
  // The hint over a cell: its column and row.
  static std::string CellHint(int col, int row) {
    return "Col:" + std::to_string(col) + " Row:" + std::to_string(row);
  }

 private:
  CKyraxDoc* m_pDoc;        // not owned
  const CShapeLib* m_pLib;  // not owned
  std::string m_libName;
};

// The library a table window shows, by the position chosen in the "Select ... Group" list: 0 the
// design's "Cache", i + 1 library i of the library file. Null for a position outside.
class CShapeLibArray;
CShapeLib* LibraryOfGroupChoice(CKyraxDoc& doc, CShapeLibArray* libs, int choice);
// The group list: "Cache", then every library's name.
std::vector<std::string> LibraryGroupNames(const CShapeLibArray* libs);
