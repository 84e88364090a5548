/*
 * Output job dialog logic. Showing fills the fixed device list and selects the entry that matches
 * the job's device whatever its letter case. Every change of device or printer reruns
 * UpdateControls, which opens the directory, page and printer controls by device. OK checks the
 * offsets and scale, and only while the page fields are open.
 */
#include "dialogs/OutputJobEdit.h"

#include <cctype>

#include "dialogs/NumberField.h"
#include "io/Output.h"
#include "io/PrinterQuery.h"

namespace {
// Case-insensitive equality, one byte at a time through std::tolower; strings of different lengths
// never match.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

void CNewOutputJobDlg::OnShowWindow() {
  m_devices = {"WINDOWS", "DXF", "GERBER RS-274X, Inch, 2.4, Leading Zero", "EXCELLON, Inch, 2.4, Leading Zero"};
  m_nDeviceSel = -1;
  for (size_t i = 0; i < m_devices.size(); ++i) {
    // A device matching no entry keeps the selection at -1 and keeps its stored text.
    if (EqualNoCase(m_devices[i], m_strDevice)) m_nDeviceSel = static_cast<int>(i);
  }
  // The controls' values come first: a chosen entry is the device as listed.
  if (m_nDeviceSel >= 0) m_strDevice = m_devices[static_cast<size_t>(m_nDeviceSel)];
  UpdateControls();
}

void CNewOutputJobDlg::OnSelDevice(int index) {
  if (index < 0 || index >= static_cast<int>(m_devices.size())) return;
  m_nDeviceSel = index;
  m_strDevice = m_devices[static_cast<size_t>(index)];
  UpdateControls();
}

void CNewOutputJobDlg::UpdateControls() {
  if (m_strDevice == "WINDOWS") {
    m_bDirectoryEnabled = false;
    m_bPageEnabled = true;
    // A named printer that can no longer be found falls back to the default printer, which also
    // closes the printer controls.
    if (!m_bUseDefaultPrinter && !m_pPrinters->PrinterExists(m_strPrinter)) m_bUseDefaultPrinter = 1;
    m_bPrinterEnabled = !m_bUseDefaultPrinter;
  } else if (m_strDevice == "DISPLAY") {
    m_bDirectoryEnabled = m_bPageEnabled = m_bPrinterEnabled = false;
  } else {
    m_bDirectoryEnabled = true;
    m_bPageEnabled = m_bPrinterEnabled = false;
  }
}

void CNewOutputJobDlg::OnPrintSetup() {
  std::string printer = m_strPrinter;
  int landscape = m_bLandscape;
  // With no setup callback, or when the setup is cancelled, the old printer and orientation stay;
  // the controls are refreshed either way.
  if (m_printSetup && m_printSetup(printer, landscape)) {
    m_strPrinter = printer;
    m_bLandscape = landscape ? 1 : 0;
  }
  UpdateControls();
}

void CNewOutputJobDlg::OnUseDefaultPrinter(bool on) {
  m_bUseDefaultPrinter = on ? 1 : 0;
  // Unticking the box while the named printer cannot be found runs the print setup at once. Under
  // WINDOWS, cancelling it lets UpdateControls tick the box again.
  if (!on && !m_pPrinters->PrinterExists(m_strPrinter)) {
    OnPrintSetup();
    return;
  }
  UpdateControls();
}

bool CNewOutputJobDlg::OnOK() const {
  // Devices without page fields have nothing to check here, so OK passes at once.
  if (!m_bPageEnabled) return true;
  FieldReader fields(m_nUnit);
  fields.Length("Offset X", m_strOffsetX, -kMaxBoardSide, kMaxBoardSide);
  fields.Length("Offset Y", m_strOffsetY, -kMaxBoardSide, kMaxBoardSide);
  fields.Number("Scale", m_strScale, COutput::kMinScale, kMaxScale, 1);
  // Only the first bad field's message is shown, and false keeps the dialog open.
  return fields.Report("Output job");
}
