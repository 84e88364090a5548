// A PDF surface that writes its file itself.
#include <cairo-pdf.h>

void Sheet(const char* path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path, 595, 842);
  cairo_surface_destroy(surface);
}
