// Where the writers put their files and how names are made safe.
#include <gtest/gtest.h>

#include "io/OutputFiles.h"

namespace output_files_test {

TEST(OutputFiles, TheJobsDirectoryIsResolvedAgainstTheDesignsFolder) {
  const struct {
    const char* directory;
    const char* design;
    const char* folder;
  } cases[] = {
      {"", "/work/b/Board.PCB", "/work/b/OUTPUT"},
      {"films", "/work/b/Board.PCB", "/work/b/films"},
      {"sub\\films", "/work/b/Board.PCB", "/work/b/sub/films"},
      {"/srv/out", "/work/b/Board.PCB", "/srv/out"},
      {"A:\\", "/work/b/Board.PCB", "/work/b/OUTPUT"},  // the old default: no drives here
      {"", "", ""},  // never saved: no folder rather than the current or root folder
      {"films", "Board.PCB", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveOutputFolder(c.directory, "OUTPUT", c.design), c.folder) << c.directory << " " << c.design;
}

TEST(OutputFiles, NamesCannotLeaveTheFolder) {
  EXPECT_EQ(SafeFileNamePart("SIGNAL TOP"), "SIGNAL TOP");
  EXPECT_EQ(SafeFileNamePart("../x"), "._x");
  EXPECT_EQ(SafeFileNamePart(".."), "_");
  EXPECT_EQ(SafeFileNamePart("a\\b\tc"), "a_b_c");
  EXPECT_EQ(ToCrLf("a\nb\n"), "a\r\nb\r\n");
}

}  // namespace output_files_test
