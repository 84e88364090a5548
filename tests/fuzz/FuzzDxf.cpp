// Any bytes as a DXF file for DXF to Shape: refused with a message, or a shape that is saved with its
// library and read back at the same place, point for point.
#include "FuzzSupport.h"
#include "io/dxf/ImportDxfToShape.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string dxf = fuzz::WriteScratch("IN.DXF", data, size);
  const std::string shp = (fuzz::Scratch() / "DXF.SHP").string();
  std::error_code ec;
  std::filesystem::remove(shp, ec);
  CShapeLibArray libs;
  libs.LoadFile(shp);  // no file yet: an empty set that saves there
  libs.AddLibrary(std::make_unique<CShapeLib>("Fuzz"));
  CImportDxfToShapeDlg dlg;
  dlg.fileName = dxf;
  dlg.shapeName = "F";
  dlg.libraryName = "Fuzz";
  dlg.layerText = "21";
  if (!dlg.OnOK(libs)) return 0;
  const CShape& made = *libs.FindLibrary("Fuzz")->GetShape(0);
  CShapeLibArray again;
  std::string error;
  fuzz::Require(again.LoadFile(shp, &error), "the library with the new shape is refused: " + error);
  const CShapeLib* lib = again.FindLibrary("Fuzz");
  fuzz::Require(lib && lib->GetShapeCount() == 1, "the new shape is not in the library read back");
  const CShape& read = *lib->GetShape(0);
  fuzz::Require(read.GetLineCount() == made.GetLineCount(), "the shape reads back with another outline");
  for (int i = 0; i < made.GetLineCount(); ++i)
    fuzz::Require(read.GetLinePoint(i) == made.GetLinePoint(i), "the shape moved when read back");
  return 0;
}
