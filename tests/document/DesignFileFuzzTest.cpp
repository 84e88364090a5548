// Damaged design data: thousands of single-byte changes and cuts of a small valid file. Every one
// is either refused, leaving the open design exactly as it was, or accepted as a design that can
// be written and read again. Run under the sanitizers this also shows no crash, hang or leak.
#include <random>

#include "DocFixture.h"

namespace design_file_fuzz_test {

class DesignFileFuzzTest : public DocTestBase {
 protected:
  static std::vector<uint8_t> ValidFile() {
    std::ifstream in(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Loads the bytes into doc, whose design stored is `current`, and checks the outcome; returns
  // whether they were accepted, with `current` then the design now open.
  bool LoadAndCheck(CKyraxDoc& doc, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& current) {
    shell.messages.clear();
    const bool accepted = doc.LoadDesignBytes(bytes, "fuzz");
    // Whatever happened, at most one message said so.
    EXPECT_LE(shell.messages.size(), 1u);
    if (accepted) {
      EXPECT_TRUE(doc.LoadDesignBytes(doc.StoreDesign(), "again"));
      current = doc.StoreDesign();
    } else {
      EXPECT_EQ(doc.StoreDesign(), current);
    }
    return accepted;
  }
};

TEST_F(DesignFileFuzzTest, SingleByteChangesAreRefusedOrReadAsASoundDesign) {
  const std::vector<uint8_t> valid = ValidFile();
  ASSERT_GT(valid.size(), 1000u);
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->LoadDesignBytes(valid, "valid"));
  std::vector<uint8_t> current = doc->StoreDesign();

  std::mt19937 rng(20200708);
  int accepted = 0;
  int refused = 0;
  for (int i = 0; i < 2000 && !HasFailure(); ++i) {
    std::vector<uint8_t> bytes = valid;
    const size_t at = rng() % bytes.size();
    // Half of the changes flip one bit, the others put any byte.
    bytes[at] = i % 2 ? static_cast<uint8_t>(bytes[at] ^ (1u << (rng() % 8))) : static_cast<uint8_t>(rng());
    (LoadAndCheck(*doc, bytes, current) ? accepted : refused)++;
  }
  // Both outcomes were met: the changes reached the checks and the readers alike.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

TEST_F(DesignFileFuzzTest, CutFilesAndOtherLayoutsAreRefusedOrRead) {
  const std::vector<uint8_t> valid = ValidFile();
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->LoadDesignBytes(valid, "valid"));
  std::vector<uint8_t> current = doc->StoreDesign();
  for (size_t n = 0; n < valid.size() && !HasFailure(); n += 13) {
    EXPECT_FALSE(LoadAndCheck(
        *doc, std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n)), current));
  }
  // The newest body read by the older layouts.
  for (int32_t version : {8032, 8033, 8034, 8035, 8036, 9000, 20040201, 20100101}) {
    std::vector<uint8_t> bytes = valid;
    for (int i = 0; i < 4; ++i) {
      bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(version) >> (8 * i));
    }
    LoadAndCheck(*doc, bytes, current);
  }
}

}  // namespace design_file_fuzz_test
