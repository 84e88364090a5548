#pragma once
// The pick-one-from-a-list dialog ("Select"): the opener fills the caption and the items, and
// as needed the initial index, a preset text and the help command, runs it and, on OK, reads
// m_nResult (an index into its own items; -1 when nothing was selected).
#include <string>
#include <vector>

class CMyList {
 public:
  std::string m_strCaption;            // the window caption; empty gives an empty title bar
  std::string m_strPreselect;          // a text that chooses the initial item
  int m_nResult = 0;                   // in: the initial index; out: the chosen index
  std::vector<std::string> m_arrItems; // shown in this order
  int m_nHelpId = 0;                   // the command whose help topic F1 shows
  std::string m_strSelected;           // the chosen item's text, after OK

  // The first item in which the preset text first occurs behind its first character becomes
  // m_nResult; an occurrence at the very start does not count (the grid sizes begin with a
  // number, a point and a tab, and the preset text is the size behind them). Returns the index
  // to select when the dialog opens: -1 when m_nResult lies outside the items.
  int ChoosePreselection();
  // OK with the list's current selection (-1 for none).
  void OnOK(int selection);
  // A double-click ends at once with OK, without the text exchange.
  void OnDblclkList(int selection);
  // Cancel keeps m_nResult.
  void OnCancel() {}

  // The help context F1 asks for: a command help context.
  unsigned long HelpContext() const;
};

// The list box's own answer to a typed character: the next item after the current one (wrapping,
// the current one last) whose text begins with the character, letter case ignored; the current
// index when none does.
int ListBoxSelectionForChar(const std::vector<std::string>& items, int current, char c);
