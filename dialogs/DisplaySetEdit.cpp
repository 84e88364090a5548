/*
 * Drives the display-set editor built on the shared output-record editor. On showing, it loads the
 * current record, titles the dialog with the set's name and fills the options and work-layer box
 * from the chosen layers. Moving layers between the lists refreshes what the shown layers allow
 * and the work-layer box. OK stores every field into the record.
 */
#include "dialogs/DisplaySetEdit.h"

#include <algorithm>
#include <cctype>

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/LayerArray.h"

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are trimmed, never tabs.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool CFileDisplayEditRecordDlg::OnShowWindow() {
  if (!Load()) return false;
  // The display sets share the output items' form, but the list they belong to has no name: the title names the set.
  m_strTitle = "Edit Display Set - [" + m_strName + "]";
  UpdateControls();
  FillWorkLayerList();
  return true;
}

void CFileDisplayEditRecordDlg::UpdateControls() {
  m_bHoleOptionsEnabled = m_lists.HasLayer(kDrillLayer);
  m_bTextEnabled = m_lists.HasLayer(kTopSilkLayer) || m_lists.HasLayer(kBottomSilkLayer);
  // With no silkscreen layer shown, the reference, type and shape switches are cleared as well as
  // disabled.
  if (!m_bTextEnabled) m_bReference = m_bType = m_bShape = 0;
}

void CFileDisplayEditRecordDlg::FillWorkLayerList() {
  m_workLayers.clear();
  m_nWorkLayerSel = -1;
  if (m_lists.chosen.empty()) return;
  for (const LayerLists::Item& item : m_lists.chosen) m_workLayers.push_back(Trim(item.text));
  const COutputRec* rec = Record();
  if (!rec) return;
  // The record's work layer is named through the layer table and trimmed like the box entries, so
  // both compare alike.
  const std::string work = Trim(m_pLayers->GetLayerName(rec->m_nWorkLayer));
  if (work.empty()) return;
  // From the second item to the last, then the first.
  const int n = static_cast<int>(m_workLayers.size());
  for (int k = 1; k <= n; ++k) {
    // With three entries, k = 1, 2, 3 checks indices 1, 2, then 0. The match is a case-blind
    // prefix.
    const int i = k % n;
    if (StartsWithNoCase(m_workLayers[static_cast<size_t>(i)], work)) {
      m_nWorkLayerSel = i;
      return;
    }
  }
}

void CFileDisplayEditRecordDlg::OnSelWorkLayer(int index) {
  COutputRec* rec = Record();
  if (!rec || index < 0 || index >= static_cast<int>(m_lists.chosen.size())) return;
  m_nWorkLayerSel = index;
  rec->m_nWorkLayer = m_lists.chosen[static_cast<size_t>(index)].layer;
}

void CFileDisplayEditRecordDlg::AfterMove(bool betweenLists) {
  UpdateControls();
  // A move within one list leaves the set of shown layers unchanged, so the box is not refilled.
  if (betweenLists) FillWorkLayerList();
}

void CFileDisplayEditRecordDlg::OnOK() {
  // Without a current record, OK stores nothing.
  if (COutputRec* rec = Record()) Store(*rec);
}
