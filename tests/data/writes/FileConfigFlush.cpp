// A settings file written by wx's config in place.
#include <wx/fileconf.h>

bool Save(const wxString& path) {
  wxFileConfig config(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
  config.Write("/a/b", "c");
  return config.Flush();
}
