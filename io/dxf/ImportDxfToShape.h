#pragma once
// "Import DXF to Shape Library": the drawing of a DXF file (lines, circles, arcs, solids and
// polylines) becomes the outline of a new shape in one of the program's shape libraries, which is
// then saved. This is the dialog's model; the window edits the four texts and calls OnOK.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class CLayerArray;
class CShapeLibArray;

class CImportDxfToShapeDlg {
 public:
  // Point codes: 88 starts a polyline, 89 continues it; a line's end point carries 88 + its
  // linetype code, so only a continuous line (89) is drawn.
  static constexpr int kMoveTo = 88;
  static constexpr int kLineTo = 89;

  struct Point {
    int code = 0;
    int32_t x = 0;  // internal units
    int32_t y = 0;
  };

  // The four input controls.
  std::string fileName;     // 1265 "Import Filename:"
  std::string libraryName;  // 1074 "Add to Group in Library:"
  std::string shapeName;    // 1266 "Shape name:"
  std::string layerText;    // 1075 "Select Layer:"
  // The combo lists, empty until first opened.
  std::vector<std::string> libraryList;
  std::vector<std::string> layerList;

  // "...": the chosen file and its title as the shape name.
  void Browse();
  // Fill the combo lists when they are empty: library names sorted, layers 1..30 but 26.
  void DropDownLibraries(const CShapeLibArray& libs);
  void DropDownLayers(const CLayerArray& layers);
  // The import; true when the dialog closes (the shape was made). Empty texts do nothing, a file
  // that cannot be read or leaves the unit range shows "Import error!", an unknown library says so.
  bool OnOK(CShapeLibArray& libs);

  // Reads the DXF file into the point list; false when it cannot be read or its coordinates leave
  // the 32-bit unit range.
  bool ReadFile(const std::string& path);
  const std::vector<Point>& GetPoints() const { return m_points; }

 private:
  std::string ReadLine();
  // Reads a group code; false at code 0 or the end of the file (the value then stays unread).
  bool ReadGroup(int& code, std::string& value);
  int64_t Thousandths(const std::string& value);
  void AddPoint(int64_t x, int64_t y, int code);
  void ReadLineEntity();
  void ReadCircle(bool arc);
  void ArcPoints(int64_t cx, int64_t cy, int64_t radius, int start, int end, int step);
  void ReadSolid();
  void ReadPolyline();

  std::ifstream m_file;
  bool m_eof = false;
  bool m_outOfRange = false;
  std::vector<Point> m_points;
};
