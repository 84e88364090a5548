// "New PCB Design": where the design file goes, the board size in units, the templates shipped
// with the program, and failures that must not write a design.
// KYRAX_UPDATE_TEMPLATES=1 writes the shipped templates anew (data/Template).
#include "dialogs/NewDesign.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "nets/NetArray.h"

namespace fs = std::filesystem;

namespace new_design_test {

class NewDesignTest : public DocTestBase {
 protected:
  void SetUp() override { doc = MakeDoc(); }
  NewDesignUi Ui(bool yes = true) {
    NewDesignUi ui;
    ui.askYesNo = [this, yes](const std::string& q) {
      asked.push_back(q);
      return yes;
    };
    ui.askOkCancel = [this, yes](const std::string& q) {
      asked.push_back(q);
      return yes;
    };
    ui.report = [this](const std::string& m) { reports.push_back(m); };
    return ui;
  }
  std::string Templates() { return std::string(KYRAX_SOURCE_DATA_DIR) + "/Template"; }
  std::unique_ptr<CKyraxDoc> doc;
  std::vector<std::string> asked, reports;
};

TEST_F(NewDesignTest, WritesTheShippedTemplates) {
  if (!std::getenv("KYRAX_UPDATE_TEMPLATES")) GTEST_SKIP() << "KYRAX_UPDATE_TEMPLATES not set";
  struct T {
    const char* name;
    double w, h;
  } templates[] = {{"Template1", 160, 100}, {"Template2", 100, 80}};
  fs::create_directories(Templates());
  for (const T& t : templates) {
    auto d = MakeDoc();
    d->ResetDefaults();
    d->SetBoardRect(0, 0, MmToUnits(t.w), MmToUnits(t.h));
    // A new design starts on the top copper layer, where every part can be picked.
    d->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 1;
    ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(Templates() + "/" + t.name + ".PCB")));
  }
}

TEST_F(NewDesignTest, EachShippedTemplateMakesADesignThatOpensAgain) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(Templates())) found.push_back(e.path());
  ASSERT_FALSE(found.empty());
  for (const fs::path& t : found) {
    auto d = MakeDoc();
    CNewProjectDlg dlg(*d);
    const std::string folder = (TestDir() / "designs").string();
    dlg.OnInitDialog(folder, t.string(), folder);
    ASSERT_GE(dlg.m_templateSel, 0) << t;
    EXPECT_EQ(dlg.m_template, t.stem().string());
    ASSERT_TRUE(dlg.OnOK(Ui())) << t;
    // The default folder gives each design a folder of its own.
    const std::string path = folder + "/NEW_PCB/NEW_PCB.PCB";
    EXPECT_EQ(d->GetPathName().Bytes(), path);
    // On the top copper layer: a click of Move/Rotate picks a part of the top, SMD or not.
    EXPECT_EQ(d->GetCurLayer(), 1) << t;
    auto again = MakeDoc();
    ASSERT_TRUE(again->OnOpenDocument(PathName::FromDesktop(path))) << t;
    EXPECT_EQ(again->m_sizeBoard, d->m_sizeBoard);
    EXPECT_GT(again->m_sizeBoard.cx, 0);
    fs::remove_all(folder);
  }
}

TEST_F(NewDesignTest, NameWithAFolderAndSizesInOtherUnits) {
  CNewProjectDlg dlg(*doc);
  const std::string base = TestDir().string();
  dlg.OnInitDialog(base + "/default", Templates() + "/Template1.PCB", base);
  struct Case {
    std::string typed, path;
  } cases[] = {{base + "/work/JOB1.PCB", base + "/work/JOB1.PCB"},
               // A dot in a name is part of it; only the design extension makes it a file's.
               {base + "/work/amp v2.1.pcb", base + "/work/amp v2.1.PCB"},
               {base + "/work/amp v2.1", base + "/work/amp v2.1/amp v2.1.PCB"},
               {"amp v2.2", base + "/work/amp v2.1/amp v2.2.PCB"},
               {base + "/work/JOB2", base + "/work/JOB2/JOB2.PCB"},
               {"", base + "/work/JOB2/NEW_PCB.PCB"}};
  for (const Case& c : cases) {
    dlg.m_name = PathName::FromDesktop(c.typed);
    dlg.OnKillFocusName();
    EXPECT_EQ(dlg.DesignPath().Bytes(), c.path) << c.typed;
  }
  // 160 mm to inch to mil and back: the same length all the way.
  dlg.m_units = 0;
  dlg.OnSelUnits();
  EXPECT_EQ(dlg.m_sizeX, "6.2992126 inch");
  dlg.m_units = 2;
  dlg.OnSelUnits();
  EXPECT_EQ(dlg.m_sizeX, "6299.2126 mil");
  dlg.m_units = 1;
  dlg.OnSelUnits();
  EXPECT_EQ(dlg.m_sizeX, "160.000 mm");
  dlg.m_units = 0;
  dlg.OnSelUnits();
  dlg.m_sizeX = "4";
  dlg.OnKillFocusSizeX();
  EXPECT_EQ(dlg.m_sizeX, "4.0000 inch");
  dlg.m_sizeFromTemplate = 0;
  dlg.m_name = PathName::FromDesktop(base + "/work/SIZED.PCB");
  dlg.OnKillFocusName();
  ASSERT_TRUE(dlg.OnOK(Ui()));
  EXPECT_EQ(doc->m_sizeBoard.cx, MmToUnits(101.6));
}

// Characters a new folder's name may not hold: the folder made, the file written and what the dialog shows are one
// name, a folder that is there keeps its own, and an OK that fails leaves no folder. A name that had to change is
// said, with the path it will be written as, before anything is written: No stays in the dialog.
TEST_F(NewDesignTest, ANameIsTheNameOfTheFolderMadeForIt) {
  const std::string base = TestDir().string();
  fs::create_directories(base + "/default");
  fs::create_directories(base + "/R&D");
  struct Case {
    std::string typed, label, name, path;
    bool asks;
  } cases[] = {
      {"R&D board", base + "/default", "R D board", base + "/default/R D board/R D board.PCB", true},
      {base + "/R&D/a=b;c", base + "/R&D/a b c", "a b c", base + "/R&D/a b c/a b c.PCB", true},
      {base + "/R&D/x{1}.PCB", base + "/R&D", "x{1}", base + "/R&D/x{1}.PCB", false},
      {"plain", base + "/default", "plain", base + "/default/plain/plain.PCB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/default", base + "/none/Missing.PCB", base);
    dlg.m_name = PathName::FromDesktop(c.typed);
    const bool there = fs::exists(fs::path(c.path).parent_path());
    // Refused first: No to the name, or Cancel to the missing template.
    asked.clear();
    EXPECT_FALSE(dlg.OnOK(Ui(false)));
    ASSERT_EQ(asked.size(), 1u);
    if (c.asks) {
      EXPECT_EQ(asked[0].rfind("\"" + c.typed + "\" holds characters", 0), 0u) << asked[0];
      EXPECT_NE(asked[0].find("\n" + c.path + "\n"), std::string::npos) << asked[0];
    } else {
      EXPECT_EQ(asked[0], "Template not found!");
    }
    EXPECT_EQ(dlg.m_designDir, CNewProjectDlg::Label(c.label));
    EXPECT_EQ(dlg.m_name.Bytes(), c.name);
    EXPECT_EQ(dlg.DesignPath().Bytes(), c.path);
    EXPECT_EQ(fs::exists(fs::path(c.path).parent_path()), there) << "left behind";
    asked.clear();
    EXPECT_TRUE(dlg.OnOK(Ui(true)));
    EXPECT_EQ(asked.size(), c.asks ? 2u : 1u);  // the name asked again, then the template
    EXPECT_TRUE(fs::exists(c.path));
    EXPECT_EQ(doc->GetPathName().Bytes(), c.path);
  }
  // Nothing made under a name that was cleaned.
  for (const char* left : {"/default/R&D board", "/R D", "/R&D/a=b;c"})
    EXPECT_FALSE(fs::exists(base + left)) << left;
}

// A path whose folder would be named by blanks alone ("~" is no home folder) is refused with a word, whatever the
// answers; no folder is made.
TEST_F(NewDesignTest, NoFolderNamedOnlyByBlanks) {
  const std::string base = TestDir().string();
  fs::create_directories(base + "/default");
  for (const char* typed : {"~/t7/qux", "~", "a/&&/b", "a/~/b.PCB"}) {
    SCOPED_TRACE(typed);
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/default", base + "/none/Missing.PCB", base);
    dlg.m_name = PathName::FromDesktop(typed);
    reports.clear();
    EXPECT_FALSE(dlg.OnOK(Ui(true)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("\"" + std::string(typed) + "\" would make a folder named only by blanks", 0), 0u)
        << reports[0];
    EXPECT_FALSE(fs::exists(dlg.DesignPath().Bytes()));
  }
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(base + "/default")) made.push_back(e.path().string());
  EXPECT_TRUE(made.empty()) << ::testing::PrintToString(made);
}

// A name of blanks is refused with a word, whether it is used as typed or would have been cleaned, in the default
// folder or in another; a folder refused is not kept for the next name typed.
TEST_F(NewDesignTest, ANameOfBlanksIsRefusedAndARefusedFolderIsNotKept) {
  const std::string base = TestDir().string();
  fs::create_directories(base + "/default");
  fs::create_directories(base + "/other");
  for (const std::string& folder : {base + "/default", base + "/other"}) {
    for (const char* typed : {"  ", " ", "\t ", "sub/  .PCB", "sub/ /x.PCB", "sub/  /x"}) {
      SCOPED_TRACE(folder + " [" + typed + "]");
      CNewProjectDlg dlg(*doc);
      dlg.OnInitDialog(base + "/default", base + "/none/Missing.PCB", base);
      dlg.m_designDir = CNewProjectDlg::Label(folder);
      dlg.m_name = PathName::FromDesktop(typed);
      reports.clear();
      EXPECT_FALSE(dlg.OnOK(Ui(true)));
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].rfind("\"" + std::string(typed) + "\"", 0), 0u) << reports[0];
      EXPECT_NE(reports[0].find("blanks"), std::string::npos) << reports[0];
      // The field keeps what was typed, for the user to correct.
      EXPECT_EQ(dlg.m_name.Bytes(), typed);
    }
  }
  // "~/t7/qux" refused, then a plain name: the design goes into the folder shown before, not " /t7/qux".
  CNewProjectDlg dlg(*doc);
  dlg.OnInitDialog(base + "/default", base + "/none/Missing.PCB", base);
  dlg.m_name = PathName::FromDesktop("~/t7/qux");
  dlg.OnKillFocusName();
  EXPECT_EQ(dlg.m_designDir, CNewProjectDlg::Label(base + "/default"));
  reports.clear();
  EXPECT_FALSE(dlg.OnOK(Ui(true)));
  EXPECT_EQ(reports.size(), 1u);
  dlg.m_name = PathName::FromDesktop("foo");
  EXPECT_TRUE(dlg.OnOK(Ui(true)));
  EXPECT_EQ(doc->GetPathName().Bytes(), base + "/default/foo/foo.PCB");
  for (const auto& e : fs::recursive_directory_iterator(base)) {
    const std::string made = e.path().string();
    EXPECT_EQ(made.find("/ "), std::string::npos) << made;
  }
}

TEST_F(NewDesignTest, RefusalsWriteNothing) {
  const std::string base = TestDir().string();
  // A missing template asks; Cancel stays in the dialog.
  {
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base, base + "/none/Missing.PCB", base);
    EXPECT_FALSE(dlg.OnOK(Ui(false)));
    EXPECT_EQ(asked.back(), "Template not found!");
    EXPECT_FALSE(fs::exists(dlg.DesignPath().Bytes()));
    // The design's own folder that OK made is taken back; the folder it is in stays.
    EXPECT_FALSE(fs::exists(fs::path(dlg.DesignPath().Bytes()).parent_path()));
    EXPECT_TRUE(fs::is_directory(base));
  }
  // A template that is not a design: its message, and no file.
  {
    fs::create_directories(base + "/bad");
    std::ofstream(base + "/bad/Broken.PCB") << "not a design";
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/out", base + "/bad/Broken.PCB", base);
    EXPECT_FALSE(dlg.OnOK(Ui()));
    EXPECT_FALSE(fs::exists(dlg.DesignPath().Bytes()));
    EXPECT_FALSE(fs::exists(base + "/out"));
  }
  // A netlist that fails to load: reported, no file.
  {
    fs::create_directories(base + "/nets");
    std::ofstream(base + "/nets/NEW_PCB.NET") << "garbage";
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/out2", Templates() + "/Template1.PCB", base + "/nets");
    dlg.m_linkNetlist = 1;
    NewDesignUi ui = Ui();
    ui.loadNetlist = [](CKyraxDoc&, const std::string&) { return false; };
    const std::string link = doc->m_strNetlistPath;
    EXPECT_FALSE(dlg.OnOK(ui));
    EXPECT_EQ(reports.back().rfind("Error while reading Netlist", 0), 0u) << reports.back();
    EXPECT_FALSE(fs::exists(dlg.DesignPath().Bytes()));
    // Not linked to a netlist it could not read.
    EXPECT_EQ(doc->m_strNetlistPath, link);
    EXPECT_FALSE(fs::exists(base + "/out2"));
  }
  // A netlist that is not there: the message names it, and nothing is made.
  {
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/out4", Templates() + "/Template1.PCB", base + "/nets");
    dlg.m_linkNetlist = 1;
    dlg.m_netlistName = "TSA.net";
    NewDesignUi ui = Ui();
    ui.loadNetlist = [](CKyraxDoc&, const std::string&) { return true; };
    EXPECT_FALSE(dlg.OnOK(ui));
    EXPECT_EQ(reports.back().rfind("Netlist not found:\n" + base + "/nets/TSA.net\n", 0), 0u) << reports.back();
    EXPECT_FALSE(fs::exists(base + "/out4"));
  }
  // A folder that was there before is never taken back.
  {
    fs::create_directories(base + "/kept");
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base, base + "/none/Missing.PCB", base);
    dlg.m_designDir = CNewProjectDlg::Label(base + "/kept");
    EXPECT_FALSE(dlg.OnOK(Ui(false)));
    EXPECT_EQ(dlg.DesignPath().Bytes(), base + "/kept/NEW_PCB.PCB");
    EXPECT_TRUE(fs::is_directory(base + "/kept"));
  }
  // An existing design: No keeps it.
  {
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(base + "/out3", Templates() + "/Template1.PCB", base);
    fs::create_directories(fs::path(dlg.DesignPath().Bytes()).parent_path());
    std::ofstream(dlg.DesignPath().Bytes()) << "keep";
    EXPECT_FALSE(dlg.OnOK(Ui(false)));
    EXPECT_EQ(asked.back(), "File Exist. Overwrite?");
    EXPECT_EQ(fs::file_size(dlg.DesignPath().Bytes()), 4u);
  }
}

// The netlist browsed to is the one loaded, with dots in its folder and name and its extension
// in small letters.
TEST_F(NewDesignTest, TheBrowsedNetlistIsLoaded) {
  const std::string base = TestDir().string();
  const std::string chosen = base + "/nets v1.2/TwoStageAmp.tango.net";
  fs::create_directories(base + "/nets v1.2");
  std::ofstream(chosen) << "[\nR1\nSM0805\n10k\n]\n";
  CNewProjectDlg dlg(*doc);
  dlg.OnInitDialog(base + "/out", Templates() + "/Template1.PCB", base);
  dlg.m_linkNetlist = 1;
  dlg.OnBrowseNetlist(chosen);
  std::vector<std::string> loaded;
  NewDesignUi ui = Ui();
  ui.loadNetlist = [&loaded](CKyraxDoc&, const std::string& path) {
    loaded.push_back(path);
    return true;
  };
  EXPECT_TRUE(dlg.OnOK(ui));
  EXPECT_EQ(loaded, std::vector<std::string>{chosen});
  EXPECT_EQ(doc->m_strNetlistPath, chosen);
}

// The netlist name is read as typed: in the netlist folder unless it is a full path, ".NET" added
// only to a name without an extension, found whatever its letter case.
TEST_F(NewDesignTest, TheNetlistNameIsReadAsTyped) {
  const std::string base = TestDir().string();
  fs::create_directories(base + "/nets v1.2");
  std::ofstream(base + "/nets v1.2/amp.net") << "";
  CNewProjectDlg dlg(*doc);
  dlg.OnInitDialog(base, Templates() + "/Template1.PCB", base + "/nets v1.2");
  const std::pair<std::string, std::string> cases[] = {
      {"amp", base + "/nets v1.2/amp.net"},
      {"AMP.NET", base + "/nets v1.2/amp.net"},
      {"TSA.net", base + "/nets v1.2/TSA.net"},
      {"amp.tango", base + "/nets v1.2/amp.tango"},
      {base + "/elsewhere/x.net", base + "/elsewhere/x.net"},
      {base + "/elsewhere/x", base + "/elsewhere/x.NET"},
  };
  for (const auto& [typed, path] : cases) {
    dlg.m_netlistName = typed;
    EXPECT_EQ(dlg.NetlistPath(), path) << typed;
  }
}

TEST_F(NewDesignTest, DefaultTemplateByExactNameBeforePrefix) {
  const std::string base = TestDir().string();
  fs::create_directories(base + "/t");
  for (const char* n : {"Board.PCB", "BoardLarge.PCB", "AAA.PCB", "notes.txt"}) std::ofstream(base + "/t/" + n) << "x";
  CNewProjectDlg dlg(*doc);
  dlg.OnInitDialog(base, base + "/t/Board.PCB", base);
  ASSERT_EQ(dlg.m_templates.size(), 3u);
  EXPECT_EQ(dlg.m_template, "Board");
  dlg.OnInitDialog(base, base + "/t/Boa.PCB", base);
  EXPECT_EQ(dlg.m_template, "Board");
}

}  // namespace new_design_test
