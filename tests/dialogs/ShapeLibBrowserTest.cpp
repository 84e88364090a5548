// Shape library browser: the group and shape lists in each mode, the filter, the group and shape
// commands and what they do to the library set and the design.
#include "dialogs/ShapeLibBrowser.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

#include "TempDir.h"
#include "document/DocFixture.h"
#include "io/dxf/ImportDxfToShape.h"
#include "model/LayerArray.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/RecordingDC.h"
#include "platform/Text.h"

namespace shape_lib_browser_test {


class ScriptedBrowserHost : public ShapeBrowserHost {
 public:
  std::deque<std::optional<std::string>> names;  // answers of the name inputs; nullopt: Cancel
  std::vector<std::string> presets;
  int copyTarget = -1;
  bool editing = false;
  std::unique_ptr<CShapeLib> held;

  bool InputName(std::string& text) override { return Answer(text); }
  // As the New Shape window does: a taken name is refused there, and the next answer typed.
  bool NewShape(std::string& name, const std::function<bool(const std::string&)>& taken) override {
    while (Answer(name)) {
      if (!taken || !taken(MakeUpper1252(name))) return true;
      ++refusedNames;
    }
    return false;
  }
  int refusedNames = 0;
  int PickCopyTarget(const std::vector<std::string>&, int) override { return copyTarget; }
  bool IsEditingShape() const override { return editing; }
  void HoldForEditing(std::unique_ptr<CShapeLib> copy) override { held = std::move(copy); }

 private:
  bool Answer(std::string& text) {
    presets.push_back(text);
    if (names.empty() || !names.front()) {
      if (!names.empty()) names.pop_front();
      return false;
    }
    text = *names.front();
    names.pop_front();
    return true;
  }
};

class ShapeLibBrowserTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    doc->MarkSaved();
    for (const char* name : {"SMD", "THT"}) {
      auto lib = std::make_unique<CShapeLib>(name);
      for (const char* shape : {"SOIC8", "DIP8"}) {
        const int s = lib->AddShape(std::string(shape) + "_" + name).value();
        lib->AddShapePad(s, 0, 0, 0, 0);
        lib->AddShapePad(s, 100000, 0, 0, 0);
        lib->UpdateShapeRect(s);
      }
      libs.AddLibrary(std::move(lib));
    }
  }
  std::unique_ptr<CEditShapeLibDlg> Open(bool edit, bool replace) {
    auto dlg = std::make_unique<CEditShapeLibDlg>(*doc, libs, host);
    dlg->m_bEditFlag = edit;
    dlg->m_bReplaceFlag = replace;
    dlg->OnShowWindow();
    return dlg;
  }
  // Copy to Cache, in the browser opened to edit, of the first shape of the one library given; the number of
  // messages said before it.
  size_t CopyToCacheFrom(std::unique_ptr<CShapeLib> lib) {
    CShapeLibArray set;
    set.AddLibrary(std::move(lib));
    set.SetGroupPosition(1);
    CEditShapeLibDlg dlg(*doc, set, host);
    dlg.m_bEditFlag = true;
    dlg.OnShowWindow();
    dlg.OnShapeSelected(0);
    const size_t before = shell.messages.size();
    dlg.OnCopyToCache();
    return before;
  }

  std::unique_ptr<CKyraxDoc> doc;
  CShapeLibArray libs;
  ScriptedBrowserHost host;
};

TEST_F(ShapeLibBrowserTest, GroupsStartWithCacheAndAStoredPositionIsClamped) {
  libs.SetGroupPosition(9);
  auto dlg = Open(false, false);
  EXPECT_EQ(dlg->m_groups.items, (std::vector<std::string>{"Cache", "SMD", "THT"}));
  EXPECT_EQ(dlg->m_groups.sel, 2);
  EXPECT_EQ(dlg->GetCurrentGroup(), libs.GetLibrary(1));
  EXPECT_EQ(dlg->m_shapes.items, (std::vector<std::string>{"SOIC8_THT", "DIP8_THT"}));
  EXPECT_EQ(dlg->m_strCaption, "Get Shape");
  for (bool e : dlg->m_bEnabled) EXPECT_FALSE(e);
  // Add mode wants a reference and a type.
  dlg->m_strReference.clear();
  CEditShapeLibDlg::Missing missing;
  EXPECT_EQ(dlg->OnOK(&missing), CEditShapeLibDlg::kStay);
  EXPECT_EQ(missing, CEditShapeLibDlg::Missing::kReference);
  dlg->m_strReference = "U1";
  dlg->m_strType = "LM358";
  EXPECT_EQ(dlg->OnOK(&missing), CEditShapeLibDlg::kOk);
  EXPECT_EQ(libs.GetGroupPosition(), 2);
}

TEST_F(ShapeLibBrowserTest, FilterNarrowsGroupsAndShapesAndIsRemembered) {
  libs.SetGroupPosition(1);
  auto dlg = Open(false, false);
  dlg->OnFilterEdited("NOTHING");
  EXPECT_TRUE(dlg->m_bUseFilterEnabled);
  dlg->OnUseFilterClicked(true);
  EXPECT_TRUE(dlg->m_groups.items.empty());
  EXPECT_TRUE(dlg->m_shapes.items.empty());
  dlg->OnUseFilterClicked(false);
  EXPECT_EQ(dlg->m_groups.items.size(), 3u);
  EXPECT_EQ(dlg->m_groups.sel, 1);

  // A match in both libraries: the last matching group ends current; its first match selected.
  dlg->OnFilterEdited(" DIP ");
  dlg->OnUseFilterClicked(true);
  EXPECT_EQ(dlg->m_strFilter, "DIP");
  EXPECT_EQ(dlg->m_groups.items, (std::vector<std::string>{"SMD", "THT"}));
  EXPECT_EQ(dlg->m_shapes.items, (std::vector<std::string>{"DIP8_THT"}));
  EXPECT_EQ(dlg->m_shapes.sel, 0);
  // Off again: the group and shape picked in the filtered view stay picked.
  dlg->OnUseFilterClicked(false);
  EXPECT_EQ(dlg->m_groups.sel, 2);
  EXPECT_EQ(dlg->m_shapes.Text(), "DIP8_THT");
  dlg->m_strReference = "U1";
  dlg->m_strType = "X";
  ASSERT_EQ(dlg->OnOK(), CEditShapeLibDlg::kOk);
  EXPECT_EQ(libs.GetFilterHistory(), (std::vector<std::string>{"DIP", "NOTHING"}));
}

// Add and replace mode on the same Cache: replace asks for no reference or type, takes OK without
// them, and hides the shapes that components' own copies carry (name_reference).
TEST_F(ShapeLibBrowserTest, AddAndReplaceModesDifferInReferenceTypeAndCacheShapes) {
  CShapeLib& cache = doc->GetCacheLibrary();
  EXPECT_TRUE(cache.AddShape("SOIC8_U3"));
  EXPECT_TRUE(cache.AddShape("SOIC8_R1"));
  struct Mode {
    bool replace;
    bool refTypeEnabled;
    int okWithoutReference;
    bool showsR1Copy;
  } modes[] = {{false, true, CEditShapeLibDlg::kStay, true}, {true, false, CEditShapeLibDlg::kOk, false}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.replace ? "replace" : "add");
    libs.SetGroupPosition(0);
    auto dlg = Open(false, m.replace);
    EXPECT_EQ(dlg->m_strCaption, "Get Shape");
    EXPECT_EQ(dlg->m_bRefTypeEnabled, m.refTypeEnabled);
    // R1 is a component of the design; U3 is not.
    const auto count = [&](const char* name) {
      return std::count(dlg->m_shapes.items.begin(), dlg->m_shapes.items.end(), name);
    };
    EXPECT_EQ(count("SOIC8_R1"), m.showsR1Copy ? 1 : 0);
    EXPECT_EQ(count("SOIC8_U3"), 1);
    dlg->OnShapeSelected(static_cast<int>(
        std::find(dlg->m_shapes.items.begin(), dlg->m_shapes.items.end(), "SOIC8_U3") - dlg->m_shapes.items.begin()));
    dlg->m_strReference.clear();
    dlg->m_strType.clear();
    CEditShapeLibDlg::Missing missing;
    EXPECT_EQ(dlg->OnOK(&missing), m.okWithoutReference);
    EXPECT_EQ(missing, m.replace ? CEditShapeLibDlg::Missing::kNone : CEditShapeLibDlg::Missing::kReference);
    if (m.replace) {
      EXPECT_EQ(cache.GetShapeName(dlg->TakeChosenShapeIntoCache().value()), "SOIC8_U3");
    }
  }
}

TEST_F(ShapeLibBrowserTest, AddModeSuggestsTheNextReferenceAndTheKnownTypes) {
  CComponentArray& comps = doc->GetComponentArray();
  const int res = comps.GetShapeIndex(0);
  ASSERT_EQ(comps.AddFromNetlist("22k", "R7", res, 0, 0, 0, 0), 1);
  ASSERT_EQ(comps.AddFromNetlist("10K", "R3", res, 0, 0, 0, 0), 1);
  libs.SetGroupPosition(0);
  auto dlg = Open(false, false);
  dlg->OnShapeSelected(
      static_cast<int>(std::find(dlg->m_shapes.items.begin(), dlg->m_shapes.items.end(), comps.GetShapeName(0)) -
                       dlg->m_shapes.items.begin()));
  EXPECT_EQ(dlg->m_strReference, "R8");
  EXPECT_EQ(dlg->m_typeItems, (std::vector<std::string>{"10k", "22k"}));
  EXPECT_EQ(dlg->m_strType, "10k");
}

TEST_F(ShapeLibBrowserTest, TheChosenLibraryShapeIsCopiedIntoTheCacheOnce) {
  libs.SetGroupPosition(1);
  auto dlg = Open(false, true);
  dlg->OnShapeSelected(1);
  CShapeLib& cache = doc->GetCacheLibrary();
  const int shapes = cache.GetShapeCount();
  const int i = dlg->TakeChosenShapeIntoCache().value();
  ASSERT_GE(i, 0);
  EXPECT_EQ(cache.GetShapeName(i), "DIP8_SMD");
  EXPECT_EQ(cache.GetShapeCount(), shapes + 1);
  EXPECT_EQ(dlg->TakeChosenShapeIntoCache(), i);  // already there: the same shape
  EXPECT_EQ(cache.GetShapeCount(), shapes + 1);
  // A shape of the Cache itself is taken as it is.
  dlg->OnGroupSelected(0);
  dlg->OnShapeSelected(0);
  EXPECT_EQ(dlg->TakeChosenShapeIntoCache(), cache.FindShape(dlg->GetShapeName()));
  EXPECT_EQ(cache.GetShapeCount(), shapes + 1);
}

// The Cache's copy is named after the design's whole name: a dot in it is part of it, "amp.rev2" is no "amp".
TEST_F(ShapeLibBrowserTest, TheCachesCopyIsNamedAfterTheDesignsWholeName) {
  libs.SetGroupPosition(0);
  doc->SetPathName(PathName::FromDesktop("/boards/amp.rev2.PCB"), false);
  auto dlg = Open(true, false);
  dlg->OnGroupCopy();
  EXPECT_EQ(libs.GetLibraryName(2), "CACHE OF AMP.REV2");
}

TEST_F(ShapeLibBrowserTest, GroupCommandsCopyRenameMoveAndDelete) {
  libs.SetGroupPosition(0);
  doc->SetPathName(PathName::FromDesktop("/boards/board1.PCB"), false);
  auto dlg = Open(true, false);
  EXPECT_EQ(dlg->m_strCaption, "Shape Library");
  EXPECT_FALSE(dlg->m_bEnabled[CEditShapeLibDlg::kGroupDelete]);
  EXPECT_FALSE(dlg->m_bEnabled[CEditShapeLibDlg::kShapeNew]);
  dlg->OnGroupCopy();
  dlg->OnGroupSelected(0);
  dlg->OnGroupCopy();
  EXPECT_EQ(libs.GetLibraryName(2), "CACHE OF BOARD1");
  EXPECT_EQ(libs.GetLibraryName(3), "CACHE OF BOARD1 (2)");  // a twin could never be chosen
  // The copy keeps the shapes' padstacks only.
  const CPadStackArray& copied = libs.GetLibrary(2)->GetPadStacks();
  for (int s = 0; s < copied.GetCount(); ++s) EXPECT_FALSE(copied.IsVia(s)) << s;
  EXPECT_EQ(dlg->m_groups.sel, 4);

  // New group: the name is taken in capitals; a name in the list is refused.
  host.names = {std::string("parts"), std::string("smd")};
  dlg->OnGroupNew();
  EXPECT_EQ(libs.GetLibraryName(4), "PARTS");
  dlg->OnGroupNew();
  EXPECT_EQ(libs.GetLibraryCount(), 5);
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back().text, "Name Exists");

  // Up and down.
  dlg->OnGroupSelected(2);  // THT
  dlg->OnGroupUp();
  EXPECT_EQ(libs.GetLibraryName(0), "THT");
  EXPECT_EQ(dlg->m_groups.sel, 1);
  dlg->OnGroupDown();
  EXPECT_EQ(libs.GetLibraryName(1), "THT");

  // Delete asks; Cancel keeps the group.
  dlg->OnGroupSelected(5);
  shell.answers = {IDCANCEL};
  dlg->OnGroupDelete();
  EXPECT_EQ(libs.GetLibraryCount(), 5);
  shell.answers = {IDOK};
  dlg->OnGroupDelete();
  EXPECT_EQ(libs.GetLibraryCount(), 4);
}

// The name of a group an open shape editor holds stays its own even while the set lacks the group (a reload from a
// file saved before the group was made): a group renamed or made under it would be overwritten by the editor's copy.
TEST_F(ShapeLibBrowserTest, TheHeldGroupsNameIsTakenEvenWhileTheSetLacksIt) {
  libs.SetGroupPosition(0);
  libs.HoldLibrary("MY PARTS", "SHAPES - MY PARTS - SW3");
  auto dlg = Open(true, false);
  host.names = {std::string("my parts"), std::string("My Parts")};
  dlg->OnGroupSelected(1);
  const std::string before = libs.GetLibraryName(0);
  dlg->OnGroupRename();
  EXPECT_EQ(libs.GetLibraryName(0), before);
  const int groups = libs.GetLibraryCount();
  dlg->OnGroupNew();
  EXPECT_EQ(libs.GetLibraryCount(), groups);
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(shell.messages.back().text, "Name Exists");
}

TEST_F(ShapeLibBrowserTest, DeletingTheOnlyLibraryLeavesTheCacheSelected) {
  libs.RemoveLibrary(1);
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  ASSERT_EQ(dlg->m_groups.sel, 1);
  dlg->OnGroupDelete();  // the scripted shell answers OK
  EXPECT_EQ(libs.GetLibraryCount(), 0);
  EXPECT_EQ(dlg->m_groups.items, (std::vector<std::string>{"Cache"}));
  EXPECT_EQ(dlg->m_groups.sel, 0);
  EXPECT_EQ(dlg->GetCurrentGroup(), &doc->GetCacheLibrary());
}

TEST_F(ShapeLibBrowserTest, ShapeCommandsHandTheFrameACopyToEdit) {
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  ASSERT_TRUE(dlg->m_bEnabled[CEditShapeLibDlg::kShapeNew]);
  host.names = {std::string("dip8_smd")};
  EXPECT_EQ(dlg->OnShapeNew(), CEditShapeLibDlg::kStay);
  EXPECT_EQ(host.refusedNames, 1);  // refused by the New Shape window, which says "Name Exists"
  EXPECT_EQ(host.presets.front(), "NoName");
  host.names = {std::string("qfn16")};
  ASSERT_EQ(dlg->OnShapeNew(), CEditShapeLibDlg::kEditShape);
  ASSERT_TRUE(host.held);
  EXPECT_EQ(host.held->GetName(), "SMD");
  EXPECT_EQ(host.held->GetShapeName(host.held->GetCurrentShape()), "QFN16");
  EXPECT_EQ(libs.GetLibrary(0)->GetShapeCount(), 2);  // the set itself is untouched
  EXPECT_EQ(libs.GetCurrentLibrary(), 0);
  host.editing = true;
  EXPECT_EQ(dlg->OnShapeEdit(), CEditShapeLibDlg::kStay);

  // Copy into THT, then rename and delete there.
  host.copyTarget = 2;
  dlg->OnShapeSelected(1);
  dlg->OnShapeCopy();
  EXPECT_EQ(libs.GetLibrary(1)->FindShape("DIP8_SMD"), 2);
  dlg->OnShapeCopy();
  EXPECT_EQ(libs.GetLibrary(1)->FindShape("COPY OF DIP8_SMD"), 3);
  dlg->OnGroupSelected(2);
  dlg->OnShapeSelected(3);
  host.names = {std::string("dip8_smd")};
  dlg->OnShapeRename();  // taken
  EXPECT_EQ(libs.GetLibrary(1)->GetShapeName(3), "COPY OF DIP8_SMD");
  host.names = {std::string("dip8b")};
  dlg->OnShapeRename();
  EXPECT_EQ(libs.GetLibrary(1)->GetShapeName(3), "DIP8B");
  dlg->OnShapeDelete();
  EXPECT_EQ(libs.GetLibrary(1)->GetShapeCount(), 3);
  EXPECT_EQ(libs.GetLibrary(1)->GetCurrentShape(), 2);
}

TEST_F(ShapeLibBrowserTest, CopyToCacheReplacesTheDesignsShapeAndResizesItsComponents) {
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  // A shape the Cache lacks: nothing but the modified mark.
  dlg->OnCopyToCache();
  EXPECT_TRUE(doc->IsModified());
  CShapeLib& cache = doc->GetCacheLibrary();
  const int shapes = cache.GetShapeCount();
  // The library's RES has three pins; R1 uses the Cache's two-pin RES.
  const std::string res = doc->GetComponentArray().GetShapeName(0);
  CShapeLib& smd = *libs.EditLibrary(0);
  const int s = smd.AddShape(res).value();
  for (int p = 0; p < 3; ++p) smd.AddShapePad(s, p * 100000, 0, 0, 0);
  dlg->OnGroupSelected(1);
  dlg->OnShapeSelected(2);
  ASSERT_EQ(dlg->GetPreviewShape(), s);
  dlg->OnCopyToCache();
  EXPECT_EQ(cache.GetShapeCount(), shapes);
  EXPECT_EQ(cache.GetPinCount(cache.FindShape(res)), 3);
  EXPECT_EQ(doc->GetComponentArray().GetPadCount(0), 3);
  EXPECT_EQ(doc->GetComponentArray().GetComponent(0)->GetPadNets().size(), 3u);
  // The preview draws the shape and the origin mark.
  RecordingDC dc;
  dlg->DrawShapePreview(dc, 200, 150);
  EXPECT_GE(dc.RecordsOf(DcOp::Ellipse).size(), 4u);  // three round pads and the origin mark
  EXPECT_GT(dc.RecordsOf(DcOp::LineTo).size(), 4u);
  // Once the browser is closed, Edit/Undo takes the copy back, with the parts' pads.
  dlg.reset();
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(doc->GetCacheLibrary().GetPinCount(doc->GetCacheLibrary().FindShape(res)), 2);
  EXPECT_EQ(doc->GetComponentArray().GetPadCount(0), 2);
  doc->Redo();
  EXPECT_EQ(doc->GetComponentArray().GetPadCount(0), 3);
}

// Copy to Cache changes every part of the shape wherever it is on the board: the user is told how many parts took
// the new shape, which, and what changed in their pins; a shape the same as the design's, or one no part uses,
// says nothing.
TEST_F(ShapeLibBrowserTest, CopyToCacheSaysWhichPartsTookTheShapeAndHowTheirPinsChanged) {
  CShapeLib& cache = doc->GetCacheLibrary();
  const CComponentArray& comps = doc->GetComponentArray();
  const std::string res = comps.GetShapeName(0);
  const int own = cache.FindShape(res);
  ASSERT_EQ(cache.GetPinCount(own), 2);
  std::string users;
  int count = 0;
  for (int c = 0; c < comps.GetSize(); ++c) {
    if (comps.GetShapeIndex(c) != own) continue;
    users += (count++ ? ", " : "") + comps.GetReference(c);
  }
  const std::string parts =
      count == 1 ? "1 part (" + users + ") now uses" : std::to_string(count) + " parts (" + users + ") now use";
  const std::string said = parts + " the changed shape " + cache.GetShapeName(own);
  const std::string its = count == 1 ? "its" : "their";
  const CShapeLib original(cache);
  const int components = comps.GetSize();

  struct Case {
    const char* name;
    std::function<void(CShapeLib&, int)> change;  // the library's copy of the design's shape
    std::string text;                             // empty: nothing said
  };
  const Case cases[] = {
      {"the same", [](CShapeLib&, int) {}, ""},
      {"a third pin", [](CShapeLib& lib, int s) { lib.AddShapePad(s, 300000, 0, 0, 0); }, said + ": pin 3 added."},
      {"three more pins",
       [](CShapeLib& lib, int s) {
         for (int p = 0; p < 3; ++p) lib.AddShapePad(s, 300000 + p * 100000, 0, 0, 0);
       },
       said + ": pins 3-5 added."},
      {"the second pin gone", [](CShapeLib& lib, int s) { lib.GetShape(s)->GetPins().pop_back(); },
       said + ": pin 2 removed, with its net."},
      {"both pins moved, the first turned",
       [](CShapeLib& lib, int s) {
         lib.GetShape(s)->GetPins()[0].angle += 90000;
         lib.GetShape(s)->GetPins()[1].x += 1000;
       },
       said + ": pins 1, 2 moved."},
      {"a pin on a larger pad",
       [](CShapeLib& lib, int s) {
         const int big = lib.GetPadStacks().AddPadStack("BIG", 1, CPadStackArray::RectFromMm(-2, -2, 2, 2), 0, 0,
                                                        CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
         lib.GetShape(s)->SetPadStackIndex(1, big);
       },
       said + ": pin 2 has another pad."},
      {"only the outline",
       [](CShapeLib& lib, int s) { lib.AddShapeLine(s, 500000, 500000, static_cast<uint16_t>(21 << 4)); },
       said + "; " + its + " pins are unchanged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cache = original;
    for (int i = 0; i < components; ++i) doc->GetComponentArray().GetComponent(i)->ResizePadNets(2);
    auto lib = std::make_unique<CShapeLib>("PARTS");
    const int s = lib->CopyShape(original, own, "").value();
    c.change(*lib, s);
    lib->UpdateShapeRect(s);
    const size_t before = CopyToCacheFrom(std::move(lib));
    if (c.text.empty()) {
      EXPECT_EQ(shell.messages.size(), before) << shell.messages.back().text;
      continue;
    }
    ASSERT_EQ(shell.messages.size(), before + 1);
    EXPECT_EQ(shell.messages.back().text, c.text);
  }

  // A shape no part uses changes no part, and says nothing.
  cache = original;
  const int unused = cache.AddShape("UNUSED").value();
  cache.AddShapePad(unused, 0, 0, 0, 0);
  auto lib = std::make_unique<CShapeLib>("PARTS");
  const int s = lib->AddShape("UNUSED").value();
  for (int p = 0; p < 2; ++p) lib->AddShapePad(s, p * 100000, 0, 0, 0);
  const size_t before = CopyToCacheFrom(std::move(lib));
  EXPECT_EQ(cache.GetPinCount(cache.FindShape("UNUSED")), 2);
  EXPECT_EQ(shell.messages.size(), before);
}

// A shape copied into the design's own library, or renamed there, changes the design: each is marked and is an
// undo step, so neither is lost at Close.
TEST_F(ShapeLibBrowserTest, ACopyIntoOrARenameInTheDesignsLibraryIsMarkedAndUndone) {
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  doc->MarkSaved();
  CShapeLib& cache = doc->GetCacheLibrary();
  const int shapes = cache.GetShapeCount();
  dlg->OnShapeSelected(0);
  host.copyTarget = 0;  // the design's own library heads the list
  dlg->OnShapeCopy();
  ASSERT_EQ(cache.GetShapeCount(), shapes + 1);
  EXPECT_TRUE(doc->IsModified());

  dlg->OnGroupSelected(0);
  dlg->OnShapeSelected(shapes);
  const std::string copied = cache.GetShapeName(shapes);
  host.names = {std::string("renamed")};
  dlg->OnShapeRename();
  EXPECT_EQ(cache.GetShapeName(shapes), "RENAMED");
  dlg.reset();
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(doc->GetCacheLibrary().GetShapeName(shapes), copied);
  doc->Undo();
  EXPECT_EQ(doc->GetCacheLibrary().GetShapeCount(), shapes);
}

// A DXF drawing imported on any layer the import offers shows in the preview, drawn in the same
// pen as on the top silkscreen.
TEST_F(ShapeLibBrowserTest, APreviewShowsAnImportedDrawingOnEveryLayerTheImportOffers) {
  TempDir dir;
  ASSERT_TRUE(dir.Create("preview"));
  CShapeLibArray set;
  set.LoadFile(dir.File("USER.SHP"));
  set.AddLibrary(std::make_unique<CShapeLib>("DXF"));
  CLayerArray layers;
  layers.SetDefaults();
  CImportDxfToShapeDlg import;
  import.FillLists(set, layers);
  ASSERT_FALSE(import.layerList.empty());
  for (const std::string& layer : import.layerList) {
    import.fileName = std::string(KYRAX_TEST_DATA_DIR) + "/dxf/entities.dxf";
    import.libraryName = "DXF";
    import.shapeName = "ON " + layer;
    import.layerText = layer;
    ASSERT_TRUE(import.OnOK(set)) << layer;
  }
  CShapeLib& lib = *set.EditLibrary("DXF");
  const int count = static_cast<int>(import.layerList.size());
  ASSERT_EQ(lib.GetShapeCount(), count);
  EXPECT_TRUE(lib.AddShape("NOTHING"));  // the origin mark alone

  CEditShapeLibDlg dlg(*doc, set, host);
  dlg.m_bEditFlag = true;
  dlg.OnShowWindow();
  dlg.OnGroupSelected(1);
  ASSERT_EQ(dlg.GetCurrentGroup(), &lib);
  // Black pixels of the preview: the origin mark's outline and the drawing's lines.
  auto inkOf = [&](int shape) {
    dlg.OnShapeSelected(shape);
    RasterSurface surface(300, 240, RGB(255, 255, 255));
    RasterDC dc(surface);
    dlg.DrawShapePreview(dc, surface.Width(), surface.Height());
    int ink = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) ink += surface.Pixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
    return ink;
  };
  int silkTop = -1;
  for (int i = 0; i < count; ++i) {
    if (import.layerList[static_cast<size_t>(i)] == layers.GetLayerName(21)) silkTop = inkOf(i);
  }
  ASSERT_GT(silkTop, inkOf(count) + 20) << "the drawing does not show on the top silkscreen";
  for (int i = 0; i < count; ++i) EXPECT_EQ(inkOf(i), silkTop) << import.layerList[static_cast<size_t>(i)];
}

TEST_F(ShapeLibBrowserTest, CopyToCacheIsOnForTheShapeSelectedAsTheBrowserOpens) {
  libs.SetGroupPosition(1);
  libs.EditLibrary(0)->SetCurrentShape(1);
  auto dlg = Open(true, false);
  ASSERT_EQ(dlg->GetPreviewShape(), 1);
  EXPECT_TRUE(dlg->m_bEnabled[CEditShapeLibDlg::kCopyToCache]);
  // Not for the Cache's own shapes.
  libs.SetGroupPosition(0);
  EXPECT_FALSE(Open(true, false)->m_bEnabled[CEditShapeLibDlg::kCopyToCache]);
}

// The design's Cache has R1's shape with two pins; the library's shape of that name has three (an
// edited footprint). Choosing it for a part asks which one the design keeps.
TEST_F(ShapeLibBrowserTest, ALibraryShapeThatDiffersFromTheDesignsCopyIsTakenAsTheUserSays) {
  const std::string res = doc->GetComponentArray().GetShapeName(0);
  CShapeLib& cache = doc->GetCacheLibrary();
  const int own = cache.FindShape(res);
  ASSERT_EQ(cache.GetPinCount(own), 2);
  CShapeLib& smd = *libs.EditLibrary(0);
  const int s = smd.AddShape(res).value();
  for (int p = 0; p < 3; ++p) smd.AddShapePad(s, p * 100000, 0, 0, 0);
  smd.UpdateShapeRect(s);
  const std::unique_ptr<CShapeLib> original = std::make_unique<CShapeLib>(cache);

  struct Case {
    const char* name;
    int answer;
    std::optional<int> result;  // the index taken
    int pins;    // of the design's shape afterwards
  };
  const Case cases[] = {
      {"No: the design's", IDNO, own, 2},
      {"Cancel: none", IDCANCEL, std::nullopt, 2},
      {"Yes: the library's", IDYES, own, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cache = *original;
    doc->GetComponentArray().GetComponent(0)->ResizePadNets(2);
    for (bool replace : {true, false}) {
      SCOPED_TRACE(replace ? "Replace Shape" : "Components/Add");
      libs.SetGroupPosition(1);
      auto dlg = Open(false, replace);
      dlg->OnShapeSelected(2);
      ASSERT_EQ(dlg->GetShapeName(), res);
      shell.answers.push_back(c.answer);
      const size_t asked = shell.messages.size();
      EXPECT_EQ(dlg->TakeChosenShapeIntoCache(), c.result);
      ASSERT_EQ(shell.messages.size(), asked + 1);
      EXPECT_NE(shell.messages.back().text.find("differs"), std::string::npos);
      EXPECT_EQ(cache.GetPinCount(own), c.pins);
      EXPECT_EQ(doc->GetComponentArray().GetPadCount(0), c.pins);
      if (c.answer == IDYES) break;  // now alike: asked no more
    }
  }
  // Alike now, nothing is asked.
  libs.SetGroupPosition(1);
  auto dlg = Open(false, true);
  dlg->OnShapeSelected(2);
  const size_t asked = shell.messages.size();
  EXPECT_EQ(dlg->TakeChosenShapeIntoCache(), own);
  EXPECT_EQ(shell.messages.size(), asked);
}

TEST_F(ShapeLibBrowserTest, ACopyToCacheRefillsThePlanesAroundThePartsItChanges) {
  std::vector<std::unique_ptr<CPour>>& planes = doc->GetPlanes();
  ASSERT_FALSE(planes.empty()) << "the fixture design has a plane";
  const std::string res = doc->GetComponentArray().GetShapeName(0);
  CShapeLib& smd = *libs.EditLibrary(0);
  const int s = smd.AddShape(res).value();
  for (int p = 0; p < 3; ++p) smd.AddShapePad(s, p * 100000, 0, 0, 0);
  // Every plane emptied: the ones the copy touches come back filled.
  std::vector<bool> near;
  const CRect part = doc->GetComponentArray().GetRect(0);
  for (auto& plane : planes) {
    plane->ClearFill();
    CRect common;
    CRect area = part;
    area.InflateRect(plane->GetMinSpace() + 100000, plane->GetMinSpace() + 100000);
    near.push_back(common.IntersectRect(area, plane->GetOutlineRect()));
  }
  ASSERT_NE(std::count(near.begin(), near.end(), true), 0) << "a plane lies over R1";
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  dlg->OnShapeSelected(2);
  dlg->OnCopyToCache();
  for (size_t i = 0; i < planes.size(); ++i) {
    const bool filled = !planes[i]->GetFilledPolygons().empty() || !planes[i]->GetHatchLines().empty();
    EXPECT_EQ(filled, near[i]) << "plane " << i;
  }
}

// Rows, not names, say which shape is meant: a library read from an old file may hold one name
// twice, and Delete on the second row must not take the first (the user's own footprint).
TEST_F(ShapeLibBrowserTest, TheChosenRowIsTheShapeActedOn) {
  CShapeLib& smd = *libs.EditLibrary(0);
  smd.AddShapePad(0, 200000, 0, 0, 0);  // the user's: three pins
  smd.GetShape(1)->SetName("SOIC8_SMD");
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  ASSERT_EQ(dlg->m_shapes.items, (std::vector<std::string>{"SOIC8_SMD", "SOIC8_SMD"}));
  dlg->OnShapeSelected(1);
  EXPECT_EQ(dlg->GetPreviewShape(), 1);
  EXPECT_EQ(smd.GetCurrentShape(), 1);
  dlg->OnShapeDelete();
  ASSERT_EQ(smd.GetShapeCount(), 1);
  EXPECT_EQ(smd.GetPinCount(0), 3);
}

// Each way the browser lets a shape into a group keeps its names one shape each, whatever the
// filter shows: New Shape and Rename refuse a taken name, Copy Shape falls back to "COPY OF".
TEST_F(ShapeLibBrowserTest, EveryWayIntoAGroupKeepsNamesUnique) {
  auto unique = [](const CShapeLib& lib) {
    std::set<std::string> names;
    for (int i = 0; i < lib.GetShapeCount(); ++i) names.insert(MakeUpper1252(lib.GetShapeName(i)));
    return static_cast<int>(names.size()) == lib.GetShapeCount();
  };
  struct Way {
    const char* name;
    std::function<void(CEditShapeLibDlg&)> act;
  } ways[] = {
      {"new shape", [&](CEditShapeLibDlg& d) {
         host.names = {std::string("dip8_smd"), std::nullopt};
         EXPECT_EQ(d.OnShapeNew(), CEditShapeLibDlg::kStay);
         EXPECT_EQ(host.refusedNames, 1);
       }},
      {"rename", [&](CEditShapeLibDlg& d) {
         host.names = {std::string("dip8_smd")};
         d.OnShapeRename();
       }},
      {"copy shape", [&](CEditShapeLibDlg& d) {
         host.copyTarget = 1;  // SMD itself
         d.OnShapeCopy();
         d.OnShapeCopy();
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    libs.SetGroupPosition(1);
    auto dlg = Open(true, false);
    // The filter hides DIP8_SMD: the check must look at the whole group.
    dlg->OnFilterEdited("SOIC8_S");
    dlg->OnUseFilterClicked(true);
    ASSERT_EQ(dlg->m_shapes.items, (std::vector<std::string>{"SOIC8_SMD"}));
    w.act(*dlg);
    EXPECT_TRUE(unique(*libs.GetLibrary(0)));
    EXPECT_EQ(host.held, nullptr);
  }
}

// A name the user types is kept without the blanks around it, and one that differs from a name there only by them (or
// by letter case) is that name: "Name Exists", nothing changed. A name read from a file with blanks around it counts
// as the user sees it too.
TEST_F(ShapeLibBrowserTest, NamesAreTakenAndComparedWithoutTheBlanksAroundThem) {
  libs.AddLibrary(std::make_unique<CShapeLib>("COPY OF SMD "));  // as a file may hold it
  struct Case {
    const char* what;
    int group;  // the group position chosen first
    std::function<void(CEditShapeLibDlg&)> act;
    const char* typed;
    std::vector<std::string> groups;  // the set's groups afterwards
    std::vector<std::string> smd;     // SMD's shapes afterwards
    bool exists;                      // "Name Exists" said
  };
  const std::vector<std::string> groups = {"SMD", "THT", "COPY OF SMD "};
  const std::vector<std::string> smd = {"SOIC8_SMD", "DIP8_SMD"};
  const Case cases[] = {
      {"new group twin", 1, &CEditShapeLibDlg::OnGroupNew, " smd ", groups, smd, true},
      {"new group twin of a stored name", 1, &CEditShapeLibDlg::OnGroupNew, "copy of smd", groups, smd, true},
      {"new group", 1, &CEditShapeLibDlg::OnGroupNew, "  new parts\t", {"SMD", "THT", "COPY OF SMD ", "NEW PARTS"}, smd,
       false},
      {"rename group to a twin", 2, &CEditShapeLibDlg::OnGroupRename, "smd ", groups, smd, true},
      {"rename group to itself", 2, &CEditShapeLibDlg::OnGroupRename, " tht ", groups, smd, false},
      {"rename group", 2, &CEditShapeLibDlg::OnGroupRename, " through hole ", {"SMD", "THROUGH HOLE", "COPY OF SMD "},
       smd, false},
      {"OK on a stored name as it stands", 3, &CEditShapeLibDlg::OnGroupRename, "COPY OF SMD ", groups, smd, false},
      {"copy group past a stored twin", 1, &CEditShapeLibDlg::OnGroupCopy, "",
       {"SMD", "THT", "COPY OF SMD ", "COPY OF SMD (2)"}, smd, false},
      {"rename shape to a twin", 1, &CEditShapeLibDlg::OnShapeRename, "dip8_smd ", groups, smd, true},
      {"rename shape", 1, &CEditShapeLibDlg::OnShapeRename, " soic8 ", groups, {"SOIC8", "DIP8_SMD"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.messages.clear();
    CShapeLibArray& set = libs;
    while (set.GetLibraryCount() > 3) set.RemoveLibrary(3);
    set.EditLibrary(0)->GetShape(0)->SetName("SOIC8_SMD");
    set.EditLibrary(1)->SetName("THT");
    set.SetGroupPosition(c.group);
    auto dlg = Open(true, false);
    dlg->OnShapeSelected(0);
    host.names = {std::string(c.typed)};
    c.act(*dlg);
    std::vector<std::string> names;
    for (int i = 0; i < set.GetLibraryCount(); ++i) names.push_back(set.GetLibraryName(i));
    EXPECT_EQ(names, c.groups);
    EXPECT_EQ(set.GetLibrary(0)->GetShapeName(0), c.smd[0]);
    EXPECT_EQ(set.GetLibrary(0)->GetShapeName(1), c.smd[1]);
    EXPECT_EQ(!shell.messages.empty() && shell.messages.back().text == "Name Exists", c.exists);
  }

  // New Shape: the window refuses a twin; a name with blanks around it comes in without them.
  libs.SetGroupPosition(1);
  auto dlg = Open(true, false);
  host.names = {std::string(" dip8_smd "), std::string(" qfn16 ")};
  ASSERT_EQ(dlg->OnShapeNew(), CEditShapeLibDlg::kEditShape);
  EXPECT_EQ(host.refusedNames, 1);
  ASSERT_TRUE(host.held);
  EXPECT_EQ(host.held->GetShapeName(host.held->GetCurrentShape()), "QFN16");
}

// Copies of one group one after another, with groups deleted and renamed between them, in one browser: each copy
// takes the first number no group has now, a number given up again included, and never a name a group has.
TEST_F(ShapeLibBrowserTest, GroupCopiesInARowTakeTheFirstFreeNumber) {
  auto dlg = Open(true, false);
  const auto position = [&](const std::string& name) { return libs.FindLibraryIndex(name) + 1; };
  const auto copySmd = [&] {
    dlg->OnGroupSelected(position("SMD"));
    dlg->OnGroupCopy();
    return libs.GetLibraryName(libs.GetLibraryCount() - 1);
  };
  const auto chosen = [&](const std::string& name) { dlg->OnGroupSelected(position(name)); };
  EXPECT_EQ(copySmd(), "COPY OF SMD");
  EXPECT_EQ(copySmd(), "COPY OF SMD (2)");
  EXPECT_EQ(copySmd(), "COPY OF SMD (3)");
  EXPECT_EQ(dlg->GetCurrentGroup(), libs.GetLibrary(libs.GetLibraryCount() - 1)) << "the copy is not the one shown";
  chosen("COPY OF SMD (2)");
  shell.answers.push_back(IDOK);
  dlg->OnGroupDelete();
  EXPECT_EQ(copySmd(), "COPY OF SMD (2)");
  chosen("COPY OF SMD (3)");
  host.names = {std::string("elsewhere")};
  dlg->OnGroupRename();
  EXPECT_EQ(copySmd(), "COPY OF SMD (3)");
  chosen("ELSEWHERE");
  host.names = {std::string("copy of smd (4)")};
  dlg->OnGroupRename();
  EXPECT_EQ(copySmd(), "COPY OF SMD (5)");
  host.names = {std::string("copy of smd (6)")};
  dlg->OnGroupNew();
  EXPECT_EQ(copySmd(), "COPY OF SMD (7)");
  std::vector<std::string> rows = {doc->GetCacheLibrary().GetName()};
  for (int i = 0; i < libs.GetLibraryCount(); ++i) rows.push_back(libs.GetLibraryName(i));
  EXPECT_EQ(dlg->m_groups.items, rows) << "the list shows other groups than the set holds";
}

}  // namespace shape_lib_browser_test
