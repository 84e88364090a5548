// A document that saves itself.
#include <wx/xml/xml.h>

bool SaveLayout(const wxString& path) {
  wxXmlDocument doc;
  doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "layout"));
  return doc.Save(path);
}
