#include "model/ShapeLibArray.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace shape_lib_array_test {

using Bytes = std::vector<uint8_t>;

std::string Fixture(const std::string& name) { return std::string(KYRAX_TEST_DATA_DIR) + "/shp/" + name; }

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An empty folder of the running test's own.
fs::path WorkDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(KYRAX_TEST_OUT_DIR) / "shapelibs" / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string CopyFixture(const fs::path& dir, const std::string& name) {
  const fs::path to = dir / name;
  fs::copy_file(Fixture(name), to, fs::copy_options::overwrite_existing);
  return to.string();
}

// old8035.SHP with its only group's version set to version: where the group's int32 version stands.
constexpr size_t kOldGroupVersionAt = 37;
std::string OldFixtureOfVersion(const fs::path& dir, int32_t version, const std::string& name) {
  Bytes bytes = ReadBytes(Fixture("old8035.SHP"));
  for (size_t i = 0; i < 4; ++i) bytes[kOldGroupVersionAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));
  const std::string path = (dir / name).string();
  WriteBytes(path, bytes);
  return path;
}

std::vector<std::string> ShapeNames(const CShapeLib& lib) {
  std::vector<std::string> names;
  for (int i = 0; i < lib.GetShapeCount(); ++i) names.push_back(lib.GetShapeName(i));
  return names;
}

// Writes beyond n bytes fail (EFBIG) while this lives; the signal that would end the process is ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t n) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit r = old_;
    r.rlim_cur = n;
    setrlimit(RLIMIT_FSIZE, &r);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(ShapeLibFile, LoadsTheCurrentFixture) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CShapeLibArray set;
  std::string error;
  ASSERT_TRUE(set.LoadFile(Fixture("current.SHP"), &error)) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(set.IsLoaded());
  // Written by another program: the padstacks the load added are said, by group, once.
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& said = shell.messages[0].text;
  for (const char* line : {"Library \"PASSIVE\": the padstack \"Dummy\" was missing and was added.",
                           "Library \"IC\": the padstack \"Dummy\" was missing and was added.", "next change"})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  EXPECT_EQ(said.find("Library \"Cache\""), std::string::npos) << said;
  EXPECT_EQ(set.GetPath(), Fixture("current.SHP"));
  EXPECT_EQ(set.GetName(), "MySet");
  EXPECT_EQ(set.GetCurrentLibrary(), 2);
  EXPECT_EQ(set.GetGroupPosition(), 3);
  EXPECT_EQ(set.GetFilterChoice(), 1);
  EXPECT_EQ(set.GetFilterHistory(), (std::vector<std::string>{"SO*", "R*"}));
  ASSERT_EQ(set.GetLibraryCount(), 3);
  EXPECT_EQ(set.GetLibraryName(0), "PASSIVE");

  const CShapeLib& passive = *set.GetLibrary(0);
  EXPECT_EQ(ShapeNames(passive), (std::vector<std::string>{"R1", "R2", "R10"}));
  EXPECT_EQ(passive.GetPens(), (std::vector<uint32_t>{0, 20000, 25000}));
  const CShape& r1 = *passive.GetShape(0);
  EXPECT_EQ(r1.GetPadPos(0), CPoint(0, 0));  // through-hole: referenced to pin 0
  EXPECT_EQ(r1.GetPadPos(1), CPoint(254000, 0));
  EXPECT_EQ(r1.GetPins()[0].word, 0xFE00);  // reserved bits and bytes as stored
  EXPECT_EQ(r1.GetPins()[0].reserved, 0x1234);
  ASSERT_EQ(r1.GetLineCount(), 4);  // the two trailing moves are gone
  EXPECT_EQ(r1.GetLineLayer(3), 22);
  const CShape& r2 = *passive.GetShape(1);
  EXPECT_EQ(r2.GetPadPos(0), CPoint(-2, 0));
  EXPECT_EQ(r2.GetPadPos(1), CPoint(3, 0));
  EXPECT_EQ(r2.GetPadAngle(1), 90000);
  EXPECT_EQ(passive.GetShapeRect(1), CRect(-1002, -1000, 998, 1000));

  const CPadStackArray& pads = passive.GetPadStacks();
  ASSERT_EQ(pads.GetCount(), 3);
  EXPECT_EQ(pads.GetPadStackName(2), "Dummy");
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(pads.IsShapePad(s)) << s;
  EXPECT_EQ(pads.GetPadStack(0)->GetSlot(1).GetAngle(), 45000);
  EXPECT_EQ(pads.GetDefaultPadStack(CPadStack::kUsageShape), 1);

  const CShapeLib& cache = *set.GetLibrary(1);
  EXPECT_EQ(ShapeNames(cache), (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(cache.GetPadStacks().IsVia(0));
  EXPECT_TRUE(cache.GetPadStacks().IsGeneralPad(2));

  const CShapeLib& ic = *set.GetLibrary(2);
  EXPECT_EQ(ic.FindShape("so-8"), 1);
  EXPECT_EQ(ic.GetShape(0)->GetLineCount(), 0);  // an outline of moves only
  EXPECT_EQ(ic.GetShapeRect(0), CRect(-10, -10, 10, 10));
}

TEST(ShapeLibFile, OldLibraryBodiesAreConvertedToUnits) {
  CShapeLibArray set;
  std::string error;
  ASSERT_TRUE(set.LoadFile(Fixture("old8035.SHP"), &error)) << error;
  const CShapeLib& lib = *set.GetLibrary(0);
  EXPECT_EQ(lib.GetPens(), (std::vector<uint32_t>{0, 20000, 25000}));
  const CPadStackArray& pads = lib.GetPadStacks();
  ASSERT_EQ(pads.GetCount(), 3);
  EXPECT_EQ(pads.GetPadRect(0, 1), CRect(-101000, -50000, 101000, 50000));
  EXPECT_EQ(pads.GetPadStack(0)->GetSlot(1).GetAngle(), 90000);
  EXPECT_EQ(pads.GetPadRect(1, 26), CRect(-40000, -40000, 40000, 40000));
  // The marker added while reading is built in units already and is not converted again.
  EXPECT_EQ(pads.GetPadStackName(2), "Dummy");
  EXPECT_EQ(pads.GetPadRect(2, 21), CRect(-7500, -7500, 7500, 7500));

  EXPECT_EQ(ShapeNames(lib), (std::vector<std::string>{"J1", "U1"}));
  const CShape& j1 = *lib.GetShape(0);
  EXPECT_EQ(j1.GetPadPos(0), CPoint(0, 0));
  EXPECT_EQ(j1.GetPadPos(1), CPoint(254000, 0));
  const CShape& u1 = *lib.GetShape(1);
  EXPECT_EQ(u1.GetPadPos(0), CPoint(-254000, 0));  // 2.54 and 7.62 mm, centred on 5.08 mm
  EXPECT_EQ(u1.GetPadAngle(0), 90000);
  EXPECT_EQ(u1.GetPadAngle(1), 270000);
  EXPECT_EQ(u1.GetLinePoint(0), CPoint(-381000, -127000));
}

// The Python writer beside the fixtures writes what loading and saving must give back. An unchanged
// file that this program would write otherwise is not saved at all (see below): what it stores to is
// compared instead.
TEST(ShapeLibFile, SavingGivesBackWhatTheIndependentWriterExpects) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const fs::path dir = WorkDir();
  for (const std::string name : {"current", "old8035"}) {
    const std::string path = CopyFixture(dir, name + ".SHP");
    CShapeLibArray set;
    std::string error;
    ASSERT_TRUE(set.LoadFile(path, &error)) << error;
    const Bytes expected = ReadBytes(Fixture(name + "_saved.SHP"));
    Archive stored = Archive::ForStoring();
    set.Serialize(stored);
    EXPECT_EQ(stored.Bytes(), expected) << name;
    WriteBytes(path, expected);
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    EXPECT_EQ(ReadBytes(path), expected) << name;
    // A saved file loads and saves to itself.
    CShapeLibArray again;
    ASSERT_TRUE(again.LoadFile(path, &error)) << error;
    ASSERT_TRUE(again.SaveFile(&error)) << error;
    EXPECT_EQ(ReadBytes(path), expected) << name;
  }
}

// A file that this program would not write as it stands is left as it is until a real change: one of an
// older version (0 is one) is what the program that wrote it can still read, and one the load repaired,
// sorted, centred or gave its "Dummy" is the user's until the user changes it. Where a browser stood is no
// reason to rewrite it; a changed shape, padstack or group is, and an older file is kept beside it first,
// never over another backup.
TEST(ShapeLibFile, AFileNotAsThisProgramWritesItIsRewrittenOnlyForARealChange) {
  ScriptedShell shell;
  ShellScope scope(shell);
  struct Change {
    const char* name;
    std::function<void(CShapeLibArray&)> run;
  };
  const Change browsing[] = {
      {"group position", [](CShapeLibArray& s) { s.SetGroupPosition(1); }},
      {"current library", [](CShapeLibArray& s) { s.SetCurrentLibrary(0); }},
      {"current shape", [](CShapeLibArray& s) { s.SetLibraryCurrentShape(0, 1); }},
      {"filter", [](CShapeLibArray& s) {
         s.SetFilterChoice(1);
         s.SetFilterHistory({"J"});
       }},
  };
  const Change real[] = {
      {"shape renamed", [](CShapeLibArray& s) { s.EditLibrary(0)->GetShape(0)->SetName("J2"); }},
      {"shape removed", [](CShapeLibArray& s) { s.EditLibrary(0)->RemoveShape(0); }},
      {"padstack changed", [](CShapeLibArray& s) { s.EditLibrary(0)->GetPadStacks().SetHole(0, 123456, 100000); }},
      {"group added", [](CShapeLibArray& s) { s.AddLibrary(std::make_unique<CShapeLib>("NEW")); }},
      {"group renamed", [](CShapeLibArray& s) { s.EditLibrary(0)->SetName("OLDER"); }},
      {"shape added", [](CShapeLibArray& s) { EXPECT_TRUE(s.EditLibrary(0)->AddShape("A NEW ONE")); }},
  };
  struct File {
    const char* name;
    std::optional<int32_t> older;  // the version its copy is named after; none: no copy
    std::function<std::string(const fs::path&)> make;
  };
  const File files[] = {
      {"older", 8035, [](const fs::path& dir) { return CopyFixture(dir, "old8035.SHP"); }},
      {"older, version 0", 0, [](const fs::path& dir) { return OldFixtureOfVersion(dir, 0, "zero.SHP"); }},
      {"current, sorted and centred on load", std::nullopt,
       [](const fs::path& dir) { return CopyFixture(dir, "current.SHP"); }},
      {"current, repaired on load", std::nullopt, [](const fs::path& dir) { return CopyFixture(dir, "repairs.SHP"); }},
  };
  for (const File& file : files) {
    for (const Change& change : real) {
      SCOPED_TRACE(std::string(file.name) + ": " + change.name);
      const fs::path dir = WorkDir();
      const std::string path = file.make(dir);
      const Bytes original = ReadBytes(path);
      const auto stamp = fs::last_write_time(path) - std::chrono::hours(1);
      fs::last_write_time(path, stamp);  // a write would move it on
      CShapeLibArray set;
      ASSERT_TRUE(set.LoadFile(path));
      EXPECT_EQ(set.GetOlderVersion(), file.older);
      std::string error;
      for (const Change& look : browsing) look.run(set);
      ASSERT_TRUE(set.SaveFile(&error)) << error;
      ASSERT_TRUE(set.Reload(&error)) << error;  // the browser's Cancel
      ASSERT_TRUE(set.SaveFile(&error)) << error;
      EXPECT_EQ(ReadBytes(path), original) << "rewritten for where the browser stood";
      EXPECT_EQ(fs::last_write_time(path), stamp);
      auto entries = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
      EXPECT_EQ(entries(), 1) << "a copy was made without a change";

      shell.messages.clear();
      change.run(set);
      ASSERT_TRUE(set.SaveFile(&error)) << error;
      EXPECT_NE(ReadBytes(path), original) << "the change was not written";
      EXPECT_EQ(set.GetOlderVersion(), std::nullopt);
      if (file.older) {
        const std::string backup = OlderLibraryBackupPath(path, *file.older);
        EXPECT_EQ(ReadBytes(backup), original) << "the old file was not kept";
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_NE(shell.messages[0].text.find(backup), std::string::npos) << shell.messages[0].text;
      } else {
        EXPECT_EQ(entries(), 1) << "a copy of a current file";
        EXPECT_TRUE(shell.messages.empty());
      }
      // Written as this program writes it now: the next change is an ordinary save, with no second copy,
      // and the file loads without a word.
      set.AddLibrary(std::make_unique<CShapeLib>("LATER"));
      ASSERT_TRUE(set.SaveFile(&error)) << error;
      EXPECT_EQ(entries(), file.older ? 2 : 1);
      EXPECT_EQ(shell.messages.size(), file.older ? 1u : 0u);
      CShapeLibArray again;
      ASSERT_TRUE(again.LoadFile(path));
      EXPECT_EQ(again.GetOlderVersion(), std::nullopt);
      EXPECT_EQ(shell.messages.size(), file.older ? 1u : 0u);
      EXPECT_NE(again.FindLibrary("LATER"), nullptr);
    }
  }

  const Bytes original = ReadBytes(Fixture("old8035.SHP"));
  // A backup of other bytes under the name stays; one of the same bytes serves again.
  const fs::path dir = WorkDir();
  const std::string path = CopyFixture(dir, "old8035.SHP");
  const Bytes other = {1, 2, 3};
  WriteBytes(OlderLibraryBackupPath(path, 8035), other);
  WriteBytes(OlderLibraryBackupPath(path, 8035, 1), original);
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(path));
  set.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  std::string error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  EXPECT_EQ(ReadBytes(OlderLibraryBackupPath(path, 8035)), other);
  EXPECT_EQ(ReadBytes(OlderLibraryBackupPath(path, 8035, 1)), original);
  EXPECT_FALSE(fs::exists(OlderLibraryBackupPath(path, 8035, 2)));

  // No copy, no rewrite: the old file stays and the save says why it failed.
  const std::string second = CopyFixture(WorkDir(), "old8035.SHP");
  CShapeLibArray failing;
  ASSERT_TRUE(failing.LoadFile(second));
  failing.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  LimitDiskSpaceForTesting(100);
  const bool saved = failing.SaveFile(&error);
  LimitDiskSpaceForTesting(-1);
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(second), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(second), original);
  EXPECT_FALSE(fs::exists(OlderLibraryBackupPath(second, 8035)));
}

// The copy of an older file gets a name wherever the file has one: a name too long for the copy's keeps its
// start and a hash of the whole, so two long names alike keep two copies; a name that fits is as it was.
TEST(ShapeLibFile, AnOlderFileWithANameNearTheLimitIsKeptAndRewritten) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const fs::path dir = WorkDir();
  const Bytes original = ReadBytes(Fixture("old8035.SHP"));
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const std::string names[] = {std::string(242, 'a') + ".SHP", std::string(246, 'a') + ".SHP",
                               std::string(245, 'a') + "b.SHP", std::string(245, 'a') + "c.SHP",
                               std::string(251, 'a') + ".SHP", accented + ".SHP"};
  std::set<std::string> copies;
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = (dir / name).string();
    fs::copy_file(Fixture("old8035.SHP"), path);
    CShapeLibArray set;
    ASSERT_TRUE(set.LoadFile(path));
    EXPECT_TRUE(set.EditLibrary(0)->AddShape("NEW"));
    std::string error;
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    EXPECT_NE(ReadBytes(path), original);
    const std::string backup = OlderLibraryBackupPath(path, 8035);
    EXPECT_EQ(ReadBytes(backup), original);
    const std::string backupName = fs::path(backup).filename().string();
    EXPECT_LE(backupName.size(), 255u);
    EXPECT_TRUE(backupName.ends_with(".8035.bak")) << backupName;
    EXPECT_EQ(backupName.rfind(name.substr(0, 200), 0), 0u) << backupName;
    if (name.size() + 9 <= 255) {
      EXPECT_EQ(backupName, name + ".8035.bak");
    }
    EXPECT_TRUE(IsUtf8(backupName));
    copies.insert(backup);
  }
  EXPECT_EQ(copies.size(), std::size(names));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2 * std::ssize(names));
}

// The repairs are said once for the bytes read, with where they go: the browser's Cancel reads the file
// again and says nothing; they are saved with the next change, and the file loads without a word after.
TEST(ShapeLibFile, HarmlessFaultsAreRepairedAndReportedOnce) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const fs::path dir = WorkDir();
  for (const std::string& path : {CopyFixture(dir, "repairs.SHP"), CopyFixture(dir, "old_repairs.SHP")}) {
    SCOPED_TRACE(path);
    shell.messages.clear();
    CShapeLibArray set;
    std::string error;
    ASSERT_TRUE(set.LoadFile(path, &error)) << error;
    ASSERT_EQ(shell.messages.size(), 1u);
    const std::string text = shell.messages[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("Library \"BROKEN\""), std::string::npos) << text;
    EXPECT_NE(text.find("now use \"Dummy\""), std::string::npos) << text;
    EXPECT_NE(text.find("saved in it with the next change"), std::string::npos) << text;
    const Bytes before = ReadBytes(path);
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    ASSERT_TRUE(set.Reload(&error)) << error;
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    EXPECT_EQ(shell.messages.size(), 1u) << "said again for the same file";
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(set.EditLibrary(0)->AddShape("NEW"));
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    shell.messages.clear();
    CShapeLibArray after;
    ASSERT_TRUE(after.LoadFile(path, &error)) << error;
    EXPECT_TRUE(shell.messages.empty()) << "the repairs were not saved with the change: " << shell.messages[0].text;
    EXPECT_EQ(after.GetLibrary(0)->FindShape("NEW"), 0);
  }

  shell.messages.clear();
  CShapeLibArray set;
  std::string error;
  ASSERT_TRUE(set.LoadFile(Fixture("repairs.SHP"), &error)) << error;
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& text = shell.messages[0].text;
  EXPECT_NE(text.find("moved to layer 30"), std::string::npos) << text;
  EXPECT_NE(text.find("now use pen 1"), std::string::npos) << text;
  EXPECT_NE(text.find("now use \"Dummy\""), std::string::npos) << text;
  EXPECT_NE(text.find("the padstack \"Dummy\" was missing and was added"), std::string::npos) << text;
  EXPECT_EQ(set.GetLoadRepairs().size(), 4u) << text;

  const CShapeLib& lib = *set.GetLibrary(0);
  const CShape& x1 = *lib.GetShape(0);
  EXPECT_EQ(x1.GetLineLayer(0), 30);
  EXPECT_EQ(x1.GetLinePen(1), 1);
  EXPECT_EQ(x1.GetLinePen(2), 1);
  EXPECT_EQ(x1.GetPadStackIndex(0), 0);
  EXPECT_EQ(x1.GetPadStackIndex(1), lib.GetPadStacks().FindPadStack("Dummy"));
  EXPECT_EQ(lib.GetCurrentShape(), 0);  // a stale selection is clamped quietly
}

TEST(ShapeLibFile, UnreadableFilesFailWithAReasonAndLeaveTheSetEmpty) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const fs::path dir = WorkDir();
  const Bytes current = ReadBytes(Fixture("current.SHP"));
  WriteBytes((dir / "empty.SHP").string(), {});
  WriteBytes((dir / "half.SHP").string(), Bytes(current.begin(), current.begin() + current.size() / 2));
  fs::create_directory(dir / "folder.SHP");
  // A version no program writes: the form of the rest of the group is not known.
  const std::string negative = OldFixtureOfVersion(dir, -9372, "negative.SHP");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {(dir / "missing.SHP").string(), "does not exist yet. It will be made"},  // a new file: a note
      {(dir / "gone" / "missing.SHP").string(), "cannot be read"},
      {(dir / "folder.SHP").string(), "folder"},
      {"/dev/zero", "not a regular file"},  // would never end
      {(dir / "empty.SHP").string(), "damaged"},
      {(dir / "half.SHP").string(), "damaged"},
      {Fixture("version801.SHP"), "it says 801"},
      {Fixture("bad_count.SHP"), "exceeds"},
      {Fixture("bad_class.SHP"), "CShapeLix"},
      {negative, "damaged and was not loaded: the library \"OLD\" says it is of version -9372"},
  };
  for (const auto& c : cases) {
    CShapeLibArray set;
    set.AddLibrary(std::make_unique<CShapeLib>("LEFT OVER"));
    std::string error;
    EXPECT_FALSE(set.LoadFile(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(set.GetLibraryCount(), 0) << c.path;
    EXPECT_FALSE(set.IsLoaded()) << c.path;
    EXPECT_EQ(set.GetPath(), c.path);
    EXPECT_EQ(set.IsNewFile(), c.path == (dir / "missing.SHP").string()) << c.path;
  }
  EXPECT_TRUE(shell.messages.empty());
}

TEST(ShapeLibFile, EveryTruncationIsRefused) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CShapeLib::GetClass();
  const Bytes current = ReadBytes(Fixture("current.SHP"));
  for (size_t n = 0; n < current.size(); ++n) {
    CShapeLibArray set;
    Archive ar = Archive::ForLoading(Bytes(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_THROW(set.Serialize(ar), ArchiveError) << n;
    EXPECT_EQ(set.GetLibraryCount(), 0) << n;
    EXPECT_FALSE(set.IsLoaded()) << n;
  }
}

TEST(ShapeLibFile, SaveRefusesToOverwriteAFileThatWasNotLoaded) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const fs::path dir = WorkDir();
  for (const std::string name : {"version801.SHP", "bad_count.SHP"}) {
    const std::string path = CopyFixture(dir, name);
    CShapeLibArray set;
    EXPECT_FALSE(set.LoadFile(path));
    set.AddLibrary(std::make_unique<CShapeLib>("NEW"));
    std::string error;
    EXPECT_FALSE(set.SaveFile(&error)) << name;
    EXPECT_NE(error.find("not loaded completely"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture(name))) << name;
  }

  // Where there is no file yet, saving makes one.
  const std::string fresh = (dir / "new.SHP").string();
  CShapeLibArray set;
  EXPECT_FALSE(set.LoadFile(fresh));
  set.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  std::string error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;  // and may replace it afterwards
  CShapeLibArray back;
  ASSERT_TRUE(back.LoadFile(fresh, &error)) << error;
  EXPECT_EQ(back.GetLibraryName(0), "NEW");
  EXPECT_EQ(back.GetName(), "Default");

  CShapeLibArray unnamed;
  EXPECT_FALSE(unnamed.SaveFile(&error));
}

TEST(ShapeLibFile, AFailedWriteLeavesTheOldFileIntact) {
  const fs::path dir = WorkDir();
  const std::string path = CopyFixture(dir, "current.SHP");
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(path));
  set.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  std::string error;
  {
    FileSizeLimit limit(1000);
    EXPECT_FALSE(set.SaveFile(&error));
  }
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("current.SHP")));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);  // no temporary left behind
  EXPECT_TRUE(set.SaveFile(&error)) << error;
}

TEST(ShapeLibFile, AShippedFileStaysAsShippedAndItsCopyTakesTheChanges) {
  const fs::path dir = WorkDir();
  // As this program writes it: where the browser stands is then written too.
  const std::string shipped = CopyFixture(dir, "current_saved.SHP");
  const std::string copy = (dir / "user" / "Library" / "current.SHP").string();
  const Bytes asShipped = ReadBytes(shipped);

  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(shipped, copy));
  EXPECT_EQ(set.GetPath(), copy);
  EXPECT_EQ(set.GetShippedPath(), shipped);
  set.SetGroupPosition(set.GetGroupPosition() + 1);  // the browser's state, kept in the file
  std::string error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;  // the copy's folder is made
  EXPECT_EQ(ReadBytes(shipped), asShipped);

  // The copy is read from now on, and a reload keeps writing to it.
  CShapeLibArray next;
  ASSERT_TRUE(next.LoadFile(shipped, copy));
  EXPECT_EQ(next.GetGroupPosition(), set.GetGroupPosition());
  next.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  ASSERT_TRUE(next.Reload(&error)) << error;
  EXPECT_EQ(next.FindLibrary("NEW"), nullptr);
  EXPECT_EQ(next.GetPath(), copy);
  ASSERT_TRUE(next.SaveFile(&error)) << error;
  EXPECT_EQ(ReadBytes(shipped), asShipped);

  // A shipped file that could not be read makes no copy: the copy would hide it from then on.
  const std::string broken = CopyFixture(dir, "bad_count.SHP");
  const std::string brokenCopy = (dir / "user" / "Library" / "bad_count.SHP").string();
  CShapeLibArray failed;
  EXPECT_FALSE(failed.LoadFile(broken, brokenCopy));
  EXPECT_FALSE(failed.SaveFile(&error));
  EXPECT_FALSE(fs::exists(brokenCopy));
}

// Saving a set as it was read leaves the file alone, its time included (the browser saves on every
// opening and after OK); a change is written, and then that write is the file's image. An open shape
// editor's hold outlasts a reload.
TEST(ShapeLibFile, AnUnchangedSetIsNotWrittenAndAReloadKeepsTheHold) {
  const fs::path dir = WorkDir();
  const std::string path = (dir / "parts.SHP").string();
  {
    CShapeLibArray first;
    first.LoadFile(path);  // missing: made on the first save
    first.AddLibrary(std::make_unique<CShapeLib>("PARTS"));
    std::string error;
    ASSERT_TRUE(first.SaveFile(&error)) << error;
  }
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(path));
  set.HoldLibrary("PARTS", "SHAPES - PARTS - R1");
  const auto stamp = fs::last_write_time(path);
  fs::last_write_time(path, stamp - std::chrono::hours(1));  // a write would move it on
  const auto old = fs::last_write_time(path);
  std::string error;
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  EXPECT_EQ(fs::last_write_time(path), old) << "an unchanged set was written";

  set.SetName("CHANGED");
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  EXPECT_NE(fs::last_write_time(path), old);
  fs::last_write_time(path, old);
  ASSERT_TRUE(set.SaveFile(&error)) << error;
  EXPECT_EQ(fs::last_write_time(path), old) << "the written set was written again";

  ASSERT_TRUE(set.Reload(&error)) << error;
  EXPECT_TRUE(set.IsLibraryHeld("PARTS"));
  EXPECT_FALSE(set.IsLibraryHeld("Parts"));
  set.ReleaseLibrary();
  EXPECT_FALSE(set.IsLibraryHeld("PARTS"));
}

TEST(ShapeLibFile, AReadOnlyFileIsNotReplaced) {
  const fs::path dir = WorkDir();
  const std::string path = CopyFixture(dir, "current.SHP");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(path));
  set.AddLibrary(std::make_unique<CShapeLib>("NEW"));
  std::string error;
  EXPECT_FALSE(set.SaveFile(&error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("current.SHP")));
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(ShapeLibSet, LookupsAndEditing) {
  CShapeLibArray set;
  EXPECT_EQ(set.GetName(), "Default");
  for (const char* n : {"PASSIVE", "Cache", "IC"}) set.AddLibrary(std::make_unique<CShapeLib>(n));
  EXPECT_EQ(set.FindLibrary("cache"), nullptr);
  EXPECT_EQ(set.FindLibrary("Cache"), set.GetLibrary(1));
  EXPECT_EQ(set.FindLibraryIndex("IC"), 2);
  EXPECT_EQ(set.FindLibraryIndex("NONE"), 0);
  set.SetCurrentLibrary(99);
  EXPECT_EQ(set.GetCurrentLibrary(), 2);
  set.SetCurrentLibrary(-1);
  EXPECT_EQ(set.GetCurrentLibrary(), -1);

  set.SwapLibraries(0, 2);
  EXPECT_EQ(set.GetLibraryName(0), "IC");
  CShapeLib edited("Cache");
  EXPECT_TRUE(edited.AddShape("NEW SHAPE"));
  set.ReplaceLibrary(1, edited);
  EXPECT_EQ(set.GetLibrary(1)->GetShapeCount(), 1);
  set.RemoveLibrary(0);
  set.RemoveLibrary(7);
  EXPECT_EQ(set.GetLibraryCount(), 2);
  EXPECT_EQ(set.GetLibraryName(0), "Cache");
  EXPECT_EQ(set.GetLibraryName(5), "");
}

// Groups are chosen by name: a group of the set takes no other group's name in any letter case, however it is
// renamed, while a group the set does not own (a copy, one removed) is named freely.
TEST(ShapeLibSet, AGroupTakesNoOtherGroupsName) {
  ScriptedShell shell;
  ShellScope scope(shell);
  struct Case {
    const char* what;
    std::function<bool(CShapeLibArray&)> rename;  // renames what was "B"; true when it says it did
    bool renamed;
  };
  const auto readInto = [](CShapeLib& lib, const char* name) {
    Archive out = Archive::ForStoring();
    CShapeLib(name).Serialize(out);
    Archive in = Archive::ForLoading(out.TakeBytes());
    lib.Serialize(in);
    return lib.GetName() == name;
  };
  const Case cases[] = {
      {"to another's name", [](CShapeLibArray& s) { return s.EditLibrary(1)->SetName("A"); }, false},
      {"to another's name in other letters", [](CShapeLibArray& s) { return s.EditLibrary(1)->SetName("a"); }, false},
      {"to another's name with blanks around it", [](CShapeLibArray& s) { return s.EditLibrary(1)->SetName(" a\t"); },
       false},
      {"by a replacing group of another's name",
       [](CShapeLibArray& s) { return s.ReplaceLibrary(1, CShapeLib("A ")) && s.GetLibraryName(1) == "A "; }, false},
      {"by a group of another's name",
       [](CShapeLibArray& s) {
         *s.EditLibrary(1) = CShapeLib("A");
         return s.GetLibraryName(1) == "A";
       },
       false},
      {"by reading a group of another's name", [&](CShapeLibArray& s) { return readInto(*s.EditLibrary(1), "A"); },
       false},
      {"the group that replaced it",
       [](CShapeLibArray& s) {
         s.ReplaceLibrary(1, CShapeLib("B"));
         return s.EditLibrary(1)->SetName("A");
       },
       false},
      {"to a free name", [](CShapeLibArray& s) { return s.EditLibrary(1)->SetName("C"); }, true},
      {"to its own name in other letters", [](CShapeLibArray& s) { return s.EditLibrary(1)->SetName("b"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.messages.clear();
    CShapeLibArray set;
    for (const char* n : {"A", "B"}) set.AddLibrary(std::make_unique<CShapeLib>(n));
    EXPECT_EQ(c.rename(set), c.renamed);
    EXPECT_EQ(set.GetLibraryName(0), "A");
    if (c.renamed) {
      EXPECT_NE(CompareNoCase1252(set.GetLibraryName(1), "A"), 0);
      EXPECT_TRUE(shell.messages.empty());
    } else {
      EXPECT_EQ(set.GetLibraryName(1), "B");
      ASSERT_EQ(shell.messages.size(), 1u);
      EXPECT_NE(shell.messages[0].text.find("another group has that name"), std::string::npos)
          << shell.messages[0].text;
    }
  }

  shell.messages.clear();
  CShapeLibArray set;
  for (const char* n : {"A", "B"}) set.AddLibrary(std::make_unique<CShapeLib>(n));
  CShapeLib copy(*set.GetLibrary(1));
  EXPECT_TRUE(copy.SetName("A"));
  set.AddLibrary(std::make_unique<CShapeLib>("D"));
  ASSERT_TRUE(set.RemoveLibrary(2));
  EXPECT_TRUE(set.EditLibrary(1)->SetName("D")) << "the name of a group gone from the set is free";
  EXPECT_TRUE(shell.messages.empty());
}

class FakeImporter : public DosSymbolImporter {
 public:
  std::vector<std::string> calls;
  void ImportBnkFiles(CShapeLibArray& libs, const std::string& config, const std::string& folder) override {
    calls.push_back("BNK " + config + " " + folder);
    libs.AddLibrary(std::make_unique<CShapeLib>("BNK"));
  }
  void ImportLmcFiles(CShapeLibArray& libs, const std::string& config, const std::string& folder) override {
    calls.push_back("LMC " + config + " " + folder);
    libs.AddLibrary(std::make_unique<CShapeLib>("LMC"));
  }
};

TEST(ShapeLibSet, DosImportsHandTheSetToTheImporter) {
  CShapeLibArray set;
  FakeImporter importer;
  set.ImportDosBnk(importer, "/p/DOS_700.CNF", "/lmc/");
  set.ImportDosLmc(importer, "/p/DOS_700.CNF", "/lmc/");
  EXPECT_EQ(importer.calls, (std::vector<std::string>{"BNK /p/DOS_700.CNF /lmc/", "LMC /p/DOS_700.CNF /lmc/"}));
  EXPECT_EQ(set.GetLibraryCount(), 2);
}

// --- The group an open shape editor holds ---

// An importer that tries to put a library of the held group's name in place of it.
class ReplacingImporter : public DosSymbolImporter {
 public:
  void ImportBnkFiles(CShapeLibArray& libs, const std::string&, const std::string&) override { Replace(libs); }
  void ImportLmcFiles(CShapeLibArray& libs, const std::string&, const std::string&) override { Replace(libs); }

 private:
  static void Replace(CShapeLibArray& libs) {
    const int old = libs.FindLibraryIndex("PARTS");
    if (!libs.RemoveLibrary(old)) return;
    libs.AddLibrary(std::make_unique<CShapeLib>("PARTS"));
  }
};

// The files a row may read: the set's own, one whose "PARTS" another program changed, one without "PARTS",
// and a damaged one.
struct HoldFiles {
  std::string own, changed, without, damaged;
};

enum class HoldKind {
  kRefused,      // nothing done, and said once, naming the editor
  kDone,         // done without a word; the held group is not what it changes
  kEditorsOnly,  // nothing done, without a word: only the editor's key opens the group
  kHoldEnds,     // the frame's own end of the hold
  kFileVersion,  // done without a word: the group as the file read holds it (the editor's copy goes back over it)
};

struct HoldRow {
  const char* member;
  const char* what;
  HoldKind kind;
  std::function<bool(CShapeLibArray&, const HoldFiles&)> act;  // false: nothing done
};

HoldRow Row(const char* member, const char* what, HoldKind kind,
            std::function<bool(CShapeLibArray&, const HoldFiles&)> act) {
  return {member, what, kind, std::move(act)};
}

std::vector<HoldRow> HoldRows() {
  using K = HoldKind;
  using S = CShapeLibArray;
  const auto parts = [](S& s) { return s.FindLibraryIndex("PARTS"); };
  const auto other = [](S& s) { return s.FindLibraryIndex("OTHER"); };
  return {
      Row("EditLibrary(int)", "the held group", K::kRefused,
          [=](S& s, auto&) { return s.EditLibrary(parts(s)) != nullptr; }),
      Row("EditLibrary(int)", "another group", K::kDone,
          [=](S& s, auto&) { return s.EditLibrary(other(s)) != nullptr; }),
      Row("EditLibrary(name)", "the held group", K::kRefused,
          [](S& s, auto&) { return s.EditLibrary("PARTS") != nullptr; }),
      Row("EditLibrary(name)", "another group", K::kDone,
          [](S& s, auto&) { return s.EditLibrary("OTHER") != nullptr; }),
      // Renamed, replaced or read over through the pointer EditLibrary gives: the group's name is the set's.
      Row("EditLibrary(int)", "another group renamed to the held group's name", K::kRefused,
          [=](S& s, auto&) { return s.EditLibrary(other(s))->SetName("PARTS"); }),
      Row("EditLibrary(int)", "another group renamed to a free name", K::kDone,
          [=](S& s, auto&) { return s.EditLibrary(other(s))->SetName("FREE"); }),
      Row("EditLibrary(int)", "another group given a group of the held group's name", K::kRefused,
          [=](S& s, auto&) {
            const int i = other(s);
            *s.EditLibrary(i) = CShapeLib("PARTS");
            return s.GetLibraryName(i) == "PARTS";
          }),
      Row("EditLibrary(int)", "another group read from a group of the held group's name", K::kRefused,
          [=](S& s, auto&) {
            const int i = other(s);
            Archive out = Archive::ForStoring();
            CShapeLib("PARTS").Serialize(out);
            Archive in = Archive::ForLoading(out.TakeBytes());
            s.EditLibrary(i)->Serialize(in);
            return s.GetLibraryName(i) == "PARTS";
          }),
      Row("AddLibrary", "one of the held group's name", K::kRefused,
          [](S& s, auto&) { return s.AddLibrary(std::make_unique<CShapeLib>("PARTS")) >= 0; }),
      Row("AddLibrary", "another", K::kDone,
          [](S& s, auto&) { return s.AddLibrary(std::make_unique<CShapeLib>("NEW")) >= 0; }),
      Row("RemoveLibrary", "the held group", K::kRefused, [=](S& s, auto&) { return s.RemoveLibrary(parts(s)); }),
      Row("RemoveLibrary", "another group", K::kDone, [=](S& s, auto&) { return s.RemoveLibrary(other(s)); }),
      Row("RemoveLibrary", "every group, the last first", K::kRefused,
          [](S& s, auto&) {
            for (int i = s.GetLibraryCount() - 1; i >= 0; --i) s.RemoveLibrary(i);
            return s.GetLibraryCount() == 0;
          }),
      Row("ReplaceLibrary", "the held group", K::kRefused,
          [=](S& s, auto&) { return s.ReplaceLibrary(parts(s), CShapeLib("PARTS")); }),
      Row("ReplaceLibrary", "another group by one of the held group's name", K::kRefused,
          [=](S& s, auto&) { return s.ReplaceLibrary(other(s), CShapeLib("PARTS")); }),
      Row("ReplaceLibrary", "another group", K::kDone,
          [=](S& s, auto&) { return s.ReplaceLibrary(other(s), CShapeLib("OTHER")); }),
      Row("SwapLibraries", "the held group with another", K::kDone,
          [=](S& s, auto&) {
            s.SwapLibraries(parts(s), other(s));
            return true;
          }),
      Row("SetLibraryCurrentShape", "in the held group", K::kDone,
          [=](S& s, auto&) {
            s.SetLibraryCurrentShape(parts(s), 1);
            return true;
          }),
      Row("ImportDosBnk", "into a group of the held group's name", K::kRefused,
          [](S& s, auto&) {
            ReplacingImporter imp;
            s.ImportDosBnk(imp, "", "");
            return s.GetLibraryCount() != 2;
          }),
      Row("ImportDosLmc", "into a group of the held group's name", K::kRefused,
          [](S& s, auto&) {
            ReplacingImporter imp;
            s.ImportDosLmc(imp, "", "");
            return s.GetLibraryCount() != 2;
          }),
      Row("PutHeldLibraryBack", "with another key", K::kEditorsOnly,
          [](S& s, auto&) { return s.PutHeldLibraryBack(12345, CShapeLib("PARTS")); }),
      // Reading over the set: a group the file holds comes as the file has it; a file without it leaves the set's.
      Row("Serialize", "a file whose group was changed meanwhile", K::kFileVersion,
          [](S& s, const HoldFiles& f) {
            Archive ar = Archive::ForLoading(ReadBytes(f.changed), &ArchiveClassRegistry::Global());
            s.Serialize(ar);
            return s.IsLoaded();
          }),
      Row("Serialize", "a file without the group", K::kDone,
          [](S& s, const HoldFiles& f) {
            Archive ar = Archive::ForLoading(ReadBytes(f.without), &ArchiveClassRegistry::Global());
            s.Serialize(ar);
            return s.IsLoaded();
          }),
      Row("LoadFile", "its own file", K::kDone, [](S& s, const HoldFiles& f) { return s.LoadFile(f.own); }),
      Row("LoadFile", "a file whose group was changed meanwhile", K::kFileVersion,
          [](S& s, const HoldFiles& f) { return s.LoadFile(f.changed); }),
      Row("LoadFile", "a file without the group", K::kDone,
          [](S& s, const HoldFiles& f) { return s.LoadFile(f.without); }),
      Row("LoadFile", "a damaged file", K::kDone, [](S& s, const HoldFiles& f) { return !s.LoadFile(f.damaged); }),
      Row("LoadFile(shipped, copy)", "a shipped file whose group was changed", K::kFileVersion,
          [](S& s, const HoldFiles& f) { return s.LoadFile(f.changed, f.changed + ".copy"); }),
      Row("Reload", "after the file's group was changed meanwhile", K::kFileVersion,
          [](S& s, const HoldFiles& f) {
            fs::copy_file(f.changed, f.own, fs::copy_options::overwrite_existing);
            return s.Reload();
          }),
      Row("SaveFile", "", K::kDone, [](S& s, auto&) { return s.SaveFile(); }),
      Row("TakeSaidRepairsFrom", "", K::kDone,
          [](S& s, auto&) {
            s.TakeSaidRepairsFrom(CShapeLibArray());
            return true;
          }),
      Row("SetName", "", K::kDone,
          [](S& s, auto&) {
            s.SetName("RENAMED");
            return true;
          }),
      Row("SetCurrentLibrary", "", K::kDone,
          [](S& s, auto&) {
            s.SetCurrentLibrary(1);
            return true;
          }),
      Row("SetGroupPosition", "", K::kDone,
          [](S& s, auto&) {
            s.SetGroupPosition(2);
            return true;
          }),
      Row("SetFilterChoice", "", K::kDone,
          [](S& s, auto&) {
            s.SetFilterChoice(1);
            return true;
          }),
      Row("SetFilterHistory", "", K::kDone,
          [](S& s, auto&) {
            s.SetFilterHistory({"R"});
            return true;
          }),
      Row("SetOnLibraryLeaving", "", K::kDone,
          [](S& s, auto&) {
            s.SetOnLibraryLeaving([](const CShapeLib&) {});
            return true;
          }),
      // The frame's own: the hold taken again, and its end.
      Row("HoldLibrary", "the same group again", K::kDone,
          [](S& s, auto&) { return s.HoldLibrary("PARTS", "SHAPES - PARTS - R1") != 0; }),
      Row("ReleaseLibrary", "", K::kHoldEnds,
          [](S& s, auto&) {
            s.ReleaseLibrary();
            return true;
          }),
  };
}

// Every member of the set that is not const, with a shape editor open on the group "PARTS", aimed at that
// group and, where it can reach it another way, elsewhere: the group stays as it is, in the set and in the
// set's file, the hold stays, no second group takes its name, and a change of the group is refused with a
// message naming the editor; nor does the hold find the group changed as it ends. Members added later reach the
// groups through the set's guard as these do; AHeldGroupChangedAroundTheSetIsSaidWhenTheHoldEnds takes a change
// made around it.
TEST(ShapeLibHold, NoMemberOfTheSetChangesTheGroupAShapeEditorHolds) {
  constexpr const char* kEditor = "SHAPES - PARTS - R1";
  const std::vector<HoldRow> rows = HoldRows();

  // What the group holds; where a browser stands in it is no part of that, nor the centring every load
  // does (Serialize alone leaves it out).
  auto content = [](const CShapeLibArray& s) {
    const CShapeLib* lib = s.FindLibrary("PARTS");
    if (!lib) return Bytes{};
    CShapeLib copy(*lib);
    copy.SetCurrentShape(0);
    copy.CenterAllShapes();
    Archive ar = Archive::ForStoring();
    copy.Serialize(ar);
    return ar.TakeBytes();
  };
  auto write = [](const std::string& path, const std::vector<const char*>& groups, const char* extraShape) {
    fs::remove(path);
    CShapeLibArray set;
    set.LoadFile(path);
    for (const char* name : groups) {
      auto lib = std::make_unique<CShapeLib>(name);
      EXPECT_TRUE(lib->AddShape("R1"));
      EXPECT_TRUE(lib->AddShape("R2"));
      if (extraShape) {
        EXPECT_TRUE(lib->AddShape(extraShape));
      }
      set.AddLibrary(std::move(lib));
    }
    ASSERT_TRUE(set.SaveFile());
  };
  const fs::path dir = WorkDir();
  ScriptedShell shell;
  ShellScope scope(shell);
  for (const HoldRow& r : rows) {
    SCOPED_TRACE(std::string(r.member) + " " + r.what);
    const HoldFiles files{(dir / "held.SHP").string(), (dir / "changed.SHP").string(), (dir / "without.SHP").string(),
                          (dir / "damaged.SHP").string()};
    for (const std::string& f : {files.own, files.changed}) fs::remove(f + ".copy");
    write(files.own, {"PARTS", "OTHER"}, nullptr);
    write(files.changed, {"OTHER", "PARTS"}, "THEIRS");
    write(files.without, {"OTHER"}, nullptr);
    Bytes damaged = ReadBytes(files.own);
    damaged.resize(damaged.size() / 2);
    WriteBytes(files.damaged, damaged);

    CShapeLibArray set;
    ASSERT_TRUE(set.LoadFile(files.own));  // as the file gives it back
    set.HoldLibrary("PARTS", kEditor);
    const Bytes before = content(set);
    ASSERT_FALSE(before.empty());
    shell.messages.clear();

    // A file changed meanwhile holds the newer group: that one is kept, in the set and when saved.
    Bytes expected = before;
    if (r.kind == HoldKind::kFileVersion) {
      CShapeLibArray theirs;
      ASSERT_TRUE(theirs.LoadFile(files.changed));
      expected = content(theirs);
      ASSERT_NE(expected, before);
    }
    const bool done = r.act(set, files);
    EXPECT_EQ(content(set), expected) << "the held group is not the one it should be in the set";
    int named = 0;
    for (int i = 0; i < set.GetLibraryCount(); ++i) named += CompareNoCase1252(set.GetLibraryName(i), "PARTS") == 0;
    EXPECT_EQ(named, 1) << "the editor's copy would go back into one of several groups of its name";
    if (set.IsLoaded()) {
      EXPECT_TRUE(set.SaveFile());
      CShapeLibArray onDisk;
      // As the program reads it: a shipped file's copy is made only by a change.
      ASSERT_TRUE(set.GetShippedPath().empty() ? onDisk.LoadFile(set.GetPath())
                                               : onDisk.LoadFile(set.GetShippedPath(), set.GetPath()));
      EXPECT_EQ(content(onDisk), expected) << "the held group is not the one it should be in its file";
    }
    EXPECT_EQ(set.IsLibraryHeld("PARTS"), r.kind != HoldKind::kHoldEnds) << "the hold changed";
    // Nor does the hold, as it ends, find the group changed under it: the file's newer group is the one it holds.
    const size_t said = shell.messages.size();
    set.ReleaseLibrary();
    EXPECT_EQ(shell.messages.size(), said) << shell.messages.back().text;
    shell.messages.resize(said);
    if (r.kind == HoldKind::kDone || r.kind == HoldKind::kHoldEnds || r.kind == HoldKind::kFileVersion) {
      EXPECT_TRUE(done);
      EXPECT_TRUE(shell.messages.empty()) << shell.messages[0].text;
      continue;
    }
    EXPECT_FALSE(done) << "a change of the held group went through";
    if (r.kind == HoldKind::kRefused) {
      ASSERT_EQ(shell.messages.size(), 1u) << "refused without a word, or more than once";
      EXPECT_NE(shell.messages[0].text.find(kEditor), std::string::npos) << shell.messages[0].text;
    } else {
      EXPECT_TRUE(shell.messages.empty());
    }
  }
}

// The editor's own write-back goes over the hold with its key, and only with the key of the hold now
// in force: a key from before a release is spent.
TEST(ShapeLibHold, OnlyTheHoldersKeyPutsTheGroupBack) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CShapeLibArray set;
  set.AddLibrary(std::make_unique<CShapeLib>("PARTS"));
  CShapeLib edited("PARTS");
  EXPECT_TRUE(edited.AddShape("NEW"));
  const CShapeLibArray::HoldKey spent = set.HoldLibrary("PARTS", "SHAPES - PARTS - NEW");
  set.ReleaseLibrary();
  const CShapeLibArray::HoldKey key = set.HoldLibrary("PARTS", "SHAPES - PARTS - NEW");
  EXPECT_FALSE(set.PutHeldLibraryBack(spent, edited));
  EXPECT_FALSE(set.PutHeldLibraryBack(key, CShapeLib("OTHER"))) << "the key opened a group it does not hold";
  EXPECT_EQ(set.GetLibrary(0)->GetShapeCount(), 0);
  EXPECT_TRUE(set.PutHeldLibraryBack(key, edited));
  EXPECT_EQ(set.GetLibrary(0)->FindShape("NEW"), 0);
  EXPECT_TRUE(shell.messages.empty());
}

// A change that got around the set's members (a const group cast to a writable one) is found as the hold ends,
// however it ends, and said once, naming the group and its editor; where a browser stands is no change. The
// editor's copy still goes back over the group, and the hold that goes on after it starts afresh.
TEST(ShapeLibHold, AHeldGroupChangedAroundTheSetIsSaidWhenTheHoldEnds) {
  constexpr const char* kEditor = "SHAPES - PARTS - R1";
  using S = CShapeLibArray;
  struct Change {
    const char* what;
    bool changes;
    std::function<void(S&)> make;
  };
  const auto cast = [](S& s) { return const_cast<CShapeLib*>(s.FindLibrary("PARTS")); };
  const std::vector<Change> changes = {
      {"nothing", false, [](S&) {}},
      {"where the browser stands", false, [](S& s) { s.SetLibraryCurrentShape(s.FindLibraryIndex("PARTS"), 1); }},
      {"a shape added", true, [=](S& s) { EXPECT_TRUE(cast(s)->AddShape("R3")); }},
      {"a shape removed", true, [=](S& s) { cast(s)->RemoveShape(0); }},
      {"a pen widened", true, [=](S& s) { cast(s)->GetPens()[1] += 1000; }},
  };
  struct End {
    const char* how;
    bool putsBack;
    bool holdGoesOn;
    std::function<void(S&, S::HoldKey, const CShapeLib&)> run;
  };
  const std::vector<End> ends = {
      {"put back", true, true, [](S& s, S::HoldKey key, const CShapeLib& edited) {
         EXPECT_TRUE(s.PutHeldLibraryBack(key, edited));
       }},
      {"released", false, false, [](S& s, S::HoldKey, const CShapeLib&) { s.ReleaseLibrary(); }},
      {"held again", false, true, [](S& s, S::HoldKey, const CShapeLib&) { s.HoldLibrary("PARTS", kEditor); }},
  };
  ScriptedShell shell;
  ShellScope scope(shell);
  for (const Change& c : changes) {
    for (const End& e : ends) {
      SCOPED_TRACE(std::string(c.what) + ", " + e.how);
      shell.messages.clear();
      S set;
      auto parts = std::make_unique<CShapeLib>("PARTS");
      EXPECT_TRUE(parts->AddShape("R1"));
      EXPECT_TRUE(parts->AddShape("R2"));
      set.AddLibrary(std::make_unique<CShapeLib>("OTHER"));
      set.AddLibrary(std::move(parts));
      const S::HoldKey key = set.HoldLibrary("PARTS", kEditor);
      CShapeLib edited(*set.FindLibrary("PARTS"));
      EXPECT_TRUE(edited.AddShape("EDITED"));

      c.make(set);
      e.run(set, key, edited);
      if (c.changes) {
        ASSERT_EQ(shell.messages.size(), 1u) << "a change under the hold went unsaid, or was said twice";
        EXPECT_NE(shell.messages[0].text.find("\"PARTS\""), std::string::npos) << shell.messages[0].text;
        EXPECT_NE(shell.messages[0].text.find(kEditor), std::string::npos) << shell.messages[0].text;
      } else {
        EXPECT_TRUE(shell.messages.empty()) << shell.messages[0].text;
      }
      if (e.putsBack) {
        EXPECT_GE(set.FindLibrary("PARTS")->FindShape("EDITED"), 0) << "the editor's copy did not go back";
      }
      EXPECT_EQ(set.IsLibraryHeld("PARTS"), e.holdGoesOn);
      const size_t said = shell.messages.size();
      set.ReleaseLibrary();
      EXPECT_EQ(shell.messages.size(), said) << "the hold that went on did not start afresh";
    }
  }
}

// A reload from a file that lacks the held group (a group made since the last save) keeps the group in the set,
// at the end, rather than dropping it without a word while its editor is open; the edit goes back into it.
TEST(ShapeLibHold, AHeldGroupGoneFromTheReloadedFileStaysForTheEdit) {
  ScriptedShell shell;
  ShellScope scope(shell);
  const std::string path = (WorkDir() / "held-gone.SHP").string();
  std::string error;
  {
    CShapeLibArray saved;
    saved.LoadFile(path);
    saved.AddLibrary(std::make_unique<CShapeLib>("OTHER"));
    ASSERT_TRUE(saved.SaveFile(&error)) << error;
  }
  CShapeLibArray set;
  ASSERT_TRUE(set.LoadFile(path, &error)) << error;
  set.AddLibrary(std::make_unique<CShapeLib>("PARTS"));
  set.SwapLibraries(0, 1);
  const CShapeLibArray::HoldKey key = set.HoldLibrary("PARTS", "SHAPES - PARTS - NEW");
  ASSERT_TRUE(set.LoadFile(path, &error)) << error;
  ASSERT_EQ(set.GetLibraryCount(), 2);
  EXPECT_EQ(set.GetLibraryName(0), "OTHER");
  EXPECT_EQ(set.GetLibraryName(1), "PARTS");
  CShapeLib edited("PARTS");
  EXPECT_TRUE(edited.AddShape("NEW"));
  EXPECT_TRUE(set.PutHeldLibraryBack(key, edited));
  ASSERT_EQ(set.GetLibraryCount(), 2);
  EXPECT_EQ(set.FindLibrary("PARTS")->FindShape("NEW"), 0);
  EXPECT_TRUE(shell.messages.empty());
}

}  // namespace shape_lib_array_test

namespace shape_owner {

// The look-up as it was first written: every shape of every library compared by name, in file order.
const CShapeLib* ScanShapeOwner(const CShapeLibArray& libs, const std::string& name, int& shape) {
  for (int l = 0; l < libs.GetLibraryCount(); ++l) {
    const CShapeLib* lib = libs.GetLibrary(l);
    for (int s = 0; s < lib->GetShapeCount(); ++s) {
      if (lib->GetShapeName(s) == name) {
        shape = s;
        return lib;
      }
    }
  }
  return nullptr;
}

// Names that differ only in letter case or blanks around them (one key, several exact names), as files hold them.
std::string Variant(std::mt19937& rng, int stem) {
  static const char* const kStems[] = {"R0805", "SOT23", "dip8", "Qfp 44", "C1206", "TO-220"};
  std::string name = kStems[stem % 6];
  if (stem >= 6) name += "_" + std::to_string(stem);
  switch (rng() % 5) {
    case 0: return MakeUpper1252(name);
    case 1: return MakeLower1252(name);
    case 2: return " " + name;
    case 3: return name + " ";
    default: return name;
  }
}

}  // namespace shape_owner

// Each library's own look-up finds a footprint for the netlist: the same library and shape as the scan of every
// shape by name, in libraries below and above the size where the look-up is kept, with names the key shares
// (a file may hold "R0805" and "r0805"), and after renames, removals and additions.
TEST(ShapeLibSet, TheShapeOwnerIsTheOneTheScanOfEveryShapeFinds) {
  using shape_owner::ScanShapeOwner;
  using shape_owner::Variant;
  ScriptedShell shell;
  ShellScope scope(shell);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int stems = 6 + static_cast<int>(rng() % 40);
    CShapeLibArray set;
    const int groups = 1 + static_cast<int>(rng() % 4);
    for (int g = 0; g < groups; ++g) {
      auto lib = std::make_unique<CShapeLib>("G" + std::to_string(g));
      const int count = static_cast<int>(rng() % 60);
      for (int k = 0; k < count; ++k) {
        // A name the set may refuse is given by a rename, as a file read in may have it.
        const int s = lib->AddShape("TEMP" + std::to_string(k)).value();
        lib->GetShape(s)->SetName(Variant(rng, static_cast<int>(rng() % stems)));
      }
      set.AddLibrary(std::move(lib));
    }
    auto check = [&](const char* after) {
      SCOPED_TRACE(after);
      for (int q = 0; q < 3 * stems; ++q) {
        const std::string name = q < 2 * stems ? Variant(rng, q % stems) : "NONE" + std::to_string(q);
        int scanned = -7;
        int found = -7;
        const CShapeLib* expected = ScanShapeOwner(set, name, scanned);
        ASSERT_EQ(set.FindShapeOwner(name, found), expected) << "'" << name << "'";
        ASSERT_EQ(found, scanned) << "'" << name << "'";
      }
    };
    check("as built");
    for (int step = 0; step < 30; ++step) {
      CShapeLib* lib = set.EditLibrary(static_cast<int>(rng() % groups));
      ASSERT_NE(lib, nullptr);
      const int count = lib->GetShapeCount();
      switch (rng() % 4) {
        case 0:
          if (count > 0) lib->GetShape(static_cast<int>(rng() % count))->SetName(Variant(rng, rng() % stems));
          break;
        case 1:
          if (count > 0) lib->RemoveShape(rng() % 2 ? count - 1 : static_cast<int>(rng() % count));
          break;
        default:
          (void)lib->AddShape(Variant(rng, static_cast<int>(rng() % stems)));
          break;
      }
      check("after a change");
    }
  }
}
