#include "ui/CupsPrinters.h"

#include <cups/cups.h>

#include <mutex>
#include <thread>

#include "platform/Text.h"

namespace {

// The destination of that name (empty: the default one), or null.
cups_dest_t* FindDest(const std::string& utf8Name) {
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, utf8Name.empty() ? nullptr : utf8Name.c_str(), nullptr);
}

}  // namespace

// Shared with the asking thread, which may outlive the query when the server never answers.
struct CupsPrinterQuery::Known {
  std::mutex mutex;
  bool asking = false;
  std::optional<std::string> defaultPrinter;
};

CupsPrinterQuery::CupsPrinterQuery() : known_(std::make_shared<Known>()) {}

void CupsPrinterQuery::AskInBackground() {
  {
    const std::lock_guard<std::mutex> lock(known_->mutex);
    if (known_->asking) return;
    known_->asking = true;
  }
  std::thread([known = known_] {
    cups_dest_t* dest = FindDest({});
    std::string name = dest && dest->name ? Utf8ToCp1252(dest->name) : std::string();
    if (dest) cupsFreeDests(1, dest);
    const std::lock_guard<std::mutex> lock(known->mutex);
    known->defaultPrinter = std::move(name);
  }).detach();
}

CupsPrinterQuery::~CupsPrinterQuery() = default;

std::optional<std::string> CupsPrinterQuery::KnownDefaultPrinterName() {
  const std::lock_guard<std::mutex> lock(known_->mutex);
  return known_->defaultPrinter;
}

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
