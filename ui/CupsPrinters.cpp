#include "ui/CupsPrinters.h"

#include <cups/cups.h>

#include "platform/Text.h"

namespace {

// The destination of that name (empty: the default one), or null.
cups_dest_t* FindDest(const std::string& utf8Name) {
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8Name.empty() ? nullptr : utf8Name.c_str(), nullptr);
}

}  // namespace

bool CupsPrinterQuery::PrinterExists(const std::string& name) {
  if (name.empty()) return false;
  // Job printer names are kept in the design's code page; the print system speaks UTF-8.
  cups_dest_t* dest = FindDest(Cp1252ToUtf8(name));
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

std::string CupsPrinterQuery::DefaultPrinterName() {
  cups_dest_t* dest = FindDest({});
  if (!dest) return {};
  std::string name = dest->name ? Utf8ToCp1252(dest->name) : std::string();
  cupsFreeDests(1, dest);
  return name;
}
