// Saving: the back-annotation file "WAS-IS.SWP", the design file written whole or not at all,
// and the link to the netlist file with its time stamp.
#include <utime.h>

#include "DocFixture.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "nets/NetArray.h"

namespace save_test {

namespace fs = std::filesystem;

// The back-annotation question as the shell receives it; Questions() keeps only messages equal to
// this text, so a save asking anything else is not counted.
const char* const kAsk = "Save WAS-IS.SWP file for Back Anotate in OrCAD Capture?";
// The error shown when the back-annotation file cannot be written; the message is this text
// followed by a newline and the reason.
const char* const kCantOpen = "Error. Can't open WAS-IS.SWP file!!";

// Uses the base's MakeDoc, TestDir, ReadText and WriteText, and its scripted shell, which records
// messages and started programs and hands out queued answers.
class SaveTest : public DocTestBase {
 protected:
  // A design of three components R1, R2, C1 linked to a netlist.
  std::unique_ptr<CKyraxDoc> MakeDesign() {
    // Each component gets its reference as text 0 at the newest index, GetSize() - 1, so the three
    // land at indexes 0, 1 and 2 in the order listed.
    auto doc = MakeDoc();
    for (const char* ref : {"R1", "R2", "C1"}) {
      doc->m_pComponents->AddNew();
      doc->m_pComponents->SetText(doc->m_pComponents->GetSize() - 1, 0, ref);
    }
    // A netlist path longer than one character makes the design count as linked, which the
    // back-annotation question needs.
    doc->m_strNetlistPath = (TestDir() / "Amp.NET").string();
    return doc;
  }
  // What the component properties dialog does before the first reference change.
  static void TakeOldRefs(CKyraxDoc& doc) {
    // Old reference i pairs with component i; a component added later has no old entry and never
    // yields a line.
    for (int i = 0; i < doc.m_pComponents->GetSize(); ++i) doc.m_aOldRefs.push_back(doc.m_pComponents->GetReference(i));
  }
  static void Rename(CKyraxDoc& doc, int n, const std::string& ref) { doc.m_pComponents->SetText(n, 0, ref); }

  // Counts how many saves asked, ignoring any error messages the same saves showed.
  std::vector<std::string> Questions() const {
    std::vector<std::string> q;
    for (const auto& m : shell.messages) {
      if (m.text == kAsk) q.push_back(m.text);
    }
    return q;
  }
};

// The first save comes before TakeOldRefs, so there is nothing to compare; the second has a
// renaming but only the one-character path, so neither save asks or writes the file.
TEST_F(SaveTest, NoQuestionWithoutALinkedNetlistOrWithoutARenaming) {
  auto doc = MakeDesign();
  const std::string path = (TestDir() / "Amp.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));  // nothing renamed yet
  doc->m_strNetlistPath = "x";             // a path of one character is no link
  TakeOldRefs(*doc);
  Rename(*doc, 0, "R10");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_FALSE(fs::exists(TestDir() / "WAS-IS.SWP"));
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(SaveTest, EverySaveAfterARenamingWritesAllDifferencesSinceTheOldReferences) {
  auto doc = MakeDesign();
  TakeOldRefs(*doc);
  Rename(*doc, 0, "R10");
  const std::string path = (TestDir() / "Amp.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  // No answer is queued, yet the file is written; each line is "old new" ending in a newline.
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(ReadText(TestDir() / "WAS-IS.SWP"), "R1 R10\n");

  Rename(*doc, 2, "C7");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  // The whole file is rebuilt from the old references on every save, in component order: index 0
  // (R1) before index 2 (C1).
  EXPECT_EQ(ReadText(TestDir() / "WAS-IS.SWP"), "R1 R10\nC1 C7\n");

  // Renamed back: its line goes; the comparison is case-sensitive.
  Rename(*doc, 0, "R1");
  Rename(*doc, 1, "r2");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  // R1 is back at its old reference, so its line goes; "r2" differs from "R2" only by case and
  // still gives a line.
  EXPECT_EQ(ReadText(TestDir() / "WAS-IS.SWP"), "R2 r2\nC1 C7\n");
  EXPECT_EQ(Questions().size(), 3u);

  Rename(*doc, 1, "R2");
  Rename(*doc, 2, "C1");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  EXPECT_TRUE(fs::exists(TestDir() / "WAS-IS.SWP"));
  // With no difference left, the save still writes the file, now empty, rather than removing it.
  EXPECT_EQ(ReadText(TestDir() / "WAS-IS.SWP"), "");
}

// BuildBackAnnotation returns the text without saving; component 3 (U1) came after TakeOldRefs, so
// only R2 to R5 appears.
TEST_F(SaveTest, ComponentsAddedAfterTheOldReferencesGiveNoLine) {
  auto doc = MakeDesign();
  TakeOldRefs(*doc);
  doc->m_pComponents->AddNew();
  Rename(*doc, 3, "U1");
  Rename(*doc, 1, "R5");
  EXPECT_EQ(doc->BuildBackAnnotation(), "R2 R5\n");
}

TEST_F(SaveTest, CancelWritesNoBackAnnotationAndStillSavesTheDesign) {
  auto doc = MakeDesign();
  TakeOldRefs(*doc);
  Rename(*doc, 0, "R10");
  doc->SetModified();
  // The cancel answers the back-annotation question; the design file is still written and the
  // modified flag cleared.
  shell.answers = {IDCANCEL};
  const fs::path path = TestDir() / "Amp.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string())));
  EXPECT_FALSE(fs::exists(TestDir() / "WAS-IS.SWP"));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(SaveTest, SaveAsWritesTheBackAnnotationIntoTheNewFolder) {
  auto doc = MakeDesign();
  TakeOldRefs(*doc);
  Rename(*doc, 0, "R10");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop((TestDir() / "Amp.PCB").string())));
  fs::create_directories(TestDir() / "copy");
  // Removing the first file shows the second save writes only into the folder of the new path.
  fs::remove(TestDir() / "WAS-IS.SWP");
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop((TestDir() / "copy" / "Amp2.PCB").string())));
  EXPECT_EQ(ReadText(TestDir() / "copy" / "WAS-IS.SWP"), "R1 R10\n");
  EXPECT_FALSE(fs::exists(TestDir() / "WAS-IS.SWP"));
}

TEST_F(SaveTest, AnUnwritableBackAnnotationIsReportedAndTheDesignSaved) {
  auto doc = MakeDesign();
  TakeOldRefs(*doc);
  Rename(*doc, 0, "R10");
  // The folder makes the write fail. The save still returns true, and the message names the folder
  // as the reason.
  fs::create_directories(TestDir() / "WAS-IS.SWP");  // a folder stands in its place
  const fs::path path = TestDir() / "Amp.PCB";
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string())));
  // The message says why.
  const std::string why = "\nCannot write \"" + (TestDir() / "WAS-IS.SWP").string() + "\": it is a folder.";
  // The question comes first, then the error with its reason after a newline.
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kAsk, kCantOpen + why}));
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndTheModifiedFlag) {
  auto doc = MakeDoc();
  const fs::path path = TestDir() / "Amp.PCB";
  WriteText(path, "old design");
  doc->SetModified();
  // The folder "missing" is never created, so the write fails: one message, false returned,
  // modified flag kept.
  EXPECT_FALSE(doc->OnSaveDocument(PathName::FromDesktop((TestDir() / "missing" / "Amp.PCB").string())));
  EXPECT_EQ(shell.messages.size(), 1u);
  EXPECT_TRUE(doc->IsModified());

  // A complete write replaces the old file, and no temporary is left beside it.
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path.string())));
  // StoreDesign gives the bytes a save writes. The file equals them, so "old design" was fully
  // replaced.
  const std::vector<uint8_t> bytes = doc->StoreDesign();
  EXPECT_EQ(ReadText(path), std::string(bytes.begin(), bytes.end()));
  int files = 0;
  // Amp.PCB is the only regular file left in the test folder.
  for (const auto& e : fs::directory_iterator(TestDir())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(SaveTest, StoringLeavesTheDesignInMemoryAsItWas) {
  auto doc = MakeDesign();
  doc->SetModified();
  doc->m_pLines->AddPoint(5000, 5000, 21, 0, 0);  // a lone vertex, which a save's clean-up drops
  // Recorded to show storing does not change the loaded version.
  const int loaded = doc->m_nLoadedVersion;
  // Two stores in a row give equal bytes. The vertex that a save's clean-up drops is still there,
  // and the modified flag is still set.
  const std::vector<uint8_t> first = doc->StoreDesign();
  const std::vector<uint8_t> second = doc->StoreDesign();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->m_pLines->GetSize(), 1);
  EXPECT_EQ(doc->m_nLoadedVersion, loaded);
}

TEST_F(SaveTest, TheSaveCleansTheDrawingOnlyWhenNoEditIsInProgress) {
  auto doc = MakeDoc();
  const std::string path = (TestDir() / "Amp.PCB").string();
  doc->m_pLines->AddPoint(5000, 5000, 21, 0, 0);
  // Edit state 2 keeps the vertex through the save; state 1 lets the clean-up remove it.
  doc->m_nEditState = 2;  // a tool holds the vertex
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(doc->m_pLines->GetSize(), 1);
  doc->m_nEditState = 1;
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(doc->m_pLines->GetSize(), 0);
}

TEST_F(SaveTest, TheNetlistLinkAndItsTimeStampAreSavedWithTheDesign) {
  auto doc = MakeDoc();
  doc->m_strNetlistPath = "/projects/amp/Amp.net";
  doc->m_timeNetlist = 1700000000;
  const std::string path = (TestDir() / "Amp.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(path)));
  // Saving leaves the stored stamp as it was; the reopened design reads back both path and stamp.
  EXPECT_EQ(doc->m_timeNetlist, 1700000000);

  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(reopened->m_strNetlistPath, "/projects/amp/Amp.net");
  EXPECT_EQ(reopened->m_timeNetlist, 1700000000);
}

TEST_F(SaveTest, NetlistIsNewerOnlyWhenItsFileChangedAfterItWasRead) {
  const fs::path netlist = TestDir() / "Amp.NET";
  WriteText(netlist, "netlist");
  utimbuf times{1700000000, 1700000000};
  // Sets access and modification time to 1700000000, so the cases compare against a fixed value.
  ASSERT_EQ(::utime(netlist.c_str(), &times), 0);

  struct Case {
    std::string path;
    int64_t stamp;
    // A stamp one second older than the file gives true. An equal or later stamp, an empty path, a
    // missing file or a folder gives false.
    bool newer;
  } cases[] = {
      {netlist.string(), 1699999999, true},
      {netlist.string(), 1700000000, false},
      {netlist.string(), 1700000001, false},
      {"", 0, false},
      {(TestDir() / "gone.NET").string(), 0, false},
      {TestDir().string(), 0, false},  // a folder is no netlist
  };
  auto doc = MakeDoc();
  for (const Case& c : cases) {
    doc->m_strNetlistPath = c.path;
    doc->m_timeNetlist = c.stamp;
    // The path and stamp are printed so a failing case can be identified.
    EXPECT_EQ(doc->IsNetlistNewer(), c.newer) << c.path << " " << c.stamp;
  }

  // Not while a ".PLY" import runs.
  struct PlyImport : DesignImport {
    bool Import(const std::string&) override { return true; }
  };
  doc->m_strNetlistPath = netlist.string();
  // Stamp 0 is older than the file, so without the import this would give true.
  doc->m_timeNetlist = 0;
  doc->m_pImportPly = std::make_unique<PlyImport>();
  EXPECT_FALSE(doc->IsNetlistNewer());
}


TEST_F(SaveTest, SendMailAttachesACopyOfTheDesignAsItIsNow) {
  auto d = MakeDoc();
  ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
  // The copy must carry the unsaved state, so the design is marked modified first.
  d->SetModifiedFlag();
  const std::string path = d->OnFileSendMail();
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].first, "xdg-email");
  // The subject is the design's file name without its folder; the attachment is the returned copy
  // path.
  EXPECT_EQ(shell.started[0].second, (std::vector<std::string>{"--subject", "current.PCB", "--attach", path}));
  // The copy reads back as the design; the design itself keeps its path and its changes.
  auto copy = MakeDoc();
  EXPECT_TRUE(copy->OnOpenDocument(PathName::FromDesktop(path)));
  EXPECT_EQ(copy->GetComponentCount(), d->GetComponentCount());
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(d->GetPathName().Bytes(), std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB");
  // Removes the whole folder the copy was written to.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace save_test

namespace save_test {

// Every design a test saves is read back by the check the test programs install; linked from a library archive that
// nothing refers to, the check silently dropped out.
TEST(SavedDesignCheckTest, IsInstalled) { EXPECT_NE(CKyraxDoc::GetSavedDesignCheck(), nullptr); }

}  // namespace save_test
