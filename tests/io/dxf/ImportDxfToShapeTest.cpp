#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TempDir.h"
#include "io/dxf/ImportDxfToShape.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"

namespace import_dxf_to_shape_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/dxf/";
using Pt = CImportDxfToShapeDlg::Point;
constexpr int M = CImportDxfToShapeDlg::kMoveTo, L = CImportDxfToShapeDlg::kLineTo;

// A DXF value in thousandths, as units.
int32_t U(double mm) { return static_cast<int32_t>(std::lround(mm * 1000.0)) * 100; }

// The outline of an arc as the import polygonises it: whole degrees, rounded in thousandths.
void Arc(std::vector<Pt>& out, double cx, double cy, double r, int start, int end, int step) {
  for (int a = start; a <= end; a += step) {
    const double rad = a * 3.14159265359 / 180.0;
    out.push_back({a == start ? M : L, static_cast<int32_t>(std::lround(std::cos(rad) * r * 1000) * 100 + U(cx)),
                   static_cast<int32_t>(std::lround(std::sin(rad) * r * 1000) * 100 + U(cy))});
  }
}

bool Same(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].x != b[i].x || a[i].y != b[i].y) {
      ADD_FAILURE() << "point " << i << ": " << a[i].code << " " << a[i].x << "," << a[i].y << " vs " << b[i].code
                    << " " << b[i].x << "," << b[i].y;
      return false;
    }
  return true;
}

TEST(ImportDxfToShape, EntitiesBecomeOutlinePoints) {
  CImportDxfToShapeDlg dlg;
  ASSERT_TRUE(dlg.ReadFile(kData + "entities.dxf"));
  std::vector<Pt> want;
  // LINE with linetype DASHED: two move-tos, nothing drawn.
  want.push_back({M, 0, U(5)});
  want.push_back({M + 2, U(10), U(5)});
  // CIRCLE radius 1: 37 points 10 degrees apart, closed.
  Arc(want, 0, 0, 1, 0, 360, 10);
  // ARC 350 to 10 degrees: the end becomes 370, one point per degree.
  Arc(want, 5, 5, 2, 350, 370, 1);
  // SOLID 1 (0,0), 2 (10,0), 3 (0,10), 4 (10,10): the closed outline 1-3-4-2-1.
  for (auto [x, y, c] : {std::tuple{0, 0, M}, {0, 10, L}, {10, 10, L}, {10, 0, L}, {0, 0, L}})
    want.push_back({c, U(x), U(y)});
  // Closed POLYLINE: straight segments (the bulge is ignored) back to the first vertex.
  for (auto [x, y, c] : {std::tuple{0, 0, M}, {4, 0, L}, {4, 3, L}, {0, 3, L}, {0, 0, L}})
    want.push_back({c, U(x), U(y)});
  EXPECT_TRUE(Same(dlg.GetPoints(), want));
  EXPECT_EQ(want.size(), 2u + 37 + 21 + 5 + 5);
}

TEST(ImportDxfToShape, LowerCaseKeywordsAndSmallCircles) {
  TempDir dir;
  ASSERT_TRUE(dir.Create("dxf"));
  const std::string path = dir.File("small.dxf");
  std::ofstream(path) << "0\nsection\n2\nentities\n0\ncircle\n10\n1\n20\n2\n40\n0.005\n0\nline\n 10\n1.2345\n"
                         "20\n-0.0005\n11\nx\n21\n3\n0\nendsec\n0\neof\n";
  CImportDxfToShapeDlg dlg;
  ASSERT_TRUE(dlg.ReadFile(path));
  std::vector<Pt> want;
  Arc(want, 1, 2, 0.005, 0, 360, 45);  // radius of 5 thousandths: 45-degree steps, 9 points
  want.push_back({M, 123500, -100});    // -0.5 thousandths rounds away from zero
  want.push_back({M + 1, 0, U(3)});     // a malformed number reads as 0
  EXPECT_TRUE(Same(dlg.GetPoints(), want));
}

class ImportDxfOkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Create("dxfok"));
    libs.LoadFile(dir.File("USER.SHP"));
    libs.AddLibrary(std::make_unique<CShapeLib>("Zeta"));
    libs.AddLibrary(std::make_unique<CShapeLib>("Alpha"));
    layers.SetDefaults();
  }
  ScriptedShell shell;
  ShellScope scope{shell};
  TempDir dir;
  CShapeLibArray libs;
  CLayerArray layers;
};

TEST_F(ImportDxfOkTest, OkBuildsACentredShapeAndSaves) {
  CImportDxfToShapeDlg dlg;
  shell.fileAnswers.push_back(kData + "line.dxf");
  dlg.Browse();
  EXPECT_EQ(dlg.shapeName, "line");
  dlg.DropDownLibraries(libs);
  EXPECT_EQ(dlg.libraryList, (std::vector<std::string>{"Alpha", "Zeta"}));
  dlg.DropDownLayers(layers);
  ASSERT_EQ(dlg.layerList.size(), 29u);
  EXPECT_EQ(dlg.layerList[20], layers.GetLayerName(21));
  EXPECT_FALSE(dlg.OnOK(libs));  // no library named yet: nothing happens
  dlg.libraryName = "Zeta";
  dlg.layerText = "21 Silk";
  ASSERT_TRUE(dlg.OnOK(libs));
  const CShapeLib& lib = *libs.FindLibrary("Zeta");
  ASSERT_EQ(lib.GetShapeCount(), 1);
  const CShape& s = *lib.GetShape(0);
  ASSERT_EQ(s.GetLineCount(), 2);
  EXPECT_EQ(s.GetLinePoint(0), (CPoint{-500000, 0}));
  EXPECT_EQ(s.GetLinePoint(1), (CPoint{500000, 0}));
  EXPECT_EQ(s.GetLinePen(0), 0);
  EXPECT_EQ(s.GetLinePen(1), 1);
  EXPECT_EQ(s.GetLineLayer(1), 21);
  EXPECT_TRUE(shell.messages.empty());
  CShapeLibArray again;
  ASSERT_TRUE(again.LoadFile(libs.GetPath()));
  EXPECT_EQ(again.FindLibrary("Zeta")->GetShapeCount(), 1);
}

TEST_F(ImportDxfOkTest, YIsNegated) {
  TempDir d;
  ASSERT_TRUE(d.Create("dxfy"));
  std::ofstream(d.File("y.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n5\n11\n0\n21\n5\n0\nEOF\n";
  CImportDxfToShapeDlg dlg;
  dlg.fileName = d.File("y.dxf");
  dlg.shapeName = "Y";
  dlg.libraryName = "Alpha";
  ASSERT_TRUE(dlg.OnOK(libs));
  // Before centring the point lies at y = -500000; centring moves it to the origin.
  EXPECT_EQ(dlg.GetPoints()[0].y, 500000);
  const CShape& s = *libs.FindLibrary("Alpha")->GetShape(0);
  EXPECT_EQ(s.GetLinePoint(0), (CPoint{0, 0}));
}

// A drawing that ends on a move (a dashed line draws nothing): the move does not take part in the
// centring, so the shape stays where it is when the library is read again.
TEST_F(ImportDxfOkTest, TrailingMovesAreDroppedBeforeCentring) {
  CImportDxfToShapeDlg dlg;
  dlg.fileName = kData + "trailing_move.dxf";
  dlg.shapeName = "T";
  dlg.libraryName = "Alpha";
  ASSERT_TRUE(dlg.OnOK(libs));
  const CShape& s = *libs.FindLibrary("Alpha")->GetShape(0);
  ASSERT_EQ(s.GetLineCount(), 2);
  EXPECT_EQ(s.GetLinePoint(0), (CPoint{-100000, 0}));
  EXPECT_EQ(s.GetLinePoint(1), (CPoint{100000, 0}));
  CShapeLibArray again;
  ASSERT_TRUE(again.LoadFile(libs.GetPath()));
  const CShape& read = *again.FindLibrary("Alpha")->GetShape(0);
  ASSERT_EQ(read.GetLineCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(read.GetLinePoint(i), s.GetLinePoint(i)) << i;
}

TEST_F(ImportDxfOkTest, ErrorsKeepTheDialogOpen) {
  CImportDxfToShapeDlg dlg;
  dlg.shapeName = "X";
  dlg.libraryName = "Alpha";
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {kData + "missing.dxf", "Import error!"},
      {kData + "huge.dxf", "Import error!"},  // 30000 mm leaves the unit range
      {kData + "line.dxf", "There is no library \"Nope\"."},
  };
  for (const Case& c : cases) {
    shell.messages.clear();
    dlg.fileName = c.file;
    dlg.libraryName = c.file.ends_with("line.dxf") ? "Nope" : "Alpha";
    EXPECT_FALSE(dlg.OnOK(libs)) << c.file;
    ASSERT_EQ(shell.messages.size(), 1u) << c.file;
    EXPECT_EQ(shell.messages[0].text, c.message);
  }
  EXPECT_EQ(libs.FindLibrary("Alpha")->GetShapeCount(), 0);

  // A library file that cannot be written is reported; the shape is made all the same.
  CShapeLibArray blocked;
  std::ofstream(dir.File("file")) << "x";
  blocked.LoadFile(dir.File("file/USER.SHP"));
  blocked.AddLibrary(std::make_unique<CShapeLib>("Alpha"));
  shell.messages.clear();
  dlg.fileName = kData + "line.dxf";
  dlg.libraryName = "Alpha";
  EXPECT_TRUE(dlg.OnOK(blocked));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("USER.SHP"), std::string::npos);
}

}  // namespace import_dxf_to_shape_test
