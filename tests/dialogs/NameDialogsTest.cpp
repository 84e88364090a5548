// New Shape: the kept settings start each run; a unit click shows the typed sizes in the new unit.
#include "dialogs/NameDialogs.h"

#include <gtest/gtest.h>

#include "platform/Shell.h"

namespace name_dialogs_test {

TEST(NewShapeDialogTest, StartsFromTheKeptSettingsAndKeepsWhatOkTook) {
  NewShapeSettings kept;
  CEditNewShapeDlg first(kept);
  first.m_strName = "NoName";
  first.OnInitDialog();
  EXPECT_EQ(first.m_strName, "NONAME");
  EXPECT_EQ(first.m_nUnit, 1);
  EXPECT_EQ(first.m_nOutline, CEditNewShapeDlg::kRectangle);
  EXPECT_EQ(first.m_strWidth, "10.000 mm");
  EXPECT_EQ(first.m_strHeight, "10.000 mm");
  first.OnUnitClicked(0);
  EXPECT_EQ(first.m_strWidth, "0.3937008 inch");  // as many decimals as 10 mm needs to stay 10 mm
  // Typed text is read in the unit it was typed in and shown in the new one.
  first.m_strWidth = "5";
  first.OnUnitClicked(2);
  EXPECT_EQ(first.m_strWidth, "5000 mil");
  EXPECT_EQ(first.m_strHeight, "393.7008 mil");
  first.m_strWidth = "200";
  first.m_nOutline = CEditNewShapeDlg::kCircle;
  first.OnOK();
  EXPECT_EQ(kept.unit, 2);
  EXPECT_EQ(kept.outline, CEditNewShapeDlg::kCircle);
  EXPECT_EQ(kept.width, MilToUnits(200));
  EXPECT_EQ(kept.height, MmToUnits(10));

  CEditNewShapeDlg second(kept);
  second.OnInitDialog();
  EXPECT_EQ(second.m_nUnit, 2);
  EXPECT_EQ(second.m_strWidth, "200 mil");
  EXPECT_EQ(second.m_nOutline, CEditNewShapeDlg::kCircle);
  // Cancel (no OK) leaves the kept settings.
  second.OnUnitClicked(1);
  EXPECT_EQ(kept.unit, 2);
  EXPECT_EQ(CEditDlg::Upper("ab c1"), "AB C1");
}

// A name the group holds already is refused by the dialog itself: it stays open with what was
// typed, and nothing is kept until OK goes through.
TEST(NewShapeDialogTest, ATakenNameKeepsTheDialogAndWhatWasTyped) {
  ScriptedShell shell;
  ShellScope scope{shell};
  NewShapeSettings kept;
  CEditNewShapeDlg dlg(kept);
  dlg.m_nameTaken = [](const std::string& name) { return name == "DIP8"; };
  dlg.OnInitDialog();
  dlg.m_strName = "dip8";
  dlg.m_strWidth = "12";
  dlg.m_strHeight = "6";
  EXPECT_FALSE(dlg.OnOK());
  EXPECT_TRUE(dlg.NameRefused());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].text, "Name Exists");
  EXPECT_EQ(dlg.m_strName, "dip8");
  EXPECT_EQ(dlg.m_strWidth, "12");
  EXPECT_EQ(kept.width, MmToUnits(10));
  dlg.m_strName = "dip8b";
  EXPECT_TRUE(dlg.OnOK());
  EXPECT_FALSE(dlg.NameRefused());
  EXPECT_EQ(dlg.m_strName, "DIP8B");
  EXPECT_EQ(kept.width, MmToUnits(12));
}

// The name as typed (the desktop's UTF-8) becomes design text: the blanks around it are none of it (a twin by them
// is taken, a blank name refused as the name input refuses it), and a letter the design cannot hold is refused by
// name with nothing kept.
TEST(NewShapeDialogTest, TheTypedNameBecomesDesignTextOrIsRefused) {
  const struct {
    const char* typed;
    const char* message;  // none: accepted; else the message holds it
    const char* kept;
  } cases[] = {
      {" dip8\t", "Name Exists", nullptr},
      {"   ", "Please type a name, or press Cancel.", nullptr},
      {"  so8 ", nullptr, "SO8"},
      {"rü0805", nullptr, "R\xDC" "0805"},
      {"maß é€", nullptr, "MA\xDF \xC9\x80"},
      {"Ãœ", nullptr, "\xC3\x8C"},
      {"Ω1", "\"Ω1\" holds letters the design cannot keep: Ω.", nullptr},
      {"a中Ωb中", "\"a中Ωb中\" holds letters the design cannot keep: 中, Ω.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedShell shell;
    ShellScope scope{shell};
    NewShapeSettings kept;
    CEditNewShapeDlg dlg(kept);
    dlg.m_nameTaken = [](const std::string& name) { return name == "DIP8"; };
    dlg.OnInitDialog();
    dlg.m_strWidth = "12";
    EXPECT_EQ(dlg.OnOK(DesktopText::FromUtf8(c.typed)), c.message == nullptr);
    EXPECT_EQ(dlg.NameRefused(), c.message != nullptr);
    if (c.message) {
      ASSERT_EQ(shell.messages.size(), 1u);
      EXPECT_EQ(shell.messages[0].text.find(c.message), 0u) << shell.messages[0].text;
      EXPECT_EQ(kept.width, MmToUnits(10)) << "kept after a refusal";
    } else {
      EXPECT_TRUE(shell.messages.empty());
      EXPECT_EQ(dlg.m_strName, c.kept);
      EXPECT_EQ(kept.width, MmToUnits(12));
    }
  }
}

}  // namespace name_dialogs_test
