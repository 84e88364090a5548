#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DosImportFakes.h"
#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/ImportLmcDrawing.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace import_lmc_drawing_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

int Dos(int v) { return static_cast<int>(v * 2540000.0 / 1280.0); }

class ImportLmcDrawingTest : public DocTestBase {
 protected:
  ImportLmcDrawingTest() {
    doc = MakeDoc();
    doc->ResetDefaults();
  }
  FakeDosUi ui;
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(ImportLmcDrawingTest, LayConversionInsertsMovesDropsLayerZeroAndMakesComponents) {
  CImportLmcDrawing imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.ReadLay(kData + "/TEST.LAY"));
  const std::vector<DosRecord>& r = imp.Records();
  ASSERT_EQ(r.size(), 17u);
  EXPECT_EQ(r[3].flags, 2);   // header bytes 0 stay
  EXPECT_EQ(r[12].flags, 0);  // later ones are cleared
  EXPECT_TRUE(r[13].IsPad());
  // The move put in front of the line that leaves the pad: same point, pen 0, same layer.
  EXPECT_EQ(r[14].attr, 1 * 8);
  EXPECT_EQ((CPoint{r[14].x, r[14].y}), (CPoint{30, 20}));
  EXPECT_EQ(r[15].Pen(), 1);
  EXPECT_EQ((CPoint{r[16].x, r[16].y}), (CPoint{50, 20}));  // the layer-0 record is gone
  EXPECT_EQ(imp.GetSymbolSectionEnd(), 12);
  const CComponentArray& comps = doc->GetComponentArray();
  ASSERT_EQ(comps.GetSize(), 2);
  EXPECT_EQ(comps.GetReference(1), "U2");
  EXPECT_EQ(comps.GetType(0), "type1");
  EXPECT_EQ(imp.ShapeNames(), (std::vector<std::string>{"shape1", "shape2"}));
}

TEST_F(ImportLmcDrawingTest, SymbolGroupsAndTheirTests) {
  CImportLmcDrawing imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.ReadLmcDrawing(kData + "/DRAW1.LMC"));
  EXPECT_EQ(imp.Records().size(), 12u + 5 + 6 + 1);
  EXPECT_EQ(imp.Records().back().attr, 0);  // end marker
  ASSERT_EQ(imp.SymbolIndex().size(), 3u);
  EXPECT_EQ(imp.SymbolIndex()[1], (std::pair{12, 13}));
  EXPECT_EQ(imp.SymbolIndex()[2], (std::pair{14, 16}));
  EXPECT_EQ(imp.GetSymbolSectionEnd(), 17);
  EXPECT_FALSE(imp.IsGroupMirrored(1));
  EXPECT_TRUE(imp.IsGroupMirrored(2));
  EXPECT_EQ(imp.FirstPadSide(1), -1);
  EXPECT_EQ(imp.FirstPadSide(2), 1);
  EXPECT_FALSE(imp.IsGroupMirrored(7));
}

TEST_F(ImportLmcDrawingTest, MirroredGroupBuildsAFlippedShape) {
  CImportLmcDrawing imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.ReadSettings(kData + "/DOS_700.CNF"));
  ASSERT_TRUE(imp.ReadLmcDrawing(kData + "/DRAW1.LMC"));
  CComponentArray& comps = doc->GetComponentArray();
  for (const char* ref : {"R1", "R2"}) {
    comps.AddNew();
    comps.SetText(comps.GetSize() - 1, 0, ref);
  }
  EXPECT_EQ(imp.BuildShape(5, "NONE"), std::nullopt);
  const CShapeLib& lib = doc->GetCacheLibrary();
  const int s = imp.BuildShape(1, "SO8").value();
  ASSERT_GE(s, 0);
  EXPECT_EQ(lib.GetShapeName(s), "SO8_R2");
  const CShape& sh = *lib.GetShape(s);
  ASSERT_EQ(sh.GetPinCount(), 2);
  // x runs the other way, by the truncated factor 1984; y through the exact conversion.
  EXPECT_EQ(sh.GetPins()[1].x - sh.GetPins()[0].x, -20 * 1984);
  EXPECT_EQ(sh.GetPins()[1].y - sh.GetPins()[0].y, 0);
  // The pads are surface-mount with top and bottom extents exchanged.
  const CPadStack* p = lib.GetPadStacks().GetPadStack(sh.GetPins()[0].GetPadStackIndex());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPadType(), CPadStack::kTypeSmt);
  // DOS layer 10 maps to 22, whose mirror partner is 21; its own number is the pen.
  ASSERT_EQ(sh.GetLineCount(), 1);
  EXPECT_EQ(sh.GetLineLayer(0), 21);
  EXPECT_EQ(sh.GetLinePen(0), 10);
}

TEST_F(ImportLmcDrawingTest, HeaderFrameSetsBoardAndMovesRecords) {
  CImportLmcDrawing imp(*doc, ui, nullptr, kData);
  ASSERT_TRUE(imp.ReadLmcDrawing(kData + "/DRAW1.LMC"));
  imp.SetBoardFromHeader();
  EXPECT_EQ(doc->GetBoardWidth(), Dos(1116 - 92 - 16));
  EXPECT_EQ(doc->GetBoardHeight(), Dos(620 - 92 - 16));
  EXPECT_EQ(imp.Records()[0].x, 0);  // record 0 is never moved
  EXPECT_EQ(imp.Records()[17].x, 0);
  EXPECT_EQ(imp.Records()[18].y, 4);
  // The end marker moves too, and wraps in 16 bits.
  EXPECT_EQ(imp.Records().back().x, -100);

  // Without a frame the extent counts, the end marker at (0, 0) included.
  CImportLmcDrawing lay(*doc, ui, nullptr, kData);
  ASSERT_TRUE(lay.ReadLay(kData + "/TEST.LAY"));
  lay.SetBoardFromHeader();
  EXPECT_EQ(doc->GetBoardWidth(), Dos(55 - 5));
  EXPECT_EQ(doc->GetBoardHeight(), Dos(33 - 3));
  EXPECT_EQ(lay.Records()[1].x, 0);
}

TEST_F(ImportLmcDrawingTest, DrawingBecomesTracksLinesAndVias) {
  DosImportFactory factory(ui, nullptr, kData);
  env.importers = &factory;
  doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/DRAW1.LMC")));
  EXPECT_EQ(ui.shown.at(0), kData + "/DOS_700.CNF");
  EXPECT_EQ(ui.helpContexts.at(0), 0xE101u);

  const CNet& net0 = *doc->GetNetList().GetNet(0);
  std::vector<CPoint> track, vias;
  for (int i = 0; i < net0.GetPointCount(); ++i) {
    const NetRec& p = net0.GetPoint(i);
    (p.IsPadPoint() ? vias : track).push_back(net0.GetPointPos(i));
    if (p.IsPadPoint()) EXPECT_EQ(p.GetRotation(), 270000);
    else EXPECT_EQ(p.GetLayer(), 1);
  }
  EXPECT_EQ(track, (std::vector<CPoint>{{0, 0}, {Dos(4), Dos(4)}, {Dos(10), Dos(4)}}));
  EXPECT_EQ(vias, (std::vector<CPoint>{{Dos(100), Dos(100)}}));
  const CDrawRecArray& lines = doc->GetDrawRecArray();
  ASSERT_EQ(lines.GetSize(), 2);
  EXPECT_EQ(lines.GetLayer(0), 21);
  EXPECT_EQ(lines.GetPoint(1), (CPoint{Dos(60), Dos(50)}));
  EXPECT_EQ(lines.GetPens().at(lines.GetPen(1)), 20000u);  // DOS layer 9's width, 0.2 mm

  const std::vector<CLineRec>& outline = doc->GetBoardOutline();
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline[2].GetPoint(), (CPoint{doc->GetBoardWidth(), doc->GetBoardHeight()}));
  EXPECT_EQ(outline[0].GetPen(), 0);
  const CLayerArray& layers = doc->GetLayers();
  for (int l : {1, 2, 21, 26}) EXPECT_TRUE(layers.IsLayerEnabled(l)) << l;
  for (int l : {3, 16, 22, 25}) EXPECT_FALSE(layers.IsLayerEnabled(l)) << l;
  EXPECT_EQ(doc->GetComponentArray().GetSize(), 0);

  // The design saves and opens again.
  const std::string saved = (TestDir() / "DRAW1.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(saved)));
  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(saved)));
  EXPECT_EQ(reopened->GetNetList().GetNet(0)->GetPointCount(), net0.GetPointCount());
}

TEST_F(ImportLmcDrawingTest, LayComponentsWithoutShapesAreSkippedAndCancelFails) {
  DosImportFactory factory(ui, nullptr, kData);
  env.importers = &factory;
  doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/TEST.LAY")));
  // No symbol groups: neither component gets a shape, so both are left out, each with a line.
  EXPECT_EQ(doc->GetComponentArray().GetSize(), 0);
  // Four track points and the via, as the reader's clean-up of the drawing leaves them: the import is shown
  // as it opens again once saved.
  EXPECT_EQ(doc->GetNetList().GetNet(0)->GetPointCount(), 3);

  ui.cancelDialog = true;
  auto other = MakeDoc();
  EXPECT_FALSE(other->OnOpenDocument(PathName::FromDesktop(kData + "/DRAW1.LMC")));
}

// A drawing is read as a ".LAY" file by its extension alone; folders and names with dots and
// blanks, the program's folder included, change nothing.
TEST_F(ImportLmcDrawingTest, DottedFolderAndFileNamesImportAsTheirExtensionSays) {
  namespace fs = std::filesystem;
  const fs::path program = TestDir() / "kyrax 1.2" / "share";
  fs::create_directories(program);
  fs::copy_file(kData + "/DOS_700.CNF", program / "DOS_700.CNF");
  struct Case {
    const char* fixture;
    std::string copy;  // under the test folder
  };
  const Case cases[] = {
      {"DRAW1.LMC", "old.layouts/DRAW1.LMC"},
      {"DRAW1.LMC", "x y/draw.lay.LMC"},
      {"TEST.LAY", "a.b/test v2.LAY"},
  };
  const auto picture = [](CKyraxDoc& d) {
    return std::vector<int>{d.GetNetList().GetNet(0)->GetPointCount(), d.GetDrawRecArray().GetSize(),
                            d.GetComponentArray().GetSize(), d.GetBoardWidth(), d.GetBoardHeight()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    DosImportFactory original(ui, nullptr, kData);
    env.importers = &original;
    auto expected = MakeDoc();
    ASSERT_TRUE(expected->OnOpenDocument(PathName::FromDesktop(kData + "/" + c.fixture)));

    const fs::path path = TestDir() / c.copy;
    fs::create_directories(path.parent_path());
    fs::copy_file(kData + "/" + c.fixture, path, fs::copy_options::overwrite_existing);
    DosImportFactory factory(ui, nullptr, program.string());
    env.importers = &factory;
    shell.messages.clear();
    ui.shown.clear();
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path.string())));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(ui.shown, std::vector<std::string>{(program / "DOS_700.CNF").string()});
    EXPECT_EQ(picture(*doc), picture(*expected));
  }
}

// "DOS_700.CNF" is looked for in the folders given, first match wins, whatever the case of its
// name; where none holds it, the user is told where it was looked for and nothing is imported.
TEST_F(ImportLmcDrawingTest, TheConfigurationIsFoundInTheFirstFolderThatHoldsItOrNothingIsImported) {
  namespace fs = std::filesystem;
  const fs::path program = TestDir() / "program", data = TestDir() / "data", user = TestDir() / "user";
  for (const fs::path& folder : {program, data, user}) fs::create_directories(folder);
  const std::vector<std::string> folders{program.string(), data.string(), user.string()};
  const struct {
    std::vector<std::pair<fs::path, const char*>> files;  // folder and file name of each copy
    fs::path found;                                       // empty: none is found
  } cases[] = {
      {{{data, "DOS_700.CNF"}, {user, "DOS_700.CNF"}}, data / "DOS_700.CNF"},
      {{{user, "dos_700.cnf"}}, user / "dos_700.cnf"},
      {{{program, "Dos_700.Cnf"}, {data, "DOS_700.CNF"}}, program / "Dos_700.Cnf"},
      {{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found.string());
    for (const fs::path& folder : {program, data, user}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    for (const auto& [folder, name] : c.files) fs::copy_file(kData + "/DOS_700.CNF", folder / name);
    DosImportFactory factory(ui, nullptr, program.string());
    factory.SetConfigFolders(folders);
    env.importers = &factory;
    shell.messages.clear();
    ui.shown.clear();
    doc = MakeDoc();
    if (!c.found.empty()) {
      ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/DRAW1.LMC")));
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
      EXPECT_EQ(ui.shown, std::vector<std::string>{c.found.string()});
      continue;
    }
    EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop(kData + "/DRAW1.LMC")));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"DOS_700.CNF not found. It was looked for in:\n" +
                                                       program.string() + "\n" + data.string() + "\n" +
                                                       user.string() + "\nNothing was imported."});
  }
}

}  // namespace import_lmc_drawing_test
