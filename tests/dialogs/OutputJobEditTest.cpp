// The output job dialog: the device list, the controls each device leaves open, and the printer
// that cannot be opened.
#include "dialogs/OutputJobEdit.h"

#include <gtest/gtest.h>

#include "io/PrinterQuery.h"

namespace output_job_edit_test {

// A scripted printer query stands in for the system's printers; each test fills its list.
class OutputJobEditTest : public ::testing::Test {
 protected:
  ScriptedPrinterQuery printers;
};

TEST_F(OutputJobEditTest, DeviceDecidesTheOpenControls) {
  printers.printers = {"Office"};
  struct Case {
    const char* device;
    int sel;
    bool directory, page, printer;
  };
  // sel is the device's index in the dialog's list and is -1 for a device not listed. Lowercase
  // "windows" still selects entry 0.
  const Case cases[] = {
      {"windows", 0, false, true, true},
      {"EXCELLON, Inch, 2.4, Leading Zero", 3, true, false, false},
      {"DISPLAY", -1, false, false, false},
      {"Plotter", -1, true, false, false},
  };
  for (const Case& c : cases) {
    CNewOutputJobDlg dlg(printers);
    dlg.m_strDevice = c.device;
    dlg.m_strPrinter = "Office";
    dlg.OnShowWindow();
    EXPECT_EQ(dlg.m_nDeviceSel, c.sel) << c.device;
    EXPECT_EQ(dlg.m_bDirectoryEnabled, c.directory) << c.device;
    EXPECT_EQ(dlg.m_bPageEnabled, c.page) << c.device;
    EXPECT_EQ(dlg.m_bPrinterEnabled, c.printer) << c.device;
  }
}

TEST_F(OutputJobEditTest, APrinterThatCannotBeOpenedFallsBackOrAsks) {
  printers.printers = {"Office"};
  CNewOutputJobDlg dlg(printers);
  dlg.m_strDevice = "WINDOWS";
  // "Gone" is not among the scripted printers, so the named printer cannot be opened.
  dlg.m_strPrinter = "Gone";
  int setups = 0;
  // This stub stands in for the print-setup prompt: it counts calls and answers "Office" in
  // landscape.
  dlg.m_printSetup = [&setups](std::string& printer, int& landscape) {
    ++setups;
    printer = "Office";
    landscape = 1;
    return true;
  };
  // On opening, an unopenable printer falls back to the default printer without asking: setups
  // stays 0.
  dlg.OnShowWindow();
  EXPECT_EQ(dlg.m_bUseDefaultPrinter, 1);
  EXPECT_FALSE(dlg.m_bPrinterEnabled);
  EXPECT_EQ(setups, 0);
  dlg.OnUseDefaultPrinter(false);  // the named printer still cannot be opened: the user picks one
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(dlg.m_strPrinter, "Office");
  EXPECT_EQ(dlg.m_bLandscape, 1);
  EXPECT_EQ(dlg.m_bUseDefaultPrinter, 0);
  EXPECT_TRUE(dlg.m_bPrinterEnabled);
  // Entry 1 of the device list is DXF, which opens the directory control.
  dlg.OnSelDevice(1);
  EXPECT_EQ(dlg.m_strDevice, "DXF");
  EXPECT_TRUE(dlg.m_bDirectoryEnabled);
}

}  // namespace output_job_edit_test
