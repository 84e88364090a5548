/*
 * Builds the About box texts: fixed labels, plus the version and legal notice read through the
 * given lookup, or through the program's own version information when no lookup is given.
 */
#include "dialogs/AboutText.h"

#include "core/Utility.h"

namespace {

std::string VersionValue(const VersionLookup& lookup, const std::string& key) {
  std::string value = lookup ? lookup(key) : GetVersionInfoValue(key);
  // A value equal to its key counts as missing, which empties the field. For example, a missing
  // version leaves "Version: " alone.
  return value == key ? std::string() : value;
}

}  // namespace

AboutText MakeAboutText(const VersionLookup& lookup) {
  AboutText text;
  text.caption = "About Kyrax PCB for Windows";
  text.product = "Kyrax PCB";
  text.version = "Version: " + VersionValue(lookup, "ProductVersion");
  text.legal = VersionValue(lookup, "LegalCopyRight");
  text.support = "Support: see the Help menu and the project's web page";
  text.postal = "Kyrax PCB is written and maintained by its developers";
  return text;
}
