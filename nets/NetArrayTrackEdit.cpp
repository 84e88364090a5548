// The net list's side of a running track edit: the copy Esc returns to, and the edits of the
// current net's selection that keep the list's selection count.
#include <memory>

#include "nets/NetArray.h"

void CNetArray::BeginEditCopy() {
  CNet* net = GetCurNet();
  m_editCopy = std::make_unique<CNet>(*net);
  m_toDoAtEditStart = net->GetToDo();
}

bool CNetArray::RestoreEditCopy() {
  if (!m_editCopy) return false;
  const int n = GetCurNetIndex();
  m_selCount -= m_nets[static_cast<size_t>(n)]->GetSelectedCount();
  m_nets[static_cast<size_t>(n)] = std::make_unique<CNet>(*m_editCopy);
  m_selCount += m_nets[static_cast<size_t>(n)]->GetSelectedCount();
  m_editCopy.reset();
  return true;
}

bool CNetArray::DuplicateCurNetSelection() {
  CNet* net = GetCurNet();
  m_selCount -= net->GetSelectedCount();
  net->DuplicateSelected();
  m_selCount += net->GetSelectedCount();
  return true;
}

void CNetArray::DeleteCurNetSelection() {
  CNet* net = GetCurNet();
  m_selCount -= net->GetSelectedCount();
  net->DeleteSelected();
  m_selCount += net->GetSelectedCount();
}

void CNetArray::SetCurTrackLayer(int layer) { GetCurNet()->SetTrackLayerAtCursor(layer); }

int CNetArray::RecountSelection() {
  m_selCount = 0;
  for (const auto& net : m_nets) m_selCount += net->GetSelectedCount();
  return m_selCount;
}
