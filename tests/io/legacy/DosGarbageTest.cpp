/*
 * Fills each DOS record file with random bytes and opens it through the import factory, expecting
 * every open to succeed with a non-empty stored design. Only the record files vary; the
 * configuration and component list stay fixed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "DosImportFakes.h"
#include "document/DocFixture.h"
#include "io/legacy/DosImportFactory.h"

namespace dos_garbage_test {

const std::string kData = std::string(KYRAX_TEST_DATA_DIR) + "/legacy";

class DosGarbageTest : public DocTestBase {};

// Records are read without validation, so any bytes must give some design and nothing worse.
TEST_F(DosGarbageTest, RandomFilesOpenWithoutHarm) {
  FakeDosUi ui;
  DosImportFactory factory(ui, nullptr, kData);
  env.importers = &factory;
  // A fixed seed makes every round's bytes repeatable.
  std::mt19937 rng(7);
  std::filesystem::copy_file(kData + "/PROJ.CNF", TestDir() / "R.CNF");
  std::ofstream(TestDir() / "R.CMP") << "A           xxxxxxxxU1          xxxxxxxxS1\n\nB\n";
  for (int round = 0; round < 12; ++round) {
    for (const char* ext : {".LMC", ".LAY", ".PLY"}) {
      const std::string path = (TestDir() / (std::string("R") + ext)).string();
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      // Sizes run from 0 to 399 bytes, so empty files are tried too.
      const size_t size = rng() % 400;
      for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(rng()));
      // Closing flushes the bytes before the import reads them.
      out.close();
      auto doc = MakeDoc();
      EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path))) << path << " round " << round;
      EXPECT_FALSE(doc->StoreDesign().empty());
    }
  }
}

}  // namespace dos_garbage_test
