// Linked into every test program: each design a test writes to a file (save, backup, mail copy) is read
// back at once. The reader must take it; otherwise the test that saved fails here, at the save.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/DocHost.h"
#include "document/KyraxDoc.h"
#include "model/KyraxFont.h"
#include "platform/Shell.h"

namespace saved_design_check {

void CheckSavedDesign(const std::vector<uint8_t>& bytes) {
  // The check must not show anything to the shell the test scripts.
  Shell& testShell = Shell::Get();
  ScriptedShell quiet;
  Shell::Install(&quiet);
  DocEnvironment env;
  env.fontPath = DefaultFontPath();
  bool read = false;
  {
    CKyraxDoc doc(env);
    // As File/Open reads it: defaults first.
    read = doc.ResetDefaults() && doc.LoadDesignBytes(bytes, "saved design");
  }
  Shell::Install(&testShell);

  std::string notes;
  for (const ScriptedShell::Message& m : quiet.messages) notes += "\n" + m.text;
  if (!read) ADD_FAILURE() << "a saved design cannot be read back:" << notes;
}

[[maybe_unused]] const bool kInstalled = [] {
  CKyraxDoc::SetSavedDesignCheck(&CheckSavedDesign);
  return true;
}();

}  // namespace saved_design_check
