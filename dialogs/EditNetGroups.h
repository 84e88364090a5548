#pragma once
// "Edit Netgroups": the minimal space of each net group 1..255, chosen from 0 to 10 mm in steps of
// 0.05 mm and stored at once.
#include <string>
#include <vector>

class CKyraxDoc;

class CEditNetGroupsDlg {
 public:
  static constexpr int kFirstGroup = 1;
  static constexpr int kLastGroup = 255;

  explicit CEditNetGroupsDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

  void OnInitDialog();
  // A group chosen: the space item showing its minimal space selected (unchanged when none does).
  void OnSelGroup(int item);
  // A space chosen: stored at once for the selected group.
  void OnSelSpace(int item);

  CKyraxDoc* m_pDoc;  // not owned
  std::vector<std::string> m_groups;  // "%3d, %s": text order is number order
  std::vector<std::string> m_spaces;
  int m_nGroup = -1;
  int m_nSpace = -1;
};
