/*
 * Drives the DOS project import end to end and checks the design it builds. The CImportPly steps
 * are called directly, in the order ReadCmp, then ReadPly, then SetBoardFromFrame. The other tests
 * open a .PLY through OnOpenDocument with a DosImportFactory installed in env.importers; the fake
 * UI records each path the layer-map dialog was shown for, and the scripted shell records every
 * message. The cases cover component lists with a byte-order mark, missing files, dotted and
 * differently cased names, a plane resumed after other records, and a library shape that only fits
 * after a half turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DosImportFakes.h"
#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/ImportPly.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "model/Pad.h"
#include "model/PadStack.h"
#include "model/Pour.h"
#include "model/ShapeLibArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace import_ply_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

// Scales by 2540000/1280, so 1984.375 units per DOS step, truncated toward zero: Dos(20) is
// 39687.5, which becomes 39687.
int Dos(int v) { return static_cast<int>(v * 2540000.0 / 1280.0); }

class ImportPlyTest : public DocTestBase {
 protected:
  FakeDosUi ui;
};

// Keeps the positions of the points whose pad flag equals pads, in the net's own order, so callers
// can compare whole sequences.
std::vector<CPoint> Points(const CNet& net, bool pads) {
  std::vector<CPoint> out;
  for (int i = 0; i < net.GetPointCount(); ++i)
    if (net.GetPoint(i).IsPadPoint() == pads) out.push_back(net.GetPointPos(i));
  return out;
}

TEST_F(ImportPlyTest, ReadsGroupsUpToTheListedComponents) {
  auto doc = MakeDoc();
  doc->ResetDefaults();
  CImportPly imp(*doc, ui, nullptr, kData);
  // ReadCmp runs first and is handed the .PLY path; the component types and references it reads
  // are checked on the document below.
  ASSERT_TRUE(imp.ReadCmp(kData + "/PROJ.PLY"));
  ASSERT_TRUE(imp.ReadPly(kData + "/PROJ.PLY"));
  EXPECT_EQ(imp.Records().size(), 27u);
  EXPECT_EQ(imp.Records()[0].attr, 0);
  EXPECT_EQ(imp.Records()[13].net, 1);
  ASSERT_EQ(imp.SymbolIndex().size(), 3u);
  // The symbol index holds one more entry than the two components; entries 1 and 2 give each
  // group's record range.
  EXPECT_EQ(imp.SymbolIndex()[1], (std::pair{13, 16}));
  EXPECT_EQ(imp.SymbolIndex()[2], (std::pair{17, 18}));
  EXPECT_EQ(imp.GetSymbolSectionEnd(), 19);  // group 3 is drawing
  EXPECT_EQ(imp.ShapeNames(), (std::vector<std::string>{"RES400", "CAP0805"}));
  EXPECT_EQ(doc->GetComponentArray().GetType(0), "RESISTOR");
  EXPECT_EQ(doc->GetComponentArray().GetReference(1), "C1");

  // Reference points, after the frame moved everything by (-100, -100): the first drilled pad;
  // the centre of a group with surface-mount pads.
  imp.SetBoardFromFrame();
  EXPECT_EQ(imp.GroupReferencePoint(1), (CPoint{100, 100}));
  EXPECT_EQ(imp.GroupReferencePoint(2), (CPoint{200, 210}));
  EXPECT_EQ(doc->GetBoardWidth(), Dos(1008));
  EXPECT_EQ(doc->GetBoardHeight(), Dos(512));
}

// A component list saved by an editor that puts a byte-order mark first: its first part keeps
// its columns.
TEST_F(ImportPlyTest, AByteOrderMarkBeforeTheComponentListIsSkipped) {
  auto doc = MakeDoc();
  std::ifstream in(kData + "/PROJ.CMP", std::ios::binary);
  const std::string cmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The three bytes EF BB BF go in front of an unchanged copy of the fixture. Passing a .PLY path
  // in the same folder makes ReadCmp find this copy beside it.
  std::ofstream(TestDir() / "PROJ.CMP", std::ios::binary) << "\xEF\xBB\xBF" << cmp;
  CImportPly imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.ReadCmp((TestDir() / "PROJ.PLY").string()));
  EXPECT_EQ(doc->GetComponentArray().GetType(0), "RESISTOR");
  EXPECT_EQ(imp.ShapeNames(), (std::vector<std::string>{"RES400", "CAP0805"}));
}

TEST_F(ImportPlyTest, MissingCmpIsReported) {
  auto doc = MakeDoc();
  CImportPly imp(*doc, ui, nullptr, kData);
  EXPECT_FALSE(imp.ReadCmp("/nowhere/X.PLY"));
  ASSERT_EQ(shell.messages.size(), 1u);
  // The .CMP path is the given .PLY path with its extension swapped, as the message shows.
  EXPECT_EQ(shell.messages[0].text, "'CMP' File not found:\n/nowhere/X.CMP");
  EXPECT_EQ(shell.messages[0].caption, "Load CMP File");
}

TEST_F(ImportPlyTest, ProjectBecomesACompleteDesign) {
  DosImportFactory factory(ui, nullptr, kData);
  // Installing the factory is what lets OnOpenDocument treat a .PLY as a DOS project instead of a
  // native design.
  env.importers = &factory;
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/PROJ.PLY")));
  EXPECT_EQ(ui.shown.at(0), kData + "/PROJ.PLY");

  const std::vector<CLineRec>& outline = doc->GetBoardOutline();
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline[1].GetPoint(), (CPoint{0, Dos(512)}));
  EXPECT_EQ(outline[2].GetPoint(), (CPoint{Dos(1008), Dos(512)}));
  EXPECT_EQ(outline[3].GetPoint(), (CPoint{Dos(1008), 0}));

  const CComponentArray& comps = doc->GetComponentArray();
  ASSERT_EQ(comps.GetSize(), 2);
  EXPECT_EQ(comps.GetShapeName(0), "RES400_R1");
  EXPECT_EQ(comps.GetShapeName(1), "CAP0805_C1");
  // These positions use a whole 1984 per DOS step, so they are not Dos(100); that is 198437
  // against 198400 here.
  EXPECT_EQ(comps.GetPos(0), (CPoint{100 * 1984, 100 * 1984}));
  EXPECT_EQ(comps.GetPos(1), (CPoint{200 * 1984, 210 * 1984}));
  EXPECT_EQ(comps.GetRotation(0), 0);
  EXPECT_EQ(comps.GetRotation(1), 0);
  EXPECT_EQ(comps.GetPadNet(0, 0), 1);
  EXPECT_EQ(comps.GetPadNet(0, 1), 2);
  EXPECT_EQ(comps.GetPadNet(1, 1), 3);

  const CNetArray& nets = doc->GetNetList();
  ASSERT_GE(nets.GetSize(), 5);  // every net the symbols name
  // Net 1's non-pad points, in order, checked at their scaled DOS positions.
  EXPECT_EQ(Points(*nets.GetNet(1), false),
            (std::vector<CPoint>{{Dos(100), Dos(100)}, {Dos(110), Dos(110)}, {Dos(130), Dos(110)}}));
  const CNet& net2 = *nets.GetNet(2);
  bool mirroredVia = false;
  for (int i = 0; i < net2.GetPointCount(); ++i)
    if (net2.GetPoint(i).IsPadPoint() && net2.GetPointPos(i) == CPoint{Dos(150), Dos(150)})
      mirroredVia = net2.GetPoint(i).IsMirrored();
  EXPECT_TRUE(mirroredVia);

  ASSERT_EQ(doc->GetPlanes().size(), 1u);
  const CPour& plane = *doc->GetPlanes()[0];
  EXPECT_EQ(plane.GetLayer(), 2);
  EXPECT_EQ(plane.GetNet(), 2);
  EXPECT_EQ(plane.GetOutline(), (std::vector<CPoint>{{Dos(20), Dos(20)}, {Dos(300), Dos(20)}, {Dos(300), Dos(300)},
                                                     {Dos(20), Dos(300)}, {Dos(20), Dos(20)}}));
  // The seed sits 127000 units inside the outline's first corner on both axes.
  EXPECT_EQ(plane.GetSeed(), (CPoint{Dos(20) + 127000, Dos(20) + 127000}));
  EXPECT_EQ(plane.GetPenWidth(), 19800);  // pen 1 through its text "0.198 mm"
  EXPECT_TRUE(plane.GetThermalPads());
  EXPECT_TRUE(doc->GetLayers().IsLayerEnabled(2));

  const std::string saved = (TestDir() / "PROJ.PCB").string();
  // Saving and reopening checks that the imported design survives the native format.
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(saved)));
  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(saved)));
  EXPECT_EQ(reopened->GetComponentArray().GetSize(), 2);
}

TEST_F(ImportPlyTest, APlaneResumedAfterOtherRecordsGrowsItsFirstBox) {
  // The fixture's plane 5 (records 23-25) is followed by a track record; one more record of
  // plane 5 comes after it.
  namespace fs = std::filesystem;
  // A fixed folder under the system temp directory, cleared before use and removed at the end.
  const fs::path dir = fs::temp_directory_path() / "kyrax_ply_resumed";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* ext : {".PLY", ".CMP", ".CNF"})
    fs::copy_file(kData + "/PROJ" + ext, dir / (std::string("PROJ") + ext), fs::copy_options::overwrite_existing);
  {
    // Whole records only: the fixture ends with a few bytes that make no record.
    std::ifstream in(kData + "/PROJ.PLY", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Integer division drops a trailing partial record; a 273-byte file would keep 270 bytes.
    bytes.resize(bytes.size() / 10 * 10);
    // Each coordinate is written low byte first: 700 is stored as 0xBC then 0x02. Subtracting the
    // frame's (-100, -100) shift from 700 and 450 gives the 600 and 350 of the second outline's
    // far corner.
    const unsigned char record[10] = {5, 0, 0x10, 0x04, 700 & 0xFF, 700 >> 8, 450 & 0xFF, 450 >> 8, 2, 0};
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    std::ofstream out(dir / "PROJ.PLY", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  DosImportFactory factory(ui, nullptr, kData);
  env.importers = &factory;
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop((dir / "PROJ.PLY").string())));
  ASSERT_EQ(doc->GetPlanes().size(), 2u);
  auto box = [](int l, int t, int r, int b) {
    return std::vector<CPoint>{{Dos(l), Dos(t)}, {Dos(r), Dos(t)}, {Dos(r), Dos(b)}, {Dos(l), Dos(b)}, {Dos(l), Dos(t)}};
  };
  EXPECT_EQ(doc->GetPlanes()[0]->GetOutline(), box(20, 20, 300, 300));
  EXPECT_EQ(doc->GetPlanes()[1]->GetOutline(), box(20, 20, 600, 350));
  // The component list's time stands for the netlist's.
  const int64_t stamp = netlist_text::ModifiedTime((dir / "PROJ.CMP").string());
  // A nonzero stamp keeps the next check from passing on two zeros.
  EXPECT_NE(stamp, 0);
  EXPECT_EQ(doc->m_timeNetlist, stamp);
  fs::remove_all(dir);
}

// The project's .CMP and .CNF are the .PLY's path with another extension: dots and blanks in
// folder and file names are part of the names.
TEST_F(ImportPlyTest, DottedFolderAndFileNamesFindTheProjectsFiles) {
  namespace fs = std::filesystem;
  // The third case nests one dotted folder inside another and has a blank in both folder and stem.
  const std::pair<std::string, std::string> cases[] = {
      {"dos v1.2", "PROJ"},
      {"dos", "proj.rev.b"},
      {"a.b c/d.e", "my proj.v2"},
  };
  for (const auto& [folder, stem] : cases) {
    SCOPED_TRACE(folder + "/" + stem);
    const fs::path dir = TestDir() / folder;
    fs::create_directories(dir);
    for (const char* ext : {".PLY", ".CMP", ".CNF"})
      fs::copy_file(kData + "/PROJ" + ext, dir / (stem + ext), fs::copy_options::overwrite_existing);
    DosImportFactory factory(ui, nullptr, kData);
    env.importers = &factory;
    // The shell and UI fakes belong to the fixture and persist across loop turns, so each case
    // starts them empty.
    shell.messages.clear();
    ui.shown.clear();
    auto doc = MakeDoc();
    const std::string ply = (dir / (stem + ".PLY")).string();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(ply)));
    // A successful import shows the layer-map dialog once for the .PLY and reports nothing.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(ui.shown, std::vector<std::string>{ply});
    EXPECT_EQ(doc->GetComponentArray().GetSize(), 2);
    EXPECT_EQ(doc->GetPlanes().size(), 1u);
    EXPECT_EQ(doc->m_timeNetlist, netlist_text::ModifiedTime((dir / (stem + ".CMP")).string()));
  }
}

// DOS names ignore letter case: the project's three files are found whatever case they were
// copied in; one of them missing ends the import with a message, never with an empty design.
TEST_F(ImportPlyTest, TheProjectsFilesAreFoundWhateverTheirCaseAndAMissingOneImportsNothing) {
  namespace fs = std::filesystem;
  const struct {
    const char* ply;
    // An empty name makes the loop below skip copying that file.
    const char* cnf;  // "" when missing
    const char* cmp;
    const char* message;  // the start of the one message, "" when the import succeeds
  } cases[] = {
      {"proj.ply", "proj.cnf", "proj.cmp", ""},
      {"Proj.Ply", "PROJ.cnf", "proj.CMP", ""},
      {"PROJ.PLY", "proj.cnf", "Proj.Cmp", ""},
      {"proj.ply", "", "proj.cmp", "proj.CNF not found"},
      {"proj.ply", "proj.cnf", "", "'CMP' File not found:"},
      {"proj.ply", "", "", "proj.CNF not found"},
  };
  // Each case gets its own folder, because copy_file without overwrite would fail on a file left
  // by an earlier case.
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ply) + " " + c.cnf + " " + c.cmp);
    const fs::path dir = TestDir() / ("case" + std::to_string(run++));
    fs::create_directories(dir);
    const std::pair<const char*, const char*> files[] = {{".PLY", c.ply}, {".CNF", c.cnf}, {".CMP", c.cmp}};
    for (const auto& [ext, name] : files)
      if (*name) fs::copy_file(kData + "/PROJ" + ext, dir / name);
    DosImportFactory factory(ui, nullptr, kData);
    env.importers = &factory;
    shell.messages.clear();
    ui.shown.clear();
    auto doc = MakeDoc();
    const std::string ply = (dir / c.ply).string();
    if (*c.message == '\0') {
      ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(ply)));
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
      // The success branch expects the dialog shown exactly once.
      ASSERT_EQ(ui.shown.size(), 1u);
      // The dialog read the configuration: the pens of the file, not empty texts.
      const CComponentArray& comps = doc->GetComponentArray();
      ASSERT_EQ(comps.GetSize(), 2);
      EXPECT_EQ(comps.GetShapeName(0), "RES400_R1");
      EXPECT_EQ(comps.GetPadNet(0, 1), 2);
      ASSERT_EQ(doc->GetPlanes().size(), 1u);
      EXPECT_EQ(doc->GetPlanes()[0]->GetPenWidth(), 19800);
      EXPECT_EQ(doc->m_timeNetlist, netlist_text::ModifiedTime((dir / c.cmp).string()));
      // Pads take their sizes from the configuration: none is empty.
      const CShapeLib& lib = doc->GetCacheLibrary();
      for (int i = 0; i < lib.GetPadStacks().GetCount(); ++i) {
        const CPadStack* stack = lib.GetPadStacks().GetPadStack(i);
        // The pad stack named "Dummy" is left out of the size check.
        if (stack->GetName() == "Dummy") continue;
        int widest = 0;
        // Only slots 1 to 26 with a nonzero pad kind count; at least one must have a positive
        // width.
        for (int slot = 1; slot <= 26; ++slot)
          if (stack->GetPadKind(slot) != 0) widest = std::max(widest, stack->GetSlot(slot).GetWidth());
        EXPECT_GT(widest, 0) << stack->GetName();
      }
    } else {
      // A failed open must leave the document with no components and must not have shown the
      // dialog.
      EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop(ply)));
      ASSERT_EQ(shell.messages.size(), 1u);
      EXPECT_NE(shell.messages[0].text.find(c.message), std::string::npos) << shell.messages[0].text;
      EXPECT_NE(shell.messages[0].text.find("The project was not imported."), std::string::npos);
      EXPECT_TRUE(ui.shown.empty());  // no layer map for a project that cannot be imported
      EXPECT_EQ(doc->GetComponentArray().GetSize(), 0);
    }
  }
}

TEST_F(ImportPlyTest, LibraryShapeThatFitsAfterAHalfTurn) {
  // A library shape of R1's name whose second pin lies on the other side of the first.
  CShapeLibArray libs;
  auto lib = std::make_unique<CShapeLib>("Lib");
  const int drilled = lib->GetPadStacks().AddPadStack("P", 1, -40000, -40000, 40000, 40000, 80000, 0,
                                                      CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  const int s = lib->AddShape("RES400").value();
  // The first pin sits at the origin and the second at -Dos(20) on x, so the shape only matches
  // R1's group turned by 180000.
  lib->AddShapePad(s, 0, 0, static_cast<uint16_t>(drilled), 0);
  lib->AddShapePad(s, -Dos(20), 0, static_cast<uint16_t>(drilled), 0);
  libs.AddLibrary(std::move(lib));

  // The dialog hook clears libraryCheck before the import reads it; with that setting, R1 takes
  // the library's RES400.
  ui.edit = [](CDlgImportKyraxLayerMap& dlg) { dlg.libraryCheck = 0; };
  DosImportFactory factory(ui, &libs, kData);
  env.importers = &factory;
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/PROJ.PLY")));
  const CComponentArray& comps = doc->GetComponentArray();
  EXPECT_EQ(comps.GetShapeName(0), "RES400");
  EXPECT_EQ(comps.GetRotation(0), 180000);
  // Without a library shape the other component is still built from its group.
  EXPECT_EQ(comps.GetShapeName(1), "CAP0805_C1");
  EXPECT_EQ(comps.GetRotation(1), 0);
  // The temporary build of R1's group is gone again.
  EXPECT_EQ(doc->GetCacheLibrary().FindShape("RES400_R1"), -1);
}

}  // namespace import_ply_test
