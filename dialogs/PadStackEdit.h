#pragma once
// "Add new padstack" and "Edit Padstack": a form of drop-down length lists (all in millimetres),
// pad kind, padstack type and the mask and paste choices, from which the padstack is rebuilt
// whenever a control changes. The add dialog builds into a table of its own and leaves the design
// alone; the edit dialog works on a padstack of the design's "Cache" table in place, and its
// opener keeps a copy to put back unless it ends with OK. The wx windows show these forms.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/PadStackPreview.h"
#include "model/PadStackArray.h"

class CKyraxDoc;
class CPadStack;
class CPadStackArray;
class DrawContext;

// A drop-down list of lengths or names; a length list also takes a length typed in its field.
struct PadFormList {
  std::vector<std::string> items;
  int sel = -1;
  bool enabled = true;

  // Millimetre values from `from` towards `to` by `step` (both ends included), then entry `index`
  // selected when index >= 0.
  void FillLengths(double from, double step, double to, int index);
  void SetItems(std::vector<std::string> texts, int index);
  // The first entry beginning with text (case ignored) becomes the selection; otherwise it stays.
  bool SelectText(const std::string& text);
  // Appends text unless an entry begins with it (case ignored).
  void AddIfMissing(const std::string& text);
  void Select(int index) { sel = (index >= 0 && index < static_cast<int>(items.size())) ? index : -1; }
  // A typed length: the entry of that length is selected, made first where the list has none (in its
  // place among the standard sizes, so that the list keeps its order). The entry's position.
  int SelectLength(int units);
  // Typed entries with their exact lengths: their texts, rounded to what the list shows, would read
  // back a unit short.
  std::vector<std::pair<std::string, int>> typed;
  // The selected entry's text; empty with no selection.
  std::string Text() const;
  // The selected length in units; 0 with no selection.
  int Length() const;
};

struct PadFormCheck {
  bool checked = false;
  bool enabled = true;
};

class CPadStackForm {
 public:
  // Radio order of the type group; the code of each.
  static constexpr int kTypeCodes[7] = {0, 1, 2, 6, 3, 4, 5};
  static const char* TypeCaption(int code);
  // Millimetre text of a length, as the lists show it.
  static std::string MmText(int units);

  virtual ~CPadStackForm();

  // --- The controls ---
  std::string m_strCaption;
  std::string m_strName;  // the name edit and the name member alike
  int m_nType = 0;        // the checked radio's type code
  bool m_bTypeGroupEnabled = true;
  bool m_bTypeEnabled[7] = {true, true, true, true, true, true, true};  // by type code
  PadFormList m_kind, m_hole, m_ring, m_maskBorder, m_pasteBorder, m_sizeX, m_sizeY, m_offX, m_offY;
  PadFormCheck m_mask, m_paste;

  // --- What the user does ---
  virtual void SelectType(int code) = 0;
  // A kind from the "Pad type:" list (its position).
  void OnKindChosen(int position) { SelectPadKind(KindOfPosition(position)); }
  void OnSizeXChosen(int position);
  void OnSizeYChosen(int position);
  void OnOffsetXChosen(int position);
  void OnOffsetYChosen(int position);
  // Hole, ring, mask and paste borders chosen, or a box clicked (the new check state).
  void OnHoleChosen(int position);
  void OnRingChosen(int position);
  void OnMaskBorderChosen(int position);
  void OnPasteBorderChosen(int position);
  void OnMaskClicked(bool checked);
  void OnPasteClicked(bool checked);
  // The name edit lost the focus.
  void OnNameKillFocus(const std::string& text);

  // The padstack the form shows and the slot drawn; null when none.
  virtual const CPadStackArray* Table() const = 0;
  virtual int PadStackIndex() const = 0;
  virtual int ShownSlot() const = 0;
  int DrawPreview(DrawContext& dc, int w, int h) const;

  // Repainting the preview (and the board, for the edit dialog) after each change; set by the window.
  std::function<void()> m_onChanged;

 protected:
  virtual int KindOfPosition(int position) const = 0;
  virtual int PositionOfKind(int kind) const = 0;
  virtual PadPreviewColours Colours(int slot) const = 0;
  // The rebuild of the add dialog, the re-application of the edit dialog.
  virtual void Apply() = 0;
  virtual CPadStackArray* MutableTable() = 0;

  void SelectPadKind(int kind);
  // Rebuilds the padstack from the form (nothing for type 5).
  void RebuildPadStack(bool uniqueName);
  void Changed();

  bool m_bInSelectType = false;  // one rebuild at the end of a type switch
};

// "Add new padstack" (usage 1 general, 2 component pad, 4 via).
class CEditPadStackAddNewDlg : public CPadStackForm {
 public:
  CEditPadStackAddNewDlg(CKyraxDoc& doc, int usage);
  ~CEditPadStackAddNewDlg() override;

  void OnInitDialog();
  void SelectType(int code) override;
  // The new padstack (entry 0 of the dialog's own table); null before the opening.
  const CPadStack* GetNewPadStack() const;
  // The dialog's own table, handed to the opener.
  std::unique_ptr<CPadStackArray> TakeTable() { return std::move(m_pTable); }

  const CPadStackArray* Table() const override { return m_pTable.get(); }
  int PadStackIndex() const override { return 0; }
  int ShownSlot() const override;

 protected:
  int KindOfPosition(int position) const override { return position + 1; }
  int PositionOfKind(int kind) const override { return kind - 1; }
  PadPreviewColours Colours(int slot) const override;
  void Apply() override {
    RebuildPadStack(false);
    Changed();
  }
  CPadStackArray* MutableTable() override { return m_pTable.get(); }

 private:
  CKyraxDoc* m_pDoc;  // not owned
  int m_nUsage;
  std::unique_ptr<CPadStackArray> m_pTable;
};

// "Edit Padstack": padstack `index` of the design's "Cache" table, changed in place.
class CEditPadStackDlg : public CPadStackForm {
 public:
  CEditPadStackDlg(CKyraxDoc& doc, int index);

  // Opens on the padstack's own values (ring, mask and paste included) without rebuilding it, so
  // opening and pressing OK leaves it as it was.
  void OnInitDialog();
  void SelectType(int code) override;
  // A layer name chosen in the "Layer:" list.
  void OnLayerChosen(int position);
  // OK: the unique name, the table's clean-up, the design modified.
  void OnOK();

  PadFormList m_layer;

  const CPadStackArray* Table() const override;
  int PadStackIndex() const override { return m_nIndex; }
  int ShownSlot() const override { return m_nSlot; }

 protected:
  int KindOfPosition(int position) const override { return position; }
  int PositionOfKind(int kind) const override { return kind; }
  PadPreviewColours Colours(int slot) const override;
  void Apply() override;
  CPadStackArray* MutableTable() override;

 private:
  // Sets the controls of a type; `opening` keeps the padstack's own selections and rebuilds nothing.
  void SetTypeControls(int code, bool opening);
  void ShowSlot();

  CKyraxDoc* m_pDoc;  // not owned
  int m_nIndex;
  int m_nSlot = 1;
};
