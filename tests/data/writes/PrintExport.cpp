// A print operation told to write its PDF itself.
extern "C" {
struct _GtkPrintOperation;
void gtk_print_operation_set_export_filename(_GtkPrintOperation* op, const char* filename);
}

void ExportTo(_GtkPrintOperation* op, const char* path) { gtk_print_operation_set_export_filename(op, path); }
