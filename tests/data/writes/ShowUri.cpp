// A file handed to the desktop's program for its type through GTK.
extern "C" {
struct _GtkWindow;
void gtk_show_uri(_GtkWindow* parent, const char* uri, unsigned timestamp);
}

void Show(_GtkWindow* parent, const char* uri) { gtk_show_uri(parent, uri, 0); }
