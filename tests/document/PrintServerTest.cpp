// A print server that does not answer holds every question for half a minute: making or opening a design asks it
// nothing, and a design's printing jobs come back from its file as they were written.
#include <functional>
#include <optional>

#include "DocFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"

namespace print_server_test {

namespace fs = std::filesystem;

// Counts the questions that would go to the print server.
class CountingPrinters : public IPrinterQuery {
 public:
  bool PrinterExists(const std::string&) override { return ++asked, false; }
  std::string DefaultPrinterName() override { return ++asked, "Asked Printer"; }
  std::optional<std::string> KnownDefaultPrinterName() override { return known; }

  int asked = 0;
  std::optional<std::string> known;
};

class PrintServerTest : public DocTestBase {
 protected:
  PrintServerTest() { env.printers = &counting; }

  // A design whose printing job names a printer this machine does not have, the default printer not used.
  std::string WriteDesignNamingAGonePrinter() {
    ScriptedPrinterQuery none;
    DocEnvironment writing = env;
    writing.printers = &none;
    CKyraxDoc doc(writing);
    COutput& job = *doc.m_pOutputJobs->GetJob(0);
    job.m_strPrinter = "Gone Printer";
    job.SetUseDefaultPrinter(false);
    const std::string path = (TestDir() / "Board.PCB").string();
    EXPECT_TRUE(doc.OnSaveDocument(PathName::FromDesktop(path)));
    return path;
  }

  CountingPrinters counting;
};

TEST_F(PrintServerTest, MakingAndOpeningADesignAsksNoPrintServer) {
  const std::string path = WriteDesignNamingAGonePrinter();
  const struct {
    const char* what;
    std::function<void(CKyraxDoc&)> run;
  } cases[] = {
      {"made", [](CKyraxDoc&) {}},
      {"new", [](CKyraxDoc& doc) { doc.OnNewDocument(); }},
      {"opened", [&](CKyraxDoc& doc) { EXPECT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(path))); }},
      {"missing",
       [&](CKyraxDoc& doc) {
         EXPECT_FALSE(doc.OnOpenDocument(PathName::FromDesktop((TestDir() / "Gone.PCB").string())));
       }},
      {"opened, then undone",
       [&](CKyraxDoc& doc) {
         ASSERT_TRUE(doc.OnOpenDocument(PathName::FromDesktop(path)));
         doc.PrepareUndo();
         doc.RunAsUndoStep([&] {
           doc.m_pOutputJobs->GetJob(0)->m_strName = "Changed";
           doc.SetModifiedFlag();
         });
         ASSERT_TRUE(doc.CanUndo());
         doc.Undo();
         EXPECT_EQ(doc.m_pOutputJobs->GetJob(0)->m_strName, "Windows Printing");
       }},
  };
  for (const auto& c : cases) {
    counting.asked = 0;
    auto doc = MakeDoc();
    c.run(*doc);
    EXPECT_EQ(counting.asked, 0) << c.what;
  }
}

// The job read from the file is the job written: its printer is tested when it prints, not turned to the default
// printer because this machine lacks it when the design opens.
TEST_F(PrintServerTest, APrintingJobComesBackAsWritten) {
  const std::string path = WriteDesignNamingAGonePrinter();
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path)));
  const COutput& job = *doc->m_pOutputJobs->GetJob(0);
  EXPECT_EQ(job.m_strPrinter, "Gone Printer");
  EXPECT_FALSE(job.GetUseDefaultPrinter());
  const std::string again = (TestDir() / "Again.PCB").string();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(again)));
  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(again)));
  EXPECT_EQ(reopened->m_pOutputJobs->GetJob(0)->m_strPrinter, "Gone Printer");
  EXPECT_FALSE(reopened->m_pOutputJobs->GetJob(0)->GetUseDefaultPrinter());
  EXPECT_EQ(counting.asked, 0);
}

// A new design's printing job names the default printer when the program already knows it, and none while the
// print server has not answered.
TEST_F(PrintServerTest, ANewDesignNamesTheDefaultPrinterKnownSoFar) {
  for (const std::optional<std::string>& known : {std::optional<std::string>("Office Laser"), std::optional<std::string>()}) {
    counting.known = known;
    auto doc = MakeDoc();
    doc->OnNewDocument();
    const COutput& job = *doc->m_pOutputJobs->GetJob(0);
    EXPECT_EQ(job.m_strPrinter, known.value_or(""));
    EXPECT_TRUE(job.GetUseDefaultPrinter());
  }
  EXPECT_EQ(counting.asked, 0);
}

}  // namespace print_server_test
