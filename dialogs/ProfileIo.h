#pragma once
// Reading and writing single settings. Every read takes the value the caller already holds as its
// default, so a missing entry leaves the value unchanged; a value that cannot be read leaves it
// unchanged too, never a crash.
#include <string>

#include "platform/Profile.h"

// True for "YES" (string 410, exact) and for "TRUE" in any letter case; false for "NO" (string
// 369), "yes", "1", an empty text and everything else.
bool ParseProfileBool(const std::string& text);
// The entry parsed by ParseProfileBool, with no default: a missing entry reads as empty, so false.
bool GetProfileBool(const Profile& profile, const std::string& section, const std::string& entry);

void ReadProfileBool(const Profile& profile, const std::string& section, const std::string& entry, bool& value);
// A whole number kept within lo..hi (clamped); a text that is not a whole number keeps the value.
void ReadProfileInt(const Profile& profile, const std::string& section, const std::string& entry, int& value, int lo,
                    int hi);
void ReadProfileString(const Profile& profile, const std::string& section, const std::string& entry,
                       std::string& value);

void WriteProfileBool(Profile& profile, const std::string& section, const std::string& entry, bool value);
void WriteProfileInt(Profile& profile, const std::string& section, const std::string& entry, int value);
void WriteProfileString(Profile& profile, const std::string& section, const std::string& entry,
                        const std::string& value);
