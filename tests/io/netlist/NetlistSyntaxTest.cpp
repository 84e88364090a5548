// The netlist syntaxes on their own: the format vote, the component records and the net items of
// each format, and how lines are read (CR LF, overlong lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"
#include "platform/Text.h"

namespace netlist_syntax_test {

using namespace netlist_syntax;

class NetlistSyntax : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.Create("netsyntax")); }

  NetlistFile& Open(const std::string& text) {
    const std::string path = dir.File("n" + std::to_string(++count) + ".net");
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_TRUE(file.Open(path));
    return file;
  }

  TempDir dir;
  NetlistFile file;
  int count = 0;
};

std::string Lines(int n, const std::string& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\n";
  return out;
}

TEST_F(NetlistSyntax, DetectsFormatByVotes) {
  const std::string protelMark = "PROTEL NETLIST 2.0\n";
  struct Case {
    const char* what;
    std::string text;
    int format;
  };
  const std::vector<Case> cases = {
      {"calay net lines", "/GND U1(7) C3(2)\n/VCC U1(14)\n", kCalay},
      {"mentor net lines", "NET 'GND' U1-7\nNET 'VCC' U1-14\n", kMentor},
      {"tango brackets", "[\nU1\nDIP14\n]\n(\nGND\nU1-7\n)\n", kTango},
      {"a tie goes to the lower code", Lines(3, "/A U1(1)") + Lines(3, "["), kCalay},
      {"protel mark wins over votes", Lines(5, "[") + protelMark, kProtel},
      {"protel mark inside a calay line is a calay vote", "/PROTEL NETLIST 2.0 U1(1)\n", kCalay},
      {"multisim mark", "header\nmultiSIM netlist\n", kMultiSim},
      {"multisim in capitals is no mark", "MULTISIM\n", kCalay},
      {"no votes", "hello\nworld\n", kCalay},
      {"indented bracket is no vote", Lines(3, " [") + "NET 'A' U1-1\n", kMentor},
      {"calay line without pin is no vote", Lines(3, "/GND") + "NET 'A' U1-1\n", kMentor},
      // Blank lines do not count toward the 200 lines examined.
      {"blank lines at the head", Lines(300, "") + Lines(2, "NET 'A' U1-1"), kMentor},
      {"only 200 lines are examined", Lines(200, "x") + protelMark, kCalay},
      {"line 200 is examined", Lines(199, "x") + protelMark, kProtel},
      {"CR LF lines are brackets too", "[\r\n]\r\n(\r\n)\r\n", kTango},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectFormat(Open(c.text)), c.format) << c.what;
  }
}

TEST_F(NetlistSyntax, ReadsComponentRecordsOfEveryFormat) {
  struct Case {
    const char* what;
    int format;
    std::string text;
    std::vector<std::vector<std::string>> records;  // type, reference, shape
  };
  const std::string calay = std::string("74HC00              u1                  dip14   \n") + "10k\n\n";
  const std::string mentor = "# header\n"
                             "R1                  PART 10k                 sm0805              \n"
                             "R2                   PART 1k                 sm0805\n"
                             "C1                  PART 100n\n";
  const std::vector<Case> cases = {
      {"calay fixed columns, short and blank lines", kCalay, calay,
       {{"74HC00", "U1", "DIP14"}, {"10k", "", ""}, {"", "", ""}}},
      {"mentor skips comments and PART elsewhere than column 20", kMentor, mentor,
       {{"10k", "R1", "SM0805"}, {"100n", "C1", ""}}},
      {"multisim fields between commas", kMultiSim, "R1,1k,rc0805,x;\nno commas;\nC2,10n,;\nR3,2k,res\n",
       {{"1k", "R1", "RC0805"}, {"10n", "C2", ""}}},
      {"protel skips the labels", kProtel,
       "PROTEL NETLIST 2.0\r\n[\r\nDESIGNATOR\r\nr1\r\nFOOTPRINT\r\nsm0805\r\nPARTTYPE\r\n10K \r\n]\r\n",
       {{"10K", "R1", "SM0805"}}},
      {"tango reference, pattern, type", kTango, "[\nC30\nsm1206\nCAPACITOR\n100n\n\n]\n[\nU1\n",
       {{"CAPACITOR", "C30", "SM1206"}, {"", "U1", ""}}},
      {"unknown format yields nothing", kNone, "R1,1k,x,y;\n", {}},
  };
  for (const Case& c : cases) {
    NetlistFile& f = Open(c.text);
    std::vector<std::vector<std::string>> got;
    ComponentRecord rec;
    while (ReadComponentRecord(f, c.format, rec)) got.push_back({rec.type, rec.reference, rec.shape});
    EXPECT_EQ(got, c.records) << c.what;
  }
}

// Records net headers as "=name", pins as "ref|pin" and a net the file leaves open as "!name".
class Recorder : public NetSink {
 public:
  void OnNet(const std::string& name) override { items.push_back("=" + name); }
  void OnPin(const std::string& reference, const std::string& pin) override { items.push_back(reference + "|" + pin); }
  void OnUnclosedNet(const std::string& name) override { items.push_back("!" + name); }
  void OnRefusedNet(const std::string& written, const std::string&) override { items.push_back("?" + written); }
  void OnRefusedPin(const std::string& reference, const std::string& pin, const std::string&) override {
    items.push_back("x" + reference + "|" + pin);
  }
  std::vector<std::string> items;
};

TEST_F(NetlistSyntax, ReadsNetItemsOfEveryFormat) {
  struct Case {
    const char* what;
    int format;
    std::string text;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"calay header, pins and a continuation line", kCalay, "/gnd U1(7) C3(2)\nR5(1) R6(1)\n",
       {"=GND", "U1|7", "C3|2", "R5|1", "R6|1"}},
      {"calay: a tab ends the name, ';' after the last pin", kCalay, "/Vcc\tR1(2) VCC(1);\r\n",
       {"=VCC", "R1|2", "VCC|1"}},
      {"calay header without blank has an empty name", kCalay, "/VCC\n", {"="}},
      {"calay pins before any header", kCalay, "U1(1)\n", {"U1|1"}},
      {"calay ')' before '(' ends the line", kCalay, "/N ) U1(\n", {"=N", ") U1|"}},
      {"mentor quoted name and pins", kMentor, "NET 'DATA BUS' U1-3 U2-4\nNET DATA U1-3\n",
       {"=DATA BUS", "U1|3", "U2|4"}},
      {"mentor pin by name", kMentor, "NET 'A' U1-A5 U2-7\n", {"=A", "U1|A5", "U2|7"}},
      {"multisim header then the pin line", kMultiSim, "* N1 x\nR1-1,R2-2,\n",
       {"=N1", "R1|1", "R2|2"}},
      {"multisim last item without comma is not read", kMultiSim, "* N1 x\nR1-1,R2-2\n", {"=N1", "R1|1"}},
      {"multisim one-letter reference ends the scan", kMultiSim, "* N1 x\nR-1,R2-2,\n", {"=N1"}},
      {"protel block, lower case kept in pins", kProtel, "(\nGND\nu1-7\n C3-2 PASSIVE \n)\n[\n",
       {"=GND", "u1|7", "C3|2 PASSIVE"}},
      {"tango CR LF block and text outside blocks", kTango, "junk\r\n(\r\nN1\r\nR1-1\r\n )\r\nR9-9\r\n",
       {"=N1", "R1|1"}},
      {"protel block without end", kProtel, "(\nN\nR1-1\n", {"=N", "R1|1", "!N"}},
      {"tango: only the last net lacks its ')'", kTango, "(\nN1\nR1-1\n)\n(\nN2\nR2-1\r\n",
       {"=N1", "R1|1", "=N2", "R2|1", "!N2"}},
      {"tango: the file ends after '('", kTango, "(\nN1\n)\n(\n", {"=N1", "!"}},
      {"tango: a net closed on the last line without line end", kTango, "(\nN1\nR1-1\n)", {"=N1", "R1|1"}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    EXPECT_TRUE(ReadNets(Open(c.text), c.format, rec)) << c.what;
    EXPECT_EQ(rec.items, c.items) << c.what;
  }
  Recorder none;
  EXPECT_FALSE(ReadNets(Open("/GND U1(1)\n"), kNone, none));
  EXPECT_TRUE(none.items.empty());
}

// Net names of a UTF-8 netlist in every format: each letter Windows-1252 holds becomes that letter (upper-cased where
// the format reads upper case), a name with a letter it lacks is refused with its pins, and a name read in one code
// page is never made the net of another name read in the other.
TEST_F(NetlistSyntax, NetNamesAreReadAsTheTextTheyAre) {
  // "Ü", "ü", "ß" and a CJK letter in UTF-8; "ü" and "Ü" in Windows-1252.
  const std::string kUUml = "\xC3\x9C", kuUml = "\xC3\xBC", kSz = "\xC3\x9F", kCjk = "\xE6\x9D\xBF";
  struct Case {
    const char* what;
    int format;
    std::string text;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"calay", kCalay, "/" + kuUml + "ber U1(1)\n/" + kCjk + " U2(1)\n/N3 U3(1)\n",
       {"=\xDC" "BER", "U1|1", "?" + kCjk, "=N3", "U3|1"}},
      {"mentor", kMentor, "NET 'Stra" + kSz + "e' U1-1\nNET '" + kCjk + "' U2-1\n", {"=STRA\xDF" "E", "U1|1", "?" + kCjk}},
      {"multisim", kMultiSim, "* f" + kuUml + "r x\nR1-1,\n* " + kCjk + " x\nR2-1,\n", {"=F\xDCR", "R1|1", "?" + kCjk}},
      {"protel keeps the letter case", kProtel, "(\n" + kUUml + "ber\nU1-1\n)\n(\n" + kCjk + "\nU2-1\n)\n",
       {"=\xDC" "ber", "U1|1", "?" + kCjk}},
      {"tango keeps the letter case", kTango, "(\n" + kCjk + "\nU1-1\n)\n(\nf" + kuUml + "r\nU2-1\n)\n",
       {"?" + kCjk, "=f\xFCr", "U2|1"}},
      {"windows-1252 names stay what they are", kCalay, "/\xFC" "ber U1(1)\n", {"=\xDC" "BER", "U1|1"}},
      {"one reading in two letter cases is one name", kTango, "(\n" + kuUml + "\nU1-1\n)\n(\n" + kUUml + "\nU2-1\n)\n",
       {"=\xFC", "U1|1", "=\xDC", "U2|1"}},
      {"UTF-8 after Windows-1252 is refused", kCalay, "/\xFC U1(1)\n/" + kuUml + " U2(1)\n", {"=\xDC", "U1|1", "?" + kuUml}},
      {"Windows-1252 after UTF-8 is refused", kTango, "(\n" + kUUml + "\nU1-1\n)\n(\n\xFC\nU2-1\n)\n",
       {"=\xDC", "U1|1", "?\xFC"}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    EXPECT_TRUE(ReadNets(Open(c.text), c.format, rec)) << c.what;
    EXPECT_EQ(rec.items, c.items) << c.what;
  }
}

// A text in UTF-8 or in Windows-1252; the second byte string of each pair is the same text in the other page.
struct Text2 {
  std::string utf8, cp1252;
};

// A line's fixed columns as its writer counted them: in characters, a UTF-8 letter being one.
std::string Padded(const std::string& text, size_t width) {
  const size_t chars = Utf8LetterCount(text);
  const bool utf8 = netlist_syntax::WrittenAsUtf8(text) == text;
  return text + std::string(width - (utf8 ? chars : text.size()), ' ');
}

// One component record written as each format writes it.
std::string Record(int format, const std::string& ref, const std::string& value, const std::string& shape) {
  switch (format) {
    case kCalay: return Padded(value, 20) + Padded(ref, 20) + Padded(shape, 20) + "\n";
    case kMentor: return Padded(ref, 20) + "PART " + Padded(value, 20) + Padded(shape, 20) + "\n";
    case kMultiSim: return ref + "," + value + "," + shape + ",x;\n";
    case kProtel: return "[\nDESIGNATOR\n" + ref + "\nFOOTPRINT\n" + shape + "\nPARTTYPE\n" + value + "\n]\n";
    default: return "[\n" + ref + "\n" + shape + "\n" + value + "\n\n\n]\n";
  }
}

// Every field of every format's component records, in UTF-8 and in Windows-1252, comes to the design as the text it
// is (reference and footprint upper-cased), fixed columns counted in characters; a field with a letter the design's
// code page lacks leaves its record refused, named as written, its reference read wherever it can be.
TEST_F(NetlistSyntax, ComponentFieldsAreReadAsTheTextTheyAre) {
  const Text2 ref{"r\xC3\xBC" "1", "r\xFC" "1"}, value{"10\xC2\xB5" "F K\xC3\xBChler", "10\xB5" "F K\xFChler"},
      shape{"sm\xC3\xB6" "0805", "sm\xF6" "0805"};
  const std::string omega = "10\xCE\xA9", cjk = "\xE6\x9D\xBF" "1";
  const std::vector<std::string> design = {"10\xB5" "F K\xFChler", "R\xDC" "1", "SM\xD6" "0805", ""};
  for (int format = kCalay; format <= kTango; ++format) {
    SCOPED_TRACE(FormatName(format));
    for (const bool utf8 : {true, false}) {
      const auto pick = [utf8](const Text2& t) { return utf8 ? t.utf8 : t.cp1252; };
      NetlistFile& f = Open(Record(format, pick(ref), pick(value), pick(shape)) +
                            Record(format, ref.utf8, omega, shape.utf8) + Record(format, cjk, "1k", "R0805"));
      std::vector<std::vector<std::string>> got;
      ComponentRecord rec;
      while (ReadComponentRecord(f, format, rec)) got.push_back({rec.type, rec.reference, rec.shape, rec.refused});
      ASSERT_EQ(got.size(), 3u) << (utf8 ? "UTF-8" : "Windows-1252");
      EXPECT_EQ(got[0], design) << (utf8 ? "UTF-8" : "Windows-1252");
      EXPECT_EQ(got[1][1], "R\xDC" "1") << "the reference of a refused record is read";
      EXPECT_EQ(got[1][3], "value " + omega + ": " + kNoPlaceInCodePage);
      EXPECT_EQ(got[2][1], cjk);
      EXPECT_EQ(got[2][3], "reference " + cjk + ": " + kNoPlaceInCodePage);
    }
  }
}

// Pins of a net in every format: a part's reference and a pin name are read as the net names are, upper-cased where
// the format reads upper case (a UTF-8 line letter by letter, not byte by byte); one the design cannot hold is
// refused by name, as written, and the net's other pins stay.
TEST_F(NetlistSyntax, PinsAreReadAsTheTextTheyAre) {
  const std::string uUml = "\xC3\xBC", cjk = "\xE6\x9D\xBF";
  struct Case {
    int format;
    std::string text;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {kCalay, "/N " + uUml + "1(1) " + cjk + "1(2) R1(a)\n", {"=N", "\xDC" "1|1", "x" + cjk + "1|2", "R1|A"}},
      {kMentor, "NET 'N' " + uUml + "1-1 " + cjk + "1-2 R1-a\n", {"=N", "\xDC" "1|1", "x" + cjk + "1|2", "R1|A"}},
      {kMultiSim, "* N x\n" + uUml + "1-1," + cjk + "1-2,\n\xFC" "2-1,\n",
       {"=N", "\xDC" "1|1", "x" + cjk + "1|2", "\xDC" "2|1"}},
      {kProtel, "(\nN\n" + uUml + "1-1\n" + cjk + "1-2\n\xFC" "2-1\n)\n",
       {"=N", "\xFC" "1|1", "x" + cjk + "1|2", "\xFC" "2|1"}},
      {kTango, "(\nV" + uUml + "\nC1-1\n" + cjk + "-1\nC2-1\n)\n", {"=V\xFC", "C1|1", "x" + cjk + "|1", "C2|1"}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    EXPECT_TRUE(ReadNets(Open(c.text), c.format, rec)) << FormatName(c.format);
    EXPECT_EQ(rec.items, c.items) << FormatName(c.format);
  }
}

TEST_F(NetlistSyntax, LinesDropTheCarriageReturnAndStayBounded) {
  const std::string longLine(NetlistFile::kMaxLine + 100, 'x');
  NetlistFile& f = Open("a\r\nb\n" + longLine + "\nc\r");
  std::string line;
  std::vector<std::string> got;
  while (f.ReadLine(line)) got.push_back(line);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "a");
  EXPECT_EQ(got[1], "b");
  EXPECT_EQ(got[2], std::string(NetlistFile::kMaxLine, 'x'));
  EXPECT_EQ(got[3], "c");
  f.Rewind();
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "a");
}

// Files made of the characters every syntax reacts to, in random order: each reader must come to
// the end of each without throwing or stopping early.
TEST_F(NetlistSyntax, ReadersSurviveScrambledFiles) {
  const std::string alphabet = "/()-,;'[]* \t\r\n\nNET PROTEL multiSIMu10";
  uint32_t seed = 12345;
  const auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int size = static_cast<int>(next() % 400);
    for (int i = 0; i < size; ++i) text += alphabet[next() % alphabet.size()];
    if (round % 3 == 0) text = "NET '" + text;
    for (int format = kNone; format <= kTango; ++format) {
      DetectFormat(Open(text));
      ComponentRecord rec;
      int records = 0;
      NetlistFile& f = Open(text);
      while (ReadComponentRecord(f, format, rec)) ASSERT_LE(++records, size + 1) << text;
      Recorder sink;
      ReadNets(Open(text), format, sink);
      ASSERT_LE(sink.items.size(), static_cast<size_t>(size + 1)) << text;
    }
  }
}

TEST_F(NetlistSyntax, CompanionFilesReplaceTheExtensionOfTheFileNameOnly) {
  using namespace netlist_text;
  const std::pair<std::string, std::string> cases[] = {
      {"/designs/board.net", "/designs/board.CMP"},
      {"/designs/v1.2/board.net", "/designs/v1.2/board.CMP"},
      {"/designs/TwoStageAmp.tango.net", "/designs/TwoStageAmp.tango.CMP"},
      {"/my boards/v1.2/amp rev.b.NET", "/my boards/v1.2/amp rev.b.CMP"},
      {"/d.x/board", "/d.x/board.CMP"},
      {"board.v2.net", "board.v2.CMP"},
  };
  for (const auto& [path, companion] : cases) EXPECT_EQ(WithExtension(path, ".CMP"), companion) << path;
  EXPECT_EQ(StemOf("/designs/board.v2.net"), "/designs/board.v2");
}

}  // namespace netlist_syntax_test
