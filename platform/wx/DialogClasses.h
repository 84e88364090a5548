#pragma once
// Every dialog class of the program, each entered by one line beside its constructor (KYRAX_DIALOG_CLASS): what goes
// over all of them (the tests' walk of every dialog) learns of a new one without a list kept by hand.
#include <type_traits>
#include <typeinfo>
#include <vector>

class wxDialog;

struct DialogClass {
  const char* name;
  const std::type_info* type;
  // Whether a dialog is of this class or of one derived from it.
  bool (*holds)(const wxDialog& dialog);
};

// The classes of the objects linked in, in the order their objects were started.
const std::vector<DialogClass>& DialogClasses();

// Enters a class at start-up; use KYRAX_DIALOG_CLASS.
struct DialogClassEntry {
  explicit DialogClassEntry(const DialogClass& c);
};

// In the .cpp that defines the class, at namespace scope.
#define KYRAX_DIALOG_CLASS(Class)                                                      \
  static_assert(std::is_base_of_v<wxDialog, Class>, #Class " is no dialog");            \
  static const DialogClassEntry kyraxDialogClass##Class(DialogClass{                     \
      #Class, &typeid(Class), [](const wxDialog& d) { return dynamic_cast<const Class*>(&d) != nullptr; }})
