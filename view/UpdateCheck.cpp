/*
 * Runs the start-up update check. Run first requires a configured server and a due date from the
 * settings file, then CheckForUpdate fetches the info text through HttpFetch, checks it, compares
 * versions and asks through UpdateQuestion. The user's answer rewrites the settings file, which
 * sets when the next check is due. Every failure is only logged, to the log function or to stderr.
 */
#include "view/UpdateCheck.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Utility.h"
#include "dialogs/Config.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// substr throws when pos is past the end; this returns an empty piece instead, so a short LastDate
// value gives empty fields rather than an exception.
std::string SafeSub(const std::string& s, size_t pos, size_t n = std::string::npos) {
  return pos >= s.size() ? std::string() : s.substr(pos, n);
}

std::string StripCr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// A body counts as a page when the content type mentions html in any case, or when it starts with
// '<' after leading blanks.
bool LooksLikeHtml(const HttpResponse& r) {
  if (MakeLower1252(r.contentType).find("html") != std::string::npos) return true;
  const std::string start = TrimLeft(r.body);
  return !start.empty() && start.front() == '<';
}

// now is zero-initialised, so its fields are zero if localtime_r fills nothing.
std::tm LocalToday() {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  return now;
}

}  // namespace

// "12.345" gives "12345", which is 12345. "12.34" gives "1234", which is 1234, so it compares
// below "12.340", which is 12340.
int UpdateVersionNumber(const std::string& text) {
  std::string digits;
  for (size_t i : {0u, 1u, 3u, 4u, 5u})
    if (i < text.size()) digits += text[i];
  return AtoI(digits);
}

// A relative XDG_CONFIG_HOME is ignored. An unset or empty HOME falls back to the temp directory.
std::string DefaultUpdateSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && home[0] != '\0' ? home : fs::temp_directory_path().string()) / ".config";
  }
  return (base / "kyrax-pcb" / kUpdateSettingsFileName).string();
}

std::string UpdateServerFromProfile(const Profile& profile) {
  std::string server = Trim(profile.GetString(kSectionStartUp, kUpdateServerEntry, std::string()));
  const std::string lower = MakeLower1252(server);
  // The scheme test ignores case, but the server keeps its original spelling.
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return std::string();
  for (char c : server)
    if (static_cast<unsigned char>(c) <= ' ') return std::string();
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

UpdateCheck::UpdateCheck(std::string server, std::string settingsPath, HttpFetch& http, UpdateQuestion& question,
                         LogFn log)
    : server_(std::move(server)),
      settingsPath_(std::move(settingsPath)),
      http_(http),
      question_(question),
      log_(std::move(log)),
      ownVersion_(GetVersionInfoValue("ProductVersion")) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

void UpdateCheck::Log(const std::string& text) const {
  if (log_) {
    log_(text);
  } else {
    std::fprintf(stderr, "kyrax: %s\n", text.c_str());
  }
}

bool UpdateCheck::IsUpdateCheckDue() const { return IsUpdateCheckDue(LocalToday()); }

bool UpdateCheck::IsUpdateCheckDue(const std::tm& now) const {
  InputFile in(settingsPath_);
  if (!in) return true;
  int interval = 0;
  std::string line;
  if (std::getline(in, line)) {
    line = StripCr(line);
    const size_t eq = line.find('=');
    // The first line's value follows '=', or is the whole line when it has none.
    interval = AtoI(eq == std::string::npos ? line : line.substr(eq + 1));
  }
  if (!std::getline(in, line)) return true;
  line = StripCr(line);
  if (line.compare(0, 8, "LastDate") != 0) return true;
  const size_t eq = line.find('=');
  const std::string date = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  const int year = AtoI(SafeSub(date, 0, 4));
  const int month = AtoI(SafeSub(date, 4, 2));
  const int day = AtoI(SafeSub(date, 6, 2));
  // With interval 7, a gap of 6 days is not due and 7 days is. An interval of 0 is due whenever
  // the day count is not negative.
  return !(DaysSince(day, month, year, now) < interval);
}

void UpdateCheck::WriteUpdateSettings(int interval) const { WriteUpdateSettings(interval, LocalToday()); }

void UpdateCheck::WriteUpdateSettings(int interval, const std::tm& today) const {
  std::error_code ec;
  const fs::path folder = fs::path(settingsPath_).parent_path();
  // A folder that cannot be created is ignored here; the atomic write then fails and logs.
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string text = StrFormat("Interval=%d", interval) + "\n" +
                           StrFormat("LastDate=%d%02d%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday) + "\n";
  std::string error;
  if (!WriteFileAtomically(settingsPath_, text, &error)) Log("update check: " + error);
}

UpdateOutcome UpdateCheck::CheckForUpdate() {
  if (!IsConfigured()) return UpdateOutcome::NotConfigured;
  const std::string url = InfoUrl();
  const HttpResponse r = http_.Get(url);
  if (!r.transferred) {
    Log("update check: no answer from " + url + ": " + r.error);
    return UpdateOutcome::Failed;
  }
  if (r.status != 200) {
    Log(StrFormat("update check: %s answered with status %ld", url.c_str(), r.status));
    return UpdateOutcome::Failed;
  }
  if (Trim(r.body).empty()) {
    Log("update check: " + url + " sent an empty answer");
    return UpdateOutcome::Failed;
  }
  if (LooksLikeHtml(r)) {
    Log("update check: " + url + " sent a web page, not the update information");
    return UpdateOutcome::Failed;
  }

  const size_t end1 = r.body.find('\n');
  const std::string line1 = StripCr(r.body.substr(0, end1));
  const std::string line2 =
      end1 == std::string::npos ? std::string() : StripCr(r.body.substr(end1 + 1, r.body.find('\n', end1 + 1) - end1 - 1));
  if (MakeUpper1252(line1) != kUpdateProgramName) {
    Log("update check: " + url + " is not the update information of this program");
    return UpdateOutcome::Failed;
  }
  // Nothing is written here, so a program that is up to date checks again at the next start.
  if (UpdateVersionNumber(line2) <= UpdateVersionNumber(ownVersion_)) return UpdateOutcome::NoUpdate;

  if (question_.Ask(ownVersion_, line2, HistoryUrl()) != IDOK) {
    // A declined offer makes the next 7 days not due.
    WriteUpdateSettings(7);
    return UpdateOutcome::Declined;
  }
  // Asked again at every start until the new version is installed or declined.
  WriteUpdateSettings(0);
  RunInternetExplorer(DownloadPageUrl());
  return UpdateOutcome::DownloadPageOpened;
}

UpdateOutcome UpdateCheck::Run() {
  if (!IsConfigured()) return UpdateOutcome::NotConfigured;
  if (!IsUpdateCheckDue()) return UpdateOutcome::NotDue;
  return CheckForUpdate();
}
