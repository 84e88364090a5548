#pragma once
// The texts of the About box. The version and the legal notice come from the program file's
// version information each time the box opens, so they never disagree with the file.
#include <functional>
#include <string>

struct AboutText {
  std::string caption;   // "About Kyrax PCB for Windows"
  std::string product;   // the product label
  std::string version;   // "Version: " + the product version, "Version: " alone when it is missing
  std::string legal;     // the legal notice, empty when it is missing
  std::string support;   // the two contact lines
  std::string postal;
};

// Reads a value of the version information by key.
using VersionLookup = std::function<std::string(const std::string& key)>;

// The texts from the lookup; the program's own version information by default. A lookup that
// answers a missing key with the key itself (as GetVersionInfoValue does) counts as missing.
AboutText MakeAboutText(const VersionLookup& lookup = {});
