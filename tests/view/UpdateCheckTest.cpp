/*
 * Tests the start-up update check: whether a check is due from a settings file of Interval and
 * LastDate lines, how that file is written, and how a fetched update-info text leads to a
 * question, an opened download page or a logged failure. ScriptedQuestion answers with a fixed
 * button and records what it was shown. CountingFetch counts requests so tests can prove that none
 * went out. The fixture's Check builds a fresh UpdateCheck whose own version is 01.000 and whose
 * log lines go to log_. ShellScope puts shell_ in place for each test, so the tests can read which
 * programs would have been started.
 */
#include "view/UpdateCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LoopbackHttpServer.h"
#include "TempDir.h"
#include "platform/Shell.h"

namespace update_check_test {

using Reply = LoopbackHttpServer::Reply;

// Answers every Ask with the button given at construction and keeps the current version, newer
// version and history address of each call in asked.
class ScriptedQuestion : public UpdateQuestion {
 public:
  explicit ScriptedQuestion(int answer) : answer_(answer) {}
  int Ask(const std::string& current, const std::string& next, const std::string& history) override {
    asked.push_back({current, next, history});
    return answer_;
  }
  std::vector<std::vector<std::string>> asked;

 private:
  int answer_;
};

// Returns an empty response and only counts calls; the tests that must not touch the network check
// that calls stays 0.
class CountingFetch : public HttpFetch {
 public:
  HttpResponse Get(const std::string&) override {
    ++calls;
    return {};
  }
  int calls = 0;
};

// tm_year counts from 1900 and tm_mon from 0, so Date(y, 12, d) stores tm_mon 11.
std::tm Date(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  return t;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Only the settings path is chosen here; no file exists yet, so each test starts with no
  // settings.
  void SetUp() override {
    ASSERT_TRUE(tmp_.Create("kyrax_update"));
    settings_ = tmp_.File("config/kyrax-pcb/zvk.cfg");
  }

  // Runs one check against the server with the user's answer; the log lands in log_.
  UpdateOutcome Check(const std::string& server, int answer, HttpFetch& fetch) {
    // Kept in the fixture so a test can read asked after Check returns; each call replaces the
    // previous question.
    question_ = std::make_unique<ScriptedQuestion>(answer);
    UpdateCheck check(server, settings_, fetch, *question_, [this](const std::string& s) { log_.push_back(s); });
    // 01.000 reads as 1000, so the server's version must read higher to count as newer.
    check.SetOwnVersion("01.000");
    return check.CheckForUpdate();
  }

  TempDir tmp_;
  std::string settings_;
  std::unique_ptr<ScriptedQuestion> question_;
  std::vector<std::string> log_;
  ScriptedShell shell_;
  ShellScope scope_{shell_};
};

TEST_F(UpdateCheckTest, DueTestReadsIntervalAndLastDate) {
  struct Case {
    const char* file;  // nullptr: no file
    bool due;
  };
  const Case cases[] = {
      {nullptr, true},
      {"Interval=7\nLastDate=20261209\n", false},    // three days ago
      {"Interval=7\r\nLastDate=20261209\r\n", false},
      {"Interval=7\nLastDate=20261204\n", true},     // eight days ago
      {"Interval=7\nLastDate=20261205\n", true},     // seven: the interval is reached
      {"Interval=0\nLastDate=20261212\n", true},     // every start checks
      {"Interval=7\n", true},                        // no date line
      {"Interval=7\nNextDate=20261212\n", true},     // another key
      {"Interval=7\nLastDate=2026x\n", true},        // no such date
      {"Interval=30\nLastDate=20261201\n", false},
      {"", true},
  };
  CountingFetch fetch;
  ScriptedQuestion question(IDCANCEL);
  const UpdateCheck check("http://127.0.0.1:9", settings_, fetch, question, [](const std::string&) {});
  // The file is removed before every case so that the no-file cases really see none. With
  // Interval=7, a LastDate exactly seven days before the check date is already due. CRLF endings
  // parse like LF, and a missing, misspelled or malformed date line counts as due.
  for (const Case& c : cases) {
    std::filesystem::remove(settings_);
    if (c.file) {
      std::filesystem::create_directories(std::filesystem::path(settings_).parent_path());
      std::ofstream(settings_) << c.file;
    }
    EXPECT_EQ(check.IsUpdateCheckDue(Date(2026, 12, 12)), c.due) << (c.file ? c.file : "(none)");
  }
  // Deciding whether a check is due never fetches anything.
  EXPECT_EQ(fetch.calls, 0);
}

TEST_F(UpdateCheckTest, SettingsFileIsWrittenWholeInTheConfigFolder) {
  CountingFetch fetch;
  ScriptedQuestion question(IDCANCEL);
  const UpdateCheck check("http://127.0.0.1:9", settings_, fetch, question, [](const std::string&) {});
  check.WriteUpdateSettings(0, Date(2026, 12, 12));
  // The second write replaces the whole file, so only its interval and date remain. With
  // Interval=7, six days later is not due and seven days later is.
  check.WriteUpdateSettings(7, Date(2027, 1, 5));
  EXPECT_EQ(ReadAll(settings_), "Interval=7\nLastDate=20270105\n");
  EXPECT_FALSE(check.IsUpdateCheckDue(Date(2027, 1, 11)));
  EXPECT_TRUE(check.IsUpdateCheckDue(Date(2027, 1, 12)));
}

TEST_F(UpdateCheckTest, NewerVersionDeclinedWaitsAWeek) {
  // Lines are program name, version and more, with CRLF endings. The whole version line, including
  // " beta", reaches the question.
  LoopbackHttpServer server({Reply{200, "text/plain", "KyraxPCB.exe\r\n02.001 beta\r\nmore\r\n"}});
  CurlHttpFetch fetch;
  EXPECT_EQ(Check(server.Base(), IDCANCEL, fetch), UpdateOutcome::Declined);
  ASSERT_EQ(question_->asked.size(), 1u);
  EXPECT_EQ(question_->asked[0],
            (std::vector<std::string>{"01.000", "02.001 beta", server.Base() + "/download/KyraxPCB_History.txt"}));
  EXPECT_EQ(server.Paths(), std::vector<std::string>{"/download/KyraxPCB_UpdateInfo.txt"});
  // Only the first line is compared; declining sets a weekly interval.
  EXPECT_EQ(ReadAll(settings_).substr(0, 11), "Interval=7\n");
  EXPECT_TRUE(shell_.started.empty());
}

TEST_F(UpdateCheckTest, NewerVersionAcceptedOpensTheDownloadPageOnly) {
  // The program name matches here in capitals and in the previous test in mixed case.
  LoopbackHttpServer server({Reply{200, "text/plain", "KYRAXPCB.EXE\n01.002\n"}});
  CurlHttpFetch fetch;
  // A trailing slash on the server still gives a single slash before download/.
  EXPECT_EQ(Check(server.Base() + "/", IDOK, fetch), UpdateOutcome::DownloadPageOpened);
  ASSERT_EQ(shell_.started.size(), 1u);
  EXPECT_EQ(shell_.started[0].first, "xdg-open");
  EXPECT_EQ(shell_.started[0].second, std::vector<std::string>{server.Base() + "/download/"});
  EXPECT_EQ(server.Paths().size(), 1u);  // nothing else fetched
  // Accepting writes Interval=0, so the check runs again at the next start.
  EXPECT_EQ(ReadAll(settings_).substr(0, 11), "Interval=0\n");
}

TEST_F(UpdateCheckTest, SameOrOlderVersionAsksNothingAndWritesNothing) {
  // Equal, older and empty versions give NoUpdate without a question or a settings file.
  for (const char* version : {"01.000", "00.999", ""}) {
    LoopbackHttpServer server({Reply{200, "text/plain", std::string("KYRAXPCB.EXE\n") + version + "\n"}});
    CurlHttpFetch fetch;
    EXPECT_EQ(Check(server.Base(), IDOK, fetch), UpdateOutcome::NoUpdate) << version;
    EXPECT_TRUE(question_->asked.empty());
    EXPECT_FALSE(std::filesystem::exists(settings_));
  }
}

TEST_F(UpdateCheckTest, OddAnswersAreLoggedAndStartUpGoesOn) {
  struct Case {
    const char* name;
    Reply reply;
  };
  // Each of these fails with exactly one log line: an HTML content type is refused even with a
  // valid body, and so is a body that is an HTML page.
  const Case cases[] = {
      {"not found", Reply{404, "text/plain", "KYRAXPCB.EXE\n09.000\n"}},
      {"server error", Reply{500, "text/plain", ""}},
      {"empty", Reply{200, "text/plain", ""}},
      {"blank", Reply{200, "text/plain", " \r\n"}},
      {"html type", Reply{200, "text/html; charset=utf-8", "KYRAXPCB.EXE\n09.000\n"}},
      {"html body", Reply{200, "text/plain", "\n<!DOCTYPE html><html>KYRAXPCB.EXE</html>"}},
      {"other program", Reply{200, "text/plain", "OTHER.EXE\n09.000\n"}},
      {"no answer", Reply{200, "", "", true}},
  };
  for (const Case& c : cases) {
    log_.clear();
    LoopbackHttpServer server({c.reply});
    CurlHttpFetch fetch(300, 600);
    EXPECT_EQ(Check(server.Base(), IDOK, fetch), UpdateOutcome::Failed) << c.name;
    EXPECT_EQ(log_.size(), 1u) << c.name;
    EXPECT_TRUE(question_->asked.empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(settings_)) << c.name;
  }
  // Nobody listening.
  int closedPort = 0;
  {
    // The server closes when this block ends, so its port has no listener for the last check.
    LoopbackHttpServer gone({});
    closedPort = gone.Port();
  }
  log_.clear();
  CurlHttpFetch fetch(300, 600);
  EXPECT_EQ(Check("http://127.0.0.1:" + std::to_string(closedPort), IDOK, fetch), UpdateOutcome::Failed);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(UpdateCheckTest, AnswerLargerThanTheCapIsRefused) {
  // The body begins with a newer version, but the 100000 filler bytes exceed the fetch's cap, so
  // the check fails before asking.
  LoopbackHttpServer server({Reply{200, "text/plain", "KYRAXPCB.EXE\n09.000\n" + std::string(100000, 'x')}});
  CurlHttpFetch fetch(3000, 5000, 1024);
  EXPECT_EQ(Check(server.Base(), IDOK, fetch), UpdateOutcome::Failed);
  EXPECT_TRUE(question_->asked.empty());
}

TEST_F(UpdateCheckTest, OffUnlessAWebServerIsConfigured) {
  struct Case {
    const char* value;
    const char* server;
  };
  // Only http and https values count. Surrounding blanks are trimmed, one trailing slash is
  // dropped, the scheme's case is kept, and a space inside the address rejects the value.
  const Case cases[] = {{"", ""},
                        {"ftp://dl.example.com", ""},
                        {"file:///etc/passwd", ""},
                        {"dl.example.com", ""},
                        {"http://a b", ""},
                        {"https://dl.example.com/", "https://dl.example.com"},
                        {" HTTP://Dl.Example.com:8080 ", "HTTP://Dl.Example.com:8080"}};
  for (const Case& c : cases) {
    MemoryProfile p;
    p.WriteString("Start-up", "Update Server", c.value);
    EXPECT_EQ(UpdateServerFromProfile(p), c.server) << c.value;
  }
  MemoryProfile none;
  EXPECT_EQ(UpdateServerFromProfile(none), "");

  CountingFetch fetch;
  ScriptedQuestion question(IDOK);
  UpdateCheck off("", settings_, fetch, question, [](const std::string&) {});
  // An empty server gives NotConfigured, and freshly written settings give NotDue; neither
  // fetches.
  EXPECT_EQ(off.Run(), UpdateOutcome::NotConfigured);
  UpdateCheck recent("http://127.0.0.1:9", settings_, fetch, question, [](const std::string&) {});
  recent.WriteUpdateSettings(7);
  EXPECT_EQ(recent.Run(), UpdateOutcome::NotDue);
  EXPECT_EQ(fetch.calls, 0);
}

TEST(UpdateVersionTest, NumberSkipsTheSeparator) {
  // Text after the number is ignored ("02.001 beta" gives 2001), while a leading letter or an
  // empty text gives 0.
  const std::pair<const char*, int> cases[] = {{"12.345", 12345}, {"01.000", 1000}, {"02.001 beta", 2001},
                                               {"12-345x", 12345}, {"1.2", 1},       {"12", 12},
                                               {"v1.000", 0},      {"", 0}};
  for (const auto& [text, number] : cases) EXPECT_EQ(UpdateVersionNumber(text), number) << text;
}

}  // namespace update_check_test
