// The program itself: started as the user would, it shows its window and saves what it shows.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunResult {
  bool exited = false;
  int code = -1;
  bool killed = false;
};

// Runs a program with arguments and an environment, waiting for it; killed after the time limit.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, std::chrono::seconds limit) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return result;
  auto waiter = std::async(std::launch::async, [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  });
  if (waiter.wait_for(limit) == std::future_status::timeout) {
    kill(pid, SIGKILL);
    result.killed = true;
  }
  const int status = waiter.get();
  result.exited = WIFEXITED(status);
  result.code = result.exited ? WEXITSTATUS(status) : -1;
  return result;
}

// This process's environment with the settings kept in the build tree, not in the user's home.
std::vector<std::string> TestEnvironment(const std::string& configHome) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.emplace_back(*e);
  env.push_back("XDG_CONFIG_HOME=" + configHome);
  return env;
}

TEST(App, ScreenshotShowsTheDarkGreyBoardArea) {
  const std::string out = std::string(KYRAX_TEST_OUT_DIR) + "/app-screenshot.png";
  wxRemoveFile(out);
  const RunResult run = RunProgram({KYRAX_PROGRAM, "--screenshot", out},
                            TestEnvironment(std::string(KYRAX_TEST_OUT_DIR) + "/app-config"), std::chrono::seconds(60));
  ASSERT_FALSE(run.killed) << "the program did not end within 60 s";
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.code, 0);
  ASSERT_TRUE(wxFileName::FileExists(out));

  wxImage shot;
  ASSERT_TRUE(shot.LoadFile(out, wxBITMAP_TYPE_PNG));
  // The client area lies between the menu and the status bar of a 1024 x 768 frame.
  EXPECT_EQ(shot.GetWidth(), 1024);
  EXPECT_GT(shot.GetHeight(), 600);
  EXPECT_LT(shot.GetHeight(), 768);
  // Grey everywhere: the centre and the four corners.
  const int w = shot.GetWidth(), h = shot.GetHeight();
  const wxPoint points[] = {{w / 2, h / 2}, {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  for (const wxPoint& p : points) {
    SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
    EXPECT_EQ(shot.GetRed(p.x, p.y), 0x60);
    EXPECT_EQ(shot.GetGreen(p.x, p.y), 0x60);
    EXPECT_EQ(shot.GetBlue(p.x, p.y), 0x60);
  }
}

}  // namespace
