// A stream of the C library's files that replaces the file when committed.
#include <memory>

#include <wx/wfstream.h>

std::unique_ptr<wxOutputStream> Replacing(const wxString& path) {
  return std::make_unique<wxTempFFileOutputStream>(path);
}
