// The whole netlist import over any bytes: the part before the first NUL byte is the netlist (".NET"),
// the rest the component list (".CMP"). It runs once building an empty design and once forward-annotating
// the design it built; each result saves as a design that opens again the same.
#include <algorithm>

#include "FuzzSupport.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"

namespace {

void AddShape(CKyraxDoc& doc, const std::string& name, int pins, int pad) {
  CShapeLib& lib = *doc.m_pCacheLib;
  const int s = lib.AddShape(name).value();
  for (int p = 0; p < pins; ++p) lib.AddShapePad(s, p * 254000, 0, static_cast<uint16_t>(pad), 0);
  lib.UpdateShapeRect(s);
}

// A design in folder whose cache holds the footprints the seed netlists name.
std::unique_ptr<CKyraxDoc> Board(const std::filesystem::path& folder) {
  auto doc = fuzz::MakeDoc();
  doc->SetPathName(PathName::FromDesktop((folder / "BOARD.PCB").string()), false);
  const int pad = doc->m_pCacheLib->GetPadStacks().AddPadStack(
      "C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), 80000, 0, CPadStack::kUsageShape,
      CPadStack::kTypeBitsTht);
  for (const auto& [name, pins] : {std::pair{"SM1206", 2}, {"SM0805", 2}, {"SO8", 8}, {"PATTERN", 1},
                                   {"UNKNOWN", 1}, {"DIP14", 14}})
    AddShape(*doc, name, pins, pad);
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  // The logs go beside the netlist, and a log already there is kept under a numbered name: in a folder shared by
  // every input they would pile up, and each import would look through all of them.
  const std::filesystem::path folder = fuzz::FreshScratchFolder();
  const uint8_t* nul = std::find(data, data + size, uint8_t{0});
  const std::string net = fuzz::WriteFile(folder / "IN.NET", data, static_cast<size_t>(nul - data));
  if (nul != data + size) {
    fuzz::WriteFile(folder / "IN.CMP", nul + 1, static_cast<size_t>(data + size - nul - 1));
  } else {
    fuzz::WriteFile(folder / "IN.CMP", data, size);
  }
  auto doc = Board(folder);
  for (int run = 0; run < 2; ++run) {
    CImportNetlist importer;
    importer.Load(doc.get(), net);
    fuzz::Quiet();
    fuzz::RequireReopens(*doc, run == 0 ? "netlist import" : "forward annotation");
  }
  return 0;
}
