#include "dialogs/OutputItemEdit.h"

#include "core/Units.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

namespace {
constexpr int kDrillLayer = 26;

int IndexIn(int index, size_t size) { return index >= 0 && index < static_cast<int>(size) ? index : -1; }
}  // namespace

COutputRec* COutputEditRecordDlg::Record() { return m_pJobs->GetCurRecord(); }

std::string COutputEditRecordDlg::Device() const {
  const COutput* job = m_pJobs->GetJob(m_pJobs->GetCurJob());
  return job ? job->m_strDevice : std::string();
}

bool COutputEditRecordDlg::OnShowWindow() {
  COutputRec* rec = Record();
  if (!rec) return false;
  const COutput* job = m_pJobs->GetJob(m_pJobs->GetCurJob());
  m_strTitle = "Edit OutputItem - [" + (job ? job->m_strName : std::string()) + "]";
  m_lists.Fill(*m_pLayers, std::vector<int>(rec->m_aLayers.begin(), rec->m_aLayers.end()));
  m_bColor = rec->m_nColor != 0 ? 1 : 0;
  m_strName = rec->m_strName;
  m_bOutput = rec->m_nOutput != 0 ? 1 : 0;
  m_bMirrored = rec->GetMirrored() ? 1 : 0;
  m_bReference = rec->GetShowReference() ? 1 : 0;
  m_bShape = rec->GetShowShape() ? 1 : 0;
  m_bType = rec->GetShowType() ? 1 : 0;
  m_bDrawBorder = rec->GetNoBorder() ? 0 : 1;
  m_holeSizes = {"100%", " 30%", " 20%"};
  m_minHoles.clear();
  for (int dia : {30000, 40000, 50000, 60000}) m_minHoles.push_back(FormatLength(m_nUnit, dia));
  m_nHoleSize = IndexIn(rec->GetHolePercentIndex(), m_holeSizes.size());
  m_nMinHole = IndexIn(rec->GetHoleMinDiaIndex(), m_minHoles.size());
  m_nNpthMode = IndexIn(rec->GetNpthMode(), 3);
  UpdateControls();
  return true;
}

void COutputEditRecordDlg::UpdateControls() {
  const std::string device = Device();
  const bool drill = m_lists.HasLayer(kDrillLayer);
  m_bPrinterOptionsEnabled = device == "WINDOWS";
  m_bHoleOptionsEnabled = m_bPrinterOptionsEnabled && drill;
  if (!m_bPrinterOptionsEnabled) {
    m_bColor = 0;
    m_bOutput = 1;
    m_bMirrored = 0;
  }
  m_bTextEnabled = m_lists.HasLayer(21) || m_lists.HasLayer(22);
  if (!m_bTextEnabled) m_bReference = m_bType = m_bShape = 0;
  m_bNpthEnabled = drill;
  const bool drillOnly = m_lists.chosen.size() == 1 && drill;
  m_bBorderEnabled = !drillOnly && device.find("EXCELLON") == std::string::npos;
  if (!m_bBorderEnabled) m_bDrawBorder = 0;
}

void COutputEditRecordDlg::OnAdd() {
  m_lists.Add();
  UpdateControls();
}

void COutputEditRecordDlg::OnRemove() {
  m_lists.Remove();
  UpdateControls();
}

void COutputEditRecordDlg::OnAddAll() {
  m_lists.AddAll();
  UpdateControls();
}

void COutputEditRecordDlg::OnRemoveAll() {
  m_lists.RemoveAll();
  UpdateControls();
}

void COutputEditRecordDlg::OnMoveUp() {
  m_lists.MoveUp();
  UpdateControls();
}

void COutputEditRecordDlg::OnMoveDown() {
  m_lists.MoveDown();
  UpdateControls();
}

void COutputEditRecordDlg::OnOK() {
  COutputRec* rec = Record();
  if (!rec) return;
  rec->m_aLayers.fill(0);
  size_t slot = 0;
  for (int layer : m_lists.ChosenLayers()) {
    if (slot < rec->m_aLayers.size()) rec->m_aLayers[slot++] = static_cast<uint8_t>(layer);
  }
  rec->m_nColor = m_bColor;
  rec->m_strName = m_strName;
  rec->m_nOutput = m_bOutput;
  rec->SetMirrored(m_bMirrored != 0);
  // A box without a selection keeps the record's stored index.
  if (m_nMinHole >= 0) rec->SetHoleMinDiaIndex(m_nMinHole);
  if (m_nHoleSize >= 0) rec->SetHolePercentIndex(m_nHoleSize);
  rec->SetShowReference(m_bReference != 0);
  rec->SetShowShape(m_bShape != 0);
  rec->SetShowType(m_bType != 0);
  rec->SetCompTextType(m_bReference ? 1 : m_bType ? 2 : m_bShape ? 3 : 0);
  if (m_nNpthMode >= 0) rec->SetNpthMode(m_nNpthMode);
  rec->SetNoBorder(m_bDrawBorder == 0);
}
