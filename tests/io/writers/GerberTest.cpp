// The Gerber writer: coordinates, apertures and macros, the file of a small design byte for byte,
// and the same files read back by gerbv, compared aperture by aperture with what the design holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "PreviousGerber.h"
#include "WriterFixture.h"
#include "io/OutputFiles.h"
#include "io/gerber/Gerber.h"
#include "io/gerber/GerberApertures.h"
#include "io/dxf/DxfExport.h"
#include "nets/CopperPads.h"

namespace writers_test {
namespace gerber_test {

TEST(GerberFormat, CoordinatesAreSixDigitsWithLeadingZerosAndSign) {
  const struct {
    int units;
    const char* text;
  } cases[] = {
      {0, "000000"},          {2540000, "010000"},   {-1270000, "-005000"}, {10160000, "040000"},
      {254, "000001"},        {127, "000001"},       {126, "000000"},       {-25400, "-000100"},
      {253746000, "999000"},  {254000000, "1000000"},  // 100 inches keep their whole digits
  };
  for (const auto& c : cases) EXPECT_EQ(CGerber::FormatCoordinate(c.units), c.text) << c.units;
}

// Coordinates are formatted without the C library, digit for digit as it printed them: every
// coordinate of a large board, and the values next to each rounding tie.
TEST(GerberFormat, CoordinatesMatchTheCLibrarysRounding) {
  std::mt19937 rng(3);
  std::vector<int> values = {0, 1, -1, 127, -127, 253, 254, 255, 2147483647, -2147483647 - 1, 254000000, -254000000};
  // Half a step of the last digit is 127 units: ties lie at odd multiples of 127.
  for (int k = -2000; k <= 2000; ++k) {
    for (int d = -1; d <= 1; ++d) values.push_back(k * 127 + d);
  }
  for (int i = 0; i < 50000; ++i) values.push_back(static_cast<int>(rng() % 60000000) - 30000000);
  for (int i = 0; i < 10000; ++i) values.push_back(static_cast<int>(rng()));
  for (int v : values) ASSERT_EQ(CGerber::FormatCoordinate(v), previous_gerber::FormatCoordinate(v)) << v;
}

TEST(GerberFormat, CommentLinesArePaddedTo69Characters) {
  EXPECT_EQ(CGerber::PadCommentLine("G04"), "G04" + std::string(66, ' ') + "*\n");
  const std::string longLine(80, 'x');
  EXPECT_EQ(CGerber::PadCommentLine(longLine), longLine + "*\n");
  // Letters, not bytes: a UTF-8 title ends where the other lines end.
  EXPECT_EQ(CGerber::PadCommentLine("G04 PRÜFUNG ß"), "G04 PRÜFUNG ß" + std::string(56, ' ') + "*\n");
}

TEST(GerberFormat, NamesInFilesAndTextsAreMadeSafe) {
  EXPECT_EQ(CGerber::BuildFileName("/out", PathName::FromDesktop("/designs/Board.PCB"), "signal top"), "/out/BOARD_SIGNAL TOP.GBR");
  EXPECT_EQ(CGerber::BuildFileName("/out", PathName::FromDesktop("/designs/Board.PCB"), "../../etc/x"), "/out/BOARD_._._ETC_X.GBR");
  EXPECT_EQ(GerberSafeText("a*b%c\x01/d"), "a_b_c__d");
}

class GerberApertureTest : public ::testing::Test {
 protected:
  GerberApertureTest() : list(table) {}
  int Pad(int kind, double l, double t, double r, double b) {
    const int s = table.AddPadStack("P" + std::to_string(table.GetCount()), kind, CPadStackArray::RectFromMm(l, t, r, b),
                                    0, 1, CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
    return s;
  }
  CPadStackArray table;
  GerberApertureList list;
};

TEST_F(GerberApertureTest, StandardDefinitionsAndTheirTurns) {
  const int rect = Pad(4, -0.5, -0.25, 0.5, 0.25);
  const int round = Pad(1, -0.8, -0.8, 0.8, 0.8);
  const int oval = Pad(2, -1.0, -0.6, 1.0, 0.6);
  const struct {
    int padStack;
    int rotation;
    const char* definition;
  } cases[] = {
      {rect, 0, "R,0.0394X0.0197*%\n"},  {rect, 90000, "R,0.0197X0.0394*%\n"}, {rect, 180000, "R,0.0394X0.0197*%\n"},
      {round, 0, "C,0.0630*%\n"},       {round, 45000, "C,0.0630*%\n"},       {oval, 270000, "O,0.0472X0.0787*%\n"},
      {oval, 0, "O,0.0787X0.0472*%\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    const int a = list.FindPadAperture(c.padStack, 1, false, c.rotation);
    ASSERT_GE(a, 0);
    const std::string& d = list.Get(a).definition;
    EXPECT_EQ(d.substr(d.find_first_not_of("%AD0123456789")), c.definition);
    EXPECT_TRUE(list.Get(a).macro.empty());
  }
  // Rotations 0 and 180 print alike: one D-code; a round pad at any turn is one aperture.
  EXPECT_EQ(list.FindPadAperture(rect, 1, false, 0), list.FindPadAperture(rect, 1, false, 180000));
  EXPECT_EQ(list.FindPadAperture(round, 1, false, 0), list.FindPadAperture(round, 1, false, 123000));
  // A round pad and a pen of the same diameter keep two D-codes.
  EXPECT_NE(list.FindPadAperture(round, 1, false, 0), list.FindRoundAperture(80000));
  EXPECT_EQ(list.FindPadAperture(round, 2, false, 0), -1);  // no pad on that slot
}

TEST_F(GerberApertureTest, MacrosCarryTheTurnedAndMirroredOutline) {
  const int rect = Pad(4, -0.5, -0.25, 0.5, 0.25);
  const int a = list.FindPadAperture(rect, 1, false, 45000);
  EXPECT_EQ(list.Get(a).definition, "%ADD10CUSTOM10*%\n");
  EXPECT_EQ(list.Get(a).macro,
            "%AMCUSTOM10*\n4,1,4,\n-0.0209,-0.0070,\n0.0070,0.0209,\n0.0209,0.0070,\n-0.0070,-0.0209,\n"
            "-0.0209,-0.0070,\n0.0\n*%\n");

  const int oct = Pad(5, -1.0, -1.0, 1.0, 1.0);
  const std::string m = list.Get(list.FindPadAperture(oct, 1, false, 0)).macro;
  EXPECT_NE(m.find("4,1,8,\n-0.0197,0.0394,\n0.0197,0.0394,\n0.0394,0.0197,\n"), std::string::npos) << m;

  // Off-centre pads: a round one is a circle at its offset; a mirrored rectangle has its own
  // aperture with the x extent mirrored.
  const int offRound = Pad(1, 0.2, -0.5, 1.2, 0.5);
  EXPECT_EQ(list.Get(list.FindPadAperture(offRound, 1, false, 0)).macro.find("1,1,0.0394,0.0276,0.0000\n"), 13u);
  const int offRect = Pad(4, 0.0, -0.5, 2.0, 0.5);
  const int plain = list.FindPadAperture(offRect, 1, false, 0);
  const int mirrored = list.FindPadAperture(offRect, 1, true, 0);
  EXPECT_NE(plain, mirrored);
  EXPECT_NE(list.Get(mirrored).macro.find("4,1,4,\n-0.0787,0.0197,\n0.0000,0.0197,"), std::string::npos)
      << list.Get(mirrored).macro;

  // An oval off the quarter turns: a centre line and two end circles.
  const int oval = Pad(2, -1.0, -0.5, 1.0, 0.5);
  const std::string om = list.Get(list.FindPadAperture(oval, 1, false, 90000 + 45000)).macro;
  EXPECT_NE(om.find("20,1,0.0394,"), std::string::npos) << om;
  EXPECT_EQ(std::count(om.begin(), om.end(), '\n'), 7) << om;

  // Connector and device pads flash nothing; no macro without a primitive exists.
  EXPECT_EQ(list.FindPadAperture(Pad(7, -1, -1, 1, 1), 1, false, 0), -1);
  for (int i = 0; i < list.GetCount(); ++i)
    if (!list.Get(i).macro.empty()) {
      EXPECT_GT(list.Get(i).macro.size(), std::string("%AMCUSTOM10*\n*%\n").size());
    }
}

TEST_F(GerberApertureTest, MergeRuleIgnoresTheLengthOfTheDCode) {
  for (int i = 0; i < 95; ++i) list.FindRoundAperture(1000 + i * 1000);
  const int again = list.FindRoundAperture(1000);
  EXPECT_EQ(again, 0);
  const int rect = Pad(3, -0.1, -0.1, 0.1, 0.1);
  const int a = list.FindPadAperture(rect, 1, false, 0);
  const int b = list.FindPadAperture(rect, 1, true, 90000);  // mirrored and turned, prints alike
  EXPECT_EQ(a, b);
  EXPECT_EQ(list.Get(a).definition, "%ADD105R,0.0079X0.0079*%\n");
}

class GerberFileTest : public WriterTest {
 protected:
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string Build(int record, std::string* path = nullptr) {
    CGerber gerber(*doc);
    gerber.SetTimeText("Saturday, December 12, 2026  12:00:00");
    std::string p, text;
    EXPECT_TRUE(gerber.BuildFile(Job(), *Job().GetRecord(record), p, text));
    if (path) *path = p;
    return text;
  }
};

TEST_F(GerberFileTest, FixtureFilesMatchTheirGoldenCopies) {
  const char* names[] = {"BOARD_SIGNAL_TOP.GBR", "BOARD_SILK_TOP.GBR", "BOARD_SIGNAL_BOTTOM.GBR", "BOARD_DRILL.GBR"};
  for (int r = 0; r < 4; ++r) ExpectGolden(names[r], ToCrLf(Build(r)));
}

// The films of a crowded design, parts turned to any angle and mirrored, tracks of many widths:
// written in place with CR LF, they hold the bytes the writer gave when it built "\n" text,
// scanned the drawing once per aperture and printed through the C library.
TEST_F(GerberFileTest, FilesMatchThePreviousWriterByteForByte) {
  std::mt19937 rng(11);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  CComponentArray& comps = *doc->m_pComponents;
  for (int i = 0; i < 60; ++i) {
    const int rotation = pick(3) == 0 ? pick(8) * 45000 : pick(360000);
    AddComponent(pick(2) ? r0805 : dip, ("X" + std::to_string(i)).c_str(), "T", (3 + pick(44)) * kMm + pick(kMm),
                 (3 + pick(34)) * kMm + pick(kMm), rotation, pick(4) == 0);
  }
  comps.RebuildNetPins();
  CNetArray& nets = *doc->m_pNets;
  for (int n = 0; n < 20; ++n) {
    CNet& net = *nets.GetNet(nets.AddNet("N" + std::to_string(n)));
    for (int t = 0; t < 6; ++t) {
      const int pen = net.FindOrAddPen(MmToUnits(0.1 + 0.05 * pick(8)));
      const int layer = 1 + pick(2);
      net.AddTrackPoint(pick(50 * kMm), pick(40 * kMm), layer, 0);
      for (int k = pick(5); k >= 0; --k) net.AddTrackPoint(pick(50 * kMm), pick(40 * kMm), layer, pen);
      if (pick(2)) net.AddVia(pick(50 * kMm), pick(40 * kMm), via, pick(360000), pick(2) == 0);
    }
  }
  for (int r = 0; r < Job().GetRecordCount(); ++r) {
    SCOPED_TRACE(r);
    std::string path, expected;
    ASSERT_TRUE(previous_gerber::Writer(*doc).BuildFile(Job(), *Job().GetRecord(r), "", path, expected));
    CGerber gerber(*doc);
    ASSERT_TRUE(gerber.GenerateOutput(0, r));
    std::string written = ReadFile(path);
    // The time line is the one line that may differ between two runs.
    const auto withoutTime = [](std::string text) {
      const size_t at = text.find("G04 TIME");
      return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(withoutTime(written), withoutTime(ToCrLf(expected)));
    EXPECT_GT(written.size(), 2000u);
  }
}

TEST_F(GerberFileTest, GenerateOutputWritesIntoTheOutputFolderWithCrLf) {
  CGerber gerber(*doc);
  ASSERT_TRUE(gerber.GenerateOutput(0, 0));
  const std::string text = ReadFile(Folder() / "OUTPUT" / "BOARD_SIGNAL TOP.GBR");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 6), "M02*\r\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));

  // A folder that cannot be made: reported with the path, false.
  std::ofstream(Folder() / "blocked") << "a file, not a folder";
  Job().m_strDirectory = (Folder() / "blocked").string();
  EXPECT_FALSE(gerber.GenerateOutput(0, 0));
  EXPECT_NE(gerber.GetError().find("blocked"), std::string::npos);
}

TEST_F(GerberFileTest, RecordOptionsDecideWhatIsWritten) {
  // Only the drill layer: no board outline.
  EXPECT_EQ(Build(3).find("%ADD10C,0.0079*%"), std::string::npos);
  EXPECT_NE(Build(0).find("%ADD10C,0.0079*%"), std::string::npos);
  Job().GetRecord(0)->SetNoBorder(true);
  EXPECT_EQ(Build(0).find("C,0.0079*%"), std::string::npos);

  // Output off: nothing; no layer: message 371 and nothing.
  CGerber gerber(*doc);
  Job().GetRecord(1)->m_nOutput = 0;
  EXPECT_TRUE(gerber.GenerateOutput(0, 1));
  COutputRec& empty = AddRecord("EMPTY", {});
  (void)empty;
  EXPECT_TRUE(gerber.GenerateOutput(0, 4));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"No output selected in Design configuration"});
  EXPECT_FALSE(std::filesystem::exists(Folder() / "OUTPUT" / "BOARD_SILK TOP.GBR"));
}

TEST_F(GerberFileTest, AnEmptyRecordIsStillAValidFile) {
  AddRecord("INNER", {27});  // a drawing layer with nothing on it
  Job().GetRecord(4)->SetNoBorder(true);
  const std::string text = Build(4);
  EXPECT_NE(text.find("%FSLAX24Y24*\nMOIN*\nSFA1.0B1.0*%\n%LNINNER*%\nM02*\n"), std::string::npos) << text;
}

TEST_F(GerberFileTest, AStrokeSelectsOnceMovesOnceAndCountsEveryOperation) {
  // The track: 3 segments of the 0.3 mm pen (the second aperture after the outline pen).
  const std::string text = Build(0);
  const size_t at = text.find("G54D11*\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at, 8 + 4 * 19),
            "G54D11*\nX004331Y011811D02*\nX007874Y011811D01*\nX007874Y007874D01*\nX009843Y007874D01*\n");
  EXPECT_NE(text.find("G04 D11   Draw        0.0118  0.0118        0.300   0.300         4"), std::string::npos)
      << text;
}

TEST_F(GerberFileTest, APlaneWithoutFillIsReportedAndLeftOut) {
  doc->m_pPlanes.push_back(std::make_unique<CPour>(1, 1, 0, 0, 1, MmToUnits(0.5), MmToUnits(1), 0));
  CGerber gerber(*doc);
  std::string path, text;
  ASSERT_TRUE(gerber.BuildFile(Job(), *Job().GetRecord(0), path, text));
  EXPECT_EQ(gerber.GetUnfilledPlanes().size(), 1u);
  EXPECT_EQ(text.find("C,0.0197*%"), std::string::npos);  // not half written: no trace at all

  // A filled plane: its polygons as stored and its hatch lines, all in one round pen.
  CPour& plane = *doc->m_pPlanes.back();
  plane.AddFilledPolygon({{30 * kMm, 30 * kMm}, {40 * kMm, 30 * kMm}, {40 * kMm, 38 * kMm}, {30 * kMm, 30 * kMm}});
  plane.AddHatchLine(DLine{30 * kMm, 32 * kMm, 40 * kMm, 32 * kMm});
  ASSERT_TRUE(gerber.BuildFile(Job(), *Job().GetRecord(0), path, text));
  EXPECT_TRUE(gerber.GetUnfilledPlanes().empty());
  const size_t def = text.find("C,0.0197*%");
  ASSERT_NE(def, std::string::npos);
  const std::string dcode = text.substr(text.rfind("%ADD", def) + 4, def - text.rfind("%ADD", def) - 4);
  const size_t from = text.find("G54D" + dcode + "*\n");
  const std::string block = text.substr(from, text.find("G54", from + 1) - from);
  EXPECT_EQ(Count(block, "D02*"), 2);
  EXPECT_EQ(Count(block, "D01*"), 4);
}

// ---- gerbv reads what we write ----

struct GerbvImage {
  std::map<int, std::string> apertures;            // D-code -> definition
  std::map<std::string, std::vector<std::pair<double, double>>> flashes;  // definition -> positions
  std::map<std::string, int> draws;                // definition -> D01 count
};

// gerbv's own RS-274X export, normalised: per aperture definition its flashes and draws.
GerbvImage ParseGerbv(const std::string& text) {
  GerbvImage img;
  std::istringstream in(text);
  std::string line;
  const std::regex ad(R"(%ADD(\d+)([^*]*)\*%)");
  const std::regex op(R"(^(?:G0?1)?X(-?\d+)Y(-?\d+)D0?([123])\*)");
  const std::regex sel(R"(^(?:G54)?D(\d+)\*)");
  int current = -1;
  double x = 0, y = 0;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, m, ad)) {
      img.apertures[std::stoi(m[1])] = m[2];
    } else if (std::regex_search(line, m, sel)) {
      current = std::stoi(m[1]);
    } else if (std::regex_search(line, m, op)) {
      x = std::stod(m[1]);
      y = std::stod(m[2]);
      const std::string def = img.apertures[current];
      if (m[3] == "3") img.flashes[def].push_back({x, y});
      if (m[3] == "1") ++img.draws[def];
    }
  }
  return img;
}

TEST_F(GerberFileTest, GerbvReadsEveryFileAndSeesThePadsAndTracksOfTheDesign) {
  if (!HasProgram("/usr/bin/gerbv")) GTEST_SKIP() << "gerbv is not installed (scripts/setup)";
  CGerber gerber(*doc);
  for (int r = 0; r < 4; ++r) ASSERT_TRUE(gerber.GenerateOutput(0, r));
  const std::filesystem::path out = Folder() / "OUTPUT";
  std::map<std::string, GerbvImage> images;
  for (const char* name : {"BOARD_SIGNAL TOP", "BOARD_SILK TOP", "BOARD_SIGNAL BOTTOM", "BOARD_DRILL"}) {
    SCOPED_TRACE(name);
    const std::string in = (out / (std::string(name) + ".GBR")).string();
    const std::string back = (out / (std::string(name) + ".gerbv.gbr")).string();
    std::string log;
    ASSERT_EQ(Run("/usr/bin/gerbv -x rs274x -o '" + back + "' '" + in + "'", &log), 0) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    images[name] = ParseGerbv(ReadFile(back));
  }
  const std::string picture = (std::filesystem::path(KYRAX_TEST_OUT_DIR) / "gerber_signal_top.png").string();
  EXPECT_EQ(Run("/usr/bin/gerbv -x png -D 400 -o '" + picture + "' '" + (out / "BOARD_SIGNAL TOP.GBR").string() +
                "' '" + (out / "BOARD_SILK TOP.GBR").string() + "'"),
            0);

  // gerbv writes coordinates in its own format: compare flash positions in mils, rounded.
  const auto mils = [](const std::vector<std::pair<double, double>>& pts, double scale) {
    std::vector<std::pair<long, long>> v;
    for (auto [x, y] : pts) v.push_back({std::lround(x * scale), std::lround(y * scale)});
    std::sort(v.begin(), v.end());
    return v;
  };
  const GerbvImage& top = images["BOARD_SIGNAL TOP"];
  // Board 40 mm high: y is written upward from the lower edge. R1 at (10, 10) mm, R2 at (20, 10)
  // turned a quarter: its pads stand above each other and the rectangle turns with it.
  const auto at = [](double xmm, double ymm) { return std::pair<long, long>{std::lround(xmm / 0.0254), std::lround((40.0 - ymm) / 0.0254)}; };
  std::string scaleProbe;
  double scale = 0;
  for (const auto& [def, pts] : top.flashes) {
    if (def.rfind("R,0.0394X0.0197", 0) == 0 || def.rfind("R,0.039370X0.019685", 0) == 0) scaleProbe = def;
  }
  ASSERT_FALSE(scaleProbe.empty()) << "no 1.0 x 0.5 mm rectangle read back";
  // gerbv exports in 2.6 or 2.4; find the factor from R1's left pad.
  for (double s : {1e-3, 1e-2, 1e-1, 1.0}) {
    const auto v = mils(top.flashes.at(scaleProbe), s);
    if (!v.empty() && std::abs(v[0].first - at(9, 10).first) <= 1) scale = s;
  }
  ASSERT_NE(scale, 0) << "flash positions do not match R1 at any scale";
  EXPECT_EQ(mils(top.flashes.at(scaleProbe), scale), (std::vector<std::pair<long, long>>{at(9, 10), at(11, 10)}));
  int flashes = 0, draws = 0;
  for (const auto& [def, pts] : top.flashes) flashes += static_cast<int>(pts.size());
  for (const auto& [def, n] : top.draws) draws += n;
  // Pads: R1 2, R2 2, U1 3 (bottom side: its slot-2 pads), the via and the non-plated hole's
  // copper ring. Draws: outline 4, track 3.
  EXPECT_EQ(flashes, 9);
  EXPECT_EQ(draws, 7);
  // The text and the silkscreen outline are on the silkscreen film only.
  EXPECT_GT(images["BOARD_SILK TOP"].draws.size(), 0u);
  int drill = 0;
  for (const auto& [def, pts] : images["BOARD_DRILL"].flashes) drill += static_cast<int>(pts.size());
  EXPECT_EQ(drill, 5);  // U1's three pins, the via and the non-plated hole; R1 and R2 are surface-mount
}

}  // namespace gerber_test
}  // namespace writers_test

namespace writers_test {
namespace gerber_test {

// A bottom-side part whose off-centre pad has its own pin angle: the film flashes exactly the
// outline the copper tests see, and the drawing inserts the mirrored block with the same turn.
TEST_F(GerberFileTest, ATurnedMirroredOffCentrePadIsWrittenAsTheCopperTestsSeeIt) {
  CShapeLib& lib = *doc->m_pCacheLib;
  CPadStackArray& table = lib.GetPadStacks();
  const int s = table.AddPadStack("OFF", 4, CPadStackArray::RectFromMm(-0.6, -0.3, 0.9, 0.3), 0, 2,
                                  CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
  const int tilt = lib.AddShape("TILT").value();
  lib.AddShapePad(tilt, kMm, kMm / 2, static_cast<uint16_t>(s), 15000);
  lib.UpdateShapeRect(tilt);
  AddComponent(tilt, "T1", "tilt", 35 * kMm, 30 * kMm, 60000, true);
  doc->m_pComponents->RebuildNetPins();
  const CmpPadRec* pin = nullptr;
  for (const CmpPadRec& p : doc->m_pNets->GetNet(0)->GetPins())
    if (p.component == 3) pin = &p;
  ASSERT_NE(pin, nullptr);
  const CPad* pad = table.GetPadOnSide(s, 1, true);
  ASSERT_NE(pad, nullptr);
  CDrc1 copper;
  SetPadOutline(copper, CopperPadOwner{s, pin->x, pin->y, pin->IsMirrored(), pin->rotation, 0}, *pad);
  ASSERT_EQ(copper.GetCount(), 5);
  std::string points = "4,1,4,\n";
  for (int i = 0; i < 5; ++i) {
    const CPoint q = copper.GetOutline()[i];
    points += StrFormat("%5.4f,%5.4f,\n", UnitsToInch(q.x - pin->x), UnitsToInch(pin->y - q.y));
  }
  const std::string film = Build(0);
  EXPECT_NE(film.find(points), std::string::npos) << points << film;
  EXPECT_NE(film.find("X" + CGerber::FormatCoordinate(pin->x) + "Y" + CGerber::FormatCoordinate(40 * kMm - pin->y) +
                      "D03*"),
            std::string::npos);

  CDxfExport dxf(*doc);
  std::string path, drawing;
  ASSERT_TRUE(dxf.BuildFile(Job(), *Job().GetRecord(0), path, drawing));
  // Mirrored: the block runs from -0.9 to 0.6 mm; the insertion turns it by 60 + 15 degrees.
  EXPECT_NE(drawing.find("10\n-0.9\n20\n0.0\n40\n0.6\n41\n0.6\n0\nVERTEX\n8\nBOT\n10\n0.6\n"), std::string::npos);
  EXPECT_NE(drawing.find("\n10\n" + CDxfExport::FormatMillimetre(pin->x) + "\n20\n" +
                         CDxfExport::FormatMillimetre(40 * kMm - pin->y) + "\n50\n75.0\n"),
            std::string::npos)
      << drawing;
}

}  // namespace gerber_test
}  // namespace writers_test

namespace writers_test {
namespace gerber_test {

// Every kind of macro the writer makes (a turned rectangle, an oval off the quarter turns, an
// off-centre round pad) reads cleanly in gerbv and flashes once per pad.
TEST_F(GerberFileTest, GerbvReadsEveryMacroKind) {
  if (!HasProgram("/usr/bin/gerbv")) GTEST_SKIP() << "gerbv is not installed (scripts/setup)";
  CShapeLib& lib = *doc->m_pCacheLib;
  CPadStackArray& table = lib.GetPadStacks();
  const int offRound = table.AddPadStack("OFFC", 1, CPadStackArray::RectFromMm(0.2, -0.5, 1.2, 0.5), 0, 1,
                                         CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
  const int odd = lib.AddShape("ODD").value();
  lib.AddShapePad(odd, 0, 0, static_cast<uint16_t>(oval), 45000);
  lib.AddShapePad(odd, 3 * kMm, 0, static_cast<uint16_t>(rect), 30000);
  lib.AddShapePad(odd, 6 * kMm, 0, static_cast<uint16_t>(offRound), 0);
  lib.UpdateShapeRect(odd);
  AddComponent(odd, "X1", "odd", 40 * kMm, 10 * kMm, 10000, false);
  doc->m_pComponents->RebuildNetPins();
  CGerber gerber(*doc);
  ASSERT_TRUE(gerber.GenerateOutput(0, 0));
  const std::filesystem::path in = Folder() / "OUTPUT" / "BOARD_SIGNAL TOP.GBR";
  const std::filesystem::path back = Folder() / "back.gbr";
  std::string log;
  ASSERT_EQ(Run("/usr/bin/gerbv -x rs274x -o '" + back.string() + "' '" + in.string() + "'", &log), 0) << log;
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
  const GerbvImage img = ParseGerbv(ReadFile(back));
  int flashes = 0;
  for (const auto& [def, pts] : img.flashes) flashes += static_cast<int>(pts.size());
  EXPECT_EQ(flashes, 9 + 3);
  const std::string picture = (std::filesystem::path(KYRAX_TEST_OUT_DIR) / "gerber_macros.png").string();
  EXPECT_EQ(Run("/usr/bin/gerbv -x png -D 600 -o '" + picture + "' '" + in.string() + "'"), 0);
}

}  // namespace gerber_test
}  // namespace writers_test
