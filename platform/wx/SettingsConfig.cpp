// Values are the program's own text, a '$' a character and no variable; defaults read are not written back.
#include "platform/wx/SettingsConfig.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

std::unique_ptr<wxFileConfig> ReadSettingsFile(const wxString& path) {
  auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
  config->SetExpandEnvVars(false);
  config->SetRecordDefaults(false);
  return config;
}

std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& text) {
  wxStringInputStream in(text);
  auto config = std::make_unique<wxFileConfig>(in);
  config->SetExpandEnvVars(false);
  config->SetRecordDefaults(false);
  return config;
}
