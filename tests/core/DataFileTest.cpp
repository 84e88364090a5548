#include "core/DataFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace data_file_test {

// KYRAX_DATA_DIR unset for the test's life.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("KYRAX_DATA_DIR")) saved_ = old;
    ::unsetenv("KYRAX_DATA_DIR");
    ASSERT_TRUE(bin_.Create("kyrax_datafile"));
  }
  void TearDown() override {
    if (saved_) ::setenv("KYRAX_DATA_DIR", saved_->c_str(), 1);
  }
  std::string Bin() const { return bin_.Path().string(); }

  TempDir bin_;
  std::optional<std::string> saved_;
};

// An installed program (nothing beside it) looks only in its own folders, never in the checkout it was built
// from; a program of the build tree finds the checkout's data through the file the build writes beside it.
TEST_F(DataFileTest, OnlyAProgramOfTheBuildTreeLooksIntoTheCheckout) {
  const std::vector<std::string> installed = DataFoldersBeside(Bin());
  EXPECT_EQ(installed, (std::vector<std::string>{(bin_.Path().parent_path() / "share" / "kyrax").string(),
                                                 (bin_.Path() / "data").string()}));

  std::ofstream(bin_.File(kBuildDataFolderFile)) << "/src/checkout/data\r\n";
  const std::vector<std::string> built = DataFoldersBeside(Bin());
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built.back(), "/src/checkout/data");
}

// The test programs run in the build tree, so the checkout's data is their last folder.
TEST_F(DataFileTest, TheBuildTreesProgramsFindTheCheckoutsData) {
  const std::vector<std::string> folders = DataFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.back(), KYRAX_SOURCE_DATA_DIR);
}

}  // namespace data_file_test
