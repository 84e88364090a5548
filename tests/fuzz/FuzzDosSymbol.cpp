// Any bytes as a DOS symbol file (KYRAX_FUZZ_DOS_KIND "LMC" or "BNK"): the import makes a library of one
// shape and saves it; the library loads again without a repair and saves the same bytes.
#include "FuzzSupport.h"
#include "io/legacy/DosImportFakes.h"
#include "io/legacy/ImportLmc.h"
#include "model/ShapeLibArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string kind = KYRAX_FUZZ_DOS_KIND;
  const std::string symbol = fuzz::WriteScratch("SYM." + kind, data, size);
  const std::string shp = (fuzz::Scratch() / "DOS.SHP").string();
  std::error_code ec;
  std::filesystem::remove(shp, ec);
  CShapeLibArray libs;
  libs.LoadFile(shp);  // no file yet: an empty set that saves there
  FakeDosUi ui;
  ui.files.push_back({symbol});
  CImportLmc importer(ui);
  importer.bnkFolder = fuzz::Scratch().string();
  const std::string config = fuzz::DataFile("legacy/DOS_700.CNF");
  if (kind == "BNK") {
    libs.ImportDosBnk(importer, config, fuzz::Scratch().string());
  } else {
    libs.ImportDosLmc(importer, config, fuzz::Scratch().string());
  }
  if (!std::filesystem::exists(shp)) return 0;
  const std::vector<uint8_t> saved = fuzz::ReadAll(shp);
  CShapeLibArray again;
  std::string error;
  fuzz::Require(again.LoadFile(shp, &error), "the imported library is refused: " + error);
  fuzz::Require(again.GetLoadRepairs().empty(), "reading the imported library repaired it: " +
                                                    (again.GetLoadRepairs().empty() ? "" : again.GetLoadRepairs()[0]));
  fuzz::Require(again.SaveFile(&error), "the library read again does not save: " + error);
  fuzz::Require(fuzz::ReadAll(shp) == saved, "the imported library reads back different");
  return 0;
}
