#include "platform/wx/WxProfile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Text.h"
#include "platform/Shell.h"
#include "platform/wx/OtherWrites.h"
#include "platform/wx/WxConvert.h"

namespace {

// The settings file is UTF-8; the core reads its texts as the design's (Windows-1252), a letter outside it as '?'.
std::string SettingsText(const wxString& value) {
  const wxScopedCharBuffer utf8 = value.utf8_str();
  return Utf8ToCp1252(std::string_view(utf8.data(), utf8.length()));
}

wxString KeyPath(const std::string& section, const std::string& entry) {
  return "/" + ToWx(section) + "/" + ToWx(entry);
}

// What the file store complains of while it reads a file, kept rather than shown: a damaged file is
// told once, in the program's own words, not a box per start. Some damaged lines (a key without a
// name) trip the store's own checks as well; those count as complaints too.
class ReadComplaints : public wxLog {
 public:
  ReadComplaints()
      : previous_(wxLog::SetActiveTarget(this)), previousAssert_(wxSetAssertHandler(OnAssert)), outer_(active_) {
    active_ = this;
  }
  ~ReadComplaints() override {
    active_ = outer_;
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
  ReadComplaints* outer_;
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

// What the store says of text of its own, "line N: " and all before it left out; "" when it reads it clean.
std::string StoreComplaint(const std::string& text) {
  ReadComplaints complaints;
  ConfigFromText(wxString::FromUTF8(text));
  if (!complaints.Any()) return std::string();
  std::string said = WithoutFileName(complaints.First());
  if (said.rfind("line ", 0) == 0 && said.find(": ") != std::string::npos) said.erase(0, said.find(": ") + 2);
  return said;
}

// The name of a group header, "[name]"; none for a line that is no header. *tail tells whether more than blanks
// and a comment follow it.
std::optional<std::string> HeaderName(const std::string& text, bool* tail = nullptr) {
  if (text.empty() || text[0] != '[') return std::nullopt;
  size_t close = 1;
  while (close < text.size() && text[close] != ']') close += text[close] == '\\' ? 2 : 1;
  if (close >= text.size()) return std::nullopt;
  const std::string name = text.substr(1, close - 1);
  if (Trim(name).empty()) return std::nullopt;
  const std::string rest = Trim(text.substr(close + 1));
  if (tail) *tail = !rest.empty() && rest[0] != ';' && rest[0] != '#';
  return name;
}

// The value of a "name=value" line, blanks around it left out.
std::string ValueOf(const std::string& line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : Trim(line.substr(equals + 1));
}

// Whether the later line of a name given twice may take the earlier one's place: always, but that a whole number
// or a switch (TRUE/FALSE, YES/NO), which the program reads as such, is not replaced by a value that reads as neither.
bool ReadsAsTheSameKind(const std::string& earlierLine, const std::string& laterLine) {
  const std::string earlier = ValueOf(earlierLine);
  const std::string later = ValueOf(laterLine);
  // The words a switch is read from, in any letter case.
  const auto isSwitch = [](const std::string& v) {
    const std::string word = MakeUpper1252(v);
    return word == "TRUE" || word == "FALSE" || word == "YES" || word == "NO";
  };
  if (IsWholeNumberSetting(earlier)) return IsWholeNumberSetting(later);
  if (isSwitch(earlier)) return isSwitch(later);
  return true;
}

struct CleanSettings {
  std::string text;   // every line of the damaged file that reads as a setting, a group given once
  std::string fault;  // the first line left out or moved, with why: "line 7: ..."; "" for none
  bool settingLost = false;  // a line that may have held a setting was left out
};

// The lines of a damaged file that read as settings text: UTF-8 without control characters, and blank, a comment,
// a group header or "name=value" the store reads. Lines of random bytes go; a line mistyped by hand goes alone. A
// group given twice is one group, with the lines of both, in the place of the first; a name given twice in a group
// keeps its last value, as the store reads it, in the place of its first, unless that value would not read where
// the first one did (ReadsAsTheSameKind). The lines under a header that cannot be
// read belong to a group nobody knows: they go too rather than into the group before it.
CleanSettings CleanSettingsText(const std::string& bytes) {
  struct Group {
    std::string name;
    std::vector<std::string> lines;  // the header first, but for the lines before any header
  };
  CleanSettings clean;
  std::vector<Group> groups(1);
  std::map<std::string, std::pair<size_t, int>> groupAt;  // name: the group and the line of its header
  std::map<std::pair<size_t, std::string>, size_t> entryAt;  // group and name: the line in the group
  size_t current = 0;
  bool lost = false;  // under a header that could not be read
  const auto fault = [&clean](int number, const std::string& why, bool setting) {
    if (clean.fault.empty()) clean.fault = "line " + std::to_string(number) + ": " + why;
    clean.settingLost = clean.settingLost || setting;
  };
  const auto control = [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; };
  int number = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string text = Trim(line);
    const bool header = !text.empty() && text[0] == '[';
    if (!IsUtf8(line) || std::any_of(line.begin(), line.end(), control)) {
      lost = lost || header;
      fault(number, header ? "a group header that cannot be read, the settings under it left out" : "bytes that are not text",
            true);
      continue;
    }
    if (header) {
      bool tail = false;
      const std::optional<std::string> name = HeaderName(text, &tail);
      // Text after the header is left out, as the store leaves it.
      if (tail) line = "[" + *name + "]";
      const std::string said = name ? StoreComplaint(line + "\n") : "not a group header";
      lost = !said.empty();
      if (lost) {
        fault(number, "a group header that cannot be read (" + said + "), the settings under it left out", true);
        continue;
      }
      const auto [at, added] = groupAt.emplace(*name, std::make_pair(groups.size(), number));
      if (added) {
        groups.push_back(Group{*name, {line}});
        if (tail) fault(number, "text after the group header [" + *name + "]", false);
      } else {
        fault(number, "the group [" + *name + "] given a second time (first at line " + std::to_string(at->second.second) + ")",
              false);
      }
      current = at->second.first;
      continue;
    }
    if (lost) continue;
    Group& group = groups[current];
    if (text.empty() || text[0] == '#' || text[0] == ';') {
      group.lines.push_back(line);
      continue;
    }
    const size_t equals = text.find('=');
    const std::string name = equals == std::string::npos ? std::string() : Trim(text.substr(0, equals));
    const std::string said = equals == std::string::npos ? "'=' expected"
                             : name.empty()              ? "a setting without a name"
                                                         : StoreComplaint((current ? "[" + group.name + "]\n" : "") + line + "\n");
    if (!said.empty()) {
      fault(number, said, true);
      continue;
    }
    const auto [at, added] = entryAt.emplace(std::make_pair(current, name), group.lines.size());
    if (added) {
      group.lines.push_back(line);
    } else if (ReadsAsTheSameKind(group.lines[at->second], line)) {
      group.lines[at->second] = line;
      fault(number, "the setting \"" + name + "\" given a second time in its group", false);
    } else {
      // A number or a switch given again as something no reader takes ("abc"): the later value would only put the
      // setting back at its default, so the one that reads stays.
      fault(number, "the setting \"" + name + "\" given a second time with a value that does not read, the first kept",
            false);
    }
  }
  for (const Group& group : groups) {
    for (const std::string& line : group.lines) clean.text += line + "\n";
  }
  return clean;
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
  // The folder as the desktop names it, whatever locale the program runs in.
  return (ConfigFolder() / PathName::FromDesktop("kyrax-pcb.conf")).Bytes();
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
  std::string bytes;
  {
    InputFile in(path_);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const CleanSettings clean = CleanSettingsText(bytes);
  const std::string cause = clean.fault.empty() ? complaint : clean.fault;
  std::string kept, reason;
  if (!KeepAside(path_, &kept, &reason)) {
    Shell::Get().MessageBox("The settings file is damaged (" + cause + "):\n" + path_ +
                                "\nIt could not be kept aside (" + reason + "), so it is left as it is.",
                            "", MB_OK | MB_ICONWARNING);
    return;
  }
  std::string text = clean.text;
  // Each line was read alone; should the store still find fault with them together, they are taken one by one.
  if (!StoreComplaint(text).empty()) {
    text.clear();
    bool refusedGroup = false;  // its lines would land in the group before it
    for (size_t start = 0; start < clean.text.size();) {
      const size_t end = clean.text.find('\n', start) + 1;
      const std::string line = clean.text.substr(start, end - start);
      start = end;
      const bool header = HeaderName(Trim(line)).has_value();
      if (!header && refusedGroup) continue;
      const bool taken = StoreComplaint(text + line).empty();
      if (taken) text += line;
      if (header) refusedGroup = !taken;
    }
  }
  config_ = ConfigFromText(wxString::FromUTF8(text));
  dirty_ = true;
  Flush();
  // A clean file that could not be written (its reason said by Flush) is tried again at the next save.
  const std::string replaced = dirty_ ? "is to be replaced by a clean one, which could not be written yet"
                                      : "has been replaced by a clean one";
  const std::string keptAll = clean.settingLost ? "settings that could not be read are back at their defaults"
                                                 : "every setting in it is kept";
  Shell::Get().MessageBox("The settings file was damaged (" + cause +
                              ") and " + replaced + "; " + keptAll + ".\nThe damaged file is kept as:\n" + kept,
                          "", MB_OK | MB_ICONWARNING);
}

// Written by us, so that wxFileConfig, finding nothing left to write, does not write it again in
// place on its own.
WxProfile::~WxProfile() { Flush(); }

std::string WxProfile::GetString(const std::string& section, const std::string& entry, const std::string& def) const {
  wxString value;
  if (!config_->Read(KeyPath(section, entry), &value)) return def;
  return SettingsText(value);
}

void WxProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  config_->Write(KeyPath(section, entry), ToWx(value));
  dirty_ = true;
}

std::optional<PathName> WxProfile::GetPath(const std::string& section, const std::string& entry) const {
  wxString value;
  if (!config_->Read(KeyPath(section, entry), &value)) return std::nullopt;
  const wxScopedCharBuffer utf8 = value.utf8_str();
  PathName path = PathName::FromDesktop(std::string(utf8.data(), utf8.length()));
  // Earlier versions wrote a name's UTF-8 bytes as if they were Windows-1252 letters ("JÃ¼rgen"): such a value
  // is read as the name it was written from when that one is there and the name as read is not.
  const PathName older = PathName::FromDesktop(SettingsText(value));
  std::error_code ec;
  if (older != path && IsUtf8(older.Bytes()) && !std::filesystem::exists(path.Fs(), ec) &&
      std::filesystem::exists(older.Fs(), ec))
    return older;
  return path;
}

void WxProfile::WritePath(const std::string& section, const std::string& entry, const PathName& path) {
  config_->Write(KeyPath(section, entry), wxString::FromUTF8(path.Bytes()));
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
    names.push_back(SettingsText(name));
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
