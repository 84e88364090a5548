#include "model/ShapeLibArray.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Shell.h"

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
  EXPECT_TRUE(shell.messages.empty());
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

// The Python writer beside the fixtures writes what loading and saving must give back.
TEST(ShapeLibFile, SavingGivesBackWhatTheIndependentWriterExpects) {
  const fs::path dir = WorkDir();
  for (const std::string name : {"current", "old8035"}) {
    const std::string path = CopyFixture(dir, name + ".SHP");
    CShapeLibArray set;
    std::string error;
    ASSERT_TRUE(set.LoadFile(path, &error)) << error;
    ASSERT_TRUE(set.SaveFile(&error)) << error;
    const Bytes expected = ReadBytes(Fixture(name + "_saved.SHP"));
    EXPECT_EQ(ReadBytes(path), expected) << name;
    // A saved file loads and saves to itself.
    CShapeLibArray again;
    ASSERT_TRUE(again.LoadFile(path, &error)) << error;
    ASSERT_TRUE(again.SaveFile(&error)) << error;
    EXPECT_EQ(ReadBytes(path), expected) << name;
  }
}

TEST(ShapeLibFile, HarmlessFaultsAreRepairedAndReportedOnce) {
  ScriptedShell shell;
  ShellScope scope(shell);
  CShapeLibArray set;
  std::string error;
  ASSERT_TRUE(set.LoadFile(Fixture("repairs.SHP"), &error)) << error;
  ASSERT_EQ(shell.messages.size(), 1u);
  const std::string& text = shell.messages[0].text;
  EXPECT_NE(text.find("moved to layer 30"), std::string::npos) << text;
  EXPECT_NE(text.find("now use pen 1"), std::string::npos) << text;
  EXPECT_NE(text.find("now use \"Dummy\""), std::string::npos) << text;
  EXPECT_EQ(set.GetLoadRepairs().size(), 3u);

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
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {(dir / "missing.SHP").string(), "cannot be read"},
      {(dir / "folder.SHP").string(), "folder"},
      {"/dev/zero", "not a regular file"},  // would never end
      {(dir / "empty.SHP").string(), "damaged"},
      {(dir / "half.SHP").string(), "damaged"},
      {Fixture("version801.SHP"), "it says 801"},
      {Fixture("bad_count.SHP"), "exceeds"},
      {Fixture("bad_class.SHP"), "CShapeLix"},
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
  const std::string shipped = CopyFixture(dir, "current.SHP");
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

  set.GetLibrary(0)->AddShape("R1");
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
  edited.AddShape("NEW SHAPE");
  set.ReplaceLibrary(1, edited);
  EXPECT_EQ(set.GetLibrary(1)->GetShapeCount(), 1);
  set.RemoveLibrary(0);
  set.RemoveLibrary(7);
  EXPECT_EQ(set.GetLibraryCount(), 2);
  EXPECT_EQ(set.GetLibraryName(0), "Cache");
  EXPECT_EQ(set.GetLibraryName(5), "");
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

}  // namespace shape_lib_array_test
