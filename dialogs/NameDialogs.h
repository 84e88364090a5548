#pragma once
// The one-line name input ("Input Name", "Set first pad": the opener sets caption and text) and
// "New Shape" (name, unit, outline kind and size of a new library shape). The unit, outline and
// size are kept by the main frame until the program ends and start the next New Shape.
#include <functional>
#include <string>

#include "core/Units.h"
#include "platform/DesktopText.h"

class CEditDlg {
 public:
  std::string m_strCaption;
  std::string m_strText;
  // The edit shows capitals only.
  static std::string Upper(const std::string& text);
  // OK with the typed text: a text with a letter the design cannot hold (refused by name) or an empty
  // (or blank) one is refused with a message, and false keeps the dialog open; otherwise the text is
  // taken as design text.
  bool OnOK(const DesktopText& typed);
};

struct NewShapeSettings {
  int unit = 1;     // 0 inch, 1 mm, 2 mil
  int outline = 0;  // 0 rectangle, 1 circle
  int width = MmToUnits(10.0);
  int height = MmToUnits(10.0);
};

class CEditNewShapeDlg {
 public:
  static constexpr int kRectangle = 0;
  static constexpr int kCircle = 1;

  explicit CEditNewShapeDlg(NewShapeSettings& settings) : m_pSettings(&settings) {}

  // Unit and outline from the kept settings; width and height shown in that unit.
  void OnInitDialog();
  // "Metric" (1), "Inch" (0) or "Mil" (2) clicked: the typed sizes (read in the unit they were
  // shown in) are shown in the new unit; a text that is no length stays as typed.
  void OnUnitClicked(int unit);
  // OK: unit, outline and the typed sizes become the kept settings; the name is kept in capitals
  // without blanks around it. A size not above 0 or beyond 1 m, a blank name, or a name m_nameTaken
  // answers true for ("Name Exists"), is refused with a message, nothing is kept and false keeps the
  // dialog open.
  bool OnOK();
  // OK with the name as typed: a letter the design cannot hold is refused by name first, nothing kept.
  bool OnOK(const DesktopText& typedName);
  // After a refused OK: whether the name was the fault (the window selects the name field).
  bool NameRefused() const { return m_bNameRefused; }

  // Whether a shape of that (upper-cased) name is in the group already; unset, any name goes.
  std::function<bool(const std::string&)> m_nameTaken;

  std::string m_strName;
  int m_nUnit = 1;
  int m_nOutline = kRectangle;
  std::string m_strWidth;
  std::string m_strHeight;

 private:
  void ShowSizes();
  NewShapeSettings* m_pSettings;  // the main frame's
  bool m_bNameRefused = false;
};
