#pragma once
// The "Import Layermap" dialog of the DOS-era imports, as a data model: it reads the DOS
// configuration file (".CNF": drills, pad shapes, pens, clearance), offers one layer per DOS layer
// and hands everything back to the importer. The window (GUI) shows a copy of this model and calls
// OnShow, Browse and OnOK; the importers run it through DosLayerMapRunner.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CLayerArray;

// One DOS pad shape: e0 a shape code, e1..e7 lengths in units (e1..e4 the left, top, right and
// bottom extents from the centre, e5 > 0 octagonal).
struct DosPadShape {
  std::array<int32_t, 8> e{};
};

class CDlgImportKyraxLayerMap {
 public:
  static constexpr int kPadCount = 128;
  static constexpr int kDrillCount = 16;
  static constexpr int kDosLayers = 15;
  static constexpr int kWidthTexts = 15;
  // Control ids of the width edits: pens 1..7 are 1599..1605; the DOS layers 8..15 ones follow.
  static constexpr int kFirstWidthControl = 1599;

  CDlgImportKyraxLayerMap() = default;

  // The edit control that holds the width of DOS layer 8..15 (1612, 1613, 1606 .. 1611).
  static int LayerWidthControl(int dosLayer);
  // The width text of a control 1599..1613 (empty for another id).
  const std::string& WidthText(int control) const;
  void SetWidthText(int control, const std::string& text);
  // The pen width of pen 1..7 and of DOS layer 8..15 as typed, in units.
  int PenWidthFromText(int pen) const;
  int LayerWidthFromText(int dosLayer) const;
  // The import's pen table: 0, pens 1..7, then DOS layers 8..15, each held to the range of a pen
  // width typed in the pen dialog (a file or a typo may give anything).
  std::array<int, 16> PenTable() const;

  // The DOS program's own configuration file, which the drawing and symbol imports read.
  static constexpr const char* kDosConfigName = "DOS_700.CNF";

  // The configuration file that belongs to path: path itself when it names a ".CNF" file, else
  // path with ".CNF" for the extension of its file name; an existing file whose name differs only
  // in letter case is taken (DOS names are not case-sensitive).
  static std::string CnfPathFor(const std::string& path);
  // The DOS program's configuration file in the first of these folders that holds it (any letter
  // case); empty when none does.
  static std::string FindDosConfig(const std::vector<std::string>& folders);
  // What the user is told when none does: the file and every folder it was looked for in.
  static std::string DosConfigMissingText(const std::vector<std::string>& folders);
  // Reads that file into the tables; false, with "<file> not found" shown, when it cannot be
  // opened (nothing changes then).
  bool ReadCnf(const std::string& path);
  // The dialog is being shown: reads the configuration, names the layers from the layer table,
  // sets the default combo choices and fills the combo lists.
  void OnShow();
  // File chooser for another configuration file; the combo choices stay.
  void Browse();
  // Turns the combo texts into the layer map (exact name match, last match wins).
  void OnOK();

  // --- What the opener sets ---
  unsigned helpContext = 0;
  bool browseAllowed = true;
  const CLayerArray* layerTable = nullptr;  // not owned
  std::string configPath;
  std::string programFolder;  // where Browse starts

  // --- What the opener reads after OK ---
  std::array<DosPadShape, kPadCount> padTable{};
  std::array<int, kDrillCount> drillTable{};
  std::array<int, 8> penWidths{};  // entries 1..7
  int clearance = 25000;           // 0.25 mm
  std::array<int, 31> layerMap{};  // DOS layer 1..15 -> layer 1..30, 0 none
  int libraryCheck = 1;            // "Import without use of Default.shp library"

  // --- What the window shows ---
  std::array<std::string, 31> layerNames;                // names of layers 1..30 at 0..29
  std::array<std::string, kDosLayers + 1> comboTexts;     // DOS layers 1..15
  std::array<std::vector<std::string>, kDosLayers + 1> comboLists;
  std::array<std::string, kWidthTexts> widthTexts;
  bool browseEnabled = true;
};

// Runs the dialog modally: IDOK after OnOK, IDCANCEL otherwise. The GUI implements it; tests
// script it.
class DosLayerMapRunner {
 public:
  virtual ~DosLayerMapRunner() = default;
  virtual int DoModal(CDlgImportKyraxLayerMap& dlg) = 0;
};
