// A group holds one shape of a name: adding under a taken name is refused, and copying under one answers the shape
// there. The group keeps the rule itself, whoever calls, and the typed answers of AddShape and CopyShape make each
// caller say what it does with a refusal. Every place of the program that adds or copies a shape is walked here
// with its name taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/DocFixture.h"
#include "dialogs/ShapeLibBrowser.h"
#include "edit/ComponentTool.h"
#include "edit/EditDialogs.h"
#include "io/dxf/ImportDxfToShape.h"
#include "io/legacy/DosImportFactory.h"
#include "io/legacy/DosImportFakes.h"
#include "io/legacy/ImportLmc.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/ImportTemplate.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/ComponentOpsFixture.h"
#include "model/LayerArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Text.h"

namespace shape_lib_callers_test {

namespace fs = std::filesystem;

const std::string kLegacy = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

// Each name once in the group, and found where it stands (through the name index once there are enough shapes).
void ExpectNamesOnce(const CShapeLib& lib) {
  std::set<std::string> names;
  for (int s = 0; s < lib.GetShapeCount(); ++s) {
    EXPECT_TRUE(names.insert(MakeLower1252(lib.GetShapeName(s))).second) << lib.GetName() << ": " << lib.GetShapeName(s);
    EXPECT_EQ(lib.FindShape(lib.GetShapeName(s)), s) << lib.GetShapeName(s);
  }
}

// Shapes enough that the group looks names up through its index.
void AddFiller(CShapeLib& lib) {
  for (int k = 0; k < 20; ++k) EXPECT_TRUE(lib.AddShape("FILL" + std::to_string(k)));
}

// A two-pin shape of that name; its first pin on padstack first.
int AddTwoPins(CShapeLib& lib, const std::string& name, int first) {
  const int s = lib.AddShape(name).value();
  lib.AddShapePad(s, 0, 0, static_cast<uint16_t>(first), 0);
  lib.AddShapePad(s, 254000, 0, 1, 0);
  lib.UpdateShapeRect(s);
  return s;
}

class Host : public ShapeBrowserHost {
 public:
  std::vector<std::string> newNames;  // typed into New Shape, in turn
  int copyTarget = 0;
  std::unique_ptr<CShapeLib> held;
  bool InputName(std::string&) override { return false; }
  bool NewShape(std::string& name, const std::function<bool(const std::string&)>&) override {
    if (newNames.empty()) return false;
    name = newNames.front();
    newNames.erase(newNames.begin());
    return true;
  }
  int PickCopyTarget(const std::vector<std::string>&, int) override { return copyTarget; }
  bool IsEditingShape() const override { return held != nullptr; }
  void HoldForEditing(std::unique_ptr<CShapeLib> copy) override { held = std::move(copy); }
};

class ShapeLibCallers : public DocTestBase {
 public:
  CShapeLib& Cache() { return doc->GetCacheLibrary(); }

  // --- One walk per source file ---

  // Replace Pads gives the part a shape of its own under its shape's name and its reference, whoever has that
  // name: a shape no part uses that is the part's new shape already is taken up again, else the next free name.
  void ReplacePad() {
    using compops::Design;
    struct Case {
      const char* what;
      std::function<void(Design&, int r1, int r2)> before;
      const char* own;  // the name of R1's shape afterwards
    };
    const auto addCopy = [](Design& d, const std::string& name, int firstPad) {
      const int s = d.doc.cache.AddShape(name).value();
      *d.doc.cache.GetShape(s) = *d.doc.cache.GetShape(d.shape);
      d.doc.cache.GetShape(s)->SetName(name);
      d.doc.cache.GetShape(s)->SetPadStackIndex(0, firstPad);
    };
    const Case cases[] = {
        {"left behind, the same", [&](Design& d, int, int) { addCopy(d, "R0805_R1", d.stacks.npth); }, "R0805_R1"},
        {"left behind, another pad",
         [&](Design& d, int, int) {
           addCopy(d, "R0805_R1", d.stacks.smd);
           addCopy(d, "r0805_r1_2", d.stacks.tht);
         },
         "R0805_R1_3"},
        {"another part's, the same",
         [&](Design& d, int, int r2) {
           addCopy(d, "R0805_R1", d.stacks.npth);
           d.list.ReplaceShape(r2, d.doc.cache.FindShape("R0805_R1"));
         },
         "R0805_R1_2"},
        {"R1 deleted after Replace Pads, a new R1",
         [&](Design& d, int r1, int) {
           ASSERT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
           d.list.SelectAll(false);
           d.list.Select(r1, true);
           d.list.DeleteSelected();
           d.Place("R1", 0, 0, {d.gnd, d.vcc});
         },
         "R0805_R1"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Design d;
      AddFiller(d.doc.cache);
      int r1 = d.Place("R1", 0, 0, {d.gnd, d.vcc});
      int r2 = d.Place("R2", 2000000, 0, {d.gnd, d.vcc});
      d.doc.cache.GetPadStacks().SetDefaultPadStack(2, d.stacks.npth);
      d.doc.curLayer = 1;
      d.doc.SyncPadStacks();
      c.before(d, r1, r2);
      for (int n = 0; n < d.list.GetSize(); ++n) (d.list.GetReference(n) == "R1" ? r1 : r2) = n;
      d.doc.SyncPadStacks();
      d.list.RebuildNetPins();
      std::vector<CShape> shapes;
      for (int s = 0; s < d.doc.cache.GetShapeCount(); ++s) shapes.push_back(*d.doc.cache.GetShape(s));
      const int r2Shape = d.list.GetShapeIndex(r2);

      ASSERT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
      EXPECT_EQ(d.list.GetShapeName(r1), c.own);
      EXPECT_TRUE(d.list.GetComponent(r1)->TestFlag(CComponent::kFlagShapeModified));
      EXPECT_EQ(d.list.GetPadStack(r1, 0), d.stacks.npth);
      EXPECT_EQ(d.Pin(r1, 0)->padStack, d.stacks.npth);
      // What stood there stays as it was; R2 keeps its shape.
      for (size_t s = 0; s < shapes.size(); ++s) {
        EXPECT_EQ(d.doc.cache.GetShape(static_cast<int>(s))->GetPins(), shapes[s].GetPins()) << shapes[s].GetName();
      }
      EXPECT_EQ(d.list.GetShapeIndex(r2), r2Shape);
      ExpectNamesOnce(d.doc.cache);

      // The second pad changes R1's own shape, and only that.
      d.doc.SyncPadStacks();
      ASSERT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 1)));
      EXPECT_EQ(d.list.GetShapeName(r1), c.own);
      EXPECT_EQ(d.list.GetPadStack(r1, 1), d.stacks.npth);
      EXPECT_NE(d.list.GetPadStack(r2, 1), d.stacks.npth);
    }

    // A part that shares the shape it was given as its own (a copy of the part, Replace Shape onto it) is given
    // one of its own again: the other part keeps its pads.
    Design d;
    const int r1 = d.Place("R1", 0, 0, {d.gnd, d.vcc});
    const int r2 = d.Place("R2", 2000000, 0, {d.gnd, d.vcc});
    d.doc.cache.GetPadStacks().SetDefaultPadStack(2, d.stacks.npth);
    d.doc.curLayer = 1;
    d.doc.SyncPadStacks();
    ASSERT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 0)));
    d.list.ReplaceShape(r2, d.list.GetShapeIndex(r1));
    d.list.SetFlags(r2, CComponent::kFlagShapeModified, true);
    d.list.RebuildNetPins();
    d.doc.SyncPadStacks();
    ASSERT_TRUE(d.list.ReplacePad(r1, d.list.GetPadPos(r1, 1)));
    EXPECT_EQ(d.list.GetShapeName(r1), "R0805_R1_R1");
    EXPECT_EQ(d.list.GetShapeName(r2), "R0805_R1");
    EXPECT_NE(d.list.GetPadStack(r2, 1), d.stacks.npth);
  }

  // Copying under a taken name answers the shape there and copies nothing, from a group or from the library file.
  void CopyShape() {
    CShapeLibArray libs;
    auto theirs = std::make_unique<CShapeLib>("Parts");
    const int three = AddTwoPins(*theirs, "res", 1);
    theirs->AddShapePad(three, 508000, 0, 1, 0);
    const CShapeLib& parts = *theirs;
    libs.AddLibrary(std::move(theirs));
    AddFiller(Cache());
    const int res = Cache().FindShape("RES");
    const int shapes = Cache().GetShapeCount();
    const int pins = Cache().GetPinCount(res);
    EXPECT_EQ(Cache().CopyShape(parts, three, ""), res);
    EXPECT_EQ(Cache().CopyShape(parts, three, "Res"), res);
    EXPECT_EQ(Cache().CopyShapeFromLibraries(libs, "res").index, res);
    EXPECT_EQ(Cache().GetShapeCount(), shapes);
    EXPECT_EQ(Cache().GetPinCount(res), pins);
    ExpectNamesOnce(Cache());
  }

  // A shape chosen in a group for a new part or for Replace Shape: the design's shape of that name.
  void ShapeIntoCache() {
    CShapeLib parts("Parts");
    AddTwoPins(parts, "res", 1);
    const int shapes = Cache().GetShapeCount();
    ShapeChoice choice;
    choice.library = &parts;
    choice.shape = "RES";
    EXPECT_EQ(ComponentTool::ShapeIntoCache(*doc, choice), Cache().FindShape("RES"));
    EXPECT_EQ(Cache().GetShapeCount(), shapes);
  }

  // A design pasted into one that has its shapes: its parts stand on the shapes there.
  void Paste() {
    const int shapes = Cache().GetShapeCount();
    const int parts = doc->m_pComponents->GetSize();
    ASSERT_TRUE(doc->PasteDesignBytes(doc->StoreDesign()));
    EXPECT_EQ(Cache().GetShapeCount(), shapes);
    ASSERT_EQ(doc->m_pComponents->GetSize(), 2 * parts);
    for (int n = 0; n < parts; ++n)
      EXPECT_EQ(doc->m_pComponents->GetShapeIndex(parts + n), doc->m_pComponents->GetShapeIndex(n));
    ExpectNamesOnce(Cache());
  }

  // The shape browser: the chosen shape into the design, a new shape, a copy into another group.
  void Browser() {
    CShapeLibArray libs;
    auto group = std::make_unique<CShapeLib>("Parts");
    ASSERT_TRUE(group->CopyShape(Cache(), Cache().FindShape("RES"), ""));
    libs.AddLibrary(std::move(group));
    libs.SetGroupPosition(1);
    Host host;
    CEditShapeLibDlg dlg(*doc, libs, host);
    dlg.OnShowWindow();
    dlg.OnGroupSelected(1);
    ASSERT_EQ(dlg.GetCurrentGroup(), libs.GetLibrary(0));
    const auto row = [&](const std::string& name) {
      for (size_t i = 0; i < dlg.m_shapes.items.size(); ++i)
        if (dlg.m_shapes.items[i] == name) return static_cast<int>(i);
      return -1;
    };
    const int shapes = Cache().GetShapeCount();
    dlg.OnShapeSelected(row("RES"));
    EXPECT_EQ(dlg.TakeChosenShapeIntoCache(), Cache().FindShape("RES"));
    EXPECT_EQ(Cache().GetShapeCount(), shapes);

    host.newNames = {"res"};
    EXPECT_EQ(dlg.OnShapeNew(), CEditShapeLibDlg::kStay);
    EXPECT_EQ(host.held, nullptr);
    EXPECT_EQ(libs.GetLibrary(0)->GetShapeCount(), 1);

    // Copy into the Cache (the first target): "RES" is there, so "COPY OF RES"; then that is there too.
    dlg.OnShapeSelected(row("RES"));
    host.copyTarget = 0;
    dlg.OnShapeCopy();
    EXPECT_GE(Cache().FindShape("COPY OF RES"), 0);
    EXPECT_EQ(Cache().GetShapeCount(), shapes + 1);
    dlg.OnShapeCopy();
    EXPECT_EQ(Cache().GetShapeCount(), shapes + 1);
    ExpectNamesOnce(Cache());
    ExpectNamesOnce(*libs.GetLibrary(0));
  }

  // A template's shapes join the design's only under names it lacks.
  void Template() {
    const fs::path path = TestDir() / "T.PCB";
    const std::vector<uint8_t> bytes = doc->StoreDesign();
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    const int shapes = Cache().GetShapeCount();
    CImportTemplate dlg(doc.get(), path.string());
    dlg.OnInitDialog();
    dlg.m_bAllData = dlg.m_bAllDefinitions = false;
    dlg.OnAllData();
    dlg.OnAllDefinitions();
    dlg.m_bShapes = true;
    ASSERT_EQ(dlg.OnOK(), CImportTemplate::End::kOk);
    EXPECT_EQ(Cache().GetShapeCount(), shapes);
    ExpectNamesOnce(Cache());
  }

  // A netlist's part takes the design's shape of its name before the library file's.
  void Netlist() {
    CShapeLibArray libs;
    auto parts = std::make_unique<CShapeLib>("Parts");
    AddTwoPins(*parts, "RES", 1);
    libs.AddLibrary(std::move(parts));
    CImportNetlist imp(&libs);
    imp.SetDocument(doc.get());
    const int shapes = Cache().GetShapeCount();
    EXPECT_EQ(imp.FindOrCopyShape("res").index, std::optional<int>(Cache().FindShape("RES")));
    EXPECT_EQ(Cache().GetShapeCount(), shapes);
  }

  // A DOS project of two parts of one reference and one shape: each is built, under a name of its own, whether
  // every part builds its own shape or the shape comes from the design or the library file.
  void DosDrawing() {
    const fs::path folder = TestDir() / "dos";
    fs::create_directories(folder);
    for (const char* f : {"PROJ.PLY", "PROJ.CNF"}) fs::copy_file(fs::path(kLegacy) / f, folder / f);
    WriteText(folder / "PROJ.CMP", "RESISTOR            R1                  RES400  \r\n"
                                   "RESISTOR            R1                  RES400  \r\n");
    CShapeLibArray libs;
    auto file = std::make_unique<CShapeLib>("Parts");
    ASSERT_GE(file->CopyShape(Cache(), Cache().FindShape("RES"), "RES400"), 0);
    libs.AddLibrary(std::move(file));
    struct Case {
      bool ownShapes;
      const CShapeLibArray* libraries;
      std::vector<std::string> names;
    } cases[] = {
        {true, nullptr, {"RES400_R1", "RES400_R1_2"}},
        {false, nullptr, {"RES400_R1", "RES400_R1_2"}},
        {false, &libs, {"RES400", "RES400"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.ownShapes ? "own shapes" : c.libraries ? "library file" : "built");
      FakeDosUi ui;
      ui.edit = [&c](CDlgImportKyraxLayerMap& dlg) { dlg.libraryCheck = c.ownShapes ? 1 : 0; };
      DosImportFactory factory(ui, c.libraries, kLegacy);
      env.importers = &factory;
      auto dos = MakeDoc();
      shell.messages.clear();
      ASSERT_TRUE(dos->OnOpenDocument(PathName::FromDesktop((folder / "PROJ.PLY").string())));
      const CComponentArray& comps = dos->GetComponentArray();
      ASSERT_EQ(comps.GetSize(), 2);
      EXPECT_EQ(comps.GetShapeName(0), c.names[0]);
      EXPECT_EQ(comps.GetShapeName(1), c.names[1]);
      for (const std::string& m : MessageTexts()) EXPECT_EQ(m.find("could not be built"), std::string::npos) << m;
      ExpectNamesOnce(dos->GetCacheLibrary());
      env.importers = nullptr;
    }
  }

  // Symbol files of one title for one group: the user says which stays.
  void DosSymbols() {
    // Read in path order: the first holds SYM_A's symbol, the second SYM_B's.
    const fs::path first = TestDir() / "a" / "SYM_A.BNK", second = TestDir() / "b" / "SYM_A.BNK";
    for (const fs::path& p : {first, second}) fs::create_directories(p.parent_path());
    fs::copy_file(kLegacy + "/BNK/SYM_A.BNK", first);
    fs::copy_file(kLegacy + "/BNK/SYM_B.BNK", second);
    CShapeLibArray libs;
    libs.LoadFile((TestDir() / "USER.SHP").string());
    FakeDosUi ui;
    CImportLmc imp(ui);
    imp.bnkFolder = kLegacy + "/BNK";
    ui.files.push_back({second.string(), first.string()});
    shell.answers = {IDNO};
    libs.ImportDosBnk(imp, kLegacy + "/DOS_700.CNF", "/ignored/");
    ASSERT_EQ(libs.GetLibraryCount(), 1);
    const CShapeLib& lib = *libs.GetLibrary(0);
    ASSERT_EQ(lib.GetShapeCount(), 1);
    EXPECT_EQ(lib.GetShape(0)->GetLineCount(), 4);  // SYM_A's outline, not SYM_B's
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_NE(shell.messages[0].text.find("SYM_A"), std::string::npos) << shell.messages[0].text;
  }

  // A drawing imported under a name the group holds: asked, and on No nothing changes.
  void Dxf() {
    CShapeLibArray libs;
    libs.LoadFile((TestDir() / "USER.SHP").string());
    auto group = std::make_unique<CShapeLib>("Alpha");
    AddTwoPins(*group, "MYSW3", 1);
    libs.AddLibrary(std::move(group));
    CImportDxfToShapeDlg dlg;
    dlg.fileName = std::string(KYRAX_TEST_DATA_DIR) + "/dxf/line.dxf";
    dlg.libraryName = "Alpha";
    dlg.shapeName = "mysw3";
    dlg.layerText = "21";
    shell.answers = {IDNO};
    EXPECT_FALSE(dlg.OnOK(libs));
    EXPECT_TRUE(dlg.NameTaken());
    const CShapeLib& lib = *libs.FindLibrary("Alpha");
    ASSERT_EQ(lib.GetShapeCount(), 1);
    EXPECT_EQ(lib.GetPinCount(0), 2);
  }

  // The starter library's generator stops at a second footprint of a name; what it made has each name once.
  void StarterLibrary() {
    CShapeLibArray libs;
    ASSERT_TRUE(libs.LoadFile(std::string(KYRAX_SOURCE_DATA_DIR) + "/" + kStarterLibraryFile));
    ASSERT_GT(libs.GetLibraryCount(), 0);
    for (int l = 0; l < libs.GetLibraryCount(); ++l) ExpectNamesOnce(*libs.GetLibrary(l));
  }

  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(ShapeLibCallers, EveryPlaceThatAddsOrCopiesAShapeCopesWithItsNameTaken) {
  struct Walk {
    const char* place;
    void (ShapeLibCallers::*walk)();
  };
  const Walk walks[] = {
      {"Replace Pads", &ShapeLibCallers::ReplacePad},
      {"a shape copied from a group or the library file", &ShapeLibCallers::CopyShape},
      {"the component tool's shape", &ShapeLibCallers::ShapeIntoCache},
      {"a design pasted", &ShapeLibCallers::Paste},
      {"the shape browser", &ShapeLibCallers::Browser},
      {"a template's shapes", &ShapeLibCallers::Template},
      {"a netlist's parts", &ShapeLibCallers::Netlist},
      {"a DOS drawing", &ShapeLibCallers::DosDrawing},
      {"DOS symbols", &ShapeLibCallers::DosSymbols},
      {"a DXF drawing as a shape", &ShapeLibCallers::Dxf},
      {"the starter library's generator", &ShapeLibCallers::StarterLibrary},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.place);
    // Each walk on the design as opened.
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    shell.messages.clear();
    (this->*w.walk)();
  }
}

}  // namespace shape_lib_callers_test
