// The list of open designs in the settings, kept up as designs open, close and are saved under another name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Profile.h"
#include "view/OpenDesigns.h"

namespace open_designs_test {

// Counts what is written to the store and how often it is asked to write it out.
class CountingProfile : public MemoryProfile {
 public:
  void WriteString(const std::string& section, const std::string& entry, const std::string& value) override {
    ++writes;
    MemoryProfile::WriteString(section, entry, value);
  }
  void DeleteEntry(const std::string& section, const std::string& entry) override {
    ++writes;
    MemoryProfile::DeleteEntry(section, entry);
  }
  int writes = 0;
};

// A former run's list goes with this run's first design; designs stay in the order they were opened, whatever
// closes between them; a design saved under another name keeps its place; one without a file is not listed. Each
// open, close or rename writes its own entry alone, however many designs are open, and asks for one write-out.
TEST(OpenDesignsTest, EachChangeWritesItsOwnEntry) {
  CountingProfile profile;
  WriteOpenDesigns(profile, {"/old/a.PCB", "/old/b.PCB", "/old/c.PCB"});
  int flushes = 0;
  OpenDesignsRecord record(profile, [&flushes] { ++flushes; });
  const char designs[12] = {};
  record.Set(&designs[0], "/d/0.PCB");
  EXPECT_EQ(ReadOpenDesigns(profile), std::vector<std::string>{"/d/0.PCB"});
  std::vector<std::string> open = {"/d/0.PCB"};
  for (int k = 1; k < 12; ++k) {
    const int before = profile.writes;
    record.Set(&designs[k], "/d/" + std::to_string(k) + ".PCB");
    open.push_back("/d/" + std::to_string(k) + ".PCB");
    EXPECT_EQ(profile.writes - before, 1) << "design " << k;
  }
  EXPECT_EQ(ReadOpenDesigns(profile), open);  // Design10 after Design9

  int before = profile.writes;
  const int flushed = flushes;
  record.Remove(&designs[3]);
  record.Set(&designs[5], "/d/renamed.PCB");
  record.Set(&designs[6], "/d/6.PCB");  // as it was: nothing to write
  record.Set(&designs[7], "");          // no file: not listed
  EXPECT_EQ(profile.writes - before, 3);
  EXPECT_EQ(flushes - flushed, 3);
  open.erase(open.begin() + 7);
  open[5] = "/d/renamed.PCB";
  open.erase(open.begin() + 3);
  EXPECT_EQ(ReadOpenDesigns(profile), open);

  // A clean exit writes the list whole; the next run's record starts from nothing.
  WriteOpenDesigns(profile, {});
  EXPECT_TRUE(ReadOpenDesigns(profile).empty());
  WriteOpenDesigns(profile, {"/x.PCB"});
  OpenDesignsRecord next(profile, nullptr);
  next.ForgetFormerRun();
  EXPECT_TRUE(ReadOpenDesigns(profile).empty());
}

// The write-out follows a change at once, unless the last one ended less than nine times its length ago.
TEST(OpenDesignsTest, WritesTakeATenthOfTheTimeAtMost) {
  using namespace std::chrono_literals;
  SettingsWriteTiming timing;
  const SettingsWriteTiming::Clock::time_point t0{};
  EXPECT_EQ(timing.Wait(t0 + 1s), SettingsWriteTiming::Clock::duration::zero());
  timing.Written(t0 + 1s, t0 + 1s + 10ms);
  EXPECT_EQ(timing.Wait(t0 + 1s + 10ms), 90ms);
  EXPECT_EQ(timing.Wait(t0 + 1s + 50ms), 50ms);
  EXPECT_EQ(timing.Wait(t0 + 1s + 100ms), SettingsWriteTiming::Clock::duration::zero());
}

}  // namespace open_designs_test
