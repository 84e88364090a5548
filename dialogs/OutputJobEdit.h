#pragma once
// "Output job": the settings of one job in text form, which the opener fills before and reads
// after OK, and which controls the chosen device leaves open.
#include <functional>
#include <string>
#include <vector>

class IPrinterQuery;

class CNewOutputJobDlg {
 public:
  explicit CNewOutputJobDlg(IPrinterQuery& printers) : m_pPrinters(&printers) {}

  std::string m_strName = "NewJob";
  std::string m_strDirectory;
  std::string m_strDevice;
  std::string m_strOffsetX;
  std::string m_strOffsetY;
  std::string m_strScale = "1.0";
  std::string m_strPrinter;
  // The display unit the offsets are shown and read in (0 inch, 1 mm, 2 mil).
  int m_nUnit = 0;
  int m_bLandscape = 0;
  int m_bUseDefaultPrinter = 0;

  // The device list and its selection (-1 when the device matches no entry).
  std::vector<std::string> m_devices;
  int m_nDeviceSel = -1;

  // Which controls are open.
  bool m_bDirectoryEnabled = false;
  bool m_bPageEnabled = false;      // offsets, scale and "Use Default Printer"
  bool m_bPrinterEnabled = false;   // "...", Printer and Landscape

  // The print setup, run for "..." and when a named printer cannot be opened: true with the
  // chosen printer and orientation, false when cancelled.
  std::function<bool(std::string& printer, int& landscape)> m_printSetup;

  void OnShowWindow();
  // A device chosen from the list.
  void OnSelDevice(int index);
  void UpdateControls();
  // "...".
  void OnPrintSetup();
  // "Use Default Printer" clicked, the box now showing `on`.
  void OnUseDefaultPrinter(bool on);
  // OK: while the page fields are open, an offset beyond 1 m either way or a scale outside 0.1 to
  // 100 is refused with a message naming the field; false keeps the dialog open.
  bool OnOK() const;
  static constexpr double kMaxScale = 100.0;

 private:
  IPrinterQuery* m_pPrinters;  // not owned
};
