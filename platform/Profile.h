#pragma once
// The user's settings store: named sections of text values, as the registry profile kept them.
// Booleans are "TRUE"/"FALSE" and integers "%d".
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PathName.h"

// A whole number as GetInt reads it, blanks around allowed: [sign] digits. Anything else (a fraction, a unit,
// an empty value) is not an integer setting.
bool IsWholeNumberSetting(const std::string& value);

class Profile {
 public:
  virtual ~Profile() = default;
  virtual std::string GetString(const std::string& section, const std::string& entry, const std::string& def) const = 0;
  virtual void WriteString(const std::string& section, const std::string& entry, const std::string& value) = 0;
  virtual bool HasEntry(const std::string& section, const std::string& entry) const = 0;
  virtual void DeleteEntry(const std::string& section, const std::string& entry) = 0;
  virtual std::vector<std::string> GetEntries(const std::string& section) const = 0;
  virtual void Flush() {}
  // A file or folder name, kept as the desktop writes names (UTF-8), so that the settings file shows it as it is
  // and no design text is taken for it. nullopt when the entry is missing.
  virtual std::optional<PathName> GetPath(const std::string& section, const std::string& entry) const;
  virtual void WritePath(const std::string& section, const std::string& entry, const PathName& path);

  // Integers as "%d"; a value that is not a whole number gives the default, one out of the
  // int range saturates.
  int GetInt(const std::string& section, const std::string& entry, int def) const;
  void WriteInt(const std::string& section, const std::string& entry, int value);
  // "TRUE"/"FALSE"; anything else gives the default.
  bool GetBool(const std::string& section, const std::string& entry, bool def) const;
  void WriteBool(const std::string& section, const std::string& entry, bool value);
};

// Kept in memory: for tests, and for a run without a settings file.
class MemoryProfile : public Profile {
 public:
  std::string GetString(const std::string& section, const std::string& entry, const std::string& def) const override;
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
  bool HasEntry(const std::string& section, const std::string& entry) const override;
  void DeleteEntry(const std::string& section, const std::string& entry) override;
  std::vector<std::string> GetEntries(const std::string& section) const override;

 private:
  std::map<std::string, std::map<std::string, std::string>> values_;
};
