#include "platform/InputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"

namespace input_file_test {

namespace fs = std::filesystem;

fs::path Fixture(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(KYRAX_TEST_OUT_DIR) / ("input_file_" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(InputFile, ReadsBytesAsTheyStandAndOpensAgainAfterClose) {
  const fs::path path = Fixture("lines.txt", "one\r\ntwo\n");
  InputFile in(path);
  ASSERT_TRUE(in.is_open());
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "one\r");
  in.close();
  EXPECT_FALSE(in.is_open());
  // As a second pass over a file does: from its start again.
  in.open(path);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "one\r");

  InputFile missing(path.string() + ".missing");
  EXPECT_FALSE(missing.is_open());
  EXPECT_FALSE(missing);
}

// The file is opened for reading alone: nothing written through the stream's buffer reaches it.
TEST(InputFile, WritesNothing) {
  const fs::path path = Fixture("kept.txt", "kept");
  {
    InputFile in(path);
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(in.rdbuf()->sputn("XXXX", 4), 0);
  }
  std::ifstream check(path, std::ios::binary);
  std::string text;
  std::getline(check, text);
  EXPECT_EQ(text, "kept");
}

}  // namespace input_file_test
