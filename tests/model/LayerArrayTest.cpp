/*
 * Tests the layer table: single CLayer defaults and setters that report changes, the 31 default
 * layers, the bit-mask and mirror tables, lookup and rename rules, index bounds, deep copy and the
 * archive format. TableBytes builds stored tables with raw Archive primitives rather than
 * CLayerArray, so the layout is checked against an independent writer; Store and Load run
 * CLayerArray::Serialize in each direction. The reading tests split damage into two kinds. Some is
 * repaired, with exactly one shell message. The rest throws ArchiveError and leaves the previous
 * table unchanged.
 */
#include "model/LayerArray.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Shell.h"

namespace layer_array_test {

using Reserved = std::array<int32_t, CLayer::kReservedCount>;
// Reserved fields of every default layer; each 25000 appears as A8 61 00 00 in the byte-for-byte
// test.
const Reserved kDefaultReserved = {0, 0, 25000, 25000, 25000, 25000, 25000, 25000, 25000, 0, 0};

struct DefaultRow {
  const char* name;
  const char* nick;
};

// Row i holds layer i's default name and nick. Numbers below 10 are padded with a leading blank,
// so " 1 Signal Top" is also found as "1 Signal Top" by lookups that skip leading blanks.
const DefaultRow kDefaults[31] = {
    {" 0 Common Layer", "COM"},      {" 1 Signal Top", "TOP"},        {" 2 Signal Bottom", "BOT"},
    {" 3 Signal Ground", "GND"},     {" 4 Signal Power", "PWR"},      {" 5 Signal Inner 1", "IN1"},
    {" 6 Signal Inner 2", "IN2"},    {" 7 Signal Inner 3", "IN3"},    {" 8 Signal Inner 4", "IN4"},
    {" 9 Signal Inner 5", "IN5"},    {"10 Signal Inner 6", "IN6"},    {"11 Signal Inner 7", "IN7"},
    {"12 Signal Inner 8", "IN8"},    {"13 Signal Inner 9", "IN9"},    {"14 Signal Inner 10", "I10"},
    {"15 Signal Inner 11", "I11"},   {"16 Signal Inner 12", "I12"},   {"17 Soldermask Top", "SMT"},
    {"18 Soldermask Bottom", "SMB"}, {"19 Solder Paste Top", "SPT"},  {"20 Solder Paste Bottom", "SPB"},
    {"21 Silkscreen Top", "SST"},    {"22 Silkscreen Bottom", "SSB"}, {"23 Assembly Top", "AST"},
    {"24 Assembly Bottom", "ASB"},   {"25 Drill Drawing", "DRD"},     {"26 Drill Programm", "DRL"},
    {"27 Drawing 1", "DW1"},         {"28 Drawing 2", "DW2"},         {"29 Drawing 3", "DW3"},
    {"30 Drawing 4", "DW4"},
};

// One stored layer, every field as the file holds it.
struct LayerFields {
  int32_t number = 0;
  std::string name;
  std::string nick;
  std::string library = "NoLibName";
  Reserved reserved = kDefaultReserved;
  // Visibility and enable are stored as int32 values, and the round trip writes back exactly what
  // was read.
  int32_t visible = 0;
  int32_t enabled = 1;
};

// Counts above 31 reuse the names by i % 31 while the numbers keep rising, giving the surplus
// layers the repair test expects to be dropped.
std::vector<LayerFields> DefaultFields(int count = 31) {
  std::vector<LayerFields> v;
  for (int i = 0; i < count; ++i) {
    LayerFields f;
    f.number = i;
    f.name = kDefaults[i % 31].name;
    f.nick = kDefaults[i % 31].nick;
    v.push_back(f);
  }
  return v;
}

// A stored table written byte by byte, independent of the code under test: the first layer
// introduces the class, the others refer back to it (class map number 1).
std::vector<uint8_t> TableBytes(int32_t workLayer, uint8_t flag, const std::vector<LayerFields>& layers,
                                const std::string& className = "CLayer", uint16_t schema = 1) {
  Archive ar = Archive::ForStoring();
  ar.WriteInt32(workLayer);
  ar.WriteByte(flag);
  ar.WriteCount(static_cast<uint32_t>(layers.size()));
  for (size_t i = 0; i < layers.size(); ++i) {
    if (i == 0) {
      // 0xFFFF announces a new class, followed by its schema and a length-prefixed name. 0x8001
      // refers back to entry 1 of the archive's class map, so each later layer is read as the same
      // class.
      ar.WriteUInt16(0xFFFF);
      ar.WriteUInt16(schema);
      ar.WriteUInt16(static_cast<uint16_t>(className.size()));
      ar.WriteBytes(className.data(), className.size());
    } else {
      ar.WriteUInt16(0x8001);
    }
    const LayerFields& f = layers[i];
    ar.WriteInt32(f.number);
    ar.WriteString(f.name);
    ar.WriteString(f.nick);
    ar.WriteString(f.library);
    for (int32_t v : f.reserved) ar.WriteInt32(v);
    ar.WriteInt32(f.visible);
    ar.WriteInt32(f.enabled);
  }
  return ar.TakeBytes();
}

// Serialize on a storing archive writes the table; on a loading archive it reads into the same
// table in place.
std::vector<uint8_t> Store(CLayerArray& table) {
  Archive ar = Archive::ForStoring();
  table.Serialize(ar);
  return ar.TakeBytes();
}

void Load(CLayerArray& table, std::vector<uint8_t> bytes) {
  Archive ar = Archive::ForLoading(std::move(bytes));
  table.Serialize(ar);
}

class LayerArrayTest : public ::testing::Test {
 protected:
  // Each TEST_F starts from the defaulted 31-layer table.
  void SetUp() override { table.SetDefaults(); }

  ScriptedShell shell;
  ShellScope scope{shell};
  CLayerArray table;
};

TEST(LayerTest, ConstructorsAndFlagChanges) {
  CLayer plain;
  EXPECT_EQ(plain.GetNumber(), 0);
  EXPECT_EQ(plain.GetName(), "UnNamed");
  EXPECT_EQ(plain.GetNick(), "DWG");
  EXPECT_EQ(plain.GetLibraryName(), "NoLibName");
  EXPECT_EQ(plain.GetReserved(), kDefaultReserved);
  EXPECT_TRUE(plain.IsVisible());
  EXPECT_TRUE(plain.IsEnabled());

  // The constructor takes the nick before the name, and the library name keeps its default.
  CLayer top(1, "TOP", " 1 Signal Top", false);
  EXPECT_EQ(top.GetNumber(), 1);
  EXPECT_EQ(top.GetName(), " 1 Signal Top");
  EXPECT_EQ(top.GetNick(), "TOP");
  EXPECT_EQ(top.GetLibraryName(), "NoLibName");
  EXPECT_FALSE(top.IsVisible());

  // Only a change answers true.
  EXPECT_FALSE(top.SetVisible(false));
  EXPECT_TRUE(top.SetVisible(true));
  EXPECT_FALSE(top.SetVisible(true));
  EXPECT_TRUE(top.IsVisible());
  EXPECT_FALSE(top.SetEnabled(true));
  EXPECT_TRUE(top.SetEnabled(false));
  EXPECT_FALSE(top.IsEnabled());

  // Reset restores the plain defaults, number and name included, not the values given at
  // construction.
  top.Reset();
  EXPECT_EQ(top.GetNumber(), 0);
  EXPECT_EQ(top.GetName(), "UnNamed");
  EXPECT_TRUE(top.IsEnabled());
}

TEST_F(LayerArrayTest, DefaultsGiveTheFullTable) {
  ASSERT_EQ(table.GetLayerCount(), 31);
  // The default table makes layer 1 the work layer, with every layer enabled and none visible.
  EXPECT_EQ(table.GetWorkLayer(), 1);
  for (int i = 0; i < 31; ++i) {
    SCOPED_TRACE(i);
    const CLayer* layer = table.GetLayer(i);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetNumber(), i);
    EXPECT_EQ(table.GetLayerName(i), kDefaults[i].name);
    EXPECT_EQ(table.GetLayerNick(i), kDefaults[i].nick);
    EXPECT_TRUE(table.IsLayerEnabled(i));
    EXPECT_FALSE(table.IsLayerVisible(i));
    EXPECT_EQ(layer->GetLibraryName(), "NoLibName");
    EXPECT_EQ(layer->GetReserved(), kDefaultReserved);
  }
}

TEST_F(LayerArrayTest, SetDefaultsReplacesAnEditedTable) {
  ASSERT_TRUE(table.RenameLayer(3, "Ground Plane"));
  table.SetLayerVisible(3, true);
  table.GetLayer(4)->SetEnabled(false);
  table.SetWorkLayer(17);

  // SetDefaults rebuilds the whole table, undoing renames, visibility, enable and work-layer
  // changes. RemoveAll then leaves zero layers.
  table.SetDefaults();
  EXPECT_EQ(table.GetLayerCount(), 31);
  EXPECT_EQ(table.GetLayerName(3), " 3 Signal Ground");
  EXPECT_FALSE(table.IsLayerVisible(3));
  EXPECT_TRUE(table.IsLayerEnabled(4));
  EXPECT_EQ(table.GetWorkLayer(), 1);

  table.RemoveAll();
  EXPECT_EQ(table.GetLayerCount(), 0);
}

TEST(LayerTablesTest, BitMask) {
  // Entry 0 has every bit set and entry n has bit n - 1, so 26 is 1 << 25 = 33554432. The
  // static_assert requires the table to be usable at compile time.
  static_assert(LayerBitMask[0] == -1);
  EXPECT_EQ(LayerBitMask[1], 1);
  EXPECT_EQ(LayerBitMask[2], 2);
  EXPECT_EQ(LayerBitMask[26], 33554432);
  EXPECT_EQ(static_cast<uint32_t>(LayerBitMask[32]), 0x80000000u);
  for (int n = 1; n <= 32; ++n) EXPECT_EQ(static_cast<uint32_t>(LayerBitMask[n]), 1u << (n - 1)) << n;
}

TEST(LayerTablesTest, MirrorMap) {
  // Top and bottom pairs swap, every other number up to 32 maps to itself, and applying the map
  // twice returns the start.
  const std::vector<std::pair<int, int>> swapped = {{1, 2}, {17, 18}, {19, 20}, {21, 22}, {23, 24}};
  for (int n = 0; n <= 32; ++n) {
    SCOPED_TRACE(n);
    int expected = n;
    for (auto [a, b] : swapped) {
      if (n == a) expected = b;
      if (n == b) expected = a;
    }
    EXPECT_EQ(LayerMirrorMap[n], expected);
    EXPECT_EQ(LayerMirrorMap[LayerMirrorMap[n]], n);
  }
  EXPECT_EQ(LayerMirrorMap[21], 22);
  EXPECT_EQ(LayerMirrorMap[26], 26);
}

TEST_F(LayerArrayTest, FindByNameAndNick) {
  struct Case {
    const char* text;
    int byName;
    int byNick;
  };
  // Leading blanks and tabs are skipped in the query and in the stored name before comparing,
  // while letter case and trailing blanks count. The answer 0 means no match and is also layer 0's
  // index, so COM can never be reported as found.
  const Case cases[] = {
      {" 1 Signal Top", 1, 0},
      {"1 Signal Top", 1, 0},
      {"    1 Signal Top", 1, 0},
      {"\t1 Signal Top", 1, 0},
      {" 1 signal top", 0, 0},   // letter case counts
      {" 1 Signal Top ", 0, 0},  // trailing blanks are not removed
      {"26 Drill Programm", 26, 0},
      {"30 Drawing 4", 30, 0},
      {"", 0, 0},
      {"TOP", 0, 1},
      {"  SMT", 0, 17},
      {"top", 0, 0},
      {"XYZ", 0, 0},
      {"COM", 0, 0},  // the common layer: the same answer as no match
      {"DW4", 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(table.FindLayerByName(c.text), c.byName);
    EXPECT_EQ(table.FindLayerByNick(c.text), c.byNick);
  }

  // The rename stores the leading blanks, and the lookup still finds the layer by the trimmed
  // text.
  ASSERT_TRUE(table.RenameLayer(5, "   Power 2"));
  EXPECT_EQ(table.FindLayerByName("Power 2"), 5);

  // A table without layers answers 0 to both lookups.
  CLayerArray empty;
  EXPECT_EQ(empty.FindLayerByName(" 1 Signal Top"), 0);
  EXPECT_EQ(empty.FindLayerByNick("TOP"), 0);
}

TEST_F(LayerArrayTest, RenameLayer) {
  struct Case {
    int layer;
    const char* text;
    bool accepted;
    bool message;
  };
  // A name equal to another layer's, once leading blanks are skipped, is refused silently; the
  // layer's own name is allowed. Empty or blank names and names with a comma or double quote are
  // refused with one message. Indexes outside 0..30 are refused without a message.
  const Case cases[] = {
      {3, " 1 Signal Top", false, false},
      {3, "1 Signal Top", false, false},  // the same name to the lookups
      {3, "\t 1 Signal Top", false, false},
      {1, " 1 Signal Top", true, false},  // its own name
      {1, "1 Signal Top", true, false},
      {3, " 1 signal top", true, false},
      {3, " 1 Signal Top ", true, false},
      {3, "", false, true},
      {3, "   ", false, true},
      {3, "Gnd, inner", false, true},
      {3, "\"Gnd\"", false, true},
      {-1, "Nowhere", false, false},
      {31, "Nowhere", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layer) + " <" + c.text + ">");
    // Defaults are restored for each case so that an accepted rename cannot affect the next one.
    table.SetDefaults();
    shell.messages.clear();
    EXPECT_EQ(table.RenameLayer(c.layer, c.text), c.accepted);
    EXPECT_EQ(shell.messages.size(), c.message ? 1u : 0u);
    for (int i = 0; i < 31; ++i) {
      // An accepted name is stored exactly as given, leading blanks included, and no other layer
      // changes.
      const std::string expected = c.accepted && i == c.layer ? c.text : kDefaults[i].name;
      EXPECT_EQ(table.GetLayerName(i), expected) << i;
    }
  }
}

TEST_F(LayerArrayTest, IndexesOutsideTheTableAnswerHarmlessly) {
  // -1, 31 and 1000 all lie outside 0..30. The getters give null, empty text or false, and the
  // setters change nothing, so the work layer stays 1.
  for (int bad : {-1, 31, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(table.GetLayer(bad), nullptr);
    EXPECT_EQ(table.GetLayerName(bad), "");
    EXPECT_EQ(table.GetLayerNick(bad), "");
    EXPECT_FALSE(table.IsLayerEnabled(bad));
    EXPECT_FALSE(table.IsLayerVisible(bad));
    table.SetLayerVisible(bad, true);
    table.SetWorkLayer(bad);
    EXPECT_EQ(table.GetWorkLayer(), 1);
  }
  // 0 and 30, the ends of the range, are accepted as work layers.
  table.SetWorkLayer(0);
  EXPECT_EQ(table.GetWorkLayer(), 0);
  table.SetWorkLayer(30);
  EXPECT_EQ(table.GetWorkLayer(), 30);

  table.SetLayerVisible(30, true);
  EXPECT_TRUE(table.IsLayerVisible(30));
}

TEST_F(LayerArrayTest, CopyIsDeep) {
  // Copy construction and assignment must both duplicate the layers, so an edit to one table never
  // shows in the other.
  CLayerArray copy(table);
  ASSERT_TRUE(copy.RenameLayer(1, "Top Copper"));
  copy.SetLayerVisible(2, true);
  EXPECT_EQ(table.GetLayerName(1), " 1 Signal Top");
  EXPECT_FALSE(table.IsLayerVisible(2));
  table = copy;
  EXPECT_EQ(table.GetLayerName(1), "Top Copper");
  EXPECT_EQ(copy.GetLayerName(1), "Top Copper");
}

TEST_F(LayerArrayTest, StoresTheDefaultTableByteForByte) {
  const std::vector<uint8_t> bytes = Store(table);
  // work layer, reserved byte, count, new class "CLayer" schema 1, then layer 0 from its number on.
  const std::vector<uint8_t> start = {
      0x01, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'L', 'a', 'y', 'e',
      'r',  0x00, 0x00, 0x00, 0x00, 0x0F, ' ',  '0',  ' ',  'C',  'o',  'm',  'm',  'o',  'n',  ' ',  'L',  'a',
      'y',  'e',  'r',  0x03, 'C',  'O',  'M',  0x09, 'N',  'o',  'L',  'i',  'b',  'N',  'a',  'm',  'e',
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA8, 0x61, 0x00, 0x00};
  ASSERT_GE(bytes.size(), start.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(start.size())), start);
  // Beyond the spelled-out start, the whole output must equal the independent writer's bytes for
  // the default fields.
  EXPECT_EQ(bytes, TableBytes(1, 0, DefaultFields()));
}

TEST_F(LayerArrayTest, RoundTripKeepsEveryField) {
  std::vector<LayerFields> fields = DefaultFields();
  fields[5].name = "Inner \xC4 \xE9";  // Windows-1252 letters pass untouched
  fields[5].library = "Lib5";
  fields[5].reserved = {1, -2, 3, 4, 5, 6, 7, 8, 9, 10, -2147483647 - 1};
  fields[5].visible = 1;
  fields[7].enabled = 0;
  fields[30].library = "";
  // Flag byte 0x5A, Windows-1252 letters, an empty library name and INT32_MIN in the reserved
  // fields all have to survive reading and come back out unchanged.
  const std::vector<uint8_t> stored = TableBytes(17, 0x5A, fields);

  Load(table, stored);
  EXPECT_TRUE(shell.messages.empty());
  ASSERT_EQ(table.GetLayerCount(), 31);
  EXPECT_EQ(table.GetWorkLayer(), 17);
  EXPECT_EQ(table.GetLayerName(5), "Inner \xC4 \xE9");
  EXPECT_EQ(table.GetLayer(5)->GetLibraryName(), "Lib5");
  EXPECT_EQ(table.GetLayer(5)->GetReserved(), fields[5].reserved);
  EXPECT_TRUE(table.IsLayerVisible(5));
  EXPECT_FALSE(table.IsLayerVisible(6));
  EXPECT_FALSE(table.IsLayerEnabled(7));
  EXPECT_EQ(table.GetLayer(30)->GetLibraryName(), "");
  // Everything else, the reserved byte included, goes back out as it came in.
  EXPECT_EQ(Store(table), stored);
}

TEST_F(LayerArrayTest, ReadingRepairsHarmlessDamageWithOneMessage) {
  struct Case {
    const char* what;
    int32_t workLayer;
    int count;
    std::vector<std::pair<int, int32_t>> numbers;  // layer index, stored number
    int32_t expectedWork;
    const char* mentions;
  };
  // A work layer outside 0..30 becomes 1. Layers past the 31st are dropped and counted: 33 stored
  // leaves 2 dropped and 40 leaves 9. Several repairs together still give a single message.
  const Case cases[] = {
      {"work layer 31", 31, 31, {}, 1, "work layer 31"},
      {"work layer -1", -1, 31, {}, 1, "work layer -1"},
      {"33 layers", 1, 33, {}, 1, "above layer 30 dropped: 2."},
      {"all at once", 99, 40, {{2, 1}}, 1, "dropped: 9."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayerFields> fields = DefaultFields(c.count);
    for (auto [i, n] : c.numbers) fields[i].number = n;
    shell.messages.clear();
    Load(table, TableBytes(c.workLayer, 0, fields));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].text.find(c.mentions), std::string::npos) << shell.messages[0].text;
    ASSERT_EQ(table.GetLayerCount(), 31);
    EXPECT_EQ(table.GetWorkLayer(), c.expectedWork);
    for (int i = 0; i < 31; ++i) {
      // Stored numbers are kept as read even when other repairs take place, and the names stay the
      // defaults.
      EXPECT_EQ(table.GetLayer(i)->GetNumber(), fields[i].number);
      EXPECT_EQ(table.GetLayerName(i), kDefaults[i].name);
    }
  }

  // Stored numbers that differ from the place in the table are kept, without a word: the place is
  // the layer number, and nothing reads the stored one.
  {
    std::vector<LayerFields> fields = DefaultFields();
    for (auto [i, n] : std::vector<std::pair<int, int32_t>>{{5, 40}, {6, -1}, {0, 30}}) fields[i].number = n;
    shell.messages.clear();
    const std::vector<uint8_t> stored = TableBytes(4, 0, fields);
    Load(table, stored);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(table.GetLayer(5)->GetNumber(), 40);
    EXPECT_EQ(table.GetLayer(6)->GetNumber(), -1);
    EXPECT_EQ(table.GetLayerName(6), kDefaults[6].name);
    // Store writes the kept numbers back, so the stored table round-trips byte for byte.
    EXPECT_EQ(Store(table), stored);
  }

  // The edges of the range need no repair.
  for (int32_t work : {0, 30}) {
    shell.messages.clear();
    Load(table, TableBytes(work, 0, DefaultFields()));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(table.GetWorkLayer(), work);
  }
}

TEST_F(LayerArrayTest, ReadingRefusesBrokenTablesAndKeepsTheOldOne) {
  // The header's count uses the long form: the 0xFFFF escape, then a 32-bit count of one billion
  // with no layers behind it.
  auto withCount = [](uint16_t escape, uint32_t count) {
    Archive ar = Archive::ForStoring();
    ar.WriteInt32(1);
    ar.WriteByte(0);
    ar.WriteUInt16(escape);
    ar.WriteUInt32(count);
    return ar.TakeBytes();
  };
  std::vector<uint8_t> nullElement = TableBytes(1, 0, {});
  // The count's low byte sits at index 5, after the 4-byte work layer and the flag byte. Setting
  // it to 1 and appending a 0x0000 tag makes the only element a null reference.
  nullElement[5] = 1;  // one element ...
  nullElement.push_back(0);  // ... given as a null reference
  nullElement.push_back(0);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* mentions;
  };
  // Fewer than 31 layers, none at all, another class name or schema, a count with no data behind
  // it, a null layer and an empty stream each throw ArchiveError. An empty mentions string matches
  // any message text.
  const std::vector<Case> cases = {
      {"30 layers", TableBytes(1, 0, DefaultFields(30)), "30 layers"},
      {"no layers", TableBytes(1, 0, {}), "0 layers"},
      {"other class", TableBytes(1, 0, DefaultFields(), "CLayerX"), "CLayerX"},
      {"other schema", TableBytes(1, 0, DefaultFields(), "CLayer", 2), "schema"},
      {"huge count", withCount(0xFFFF, 1000000000u), ""},
      {"null layer", nullElement, ""},
      {"empty", {}, ""},
  };
  ASSERT_TRUE(table.RenameLayer(1, "Kept"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Load(table, c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    // After each refusal the table keeps its earlier content, the rename and all 31 layers
    // included.
    EXPECT_EQ(table.GetLayerCount(), 31);
    EXPECT_EQ(table.GetLayerName(1), "Kept");
  }
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(LayerArrayTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> full = Store(table);
  ASSERT_TRUE(table.RenameLayer(2, "Kept"));
  // Every prefix shorter than the full stored table, the empty one included, must throw. The
  // rename and count checked afterwards show that no prefix left a partial table behind.
  for (size_t n = 0; n < full.size(); ++n) {
    EXPECT_THROW(Load(table, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n))), ArchiveError)
        << n;
  }
  EXPECT_EQ(table.GetLayerName(2), "Kept");
  EXPECT_EQ(table.GetLayerCount(), 31);
  EXPECT_TRUE(shell.messages.empty());
}

}  // namespace layer_array_test
