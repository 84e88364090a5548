#include "core/Dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace dir_test {

// A fresh folder per test; the current folder is put back afterwards.
class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = fs::current_path();
    ASSERT_TRUE(tmp_.Create("kyrax_dir"));
    root_ = tmp_.Path();
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::permissions(root_ / "locked", fs::perms::owner_all, ec);  // so that the folder can go
  }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void Touch(const std::string& rel, const std::string& content = "x") const {
    std::ofstream(root_ / rel) << content;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  TempDir tmp_;
  fs::path root_;
  fs::path oldCwd_;
};


TEST(DirPaths, GetFolder) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Data\\Board.pcb", "C:/Data"},
      {"C:\\Data\\Boards", "C:/Data/Boards"},  // no dot: taken as a folder already
      {"C:\\Data.old\\Boards", "C:/Data.old/Boards"},  // a dot in a parent does not make a file
      {"/home/u/.config/kyrax/Backup", "/home/u/.config/kyrax/Backup"},
      {"/home/u/.config/kyrax/Backup/", "/home/u/.config/kyrax/Backup/"},
      {"/d/proj/Board.PCB", "/d/proj"},
      {"/Board.pcb", "/"},
      {"Board.pcb", "Board.pcb"},
      {"/d/proj/..", "/d/proj/.."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CDir::GetFolder(PathName::FromDesktop(c.path)).Bytes(), c.folder) << c.path;
}

TEST(DirPaths, FolderNameTitleAndExtension) {
  EXPECT_EQ(CDir::GetFolderName(PathName::FromDesktop("/d/proj/Board.pcb")).Bytes(), "proj");
  EXPECT_EQ(CDir::GetFolderName(PathName::FromDesktop("C:\\Data\\Boards")).Bytes(), "Boards");
  EXPECT_EQ(CDir::GetFolderName(PathName::FromDesktop("Board")).Bytes(), "Board");

  const struct {
    const char* path;
    const char* title;
    const char* extension;
  } cases[] = {
      {"C:\\Data\\Board.rev.pcb", "Board.rev", ".pcb"},
      {"/home/u/Board.PCB", "Board", ".PCB"},
      {"C:Board.pcb", "Board", ".pcb"},
      {"/d/net:1.pcb", "net:1", ".pcb"},  // ':' is a plain character in a Linux name
      {"/d.x/NoExt", "NoExt", ""},         // the folder's dot is no extension
      {"Board", "Board", ""},
      {"/d/.hidden", "", ".hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CDir::GetFileTitle(PathName::FromDesktop(c.path)).Bytes(), c.title) << c.path;
    EXPECT_EQ(CDir::GetExtension(PathName::FromDesktop(c.path)), c.extension) << c.path;
  }
}

TEST(DirPaths, CleanFileName) {
  const auto clean = [](const std::string& name, bool keepColon) {
    return CDir::CleanFileName(PathName::FromDesktop(name), keepColon).Bytes();
  };
  EXPECT_EQ(clean("A:B#C", false), "A B C");
  EXPECT_EQ(clean("A:B#C", true), "A:B C");
  EXPECT_EQ(clean("#$%^&;=?'\"<>/|][}{`~", true), std::string(20, ' '));
  EXPECT_EQ(clean("Board_1-2 (x).pcb\\", false), "Board_1-2 (x).pcb\\");
}

TEST_F(DirTest, FileAndFolderTests) {
  Touch("a.pcb");
  fs::create_directory(root_ / "sub");
  EXPECT_TRUE(CDir::FileExists(PathName::FromDesktop(Path("a.pcb"))));
  EXPECT_FALSE(CDir::FileExists(PathName::FromDesktop(Path("sub"))));
  EXPECT_FALSE(CDir::FileExists(PathName::FromDesktop(Path("missing.pcb"))));
  EXPECT_FALSE(CDir::FileExists(PathName::FromDesktop(Path("A.PCB"))));  // names are case-sensitive here

  const fs::path before = fs::current_path();
  EXPECT_TRUE(CDir::DirectoryExists(PathName::FromDesktop(Path("sub"))));
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(CDir::DirectoryExists(PathName::FromDesktop(Path("a.pcb"))));
  EXPECT_FALSE(CDir::DirectoryExists(PathName::FromDesktop(Path("missing"))));
  EXPECT_EQ(fs::current_path(), before);

  // A backslash path from a file works too.
  std::string back = Path("sub");
  std::replace(back.begin(), back.end(), '/', '\\');
  EXPECT_TRUE(CDir::DirectoryExists(PathName::FromDesktop(back)));
}

// One file, one window rests on this: spellings of one file are one file, two folders' amp.PCB are two.
TEST_F(DirTest, IsSameFileSeesThroughSpellingsOfOnePath) {
  fs::create_directory(root_ / "t3");
  fs::create_directory(root_ / "t4");
  Touch("t3/amp.PCB");
  Touch("t4/amp.PCB");
  fs::create_symlink(root_ / "t3", root_ / "link");
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {Path("t3/amp.PCB"), Path("t3/amp.PCB"), true},
      {Path("t3/amp.PCB"), Path("t4/../t3/./amp.PCB"), true},
      {Path("t3/amp.PCB"), Path("link/amp.PCB"), true},
      {Path("t3/amp.PCB"), Path("t4/amp.PCB"), false},
      {Path("t3/new.PCB"), Path("t4/../t3/new.PCB"), true},  // not written yet
      {Path("t3/new.PCB"), Path("t4/new.PCB"), false},
      {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDir::IsSameFile(PathName::FromDesktop(c.a), PathName::FromDesktop(c.b)), c.same) << c.a << " " << c.b;
}

TEST_F(DirTest, FindFileAnyCaseFindsTheFileWhateverTheCaseOfItsName) {
  Touch("Board.cmp");
  Touch("proj.cnf");
  Touch("PROJ.Cnf");
  Touch("Gr\u00F6\u00DFe \u677F.net");  // a German and a Chinese name, UTF-8 as the file system has it
  Touch("\u00DA.net");
  Touch("M\xD6" "BEL.NET");  // Windows-1252 bytes, as an old archive unpacks them: no UTF-8
  fs::create_directory(root_ / "Sub");
  const struct {
    std::string asked, found;
  } cases[] = {
      {Path("BOARD.CMP"), Path("Board.cmp")},
      {Path("board.cmp"), Path("Board.cmp")},
      {Path("Board.cmp"), Path("Board.cmp")},   // the exact name first
      {Path("proj.CNF"), Path("PROJ.Cnf")},     // several: the first in byte order
      {Path("proj.cnf"), Path("proj.cnf")},
      {Path("OTHER.CMP"), Path("OTHER.CMP")},   // none: the path as asked
      {Path("sub/Board.cmp"), Path("sub/Board.cmp")},  // only the file name goes by any case
      {Path("GR\u00D6\u00DFE \u677F.NET"), Path("Gr\u00F6\u00DFe \u677F.net")},
      {Path("\u00FA.NET"), Path("\u00DA.net")},
      {Path("\u00CA.net"), Path("\u00CA.net")},  // another letter, though its last byte differs from "Ú"'s by case
      {Path("m\xF6" "bel.net"), Path("M\xD6" "BEL.NET")},  // no UTF-8: by the Windows-1252 letters
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDir::FindFileAnyCase(PathName::FromDesktop(c.asked)).Bytes(), c.found) << c.asked;
  std::string back = Path("BOARD.CMP");
  std::replace(back.begin(), back.end(), '/', '\\');
  EXPECT_EQ(CDir::FindFileAnyCase(PathName::FromDesktop(back)).Bytes(), Path("Board.cmp"));
  fs::current_path(root_);
  EXPECT_EQ(CDir::FindFileAnyCase(PathName::FromDesktop("board.CMP")).Bytes(), "Board.cmp");
}

TEST_F(DirTest, DeleteFileIfExists) {
  Touch("a.pcb");
  EXPECT_TRUE(CDir::DeleteFileIfExists(PathName::FromDesktop(Path("a.pcb"))));
  EXPECT_FALSE(fs::exists(root_ / "a.pcb"));
  EXPECT_TRUE(CDir::DeleteFileIfExists(PathName::FromDesktop(Path("a.pcb"))));  // already gone
}

TEST_F(DirTest, DeleteFileIfExistsReportsAFailedRemoval) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may remove anything";
  fs::create_directory(root_ / "locked");
  Touch("locked/b.pcb");
  fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(CDir::DeleteFileIfExists(PathName::FromDesktop(Path("locked/b.pcb"))));
  EXPECT_TRUE(fs::exists(root_ / "locked/b.pcb"));
}

TEST_F(DirTest, RenameFile) {
  Touch("from.pcb", "from");
  Touch("to.pcb", "to");
  EXPECT_FALSE(CDir::RenameFile(PathName::FromDesktop(Path("from.pcb")),
                                PathName::FromDesktop(Path("to.pcb"))));  // the target exists
  std::ifstream to(root_ / "to.pcb");
  std::string text;
  to >> text;
  EXPECT_EQ(text, "to");
  EXPECT_TRUE(fs::exists(root_ / "from.pcb"));

  EXPECT_FALSE(CDir::RenameFile(PathName::FromDesktop(Path("missing.pcb")), PathName::FromDesktop(Path("new.pcb"))));
  EXPECT_TRUE(CDir::RenameFile(PathName::FromDesktop(Path("from.pcb")), PathName::FromDesktop(Path("new.pcb"))));
  EXPECT_FALSE(fs::exists(root_ / "from.pcb"));
  EXPECT_TRUE(fs::exists(root_ / "new.pcb"));
}

TEST_F(DirTest, MakeDirectoryCreatesTheFolderPartWithItsParents) {
  EXPECT_TRUE(CDir::MakeDirectory(PathName::FromDesktop(Path("out/gerber/board.gbr"))));
  EXPECT_TRUE(fs::is_directory(root_ / "out/gerber"));
  EXPECT_FALSE(fs::exists(root_ / "out/gerber/board.gbr"));

  // A path without a dot in its last part is the folder itself, hidden parents included.
  EXPECT_TRUE(CDir::MakeDirectory(PathName::FromDesktop(Path(".config/kyrax/Backup"))));
  EXPECT_TRUE(fs::is_directory(root_ / ".config/kyrax/Backup"));
  EXPECT_TRUE(CDir::MakeDirectory(PathName::FromDesktop(Path(".config/kyrax/Backup"))));  // already there

  // Backslashes from a file, and characters a name must not hold.
  std::string back = Path("win\\a#b\\x.pcb");
  EXPECT_TRUE(CDir::MakeDirectory(PathName::FromDesktop(back)));
  EXPECT_TRUE(fs::is_directory(root_ / "win/a b"));

  // A folder that is there keeps its name; only the folders made are cleaned, and the path tells which.
  fs::create_directories(root_ / "R&D");
  EXPECT_EQ(CDir::NewFolderPath(PathName::FromDesktop(Path("R&D/x#y/~"))).Bytes(), Path("R&D/x y/ "));
  EXPECT_TRUE(CDir::MakeDirectory(PathName::FromDesktop(Path("R&D/x#y/~/amp.pcb"))));
  EXPECT_TRUE(fs::is_directory(root_ / "R&D/x y/ "));
  EXPECT_FALSE(fs::exists(root_ / "R D"));

  // A file in the way: reported, not hidden.
  Touch("blocker");
  EXPECT_FALSE(CDir::MakeDirectory(PathName::FromDesktop(Path("blocker/x.pcb"))));
  EXPECT_FALSE(CDir::MakeDirectory(PathName::FromDesktop(Path("blocker/deeper/x.pcb"))));
}

TEST_F(DirTest, ListFiles) {
  Touch("A.PCB");
  Touch("b.pcb");
  Touch("c.txt");
  Touch(".hidden");
  fs::create_directory(root_ / "sub");
  CDir dir;
  std::vector<std::string> out = {"stale"};

  // Letter case of the pattern does not matter; titles without extension by default.
  EXPECT_TRUE(dir.ListFiles(Path("*.PCB"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{"A", "b"}));

  dir.SetKeepExtension(true);
  EXPECT_TRUE(dir.ListFiles(Path("*.pcb"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{"A.PCB", "b.pcb"}));

  dir.SetFullPath(true);
  EXPECT_TRUE(dir.ListFiles(Path("?.pcb"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{Path("A.PCB"), Path("b.pcb")}));
  dir.SetKeepExtension(false);
  EXPECT_TRUE(dir.ListFiles(Path("b.*"), &out));
  EXPECT_EQ(out, (std::vector<std::string>{Path("b")}));

  // Folders only when asked for; ".." then too, "." never.
  CDir all;
  all.SetKeepExtension(true);
  EXPECT_TRUE(all.ListFiles(Path("*"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{".hidden", "A.PCB", "b.pcb", "c.txt"}));
  all.SetIncludeFolders(true);
  EXPECT_TRUE(all.ListFiles(Path("*"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{"..", ".hidden", "A.PCB", "b.pcb", "c.txt", "sub"}));
  // Cut before the last dot, ".." excepted; ".hidden" is all extension and leaves nothing.
  all.SetKeepExtension(false);
  EXPECT_TRUE(all.ListFiles(Path("*"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{"..", "A", "b", "c", "sub"}));
  all.SetFullPath(true);
  EXPECT_TRUE(all.ListFiles(Path("*"), &out));
  EXPECT_EQ(Sorted(out), (std::vector<std::string>{Path(".."), Path("A"), Path("b"), Path("c"), Path("sub")}));

  // Nothing matched: false and an empty list; a missing folder likewise.
  out = {"stale"};
  EXPECT_FALSE(dir.ListFiles(Path("*.xyz"), &out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(dir.ListFiles(Path("missing/*.pcb"), &out));
}

TEST_F(DirTest, SetDirectoryMakesThePatternFolderCurrent) {
  Touch("c.txt");
  CDir dir;
  dir.SetDirectory(root_.string());
  EXPECT_EQ(fs::current_path(), fs::canonical(root_));
  std::vector<std::string> out;
  EXPECT_TRUE(dir.ListFiles("*.txt", &out));
  EXPECT_EQ(out, (std::vector<std::string>{"c"}));
  dir.SetFullPath(true);
  EXPECT_TRUE(dir.ListFiles("*.txt", &out));
  EXPECT_EQ(out, (std::vector<std::string>{(fs::canonical(root_) / "c").string()}));
}

TEST(DirSort, SortStringsSortsTheGivenRange) {
  std::vector<std::string> v = {"9", "b", "B", "a", "A", "0"};
  CDir::SortStrings(&v, 1, 4);
  EXPECT_EQ(v, (std::vector<std::string>{"9", "A", "B", "a", "b", "0"}));
}

}  // namespace dir_test
