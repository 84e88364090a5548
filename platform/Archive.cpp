/*
 * Serializes values and object graphs to and from a byte buffer. A storing Archive stages writes
 * in a small fixed buffer and appends them to its vector. A loading Archive reads forward from a
 * position, checks each read against the bytes left, and latches a failure so no read continues
 * after an error. Counts and string lengths use a length prefix that grows with the value, and
 * objects are written as tags: null, a new class with schema and name, a class reference, or a
 * back reference to an object already seen. Storing and loading must hand out map numbers in the
 * same order, one per new class and one per new object before its body, so back references resolve
 * alike on both sides.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/ByteOrder.h"
#include "platform/Text.h"

namespace {

// Tag values of an object reference: 0 is null, 0xFFFF introduces a new class, 0x8000 marks a
// short class reference, and 0x7FFF means a 32-bit tag follows, whose top bit marks a class.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Largest map number NextMapNumber still hands out; past it, both storing and loading throw.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;

// Keeps at most the first 64 bytes, replaces control bytes and DEL with '?', and marks a shortened
// name with "..."; bytes of 0x80 and above pass through unchanged.
std::string ShownName(const std::string& name) {
  // A hostile name may be long or binary; keep the message readable.
  std::string out;
  for (char c : name.substr(0, 64)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 0x20 && u != 0x7F) ? c : '?';
  }
  if (name.size() > 64) out += "...";
  return out;
}

}  // namespace

ArchiveClassRegistry& ArchiveClassRegistry::Global() {
  static ArchiveClassRegistry registry;
  return registry;
}

// Registration is first-wins by name: a later class of the same name is dropped and the existing
// entry returned. Entries are held by unique_ptr, so returned references stay valid as the map
// grows. The name is copied first because cls is moved into the entry.
const ArchiveClass& ArchiveClassRegistry::Register(ArchiveClass cls) {
  auto it = classes_.find(cls.name);
  if (it != classes_.end()) return *it->second;
  std::string name = cls.name;
  auto entry = std::make_unique<ArchiveClass>(std::move(cls));
  const ArchiveClass& ref = *entry;
  classes_.emplace(std::move(name), std::move(entry));
  return ref;
}

// Returns null for an unknown name; ReadRef turns that into a load failure.
const ArchiveClass* ArchiveClassRegistry::Find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}

Archive::Archive(bool storing, std::vector<uint8_t> bytes, const ArchiveClassRegistry* registry)
    : storing_(storing),
      buf_(std::move(bytes)),
      registry_(registry ? registry : &ArchiveClassRegistry::Global()) {
  loadMap_.emplace_back();  // map number 0: null
}

Archive Archive::ForStoring() { return Archive(true, {}, nullptr); }

Archive Archive::ForLoading(std::vector<uint8_t> bytes, const ArchiveClassRegistry* registry) {
  return Archive(false, std::move(bytes), registry);
}

// The offset reported is the stored size when storing and the read position when loading.
void Archive::Fail(const std::string& reason) const { FailAt(storing_ ? StoredSize() : pos_, reason); }

// Always throws ArchiveError. On a loading archive, marking failed_ first makes every later Need
// throw too, even when the caller catches this error.
void Archive::FailAt(size_t offset, const std::string& reason) const {
  if (!storing_) failed_ = true;
  throw ArchiveError(reason + " at byte offset " + std::to_string(offset));
}

// Guards every read: it refuses a storing archive, any read after a failure, and a read past the
// end, naming the bytes needed and left.
void Archive::Need(size_t n, const char* what) const {
  if (storing_) throw ArchiveError(std::string("reading ") + what + " from a storing archive");
  if (failed_) throw ArchiveError("archive read after an earlier error");
  if (n > Remaining()) {
    FailAt(pos_, std::string("unexpected end of data reading ") + what + " (" + std::to_string(n) +
                     " bytes needed, " + std::to_string(Remaining()) + " left)");
  }
}

// Small writes go into the stage buffer. When the stage lacks room it is flushed first, and a
// write larger than the whole stage is then appended straight to buf_, so bytes keep their order.
void Archive::Put(const void* data, size_t n) {
  if (!storing_) Fail("writing to a loading archive");
  if (n <= kStageBytes - staged_) {
    std::memcpy(stage_ + staged_, data, n);
    staged_ += n;
    return;
  }
  Flush();
  if (n <= kStageBytes) {
    std::memcpy(stage_, data, n);
    staged_ = n;
    return;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  buf_.insert(buf_.end(), p, p + n);
}

// Moves the staged bytes onto buf_ and empties the stage; it does nothing when nothing is staged.
void Archive::Flush() const {
  if (staged_ == 0) return;
  buf_.insert(buf_.end(), stage_, stage_ + staged_);
  staged_ = 0;
}

// Signed values are written as their unsigned bit pattern, and doubles as their 64-bit pattern, so
// reading them back gives identical bits.
void Archive::WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
void Archive::WriteUInt32(uint32_t v) { PutLE<4>(v); }
void Archive::WriteUInt16(uint16_t v) { PutLE<2>(v); }
void Archive::WriteByte(uint8_t v) { PutLE<1>(v); }
void Archive::WriteDouble(double v) { WriteInt64(std::bit_cast<int64_t>(v)); }
void Archive::WriteInt64(int64_t v) { PutLE<8>(static_cast<uint64_t>(v)); }
void Archive::WriteBytes(const void* data, size_t n) { Put(data, n); }

// 0xFFFF is the escape value, so only counts up to 65534 take two bytes. Example: 70000 is written
// as 0xFFFF followed by 70000 as a 32-bit value, six bytes in all.
void Archive::WriteCount(uint32_t n) {
  if (n < 0xFFFF) {
    WriteUInt16(static_cast<uint16_t>(n));
  } else {
    WriteUInt16(0xFFFF);
    WriteUInt32(n);
  }
}

// The prefix grows with the string. Below 255 it is one byte; otherwise it is 0xFF then a 16-bit
// length. Example: 300 bytes give 0xFF, then 300 as 16 bits, then the bytes, 303 in all, with no
// terminator.
void Archive::WriteString(const std::string& s) {
  const size_t n = s.size();
  if (n < 0xFF) {
    WriteByte(static_cast<uint8_t>(n));
  } else {
    WriteByte(0xFF);
    // 0xFFFE would read as the wide-string marker, so it takes the long form too.
    if (n < 0xFFFE) {
      WriteUInt16(static_cast<uint16_t>(n));
    } else {
      if (n >= 0xFFFFFFFFu) Fail("string of " + std::to_string(n) + " bytes is too long to store");
      WriteUInt16(0xFFFF);
      WriteUInt32(static_cast<uint32_t>(n));
    }
  }
  Put(s.data(), n);
}

double Archive::ReadDouble() { return std::bit_cast<double>(Get<8>("double")); }
int64_t Archive::ReadInt64() { return static_cast<int64_t>(Get<8>("int64")); }

// The early return on zero keeps memcpy from being called for an empty read.
void Archive::ReadBytes(void* data, size_t n) {
  Need(n, "raw bytes");
  if (n == 0) return;
  std::memcpy(data, buf_.data() + pos_, n);
  pos_ += n;
}

std::vector<uint8_t> Archive::ReadByteVector(size_t n) {
  Need(n, "raw bytes");
  std::vector<uint8_t> out(buf_.begin() + static_cast<std::ptrdiff_t>(pos_),
                           buf_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

// Errors are reported at the offset where the count starts. Example: ReadInt32Array finding a
// count of 1000 with 100 bytes left fails, since 100 / 4 = 25, before any vector is sized.
uint32_t Archive::ReadCount(size_t minElementBytes) {
  const size_t start = pos_;
  uint32_t n = static_cast<uint16_t>(Get<2>("count"));
  if (n == 0xFFFF) n = static_cast<uint32_t>(Get<4>("count"));
  // Every element takes at least one byte, so a count beyond the data left is always bad.
  const size_t unit = std::max<size_t>(minElementBytes, 1);
  if (n > Remaining() / unit) {
    FailAt(start, "count " + std::to_string(n) + " of " + std::to_string(unit) +
                      "-byte elements exceeds the " + std::to_string(Remaining()) + " bytes left");
  }
  return n;
}

// Reverses WriteString's prefix, with two forms it never writes. After 0xFF, a 16-bit 0xFFFE marks
// a UTF-16 string whose length restarts with a byte. A 32-bit 0xFFFFFFFF escapes to a 64-bit
// length. For wide strings the result counts 16-bit units.
uint64_t Archive::ReadStringLength(bool& wide) {
  wide = false;
  const auto b = static_cast<uint8_t>(Get<1>("string length"));
  if (b < 0xFF) return b;
  auto w = static_cast<uint16_t>(Get<2>("string length"));
  if (w == 0xFFFE) {
    // Marker of a UTF-16 string; its length follows in the same scheme, counting 16-bit units.
    wide = true;
    const auto wb = static_cast<uint8_t>(Get<1>("string length"));
    if (wb < 0xFF) return wb;
    w = static_cast<uint16_t>(Get<2>("string length"));
  }
  if (w < 0xFFFF) return w;
  const auto d = static_cast<uint32_t>(Get<4>("string length"));
  if (d < 0xFFFFFFFFu) return d;
  return Get<8>("string length");
}

// The length is compared with the bytes left before it is narrowed to size_t. For a wide string
// the comparison is in units of two bytes, so a length of 10 needs 20 bytes.
std::string Archive::ReadString() {
  const size_t start = pos_;
  bool wide = false;
  const uint64_t n = ReadStringLength(wide);
  const size_t unit = wide ? 2 : 1;
  if (n > Remaining() / unit) {
    FailAt(start, "string length " + std::to_string(n) + (wide ? " (UTF-16)" : "") + " exceeds the " +
                      std::to_string(Remaining()) + " bytes left");
  }
  const auto len = static_cast<size_t>(n);
  if (!wide) {
    std::string s(reinterpret_cast<const char*>(buf_.data() + pos_), len);
    pos_ += len;
    return s;
  }
  // Each UTF-16 unit becomes one Windows-1252 byte. A surrogate pair becomes a single '?', as do
  // lone surrogates and code points that CodePointToCp1252 rejects.
  std::string s;
  s.reserve(len);
  const uint8_t* p = buf_.data() + pos_;
  for (size_t i = 0; i < len; ++i) {
    const uint32_t u = GetU16LE(p + 2 * i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < len) {
      const uint32_t lo = GetU16LE(p + 2 * i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) ++i;  // a pair: one character beyond the code page
      s += '?';
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      s += '?';
    } else {
      const int b = CodePointToCp1252(u);
      s += b < 0 ? '?' : static_cast<char>(b);
    }
  }
  // Advances by the bytes consumed, two per unit, even where a pair gave one character.
  pos_ += 2 * len;
  return s;
}

void Archive::WriteInt32Array(const std::vector<int32_t>& v) {
  WriteCount(static_cast<uint32_t>(v.size()));
  for (int32_t x : v) WriteInt32(x);
}

void Archive::WriteUInt16Array(const std::vector<uint16_t>& v) {
  WriteCount(static_cast<uint32_t>(v.size()));
  for (uint16_t x : v) WriteUInt16(x);
}

// Checking the count against 4-byte elements bounds the vector size by the data left.
std::vector<int32_t> Archive::ReadInt32Array() {
  const uint32_t n = ReadCount(4);
  std::vector<int32_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(Get<4>("int32 array element"));
  return v;
}

std::vector<uint16_t> Archive::ReadUInt16Array() {
  const uint32_t n = ReadCount(2);
  std::vector<uint16_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<uint16_t>(Get<2>("uint16 array element"));
  return v;
}

void Archive::WriteStringArray(const std::vector<std::string>& v) {
  WriteCount(static_cast<uint32_t>(v.size()));
  for (const std::string& s : v) WriteString(s);
}

// A unit of 1 is used because each string needs at least its length byte.
std::vector<std::string> Archive::ReadStringArray() {
  const uint32_t n = ReadCount(1);
  std::vector<std::string> v;
  v.reserve(n);
  for (uint32_t i = 0; i < n; ++i) v.push_back(ReadString());
  return v;
}

// Storing and loading number classes and objects from this one counter in the same sequence;
// offset only serves the error message.
uint32_t Archive::NextMapNumber(size_t offset) {
  if (mapCount_ > kMaxMapCount) FailAt(offset, "more than " + std::to_string(kMaxMapCount) + " classes and objects");
  return mapCount_++;
}

// A class seen before is written as a reference to its map number: 0x8000 | n when n is below
// 0x7FFF, otherwise 0x7FFF and a 32-bit value with the top bit set. A first sighting writes
// 0xFFFF, the schema, a 16-bit name length and the name, then takes the next map number, as
// ReadRef does on load.
void Archive::WriteClassTag(const ArchiveClass& cls) {
  auto it = storeClasses_.find(cls.name);
  if (it != storeClasses_.end()) {
    if (it->second < kBigObjectTag) {
      WriteUInt16(static_cast<uint16_t>(kClassTag | it->second));
    } else {
      WriteUInt16(kBigObjectTag);
      WriteUInt32(kBigClassTag | it->second);
    }
    return;
  }
  if (cls.name.size() > 0xFFFF) Fail("class name of " + std::to_string(cls.name.size()) + " bytes is too long");
  WriteUInt16(kNewClassTag);
  WriteUInt16(cls.schema);
  WriteUInt16(static_cast<uint16_t>(cls.name.size()));
  Put(cls.name.data(), cls.name.size());
  storeClasses_.emplace(cls.name, NextMapNumber(StoredSize()));
}

// Null becomes tag 0. An object stored before becomes a back reference by its map number, in the
// short or the 0x7FFF long form. A new object writes its class tag and takes a number, then
// serializes its body under its class schema.
void Archive::WriteObject(const ArchiveObject* obj) {
  if (!obj) {
    WriteUInt16(kNullTag);
    return;
  }
  auto it = storeObjects_.find(obj);
  if (it != storeObjects_.end()) {
    if (it->second < kBigObjectTag) {
      WriteUInt16(static_cast<uint16_t>(it->second));
    } else {
      WriteUInt16(kBigObjectTag);
      WriteUInt32(it->second);
    }
    return;
  }
  const ArchiveClass& cls = obj->GetArchiveClass();
  WriteClassTag(cls);
  // Numbered before its body, so references inside the body to the object itself come out as back references.
  storeObjects_.emplace(obj, NextMapNumber(StoredSize()));
  const uint16_t savedSchema = currentSchema_;
  currentSchema_ = cls.schema;
  // Serialize serves both directions, hence not const; storing leaves the object as it is.
  const_cast<ArchiveObject*>(obj)->Serialize(*this);
  currentSchema_ = savedSchema;
}

// Returns kNull, or kNewObject with the class whose body follows, or kBackReference with an object
// already read; ref.offset marks the tag for error messages. A new class takes its map number
// here, while ReadBody numbers the object, matching WriteObject's order.
Archive::Ref Archive::ReadRef(const ArchiveClass* expected) {
  Ref ref;
  ref.offset = pos_;
  const auto tag = static_cast<uint16_t>(Get<2>("object tag"));
  if (tag == kNullTag) return ref;

  if (tag == kNewClassTag) {
    const auto schema = static_cast<uint16_t>(Get<2>("class schema"));
    const auto len = static_cast<uint16_t>(Get<2>("class name length"));
    Need(len, "class name");
    const std::string name(reinterpret_cast<const char*>(buf_.data() + pos_), len);
    pos_ += len;
    // The expected class is used when its name matches; otherwise the registry decides. The stored
    // schema must equal the class schema exactly.
    const ArchiveClass* cls = (expected && expected->name == name) ? expected : registry_->Find(name);
    if (!cls) FailAt(ref.offset, "unknown class " + ShownName(name));
    if (cls->schema != schema) {
      FailAt(ref.offset, "class " + ShownName(name) + " stored with schema " + std::to_string(schema) +
                             ", expected schema " + std::to_string(cls->schema));
    }
    NextMapNumber(ref.offset);
    loadMap_.push_back({cls, nullptr});
    ref.kind = RefKind::kNewObject;
    ref.cls = cls;
    return ref;
  }

  uint32_t index = 0;
  bool isClass = false;
  if (tag == kBigObjectTag) {
    const auto v = static_cast<uint32_t>(Get<4>("long object tag"));
    isClass = (v & kBigClassTag) != 0;
    index = v & ~kBigClassTag;
  } else {
    isClass = (tag & kClassTag) != 0;
    index = tag & ~kClassTag;
  }

  // Each index is checked against the map size and the kind of its entry, so a class number is
  // never taken as an object or the reverse, and class index 0 is refused.
  if (isClass) {
    if (index == 0 || index >= loadMap_.size()) {
      FailAt(ref.offset, "class index " + std::to_string(index) + " was never assigned");
    }
    if (!loadMap_[index].cls) FailAt(ref.offset, "class index " + std::to_string(index) + " refers to an object");
    ref.kind = RefKind::kNewObject;
    ref.cls = loadMap_[index].cls;
    return ref;
  }
  if (index == 0) return ref;  // a long tag may also spell null
  if (index >= loadMap_.size()) {
    FailAt(ref.offset, "object reference " + std::to_string(index) + " was never assigned");
  }
  if (loadMap_[index].cls) FailAt(ref.offset, "object reference " + std::to_string(index) + " refers to a class");
  ref.kind = RefKind::kBackReference;
  ref.obj = loadMap_[index].obj;
  return ref;
}

// depth_ caps recursion at kMaxNesting. The object is numbered before Serialize runs, as in
// WriteObject, so a reference to itself inside its body resolves.
std::unique_ptr<ArchiveObject> Archive::ReadBody(const ArchiveClass& cls, size_t offset) {
  if (depth_ >= kMaxNesting) {
    FailAt(offset, "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
  }
  std::unique_ptr<ArchiveObject> obj = cls.create ? cls.create() : nullptr;
  if (!obj) FailAt(offset, "class " + ShownName(cls.name) + " cannot be created");
  NextMapNumber(offset);
  loadMap_.push_back({nullptr, obj.get()});

  const uint16_t savedSchema = currentSchema_;
  currentSchema_ = cls.schema;
  ++depth_;
  try {
    obj->Serialize(*this);
  } catch (...) {
    // The object dies here while the map still names it: no later read may hand it out.
    failed_ = true;
    --depth_;
    currentSchema_ = savedSchema;
    throw;
  }
  --depth_;
  currentSchema_ = savedSchema;
  return obj;
}

// FailAt always throws, so the null and back-reference cases never reach the kNewObject path. The
// class name must equal the expected one, and the caller owns the result.
std::unique_ptr<ArchiveObject> Archive::ReadNewObject(const ArchiveClass& expected) {
  const Ref ref = ReadRef(&expected);
  switch (ref.kind) {
    case RefKind::kNull:
      FailAt(ref.offset, "null reference where a new " + expected.name + " object is required");
    case RefKind::kBackReference:
      FailAt(ref.offset, "back reference where a new " + expected.name + " object is required");
    case RefKind::kNewObject:
      break;
  }
  if (ref.cls->name != expected.name) {
    FailAt(ref.offset, "object of class " + ShownName(ref.cls->name) + " where " + expected.name + " is expected");
  }
  return ReadBody(*ref.cls, ref.offset);
}

// A back reference is accepted only to an object listed in held; its position there goes to index
// and nullptr is returned. A new object is returned with index untouched.
std::unique_ptr<ArchiveObject> Archive::ReadNewOrHeldObject(
    const ArchiveClass& expected, const std::unordered_map<const ArchiveObject*, size_t>& held, size_t& index) {
  const Ref ref = ReadRef(&expected);
  switch (ref.kind) {
    case RefKind::kNull:
      FailAt(ref.offset, "null reference where a " + expected.name + " object is required");
    case RefKind::kBackReference: {
      const auto it = held.find(ref.obj);
      if (it == held.end()) {
        FailAt(ref.offset, "back reference to an object outside the array of " + expected.name);
      }
      index = it->second;
      return nullptr;
    }
    case RefKind::kNewObject:
      break;
  }
  if (ref.cls->name != expected.name) {
    FailAt(ref.offset, "object of class " + ShownName(ref.cls->name) + " where " + expected.name + " is expected");
  }
  return ReadBody(*ref.cls, ref.offset);
}

// Any registered class is accepted. A new object read here is kept in looseObjects_ until
// TakeReadObjects, while a back reference returns the map's pointer without ownership.
ArchiveObject* Archive::ReadObjectReference() {
  const Ref ref = ReadRef(nullptr);
  switch (ref.kind) {
    case RefKind::kNull:
      return nullptr;
    case RefKind::kBackReference:
      return ref.obj;
    case RefKind::kNewObject:
      break;
  }
  std::unique_ptr<ArchiveObject> obj = ReadBody(*ref.cls, ref.offset);
  ArchiveObject* raw = obj.get();
  looseObjects_.push_back(std::move(obj));
  return raw;
}

// Hands over all loose objects and leaves the list empty, so a second call returns none of them
// again.
std::vector<std::unique_ptr<ArchiveObject>> Archive::TakeReadObjects() { return std::exchange(looseObjects_, {}); }
