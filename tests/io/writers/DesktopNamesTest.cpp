// Names with letters outside ASCII, from New PCB Design to every file the design makes and back: the desktop names
// files in UTF-8, the design keeps its text in Windows-1252, and a name is the same name on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WriterFixture.h"
#include "core/Utility.h"
#include "dialogs/NewDesign.h"
#include "document/OutputRun.h"
#include "io/OutputFiles.h"
#include "io/excellon/Excellon.h"
#include "io/netlist/DocNetNameExport.h"
#include "io/reports/ExportBom.h"
#include "io/reports/ExportNetlist.h"
#include "platform/PathName.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace writers_test {
namespace desktop_names_test {

namespace fs = std::filesystem;

class Host : public OutputRunHost {
 public:
  bool ChooseFromList(const std::string&, const std::vector<std::string>&, unsigned, int&) override { return true; }
  void PrintCurrentJob() override {}
  bool ChooseAssemblyCorner(int& corner) override {
    corner = 0;
    return true;
  }
};

class DesktopNamesTest : public WriterTest {
 protected:
  NewDesignUi Ui() {
    NewDesignUi ui;
    ui.askYesNo = [this](const std::string& q) {
      asked.push_back(q);
      return true;
    };
    ui.askOkCancel = [](const std::string&) { return true; };
    ui.report = [this](const std::string& m) { reports.push_back(m); };
    return ui;
  }
  static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // Every path under the folder, as its bytes.
  static std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> all;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) all.push_back(e.path().string());
    return all;
  }
  std::vector<std::string> asked, reports;
  Host host;
};

// Each name typed into New PCB Design: the folder and file made, the reopened design, each output's file name and
// the title inside it, the placement list, the bill of materials and the netlist export.
TEST_F(DesktopNamesTest, ANameIsTheSameNameInEveryFileItMakes) {
  struct Case {
    const char* typed;  // UTF-8, as the desktop hands it over
    const char* name;   // the design's name as written on disk
    const char* upper;  // the name at the head of each output file's name
  } cases[] = {
      {"Prüfung", "Prüfung", "PRÜFUNG"},
      {"Übertrager", "Übertrager", "ÜBERTRAGER"},
      {"Maß", "Maß", "MAß"},
      {"Café é", "Café é", "CAFÉ É"},
      {"€ 5", "€ 5", "€ 5"},
      {"Ãœ", "Ãœ", "ÃŒ"},
      {" Netzteil Ü2 ", "Netzteil Ü2", "NETZTEIL Ü2"},
  };
  // Values and a sheet name the design keeps in its own code page.
  doc->m_pComponents->SetText(0, 1, "4,7\xB5" "F");
  doc->m_pComponents->SetText(1, 1, "\xDC-Regler");
  Job().GetRecord(1)->m_strName = "Best\xFC" "ckung Oben";
  Job().m_strDirectory = "Ausgabe";
  const fs::path projects = Folder() / "Jürgen Müller" / "Projekte";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CNewProjectDlg dlg(*doc);
    dlg.OnInitDialog(projects.string(), (Folder() / "none" / "Missing.PCB").string(), projects.string());
    dlg.m_name = PathName::FromDesktop(c.typed);
    reports.clear();
    ASSERT_TRUE(dlg.OnOK(Ui())) << ::testing::PrintToString(reports);
    const std::string path = (projects / c.name / (std::string(c.name) + ".PCB")).string();
    EXPECT_EQ(doc->GetPathName().Bytes(), path);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(doc->GetDesignFileName().Bytes(), c.name);

    // The outputs of every device: file names in UTF-8, upper-cased by one rule; the titles inside the same names.
    const std::string sheet = std::string(c.upper) + "_BESTÜCKUNG OBEN";
    for (const int device : {4, 1, 6}) {
      SCOPED_TRACE(GetDeviceName(device));
      Job().m_strDevice = GetDeviceName(device);
      OutputRunSummary summary;
      ASSERT_TRUE(doc->RunOutputJob(host, &summary));
      ASSERT_FALSE(summary.written.empty());
      EXPECT_TRUE(summary.failed.empty()) << ::testing::PrintToString(summary.failed);
      bool sheetWritten = false;
      for (const std::string& written : summary.written) {
        const std::string file = fs::path(written).filename().string();
        EXPECT_TRUE(IsUtf8(written)) << written;
        EXPECT_EQ(fs::path(written).parent_path(), projects / c.name / "Ausgabe");
        if (device == 6) {
          // Drill and information files: the design's name and the record's number, named as the films are.
          EXPECT_EQ(file.rfind(std::string(c.upper) + ".", 0), 0u) << written;
          EXPECT_EQ(file, MakeUpperUtf8(file)) << written;
          if (file.find(".T") == std::string::npos) continue;
          const std::string info = ReadFile(written);
          EXPECT_TRUE(IsUtf8(info)) << info;
          EXPECT_TRUE(Contains(info, "Projectname         : " + std::string(c.name) + "\r\n")) << info;
          EXPECT_TRUE(Contains(info, "Attached datafile   : " + file.substr(0, file.size() - 4) + ".E0")) << info;
          continue;
        }
        EXPECT_EQ(file.rfind(std::string(c.upper) + "_", 0), 0u) << written;
        if (fs::path(written).stem() != sheet) continue;
        sheetWritten = true;
        if (device == 4) {
          const std::string film = ReadFile(written);
          EXPECT_TRUE(IsUtf8(film)) << written;
          EXPECT_TRUE(Contains(film, "G04 TITLE         : " + sheet)) << written;
          EXPECT_TRUE(Contains(film, "%LNBestückung Oben*%")) << written;
        }
      }
      EXPECT_EQ(sheetWritten, device != 6) << ::testing::PrintToString(summary.written);
    }
    Job().m_strDevice = GetDeviceName(4);

    // Lists people and spreadsheets read: UTF-8 throughout, the title line and the values alike.
    ASSERT_TRUE(doc->ExportPlacingInfo(host));
    const std::string placing = ReadFile(projects / c.name / (std::string(c.upper) + " PLACING INFO.TXT"));
    EXPECT_TRUE(IsUtf8(placing));
    EXPECT_TRUE(Contains(placing, "Placing Info: " + std::string(c.upper) + ".PCB")) << placing;
    EXPECT_TRUE(Contains(placing, "4,7µF")) << placing;
    EXPECT_TRUE(Contains(placing, "Ü-Regler")) << placing;
    CExportBOMDlg bom;
    bom.SetDocument(doc.get());
    ASSERT_TRUE(bom.OnOK());
    for (const char* list : {"_BOM.TXT", "_ASSEMBLY_BOM.CSV"}) {
      const std::string text = ReadFile(projects / c.name / (std::string(c.name) + list));
      EXPECT_TRUE(IsUtf8(text)) << list;
      EXPECT_TRUE(Contains(text, "4,7µF")) << list << "\n" << text;
    }
    // The netlist export is read byte for byte by the tools of its format: the design's code page.
    CExportNetlist netlist;
    const std::string net = (projects / c.name / "export.NET").string();
    ASSERT_TRUE(netlist.SaveNetlist(*doc, net));
    EXPECT_TRUE(Contains(ReadFile(CExportNetlist::ComponentFilePath(net)), "4,7\xB5" "F"));

    // Reopened: the same name, the same values.
    auto again = MakeDoc();
    ASSERT_TRUE(again->OnOpenDocument(PathName::FromDesktop(path)));
    EXPECT_EQ(again->GetDesignFileName().Bytes(), c.name);
    EXPECT_EQ(again->m_pComponents->GetType(0), "4,7\xB5" "F");

    // Chosen with Browse...: the name the chooser gives is the name written.
    CNewProjectDlg browsed(*doc);
    browsed.OnInitDialog(projects.string(), (Folder() / "none" / "Missing.PCB").string(), projects.string());
    const std::string chosen = (Folder() / "Gewählt" / (std::string(c.name) + ".PCB")).string();
    browsed.OnBrowseDesign(chosen);
    EXPECT_EQ(browsed.m_name.Bytes(), c.name);
    EXPECT_EQ(browsed.DesignPath().Bytes(), chosen);
  }
  for (const std::string& made : Tree(Folder())) EXPECT_TRUE(IsUtf8(made)) << made;
}

// A letter the design cannot keep is refused by name, typed or chosen, before any folder or file is made.
TEST_F(DesktopNamesTest, ALetterTheDesignCannotHoldIsRefusedByNameBeforeAnythingIsWritten) {
  struct Case {
    const char* typed;
    const char* named;
  } cases[] = {{"Ω-Filter", "Ω"}, {"中文 Platine", "中, 文"}, {"Sub/Ω中Ω", "Ω, 中"}};
  const fs::path projects = Folder() / "Projekte";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const bool browse : {false, true}) {
      CNewProjectDlg dlg(*doc);
      dlg.OnInitDialog(projects.string(), (Folder() / "none" / "Missing.PCB").string(), projects.string());
      if (browse)
        dlg.OnBrowseDesign((projects / (std::string(c.typed) + ".PCB")).string());
      else
        dlg.m_name = PathName::FromDesktop(c.typed);
      reports.clear();
      EXPECT_FALSE(dlg.OnOK(Ui()));
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_TRUE(Contains(reports[0], "cannot keep in its name: " + std::string(c.named) + ".")) << reports[0];
      EXPECT_EQ(doc->GetPathName().Bytes(), (Folder() / "Board.PCB").string());
    }
  }
  EXPECT_TRUE(Tree(projects).empty()) << ::testing::PrintToString(Tree(projects));
}

// A design opened from a file whose name holds a letter the design's text cannot (a file renamed by hand): its
// outputs are named after the file as it is, and the names inside them (film titles, the drill information) too.
TEST_F(DesktopNamesTest, AnOutputRunOfADesignNamedWithALetterItsTextCannotHoldNamesItsFilesAfterIt) {
  struct Case {
    const char* name;
    const char* upper;
  } cases[] = {{"Ω-Filter", "Ω-FILTER"}, {"中文 Platine", "中文 PLATINE"}};
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop((Folder() / "Board.PCB").string())));
  for (const Case& c : cases) {
    const fs::path folder = Folder() / c.name;
    const fs::path path = folder / (std::string(c.name) + ".PCB");
    fs::create_directories(folder);
    fs::copy_file(Folder() / "Board.PCB", path);
    auto opened = MakeDoc();
    ASSERT_TRUE(opened->OnOpenDocument(PathName::FromDesktop(path.string())));
    opened->SetPathName(PathName::FromDesktop(path.string()), false);
    for (const int device : {4, 1, 6}) {
      SCOPED_TRACE(std::string(c.name) + " " + GetDeviceName(device));
      COutput& job = *opened->m_pOutputJobs->GetJob(0);
      job.m_strDevice = GetDeviceName(device);
      job.m_strDirectory = "Ausgabe";
      OutputRunSummary summary;
      ASSERT_TRUE(opened->RunOutputJob(host, &summary));
      EXPECT_TRUE(summary.failed.empty()) << ::testing::PrintToString(summary.failed);
      ASSERT_FALSE(summary.written.empty());
      for (const std::string& written : summary.written) {
        EXPECT_EQ(fs::path(written).parent_path(), folder / "Ausgabe");
        EXPECT_EQ(fs::path(written).filename().string().rfind(c.upper, 0), 0u) << written;
        const std::string text = ReadFile(written);
        if (device == 4) {
          EXPECT_TRUE(Contains(text, std::string("G04 TITLE         : ") + c.upper + "_")) << written;
        }
        if (device == 6 && written.find(".T0") != std::string::npos) {
          EXPECT_TRUE(Contains(text, std::string("Projectname         : ") + c.name + "\r\n")) << text;
        }
      }
    }
  }
}

// Each text file in one encoding, for a design whose file name holds a letter its own text cannot (a file renamed
// by hand): the lists people read are UTF-8 throughout, the title line naming the file as it is; a file read byte
// for byte keeps the code page and refuses that letter by name before anything is written.
TEST_F(DesktopNamesTest, EachTextFileIsWrittenInOneEncoding) {
  doc->m_pComponents->SetText(0, 1,
                              "4,7\xB5"
                              "F");
  doc->m_pComponents->SetText(1, 1, "\xDC-Regler");
  doc->m_pNets->GetNet(doc->m_pNets->FindNet("GND"))->SetName("V\xFC");
  const fs::path folder = Folder() / "Ω-Filter";
  fs::create_directories(folder);
  const fs::path path = folder / "Ω-Filter.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string())));
  doc->SetPathName(PathName::FromDesktop(path.string()), false);

  // The placement list: the title line as the file is named, the values after it, one UTF-8 text.
  ASSERT_TRUE(doc->ExportPlacingInfo(host));
  const std::string placing = ReadFile(folder / "Ω-FILTER PLACING INFO.TXT");
  EXPECT_TRUE(IsUtf8(placing));
  EXPECT_EQ(placing.rfind("Placing Info: Ω-FILTER.PCB\r\n", 0), 0u) << placing;
  EXPECT_TRUE(Contains(placing, "4,7µF")) << placing;
  EXPECT_TRUE(Contains(placing, "Ü-Regler")) << placing;

  // The net name report, plain: UTF-8, the net "Vü" as it reads.
  DocNetNameExport report(*doc);
  shell.answers.push_back(IDNO);
  doc->m_pComponents->ExportNetnames(report);
  const std::string aliases = ReadFile(folder / "NETALIASES.TXT");
  EXPECT_TRUE(IsUtf8(aliases)) << aliases;
  EXPECT_TRUE(Contains(aliases, "Vü")) << aliases;

  // Compared with a netlist naming a net the design cannot hold: refused by that net and letter, nothing written.
  fs::remove(folder / "NETALIASES.TXT");
  const fs::path net = folder / "Ω-Filter.NET";
  std::ofstream(net, std::ios::binary) << "[\nR1\nR0805\n10k\n]\n(\nVΩ\nR1-1\n)\n(\nVü\nR1-2\n)\n";
  doc->m_strNetlistPath = net.string();
  shell.messages.clear();
  shell.answers.push_back(IDYES);
  doc->m_pComponents->ExportNetnames(report);
  EXPECT_FALSE(fs::exists(folder / "NETALIASES.TXT"));
  ASSERT_FALSE(shell.messages.empty());
  bool named = false;
  for (const auto& m : shell.messages) named = named || (Contains(m.text, "(letters Ω)") && Contains(m.text, "\"VΩ\""));
  EXPECT_TRUE(named) << shell.messages.back().text;

  // The drill information file is UTF-8 as well: it names the design and the drill file as they are on disk.
  CExcellon excellon;
  Job().m_strDirectory = "Ausgabe";
  ASSERT_TRUE(excellon.GenerateOutput(0, 3, *doc)) << excellon.GetError();
  const std::string info = ReadFile(folder / "Ausgabe" / "Ω-FILTER.T04");
  EXPECT_TRUE(Contains(info, "Projectname         : Ω-Filter\r\n")) << info;
  EXPECT_TRUE(Contains(info, "Attached datafile   : Ω-FILTER.E04\r\n")) << info;
  EXPECT_TRUE(fs::exists(folder / "Ausgabe" / "Ω-FILTER.E04"));
}

// A design opened from its automatic backup, from the offer at open or by File > Open: every name the program
// suggests for what it writes is the design's, not the backup's.
TEST_F(DesktopNamesTest, ADesignOpenedFromItsBackupNamesItsOutputsAfterTheDesign) {
  const fs::path folder = Folder() / "Jürgen Müller" / "Netzteil Ü2";
  fs::create_directories(folder);
  const fs::path design = folder / "Netzteil Ü2.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(design.string())));
  doc->SetPathName(PathName::FromDesktop(design.string()), false);
  struct Case {
    const char* what;
    bool ownerKnown;  // the backup folder says whose backups they are
  } cases[] = {{"a backup of a known design", true}, {"a backup whose folder does not say", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path backupFolder = Folder() / "Backups";
    fs::remove_all(backupFolder);
    fs::create_directories(backupFolder);
    const std::string stem = doc->BackupStem(backupFolder.string(), c.ownerKnown);
    EXPECT_EQ(stem, "NETZTEIL Ü2");
    const fs::path backup = CKyraxDoc::BackupFileName(backupFolder.string(), stem, 4);
    ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(backup.string())));
    auto opened = MakeDoc();
    ASSERT_TRUE(opened->OnOpenDocument(PathName::FromDesktop(backup.string())));
    EXPECT_EQ(opened->GetPathName().Bytes(), backup.string());
    // Outputs go beside the design when it is known, beside the backup when not; named after the design either way.
    const fs::path home = c.ownerKnown ? folder : backupFolder;
    const std::string title = c.ownerKnown ? "Netzteil Ü2" : "NETZTEIL Ü2";
    EXPECT_EQ(opened->OutputNamePath().Bytes(), (home / (title + ".PCB")).string());
    EXPECT_EQ(opened->GetDesignFileName().Bytes(), title);
    EXPECT_EQ(opened->GetDesignFolder().Bytes(), home.string());
    EXPECT_EQ(opened->PlacingTextPath(home.string()), (home / "NETZTEIL Ü2 PLACING INFO.TXT").string());

    COutput& job = *opened->m_pOutputJobs->GetJob(0);
    job.m_strDevice = GetDeviceName(4);
    job.m_strDirectory = "Ausgabe";
    OutputRunSummary summary;
    ASSERT_TRUE(opened->RunOutputJob(host, &summary));
    ASSERT_FALSE(summary.written.empty());
    for (const std::string& written : summary.written) {
      EXPECT_EQ(fs::path(written).parent_path(), home / "Ausgabe") << written;
      EXPECT_EQ(fs::path(written).filename().string().rfind("NETZTEIL Ü2_", 0), 0u) << written;
    }
    fs::remove_all(home / "Ausgabe");
  }
}

}  // namespace desktop_names_test
}  // namespace writers_test
