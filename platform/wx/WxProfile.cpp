#include "platform/wx/WxProfile.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"

namespace {

wxString KeyPath(const std::string& section, const std::string& entry) {
  return "/" + ToWx(section) + "/" + ToWx(entry);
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
  config_ = std::make_unique<wxFileConfig>(wxString(), wxString(), name.GetFullPath(), wxString(),
                                           wxCONFIG_USE_LOCAL_FILE);
  // Values are the program's own text: a '$' is a character, not a variable.
  config_->SetExpandEnvVars(false);
  config_->SetRecordDefaults(false);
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
