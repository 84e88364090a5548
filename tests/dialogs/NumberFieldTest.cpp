// Number fields of the dialogs: how a typed value is read and checked, and, dialog by dialog, that
// a value out of its field's range is refused with a message naming the field and the range (a text
// that is no length at all, with what a length looks like) while nothing is stored.
#include "dialogs/NumberField.h"

#include <gtest/gtest.h>

#include "ProcessLocale.h"

#include <clocale>
#include <filesystem>
#include <functional>
#include <set>

#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/ComponentDialogs.h"
#include "dialogs/ConfigOutput.h"
#include "dialogs/MoveUserOffset.h"
#include "dialogs/NameDialogs.h"
#include "dialogs/NewDesign.h"
#include "dialogs/OutputJobEdit.h"
#include "dialogs/PadArrays.h"
#include "dialogs/PlaneProperties.h"
#include "dialogs/SetGrid.h"
#include "dialogs/SmallDialogs.h"
#include "dialogs/TextDialogs.h"
#include "document/DocFixture.h"
#include "edit/EditRules.h"
#include "edit/InputRectangle.h"
#include "edit/LineTool.h"
#include "io/Output.h"
#include "io/PrinterQuery.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace number_field_test {

// Each case reads one text through a fresh FieldReader in the given display unit. The messages
// show unit 0 as inch, 1 as mm and 2 as mil, with 100000 internal units to the mm. For example,
// "0.05" in mm gives 5000, exactly min, so it is taken, while "0.049" gives 4900 and is refused.
// The bounds 5000 and 1000000 print as 0.050 mm and 10.000 mm, or as 1.97 mil and 393.70 mil
// (5000/2540 and 1000000/2540).
TEST(NumberFieldTest, LengthsAreCheckedInTheDisplayUnit) {
  // One read: unit and text go in, and min and max bound the internal value. Setting above makes
  // min exclusive, which the message shows as "above ... up to" instead of "between".
  struct Case {
    int unit;
    const char* text;
    int min, max;
    bool above;
    int value;            // when taken
    const char* message;  // when refused
  };
  // Overflowing texts such as "1e30" and "1e400 mm" get the range message, not the no-length one,
  // so a number too large to hold still counts as a length. "-0.001" mm reads -100. Only mm, mil
  // and in serve as unit words here: "cm" and "um" refuse the whole text.
  const Case cases[] = {
      {1, "0.05", 5000, 1000000, false, 5000, nullptr},
      {1, "5 mm", 5000, 1000000, false, 500000, nullptr},  // a unit word after the number
      {0, "5 mm", 5000, 1000000, false, 500000, nullptr},  // a unit word wins over the field's unit
      // A length out of range is given the range; a text that is no length at all is told so.
      {1, "0.049", 5000, 1000000, false, 0, "Width must lie between 0.050 mm and 10.000 mm."},
      {1, "1e30", 5000, 1000000, false, 0, "Width must lie between 0.050 mm and 10.000 mm."},
      {1, "1e400 mm", 5000, 1000000, false, 0, "Width must lie between 0.050 mm and 10.000 mm."},
      {2, "1", 5000, 1000000, false, 0, "Width must lie between 1.97 mil and 393.70 mil."},
      {0, "", 0, 254000, false, 0, nullptr},  // an empty field reads 0, and 0 is in range
      {0, "", 0, 254000, true, 0, "Width must lie above 0.0000 inch, up to 0.1000 inch."},
      {1, "-0.001", -100000, 100000, false, -100, nullptr},
      {1, "5 cm", 5000, 1000000, false, 0, "Width: \"5 cm\" is not a length. Type a number, optionally followed by mm, mil or in."},
      {0, "abc", 0, 254000, false, 0, "Width: \"abc\" is not a length. Type a number, optionally followed by mm, mil or in."},
      {1, "mm", 0, 100000, false, 0, "Width: \"mm\" is not a length. Type a number, optionally followed by mm, mil or in."},
      {1, "5 um", 0, 100000, false, 0, "Width: \"5 um\" is not a length. Type a number, optionally followed by mm, mil or in."},
      // C locale only: a comma is no decimal point.
      // A comma where a point goes is told which mark is wanted.
      {1, "1,5", 0, 100000, false, 0,
       "Width: \"1,5\" is not a length. Type a number with a point, not a comma, before any decimals, optionally "
       "followed by mm, mil or in."},
      // A pasted page is shown cut short.
      {1, "0123456789012345678901234567890123456789 more", 0, 100000, false, 0,
       "Width: \"0123456789012345678901234567890123456789...\" is not a length. Type a number, optionally followed by mm, "
       "mil or in."},
  };
  // A fresh reader per case matters because a reader keeps its first refusal, as the Number test
  // below shows; sharing one would let an earlier message mask the later ones.
  for (const Case& c : cases) {
    FieldReader fields(c.unit);
    const int v = fields.Length("Width", c.text, c.min, c.max, c.above);
    EXPECT_EQ(v, c.value) << c.text;
    // A null message stands for a taken text, for which Message() must be empty.
    EXPECT_EQ(fields.Message(), c.message ? c.message : "") << c.text;
  }
}

// The unit words the hint names are those the length reader takes, one for each unit it knows.
TEST(NumberFieldTest, TheLengthHintNamesTheUnitsTheReaderTakes) {
  // The hint's unit list is cut out after "optionally followed by " and split on ", " and " or ".
  // Each word must parse as "1 word" in mm display, and the distinct lengths found must be exactly
  // one mm, one mil and one inch.
  const std::string hint = kLengthHint;
  const std::string lead = "optionally followed by ";
  const size_t from = hint.find(lead);
  ASSERT_NE(from, std::string::npos) << hint;
  std::string list = hint.substr(from + lead.size());
  ASSERT_TRUE(list.ends_with(".")) << hint;
  list.pop_back();
  std::set<int> lengths;
  size_t words = 0;
  // Trace for "mm, mil or in": the comma at 2 ends "mm" and the scan resumes at 4. No comma
  // follows, so " or " at 7 ends "mil" and the scan resumes at 11. With neither separator found,
  // "in" runs to the end.
  for (size_t at = 0; at < list.size();) {
    const size_t comma = list.find(", ", at), orWord = list.find(" or ", at);
    const size_t end = std::min(comma, orWord);
    const std::string word = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // The step past a separator is its own length: 2 for ", " and 4 for " or ".
    at = end == std::string::npos ? list.size() : end + (end == comma ? 2 : 4);
    ++words;
    const std::optional<int> one = TryParseLength(1, "1 " + word);
    EXPECT_TRUE(one.has_value()) << "'" << word << "'";
    if (one) lengths.insert(*one);
  }
  // Two words parsing to the same length would leave the set smaller than the word count.
  EXPECT_EQ(words, lengths.size()) << "a unit named twice: " << list;
  EXPECT_EQ(lengths, (std::set<int>{MmToUnits(1), MilToUnits(1), InchToUnits(1)})) << list;
}

// Number's last argument, here 3, sets the decimals of the range in its message. "1e400" overflows
// a double and is refused with the range. The later Length of "-1", also out of range, leaves that
// first message in place.
TEST(NumberFieldTest, NumbersAndTheFirstRefusalWins) {
  FieldReader fields;
  EXPECT_DOUBLE_EQ(fields.Number("Rotation", "-22.5", -360, 360, 3), -22.5);
  // Ok() is true as long as nothing has been refused.
  EXPECT_TRUE(fields.Ok());
  fields.Number("Rotation", "1e400", -360, 360, 3);
  fields.Length("Size", "-1", 0, 100, false);
  EXPECT_EQ(fields.Message(), "Rotation must lie between -360.000 and 360.000.");
}

// A bad text typed into a dialog's field, and the refusal it gets.
template <class Dialog>
struct BadText {
  // The field is held as a pointer to member, so one table can drive any string field of the
  // dialog through dlg.*field.
  std::string Dialog::*field;
  const char* text;
  std::string message;
};

// The refusal of a text that is no length at all; one with a comma is told which mark goes before the decimals.
std::string NoLength(const std::string& field, const std::string& text) {
  // The field name leads and the text is quoted as typed. Tests compare messages whole, so any
  // change to the reader's wording must be matched here.
  return field + ": \"" + text + "\" is not a length. " +
         (text.find(',') == std::string::npos
              ? "Type a number, optionally followed by mm, mil or in."
              : "Type a number with a point, not a comma, before any decimals, optionally followed by mm, mil or in.");
}
// ... no number, no whole number.
std::string NoNumber(const std::string& field, const std::string& text) {
  return field + ": \"" + text + "\" is not a number. Enter a number, with a point before any decimals.";
}
// Count and Integer share this refusal for a text that is not a whole number.
std::string NoCount(const std::string& field, const std::string& text) {
  return field + ": \"" + text + "\" is not a whole number. Enter an integer.";
}

// A number field names the cause: a text that is no number at all, or a number out of range.
TEST(NumberFieldTest, NumbersCountsAndIntegersSayWhetherTheTextIsANumber) {
  enum Kind { kNumber, kCount, kInteger };
  const struct {
    Kind kind;
    const char* text;
    std::string message;  // empty: taken
  } cases[] = {
      {kNumber, "0,5", NoNumber("Scale", "0,5")},
      {kNumber, "abc", NoNumber("Scale", "abc")},
      {kNumber, "1.5.2", NoNumber("Scale", "1.5.2")},
      {kNumber, "-", NoNumber("Scale", "-")},
      {kNumber, "0.5", ""},
      {kNumber, " +2e1 ", ""},
      {kNumber, "", "Scale must lie between 0.1 and 100.0."},
      {kNumber, "1e400", "Scale must lie between 0.1 and 100.0."},
      {kNumber, "-1e400", "Scale must lie between 0.1 and 100.0."},
      {kCount, "abc", NoCount("Rows", "abc")},
      {kCount, "2.5", NoCount("Rows", "2.5")},
      {kCount, "3", ""},
      {kCount, "1e12", "Rows must lie between 1 and 1000."},
      {kCount, "99999999999", "Rows must lie between 1 and 1000."},
      {kCount, "", "Rows must lie between 1 and 1000."},
      {kInteger, "abc", NoCount("Rows", "abc")},
      {kInteger, "1e3", NoCount("Rows", "1e3")},
      {kInteger, "", NoCount("Rows", "")},
      {kInteger, " 7 ", ""},
      {kInteger, "21", "Rows must lie between 1 and 20."},
      {kInteger, "0", "Rows must lie between 1 and 20."},
  };
  // A fresh reader per case, as above, so each expected message is that case's own.
  for (const auto& c : cases) {
    FieldReader fields;
    switch (c.kind) {
      case kNumber: fields.Number("Scale", c.text, 0.1, 100.0, 1); break;
      case kCount: fields.Count("Rows", c.text, 1, 1000); break;
      case kInteger: fields.Integer("Rows", c.text, 1, 20); break;
    }
    EXPECT_EQ(fields.Message(), c.message) << "'" << c.text << "'";
  }
}

// Dialog by dialog: each bad text gives OK false and a message holding the expected text.
class BadValuesTest : public DocTestBase {
 protected:
  // Every test here works on a document in mm with a 100 by 80 mm board; those sizes set the
  // bounds of Start X and Start Y in the plane dialog. The refusals counter holds the number of
  // messages expected so far.
  void SetUp() override {
    doc = MakeDoc();
    // m_nUnits 1 is the mm display, so every range message below is in mm unless a dialog prints
    // its own unit, as the output job's inch offsets do.
    doc->m_nUnits = 1;
    doc->SetBoardRect(0, 0, MmToUnits(100), MmToUnits(80));
  }
  // Each refusal must add exactly one message to the shell's list, checked against the running
  // count. Two messages for one bad text, or none, fail the size check before the text is
  // compared. The ASSERT stops there because the last message would not belong to this refusal.
  void ExpectRefused(bool ok, const std::string& message, const std::string& text) {
    EXPECT_FALSE(ok) << text;
    ASSERT_EQ(shell.messages.size(), ++refusals) << text;
    EXPECT_EQ(shell.messages.back().text, message) << text;
  }

  // R1 with one pin, at (5 mm, 2 mm).
  void AddResistor() {
    // The shape goes into the document's cache library with one pad at its origin, and its
    // rectangle is updated before a component uses it. The component added is index 0, which later
    // tests pass to dialogs and to SetCurComp.
    CShapeLib& lib = *doc->m_pCacheLib;
    const int shape = lib.AddShape("RES").value();
    lib.AddShapePad(shape, 0, 0, 0, 0);
    lib.UpdateShapeRect(shape);
    doc->m_pComponents->AddNewWithShape(shape);
    doc->m_pComponents->SetPos(0, MmToUnits(5), MmToUnits(2));
    doc->m_pComponents->SetText(0, 0, "R1");
  }

  std::unique_ptr<CKyraxDoc> doc;
  size_t refusals = 0;
};

// The upper bound 39.999 mm comes from MaxBorder of this 100 by 80 mm board, and "1e30" overflows
// into the same range message. An empty text reads 0 and is taken, as is a length followed by its
// unit word.
TEST_F(BadValuesTest, SetBorderSizeRefusesBordersThatLeaveNoPlane) {
  CEditPlaneSetBorderSizeDlg dlg;
  dlg.m_choices = CEditPlaneSetBorderSizeDlg::DefaultChoices();
  dlg.OnInitDialog();
  // m_nMaxBorder is assigned after OnInitDialog and before any OK, so every check below uses the
  // bound computed for this document.
  dlg.m_nMaxBorder = CEditPlaneSetBorderSizeDlg::MaxBorder(*doc);
  for (const char* bad : {"-5", "40", "1e30"}) {
    dlg.m_strText = bad;
    ExpectRefused(dlg.OnOK(), "Border must lie between 0.000 mm and 39.999 mm.", bad);
  }
  for (const char* good : {"0", "", "39.999", "0.2 mm"}) {
    dlg.m_strText = good;
    EXPECT_TRUE(dlg.OnOK()) << good;
  }
  // The good texts add no message, so the count stays at the three refusals.
  EXPECT_EQ(shell.messages.size(), refusals);
}

TEST_F(BadValuesTest, PlanePropertiesRefuseAndLeaveThePlaneAsItWas) {
  // The plane has its seed at (15 mm, 25 mm), pen width 30100 (0.301 mm), hatch grid 60000 and
  // hatch rotation 45000, and its outline is a closed 50 mm square. The checks below compare
  // against these raw values.
  auto added = std::make_unique<CPour>(-1, 1, 1500000, 2500000, CPour::kFillCross, 30100, 60000, 45000);
  added->Outline() = {{0, 0}, {5000000, 0}, {5000000, 5000000}, {0, 5000000}, {0, 0}};
  doc->GetPlanes().push_back(std::move(added));
  doc->m_nCurPlane = 0;
  // MarkSaved clears the modified flag, so IsModified can show whether a refused OK touched the
  // document.
  doc->MarkSaved();
  const CPour& plane = *doc->GetPlanes()[0];
  using D = CPlanePropertiesDlg;
  // Hatch Grid's lower bound, 0.301 mm, equals this plane's pen width of 30100 units. Start X and
  // Start Y are bounded by the 100 by 80 mm board of SetUp.
  const BadText<D> cases[] = {
      {&D::m_strMinSpace, "-1", "Minimal Space must lie between 0.000 mm and 5.000 mm."},
      {&D::m_strMinSpace, "5.001", "Minimal Space must lie between 0.000 mm and 5.000 mm."},
      {&D::m_strPenWidth, "abc", NoLength("Pen Width", "abc")},
      {&D::m_strPenWidth, "1.5", "Pen Width must lie between 0.100 mm and 1.000 mm."},
      {&D::m_strHatchGrid, "0.2", "Hatch Grid must lie between 0.301 mm and 2.540 mm."},
      {&D::m_strHatchGrid, "-0.9", "Hatch Grid must lie between 0.301 mm and 2.540 mm."},
      {&D::m_strHatchRotation, "400", "Hatch Rotation must lie between -360.000 and 360.000."},
      {&D::m_strSeedX, "-0.001", "Start X must lie between 0.000 mm and 100.000 mm."},
      {&D::m_strSeedY, "80.01", "Start Y must lie between 0.000 mm and 80.000 mm."},
  };
  for (const auto& c : cases) {
    D dlg(*doc);
    dlg.OnInitDialog();
    // The name is changed as well, so the checks show that a refusal stores no field at all, not
    // only the bad one.
    dlg.m_strName = "Renamed";
    dlg.*c.field = c.text;
    ExpectRefused(dlg.OnOK(), c.message, c.text);
    EXPECT_EQ(plane.GetName(), "Plane 1");
    EXPECT_EQ(plane.GetMinSpace(), 0);
    EXPECT_EQ(plane.GetPenWidth(), 30100);
    EXPECT_EQ(plane.GetHatchGrid(), 60000);
    EXPECT_EQ(plane.GetHatchRotation(), 45000);
    EXPECT_EQ(plane.GetSeed(), CPoint(1500000, 2500000));
    // A refused OK also leaves no filled polygons: the plane is not refilled.
    EXPECT_TRUE(plane.GetFilledPolygons().empty());
    EXPECT_FALSE(doc->IsModified());
  }
  // A clearance of 0 is one: an empty text reads 0 there. The hatch fields of a solid plane are
  // not the user's to type and are not checked.
  D dlg(*doc);
  // After OnSolid switches to a solid fill, a hatch grid of "0" would be below its range if it
  // were checked. After ApplyToPlane the grid holds 30100, neither the typed 0 nor the former
  // 60000.
  dlg.OnInitDialog();
  dlg.m_strMinSpace = "";
  dlg.OnSolid();
  dlg.m_strHatchGrid = "0";
  ASSERT_TRUE(dlg.ApplyToPlane());
  EXPECT_EQ(plane.GetMinSpace(), 0);
  EXPECT_EQ(plane.GetHatchGrid(), 30100);
  EXPECT_EQ(shell.messages.size(), refusals);
}

// Board sizes have an exclusive lower bound of 0 and an upper one of 1000 mm. When both sizes are
// bad, only X is reported, since fields are checked in order and the first refusal wins.
TEST_F(BadValuesTest, NewDesignRefusesBoardSizesBeforeWritingAnything) {
  const std::filesystem::path base = TestDir();
  struct Case {
    const char* x;
    const char* y;
    std::string message;
  };
  const Case cases[] = {
      {"-50", "abc", "Boardsize X must lie above 0.000 mm, up to 1000.000 mm."},
      {"50", "abc", NoLength("Boardsize Y", "abc")},
      {"0", "40", "Boardsize X must lie above 0.000 mm, up to 1000.000 mm."},
      {"50", "1000.001", "Boardsize Y must lie above 0.000 mm, up to 1000.000 mm."},
  };
  for (const Case& c : cases) {
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog((base / "designs").string(), "", base.string());
    dlg.m_sizeFromTemplate = 0;
    dlg.m_sizeX = c.x;
    dlg.m_sizeY = c.y;
    std::vector<std::string> asked;
    NewDesignUi ui;
    // The callbacks record every question and answer yes. A question asked before the size check
    // would therefore show up in asked, and the designs folder could then be created.
    ui.askYesNo = ui.askOkCancel = [&asked](const std::string& q) {
      asked.push_back(q);
      return true;
    };
    ExpectRefused(dlg.OnOK(ui), c.message, std::string(c.x) + " x " + c.y);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(std::filesystem::exists(base / "designs"));
    // The board keeps the 100 by 80 mm set in SetUp.
    EXPECT_EQ(doc->GetBoardWidth(), MmToUnits(100));
    EXPECT_EQ(doc->GetBoardHeight(), MmToUnits(80));
  }
}

// Sizes lie above 0 (exclusive) up to 10000 mm. In linked mode only X is typed; unlinked, X holds
// a valid 1 mm and Y holds the bad text.
TEST_F(BadValuesTest, SetGridKeepsTheStepOnARefusal) {
  CGridArr& grids = doc->GetGrids();
  double x0 = 0, y0 = 0;
  grids.GetCurSnapStep(&x0, &y0);
  struct Case {
    bool linked;
    const char* x;
    const char* y;
    std::string message;
  };
  const Case cases[] = {
      {true, "-1", "", "Size X must lie above 0.000 mm, up to 10000.000 mm."},
      {true, "abc", "", NoLength("Size X", "abc")},
      {true, "0,5", "", NoLength("Size X", "0,5")},
      {true, "2 cm", "", NoLength("Size X", "2 cm")},
      {false, "1", "0", "Size Y must lie above 0.000 mm, up to 10000.000 mm."},
      {false, "1", "x", NoLength("Size Y", "x")},
      {false, "1", "10001", "Size Y must lie above 0.000 mm, up to 10000.000 mm."},
  };
  for (const Case& c : cases) {
    CSetGridDlg dlg(*doc);
    dlg.OnInitDialog();
    dlg.m_bLinked = c.linked ? 1 : 0;
    dlg.m_strX = c.x;
    if (!c.linked) dlg.m_strY = c.y;
    dlg.OnKillFocusX();  // a text left is shown reformatted, and still checked
    dlg.OnKillFocusY();
    // A text that is no length stays as typed: the message is about what the user sees.
    if (!TryParseLength(1, c.x)) {
      EXPECT_EQ(dlg.m_strX, c.x);
    }
    if (!TryParseLength(1, c.y)) {
      EXPECT_EQ(dlg.m_strY, c.y);
    }
    ExpectRefused(dlg.OnOK(), c.message, c.x + std::string(" ") + c.y);
    double x = 0, y = 0;
    grids.GetCurSnapStep(&x, &y);
    // The snap step is read before and after, and a refusal must leave both axes exactly as they
    // were.
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
  }
}

// The bounds -10005 mm and 9995 mm differ by 5 mm from the -10000 to 10000 mm of the position
// fields, and 5 mm is R1's x from AddResistor. "1e12" lies far outside and gets the same message.
// The origin must keep 11 and 22 in internal units.
TEST_F(BadValuesTest, MoveUserOffsetKeepsTheOriginInTheCoordinateRange) {
  AddResistor();
  doc->m_nGridOriginX = 11;
  doc->m_nGridOriginY = 22;
  for (const char* bad : {"-10005.001", "9995.001", "1e12"}) {
    CMoveUserOffsetDlg dlg(*doc);
    dlg.OnInitDialog();
    dlg.m_strX = bad;
    ExpectRefused(dlg.OnOK(), "X must lie between -10005.000 mm and 9995.000 mm.", bad);
    EXPECT_EQ(doc->m_nGridOriginX, 11);
    EXPECT_EQ(doc->m_nGridOriginY, 22);
  }
}

// After each refusal, kept still has its height of 10 mm and a rectangle outline, even though the
// dialog's outline was set to circle. Nothing of a refused OK reaches the settings.
TEST_F(BadValuesTest, NewShapeKeepsTheLastSizes) {
  NewShapeSettings kept;
  for (const char* bad : {"-1", "0", "x"}) {
    CEditNewShapeDlg dlg(kept);
    dlg.OnInitDialog();
    dlg.m_strHeight = bad;
    dlg.m_nOutline = CEditNewShapeDlg::kCircle;
    ExpectRefused(dlg.OnOK(),
                  *bad == 'x' ? NoLength("Height", bad) : "Height must lie above 0.000 mm, up to 1000.000 mm.", bad);
    EXPECT_EQ(kept.height, MmToUnits(10.0));
    EXPECT_EQ(kept.outline, CEditNewShapeDlg::kRectangle);
  }
}

// The component text dialog holds arrays of fields indexed by text kind; its messages name index 1
// Type and index 2 Shape. After the first refusal the size is made valid and a pen width made bad.
// The type height still holds its old value, so a valid field is not stored when another field is
// refused.
TEST_F(BadValuesTest, TextDialogsNameTheBadField) {
  CComponentArray& comps = doc->GetComponentArray();
  const int typeHeight = comps.GetTextHeight(1);
  CTextCompDlg comp(*doc);
  comp.OnInitDialog();
  comp.m_strSize[1] = "0";
  ExpectRefused(comp.OnOK(), "Type Size must lie above 0.000 mm, up to 100.000 mm.", "type size");
  EXPECT_EQ(comps.GetTextHeight(1), typeHeight);
  comp.m_strSize[1] = "1";
  comp.m_strPen[2] = "-0.1";
  ExpectRefused(comp.OnOK(), "Shape Pen (width) must lie between 0.000 mm and 10.000 mm.", "shape pen");
  EXPECT_EQ(comps.GetTextHeight(1), typeHeight);

  const BadText<CTextDlg> cases[] = {
      {&CTextDlg::m_strSize, "0", "Size must lie above 0.000 mm, up to 100.000 mm."},
      {&CTextDlg::m_strWidth, "-0.1", "Width must lie between 0.000 mm and 10.000 mm."},
      {&CTextDlg::m_strRotation, "720", "Rotation must lie between -360.000 and 360.000."},
  };
  for (const auto& c : cases) {
    CTextDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strSize = "2";
    dlg.m_strWidth = "0.2";
    dlg.m_strRotation = "90";
    // Each CTextDlg passes OK first with all three fields valid, so the refusal that follows comes
    // from the one field changed.
    EXPECT_TRUE(dlg.OnOK());
    dlg.*c.field = c.text;
    ExpectRefused(dlg.OnOK(), c.message, c.text);
  }
}

TEST_F(BadValuesTest, CreateRectangleNeedsASizeAbove0) {
  InputRectangleData data;
  data.caption = "Create Circle";
  data.circle = true;
  data.x = data.y = "0";
  data.width = "10";
  data.height = "-1";  // a circle's height follows its width
  // For a circle the height is not checked, so "-1" passes. The width is bounded above 0
  // (exclusive) up to 10000 mm, and the message carries the data's caption.
  EXPECT_TRUE(data.Check());
  for (const char* bad : {"0", "-10", "abc"}) {
    data.width = bad;
    ExpectRefused(data.Check(),
                  *bad == 'a' ? NoLength("Width", bad) : "Width must lie above 0.000 mm, up to 10000.000 mm.", bad);
    EXPECT_EQ(shell.messages.back().caption, "Create Circle");
  }
  data.circle = false;
  data.width = "10";
  // With circle off, the "-1" height left from above is checked and refused. Afterwards a position
  // of 1e30 falls outside ±10000 mm.
  ExpectRefused(data.Check(), "Height must lie above 0.000 mm, up to 10000.000 mm.", "height");
  data.height = "10";
  data.x = "1e30";
  ExpectRefused(data.Check(), "Position X must lie between -10000.000 mm and 10000.000 mm.", "x");
}

TEST_F(BadValuesTest, RotationTakesAtMostATurnEitherWay) {
  // An empty rotation reads 0 and is taken. The range -360 to 360 includes both ends, so "-360"
  // passes while "360.001" does not.
  for (const char* good : {"90", "-360", "", "45.5"}) EXPECT_TRUE(CheckTypedRotation(good)) << good;
  for (const char* bad : {"360.001", "-720", "1e400"})
    ExpectRefused(CheckTypedRotation(bad), "Degrees must lie between -360.000 and 360.000.", bad);
  // A text that is no number is told so, not given a range it may already lie in.
  for (const char* bad : {"abc", "0,5", "5 mm", "90 degrees"})
    ExpectRefused(CheckTypedRotation(bad), NoNumber("Degrees", bad), bad);
}

TEST_F(BadValuesTest, OutputJobChecksThePageFieldsWhileTheyAreOpen) {
  ScriptedPrinterQuery printers;
  using D = CNewOutputJobDlg;
  const BadText<D> cases[] = {
      {&D::m_strScale, "0.05", "Scale must lie between 0.1 and 100.0."},
      {&D::m_strScale, "abc", NoNumber("Scale", "abc")},
      {&D::m_strScale, "0,5", NoNumber("Scale", "0,5")},
      {&D::m_strScale, "1e9", "Scale must lie between 0.1 and 100.0."},
      {&D::m_strOffsetX, "-40", "Offset X must lie between -39.3700 inch and 39.3700 inch."},
      {&D::m_strOffsetY, "1e30", "Offset Y must lie between -39.3700 inch and 39.3700 inch."},
  };
  for (const auto& c : cases) {
    D dlg(printers);
    dlg.m_bPageEnabled = true;
    // The offsets are set to "0" so that only the field under test is bad.
    dlg.m_strOffsetX = dlg.m_strOffsetY = "0";
    dlg.*c.field = c.text;
    ExpectRefused(dlg.OnOK(), c.message, c.text);
    dlg.m_bPageEnabled = false;  // a device without a page: the fields are not the user's
    // The same bad text in a disabled page field is taken without a message; otherwise the count
    // check of the next refusal would fail.
    EXPECT_TRUE(dlg.OnOK()) << c.text;
  }
}

// A refused properties dialog leaves R1's position, rotation and type as they were and records no
// undo step. The changed type shows that valid fields are not stored either.
TEST_F(BadValuesTest, ComponentDialogsLeaveTheComponentInPlace) {
  AddResistor();
  CComponentArray& comps = *doc->m_pComponents;
  const CPoint pos = comps.GetPos(0);
  const int rotation = comps.GetRotation(0);
  using D = CComponentPropertiesDlg;
  const BadText<D> cases[] = {
      {&D::m_strPosX, "1e30", "Position X must lie between -10000.000 mm and 10000.000 mm."},
      {&D::m_strPosY, "-10000.001", "Position Y must lie between -10000.000 mm and 10000.000 mm."},
      {&D::m_strRotation, "361", "Rotation must lie between -360.000 and 360.000."},
  };
  for (const auto& c : cases) {
    D dlg(*doc, 0);
    dlg.OnInitDialog();
    dlg.m_strType = "CHANGED";
    dlg.*c.field = c.text;
    ExpectRefused(dlg.OnOK(), c.message, c.text);
    EXPECT_EQ(comps.GetPos(0), pos);
    EXPECT_EQ(comps.GetRotation(0), rotation);
    EXPECT_NE(comps.GetComponent(0)->GetType(), "CHANGED");
    EXPECT_EQ(doc->GetUndoCount(), 0);
  }

  comps.SetCurComp(0);
  CCompSetPosDlg setPos(*doc);
  setPos.OnInitDialog();
  EXPECT_TRUE(setPos.OnOK());
  // The relative range of ±21474.836 mm is 2147483647 internal units, the largest 32-bit int, at
  // 100000 units to the mm.
  setPos.OnRelativeY("1e30");
  ExpectRefused(setPos.OnOK(), "Y Relative must lie between -21474.836 mm and 21474.836 mm.", "set position");
  EXPECT_EQ(setPos.m_strRelY, "1e30");  // kept as typed
  // R1 sits at y = 2 mm, so a relative 10000 mm gives an absolute 10002 mm, past 10000 mm. The
  // refusal therefore names the absolute field even though only the relative one was typed.
  setPos.OnRelativeY("10000");  // 2 mm + 10 m
  ExpectRefused(setPos.OnOK(), "Y Absolute must lie between -10000.000 mm and 10000.000 mm.", "set position");
  // Relative Y goes back to 0 so the next refusal comes from X Absolute alone; after all three
  // refusals the component has not moved.
  setPos.OnRelativeY("0");
  setPos.OnAbsoluteX("-10000.001");
  ExpectRefused(setPos.OnOK(), "X Absolute must lie between -10000.000 mm and 10000.000 mm.", "set position");
  EXPECT_EQ(comps.GetPos(0), pos);

  using M = CCompMoveCircularDlg;
  // Angle end allows two turns either way and begin allows one. Total and per-component angles are
  // plain numbers, so a comma or letters get the no-number message.
  const BadText<M> circle[] = {
      {&M::m_strRadius, "0", "Radius must lie above 0.000 mm, up to 1000.000 mm."},
      {&M::m_strRadius, "-12.7", "Radius must lie above 0.000 mm, up to 1000.000 mm."},
      {&M::m_strCenterX, "1e30", "Center X must lie between -10000.000 mm and 10000.000 mm."},
      {&M::m_strBegin, "400", "Angle begin must lie between -360.000 and 360.000."},
      {&M::m_strEnd, "1e400", "Angle end must lie between -720.000 and 720.000."},
      {&M::m_strTotal, "abc", NoNumber("Angle total", "abc")},
      {&M::m_strPerComp, "7,5", NoNumber("Angle per Comp", "7,5")},
      {&M::m_strPerComp, "abc", NoNumber("Angle per Comp", "abc")},
  };
  for (const auto& c : circle) {
    M dlg(*doc);
    dlg.OnInitDialog();
    // MoveToCircle({0}) hands R1, at index 0, to the dialog before its fields are changed.
    dlg.MoveToCircle({0});
    dlg.*c.field = c.text;
    ExpectRefused(dlg.OnOK(), c.message, c.text);
    // The bad text stays in its field after the refusal, so the user sees what the message quotes.
    EXPECT_EQ(dlg.*c.field, c.text);  // kept as typed
    EXPECT_EQ(comps.GetPos(0), pos);
    EXPECT_EQ(doc->GetUndoCount(), 0);
  }

  // A total being typed that is no number leaves End alone.
  M dlg(*doc);
  dlg.OnInitDialog();
  dlg.MoveToCircle({0});
  // End's text after MoveToCircle is what every bad Total must leave untouched.
  const std::string end = dlg.m_strEnd;
  for (const char* text : {"abc", "-", "1,5"}) {
    dlg.m_strTotal = text;
    dlg.OnTotalChanged();
    EXPECT_EQ(dlg.m_strEnd, end) << text;
  }
}

// Every typed field of the array, copy and set-position dialogs, read by the one reader: a length takes a unit
// word of ours, a count or an angle takes none; anything else is refused with the field's own message.
TEST_F(BadValuesTest, ArrayCopyAndPositionFieldsReadEveryTextOneWay) {
  // R1 becomes the current component for the set-position dialog. A field's length flag decides
  // which refusal it owes: lengths get the exact no-length message, while counts and angles need
  // only start with the field name and a quoted text.
  AddResistor();
  doc->m_pComponents->SetCurComp(0);
  struct Field {
    const char* name;
    bool length;
    std::function<std::string(const std::string&)> ok;  // types the text, presses OK: the refusal or ""
  };
  // Each maker returns a function that builds a fresh dialog, sets one field and gives back the
  // refusal text, or "" when the text is taken. rect and circle read the error string filled by
  // Compute, and copy returns what Check gives.
  auto rect = [this](std::string CDlgAddPadArray::*field) {
    return [this, field](const std::string& text) {
      CDlgAddPadArray dlg(*doc);
      dlg.*field = text;
      std::string error;
      return dlg.Compute(&error) ? std::string() : error;
    };
  };
  auto circle = [this](std::string CDlgAddPadArrayCircular::*field) {
    return [this, field](const std::string& text) {
      CDlgAddPadArrayCircular dlg;
      dlg.Init(*doc);
      dlg.*field = text;
      std::string error;
      return dlg.Compute(*doc, &error) ? std::string() : error;
    };
  };
  auto copy = [](std::string CopyArrayRequest::*field) {
    return [field](const std::string& text) {
      CopyArrayRequest request;
      CCopySelectedDlg::Init(request);
      // Both distances get "1" so that every field other than the one under test is valid.
      request.xDistance = request.yDistance = "1";
      request.*field = text;
      return CCopySelectedDlg::Check(request, 1);
    };
  };
  // The set-position dialog reports through the shell. Its message is read back and the list
  // trimmed to its size before OK, so these probes leave the fixture's refusal count as it was.
  auto setPos = [this](void (CCompSetPosDlg::*leave)(const std::string&)) {
    return [this, leave](const std::string& text) {
      CCompSetPosDlg dlg(*doc);
      dlg.OnInitDialog();
      (dlg.*leave)(text);
      const size_t before = shell.messages.size();
      const bool ok = dlg.OnOK();
      const std::string message = shell.messages.size() > before ? shell.messages.back().text : std::string();
      shell.messages.resize(before);
      return ok ? std::string() : message;
    };
  };
  using R = CDlgAddPadArray;
  using C = CDlgAddPadArrayCircular;
  using S = CCompSetPosDlg;
  const Field fields[] = {
      {"X Start", true, rect(&R::m_strXStart)},
      {"Y Start", true, rect(&R::m_strYStart)},
      {"X Distance", true, rect(&R::m_strXDistance)},
      {"Y Distance", true, rect(&R::m_strYDistance)},
      {"X Number of Pads", false, rect(&R::m_strXCount)},
      {"Y Number of Pads", false, rect(&R::m_strYCount)},
      {"Rotation Array", false, rect(&R::m_strArrayRotation)},
      {"Rotation Pads", false, rect(&R::m_strPadRotation)},
      {"Center X", true, circle(&C::m_strCenterX)},
      {"Center Y", true, circle(&C::m_strCenterY)},
      {"Radius", true, circle(&C::m_strRadius)},
      {"Angle First Pad", false, circle(&C::m_strFirstAngle)},
      {"Angle Last Pad", false, circle(&C::m_strLastAngle)},
      {"Rotation First Pad", false, circle(&C::m_strFirstRotation)},
      {"Number of Pads", false, circle(&C::m_strCount)},
      {"Columns (X)", false, copy(&CopyArrayRequest::columns)},
      {"Rows (Y)", false, copy(&CopyArrayRequest::rows)},
      {"X Distance", true, copy(&CopyArrayRequest::xDistance)},
      {"Y Distance", true, copy(&CopyArrayRequest::yDistance)},
      {"X Absolute", true, setPos(&S::OnAbsoluteX)},
      {"Y Absolute", true, setPos(&S::OnAbsoluteY)},
      {"X Relative", true, setPos(&S::OnRelativeX)},
      {"Y Relative", true, setPos(&S::OnRelativeY)},
  };
  // "1e12" is a value too large for any field and must get the range message. The other texts are
  // no value at all: lengths must give NoLength exactly, and other fields must start with the name
  // and a quote. "2 mm mm" shows that a second unit word is not skipped.
  for (const Field& f : fields) {
    const std::string refused = std::string(f.name) + " must lie ";
    // Each field tells a text that is no value from one too large.
    const std::string noValue = std::string(f.name) + ": \"";
    for (const char* bad : {"abc", "0,5", "2 cm", "1e12", "2 mm mm"}) {
      const std::string said = f.ok(bad);
      if (std::string_view(bad) == "1e12") {
        EXPECT_EQ(said.rfind(refused, 0), 0u) << f.name << " '" << bad << "': " << said;
      } else if (f.length) {
        EXPECT_EQ(said, NoLength(f.name, bad)) << f.name;
      } else {
        EXPECT_EQ(said.rfind(noValue, 0), 0u) << f.name << " '" << bad << "': " << said;
      }
    }
    // Length fields take "mils" as well as "mil". Counts and angles refuse any unit word, even one
    // the lengths take.
    for (const char* unitWord : {"100 mils", "5 mm"}) {
      if (f.length) {
        EXPECT_EQ(f.ok(unitWord), "") << f.name << " refused '" << unitWord << "'";
      } else {
        EXPECT_EQ(f.ok(unitWord).rfind(noValue, 0), 0u) << f.name << " took '" << unitWord << "'";
      }
    }
  }

  // The distance typed in mils is that many mils in a mm design.
  CDlgAddPadArray dlg(*doc);
  // With the document in mm, "100 mils" must put the first two pads MilToUnits(100) = 254000 units
  // apart, not 100 mm.
  dlg.m_strXDistance = "100 mils";
  const auto pads = dlg.Compute(nullptr);
  ASSERT_TRUE(pads && pads->size() >= 2);
  EXPECT_EQ((*pads)[1].pos.x - (*pads)[0].pos.x, MilToUnits(100));
}

// Under a comma locale "12.5" passes the reader; where it is applied it must stay 12.5, not the 12 a
// locale-dependent second parse would make of it.
TEST_F(BadValuesTest, CheckedDecimalsAreAppliedWholeUnderAGermanLocale) {
  // ProcessLocale sets de_DE.UTF-8, whose decimal mark is a comma, and the test is skipped where
  // that locale cannot be set. Each case applies the checked text "12.5" and expects exactly 12.5.
  // Rotations come in thousandths of a degree and are therefore divided by 1000.
  ProcessLocale locale;
  if (!locale.Set("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  struct Case {
    const char* place;
    std::function<double()> applied;
    double expected;
  };
  const Case cases[] = {
      {"Rotation", [] { return TypedAngle("12.5") / 1000.0; }, 12.5},
      {"Output job scale",
       [] {
         ScriptedPrinterQuery printers;
         CNewOutputJobDlg dlg(printers);
         dlg.m_strScale = "12.5";
         COutput job;
         CConfigOutput::StoreJob(dlg, job, printers);
         return job.m_dScale;
       },
       12.5},
      {"Pad array rotation",
       [this] {
         CDlgAddPadArray dlg(*doc);
         dlg.m_strPadRotation = "12.5";
         const auto pads = dlg.Compute(nullptr);
         // A missing or empty pad list yields -1, which can never equal 12.5 and so fails the
         // case.
         return pads && !pads->empty() ? pads->front().rotation / 1000.0 : -1.0;
       },
       12.5},
      {"Circular pad array rotation",
       [this] {
         CDlgAddPadArrayCircular dlg;
         dlg.Init(*doc);
         dlg.m_strFirstRotation = "12.5";
         const auto pads = dlg.Compute(*doc, nullptr);
         return pads && !pads->empty() ? pads->front().rotation / 1000.0 : -1.0;
       },
       12.5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.applied(), c.expected) << c.place;
  // No case may show a message, since "12.5" must be taken under this locale.
  EXPECT_TRUE(shell.messages.empty());
}

// Each refused OK must leave the current net's point count, the drawing records and the undo count
// as SetUp left them, so nothing is placed before every field is checked. The inner diameter
// starts at 0.001 mm, so "-1" is below it.
TEST_F(BadValuesTest, ArraysAndCoilsNameTheBadCountOrLength) {
  CNet& net = *doc->GetNetList().GetCurNet();
  const int points = net.GetPointCount();
  const int lines = doc->GetDrawRecArray().GetSize();
  struct Case {
    std::function<bool()> ok;  // sets the field and presses OK
    std::string message;
  };
  auto rect = [this](std::string CDlgAddPadArray::*field, const char* text) {
    return [this, field, text] {
      CDlgAddPadArray dlg(*doc);
      dlg.*field = text;
      return dlg.OnOK();
    };
  };
  auto circle = [this](std::string CDlgAddPadArrayCircular::*field, const char* text) {
    return [this, field, text] {
      CDlgAddPadArrayCircular dlg;
      dlg.Init(*doc);
      dlg.*field = text;
      return dlg.Place(*doc);
    };
  };
  auto coil = [this](std::string CPlaceCoilDlg::*field, const char* text) {
    return [this, field, text] {
      CPlaceCoilDlg dlg;
      dlg.Init(*doc);
      dlg.*field = text;
      return dlg.AddCoil(*doc);
    };
  };
  const Case cases[] = {
      {rect(&CDlgAddPadArray::m_strXCount, "0"), "X Number of Pads must lie between 1 and 10000."},
      {rect(&CDlgAddPadArray::m_strYCount, "-3"), "Y Number of Pads must lie between 1 and 10000."},
      {rect(&CDlgAddPadArray::m_strPadRotation, "720"), "Rotation Pads must lie between -360.000 and 360.000."},
      {circle(&CDlgAddPadArrayCircular::m_strCount, "abc"), NoCount("Number of Pads", "abc")},
      {circle(&CDlgAddPadArrayCircular::m_strRadius, "-12.7"),
       "Radius must lie above 0.000 mm, up to 10000.000 mm."},
      {coil(&CPlaceCoilDlg::m_strWindings, "0"), "Number of Windings must lie between 1 and 1000."},
      {coil(&CPlaceCoilDlg::m_strInner, "-1"), "Inner Diameter must lie between 0.001 mm and 10000.000 mm."},
  };
  for (const Case& c : cases) {
    // The expected message doubles as the label printed when a check fails.
    ExpectRefused(c.ok(), c.message, c.message);
    EXPECT_EQ(net.GetPointCount(), points);
    EXPECT_EQ(doc->GetDrawRecArray().GetSize(), lines);
    EXPECT_EQ(doc->GetUndoCount(), 0);
  }
  CopyArrayRequest copy;
  copy.rows = "0";
  // Check returns the message text itself and adds nothing to the shell's list; otherwise the
  // running count would break the next ExpectRefused.
  EXPECT_EQ(CCopySelectedDlg::Check(copy, 1), "Rows (Y) must lie between 1 and 1000.");

  // The coil of the graphic-lines tool.
  CoilDialogData data{"1", "10", "10", false, 1};
  // The coil data starts out passing Check. Windings one past 1000 and then a negative outer
  // diameter are each refused with their own field name.
  EXPECT_TRUE(data.Check());
  data.windings = "1001";
  ExpectRefused(data.Check(), "Windings must lie between 1 and 1000.", "windings");
  data.windings = "10";
  data.outer = "-10";
  ExpectRefused(data.Check(), "Outer diameter must lie between 0.001 mm and 10000.000 mm.", "outer");
}

}  // namespace number_field_test
