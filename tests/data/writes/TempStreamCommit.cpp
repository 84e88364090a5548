// A stream that replaces the file when committed, by whoever is given it.
#include <memory>

#include <wx/wfstream.h>

std::unique_ptr<wxOutputStream> Replacing(const wxString& path) {
  return std::make_unique<wxTempFileOutputStream>(path);
}
