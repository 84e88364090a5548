#pragma once
// The bill of materials and the manual assembly list: equal parts (type and shape) grouped and
// counted into a text file next to the design, opened at once in the text viewer, and a
// semicolon-separated file for assembly services. The dialog does its work as soon as it opens.
#include <string>
#include <vector>

class CKyraxDoc;

class CExportBOMDlg {
 public:
  struct PartGroup {
    std::string type;
    std::string shape;
    std::string references;  // joined by ", " in component order
    int count = 0;
  };

  CExportBOMDlg() = default;

  void SetDocument(CKyraxDoc* doc) { m_pDoc = doc; }
  // 0 bill of materials, 1 assembly list (manual placing).
  void SetAssemblyList(int flag) { m_nAssemblyList = flag; }

  // Writes the text file and the CSV file and names them in one message, then shows the text file;
  // a design never saved asks for the folder first (none chosen: nothing is written). False when
  // anything was not written.
  bool OnOK();

  // Groups in the order of their first component; type and shape compared exactly.
  static std::vector<PartGroup> GroupParts(const CKyraxDoc& doc);
  std::string BuildText(const std::vector<PartGroup>& groups) const;
  static std::string BuildCsv(const std::vector<PartGroup>& groups);
  // A CSV field: quoted (with inner quotes doubled) when it holds the separator, a quote or a
  // line break.
  static std::string CsvField(const std::string& text);

  // The folder and design name the files are named by; empty folder for a design never saved.
  std::string TextPath(const std::string& folder) const;
  static std::string CsvPath(const CKyraxDoc& doc, const std::string& folder);

 private:
  CKyraxDoc* m_pDoc = nullptr;
  int m_nAssemblyList = 0;
};
