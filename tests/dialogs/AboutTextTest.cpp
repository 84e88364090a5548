// The About box texts: read from the version information, the version line always beginning
// with "Version: ".
#include "dialogs/AboutText.h"

#include <gtest/gtest.h>

#include <map>

#include "core/Utility.h"

namespace about_text_test {

TEST(AboutText, VersionAndLegalNoticeFromTheVersionInformation) {
  const AboutText text = MakeAboutText();
  EXPECT_EQ(text.caption, "About Kyrax PCB for Windows");
  EXPECT_EQ(text.version, "Version: " + GetVersionInfoValue("ProductVersion"));
  EXPECT_GT(text.version.size(), std::string("Version: ").size());
  EXPECT_EQ(text.legal, GetVersionInfoValue("LegalCopyRight"));
  EXPECT_NE(text.legal, "LegalCopyRight");
  EXPECT_FALSE(text.legal.empty());
}

TEST(AboutText, MissingValuesGiveTheBareVersionLineAndNoNotice) {
  // A lookup answering like the program file's: a missing key comes back as itself.
  const AboutText asKey = MakeAboutText([](const std::string& key) { return key; });
  EXPECT_EQ(asKey.version, "Version: ");
  EXPECT_EQ(asKey.legal, "");
  const AboutText empty = MakeAboutText([](const std::string&) { return std::string(); });
  EXPECT_EQ(empty.version, "Version: ");
  EXPECT_EQ(empty.legal, "");
}

TEST(AboutText, EachShowingReadsTheValuesAgain) {
  std::map<std::string, std::string> info = {{"ProductVersion", "01.234"}, {"LegalCopyRight", "(C) A"}};
  const VersionLookup lookup = [&info](const std::string& key) { return info.count(key) ? info[key] : key; };
  EXPECT_EQ(MakeAboutText(lookup).version, "Version: 01.234");
  EXPECT_EQ(MakeAboutText(lookup).version, "Version: 01.234");
  info["ProductVersion"] = "02.000";
  const AboutText second = MakeAboutText(lookup);
  EXPECT_EQ(second.version, "Version: 02.000");
  EXPECT_EQ(second.legal, "(C) A");
}

}  // namespace about_text_test
