// Any bytes as a library file: refused with a reason, or libraries that, once changed, save and load again the same.
#include <fstream>

#include "FuzzSupport.h"
#include "model/ShapeLibArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  // A kept copy of an older version stays beside the file it was read from: a hundred inputs in one folder would
  // leave no free name for the next one's.
  const std::string path = (fuzz::FreshScratchFolder() / "IN.SHP").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CShapeLibArray libs;
  std::string error;
  if (!libs.LoadFile(path, &error)) {
    fuzz::Require(!error.empty(), "a library was refused without a reason");
    return 0;
  }
  // Saved over the file it was read from, read again and saved again: the same bytes. A file the load repaired is
  // written only with a change of the user's: the set's name is one.
  libs.SetName(libs.GetName() + "~");
  fuzz::Require(libs.SaveFile(&error), "the library does not save: " + error);
  const std::vector<uint8_t> first = fuzz::ReadAll(path);
  CShapeLibArray again;
  fuzz::Require(again.LoadFile(path, &error), "the saved library is refused: " + error);
  fuzz::Require(again.GetLoadRepairs().empty(), "reading the saved library repaired it: " +
                                                    (again.GetLoadRepairs().empty() ? "" : again.GetLoadRepairs()[0]));
  fuzz::Require(again.SaveFile(&error), "the library read again does not save: " + error);
  fuzz::Require(fuzz::ReadAll(path) == first, "the saved library reads back different");
  return 0;
}
