/*
 * Validates the name and new-shape dialogs before they close. Each OnOK returns false to keep the
 * dialog open after showing a warning, and stores its results only when every check passes. The
 * DesktopText overloads first convert the typed text to design text and refuse letters that cannot
 * convert; the new-shape overload then hands on to the plain OnOK.
 */
#include "dialogs/NameDialogs.h"

#include "dialogs/NumberField.h"
#include "platform/Shell.h"
#include "platform/Text.h"

std::string CEditDlg::Upper(const std::string& text) { return MakeUpper1252(text); }

namespace {
// An empty text counts as blank too.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }
constexpr const char* kTypeAName = "Please type a name, or press Cancel.";
}  // namespace

bool CEditDlg::OnOK(const DesktopText& typed) {
  std::string refused;
  const std::optional<std::string> text = typed.ToDesignText(&refused);
  if (!text) {
    Shell::Get().MessageBox(LettersRefusedMessage(typed, refused), m_strCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (IsBlank(*text)) {
    Shell::Get().MessageBox(kTypeAName, m_strCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // The text is stored untrimmed; only text made entirely of blanks is refused.
  m_strText = *text;
  return true;
}

void CEditNewShapeDlg::OnInitDialog() {
  m_strName = MakeUpper1252(m_strName);
  // The dialog works on copies of the settings, and only a successful OK writes them back.
  m_nUnit = m_pSettings->unit;
  m_nOutline = m_pSettings->outline;
  ShowSizes();
}

void CEditNewShapeDlg::ShowSizes() {
  m_strWidth = FormatLengthField(m_nUnit, m_pSettings->width);
  m_strHeight = FormatLengthField(m_nUnit, m_pSettings->height);
}

void CEditNewShapeDlg::OnUnitClicked(int unit) {
  if (unit < 0 || unit > 2) return;
  for (std::string* text : {&m_strWidth, &m_strHeight}) {
    // Texts are parsed in the old unit before m_nUnit changes; a text that does not parse stays as
    // typed.
    if (const std::optional<int> units = TryParseLength(m_nUnit, *text)) *text = FormatLengthField(unit, *units);
  }
  m_nUnit = unit;
}

bool CEditNewShapeDlg::OnOK() {
  // The flag is set only for name refusals, so the opener can tell them apart from size errors.
  m_bNameRefused = false;
  FieldReader fields(m_nUnit);
  // Both sizes are read and reported before the name is checked.
  const int width = fields.Length("Width", m_strWidth, 0, kMaxBoardSide, true);
  const int height = fields.Length("Height", m_strHeight, 0, kMaxBoardSide, true);
  if (!fields.Report("New Shape")) return false;
  // Blanks around the name are none of it: the user sees none.
  const std::string name = MakeUpper1252(Trim(m_strName));
  if (name.empty()) {
    Shell::Get().MessageBox(kTypeAName, "New Shape", MB_OK | MB_ICONWARNING);
    m_bNameRefused = true;
    return false;
  }
  // A null m_nameTaken means no name is refused as taken.
  if (m_nameTaken && m_nameTaken(name)) {
    // Refused here, not by the opener, so what was typed stays in the open dialog.
    Shell::Get().MessageBox("Name Exists", "", MB_OK);
    m_bNameRefused = true;
    return false;
  }
  m_strName = name;
  m_pSettings->unit = m_nUnit;
  m_pSettings->outline = m_nOutline;
  m_pSettings->width = width;
  m_pSettings->height = height;
  return true;
}

bool CEditNewShapeDlg::OnOK(const DesktopText& typedName) {
  std::string refused;
  const std::optional<std::string> name = typedName.ToDesignText(&refused);
  if (!name) {
    Shell::Get().MessageBox(LettersRefusedMessage(typedName, refused), "New Shape", MB_OK | MB_ICONWARNING);
    m_bNameRefused = true;
    return false;
  }
  // The converted name is then trimmed and uppercased by OnOK.
  m_strName = *name;
  return OnOK();
}
