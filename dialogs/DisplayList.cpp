/*
 * Runs the display-set picker on job 0 of the document's display sets. On opening it remembers the
 * mirror view and current set before raising the current record to the first saved set. Each
 * selection is shown through the document and the update callback, OK fixes the selection as
 * current, and Cancel hands back what was remembered. Edit runs the settings sheet as one undo
 * step and refills the list afterwards.
 */
#include "dialogs/DisplayList.h"

#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/LayerArray.h"

COutput* CDisplayList::Job() const { return m_pDoc->m_pDisplaySets ? m_pDoc->m_pDisplaySets->GetJob(0) : nullptr; }

void CDisplayList::OnInitDialog() {
  // Both values are taken before the current record is raised, so Cancel can bring back even the
  // working set.
  m_bMirrorOnOpen = m_pDoc->IsMirrorView();
  COutput* job = Job();
  m_nSetOnOpen = job ? job->m_nCurRecord : 0;
  // The list starts on the first saved set; with none saved the working set stays current.
  if (job != nullptr && job->m_nCurRecord < 1 && job->GetRecordCount() > 1) job->m_nCurRecord = 1;
  FillList();
}

void CDisplayList::FillList() {
  m_list.clear();
  m_nSel = -1;
  COutput* job = Job();
  if (job == nullptr) return;
  for (int i = 1; i < job->GetRecordCount(); ++i)
    m_list.push_back(std::to_string(i) + "  " + job->GetRecord(i)->m_strName);
  const int sel = job->m_nCurRecord - 1;
  if (sel >= 0 && sel < static_cast<int>(m_list.size())) m_nSel = sel;
  ShowWorkLayer();
}

std::string CDisplayList::EmptyListNote() const {
  if (!m_list.empty()) return {};
  return "This design has no display sets saved.\nEdit... makes them.";
}

void CDisplayList::ShowWorkLayer() {
  m_strWorkLayer.clear();
  COutput* job = Job();
  if (job == nullptr || m_nSel < 0) return;
  if (const COutputRec* rec = job->GetRecord(m_nSel + 1)) {
    std::string name = m_pDoc->GetLayerArray().GetLayerName(rec->m_nWorkLayer);
    const size_t b = name.find_first_not_of(' ');
    const size_t e = name.find_last_not_of(' ');
    // Only spaces are trimmed. A name of nothing but spaces gives an empty text.
    m_strWorkLayer = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
  }
}

void CDisplayList::OnSelChange(int item) {
  COutput* job = Job();
  if (job == nullptr || item < 0 || item + 1 >= job->GetRecordCount()) return;
  m_nSel = item;
  // The set's own mirror flag decides the mirror view of the preview.
  m_pDoc->ChooseDisplaySet(job, item + 1, job->GetRecord(item + 1)->GetMirrored());
  UpdateViews();
  ShowWorkLayer();
}

bool CDisplayList::CanOk() const {
  const COutput* job = Job();
  return job != nullptr && m_nSel >= 0 && m_nSel + 1 < job->GetRecordCount();
}

bool CDisplayList::OnOK() {
  if (!CanOk()) return false;
  Job()->m_nCurRecord = m_nSel + 1;
  return true;
}

void CDisplayList::OnCancel() {
  // The remembered set may have been deleted through "Edit...": restore it only while it exists.
  m_pDoc->ChooseDisplaySet(Job(), m_nSetOnOpen, m_bMirrorOnOpen);
  UpdateViews();
}

void CDisplayList::OnEdit() {
  // Page 0 is the Display page. The whole sheet is one undo step.
  m_pDoc->RunAsUndoStep([this] { m_pDoc->DesignConfiguration(0); });
  UpdateViews();
  m_pDoc->SetModifiedFlag();
  FillList();
}
