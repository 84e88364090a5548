/*
 * Edit Item dialog logic on top of the shared record editor. Showing loads the current record and
 * copies its colour, output and border flags into the boxes. UpdateControls then opens or forces
 * options from the current job's device and the chosen layers, and every list move reruns it
 * through AfterMove. OK stores the shared fields first and then these three flags.
 */
#include "dialogs/OutputItemEdit.h"

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

namespace {
}  // namespace

// Empty when the current job index finds no job; UpdateControls then treats the record as one for
// a non-printer device.
std::string COutputEditRecordDlg::Device() const {
  const COutput* job = m_pList->GetJob(m_pList->GetCurJob());
  return job ? job->m_strDevice : std::string();
}

bool COutputEditRecordDlg::OnShowWindow() {
  if (!Load()) return false;
  const COutputRec* rec = Record();
  m_bColor = rec->m_nColor != 0 ? 1 : 0;
  m_bOutput = rec->m_nOutput != 0 ? 1 : 0;
  m_bDrawBorder = rec->GetNoBorder() ? 0 : 1;
  UpdateControls();
  return true;
}

void COutputEditRecordDlg::UpdateControls() {
  const std::string device = Device();
  const bool drill = m_lists.HasLayer(kDrillLayer);
  m_bPrinterOptionsEnabled = device == "WINDOWS";
  m_bHoleOptionsEnabled = m_bPrinterOptionsEnabled && drill;
  // Only the printer device can use colour, output and mirroring. For any other device the boxes
  // are forced to colour off, output on and not mirrored, so OK writes exactly those values.
  if (!m_bPrinterOptionsEnabled) {
    m_bColor = 0;
    m_bOutput = 1;
    m_bMirrored = 0;
  }
  m_bTextEnabled = m_lists.HasLayer(21) || m_lists.HasLayer(22);
  if (!m_bTextEnabled) m_bReference = m_bType = m_bShape = 0;
  m_bNpthEnabled = drill;
  // No border for a record whose only chosen layer is the drill layer, nor for any device with
  // EXCELLON in its name.
  const bool drillOnly = m_lists.chosen.size() == 1 && drill;
  m_bBorderEnabled = !drillOnly && device.find("EXCELLON") == std::string::npos;
  if (!m_bBorderEnabled) m_bDrawBorder = 0;
}

void COutputEditRecordDlg::OnOK() {
  COutputRec* rec = Record();
  if (!rec) return;
  Store(*rec);
  rec->m_nColor = m_bColor;
  rec->m_nOutput = m_bOutput;
  rec->SetNoBorder(m_bDrawBorder == 0);
}
