#pragma once
// The drill data of one output record: a drill file with every plated and non-plated hole of the
// design grouped by drill diameter (Excellon, inch, 2.4 with leading zeros, no header), and beside
// it the factory information file that names the design, the record, the board size and the
// tools with their diameters and hole counts.
#include <string>
#include <vector>

class CKyraxDoc;
class COutput;
class COutputRec;

class CExcellon {
 public:
  struct Hole {
    int x = 0;
    int y = 0;  // already board height - y
    int diameter = 0;
  };
  struct Tool {
    int diameter = 0;
    int count = 0;
  };

  CExcellon() = default;

  // Writes both files of record `record` of job `job`; false when either could not be written
  // (GetError names the file).
  bool GenerateOutput(int job, int record, CKyraxDoc& doc);

  // The two files' texts (lines ending in "\n") and paths; false without a folder to write to.
  // With crlf, lines end in CR LF: the bytes of the files as written.
  bool BuildFiles(CKyraxDoc& doc, const COutput& job, const COutputRec& rec, int recordIndex, std::string& infoPath,
                  std::string& info, std::string& drillPath, std::string& drill, bool crlf = false);

  // Six digits (five with a "2.3" device), leading zeros kept; "-" in front when negative.
  static std::string FormatCoordinate(int units, bool format23);
  // ".e01" .. ".e09", ".e10", ...: at least two digits of the record number (upper-cased with the file name).
  static std::string Extension(char letter, int recordIndex);

  // The information file's time; the current time when empty.
  void SetTimeText(std::string text) { m_timeText = std::move(text); }
  const std::string& GetError() const { return m_error; }
  const std::vector<Tool>& GetTools() const { return m_tools; }

 private:
  void CollectHoles(CKyraxDoc& doc, int npthMode);

  std::vector<Hole> m_holes;  // grows with the design
  std::vector<Tool> m_tools;
  int m_boardHeight = 0;
  std::string m_timeText;
  std::string m_error;
};
