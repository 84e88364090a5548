/*
 * Holds a list dialog's state as plain fields. The opener sets the items and the initial index,
 * ChoosePreselection picks the index to show, and OK or a double-click writes the chosen index
 * back to m_nResult. ListBoxSelectionForChar gives the list box's own response to a typed
 * character.
 */
#include "dialogs/MyList.h"

#include <cctype>

int CMyList::ChoosePreselection() {
  if (!m_strPreselect.empty()) {
    for (size_t i = 0; i < m_arrItems.size(); ++i) {
      // Only the first occurrence is checked. For example, preset "5" in "5. 5mm" is found at 0,
      // so that item is skipped.
      const size_t at = m_arrItems[i].find(m_strPreselect);
      if (at != std::string::npos && at > 0) {
        m_nResult = static_cast<int>(i);
        break;
      }
    }
  }
  // m_nResult itself keeps an out-of-range value; only the return value is -1.
  return m_nResult >= 0 && m_nResult < static_cast<int>(m_arrItems.size()) ? m_nResult : -1;
}

void CMyList::OnOK(int selection) {
  const bool valid = selection >= 0 && selection < static_cast<int>(m_arrItems.size());
  m_nResult = valid ? selection : -1;
  // An invalid selection also clears the selected text.
  m_strSelected = valid ? m_arrItems[selection] : std::string();
}

void CMyList::OnDblclkList(int selection) {
  // m_strSelected is not updated here.
  m_nResult = selection >= 0 && selection < static_cast<int>(m_arrItems.size()) ? selection : -1;
}

unsigned long CMyList::HelpContext() const { return 0x10000UL + static_cast<unsigned long>(m_nHelpId); }

int ListBoxSelectionForChar(const std::vector<std::string>& items, int current, char c) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return current;
  const auto lower = [](char ch) { return std::tolower(static_cast<unsigned char>(ch)); };
  // A current index outside the list makes the search start at item 0.
  const int start = current >= 0 && current < n ? current : -1;
  for (int step = 1; step <= n; ++step) {
    // With n = 4 and current 2, the search checks 3, 0, 1 and then 2.
    const int i = (start + step + n) % n;
    if (!items[i].empty() && lower(items[i][0]) == lower(c)) return i;
  }
  return current;
}
