#pragma once
// The update check at start-up: asks a download server whether a newer version exists and, when
// the user wants it, opens the download page in the web browser. Nothing is downloaded or run.
//
// The check is off unless the setting "Update Server" of section "Start-up" names a server
// ("https://downloads.example.com"); it is empty by default. Every failure (no answer within the
// time limit, a status other than 200, an empty or HTML answer, a text that is not the update
// information) goes to the log and start-up goes on.
//
// The settings file "zvk.cfg" lives in the user's config folder (the program's folder may not be
// writable): "Interval=%d" (days without a check) and "LastDate=%d%02d%02d" (when it was written).
#include <ctime>
#include <functional>
#include <string>

#include "platform/Profile.h"
#include "view/HttpFetch.h"

inline constexpr const char* kUpdateServerEntry = "Update Server";
inline constexpr const char* kUpdateSettingsFileName = "zvk.cfg";
inline constexpr const char* kUpdateProgramName = "KYRAXPCB.EXE";

// The dialog "Update Kyrax PCB": shows both versions and offers the download page; its "What's
// new" button opens historyUrl in the browser. IDOK when the user asked for the download page.
class UpdateQuestion {
 public:
  virtual ~UpdateQuestion() = default;
  virtual int Ask(const std::string& currentVersion, const std::string& newVersion, const std::string& historyUrl) = 0;
};

// A version text "12.345" as the number 12345: characters 0, 1, 3, 4 and 5 read as a decimal
// integer (leading digits only; 0 when there are none).
int UpdateVersionNumber(const std::string& text);
// $XDG_CONFIG_HOME/kyrax-pcb/zvk.cfg, by default ~/.config/kyrax-pcb/zvk.cfg.
std::string DefaultUpdateSettingsPath();
// The configured server without trailing '/'; empty (off) unless it is an http or https address.
std::string UpdateServerFromProfile(const Profile& profile);

enum class UpdateOutcome {
  NotConfigured,       // no server set
  NotDue,              // asked or declined recently
  Failed,              // no usable answer; logged
  NoUpdate,            // the server's version is not newer
  Declined,            // the user said no: no check for 7 days
  DownloadPageOpened,  // the user wanted it: the browser shows the download page
};

class UpdateCheck {
 public:
  using LogFn = std::function<void(const std::string&)>;
  // log null: messages go to stderr.
  UpdateCheck(std::string server, std::string settingsPath, HttpFetch& http, UpdateQuestion& question,
              LogFn log = nullptr);

  // The program's own version ("ProductVersion" by default).
  void SetOwnVersion(std::string version) { ownVersion_ = std::move(version); }

  bool IsConfigured() const { return !server_.empty(); }
  // True when there is no settings file, it cannot be read or parsed, or the days since LastDate
  // reach the interval.
  bool IsUpdateCheckDue() const;
  bool IsUpdateCheckDue(const std::tm& now) const;
  // Asks the server and the user; never ends start-up.
  UpdateOutcome CheckForUpdate();
  // Writes the settings file with this interval and today's date; a failure is logged.
  void WriteUpdateSettings(int interval) const;
  void WriteUpdateSettings(int interval, const std::tm& today) const;
  // Configured and due, then CheckForUpdate.
  UpdateOutcome Run();

  std::string InfoUrl() const { return server_ + "/download/KyraxPCB_UpdateInfo.txt"; }
  std::string HistoryUrl() const { return server_ + "/download/KyraxPCB_History.txt"; }
  std::string DownloadPageUrl() const { return server_ + "/download/"; }

 private:
  void Log(const std::string& text) const;

  std::string server_;
  std::string settingsPath_;
  HttpFetch& http_;
  UpdateQuestion& question_;
  LogFn log_;
  std::string ownVersion_;
};
