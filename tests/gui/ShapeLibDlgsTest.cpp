// The shape library browser, the name input and New Shape on wx: opened on the fixture design and
// a small library set, driven through their controls, pictures kept.
#include "ui/ShapeLibDlgs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "GuiTestUtil.h"
#include "SettledShot.h"
#include "document/DocFixture.h"
#include "model/ShapeLibArray.h"
#include "platform/Archive.h"
#include "platform/wx/WxDesktopText.h"
#include <algorithm>
#include <filesystem>
#include "DialogScript.h"
#include "TempDir.h"

namespace shape_lib_dlgs_test {

// Answers the browser's questions without dialogs of its own.
class AnsweringHost : public ShapeBrowserHost {
 public:
  std::string name;
  std::unique_ptr<CShapeLib> held;
  bool InputName(std::string& text) override {
    text = name;
    return true;
  }
  bool NewShape(std::string& n, const std::function<bool(const std::string&)>&) override {
    n = name;
    return true;
  }
  int copyTarget = 0;
  int PickCopyTarget(const std::vector<std::string>&, int) override { return copyTarget; }
  bool IsEditingShape() const override { return held != nullptr; }
  void HoldForEditing(std::unique_ptr<CShapeLib> copy) override { held = std::move(copy); }
};

class ShapeLibDlgsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    auto lib = std::make_unique<CShapeLib>("SMD");
    const int s = lib->AddShape("SOT23").value();
    for (int p = 0; p < 3; ++p) lib->AddShapePad(s, p * 95000, p == 2 ? 0 : 200000, 0, 0);
    lib->AddShapeLine(s, -50000, -50000, static_cast<uint16_t>(21 << 4));
    lib->AddShapeLine(s, 250000, -50000, static_cast<uint16_t>(1 | (21 << 4)));
    lib->UpdateShapeRect(s);
    libs.AddLibrary(std::move(lib));
  }
  std::unique_ptr<CKyraxDoc> doc;
  CShapeLibArray libs;
  AnsweringHost host;
  WxAssertsAsFailures asserts_;
};

TEST_F(ShapeLibDlgsTest, LibraryEditMakesAGroupAndEndsForANewShape) {
  CEditShapeLibDlg model(*doc, libs, host);
  model.m_bEditFlag = true;
  WxEditShapeLibDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.GetTitle(), "Shape Library");
    EXPECT_EQ(dlg.Groups()->GetString(0), "Cache");
    // The design's own library takes no new shape.
    EXPECT_FALSE(dlg.Button(CEditShapeLibDlg::kShapeNew)->IsEnabled());
    ChooseItem(dlg.Groups(), 1);
    EXPECT_EQ(dlg.Shapes()->GetString(0), "SOT23");
    ChooseItem(dlg.Shapes(), 0);
    EXPECT_TRUE(dlg.Button(CEditShapeLibDlg::kShapeNew)->IsEnabled());
    host.name = "parts";
    PressButton(dlg.Button(CEditShapeLibDlg::kGroupNew));
    EXPECT_EQ(dlg.Groups()->GetCount(), 3u);
    EXPECT_EQ(dlg.Groups()->GetStringSelection(), "PARTS");
    ChooseItem(dlg.Groups(), 1);
    ChooseItem(dlg.Shapes(), 0);
    EXPECT_TRUE(dlg.Button(CEditShapeLibDlg::kGroupDelete)->IsEnabled());
    SettledScreenshot(&dlg, "shape-library");
    EXPECT_TRUE(dlg.Button(CEditShapeLibDlg::kGroupDelete)->IsEnabled());
    EXPECT_EQ(model.GetCurrentGroup(), libs.GetLibrary(0));
    host.name = "sot223";
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeNew));
  });
  EXPECT_EQ(code, CEditShapeLibDlg::kEditShape);
  ASSERT_TRUE(host.held);
  EXPECT_EQ(host.held->GetShapeName(host.held->GetCurrentShape()), "SOT223");
}

TEST_F(ShapeLibDlgsTest, AddModeWantsReferenceAndTypeBeforeOk) {
  libs.SetGroupPosition(0);
  CEditShapeLibDlg model(*doc, libs, host);
  WxEditShapeLibDlg dlg(nullptr, model);
  const int code = RunDriven(dlg, [&] {
    EXPECT_EQ(dlg.GetTitle(), "Get Shape");
    ChooseItem(dlg.Shapes(), 0);
    EXPECT_EQ(model.m_strReference, "R2");  // R1 uses the Cache's shape
    model.m_strType.clear();
    dlg.OnOK();
    EXPECT_TRUE(dlg.IsShown());
    ASSERT_EQ(shell.messages.size(), 1u);  // refused with a word, not only a focus jump
    EXPECT_EQ(shell.messages[0].text, "Enter a type for the new component.");
    model.m_strReference.clear();
    dlg.OnOK();
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_EQ(shell.messages[1].text, "Enter a reference for the new component.");
    model.m_strReference = "R2";
    model.m_strType = "1K";
    SettledScreenshot(&dlg, "get-shape");
    dlg.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(model.GetShapeName(), doc->GetCacheLibrary().GetShapeName(0));
}

TEST_F(ShapeLibDlgsTest, NameInputAndNewShapeTakeCapitalsAndKeepTheSettings) {
  CEditDlg name;
  name.m_strCaption = "Input Name";
  name.m_strText = "abc";
  WxEditDlg input(nullptr, name);
  RunDriven(input, [&] {
    EXPECT_EQ(input.GetTitle(), "Input Name");
    EXPECT_EQ(input.TextField()->GetValue(), "ABC");
    input.TextField()->SetValue("r12x");
    EXPECT_EQ(input.TextField()->GetValue(), "R12X");
    input.OnOK();
  });
  EXPECT_EQ(name.m_strText, "R12X");

  NewShapeSettings kept;
  CEditNewShapeDlg model(kept);
  model.m_strName = "NoName";
  WxEditNewShapeDlg dlg(nullptr, model);
  RunDriven(dlg, [&] {
    EXPECT_TRUE(dlg.UnitRadio(1)->GetValue());
    EXPECT_EQ(dlg.WidthField()->GetValue(), "10.000 mm");
    // A unit click shows what was typed in the new unit, as the same length.
    dlg.WidthField()->SetValue("12");
    dlg.HeightField()->SetValue("6");
    dlg.OnUnit(0);
    EXPECT_EQ(dlg.WidthField()->GetValue(), "0.472441 inch");
    EXPECT_EQ(dlg.HeightField()->GetValue(), "0.2362205 inch");
    dlg.OnUnit(2);
    EXPECT_EQ(dlg.WidthField()->GetValue(), "472.441 mil");
    dlg.OnUnit(1);
    EXPECT_EQ(dlg.WidthField()->GetValue(), "12.000 mm");
    EXPECT_EQ(dlg.HeightField()->GetValue(), "6.000 mm");
    dlg.HeightField()->SetValue("not a size");  // kept as typed for OK to name
    dlg.OnUnit(0);
    EXPECT_EQ(dlg.HeightField()->GetValue(), "not a size");
    EXPECT_EQ(dlg.WidthField()->GetValue(), "0.472441 inch");
    dlg.HeightField()->SetValue("0.2 inch");
    SettledScreenshot(&dlg, "new-shape");
    dlg.OnOK();
  });
  EXPECT_EQ(model.m_strName, "NONAME");
  EXPECT_EQ(kept.unit, 0);
  EXPECT_EQ(kept.width, MmToUnits(12));
  EXPECT_EQ(kept.height, InchToUnits(0.2));
}

TEST_F(ShapeLibDlgsTest, EditShapeLibraryWritesOnOkAndReadsBackOnCancel) {
  TempDir temp;
  ASSERT_TRUE(temp.Create("kyrax_shapelib"));
  const std::string path = (temp.Path() / "parts.SHP").string();
  std::filesystem::copy_file(std::string(KYRAX_SOURCE_DATA_DIR) + "/Kyrax.SHP", path);
  CShapeLibArray file;
  ASSERT_TRUE(file.LoadFile(path));
  const int count = file.GetLibraryCount();
  NewShapeSettings settings;
  auto run = [&](int answer) {
    DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg&) {
      file.AddLibrary(std::make_unique<CShapeLib>("EXTRA"));
      return answer;
    });
    return RunEditShapeLibrary(
        nullptr, *doc, file, settings, [] { return false; }, [](std::unique_ptr<CShapeLib>) {});
  };
  EXPECT_EQ(run(wxID_CANCEL), wxID_CANCEL);
  EXPECT_EQ(file.GetLibraryCount(), count);
  EXPECT_EQ(run(wxID_OK), wxID_OK);
  CShapeLibArray reread;
  ASSERT_TRUE(reread.LoadFile(path));
  EXPECT_EQ(reread.GetLibraryCount(), count + 1);
  EXPECT_EQ(reread.GetLibraryName(count), "EXTRA");
}

TEST_F(ShapeLibDlgsTest, GetShapeTakesTheChosenLibraryShapeIntoTheCache) {
  NewShapeSettings settings;
  ChosenShape chosen;
  DialogScript<WxEditShapeLibDlg> script([&](WxEditShapeLibDlg& dlg) {
    EXPECT_EQ(dlg.GetTitle(), "Get Shape");
    EXPECT_FALSE(dlg.Button(CEditShapeLibDlg::kShapeNew)->IsEnabled());
    ChooseItem(dlg.Groups(), 1);
    ChooseItem(dlg.Shapes(), 0);
    return wxID_OK;
  });
  ASSERT_EQ(RunGetShape(nullptr, *doc, libs, true, settings, chosen), wxID_OK);
  EXPECT_EQ(doc->GetCacheLibrary().GetShapeName(chosen.cacheIndex.value()), "SOT23");
}

// The group an open shape editor holds: every button of the library browser, walked over all the
// browser has, either leaves it as it was or is refused with a message naming the editor. Each button
// is first pressed on the same group unheld, which shows whether it would change the group at all.
TEST_F(ShapeLibDlgsTest, NoBrowserButtonChangesTheGroupAShapeEditorHolds) {
  constexpr const char* kEditor = "SHAPES - SMD - SOT23";
  // The group's bytes as its file stores them; gone when no group has its name any more.
  auto image = [](const CShapeLibArray& set) {
    const CShapeLib* lib = set.FindLibrary("SMD");
    if (!lib) return std::vector<uint8_t>{};
    Archive ar = Archive::ForStoring();
    CShapeLib(*lib).Serialize(ar);
    return ar.TakeBytes();
  };
  // The buttons known to change a group must be seen to, or the walk proves nothing.
  const std::vector<int> known = {CEditShapeLibDlg::kGroupRename, CEditShapeLibDlg::kGroupDelete,
                                  CEditShapeLibDlg::kShapeCopy, CEditShapeLibDlg::kShapeRename,
                                  CEditShapeLibDlg::kShapeDelete};
  host.name = "RENAMED";
  host.copyTarget = 1;  // the group itself: Cache is entry 0
  host.held = std::make_unique<CShapeLib>("SMD");  // the editor is open: Edit and New stay
  for (int b = 0; b < CEditShapeLibDlg::kButtonCount; ++b) {
    SCOPED_TRACE("button " + std::to_string(b));
    bool changes = false;
    for (const bool held : {false, true}) {
      CShapeLibArray set;
      set.AddLibrary(std::make_unique<CShapeLib>(*libs.GetLibrary(0)));
      set.AddLibrary(std::make_unique<CShapeLib>("OTHER"));
      set.SetGroupPosition(1);
      if (held) set.HoldLibrary("SMD", kEditor);
      CEditShapeLibDlg model(*doc, set, host);
      model.m_bEditFlag = true;
      WxEditShapeLibDlg dlg(nullptr, model);
      ChooseItem(dlg.Shapes(), 0);
      const std::vector<uint8_t> before = image(set);
      ASSERT_FALSE(before.empty());
      const size_t said = shell.messages.size();
      PressButton(dlg.Button(b));
      const bool changed = image(set) != before;
      if (!held) {
        changes = changed;
        const bool mustChange = std::find(known.begin(), known.end(), b) != known.end();
        EXPECT_TRUE(changes || !mustChange) << "the fixture hides the change";
        continue;
      }
      EXPECT_FALSE(changed) << "the held group changed";
      if (changes) {
        ASSERT_GT(shell.messages.size(), said) << "refused without a word";
        EXPECT_NE(shell.messages[said].text.find(kEditor), std::string::npos) << shell.messages[said].text;
      }
    }
  }
}

// The name input takes the keys at once, and OK on an empty name says why it stays.
TEST_F(ShapeLibDlgsTest, NameInputHasTheKeysAndRefusesAnEmptyName) {
  CEditDlg name;
  name.m_strCaption = "Input Name";
  WxEditDlg input(nullptr, name);
  const int code = RunDriven(input, [&] {
    RunEventsUntil([&] { return wxWindow::FindFocus() == input.TextField(); }, 2000);
    EXPECT_EQ(wxWindow::FindFocus(), input.TextField()) << "typed text would go nowhere";
    for (const char* blank : {"", "   "}) {
      input.TextField()->ChangeValue(blank);
      const size_t said = shell.messages.size();
      input.OnOK();
      EXPECT_TRUE(input.IsModal()) << "an empty name was taken";
      ASSERT_EQ(shell.messages.size(), said + 1);
      EXPECT_NE(shell.messages.back().text.find("name"), std::string::npos);
    }
    input.TextField()->ChangeValue("PARTS");
    input.OnOK();
  });
  EXPECT_EQ(code, wxID_OK);
  EXPECT_EQ(name.m_strText, "PARTS");
}

// A name with letters outside ASCII is the one the user sees and types: the library keeps design text, the
// browser shows it, the filter finds it, the name input renames it, and the file keeps it; a letter the design
// cannot hold is refused by name, the library then as it was.
TEST_F(ShapeLibDlgsTest, LibraryNamesCrossAsTheUserSeesAndTypesThem) {
  TempDir temp;
  ASSERT_TRUE(temp.Create("kyrax_shapelib_names"));
  const std::string path = (temp.Path() / "Bauteile.SHP").string();
  std::filesystem::copy_file(std::string(KYRAX_SOURCE_DATA_DIR) + "/Kyrax.SHP", path);
  CShapeLibArray file;
  ASSERT_TRUE(file.LoadFile(path));
  // Typed as the user types it (the field shows capitals); kept as design text; "" where it is refused, and
  // then the letters named.
  const struct {
    const char* typed;
    const char* shown;
    const char* kept;
    const char* refused;
  } cases[] = {
      {"rü0603", "RÜ0603", "R\xDC" "0603", nullptr},
      {"ÜBER", "ÜBER", "\xDC" "BER", nullptr},
      {"maß", "MAß", "MA\xDF", nullptr},
      {"café", "CAFÉ", "CAF\xC9", nullptr},
      {"€5", "€5", "\x80" "5", nullptr},
      {"Ãœ", "ÃŒ", "\xC3\x8C", nullptr},
      {" r1 ", " R1 ", "R1", nullptr},
      {"Ω1", "Ω1", nullptr, "Ω"},
      {"中", "中", nullptr, "中"},
  };
  auto group = std::make_unique<CShapeLib>("M\xDC" "LLER");
  ASSERT_TRUE(group->AddShape("R\xDC" "0805").has_value());
  ASSERT_TRUE(group->AddShape("C0805").has_value());
  file.AddLibrary(std::move(group));
  NewShapeSettings settings;
  WxShapeBrowserHost realHost(nullptr, settings);
  CEditShapeLibDlg model(*doc, file, realHost);
  model.m_bEditFlag = true;
  WxEditShapeLibDlg dlg(nullptr, model);
  ChooseItem(dlg.Groups(), wxString::FromUTF8("MÜLLER"));
  EXPECT_NE(dlg.Shapes()->FindString(wxString::FromUTF8("RÜ0805")), wxNOT_FOUND) << "the name is not shown";

  // Searched: the filter typed as the user types it finds the shape, and only it.
  dlg.Filter()->SetValue(wxString::FromUTF8("rü"));
  EXPECT_EQ(dlg.Filter()->GetValue().utf8_string(), "RÜ");
  ClickBox(dlg.UseFilter());
  ASSERT_TRUE(dlg.UseFilter()->GetValue());
  ASSERT_EQ(dlg.Shapes()->GetCount(), 1u);
  EXPECT_EQ(dlg.Shapes()->GetString(0).utf8_string(), "RÜ0805");
  ClickBox(dlg.UseFilter());
  // A filter the design cannot hold finds nothing and is refused by name.
  dlg.Filter()->SetValue(wxString::FromUTF8("Ω"));
  size_t said = shell.messages.size();
  ClickBox(dlg.UseFilter());
  EXPECT_FALSE(dlg.UseFilter()->GetValue());
  ASSERT_EQ(shell.messages.size(), said + 1);
  EXPECT_NE(shell.messages.back().text.find("Ω"), std::string::npos) << shell.messages.back().text;
  dlg.Filter()->SetValue("");

  // Renamed through the name input, each name of the table in turn.
  ChooseItem(dlg.Groups(), wxString::FromUTF8("MÜLLER"));
  std::string current = "C0805";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ChooseItem(dlg.Shapes(), DesktopTextToWx(DesktopText::FromDesignText(current)));
    said = shell.messages.size();
    LiveDialogScript<WxEditDlg> script([&](WxEditDlg& input) {
      input.TextField()->SetValue(wxString::FromUTF8(c.typed));
      EXPECT_EQ(input.TextField()->GetValue().utf8_string(), c.shown);
      input.OnOK();
      if (input.IsModal()) input.EndModal(wxID_CANCEL);  // refused: the user gives up
    });
    PressButton(dlg.Button(CEditShapeLibDlg::kShapeRename));
    ASSERT_EQ(script.Entered(), 1);
    const CShapeLib* lib = file.FindLibrary("M\xDC" "LLER");
    ASSERT_NE(lib, nullptr);
    if (c.kept) {
      EXPECT_GE(lib->FindShapeNamed(c.kept), 0) << "kept under another name";
      EXPECT_LT(lib->FindShapeNamed(current), 0);
      EXPECT_NE(dlg.Shapes()->FindString(DesktopTextToWx(DesktopText::FromDesignText(c.kept))), wxNOT_FOUND);
      current = c.kept;
    } else {
      EXPECT_GE(lib->FindShapeNamed(current), 0) << "a refused name changed the shape";
      ASSERT_EQ(shell.messages.size(), said + 1) << "refused without a word";
      EXPECT_NE(shell.messages.back().text.find(c.refused), std::string::npos) << shell.messages.back().text;
    }
  }

  // Saved: the file keeps the design text, and the group reads back by the names shown.
  std::string error;
  ASSERT_TRUE(file.SaveFile(&error)) << error;
  CShapeLibArray reread;
  ASSERT_TRUE(reread.LoadFile(path));
  const CShapeLib* back = reread.FindLibrary("M\xDC" "LLER");
  ASSERT_NE(back, nullptr);
  EXPECT_GE(back->FindShapeNamed(current), 0);
  EXPECT_GE(back->FindShapeNamed("R\xDC" "0805"), 0);
}

}  // namespace shape_lib_dlgs_test
