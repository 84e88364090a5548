// The DOS imports make a net current for every record and number the nets once, at their end.
// Generated drawings and projects come out as they did when every record numbered the current
// net's islands again: the same design, byte for byte, and the same status line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "DosImportFakes.h"
#include "document/DocFixture.h"
#include "io/legacy/ImportLmcDrawing.h"
#include "io/legacy/ImportPly.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace dos_import_nets_test {

namespace fs = std::filesystem;

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

// The imports as they ran before: the same steps one by one, the status line made for every
// record (and with it the islands of the net made current).
class DrawingRecordByRecord : public CImportLmcDrawing {
 public:
  using CImportLmcDrawing::CImportLmcDrawing;
  bool Run(const std::string& path) {
    ShowPanes(false);
    if (!ReadSettings(m_programFolder + "/DOS_700.CNF") || !ReadLmcDrawing(path)) return false;
    SetBoardFromHeader();
    MakeBoardOutline();
    BuildComponents();
    DropShapelessComponents();
    BuildDrawing();
    FinishDesign(false);
    FinishView();
    return true;
  }
};

class ProjectRecordByRecord : public CImportPly {
 public:
  using CImportPly::CImportPly;
  bool Run(const std::string& path) {
    ShowPanes(false);
    if (!ReadSettings(path)) return false;
    ReadCmp(path);
    if (!ReadPly(path)) return false;
    SetBoardFromFrame();
    MakeBoardOutline();
    BuildComponents();
    PlaceComponents();
    RotateComponents();
    BuildDrawing();
    FinishDesign(true);
    FinishView();
    DropShapelessComponents();
    return true;
  }
};

struct Rec {
  int flags = 0;
  int attr = 0;
  int x = 0;
  int y = 0;
  int net = 0;
};

int Vertex(int layer, int pen) { return layer << 3 | pen; }
int ThroughPad(int entry, int drill, int quarter) { return quarter * 12 << 10 | 0x80 | entry << 3 | drill; }
int SmdPad(int quarter) { return quarter * 12 << 10 | 0x300 | 16; }
constexpr int kPlane = 0x400;

void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void WriteRecords(const fs::path& path, const std::vector<Rec>& recs, bool withNet) {
  std::string bytes;
  for (const Rec& r : recs) {
    Put16(bytes, r.flags);
    Put16(bytes, r.attr);
    Put16(bytes, r.x);
    Put16(bytes, r.y);
    if (withNet) Put16(bytes, r.net);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// Points on a coarse grid, so that tracks, vias and pads often meet.
struct Walk {
  explicit Walk(unsigned seed) : rng(seed) {}
  int Coord(int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>((hi - lo) / 20 + 1)) * 20; }
  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  std::mt19937 rng;
};

// A framed ".LMC" drawing: two symbol groups (never used by a drawing), then tracks on copper and
// other layers with and without pens, and pads of every kind.
std::vector<Rec> MakeDrawing(unsigned seed) {
  static const int kFrame[12][2] = {{0, 0}, {92, 92},    {92, 620}, {92, 0},   {92, 0}, {0, 0},
                                    {5, 0}, {1116, 620}, {7, 0},    {1116, 0}, {7, 0},  {5, 0}};
  std::vector<Rec> recs;
  for (const auto& xy : kFrame) recs.push_back({0, 0, xy[0], xy[1], 0});
  recs.push_back({1, ThroughPad(0, 3, 0), 300, 300, 0});
  recs.push_back({2, Vertex(9, 1), 310, 300, 0});
  Walk w(seed);
  for (int k = 0; k < 240; ++k) {
    const int kind = w.Pick(10);
    const int x = w.Coord(100, 1100), y = w.Coord(100, 600);
    if (kind == 0) {
      recs.push_back({0, ThroughPad(w.Pick(5), w.Pick(8), w.Pick(4)), x, y, 0});
    } else if (kind == 1) {
      recs.push_back({0, SmdPad(w.Pick(4)), x, y, 0});
    } else {
      const int layer = (kind < 7) ? 1 + w.Pick(2) : w.Pick(16);
      recs.push_back({0, Vertex(layer, w.Pick(3) == 0 ? 0 : 1 + w.Pick(7)), x, y, 0});
    }
  }
  return recs;
}

// A framed ".PLY" project of six components with two to four pads each in nets 1 to 8, the
// tracks and vias of nets 0 to 8 starting on those pads, and two planes. With net0Pads the first
// pads of the first two components are of net 0, else no pad is.
struct Project {
  std::vector<Rec> recs;
  std::vector<std::string> cmp;
};

Project MakeProject(unsigned seed, bool net0Pads = false) {
  static const int kFrame[12][2] = {{0, 0}, {92, 92},    {0, 0}, {0, 0}, {92, 620},  {0, 0},
                                    {0, 0}, {1116, 620}, {0, 0}, {0, 0}, {1116, 92}, {0, 0}};
  Project p;
  for (const auto& xy : kFrame) p.recs.push_back({0, 0, xy[0], xy[1], 0});
  Walk w(seed);
  std::vector<Rec> pads;
  for (int g = 1; g <= 6; ++g) {
    const int cx = w.Coord(200, 1000), cy = w.Coord(200, 500);
    const bool smd = w.Pick(2) == 0;
    const int count = 2 + w.Pick(3);
    for (int n = 0; n < count; ++n) {
      Rec pad{g, smd ? SmdPad(0) : ThroughPad(w.Pick(5), w.Pick(8), 0), cx + n * 20, cy, 1 + w.Pick(8)};
      if (net0Pads && n == 0 && g <= 2) pad.net = 0;
      p.recs.push_back(pad);
      pads.push_back(pad);
    }
    p.recs.push_back({g, Vertex(9, 0), cx - 10, cy - 10, 0});
    p.recs.push_back({g, Vertex(9, 1), cx + count * 20, cy - 10, 0});
    std::string line = "TYPE" + std::to_string(g);  // columns 0, 20 and 40
    line.resize(20, ' ');
    line += "U" + std::to_string(g);
    line.resize(40, ' ');
    p.cmp.push_back(line + "S" + std::to_string(g));
  }
  for (int run = 0; run < 30; ++run) {
    const Rec& from = pads[static_cast<size_t>(w.Pick(static_cast<int>(pads.size())))];
    const int net = w.Pick(5) == 0 ? 0 : from.net;
    const int layer = 1 + w.Pick(2);
    p.recs.push_back({0, Vertex(layer, 0), from.x, from.y, net});
    int x = from.x, y = from.y;
    for (int k = 1 + w.Pick(6); k > 0; --k) {
      x = w.Coord(std::max(100, x - 100), std::min(1100, x + 100));
      y = w.Coord(std::max(100, y - 100), std::min(600, y + 100));
      p.recs.push_back({0, Vertex(layer, 1 + w.Pick(3)), x, y, net});
    }
    if (w.Pick(3) == 0) p.recs.push_back({0, ThroughPad(w.Pick(5), w.Pick(8), w.Pick(4)), x, y, net});
    if (run % 10 == 9) {
      const int plane = run / 10 + 1;
      for (int c = 0; c < 3; ++c)
        p.recs.push_back({plane, kPlane | Vertex(2, c == 0 ? 1 : 0), w.Coord(100, 1100), w.Coord(100, 600), net});
    }
  }
  return p;
}

class DosImportNetsTest : public DocTestBase {
 protected:
  std::unique_ptr<CKyraxDoc> FreshDoc() {
    auto doc = MakeDoc();
    doc->ResetDefaults();
    return doc;
  }
  std::string Saved(CKyraxDoc& doc, const std::string& name) {
    const fs::path path = TestDir() / name;
    EXPECT_TRUE(doc.OnSaveDocument(PathName::FromDesktop(path.string())));
    return ReadText(path);
  }
  // Every net's islands as a fresh numbering gives them, pins and points alike.
  static void ExpectNetsNumbered(CKyraxDoc& doc) {
    const CNetArray& nets = doc.GetNetList();
    for (int n = 0; n < nets.GetSize(); ++n) {
      SCOPED_TRACE("net " + std::to_string(n));
      const CNet& net = *nets.GetNet(n);
      CNet fresh(net);
      fresh.BuildSubNets(&doc.GetNetDocument());
      EXPECT_FALSE(net.IsSubNetsDirty());
      EXPECT_EQ(net.GetSubNetCount(), fresh.GetSubNetCount());
      for (int i = 0; i < net.GetPinCount(); ++i) EXPECT_EQ(net.GetPinSubNet(i), fresh.GetPinSubNet(i)) << "pin " << i;
      for (int i = 0; i < net.GetPointCount(); ++i)
        EXPECT_EQ(net.GetPointSubNet(i), fresh.GetPointSubNet(i)) << "point " << i;
    }
  }
  // GEN.PLY with its list and configuration in the test's folder; the path of the ".PLY".
  std::string Write(const Project& project) {
    if (!fs::exists(TestDir() / "GEN.CNF")) fs::copy_file(kData + "/PROJ.CNF", TestDir() / "GEN.CNF");
    WriteRecords(TestDir() / "GEN.PLY", project.recs, true);
    std::ofstream cmp(TestDir() / "GEN.CMP", std::ios::binary);
    for (const std::string& line : project.cmp) cmp << line << "\r\n";
    return (TestDir() / "GEN.PLY").string();
  }
  FakeDosUi ui;
};

TEST_F(DosImportNetsTest, DrawingsComeOutAsWhenEveryRecordNumberedItsNet) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path path = TestDir() / ("GEN" + std::to_string(seed) + ".LMC");
    WriteRecords(path, MakeDrawing(seed), false);

    auto before = FreshDoc();
    DrawingRecordByRecord old(*before, ui, nullptr, kData);
    ASSERT_TRUE(old.Run(path.string()));
    auto doc = FreshDoc();
    CImportLmcDrawing imp(*doc, ui, nullptr, kData);
    ASSERT_TRUE(imp.Import(path.string()));

    ASSERT_GT(doc->GetNetList().GetNet(0)->GetPointCount(), 100);
    EXPECT_EQ(doc->m_strStatus, before->m_strStatus);
    // Before the save, whose clean-up of the copper leaves the nets to be numbered again.
    ExpectNetsNumbered(*doc);
    EXPECT_EQ(Saved(*doc, "new.PCB"), Saved(*before, "old.PCB"));
  }
}

TEST_F(DosImportNetsTest, ProjectsComeOutAsWhenEveryRecordNumberedItsNet) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Project project = MakeProject(seed);
    WriteRecords(TestDir() / "GEN.PLY", project.recs, true);
    const std::string path = Write(project);

    auto before = FreshDoc();
    ProjectRecordByRecord old(*before, ui, nullptr, kData);
    ASSERT_TRUE(old.Run(path));
    auto doc = FreshDoc();
    CImportPly imp(*doc, ui, nullptr, kData);
    ASSERT_TRUE(imp.Import(path));

    ASSERT_EQ(doc->GetComponentArray().GetSize(), 6);
    EXPECT_EQ(doc->m_strStatus, before->m_strStatus);
    // Before the save, whose clean-up of the copper leaves the nets to be numbered again.
    ExpectNetsNumbered(*doc);
    EXPECT_EQ(Saved(*doc, "new.PCB"), Saved(*before, "old.PCB"));
    // The design is joined up somewhere: the numbering has pins and copper to work on.
    int joined = 0;
    for (int n = 1; n < doc->GetNetList().GetSize(); ++n) {
      const CNet& net = *doc->GetNetList().GetNet(n);
      for (int i = 0; i < net.GetPointCount(); ++i) joined += net.GetPointSubNet(i) > 0 ? 1 : 0;
    }
    EXPECT_GT(joined, 0);
  }
}

// Pads of no net join net 0. Making net 0 current for such a pin used to number its islands
// before any pin was in a net, and nothing made that numbering out of date again: the design kept
// net 0 without islands and its copper marked as joined to none of its pins.
TEST_F(DosImportNetsTest, PadsOfNoNetAreNumberedWithTheirPins) {
  const std::string path = Write(MakeProject(1, true));
  auto doc = MakeDoc();
  doc->ResetDefaults();
  CImportPly imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.Import(path));
  const CNet& net0 = *doc->GetNetList().GetNet(0);
  ASSERT_EQ(net0.GetPinCount(), 2);
  EXPECT_EQ(net0.GetSubNetCount(), 2);
  ExpectNetsNumbered(*doc);
  EXPECT_EQ(doc->m_strStatus, "Net: " + net0.GetName() + ", Pins: 2, ToDo: 1");
}

}  // namespace dos_import_nets_test
