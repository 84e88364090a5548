#pragma once
// "Design Configuration": the settings of one open design in one sheet. The Display, Layers and
// Output pages change the document at once (Cancel keeps those changes); the Grid page edits a
// copy that the document takes back only on OK.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GridArr.h"

class CKyraxDoc;
class COutput;

// Display page: the design's display sets (records 1.. of the display-set job; record 0 is the
// working set the layer commands fill and is never listed). Changes reach the design at once;
// the sheet's Cancel puts the sets back as the page found them.
class CConfigDisplay {
 public:
  CConfigDisplay();
  ~CConfigDisplay();
  CConfigDisplay(const CConfigDisplay&) = delete;
  CConfigDisplay& operator=(const CConfigDisplay&) = delete;

  // Stores the document, keeps a copy of its display sets for Cancel and raises the current
  // display set to at least 1.
  void SetDoc(CKyraxDoc* doc);

  // The names of records 1..n-1; the entry of the current record selected (-1 when none).
  void FillList();
  // Appends a default set, makes it current and runs edit on it (the set editor; false for its
  // Cancel, which takes the new set back out). True when the set stays.
  bool OnAdd(const std::function<bool()>& edit);
  // True when Edit may run the set editor (at least one listed set); the caller refills after it.
  bool CanEdit() const;
  // Deletes the current set once the user agreed; the current index steps back past the end.
  // False when nothing was deleted.
  bool OnDelete();
  // A list entry chosen: its set becomes current (for the preview).
  void OnSelChange(int entry);
  // The sheet's Cancel: the display sets as the page found them.
  void OnCancel();

  CKyraxDoc* m_pDoc = nullptr;  // not owned
  std::vector<std::string> m_list;
  int m_nSel = -1;

 private:
  COutput* Job() const;

  std::vector<std::unique_ptr<COutput>> m_saved;
  int m_savedCurJob = 0;
};

// DRC page: two switches nothing reads; they start off on every opening.
struct CConfigDrc {
  int m_bDrawMarkers = 0;
  int m_bCreateLogfile = 0;
};

// Grid page: the design's three grids as texts in inch and mm, on a copy of the grids.
class CConfigGrid {
 public:
  enum Quantity { kDisplay = 0, kSnap = 1 };
  enum Coord { kX = 0, kY = 1 };
  enum Unit { kInch = 0, kMm = 1 };

  CConfigGrid() { SetGridArr(CGridArr()); }

  // Copies the grids and fills the texts, modes and snap switches from the copy.
  void SetGridArr(const CGridArr& grids);
  // The text of one field.
  std::string& Text(int grid, Quantity q, Coord c, Unit u) { return m_texts[Index(grid, q, c, u)]; }
  // Leaving a step field: the X and Y texts of that quantity in that unit are stored into the
  // copy (below 1 unit becomes 1) and both unit texts of the left coordinate rewritten. A text
  // the user did not change keeps its exact stored value, so passing through a field never
  // rounds a step to the eight decimals shown. While either text holds no step above 0 and
  // within 10 m, nothing is stored and the texts stay as typed.
  void OnKillFocus(int grid, Quantity q, Coord c, Unit u);
  // The message naming the first field that holds no step (as OnKillFocus takes them); empty
  // when every field is good.
  std::string Check() const;
  // A field's name in the messages: "Block Snap X (mm)".
  static std::string FieldName(int grid, Quantity q, Coord c, Unit u);
  // Modes and snap switches into the copy.
  void OnApply();

  CGridArr m_grids;
  std::array<int, CGridArr::kGridCount> m_nMode{};  // by grid index: 0 invisible, 1 dots, 2 lines
  std::array<int, CGridArr::kGridCount> m_bSnap{};

 private:
  static int Index(int grid, Quantity q, Coord c, Unit u) { return ((grid * 2 + q) * 2 + c) * 2 + u; }
  void ShowStep(int grid, Quantity q, Coord c);
  double Stored(int grid, Quantity q, Coord c) const;
  // The step a field holds: its exact stored value while unchanged; nullopt for a bad text.
  std::optional<double> Step(int grid, Quantity q, Coord c, Unit u) const;

  std::array<std::string, 24> m_texts;
  std::array<std::string, 24> m_shown;  // what was last written into each field
};

// Layers page: the 31 layers split into "Enabled" and "Disabled", sorted as text.
class CConfigLayers {
 public:
  static constexpr int kSwatchIndent = 11;

  void SetDoc(CKyraxDoc* doc) { m_pDoc = doc; }
  // Fills both lists from the layers' enabled flags.
  void Fill();
  // Moves entry a of "Disabled" to "Enabled" (a below 0 counts 0).
  void Enable(int a);
  // Moves entry a of "Enabled" to "Disabled"; a layer in use asks first (Shell), anything but OK
  // keeps it. False when nothing moved.
  bool Disable(int a);
  // Writes the lists into the layer table (enabled layers also become visible) and empties the
  // slots of disabled layers in every display set. A set whose signal work layer was disabled
  // takes the nearest enabled signal layer (shown), any other its first kept slot. False, with a message and nothing changed, when no layer is enabled.
  bool OnApply();

  // The layer a list entry names.
  int LayerOf(const std::string& entry) const;

  CKyraxDoc* m_pDoc = nullptr;  // not owned
  std::vector<std::string> m_enabled;
  std::vector<std::string> m_disabled;
  int m_nSelEnabled = -1;
  int m_nSelDisabled = -1;
};

// The pages of one showing, as a DesignConfigSheet runs them (the document deselects, recounts
// layer use and restores the current display set around it): Begin gives the pages the document
// and the grids; End on OK writes the Grid page's copy back into those grids, on Cancel puts the
// display sets back.
class CDesignConfig {
 public:
  enum Page { kPageDisplay = 0, kPageDrc = 1, kPageGrid = 2, kPageLayers = 3, kPageOutput = 4 };
  static constexpr const char* kCaption = "Design Configuration";

  CDesignConfig(CKyraxDoc& doc, CGridArr& grids, int startPage);
  void Begin();
  // Leaving the Layers page or pressing OK applies it; false keeps the sheet open on that page.
  bool ApplyLayers() { return m_layers.OnApply(); }
  void End(bool ok);

  CKyraxDoc& m_doc;
  CGridArr& m_gridsOut;
  int m_nStartPage;
  CConfigDisplay m_display;
  CConfigDrc m_drc;
  CConfigGrid m_grid;
  CConfigLayers m_layers;
};
