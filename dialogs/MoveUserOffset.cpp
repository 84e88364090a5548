/*
 * Offers the grid origin relative to a chosen component pin. Choosing a component refills its
 * pins, and choosing a pin shows its position negated in the X and Y texts. OK adds the edited
 * texts to the pin position. The reset and centre handlers write the document's origin directly,
 * without reading the fields.
 */
#include "dialogs/MoveUserOffset.h"

#include <cstdint>

#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "dialogs/PadArrays.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "platform/Text.h"

void CMoveUserOffsetDlg::OnInitDialog() {
  m_components.clear();
  const CComponentArray& comps = *m_pDoc->m_pComponents;
  for (int i = 0; i < comps.GetSize(); ++i) m_components.push_back(comps.GetReference(i));
  // With no components the selection is -1, and FillPins then changes nothing.
  m_nComponent = m_components.empty() ? -1 : 0;
  FillPins();
}

void CMoveUserOffsetDlg::OnSelComponent(int index) {
  // An index outside the list gives -1, which leaves the pin list as it was.
  m_nComponent = index >= 0 && index < static_cast<int>(m_components.size()) ? index : -1;
  FillPins();
}

void CMoveUserOffsetDlg::FillPins() {
  if (m_nComponent < 0) return;
  m_pins.clear();
  // The pin list is cleared before it is refilled, so a component with no pads leaves it empty
  // with m_nPin at -1.
  m_nPin = -1;
  const int count = m_pDoc->m_pComponents->GetPadCount(m_nComponent);
  for (int i = 0; i < count; ++i) m_pins.push_back(StrFormat("%d", i + 1));
  if (!m_pins.empty()) {
    m_nPin = 0;
    ShowNegatedPinPos();
  }
}

void CMoveUserOffsetDlg::OnSelPin(int index) {
  if (m_nComponent < 0 || index < 0 || index >= static_cast<int>(m_pins.size())) return;
  m_nPin = index;
  ShowNegatedPinPos();
}

void CMoveUserOffsetDlg::ShowNegatedPinPos() {
  const CPoint p = m_pDoc->m_pComponents->GetPadPos(m_nComponent, m_nPin);
  const int units = m_pDoc->m_nUnits;
  // The coordinate is negated in 64 bits, so even the most negative int turns into a positive
  // value before being clamped. For example, a pin at (1500, -200) shows -1500 and 200.
  m_strX = FormatLengthField(units, ClampToInt32(-static_cast<int64_t>(p.x)));
  m_strY = FormatLengthField(units, ClampToInt32(-static_cast<int64_t>(p.y)));
}

bool CMoveUserOffsetDlg::OnOK() {
  // With no pin selected the dialog closes and the origin is left unchanged.
  if (m_nComponent < 0 || m_nPin < 0) return true;
  const CPoint p = m_pDoc->m_pComponents->GetPadPos(m_nComponent, m_nPin);
  // The offsets that keep the origin inside the coordinate range every position keeps to.
  FieldReader fields(m_pDoc->m_nUnits);
  constexpr int64_t range = pad_arrays::kCoordRange;
  // The bounds keep p.x + dx within ±range. For example, with p.x = 1000, dx may run from -range -
  // 1000 to range - 1000.
  const int dx = fields.Length("X", m_strX, ClampToInt32(-range - p.x), ClampToInt32(range - p.x));
  const int dy = fields.Length("Y", m_strY, ClampToInt32(-range - p.y), ClampToInt32(range - p.y));
  // A failed read reports its field and keeps the dialog open, and the origin is written only
  // after both fields pass.
  if (!fields.Report("Move User Offset")) return false;
  m_pDoc->m_nGridOriginX = p.x + dx;
  m_pDoc->m_nGridOriginY = p.y + dy;
  return true;
}

void CMoveUserOffsetDlg::OnResetOrigin() {
  m_pDoc->m_nGridOriginX = 0;
  m_pDoc->m_nGridOriginY = 0;
}

void CMoveUserOffsetDlg::OnCenterOfBoard() {
  // An arithmetic shift: an odd size loses its half unit.
  m_pDoc->m_nGridOriginX = m_pDoc->m_sizeBoard.cx >> 1;
  m_pDoc->m_nGridOriginY = m_pDoc->m_sizeBoard.cy >> 1;
}
