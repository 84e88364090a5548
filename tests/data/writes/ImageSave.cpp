// An image made here and saved straight to its file.
#include <wx/bitmap.h>
#include <wx/image.h>

bool Shot(const wxBitmap& bitmap, const wxString& path) {
  wxImage image = bitmap.ConvertToImage();
  return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}
