#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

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

// Points first..first+steps run along the arc about (cx, cy) of radius r from startDeg through
// sweepDeg in equal steps of at most a degree, each within a thousandth; the ends are exact.
void ExpectArc(const std::vector<Pt>& pts, size_t first, double cx, double cy, double r, double startDeg,
               double sweepDeg) {
  const int steps = static_cast<int>(std::ceil(std::fabs(sweepDeg) - 1e-9));
  ASSERT_GE(pts.size(), first + steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const double a = (startDeg + sweepDeg * k / steps) * 3.14159265358979 / 180.0;
    const Pt& p = pts[first + static_cast<size_t>(k)];
    if (k > 0) {
      EXPECT_EQ(p.code, L) << k;
    }
    EXPECT_NEAR(p.x, (cx + r * std::cos(a)) * 100000, 100.0) << k;
    EXPECT_NEAR(p.y, (cy + r * std::sin(a)) * 100000, 100.0) << k;
  }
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
  // Closed POLYLINE (0,0) (4,0) (4,3) (0,3), the second vertex with bulge 0.5: its side bows out
  // to the right by a sagitta of 0.5 * 3 / 2, an arc of radius 1.875 about (2.875, 1.5) through
  // 4 * atan(0.5) = 106.26 degrees; the other sides are straight, back to the first vertex.
  const std::vector<Pt>& got = dlg.GetPoints();
  ASSERT_EQ(got.size(), want.size() + 2 + 107 + 2);
  EXPECT_TRUE(Same(std::vector<Pt>(got.begin(), got.begin() + static_cast<long>(want.size())), want));
  const size_t poly = want.size();
  EXPECT_TRUE(Same({got[poly], got[poly + 1]}, {{M, 0, 0}, {L, U(4), 0}}));
  const double start = std::atan2(-1.5, 1.125) * 180.0 / 3.14159265358979;
  ExpectArc(got, poly + 1, 2.875, 1.5, 1.875, start, 4 * std::atan(0.5) * 180.0 / 3.14159265358979);
  EXPECT_TRUE(Same({got[poly + 108], got[poly + 109], got[poly + 110]}, {{L, U(4), U(3)}, {L, 0, U(3)}, {L, 0, 0}}));
  EXPECT_TRUE(dlg.GetSkipped() == (std::map<std::string, int>{{"TEXT", 1}}));
}

// A drawing as current CAD programs write it (R2000): its outline is a LWPOLYLINE, with the same
// points as the same outline written as an old POLYLINE; the texts left out are counted.
TEST(ImportDxfToShape, LightWeightPolylinesOfNewerDrawings) {
  CImportDxfToShapeDlg dlg;
  ASSERT_TRUE(dlg.ReadFile(kData + "lwpolyline_r2000.dxf"));
  const std::vector<Pt> got = dlg.GetPoints();
  // (0,0) (10,0) bulge 1 (10,5) (0,5), closed: a half circle about (10, 2.5) on the right side.
  ASSERT_EQ(got.size(), 2u + 180 + 2 + 37);
  EXPECT_TRUE(Same({got[0], got[1]}, {{M, 0, 0}, {L, U(10), 0}}));
  ExpectArc(got, 1, 10, 2.5, 2.5, -90, 180);
  EXPECT_EQ(got[91].x, U(12.5));
  EXPECT_TRUE(Same({got[181], got[182], got[183]}, {{L, U(10), U(5)}, {L, 0, U(5)}, {L, 0, 0}}));
  std::vector<Pt> circle;
  Arc(circle, 5, 2.5, 1, 0, 360, 10);
  EXPECT_TRUE(Same(std::vector<Pt>(got.begin() + 184, got.end()), circle));
  EXPECT_TRUE(dlg.GetSkipped() == (std::map<std::string, int>{{"MTEXT", 1}, {"TEXT", 2}}));
  EXPECT_EQ(dlg.SkippedText(), "Not imported from the drawing: 1 MTEXT, 2 TEXT.");

  TempDir dir;
  ASSERT_TRUE(dir.Create("dxfpoly"));
  std::ofstream(dir.File("old.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n1\n"
                                        "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n10\n20\n0\n42\n1\n"
                                        "0\nVERTEX\n10\n10\n20\n5\n0\nVERTEX\n10\n0\n20\n5\n0\nSEQEND\n"
                                        "0\nENDSEC\n0\nEOF\n";
  CImportDxfToShapeDlg old;
  ASSERT_TRUE(old.ReadFile(dir.File("old.dxf")));
  EXPECT_TRUE(Same(old.GetPoints(), std::vector<Pt>(got.begin(), got.begin() + 184)));
  EXPECT_TRUE(old.GetSkipped().empty());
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

// The chosen file's name (the desktop's UTF-8) proposes the shape's name as the design's own text; a name with a
// letter the design cannot hold is refused by name and proposes nothing.
TEST_F(ImportDxfOkTest, TheFilesNameProposesTheShapeNameInTheDesignsText) {
  const struct {
    const char* file;
    const char* proposed;
    const char* refused;
  } cases[] = {
      {"/tmp/Rü0805.dxf", "R\xFC" "0805", nullptr},
      {"/tmp/Maße €.DXF", "Ma\xDF" "e \x80", nullptr},
      {"/tmp/Ãœ.dxf", "\xC3\x9C", nullptr},
      {"/tmp/10kΩ.dxf", "", "Ω"},
      {"/tmp/中.dxf", "", "中"},
  };
  for (const auto& c : cases) {
    CImportDxfToShapeDlg dlg;
    shell.fileAnswers.push_back(std::string(c.file));
    const size_t said = shell.messages.size();
    dlg.Browse();
    EXPECT_EQ(dlg.shapeName, c.proposed) << c.file;
    if (c.refused) {
      ASSERT_EQ(shell.messages.size(), said + 1) << c.file;
      EXPECT_NE(shell.messages.back().text.find(c.refused), std::string::npos) << shell.messages.back().text;
    } else {
      EXPECT_EQ(shell.messages.size(), said) << c.file;
    }
  }
}

TEST_F(ImportDxfOkTest, OkBuildsACentredShapeAndSaves) {
  CImportDxfToShapeDlg dlg;
  shell.fileAnswers.push_back(kData + "line.dxf");
  dlg.Browse();
  EXPECT_EQ(dlg.shapeName, "line");
  dlg.FillLists(libs, layers);
  EXPECT_EQ(dlg.libraryList, (std::vector<std::string>{"Alpha", "Zeta"}));
  ASSERT_EQ(dlg.layerList.size(), 29u);
  EXPECT_EQ(dlg.layerList[20], layers.GetLayerName(21));
  EXPECT_EQ(dlg.layerText, layers.GetLayerName(21));  // a layer that shows, unless one is chosen
  dlg.libraryName = "zeta";  // the library's name in another case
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
  dlg.layerText = "21";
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
  dlg.layerText = "21";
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

// A name is one shape in its group: a drawing imported under a name the group holds asks, and
// never leaves two shapes of one name behind (the browser would show the user's shape twice).
TEST_F(ImportDxfOkTest, ANameTakenAsksToReplaceOrToTypeAnother) {
  CShapeLib& mine = *libs.EditLibrary("Alpha");
  const int own = mine.AddShape("MYSW3").value();
  for (int p = 0; p < 5; ++p) mine.AddShapePad(own, p * 254000, 0, 1, 0);
  struct Case {
    int answer;
    bool imported;
  } cases[] = {{IDNO, false}, {IDYES, true}};
  for (const Case& c : cases) {
    CImportDxfToShapeDlg dlg;
    dlg.fileName = kData + "line.dxf";
    dlg.libraryName = "Alpha";
    dlg.shapeName = "mysw3";  // any letter case is the same name
    dlg.layerText = "21";
    shell.messages.clear();
    shell.answers = {c.answer};
    EXPECT_EQ(dlg.OnOK(libs), c.imported) << c.answer;
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_NE(shell.messages[0].text.find("MYSW3"), std::string::npos) << shell.messages[0].text;
    EXPECT_EQ(dlg.NameTaken(), !c.imported);
    ASSERT_EQ(mine.GetShapeCount(), 1) << c.answer;
    EXPECT_EQ(mine.GetShapeName(0), "MYSW3");
    EXPECT_EQ(mine.GetPinCount(0), c.imported ? 0 : 5) << c.answer;
    EXPECT_EQ(mine.GetShape(0)->GetLineCount(), c.imported ? 2 : 0) << c.answer;
  }
}

TEST_F(ImportDxfOkTest, ErrorsKeepTheDialogOpen) {
  struct Case {
    std::string file, library, shape, layer;
    std::string message;
  } cases[] = {
      {kData + "missing.dxf", "Alpha", "X", "21", "Import error!"},
      {kData + "huge.dxf", "Alpha", "X", "21", "Import error!"},  // 30000 mm leaves the unit range
      {kData + "line.dxf", "Nope", "X", "21", "There is no library \"Nope\"."},
      {"", "Alpha", "X", "21", "Please fill in \"Import Filename\"."},
      {kData + "line.dxf", "", "X", "21", "Please fill in \"Add to Group in Library\"."},
      {kData + "line.dxf", "Alpha", "", "21", "Please fill in \"Shape name\"."},
      {kData + "line.dxf", "Alpha", "X", "", "Please select a layer for the outline: layer 0 is never shown."},
      {kData + "line.dxf", "Alpha", "X", "Silk", "Please select a layer for the outline: layer 0 is never shown."},
  };
  CImportDxfToShapeDlg dlg;
  for (const Case& c : cases) {
    shell.messages.clear();
    dlg.fileName = c.file;
    dlg.libraryName = c.library;
    dlg.shapeName = c.shape;
    dlg.layerText = c.layer;
    EXPECT_FALSE(dlg.OnOK(libs)) << c.message;
    ASSERT_EQ(shell.messages.size(), 1u) << c.message;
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
  dlg.shapeName = "X";
  dlg.layerText = "21";
  EXPECT_TRUE(dlg.OnOK(blocked));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_NE(shell.messages[0].text.find("USER.SHP"), std::string::npos);
}

}  // namespace import_dxf_to_shape_test
