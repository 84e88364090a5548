/*
 * Tests the Archive binary format: little-endian scalars, the short and escaped forms of counts
 * and string lengths, wide strings, object arrays, long tags, error messages with byte offsets,
 * the nesting cap and mutated input. Part, Group, Tiny and Nest are small ArchiveObject types
 * whose Serialize writes or reads the same fields in the same order, depending on IsStoring.
 * Registry lists their classes, and Load hands it to every reading archive. In that archive, each
 * new class and each new object takes the next number, and a back reference names that number.
 * Scene mirrors the fixture file's layout; MakeScene builds it and Store writes it, so the written
 * bytes can be compared with the fixture and read back.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "ArchiveBytes.h"

namespace archive_test {

using Bytes = std::vector<uint8_t>;

// A value and a label with schema 1. When loading, it records the schema the archive reports while
// this body is being read, so tests can check GetObjectSchema from inside a nested body.
class Part : public ArchiveObject {
 public:
  static const ArchiveClass& Class() {
    // One static descriptor per class: its name, its schema and a factory that gives an empty
    // object for Serialize to fill when loading.
    static const ArchiveClass cls{"CPart", 1, [] { return std::make_unique<Part>(); }};
    return cls;
  }
  Part() = default;
  Part(int32_t v, std::string l) : value(v), label(std::move(l)) {}
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteInt32(value);
      ar.WriteString(label);
    } else {
      // Read before the fields, while the archive is still positioned on this object. A Part read
      // from the fixture sees 1, its own schema.
      schemaSeen = ar.GetObjectSchema();
      value = ar.ReadInt32();
      label = ar.ReadString();
    }
  }
  int32_t value = 0;
  std::string label;
  uint16_t schemaSeen = 0;
};

// A non-owning link that may name any object, followed by an owned array of Parts. The link comes
// first, so it can point back to an object numbered earlier, or be the first place a loose object
// is written.
class Group : public ArchiveObject {
 public:
  static const ArchiveClass& Class() {
    static const ArchiveClass cls{"CGroup", 2, [] { return std::make_unique<Group>(); }};
    return cls;
  }
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteInt32(id);
      ar.WriteObject(link);
      ar.WriteObjectArray(parts);
    } else {
      id = ar.ReadInt32();
      link = ar.ReadObjectReference();
      ar.ReadObjectArray(parts, Part::Class());
      // Read after the nested Part bodies. The fixture test expects 2, Group's own schema, so the
      // archive must restore the outer schema once the nested reads finish.
      schemaAfterParts = ar.GetObjectSchema();
    }
  }
  int32_t id = 0;
  ArchiveObject* link = nullptr;  // not owned
  std::vector<std::unique_ptr<Part>> parts;
  uint16_t schemaAfterParts = 0;
};

// One byte of body, to keep tens of thousands of objects small.
template <int Schema>
class Tiny : public ArchiveObject {
 public:
  static const ArchiveClass& Class() {
    // The template argument gives two distinct classes: Tiny<0> is CTiny with schema 0 and Tiny<3>
    // is CTiny2 with schema 3. A second class is needed to reach class number 0x8000 in the
    // long-tag test.
    static const ArchiveClass cls{Schema == 0 ? "CTiny" : "CTiny2", Schema, [] { return std::make_unique<Tiny>(); }};
    return cls;
  }
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteByte(v);
    } else {
      v = ar.ReadByte();
    }
  }
  uint8_t v = 0;
};

// Each body holds a reference to the next, so a chain nests as deep as it is long.
class Nest : public ArchiveObject {
 public:
  static const ArchiveClass& Class() {
    static const ArchiveClass cls{"CNest", 0, [] { return std::make_unique<Nest>(); }};
    return cls;
  }
  const ArchiveClass& GetArchiveClass() const override { return Class(); }
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      // Writing next inside this body means a chain of N nodes is written as N objects, each
      // nested in the one before.
      ar.WriteObject(next);
    } else {
      next = ar.ReadObjectReference();
    }
  }
  ArchiveObject* next = nullptr;
};

// Built once by the lambda. It holds every class these tests read, so a stored class name can be
// turned back into an object; a name missing from it is reported as an unknown class.
const ArchiveClassRegistry& Registry() {
  static ArchiveClassRegistry reg = [] {
    ArchiveClassRegistry r;
    r.Register(Part::Class());
    r.Register(Group::Class());
    r.Register(Tiny<0>::Class());
    r.Register(Tiny<3>::Class());
    r.Register(Nest::Class());
    return r;
  }();
  return reg;
}

// Every reading archive here uses the shared registry; only the registry test builds its own.
Archive Load(Bytes bytes) { return Archive::ForLoading(std::move(bytes), &Registry()); }

// Reads the whole file as bytes. If the file cannot be opened, the test records a failure naming
// the file and the result has no bytes.
Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KYRAX_TEST_DATA_DIR) + "/archive/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The layout of tests/data/archive/object_arrays.bin (see make_archive_fixtures.py).
struct Scene {
  int32_t version = 0;
  std::vector<std::unique_ptr<Part>> parts;
  std::vector<std::unique_ptr<Group>> groups;
  std::vector<std::unique_ptr<Part>> more;
  // Not owned. When storing it points into owned; when loading it points to the object that
  // TakeReadObjects hands over.
  ArchiveObject* loose = nullptr;
  // Never written. When loading it receives the objects that were read but that no array took,
  // which here is only the loose Part.
  std::vector<std::unique_ptr<ArchiveObject>> owned;
  std::vector<std::string> names;

  void Serialize(Archive& ar) {
    if (ar.IsStoring()) {
      ar.WriteInt32(version);
      ar.WriteObjectArray(parts);
      ar.WriteObjectArray(groups);
      ar.WriteObjectArray(more);
      ar.WriteObject(loose);
      ar.WriteStringArray(names);
    } else {
      version = ar.ReadInt32();
      ar.ReadObjectArray(parts, Part::Class());
      ar.ReadObjectArray(groups, Group::Class());
      ar.ReadObjectArray(more, Part::Class());
      // By now this is a back reference: the loose Part was first read inside group 20's link,
      // because the groups come before it.
      loose = ar.ReadObjectReference();
      names = ar.ReadStringArray();
      // Taken after every read, so the archive keeps the loose Part alive until Scene owns it.
      // Taking it earlier would leave later references without a target.
      owned = ar.TakeReadObjects();
    }
  }
};

// Covers each kind of reference. Group 10 links back into the first array. Group 20 is the first
// place the loose Part appears. Group 30 has no link and two parts, one with an empty label and
// one with a byte above 0x7F. Group 40 links back to group 10 in its own array.
Scene MakeScene() {
  Scene s;
  s.version = 7;
  s.parts.push_back(std::make_unique<Part>(1, "one"));
  s.parts.push_back(std::make_unique<Part>(2, "two"));
  s.parts.push_back(std::make_unique<Part>(-3, "three"));
  s.owned.push_back(std::make_unique<Part>(7, "loose"));
  s.loose = s.owned.back().get();
  auto group = [&](int32_t id, ArchiveObject* link) {
    s.groups.push_back(std::make_unique<Group>());
    s.groups.back()->id = id;
    s.groups.back()->link = link;
    return s.groups.back().get();
  };
  group(10, s.parts[1].get())->parts.push_back(std::make_unique<Part>(4, "four"));
  // The loose Part is written in full here, inside group 20's body, so Scene's own
  // WriteObject(loose) later becomes a back reference.
  group(20, s.loose);
  Group* g30 = group(30, nullptr);
  g30->parts.push_back(std::make_unique<Part>(5, ""));
  g30->parts.push_back(std::make_unique<Part>(6, "caf\xE9"));
  group(40, s.groups[0].get());
  s.more.push_back(std::make_unique<Part>(8, "eight"));
  s.names = {"x", "yz"};
  return s;
}

Bytes Store(Scene& s) {
  Archive ar = Archive::ForStoring();
  s.Serialize(ar);
  return ar.TakeBytes();
}

TEST(ArchiveTest, ScalarsAreLittleEndianAndRoundTrip) {
  Archive w = Archive::ForStoring();
  w.WriteInt32(-2);
  w.WriteUInt32(0x89ABCDEF);
  w.WriteUInt16(0x1234);
  w.WriteByte(0xFE);
  w.WriteBool(true);
  w.WriteDouble(1.5);
  w.WriteInt64(-0x123456789ALL);
  // -2 is stored as its two's complement. The double 1.5 and the int64 are each written as two
  // 32-bit words, low word first.
  const Bytes expected = ArchiveBytes()
                             .U32(0xFFFFFFFE)
                             .U32(0x89ABCDEF)
                             .U16(0x1234)
                             .U8(0xFE)
                             .U8(1)
                             .U32(0)
                             .U32(0x3FF80000)  // 1.5
                             .U32(0xCBA98766)  // -0x123456789A
                             .U32(0xFFFFFFED)
                             .b;
  EXPECT_EQ(w.Bytes(), expected);

  Archive r = Load(expected);
  EXPECT_EQ(r.ReadInt32(), -2);
  EXPECT_EQ(r.ReadUInt32(), 0x89ABCDEFu);
  EXPECT_EQ(r.ReadUInt16(), 0x1234);
  EXPECT_EQ(r.ReadByte(), 0xFE);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadDouble(), 1.5);
  EXPECT_EQ(r.ReadInt64(), -0x123456789ALL);
  EXPECT_TRUE(r.AtEnd());
}

// A count below 0xFFFF takes two bytes. 0xFFFF is the escape that is followed by a four-byte
// count, so a count of exactly 0xFFFF must also take the long form.
TEST(ArchiveTest, CountFormsAtTheirBoundaries) {
  struct Case {
    uint32_t n;
    Bytes prefix;
  };
  const Case cases[] = {
      {0, ArchiveBytes().U16(0).b},
      {1, ArchiveBytes().U16(1).b},
      {0xFFFE, ArchiveBytes().U16(0xFFFE).b},
      {0xFFFF, ArchiveBytes().U16(0xFFFF).U32(0xFFFF).b},
      {70000, ArchiveBytes().U16(0xFFFF).U32(70000).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<uint16_t> values(c.n);
    // Multiplicative hashing makes neighbouring elements differ. The check below on the first
    // element then shows that each element takes two bytes, low byte first.
    for (uint32_t i = 0; i < c.n; ++i) values[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    Archive w = Archive::ForStoring();
    w.WriteUInt16Array(values);
    const Bytes& bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.n);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
    if (c.n > 0) {
      EXPECT_EQ(bytes[c.prefix.size()], values[0] & 0xFF);
      EXPECT_EQ(bytes[c.prefix.size() + 1], values[0] >> 8);
    }

    Archive r = Load(bytes);
    EXPECT_EQ(r.ReadUInt16Array(), values);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(ArchiveTest, StringFormsAtTheirBoundaries) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  // Lengths below 0xFF take one byte. 0xFF escapes to a two-byte length, which holds up to 65533.
  const Case cases[] = {
      {0, ArchiveBytes().U8(0).b},
      {1, ArchiveBytes().U8(1).b},
      {254, ArchiveBytes().U8(254).b},
      {255, ArchiveBytes().U8(0xFF).U16(255).b},
      {65533, ArchiveBytes().U8(0xFF).U16(65533).b},
      // 0xFFFE is the wide-string marker and 0xFFFF the escape, so both take the long form.
      {65534, ArchiveBytes().U8(0xFF).U16(0xFFFF).U32(65534).b},
      {65535, ArchiveBytes().U8(0xFF).U16(0xFFFF).U32(65535).b},
      {70000, ArchiveBytes().U8(0xFF).U16(0xFFFF).U32(70000).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string s(c.length, '\0');
    // Across the longer cases the characters take every byte value, zero included, so the reader
    // must rely on the length prefix and never on a terminator.
    for (size_t i = 0; i < c.length; ++i) s[i] = static_cast<char>(i * 131 + 7);
    Archive w = Archive::ForStoring();
    w.WriteString(s);
    w.WriteByte(0x5A);  // must be read after the string, not inside it
    const Bytes& bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 1);
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));

    Archive r = Load(bytes);
    EXPECT_EQ(r.ReadString(), s);
    EXPECT_EQ(r.ReadByte(), 0x5A);
  }
}

// Lays out 16-bit code units little-endian, as they are stored in a wide string.
Bytes Utf16(std::initializer_list<uint16_t> units) {
  ArchiveBytes b;
  for (uint16_t u : units) b.U16(u);
  return b.b;
}

// A wide string is the 0xFF 0xFFFE marker followed by a count of UTF-16 units, then the units. For
// example, a surrogate pair counts as two units but becomes one '?'. A character with no code page
// byte becomes '?', and 0x81 passes through as the same byte.
TEST(ArchiveTest, WideStringsDecodeToCp1252) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string expected;
  };
  const Bytes wide = ArchiveBytes().U8(0xFF).U16(0xFFFE).b;
  Bytes longUnits;
  // 300 'a' units, low byte first. More than 254 units, so the unit count needs the 0xFF escape
  // and a two-byte length.
  for (int i = 0; i < 300; ++i) longUnits.insert(longUnits.end(), {'a', 0});
  const Case cases[] = {
      {"empty", ArchiveBytes().Append(wide).U8(0).b, ""},
      {"latin and euro", ArchiveBytes().Append(wide).U8(4).Append(Utf16({'A', 0xE9, 0x20AC, 0x2122})).b, "A\xE9\x80\x99"},
      {"beyond the code page", ArchiveBytes().Append(wide).U8(2).Append(Utf16({0x4E2D, 0x0391})).b, "??"},
      {"surrogate pair is one character", ArchiveBytes().Append(wide).U8(3).Append(Utf16({0xD83D, 0xDE00, 'z'})).b, "?z"},
      {"lone surrogates", ArchiveBytes().Append(wide).U8(3).Append(Utf16({0xDC00, 'q', 0xD800})).b, "?q?"},
      {"undefined cp1252 byte passes", ArchiveBytes().Append(wide).U8(1).Append(Utf16({0x81})).b, "\x81"},
      {"C1 control the code page has no byte for", ArchiveBytes().Append(wide).U8(1).Append(Utf16({0x80})).b, "?"},
      {"two-byte length", ArchiveBytes().Append(wide).U8(0xFF).U16(300).Append(longUnits).b, std::string(300, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.bytes;
    // A byte after the string catches a reader that consumes too many or too few bytes.
    bytes.push_back(0x5A);
    Archive r = Load(bytes);
    EXPECT_EQ(r.ReadString(), c.expected);
    EXPECT_EQ(r.ReadByte(), 0x5A);
  }
}

TEST(ArchiveTest, ValueAndStringArraysRoundTrip) {
  const std::vector<int32_t> ints = {0, -1, INT32_MIN, INT32_MAX, 123456};
  const std::vector<std::string> strings = {"", "a", std::string(300, 'b'), "\xE4\x80"};
  Archive w = Archive::ForStoring();
  w.WriteInt32Array(ints);
  w.WriteInt32Array({});
  w.WriteStringArray(strings);
  // The first ten bytes are the count 5 in its two-byte form, then 0 and -1 as four-byte values.
  EXPECT_EQ(Bytes(w.Bytes().begin(), w.Bytes().begin() + 10), ArchiveBytes().U16(5).U32(0).U32(0xFFFFFFFF).b);

  Archive r = Load(w.TakeBytes());
  EXPECT_EQ(r.ReadInt32Array(), ints);
  EXPECT_TRUE(r.ReadInt32Array().empty());
  EXPECT_EQ(r.ReadStringArray(), strings);
  EXPECT_TRUE(r.AtEnd());
}

// Classes and objects across parts, groups, more and loose all draw from one numbering. A
// different numbering would change the tags and the bytes would differ from the fixture.
TEST(ArchiveTest, ObjectArraysShareOneNumberingLikeTheIndependentWriter) {
  Scene scene = MakeScene();
  EXPECT_EQ(Store(scene), ReadFixture("object_arrays.bin"));
}

TEST(ArchiveTest, ObjectArraysReadBackWithTheirReferences) {
  const Bytes fixture = ReadFixture("object_arrays.bin");
  Archive ar = Load(fixture);
  Scene s;
  s.Serialize(ar);
  EXPECT_TRUE(ar.AtEnd());
  // Outside any object body the reported schema is 0.
  EXPECT_EQ(ar.GetObjectSchema(), 0);

  EXPECT_EQ(s.version, 7);
  ASSERT_EQ(s.parts.size(), 3u);
  EXPECT_EQ(s.parts[2]->value, -3);
  EXPECT_EQ(s.parts[2]->label, "three");
  EXPECT_EQ(s.parts[2]->schemaSeen, 1);
  ASSERT_EQ(s.groups.size(), 4u);
  EXPECT_EQ(s.groups[0]->link, s.parts[1].get());  // back reference into the first array
  ASSERT_EQ(s.owned.size(), 1u);                   // the linked object no array owns
  EXPECT_EQ(s.groups[1]->link, s.owned[0].get());
  EXPECT_EQ(static_cast<Part*>(s.owned[0].get())->label, "loose");
  EXPECT_EQ(s.groups[2]->link, nullptr);
  EXPECT_EQ(s.groups[3]->link, s.groups[0].get());  // back reference within the array
  EXPECT_EQ(s.loose, s.owned[0].get());
  ASSERT_EQ(s.groups[2]->parts.size(), 2u);
  EXPECT_EQ(s.groups[2]->parts[1]->label, "caf\xE9");
  EXPECT_EQ(s.groups[2]->parts[1]->schemaSeen, 1);
  EXPECT_EQ(s.groups[2]->schemaAfterParts, 2);  // restored after the nested bodies
  ASSERT_EQ(s.more.size(), 1u);
  EXPECT_EQ(s.more[0]->value, 8);
  EXPECT_EQ(s.names, (std::vector<std::string>{"x", "yz"}));

  // Writing the scene that was read gives the fixture again, so reading keeps the order, the
  // references and the single copy of the loose object.
  EXPECT_EQ(Store(s), fixture);
}

TEST(ArchiveTest, ObjectArrayWithRepeatsKeepsEachObjectOnce) {
  // Four elements naming two objects: CPart (class 1) objects 2 and 3, then back references 3 and 2.
  const Bytes bytes = ArchiveBytes()
                          .Count(4)
                          .NewClass("CPart", 1)
                          .I32(10)
                          .Str("a")
                          .ClassRef(1)
                          .I32(20)
                          .Str("b")
                          .U16(3)
                          .U16(2)
                          .U8(0x5A)
                          .b;
  Archive r = Load(bytes);
  std::vector<std::unique_ptr<Part>> parts;
  std::vector<size_t> positions;
  // Each object is kept once in parts. positions gives, for each of the four elements, its index
  // in parts: tags 2, 3, 3, 2 become 0, 1, 1, 0.
  r.ReadObjectArrayWithRepeats(parts, positions, Part::Class());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->label, "a");
  EXPECT_EQ(parts[1]->value, 20);
  EXPECT_EQ(positions, (std::vector<size_t>{0, 1, 1, 0}));
  EXPECT_EQ(r.ReadByte(), 0x5A);
}

TEST(ArchiveTest, LongTagsBeyond0x7FFF) {
  using T0 = Tiny<0>;
  using T3 = Tiny<3>;
  // Class CTiny is number 1, so these objects take 2 .. 0x7FFF.
  std::vector<std::unique_ptr<T0>> items(0x7FFE);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i] = std::make_unique<T0>();
    items[i]->v = static_cast<uint8_t>(i);
  }
  T3 a, b;
  T0 c;
  a.v = 0xA1;
  b.v = 0xB2;
  c.v = 0xC3;
  Archive w = Archive::ForStoring();
  w.WriteObjectArray(items);
  const size_t arrayEnd = w.Bytes().size();
  w.WriteObject(items.back().get());        // number 0x7FFF: long back reference
  w.WriteObject(items[0x7FFC].get());       // number 0x7FFE: still short
  w.WriteObject(&a);                        // new class 0x8000, object 0x8001
  w.WriteObject(&b);                        // class 0x8000 needs a long class tag; object 0x8002
  w.WriteObject(&c);                        // class 1 short; object 0x8003
  w.WriteObject(&b);                        // long back reference
  const Bytes tail = ArchiveBytes()
                         .U16(0x7FFF)
                         .U32(0x7FFF)
                         .U16(0x7FFE)
                         .NewClass("CTiny2", 3)
                         .U8(0xA1)
                         .U16(0x7FFF)
                         .U32(0x80008000)
                         .U8(0xB2)
                         .U16(0x8001)
                         .U8(0xC3)
                         .U16(0x7FFF)
                         .U32(0x8002)
                         .b;
  const Bytes& bytes = w.Bytes();
  // Only the bytes after the array are compared exactly; the array itself is checked by reading it
  // back.
  ASSERT_EQ(bytes.size(), arrayEnd + tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(arrayEnd)));

  Archive r = Load(bytes);
  std::vector<std::unique_ptr<T0>> back;
  r.ReadObjectArray(back, T0::Class());
  ASSERT_EQ(back.size(), items.size());
  EXPECT_EQ(back[300]->v, items[300]->v);
  EXPECT_EQ(r.ReadObjectReference(), back.back().get());
  EXPECT_EQ(r.ReadObjectReference(), back[0x7FFC].get());
  auto* ra = dynamic_cast<T3*>(r.ReadObjectReference());
  auto* rb = dynamic_cast<T3*>(r.ReadObjectReference());
  auto* rc = dynamic_cast<T0*>(r.ReadObjectReference());
  ASSERT_TRUE(ra && rb && rc);
  EXPECT_EQ(ra->v, 0xA1);
  EXPECT_EQ(rb->v, 0xB2);
  EXPECT_EQ(rc->v, 0xC3);
  EXPECT_EQ(r.ReadObjectReference(), rb);
  EXPECT_TRUE(r.AtEnd());
  // Only a, b and c were read outside the array. The final back reference to b creates nothing
  // new, so three objects are handed over.
  EXPECT_EQ(r.TakeReadObjects().size(), 3u);
}

// Fields of every size written in any order, the bytes looked at part way: the archive holds exactly the fields in
// order, wherever its internal blocks end.
TEST(ArchiveTest, FieldsOfEverySizeAreWrittenInOrderAcrossBlocks) {
  std::mt19937 random(7);
  Archive w = Archive::ForStoring();
  Bytes expected;
  // Appends the n low bytes of v, lowest first, mirroring the archive's byte order.
  auto le = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) expected.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (int i = 0; i < 3000; ++i) {
    const uint32_t v = random();
    switch (random() % 7) {
      case 0:
        w.WriteByte(static_cast<uint8_t>(v));
        le(v, 1);
        break;
      case 1:
        w.WriteUInt16(static_cast<uint16_t>(v));
        le(v, 2);
        break;
      case 2:
        w.WriteInt32(static_cast<int32_t>(v));
        le(v, 4);
        break;
      case 3:
        // Shifting by 20 and OR-ing in i fills the upper bytes of the 64-bit value, which a 32-bit
        // value alone would leave zero.
        w.WriteInt64(static_cast<int64_t>(uint64_t{v} << 20 | i));
        le(uint64_t{v} << 20 | static_cast<uint64_t>(i), 8);
        break;
      case 4: {
        // Raw blocks from nothing to well past a block.
        const Bytes block(v % 3000, static_cast<uint8_t>(i));
        w.WriteBytes(block.data(), block.size());
        expected.insert(expected.end(), block.begin(), block.end());
        break;
      }
      case 5: {
        const std::string text(v % 300, 'a' + static_cast<char>(i % 26));
        w.WriteString(text);
        // A length below 0xFF is one byte; otherwise 0xFF is followed by a two-byte length. Texts
        // stay under 300 characters, so the four-byte form never arises here.
        expected.push_back(static_cast<uint8_t>(text.size() < 0xFF ? text.size() : 0xFF));
        if (text.size() >= 0xFF) le(text.size(), 2);
        expected.insert(expected.end(), text.begin(), text.end());
        break;
      }
      default:
        // Looking at the bytes part way does not disturb what follows.
        ASSERT_EQ(w.Bytes(), expected) << "field " << i;
        break;
    }
  }
  EXPECT_EQ(w.TakeBytes(), expected);
}

TEST(ArchiveTest, BadInputThrowsWithReasonAndOffset) {
  using Action = std::function<void(Archive&)>;
  const Action readInt32 = [](Archive& ar) { ar.ReadInt32(); };
  const Action readDouble = [](Archive& ar) { ar.ReadDouble(); };
  const Action readString = [](Archive& ar) { ar.ReadString(); };
  const Action readInts = [](Archive& ar) { ar.ReadInt32Array(); };
  const Action readStrings = [](Archive& ar) { ar.ReadStringArray(); };
  const Action readRef = [](Archive& ar) { ar.ReadObjectReference(); };
  const Action readPart = [](Archive& ar) { ar.ReadNewObject(Part::Class()); };
  const Action readParts = [](Archive& ar) {
    std::vector<std::unique_ptr<Part>> parts;
    ar.ReadObjectArray(parts, Part::Class());
  };
  const Action readPartsWithRepeats = [](Archive& ar) {
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<size_t> positions;
    ar.ReadObjectArrayWithRepeats(parts, positions, Part::Class());
  };
  const Action partThenPartsWithRepeats = [&](Archive& ar) {
    auto keep = ar.ReadNewObject(Part::Class());
    readPartsWithRepeats(ar);
  };
  const Action partThenRef = [](Archive& ar) {
    auto keep = ar.ReadNewObject(Part::Class());
    ar.ReadObjectReference();
  };
  const Action partThenPart = [](Archive& ar) {
    auto keep = ar.ReadNewObject(Part::Class());
    ar.ReadNewObject(Part::Class());
  };
  // A complete CPart: class 1, object 2; 16 bytes.
  const Bytes part = ArchiveBytes().NewClass("CPart", 1).U32(1).U8(0).b;

  struct Case {
    const char* what;
    Bytes bytes;
    Action action;
    std::string message;
    size_t offset;
  };
  // The offset is where the failing item starts. For example, in "object body cut short" the class
  // tag, schema, name length and "CPart" take 2+2+2+5 = 11 bytes, so the int32 read fails at 11.
  // After the 16-byte part, a two-byte count puts the next tag at 18.
  const Case cases[] = {
      {"int32 cut short", {1, 2, 3}, readInt32, "unexpected end of data reading int32", 0},
      {"double cut short", Bytes(7, 0), readDouble, "reading double", 0},
      {"string length cut short", {0xFF, 0x10}, readString, "reading string length", 1},
      {"string body cut short", ArchiveBytes().U8(5).Raw("ab").b, readString, "string length 5 exceeds the 2 bytes left", 0},
      {"two-byte length beyond data", ArchiveBytes().U8(0xFF).U16(300).Raw("abc").b, readString, "string length 300", 0},
      {"four-byte length beyond data", ArchiveBytes().U8(0xFF).U16(0xFFFF).U32(0x10000).b, readString, "string length 65536",
       0},
      {"eight-byte length beyond data", ArchiveBytes().U8(0xFF).U16(0xFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).b,
       readString, "string length 18446744073709551615", 0},
      {"wide string cut short", ArchiveBytes().U8(0xFF).U16(0xFFFE).U8(3).U16('A').b, readString,
       "string length 3 (UTF-16) exceeds", 0},
      {"count cut short", {0xFF, 0xFF, 0x01}, readInts, "reading count", 2},
      {"value count beyond data", ArchiveBytes().U16(0xFFFF).U32(0x10000000).U32(0).b, readInts,
       "count 268435456 of 4-byte elements exceeds the 4 bytes left", 0},
      {"string count beyond data", ArchiveBytes().U16(3).U8(1).Raw("a").b, readStrings, "count 3", 0},
      {"object count beyond data", ArchiveBytes().U16(5).U16(0).b, readParts, "count 5 of 2-byte elements", 0},
      {"object tag cut short", {0x01}, readRef, "reading object tag", 0},
      {"class name cut short", ArchiveBytes().U16(0xFFFF).U16(1).U16(5).Raw("CP").b, readRef, "reading class name", 6},
      {"unknown class", ArchiveBytes().NewClass("CFoo", 0).b, readRef, "unknown class CFoo", 0},
      {"schema mismatch", ArchiveBytes().NewClass("CPart", 2).b, readRef, "class CPart stored with schema 2, expected schema 1",
       0},
      {"class index never assigned", ArchiveBytes().U16(0x8005).b, readRef, "class index 5 was never assigned", 0},
      {"class index zero", ArchiveBytes().U16(0x8000).b, readRef, "class index 0 was never assigned", 0},
      {"back reference never assigned", ArchiveBytes().U16(5).b, readRef, "object reference 5 was never assigned", 0},
      {"back reference to a class", ArchiveBytes().Append(part).U16(1).b, partThenRef, "object reference 1 refers to a class",
       16},
      {"class tag of an object", ArchiveBytes().Append(part).U16(0x8002).b, partThenRef, "class index 2 refers to an object",
       16},
      {"long tag cut short", ArchiveBytes().U16(0x7FFF).U16(1).b, readRef, "reading long object tag", 2},
      {"long class tag never assigned", ArchiveBytes().U16(0x7FFF).U32(0x80000005).b, readRef,
       "class index 5 was never assigned", 0},
      {"long back reference never assigned", ArchiveBytes().U16(0x7FFF).U32(0x10000).b, readRef,
       "object reference 65536 was never assigned", 0},
      {"owning slot given null", ArchiveBytes().U16(0).b, readPart, "null reference where a new CPart object is required", 0},
      {"owning slot given a back reference", ArchiveBytes().Append(part).U16(2).b, partThenPart,
       "back reference where a new CPart object is required", 16},
      {"array with repeats given null", ArchiveBytes().U16(1).U16(0).b, readPartsWithRepeats,
       "null reference where a CPart object is required", 2},
      {"array with repeats naming an object outside it", ArchiveBytes().Append(part).U16(1).U16(2).b,
       partThenPartsWithRepeats, "back reference to an object outside the array of CPart", 18},
      {"object of another class", ArchiveBytes().NewClass("CGroup", 2).U32(0).U16(0).U16(0).b, readPart,
       "object of class CGroup where CPart is expected", 0},
      {"object of another class in an array", ArchiveBytes().U16(1).NewClass("CGroup", 2).U32(0).U16(0).U16(0).b, readParts,
       "object of class CGroup where CPart is expected", 2},
      {"object body cut short", ArchiveBytes().NewClass("CPart", 1).U16(1).b, readPart, "reading int32", 11},
  };
  // Only ArchiveError is caught. Any other exception escapes and fails the test, as does an action
  // that returns normally.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive ar = Load(c.bytes);
    try {
      c.action(ar);
      ADD_FAILURE() << "no error";
    } catch (const ArchiveError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
      EXPECT_NE(msg.find("at byte offset " + std::to_string(c.offset)), std::string::npos) << msg;
    }
  }
}

TEST(ArchiveTest, NestingIsCappedAndReadingStopsAfterAnError) {
  auto chain = [](int depth) {
    // The last node's next stays null, so a chain of N nodes ends the nesting at depth N.
    std::vector<Nest> nodes(static_cast<size_t>(depth));
    for (int i = 0; i + 1 < depth; ++i) nodes[static_cast<size_t>(i)].next = &nodes[static_cast<size_t>(i) + 1];
    Archive w = Archive::ForStoring();
    w.WriteObject(&nodes[0]);
    return w.TakeBytes();
  };
  {
    // A chain exactly kMaxNesting deep is accepted and creates one object per node; one more level
    // must throw.
    Archive r = Load(chain(Archive::kMaxNesting));
    EXPECT_NE(r.ReadObjectReference(), nullptr);
    EXPECT_EQ(r.TakeReadObjects().size(), static_cast<size_t>(Archive::kMaxNesting));
  }
  {
    Archive r = Load(chain(Archive::kMaxNesting + 1));
    EXPECT_THROW(r.ReadObjectReference(), ArchiveError);
  }
  // Hostile input: a class tag repeated far deeper than any real file nests.
  ArchiveBytes hostile;
  hostile.NewClass("CNest", 0);
  // 0x8001 names class number 1, which is CNest defined just above. Each repeat therefore starts a
  // new CNest whose body reads another reference, so the depth grows with every tag until the cap
  // stops it.
  for (int i = 0; i < 100000; ++i) hostile.U16(0x8001);
  Archive r = Load(hostile.b);
  try {
    r.ReadObjectReference();
    ADD_FAILURE() << "no error";
  } catch (const ArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find("objects nested deeper than 1000 levels"), std::string::npos) << e.what();
  }
  // Objects numbered before the failure died with it; nothing more may be read.
  EXPECT_THROW(r.ReadUInt16(), ArchiveError);
}

// Each round makes one to three random edits: overwriting a byte, setting a boundary byte,
// truncating, inserting or deleting. Reading must fail only with ArchiveError, because any other
// exception escapes the try. At least one failure shows that the edits reach the error paths.
TEST(ArchiveTest, MutatedFixtureOnlyEverThrowsArchiveError) {
  const Bytes fixture = ReadFixture("object_arrays.bin");
  ASSERT_FALSE(fixture.empty());
  std::mt19937 rng(12345);
  // The range is 0 to n-1, so n must be positive. The edit loop checks for empty bytes before each
  // edit for that reason.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const uint8_t special[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
  int failures = 0;
  for (int iter = 0; iter < 4000; ++iter) {
    Bytes bytes = fixture;
    const int edits = 1 + static_cast<int>(pick(3));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      switch (pick(5)) {
        case 0:
          bytes[pick(bytes.size())] = static_cast<uint8_t>(pick(256));
          break;
        case 1:
          bytes[pick(bytes.size())] = special[pick(std::size(special))];
          break;
        case 2:
          // Can shorten the input to nothing. The loop condition then stops further edits, since
          // pick(0) has no valid range.
          bytes.resize(pick(bytes.size()));
          break;
        case 3:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size())),
                       static_cast<uint8_t>(pick(256)));
          break;
        default:
          bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size())));
          break;
      }
    }
    Archive ar = Load(bytes);
    Scene s;
    try {
      s.Serialize(ar);
    } catch (const ArchiveError&) {
      ++failures;
    }
  }
  EXPECT_GT(failures, 0);
}

TEST(ArchiveTest, RegistryKeepsTheFirstRegistration) {
  // Registering the same name again returns the first entry and ignores the new schema. Find
  // matches the exact case of the name.
  ArchiveClassRegistry reg;
  const ArchiveClass& first = reg.Register({"CThing", 4, nullptr});
  const ArchiveClass& again = reg.Register({"CThing", 9, nullptr});
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.schema, 4);
  EXPECT_EQ(reg.Find("CThing"), &first);
  EXPECT_EQ(reg.Find("cthing"), nullptr);
  // A class the reader cannot create is an error, not a crash.
  Archive r = Archive::ForLoading(ArchiveBytes().NewClass("CThing", 4).b, &reg);
  EXPECT_THROW(r.ReadObjectReference(), ArchiveError);
}

}  // namespace archive_test
