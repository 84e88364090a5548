#include "dialogs/NameDialogs.h"

#include "platform/Text.h"

std::string CEditDlg::Upper(const std::string& text) { return MakeUpper1252(text); }

void CEditNewShapeDlg::OnInitDialog() {
  m_strName = MakeUpper1252(m_strName);
  m_nUnit = m_pSettings->unit;
  m_nOutline = m_pSettings->outline;
  ShowSizes();
}

void CEditNewShapeDlg::ShowSizes() {
  m_strWidth = FormatLength(m_nUnit, m_pSettings->width);
  m_strHeight = FormatLength(m_nUnit, m_pSettings->height);
}

void CEditNewShapeDlg::OnUnitClicked(int unit) {
  if (unit < 0 || unit > 2) return;
  m_nUnit = unit;
  ShowSizes();
}

void CEditNewShapeDlg::OnOK() {
  m_strName = MakeUpper1252(m_strName);
  m_pSettings->unit = m_nUnit;
  m_pSettings->outline = m_nOutline;
  m_pSettings->width = ParseLength(m_nUnit, m_strWidth);
  m_pSettings->height = ParseLength(m_nUnit, m_strHeight);
}
