/*
 * Groups the design's components by exact type and shape, then renders the groups as a numbered
 * text list and as a semicolon-separated file. OnOK picks the folder, builds each file from its
 * own grouping, writes both through one ExportReport and shows the text file only when it was
 * written.
 */
#include "io/reports/ExportBom.h"

#include "core/Dir.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "io/reports/ExportReport.h"
#include "model/ComponentArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

std::vector<CExportBOMDlg::PartGroup> CExportBOMDlg::GroupParts(const CKyraxDoc& doc) {
  std::vector<PartGroup> groups;
  const CComponentArray& comps = *doc.m_pComponents;
  for (int c = 0; c < comps.GetSize(); ++c) {
    const std::string type = comps.GetType(c);
    const std::string shape = comps.GetShapeName(c);
    PartGroup* found = nullptr;
    // A group is added only when none matches, so at most one can match. For example, R1 and R2,
    // both 10k in 0805, give one group "R1, R2" with count 2, and C1 starts a second group.
    for (PartGroup& g : groups)
      if (g.type == type && g.shape == shape) found = &g;
    if (found) {
      found->references += ", " + comps.GetReference(c);
      ++found->count;
    } else {
      groups.push_back({type, shape, comps.GetReference(c), 1});
    }
  }
  return groups;
}

std::string CExportBOMDlg::BuildText(const std::vector<PartGroup>& groups) const {
  std::string s;
  for (size_t k = 0; k < groups.size(); ++k) {
    const PartGroup& g = groups[k];
    // One line per group, numbered from 1, with the count right-aligned in three columns. Group 1
    // with two 10k 0805 parts gives 1, a tab, "  2", a tab and "10k (0805)". The assembly list
    // adds the references and a rule of 61 dashes below each group.
    s += StrFormat("%d\t%3d\t%s (%s)\n", static_cast<int>(k) + 1, g.count, g.type.c_str(), g.shape.c_str());
    if (m_nAssemblyList == 1) s += g.references + "\n" + std::string(61, '-') + "\n";
  }
  return s;
}

std::string CExportBOMDlg::CsvField(const std::string& text) {
  // References joined by ", " hold no semicolon, so they stay unquoted; a value such as 4"7
  // becomes "4""7".
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string s = "\"";
  for (char c : text) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

std::string CExportBOMDlg::BuildCsv(const std::vector<PartGroup>& groups) {
  std::string s = "Comment;Designator;Footprint\n";
  for (const PartGroup& g : groups) s += CsvField(g.type) + ";" + CsvField(g.references) + ";" + CsvField(g.shape) + "\n";
  return s;
}

std::string CExportBOMDlg::TextPath(const std::string& folder) const {
  return folder + "/" + CDir::GetFileTitle(m_pDoc->OutputNamePath()).Bytes() +
         (m_nAssemblyList == 1 ? "_ASSEMBLY_BOM.TXT" : "_BOM.TXT");
}

std::string CExportBOMDlg::CsvPath(const CKyraxDoc& doc, const std::string& folder) {
  // The CSV file carries the assembly suffix in both modes.
  return folder + "/" + CDir::GetFileTitle(doc.OutputNamePath()).Bytes() + "_ASSEMBLY_BOM.CSV";
}

bool CExportBOMDlg::OnOK() {
  if (!m_pDoc) return false;
  std::string folder = CKyraxDoc::FolderOfPath(m_pDoc->OutputNamePath()).Bytes();
  if (folder.empty()) {
    // Never saved: the files go where the user says, never into the root folder.
    const auto chosen = Shell::Get().ChooseFolder("Export Bill of Materials", "");
    // A cancelled or empty choice returns before anything is written, so no message is shown
    // either.
    if (!chosen || chosen->empty()) return false;
    folder = *chosen;
  }
  ExportReport report;
  const std::string text = TextPath(folder);
  // Both are read by people and spreadsheets: UTF-8, whatever letters the design's values hold.
  const bool textOk = report.Write(text, BuildText(GroupParts(*m_pDoc)), TextFileEncoding::kUtf8);
  // The CSV file is written whether or not the text file could be.
  report.Write(CsvPath(*m_pDoc, folder), BuildCsv(GroupParts(*m_pDoc)), TextFileEncoding::kUtf8);
  report.Tell();
  if (textOk) Shell::Get().ShowTextFile(text);
  return report.AllWritten();
}
