/*
 * Fills the component-text and pad-info dialogs from the document with Load, and writes their
 * fields back with Store after OK.
 */
#include "dialogs/ViewDialogs.h"

#include <algorithm>

#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

void CDisplayCompTextDlg::Load(CKyraxDoc& doc) {
  const COutputRec* rec = doc.m_pDisplaySets->GetCurRecord();
  // Without a current record every box shows unchecked.
  m_bReference = rec && rec->GetShowReference() ? 1 : 0;
  m_bShape = rec && rec->GetShowShape() ? 1 : 0;
  m_bType = rec && rec->GetShowType() ? 1 : 0;
}

bool CDisplayCompTextDlg::Store(CKyraxDoc& doc) const {
  COutputRec* rec = doc.m_pDisplaySets->GetCurRecord();
  if (!rec) return false;
  rec->SetShowReference(m_bReference != 0);
  rec->SetShowShape(m_bShape != 0);
  rec->SetShowType(m_bType != 0);
  return true;
}

void CPadInfoDlg::Load(const CKyraxDoc& doc) {
  m_nMode = doc.m_nPinInfoMode;
  m_bMarkers = doc.m_bSubnetMark;
}

// A mode out of range is clamped, so 9 is stored as 6; any nonzero marker value is stored as 1,
// and the design is always marked changed.
void CPadInfoDlg::Store(CKyraxDoc& doc) const {
  // No button chosen keeps the mode the design has.
  if (m_nMode >= 0) doc.m_nPinInfoMode = std::clamp(m_nMode, 0, 6);
  doc.m_bSubnetMark = m_bMarkers != 0 ? 1 : 0;
  doc.SetModified();
}
