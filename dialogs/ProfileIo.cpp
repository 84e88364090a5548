/*
 * Wraps a Profile's reads and writes of single entries: booleans go through ParseProfileBool,
 * integers are parsed and clamped, and strings are taken as stored. Each Read function passes the
 * caller's current value, or an empty text, as the GetString default, and each Write function
 * hands its value straight to the Profile.
 */
#include "dialogs/ProfileIo.h"

#include <algorithm>

#include "core/StringTable.h"
#include "platform/Text.h"

bool ParseProfileBool(const std::string& text) {
  // The two words of the string table are compared as they stand, before any case change.
  if (text == LoadResString(410)) return true;
  if (text == LoadResString(369)) return false;
  return MakeUpper1252(text) == "TRUE";
}

bool GetProfileBool(const Profile& profile, const std::string& section, const std::string& entry) {
  return ParseProfileBool(profile.GetString(section, entry, std::string()));
}

void ReadProfileBool(const Profile& profile, const std::string& section, const std::string& entry, bool& value) {
  // The default is spelled TRUE or FALSE so that ParseProfileBool turns a missing entry back into
  // the value already held.
  value = ParseProfileBool(profile.GetString(section, entry, value ? "TRUE" : "FALSE"));
}

void ReadProfileInt(const Profile& profile, const std::string& section, const std::string& entry, int& value, int lo,
                    int hi) {
  // A missing entry returns here before any parse, so the value in hand stays.
  if (!profile.HasEntry(section, entry)) return;
  const std::optional<int32_t> n = ParseInt(profile.GetString(section, entry, std::string()));
  if (!n) return;  // "ten", "5 min", "": the value in hand stays
  // Example: with lo 1 and hi 100, a stored 250 becomes 100 and a stored -3 becomes 1.
  value = std::clamp<int>(*n, lo, hi);
}

void ReadProfileString(const Profile& profile, const std::string& section, const std::string& entry,
                       std::string& value) {
  value = profile.GetString(section, entry, value);
}

void WriteProfileBool(Profile& profile, const std::string& section, const std::string& entry, bool value) {
  profile.WriteBool(section, entry, value);
}

void WriteProfileInt(Profile& profile, const std::string& section, const std::string& entry, int value) {
  profile.WriteInt(section, entry, value);
}

void WriteProfileString(Profile& profile, const std::string& section, const std::string& entry,
                        const std::string& value) {
  profile.WriteString(section, entry, value);
}
