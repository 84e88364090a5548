#include "platform/wx/WxProfile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Text.h"
#include "platform/Shell.h"
#include "platform/wx/OtherWrites.h"
#include "platform/wx/WxConvert.h"

namespace {

wxString KeyPath(const std::string& section, const std::string& entry) {
  return "/" + ToWx(section) + "/" + ToWx(entry);
}

// What the file store complains of while it reads a file, kept rather than shown: a damaged file is
// told once, in the program's own words, not a box per start. Some damaged lines (a key without a
// name) trip the store's own checks as well; those count as complaints too.
class ReadComplaints : public wxLog {
 public:
  ReadComplaints() : previous_(wxLog::SetActiveTarget(this)), previousAssert_(wxSetAssertHandler(OnAssert)) {
    active_ = this;
  }
  ~ReadComplaints() override {
    active_ = nullptr;
    wxSetAssertHandler(previousAssert_);
    wxLog::SetActiveTarget(previous_);
  }
  ReadComplaints(const ReadComplaints&) = delete;
  ReadComplaints& operator=(const ReadComplaints&) = delete;
  const wxString& First() const { return first_; }
  bool Any() const { return count_ > 0; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Warning) Add(msg);
  }

 private:
  void Add(const wxString& msg) {
    if (count_++ == 0) first_ = msg;
  }
  static void OnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    if (active_) active_->Add("a line that names no setting");
  }

  static inline ReadComplaints* active_ = nullptr;
  wxLog* previous_;
  wxAssertHandler_t previousAssert_;
  wxString first_;
  int count_ = 0;
};

// "file '...', line 24: '=' expected." as "line 24: '=' expected": the message names the file itself.
std::string WithoutFileName(wxString complaint) {
  wxString rest;
  const int end = complaint.Find("', ");
  if (complaint.StartsWith("file '") && end != wxNOT_FOUND) complaint = complaint.Mid(static_cast<size_t>(end) + 3);
  complaint.Trim();
  if (complaint.EndsWith(".", &rest)) complaint = rest;
  return complaint.ToStdString(wxConvUTF8);
}

// The lines of a damaged file that read as settings text: UTF-8 without control characters, and blank, a
// comment, a group header or "name=value". Lines of random bytes go; a line mistyped by hand goes alone. A name
// given twice in a group keeps its last value, as the store reads it, in the place of its first.
std::string SettingsLines(const std::string& bytes) {
  std::vector<std::string> kept;
  std::map<std::pair<std::string, std::string>, size_t> entries;  // group and name: the line
  std::string group;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!IsUtf8(line)) continue;
    const auto control = [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; };
    if (std::any_of(line.begin(), line.end(), control)) continue;
    const std::string text = Trim(line);
    const size_t equals = text.find('=');
    if (text.empty() || text[0] == '#' || text[0] == ';') {
      kept.push_back(line);
    } else if (text[0] == '[' && text.back() == ']' && text.size() > 2) {
      group = text;
      kept.push_back(line);
    } else if (equals != std::string::npos && !Trim(text.substr(0, equals)).empty()) {
      const auto [at, added] = entries.emplace(std::make_pair(group, Trim(text.substr(0, equals))), kept.size());
      if (added) {
        kept.push_back(line);
      } else {
        kept[at->second] = line;
      }
    }
  }
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  return text;
}

// The first free name beside the file for keeping it: NAME.damaged, then NAME.damaged.1, ...
bool KeepAside(const std::string& path, std::string* kept, std::string* reason) {
  for (int n = 0; n < 1000; ++n) {
    const std::string to = path + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
    if (RenameWithoutReplacing(path, to, reason)) {
      *kept = to;
      return true;
    }
    if (!wxFileName::Exists(PathToWx(to), wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) return false;
  }
  return false;
}

}  // namespace

std::string WxProfile::DefaultPath() {
  // The desktop's config folder: $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
  wxString dir;
  if (!wxGetEnv("XDG_CONFIG_HOME", &dir) || !wxIsAbsolutePath(dir)) dir = wxGetHomeDir() + "/.config";
  return PathFromWx(dir + "/kyrax-pcb.conf");
}

WxProfile::WxProfile() : WxProfile(DefaultPath()) {}

WxProfile::WxProfile(const std::string& path) : path_(path) {
  // wxFileConfig would take a relative name as relative to the home folder.
  wxFileName name(PathToWx(path));
  name.MakeAbsolute();
  // Missing folders are made now, so that the first Flush can write the file.
  if (!wxFileName::DirExists(name.GetPath())) wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  ReadComplaints complaints;
  config_ = ReadSettingsFile(name.GetFullPath());
  // A file this user may not read is not damaged: it stays for whoever may.
  if (complaints.Any() && FileReadable(path_)) MendDamagedFile(WithoutFileName(complaints.First()));
}

void WxProfile::MendDamagedFile(const std::string& complaint) {
  // The store keeps the lines it could not read and writes them back, so the same complaint would
  // come at every start. The file is kept aside as it is, and a clean one, with every entry that
  // could be read, takes its place at once.
  std::string kept, reason;
  if (!KeepAside(path_, &kept, &reason)) {
    Shell::Get().MessageBox("The settings file is damaged (" + complaint + "):\n" + path_ +
                                "\nIt could not be kept aside (" + reason + "), so it is left as it is.",
                            "", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string bytes;
  {
    InputFile in(kept);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lines the store still cannot read leave the clean file empty rather than damaged again.
  ReadComplaints again;
  auto clean = ConfigFromText(wxString::FromUTF8(SettingsLines(bytes)));
  config_ = again.Any() ? ConfigFromText(wxString()) : std::move(clean);
  dirty_ = true;
  Flush();
  // A clean file that could not be written (its reason said by Flush) is tried again at the next save.
  const std::string replaced = dirty_ ? "is to be replaced by a clean one, which could not be written yet"
                                      : "has been replaced by a clean one";
  Shell::Get().MessageBox("The settings file was damaged (" + complaint + ") and " + replaced +
                              "; settings that could not be read are back at their defaults.\nThe damaged file is "
                              "kept as:\n" + kept,
                          "", MB_OK | MB_ICONWARNING);
}

// Written by us, so that wxFileConfig, finding nothing left to write, does not write it again in
// place on its own.
WxProfile::~WxProfile() { Flush(); }

std::string WxProfile::GetString(const std::string& section, const std::string& entry, const std::string& def) const {
  wxString value;
  if (!config_->Read(KeyPath(section, entry), &value)) return def;
  return FromWx(value);
}

void WxProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  config_->Write(KeyPath(section, entry), ToWx(value));
  dirty_ = true;
}

bool WxProfile::HasEntry(const std::string& section, const std::string& entry) const {
  return config_->HasEntry(KeyPath(section, entry));
}

void WxProfile::DeleteEntry(const std::string& section, const std::string& entry) {
  config_->DeleteEntry(KeyPath(section, entry), true);
  dirty_ = true;
}

std::vector<std::string> WxProfile::GetEntries(const std::string& section) const {
  std::vector<std::string> names;
  const wxString group = "/" + ToWx(section);
  if (!config_->HasGroup(group)) return names;
  wxConfigPathChanger here(config_.get(), group + "/");
  wxString name;
  long cookie = 0;
  for (bool more = config_->GetFirstEntry(name, cookie); more; more = config_->GetNextEntry(name, cookie))
    names.push_back(FromWx(name));
  return names;
}

void WxProfile::Flush() {
  // The text goes to memory first, then through the safe write: a full disk keeps the old settings.
  if (!dirty_) return;
  wxMemoryOutputStream text;
  if (!config_->Save(text)) return;
  std::string bytes(text.GetLength(), '\0');
  text.CopyTo(bytes.data(), bytes.size());
  std::string error;
  if (WriteFileAtomically(path_, bytes, &error)) {
    lastError_.clear();
    dirty_ = false;
    return;
  }
  // Once per cause: settings are saved often, the user need not hear it every time.
  if (error == lastError_) return;
  lastError_ = error;
  Shell::Get().MessageBox("The settings could not be saved:\n" + error, "", MB_OK | MB_ICONWARNING);
}
