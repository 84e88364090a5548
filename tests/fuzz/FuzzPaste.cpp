// Any bytes pasted into a small design: refused with the design unchanged, or pasted as objects that
// keep every reference unique and save as a design that opens again the same.
#include <set>

#include "FuzzSupport.h"
#include "model/ComponentArray.h"

namespace {

const std::vector<uint8_t>& Target() {
  static const std::vector<uint8_t> bytes = [] {
    fuzz::Quiet();
    auto doc = fuzz::MakeDoc();
    std::ifstream in(fuzz::DataFile("pcb/current.PCB"), std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::Require(doc->LoadDesignBytes(file, "target"), "the paste target design does not load");
    return doc->StoreDesign();
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t>& target = Target();
  fuzz::Quiet();
  auto doc = fuzz::MakeDoc();
  fuzz::Require(doc->LoadDesignBytes(target, "target"), "target");
  if (!doc->PasteDesignBytes(std::vector<uint8_t>(data, data + size))) {
    fuzz::Require(doc->StoreDesign() == target, "a refused paste changed the design");
    return 0;
  }
  const CComponentArray& comps = doc->GetComponentArray();
  std::set<std::string> refs;
  for (int c = 0; c < comps.GetSize(); ++c)
    fuzz::Require(refs.insert(comps.GetReference(c)).second, "paste gave a second " + comps.GetReference(c));
  fuzz::RequireReopens(*doc, "paste");
  return 0;
}
