#pragma once
// What the output jobs ask of the system's printers. Building the default jobs and editing and
// printing a job go through this, so none depends on the printers of the machine that runs them;
// the program installs the spooler's answers, tests a scripted list. Opening a design asks nothing:
// a print server that does not answer would hold the window.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

class IPrinterQuery {
 public:
  virtual ~IPrinterQuery() = default;
  // Whether a printer of this name can be opened now.
  virtual bool PrinterExists(const std::string& name) = 0;
  // The system's default printer; empty when there is none.
  virtual std::string DefaultPrinterName() = 0;
  // The default printer's name when it is known without asking the print server now (an answer kept from
  // earlier), else nothing. Never waits.
  virtual std::optional<std::string> KnownDefaultPrinterName() { return std::nullopt; }
};

// For tests: a fixed list of printers; every name asked about is recorded.
class ScriptedPrinterQuery : public IPrinterQuery {
 public:
  std::vector<std::string> printers;
  std::string defaultPrinter;
  std::vector<std::string> asked;

  bool PrinterExists(const std::string& name) override {
    asked.push_back(name);
    return std::find(printers.begin(), printers.end(), name) != printers.end();
  }
  std::string DefaultPrinterName() override { return defaultPrinter; }
  std::optional<std::string> KnownDefaultPrinterName() override { return defaultPrinter; }
};
