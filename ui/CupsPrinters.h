#pragma once
// The printers of the machine as the print system (CUPS) knows them: whether a job's printer can
// be opened, and the default printer. Without a print server there are none, at once.
#include <string>

#include "io/PrinterQuery.h"

class CupsPrinterQuery : public IPrinterQuery {
 public:
  bool PrinterExists(const std::string& name) override;
  std::string DefaultPrinterName() override;
};
