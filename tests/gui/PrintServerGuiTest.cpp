// The program's printers on a print server that accepts and never answers (a network printer gone away), as CUPS
// reaches it through CUPS_SERVER: the default printer is asked once, off the window's thread, and a design made
// meanwhile waits for nothing; with no server at all the answer comes, and it is that there is no printer.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GuiTestUtil.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "platform/Shell.h"
#include "ui/CupsPrinters.h"

namespace print_server_gui_test {

// CUPS_SERVER for the life of a scope.
class CupsServerScope {
 public:
  explicit CupsServerScope(const std::string& server) {
    if (const char* old = std::getenv("CUPS_SERVER")) saved_ = old, had_ = true;
    ::setenv("CUPS_SERVER", server.c_str(), 1);
  }
  ~CupsServerScope() {
    if (had_)
      ::setenv("CUPS_SERVER", saved_.c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(PrintServerGuiTest, TheDefaultPrinterIsAskedOffTheWindowsThread) {
  const std::filesystem::path dir = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "print-server";
  std::filesystem::create_directories(dir);
  const std::filesystem::path socketPath = dir / "silent.sock";
  std::filesystem::remove(socketPath);
  // Takes every connection into its queue and never reads or answers.
  const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socketPath.c_str());
  ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  // One server setting for the whole test: the asking threads read it as they start.
  CupsServerScope server(socketPath.string());
  CupsPrinterQuery printers;
  printers.AskInBackground();
  printers.AskInBackground();  // once per run
  EXPECT_EQ(printers.KnownDefaultPrinterName(), std::nullopt) << "the silent server answered";
  {
    ScriptedShell shell;
    ShellScope shellScope(shell);
    DocEnvironment env;
    env.printers = &printers;
    CKyraxDoc doc(env);
    EXPECT_EQ(doc.m_pOutputJobs->GetJob(0)->m_strPrinter, "");
    EXPECT_TRUE(doc.m_pOutputJobs->GetJob(0)->GetUseDefaultPrinter());
  }
  // The question is still held by the server: the design above did not wait for it.
  EXPECT_FALSE(RunEventsUntil([&] { return printers.KnownDefaultPrinterName().has_value(); }, 300));

  // The server goes: the question asked of it ends, and one asked now is answered at once. Neither names a printer.
  ::close(silent);
  std::filesystem::remove(socketPath);
  CupsPrinterQuery later;
  later.AskInBackground();
  ASSERT_TRUE(RunEventsUntil([&] { return later.KnownDefaultPrinterName().has_value(); }, 10000));
  EXPECT_EQ(later.KnownDefaultPrinterName(), "");
  ASSERT_TRUE(RunEventsUntil([&] { return printers.KnownDefaultPrinterName().has_value(); }, 60000));
  EXPECT_EQ(printers.KnownDefaultPrinterName(), "");
}

}  // namespace print_server_gui_test
