#include "platform/wx/DialogClasses.h"

namespace {
// Filled while the program's statics start, before main: a function's own static is there whichever object starts
// first.
std::vector<DialogClass>& Entries() {
  static std::vector<DialogClass> entries;
  return entries;
}
}  // namespace

const std::vector<DialogClass>& DialogClasses() { return Entries(); }

DialogClassEntry::DialogClassEntry(const DialogClass& c) { Entries().push_back(c); }
