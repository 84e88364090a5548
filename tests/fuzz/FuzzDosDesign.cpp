// The DOS design imports over any bytes (KYRAX_FUZZ_DOS_KIND): "CNF" the configuration a fixture drawing
// is imported with, "LMC" a drawing, "LAY" a layout, "PLY" a project with the fixture's configuration and
// component list. Each import fails with a message or gives a design that saves and opens again the same.
#include <cstring>

#include "FuzzSupport.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/DosImportFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string kind = KYRAX_FUZZ_DOS_KIND;
  std::string folder = fuzz::DataFile("legacy");
  std::string path;
  if (kind == "CNF") {
    fuzz::WriteScratch("DOS_700.CNF", data, size);
    folder = fuzz::Scratch().string();
    path = fuzz::DataFile("legacy/DRAW1.LMC");
  } else {
    path = fuzz::WriteScratch("IN." + kind, data, size);
    if (kind == "PLY") {
      fuzz::CopyToScratch(fuzz::DataFile("legacy/PROJ.CNF"), "IN.CNF");
      fuzz::CopyToScratch(fuzz::DataFile("legacy/PROJ.CMP"), "IN.CMP");
    }
  }
  FakeDosUi ui;
  DosImportFactory factory(ui, nullptr, folder);
  DocEnvironment env = fuzz::Env();
  env.importers = &factory;
  auto doc = std::make_unique<CKyraxDoc>(env);
  if (!doc->OnOpenDocument(PathName::FromDesktop(path))) return 0;
  fuzz::RequireReopens(*doc, KYRAX_FUZZ_DOS_KIND);
  return 0;
}
