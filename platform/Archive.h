#pragma once
// Binary archive in the framework's layout: little-endian values, counts, strings, value arrays
// and tagged object references whose map numbers run through the whole archive.
// Reading treats every byte as untrusted: any inconsistency throws ArchiveError.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Archive;
class ArchiveObject;

// What the reader needs to know of a stored class: its name, schema and how to make one.
struct ArchiveClass {
  std::string name;
  uint16_t schema = 0;
  std::function<std::unique_ptr<ArchiveObject>()> create;
};

// Classes readable from an archive, by name. Registration is explicit (no static-init order games).
class ArchiveClassRegistry {
 public:
  static ArchiveClassRegistry& Global();
  // Registering the same name twice keeps the first entry and returns it.
  const ArchiveClass& Register(ArchiveClass cls);
  const ArchiveClass* Find(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ArchiveClass>> classes_;
};

// Base of every object written with a class tag.
class ArchiveObject {
 public:
  virtual ~ArchiveObject() = default;
  virtual const ArchiveClass& GetArchiveClass() const = 0;
  virtual void Serialize(Archive& ar) = 0;
};

class Archive {
 public:
  // A storing archive appends to its own buffer; a loading archive reads the given bytes.
  static Archive ForStoring();
  static Archive ForLoading(std::vector<uint8_t> bytes, const ArchiveClassRegistry* registry = nullptr);

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  // Storing side.
  const std::vector<uint8_t>& Bytes() const {
    Flush();
    return buf_;
  }
  std::vector<uint8_t> TakeBytes() {
    Flush();
    return std::move(buf_);
  }

  // Loading side.
  size_t Position() const { return pos_; }
  size_t Remaining() const { return buf_.size() - pos_; }
  bool AtEnd() const { return pos_ >= buf_.size(); }

  void WriteInt32(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteUInt16(uint16_t v);
  void WriteByte(uint8_t v);
  void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
  void WriteDouble(double v);
  void WriteInt64(int64_t v);
  void WriteBytes(const void* data, size_t n);
  void WriteCount(uint32_t n);
  void WriteString(const std::string& s);  // bytes as stored (Windows-1252)

  int32_t ReadInt32() { return static_cast<int32_t>(Get<4>("int32")); }
  uint32_t ReadUInt32() { return static_cast<uint32_t>(Get<4>("uint32")); }
  uint16_t ReadUInt16() { return static_cast<uint16_t>(Get<2>("uint16")); }
  uint8_t ReadByte() { return static_cast<uint8_t>(Get<1>("byte")); }
  bool ReadBool() { return ReadByte() != 0; }
  double ReadDouble();
  int64_t ReadInt64();
  void ReadBytes(void* data, size_t n);
  std::vector<uint8_t> ReadByteVector(size_t n);
  // A count of elements that each take at least minElementBytes (at least 1): a count beyond the
  // bytes left is an error, so callers may allocate for it.
  uint32_t ReadCount(size_t minElementBytes = 1);
  std::string ReadString();

  // Value arrays: a count and the raw little-endian elements.
  void WriteInt32Array(const std::vector<int32_t>& v);
  void WriteUInt16Array(const std::vector<uint16_t>& v);
  std::vector<int32_t> ReadInt32Array();
  std::vector<uint16_t> ReadUInt16Array();
  void WriteStringArray(const std::vector<std::string>& v);
  std::vector<std::string> ReadStringArray();

  // Object references: null, a new class, a new object of a known class, or a back reference.
  void WriteObject(const ArchiveObject* obj);
  // A reference that must be a new object of the given class (an owning slot): null or a back
  // reference is an error. The object is created, numbered and read.
  std::unique_ptr<ArchiveObject> ReadNewObject(const ArchiveClass& expected);
  // Any reference; a back reference or null gives a pointer the archive does not hand over.
  // New objects read this way are owned by the archive's caller through TakeReadObjects().
  ArchiveObject* ReadObjectReference();

  // Owning object arrays of one class, as typed pointer arrays store them.
  template <class T>
  void WriteObjectArray(const std::vector<std::unique_ptr<T>>& items) {
    WriteCount(static_cast<uint32_t>(items.size()));
    for (const auto& p : items) WriteObject(p.get());
  }
  template <class T>
  void ReadObjectArray(std::vector<std::unique_ptr<T>>& items, const ArchiveClass& expected) {
    items.clear();
    // A tag takes at least two bytes.
    const uint32_t n = ReadCount(2);
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::unique_ptr<ArchiveObject> obj = ReadNewObject(expected);
      T* typed = dynamic_cast<T*>(obj.get());
      if (!typed) Fail("object of unexpected type in array of " + expected.name);
      obj.release();
      items.emplace_back(typed);
    }
  }

  // An owning object array that may name an object it holds once more at a later position (a back
  // reference). Each object is kept once, in the order of first appearance; positions receives,
  // for every stored element, the index of its object in items. A back reference to an object
  // outside the array, or null, is an error.
  template <class T>
  void ReadObjectArrayWithRepeats(std::vector<std::unique_ptr<T>>& items, std::vector<size_t>& positions,
                                  const ArchiveClass& expected) {
    items.clear();
    positions.clear();
    const uint32_t n = ReadCount(2);
    positions.reserve(n);
    std::unordered_map<const ArchiveObject*, size_t> held;
    for (uint32_t i = 0; i < n; ++i) {
      size_t index = 0;
      std::unique_ptr<ArchiveObject> obj = ReadNewOrHeldObject(expected, held, index);
      if (obj) {
        T* typed = dynamic_cast<T*>(obj.get());
        if (!typed) Fail("object of unexpected type in array of " + expected.name);
        obj.release();
        index = items.size();
        items.emplace_back(typed);
        held.emplace(typed, index);
      }
      positions.push_back(index);
    }
  }

  // The schema of the class whose object is being read (0 while no object is being read).
  uint16_t GetObjectSchema() const { return currentSchema_; }

  // Objects created by ReadObjectReference, which the caller now owns.
  std::vector<std::unique_ptr<ArchiveObject>> TakeReadObjects();

  // Throws ArchiveError with the reason and the current byte offset. A loading archive refuses
  // every later read, so nothing it numbered before the failure can be handed out.
  [[noreturn]] void Fail(const std::string& reason) const;

  // Nesting of object bodies beyond this is taken as hostile input rather than risking the stack.
  static constexpr int kMaxNesting = 1000;

 private:
  enum class RefKind { kNull, kNewObject, kBackReference };
  struct Ref {
    RefKind kind = RefKind::kNull;
    const ArchiveClass* cls = nullptr;  // kNewObject
    ArchiveObject* obj = nullptr;       // kBackReference
    size_t offset = 0;                  // where the tag starts
  };

  Archive(bool storing, std::vector<uint8_t> bytes, const ArchiveClassRegistry* registry);
  [[noreturn]] void FailAt(size_t offset, const std::string& reason) const;
  // Checks that n more bytes can be read; `what` names the item for the error.
  void Need(size_t n, const char* what) const;
  void Put(const void* data, size_t n);
  // Fields are written to a small staging block first and reach the buffer a block at a time: growing the
  // buffer field by field costs more than the bytes (a resize zero-fills, a range insert of a few bytes is a call).
  template <int N>
  void PutLE(uint64_t v) {
    if (!storing_) Fail("writing to a loading archive");
    if (kStageBytes - staged_ < N) Flush();
    for (int i = 0; i < N; ++i) stage_[staged_ + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    staged_ += N;
  }
  void Flush() const;
  // Bytes written so far, those still staged included.
  size_t StoredSize() const { return buf_.size() + staged_; }
  // Every field of a design passes here, inline: the usual case costs one test, Need explains the rest.
  template <int N>
  uint64_t Get(const char* what) {
    if (storing_ || failed_ || N > Remaining()) Need(N, what);
    const uint8_t* b = buf_.data() + pos_;
    uint64_t v = 0;
    for (int i = 0; i < N; ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
    pos_ += N;
    return v;
  }
  uint64_t ReadStringLength(bool& wide);
  uint32_t NextMapNumber(size_t offset);
  void WriteClassTag(const ArchiveClass& cls);
  Ref ReadRef(const ArchiveClass* expected);
  std::unique_ptr<ArchiveObject> ReadBody(const ArchiveClass& cls, size_t offset);
  // A new object of the class, or null with index set from held for a back reference to one of them.
  std::unique_ptr<ArchiveObject> ReadNewOrHeldObject(const ArchiveClass& expected,
                                                     const std::unordered_map<const ArchiveObject*, size_t>& held,
                                                     size_t& index);

  bool storing_;
  mutable std::vector<uint8_t> buf_;
  static constexpr size_t kStageBytes = 1024;
  mutable size_t staged_ = 0;
  mutable uint8_t stage_[kStageBytes];
  size_t pos_ = 0;
  const ArchiveClassRegistry* registry_;
  uint16_t currentSchema_ = 0;
  int depth_ = 0;
  mutable bool failed_ = false;
  // One numbering for classes and objects, from 1 in order of first appearance.
  uint32_t mapCount_ = 1;
  std::unordered_map<std::string, uint32_t> storeClasses_;         // class name -> map number
  std::unordered_map<const ArchiveObject*, uint32_t> storeObjects_;  // object -> map number
  // Map number -> class or object; entry 0 stands for null.
  struct Loaded {
    const ArchiveClass* cls = nullptr;
    ArchiveObject* obj = nullptr;
  };
  std::vector<Loaded> loadMap_;
  std::vector<std::unique_ptr<ArchiveObject>> looseObjects_;
};
