/*
 * Builds the group and space lists, then keeps the selected group's minimal space in step with the
 * space list. Choosing a group looks up its stored value by its text, and choosing a space writes
 * that value back to the document at once. OnInitDialog must run first, because both handlers
 * index the lists it fills.
 */
#include "dialogs/EditNetGroups.h"

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "platform/Text.h"

void CEditNetGroupsDlg::OnInitDialog() {
  m_groups.clear();
  m_spaces.clear();
  for (int g = kFirstGroup; g <= kLastGroup; ++g) {
    const size_t name = static_cast<size_t>(g - 1);
    m_groups.push_back(StrFormat("%3d, %s", g, name < m_pDoc->m_aGroupNames.size() ? m_pDoc->m_aGroupNames[name].c_str() : ""));
  }
  // There are 201 entries, from 0 to 200 × 5000 units.
  for (int j = 0; j <= 200; ++j) m_spaces.push_back(FormatLength(1, j * 5000));
  m_nGroup = 0;
  m_nSpace = 0;
  OnSelGroup(0);
}

void CEditNetGroupsDlg::OnSelGroup(int item) {
  if (item < 0 || item >= static_cast<int>(m_groups.size())) return;
  m_nGroup = item;
  const std::string text = FormatLength(1, m_pDoc->GetNetGroupMinSpace(item + kFirstGroup));
  for (size_t i = 0; i < m_spaces.size(); ++i) {
    // The match is by formatted text, so a stored value that formats to no entry leaves m_nSpace
    // as it was.
    if (m_spaces[i] == text) {
      m_nSpace = static_cast<int>(i);
      return;
    }
  }
}

void CEditNetGroupsDlg::OnSelSpace(int item) {
  if (item < 0 || item >= static_cast<int>(m_spaces.size()) || m_nGroup < 0) return;
  m_nSpace = item;
  // The array is indexed by the group number itself, so item 0 writes element 1.
  m_pDoc->m_aGroupMinSpace[static_cast<size_t>(m_nGroup + kFirstGroup)] = ParseLength(1, m_spaces[static_cast<size_t>(item)]);
}
