#pragma once
// "Display Layerset": picks the display set the board is drawn with. Each choice is shown at once
// (the board mirrored to the set's option); Cancel puts the set and the mirror view back.
#include <functional>
#include <string>
#include <vector>

class CKyraxDoc;
class COutput;

class CDisplayList {
 public:
  // updateViews: View/Update All Views on the main window.
  CDisplayList(CKyraxDoc& doc, std::function<void()> updateViews = {})
      : m_pDoc(&doc), m_updateViews(std::move(updateViews)) {}

  void OnInitDialog();
  // The list of sets 1..n-1 as "%d  %s"; the current one selected.
  void FillList();
  // A list item chosen: previewed at once.
  void OnSelChange(int item);
  // OK (or a double click); false without a valid selection (the window keeps OK disabled then).
  bool CanOk() const;
  bool OnOK();
  // Esc or the close box.
  void OnCancel();
  // "Edit...": the design settings sheet on its Display page, then the list is refilled so that
  // no stale entry can name a set that is gone.
  void OnEdit();

  // What the dialog says above an empty list: the design has no saved set to choose, and where sets are made.
  std::string EmptyListNote() const;

  CKyraxDoc* m_pDoc;  // not owned
  std::vector<std::string> m_list;
  int m_nSel = -1;
  std::string m_strWorkLayer;

 private:
  COutput* Job() const;
  void ShowWorkLayer();
  void UpdateViews() const {
    if (m_updateViews) m_updateViews();
  }

  std::function<void()> m_updateViews;
  bool m_bMirrorOnOpen = false;
  int m_nSetOnOpen = 0;
};
