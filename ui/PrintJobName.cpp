#include "ui/PrintJobName.h"

#include <dlfcn.h>
#include <glib-object.h>

#include <utility>

namespace {

// The program links no toolkit headers: the toolkit's calls are looked up in the toolkit the process runs with.
using TypeGet = GType (*)();
using SetJobName = void (*)(GObject*, const char*);

// The print dialog is built before the job is made from the operation's name: named here, the job takes the name.
gboolean NameTheOperation(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  static const auto set = reinterpret_cast<SetJobName>(dlsym(RTLD_DEFAULT, "gtk_print_operation_set_job_name"));
  if (count > 0 && set && G_VALUE_HOLDS_OBJECT(&values[0])) {
    if (auto* operation = static_cast<GObject*>(g_value_get_object(&values[0])))
      set(operation, static_cast<const std::string*>(data)->c_str());
  }
  return TRUE;  // stays for the next print of this scope
}

}  // namespace

PrintJobName::PrintJobName(std::string utf8Name) : name_(std::move(utf8Name)) {
  const auto type = reinterpret_cast<TypeGet>(dlsym(RTLD_DEFAULT, "gtk_print_operation_get_type"));
  if (!type || name_.empty()) return;
  // The signals of a class are there once the class is: the first print of the run may come before any operation.
  const gpointer operations = g_type_class_ref(type());
  signal_ = g_signal_lookup("create-custom-widget", type());
  g_type_class_unref(operations);
  if (signal_ != 0) hook_ = g_signal_add_emission_hook(signal_, 0, NameTheOperation, &name_, nullptr);
}

PrintJobName::~PrintJobName() {
  if (hook_ != 0) g_signal_remove_emission_hook(signal_, hook_);
}
