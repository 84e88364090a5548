#pragma once
// The user's settings in a text file in the user's config folder: one group per section, every
// value kept as text. Names and values are Windows-1252 like every program string; the file is UTF-8.
// Section and entry names must not contain '/', which the file store reads as a group separator.
#include <memory>
#include <string>
#include <vector>

#include "platform/Profile.h"

class wxFileConfig;

class WxProfile : public Profile {
 public:
  // The program's settings file (DefaultPath).
  WxProfile();
  // A settings file of one's own choosing (a UTF-8 path), e.g. for tests.
  explicit WxProfile(const std::string& path);
  ~WxProfile() override;  // writes what is not yet written
  WxProfile(const WxProfile&) = delete;
  WxProfile& operator=(const WxProfile&) = delete;

  // $XDG_CONFIG_HOME/kyrax-pcb.conf, by default ~/.config/kyrax-pcb.conf.
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  std::string GetString(const std::string& section, const std::string& entry, const std::string& def) const override;
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
  std::optional<PathName> GetPath(const std::string& section, const std::string& entry) const override;
  void WritePath(const std::string& section, const std::string& entry, const PathName& path) override;
  bool HasEntry(const std::string& section, const std::string& entry) const override;
  void DeleteEntry(const std::string& section, const std::string& entry) override;
  std::vector<std::string> GetEntries(const std::string& section) const override;
  // Writes the file now through the safe write; a failure is told once with its reason.
  void Flush() override;
  // The message of the last Flush that failed, "" after one that succeeded.
  const std::string& LastError() const { return lastError_; }

 private:
  // The file could not be read in full: it is kept aside, a clean one written, the user told once.
  void MendDamagedFile(const std::string& complaint);

  std::string path_;
  std::string lastError_;
  bool dirty_ = false;  // changed since the file was last written
  std::unique_ptr<wxFileConfig> config_;
};
