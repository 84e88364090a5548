// Any bytes as a design file: refused with a message, or a design that saves and opens again the same.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  auto doc = fuzz::MakeDoc();
  if (!doc->LoadDesignBytes(std::vector<uint8_t>(data, data + size), "fuzz")) return 0;
  fuzz::RequireReopens(*doc, "design");
  return 0;
}
