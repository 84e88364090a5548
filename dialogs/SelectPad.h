#pragma once
// "Select Pad": the padstacks of one usage of the design's "Cache" table with their use counts; the
// chosen one becomes the default of that usage. New, Edit and Delete change the table at once
// (Cancel does not undo them). The wx dialog runs the padstack editors and reports back here.
#include <memory>
#include <string>
#include <vector>

#include "dialogs/PadStackPreview.h"
#include "model/PadStack.h"

class CKyraxDoc;
class CPadStack;
class CShapeLib;
class DrawContext;

class CSelectPad {
 public:
  // usage: 1 general pad, 2 component pad of a shape, 4 via.
  CSelectPad(CKyraxDoc& doc, int usage);

  std::string Caption() const;
  int GetUsage() const { return m_nUsage; }
  CKyraxDoc& GetDoc() { return *m_pDoc; }

  // The list of the opening: the default padstack of the usage selected.
  void OnInitDialog();
  // Recounts the use and lists the usage's padstacks, sorted as the list box sorts; the entry of
  // `name` is selected, else the second entry (or the only one).
  void FillList(const std::string& name);
  const std::vector<std::string>& GetEntries() const { return m_entries; }
  int GetSelection() const { return m_nSelection; }
  void SetSelection(int i) { m_nSelection = (i >= 0 && i < static_cast<int>(m_entries.size())) ? i : -1; }
  bool IsDeleteEnabled() const { return m_entries.size() >= 2; }
  // The padstack name of a "%s (%d)" entry: the text before the last "(", less the blank before it.
  static std::string NameOfEntry(const std::string& entry);
  // The selected entry's padstack index; -1 when none is selected or the name is gone.
  int GetSelectedPadStack() const;

  // The slot shown: the work layer, else the first slot 1..26 with a shape, else 1.
  int PreviewSlot(int s) const;
  // Draws the selected padstack into a w x h preview; the divisor, 0 when nothing was drawn.
  int DrawPreview(DrawContext& dc, int w, int h) const;

  // OK: the selected padstack (first of its name and usage) becomes the default of the usage;
  // the toolbar combos are refreshed in every case.
  void OnOK();
  // "New" accepted: a copy of the new padstack is appended under a unique name and selected.
  void AddNew(const CPadStack& made);
  // "Edit": the selected padstack's index, its copy kept; -1 when none is selected.
  int BeginEdit();
  // The edit ended: on OK the list is refilled on the edited name; otherwise the kept copy is put
  // back. True when the design's padstack was restored.
  bool EndEdit(bool ok);
  // "Delete": removes the selected padstack when nothing uses it; the selection stays at its
  // position. False when nothing was removed.
  bool OnDelete();

 private:
  CKyraxDoc* m_pDoc;  // not owned
  int m_nUsage;
  std::vector<std::string> m_entries;
  int m_nSelection = -1;
  int m_nEditIndex = -1;
  std::unique_ptr<CPadStack> m_editCopy;
};
