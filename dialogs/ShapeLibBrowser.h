#pragma once
// "Get Shape" / "Shape Library": the shape libraries as groups (the design's "Cache" first, then
// the library file's libraries) with their shapes and a drawing of the selected one. Three modes:
// add (pick shape, reference and type for a new component), replace (pick the replacing shape)
// and library edit (manage groups and shapes). Changes go straight into the library set and the
// Cache; the opener writes or reloads the library file. The wx dialog shows this model.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/FreeName.h"

#include "platform/Types.h"

class CKyraxDoc;
class CShapeLib;
class CShapeLibArray;
class DrawContext;

// What the browser asks of the program around it.
class ShapeBrowserHost {
 public:
  virtual ~ShapeBrowserHost() = default;
  // The name input "Input Name", preset with text; false on Cancel.
  virtual bool InputName(std::string& text) = 0;
  // "New Shape" preset with name; false on Cancel. The dialog itself refuses a name taken()
  // answers true for, and stays open with what was typed.
  virtual bool NewShape(std::string& name, const std::function<bool(const std::string&)>& taken) = 0;
  // The pick list "Copy Shape"; the chosen index, -1 on Cancel.
  virtual int PickCopyTarget(const std::vector<std::string>& items, int preselected) = 0;
  // The main frame's shape-edit slot: already holding a library copy, and taking one.
  virtual bool IsEditingShape() const = 0;
  virtual void HoldForEditing(std::unique_ptr<CShapeLib> copy) = 0;
};

struct BrowserList {
  std::vector<std::string> items;
  int sel = -1;
  std::string Text() const { return sel >= 0 && sel < static_cast<int>(items.size()) ? items[sel] : std::string(); }
};

class CEditShapeLibDlg {
 public:
  // End codes: the dialog stays, closes with OK or Cancel, or a shape is to be edited.
  static constexpr int kStay = 0;
  static constexpr int kOk = 1;
  static constexpr int kEditShape = 32904;
  // Which field OK wants filled in add mode.
  enum class Missing { kNone, kReference, kType };

  CEditShapeLibDlg(CKyraxDoc& doc, CShapeLibArray& libs, ShapeBrowserHost& host);

  bool m_bEditFlag = false;
  bool m_bReplaceFlag = false;
  bool IsAddMode() const { return !m_bEditFlag && !m_bReplaceFlag; }

  // The opening (when the window is shown).
  void OnShowWindow();

  // --- Controls ---
  std::string m_strCaption = "Get Shape";
  BrowserList m_groups;
  BrowserList m_shapes;
  std::vector<std::string> m_filterItems;
  int m_nFilterSel = -1;
  std::string m_strFilter;
  bool m_bUseFilter = false;
  bool m_bUseFilterEnabled = false;
  std::vector<std::string> m_referenceItems;
  std::vector<std::string> m_typeItems;
  std::string m_strReference;
  std::string m_strType;
  bool m_bRefTypeEnabled = true;
  enum Button {
    kGroupNew,
    kGroupCopy,
    kGroupRename,
    kGroupDelete,
    kGroupUp,
    kGroupDown,
    kShapeNew,
    kShapeEdit,
    kShapeCopy,
    kShapeRename,
    kShapeDelete,
    kCopyToCache,
    kButtonCount
  };
  bool m_bEnabled[kButtonCount] = {};

  // --- What the user does ---
  void OnFilterEdited(const std::string& text);
  void OnFilterChosen(int index);
  void OnUseFilterClicked(bool checked);
  void OnGroupSelected(int index);
  void OnShapeSelected(int index);
  // OK (also a double click on a shape): kOk, or kStay with what is missing.
  int OnOK(Missing* missing = nullptr);
  // Cancel, Escape or the window's close: whether the browser may end. Where the opener reads the library file
  // back on Cancel and puts the design's Cache back as it was (m_bCancelDiscards), the changes made since the
  // browser opened would go: the user is asked first, and No keeps the browser open.
  bool OnCancel();
  bool m_bCancelDiscards = false;
  // Changes made since the browser opened, one for each group or shape command that changed a library or the
  // design's Cache.
  int GetChanges() const { return m_nLibraryChanges + m_nCacheChanges; }

  void OnGroupNew();
  void OnGroupCopy();
  void OnGroupRename();
  void OnGroupDelete();
  void OnGroupUp();
  void OnGroupDown();
  // kEditShape when the frame now holds the library copy to edit; kStay otherwise.
  int OnShapeNew();
  int OnShapeEdit();
  void OnShapeCopy();
  void OnShapeRename();
  void OnShapeDelete();
  void OnCopyToCache();

  // --- Results ---
  const CShapeLib* GetCurrentGroup() const { return m_pCurGroup; }
  // The shape shown, as an index into the current group; -1 for none.
  int GetPreviewShape() const { return m_nPreviewShape; }
  std::string GetShapeName() const { return m_shapes.Text(); }
  // After OK in add or replace mode: the chosen shape's index in the design's "Cache", copied
  // there under its own name when it came from a library; none when there is none or the copy was
  // refused. When the Cache's shape of that name differs from the library's, the user chooses
  // which one the design keeps (Cancel gives none).
  std::optional<int> TakeChosenShapeIntoCache();

  // Draws the preview shape into a w x h area.
  void DrawShapePreview(DrawContext& dc, int w, int h);

 private:
  void FillGroupList();
  void FillShapeList();
  void ShowPreview();
  void UpdateButtons();
  void SuggestReferenceAndType();
  bool IsCache(const CShapeLib* lib) const { return lib == m_pCache; }
  // The current group's index of the selected row; -1 for none.
  int SelectedShape() const {
    return m_shapes.sel >= 0 && m_shapes.sel < static_cast<int>(m_shapeRows.size()) ? m_shapeRows[m_shapes.sel] : -1;
  }
  // The library of the selected group entry; -1 for the Cache or no selection.
  int SelectedLibraryIndex() const;
  int GroupPositionOf(const CShapeLib* lib) const;
  bool GroupNameTaken(const std::string& name) const;
  // name, or the first of "name (2)", "name (3)", ... that no group has (as GroupNameTaken sees it).
  std::optional<std::string> FreeGroupName(const std::string& name);
  // The names of the groups, kept from the first FreeGroupName on as the browser's own commands change them: copies
  // made one after another neither walk the set nor try the numbers taken before again.
  void GroupNameCame(const std::string& name);
  void GroupNameWent(const std::string& name);
  // lib to change: the Cache as it is, a library through the set, which refuses the group an open
  // shape editor holds (null then, with a message naming the editor).
  CShapeLib* Writable(const CShapeLib* lib);
  // The current group's current shape becomes i.
  void SetCurrentShape(int i);
  void NameExists() const;
  bool IsComponentShape(const std::string& name) const;
  // Replaces the Cache's shape of the name of the current group's shape by a copy of it; the parts
  // using it follow (pin nets, bounds, the planes around them). False when nothing was replaced. With tell, a
  // shape that changed tells the user which parts took it and what changed in their pins.
  bool UpdateCacheCopy(int shape, bool tell);

  CKyraxDoc* m_pDoc;          // not owned
  CShapeLibArray* m_pLibs;    // not owned
  CShapeLib* m_pCache;        // the design's, not owned
  ShapeBrowserHost* m_pHost;  // not owned
  const CShapeLib* m_pCurGroup = nullptr;
  int m_nPreviewShape = -1;
  // The group's shape index of each row of m_shapes: rows, not names, say which shape is meant.
  std::vector<int> m_shapeRows;
  int m_nLastCopyTarget = 0;
  int m_nLibraryChanges = 0;
  int m_nCacheChanges = 0;
  std::optional<std::unordered_map<std::string, int>> m_groupNames;  // LibraryNameKey -> how many groups have it
  FreeNames m_copyNames{" (", ")"};
};
