#pragma once
// Import Properties from Template: the dialog's data and rules, without a window. A template is
// an ordinary design file in the folder of the default template; the chosen definitions (layer
// table, colours, display sets, output jobs, shapes, padstacks, pen widths) and data (board
// outline, graphic lines, free general pads) are moved or copied from it into the open design.
// The window shows the list and the boxes, edits a copy of this object and calls OnOK.
#include <string>
#include <vector>

class CKyraxDoc;

class CImportTemplate {
 public:
  // What OnOK asks of the window.
  enum class End { kCancel, kOk, kStayOpen };

  // The design to change and the "Default Temlate" setting (a path to a ".PCB" file).
  CImportTemplate(CKyraxDoc* doc, std::string defaultTemplatePath);

  // Fills the list with the templates of the default template's folder (names upper-cased,
  // without extension, sorted) and selects the default one.
  void OnInitDialog();
  // The two "All" boxes set the seven boxes of their group to their own state.
  void OnAllData();
  void OnAllDefinitions();
  // The import; see End. Nothing ticked cancels; only boxes without effect ticked (planes, text,
  // tracks and vias, components) says so and keeps the dialog open, the design untouched. Those
  // boxes ticked beside others: the user is asked first (LeftOutQuestion); Cancel keeps the dialog
  // open and the design untouched.
  End OnOK();
  // Names the boxes without effect that are ticked.
  std::string LeftOutQuestion() const;
  static constexpr const char* kNothingToImportText =
      "Components, planes, text, tracks and vias are not imported from a template, so nothing was imported.\n"
      "Tick a definition, the board outline, lines or generic pads to import them.";

  // --- Data exchanged with the window ---
  std::vector<std::string> m_aTemplates;  // the list box, sorted
  std::string m_strTemplate;              // the selected entry; empty: none
  // Data
  bool m_bAllData = false;
  bool m_bBoard = false;
  bool m_bLines = true;
  bool m_bGenericPads = true;
  bool m_bPlanes = true;      // no import effect (the template's planes are not copied)
  bool m_bText = true;        // no import effect
  bool m_bTracks = true;      // no import effect
  bool m_bComponents = true;  // no import effect
  // Definitions
  bool m_bAllDefinitions = false;
  bool m_bLayers = false;
  bool m_bColors = false;
  bool m_bDisplays = false;
  bool m_bOutputs = false;
  bool m_bShapes = true;
  bool m_bPads = true;
  bool m_bPens = true;

  const std::string& GetFolder() const { return m_strFolder; }

 private:
  void CopyGenericPads(CKyraxDoc& from);
  void CopyLines(CKyraxDoc& from);

  CKyraxDoc* m_pDoc;
  std::string m_strFolder;  // the default template's folder
  std::string m_strTitle;   // the default template's name, upper-cased
};
