#pragma once
// The printers of the machine as the print system (CUPS) knows them: whether a job's printer can
// be opened, and the default printer. Without a print server there are none, at once.
#include <memory>
#include <optional>
#include <string>

#include "io/PrinterQuery.h"

class CupsPrinterQuery : public IPrinterQuery {
 public:
  CupsPrinterQuery();
  ~CupsPrinterQuery() override;
  CupsPrinterQuery(const CupsPrinterQuery&) = delete;
  CupsPrinterQuery& operator=(const CupsPrinterQuery&) = delete;

  bool PrinterExists(const std::string& name) override;
  std::string DefaultPrinterName() override;
  // Asks for the default printer once, on a thread of its own: a server that does not answer holds nobody.
  void AskInBackground();
  // The answer of that question, once it has come.
  std::optional<std::string> KnownDefaultPrinterName() override;

 private:
  struct Known;
  std::shared_ptr<Known> known_;
};
