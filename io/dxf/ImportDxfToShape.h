#pragma once
// "Import DXF to Shape Library": the drawing of a DXF file (lines, circles, arcs, solids and
// polylines, old and light-weight, their bulges drawn as arcs) becomes the outline of a new shape
// in one of the program's shape libraries, which is then saved. What the drawing holds beyond that
// is named, by entity and count, once the shape is made. This is the dialog's model; the window
// edits the four texts and calls OnOK.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/InputFile.h"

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
  // The combo lists, filled when the dialog opens.
  std::vector<std::string> libraryList;
  std::vector<std::string> layerList;

  // "...": the chosen file and its title as the shape name.
  void Browse();
  // The combo lists: library names sorted, layers 1..30 but 26; an empty layer text becomes the
  // top silkscreen, where an outline shows.
  void FillLists(const CShapeLibArray& libs, const CLayerArray& layers);
  // The import; true when the dialog closes (the shape was made). A missing text, or a layer text
  // without a layer number (layer 0 is never shown), is refused with a message saying so; a file
  // that cannot be read or leaves the unit range shows "Import error!", an unknown library says
  // so. The library is found by its name in any letter case (the libraries keep it in capitals).
  // A shape name the group holds already (any case) asks: Yes replaces that shape, No gives false
  // with NameTaken() set, for the user to type another name.
  bool OnOK(CShapeLibArray& libs);
  bool NameTaken() const { return m_nameTaken; }

  // The entities the last read left out, by name, and their message line (empty when none).
  const std::map<std::string, int>& GetSkipped() const { return m_skipped; }
  std::string SkippedText() const;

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
  void ReadLwPolyline();
  struct Vertex {
    int64_t x = 0, y = 0;  // thousandths
    double bulge = 0;      // of the segment to the next vertex
  };
  void AddPolyline(const std::vector<Vertex>& vertices, bool closed);
  // The segment from a to b, its end points in thousandths, bowed by the bulge (tan of a quarter
  // of the arc's angle, positive counter-clockwise); a's point is already in the list.
  void AddSegment(const Vertex& a, const Vertex& b);

  InputFile m_file;
  bool m_eof = false;
  bool m_nameTaken = false;
  bool m_outOfRange = false;
  std::vector<Point> m_points;
  std::map<std::string, int> m_skipped;
};
