#include "dialogs/SetGrid.h"

#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"

void CSetGridDlg::OnInitDialog() {
  CGridArr& grids = m_pDoc->GetGrids();
  grids.GetCurSnapStep(&m_exactX, &m_exactY);
  const int unit = m_pDoc->GetDisplayUnit();
  m_strX = m_shownX = FormatLengthTrimmed(unit, m_exactX);
  m_strY = m_shownY = FormatLengthTrimmed(unit, m_exactY);
  m_bSnap = grids.GetCurSnap() ? 1 : 0;
  m_bLinked = grids.GetCurLinkedXY() ? 1 : 0;
}

double CSetGridDlg::Read(const std::string& text, const std::string& shown, double exact) const {
  return text == shown ? exact : TryParseLengthDouble(m_pDoc->GetDisplayUnit(), text).value_or(0.0);
}

void CSetGridDlg::Normalise(std::string& text, std::string& shown, double& exact) {
  if (text == shown) return;
  const int unit = m_pDoc->GetDisplayUnit();
  // A text that is no length stays as typed: OK names it.
  const std::optional<int> units = TryParseLength(unit, text);
  if (!units) return;
  text = shown = FormatLengthField(unit, *units);
  exact = *units;
}

void CSetGridDlg::OnKillFocusX() {
  Normalise(m_strX, m_shownX, m_exactX);
  // Only a step that was read is copied: a bad X must not leave its old step behind Y's text.
  if (m_bLinked != 0 && m_strX == m_shownX) {
    m_strY = m_shownY = m_strX;
    m_exactY = m_exactX;
  }
}

void CSetGridDlg::OnKillFocusY() { Normalise(m_strY, m_shownY, m_exactY); }

void CSetGridDlg::OnLinked() {
  if (m_bLinked == 0) return;
  m_strY = m_strX;
  m_shownY = m_shownX;
  m_exactY = m_exactX;
}

bool CSetGridDlg::OnOK() {
  if (m_bLinked != 0) OnLinked();
  const double x = Read(m_strX, m_shownX, m_exactX);
  const double y = Read(m_strY, m_shownY, m_exactY);
  // The steps are checked as read (a shown text stands for a step with fractions of a unit); the
  // text of one out of range gives the message.
  FieldReader fields(m_pDoc->GetDisplayUnit());
  constexpr int kMaxStep = static_cast<int>(CGridArr::kMaxStep);
  if (!(x > 0 && x <= CGridArr::kMaxStep)) fields.Length("Size X", m_strX, 0, kMaxStep, true);
  if (!(y > 0 && y <= CGridArr::kMaxStep)) fields.Length("Size Y", m_strY, 0, kMaxStep, true);
  if (!fields.Report("Set Grid")) return false;
  CGridArr& grids = m_pDoc->GetGrids();
  grids.SetCurLinkedXY(m_bLinked != 0);
  if (m_pDoc->IsShapeEditDoc()) {
    for (int g = 0; g < CGridArr::kGridCount; ++g) {
      grids.SetSnap(g, m_bSnap != 0);
      grids.SetSnapStep(g, x, y);
    }
  } else {
    grids.SetSnap(grids.GetCurGrid(), m_bSnap != 0);
    grids.SetSnapStep(grids.GetCurGrid(), x, y);
  }
  return true;
}
