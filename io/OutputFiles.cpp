#include "io/OutputFiles.h"

#include <charconv>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

std::string SafeFileNamePart(std::string_view name) {
  std::string s;
  s.reserve(name.size());
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') {
      s += '_';
    } else {
      s += ch;
    }
  }
  // No "..": a run of dots becomes one.
  std::string out;
  for (char ch : s) {
    if (ch == '.' && !out.empty() && out.back() == '.') continue;
    out += ch;
  }
  if (out == ".") out = "_";
  return out;
}

std::string OutputFileName(std::string_view name) { return MakeUpperUtf8(SafeFileNamePart(name)); }

std::string GerberSafeText(std::string_view text) {
  std::string s = SafeFileNamePart(text);
  for (char& c : s)
    if (c == '*' || c == '%') c = '_';
  return s;
}

std::string ResolveOutputFolder(const std::string& directory, const std::string& defaultFolder,
                                const PathName& designPath) {
  // A drive path ("A:\", the old default) names no folder here: such a job writes where an
  // empty one does.
  const bool drive = directory.size() >= 2 && directory[1] == ':' &&
                     ((directory[0] >= 'A' && directory[0] <= 'Z') || (directory[0] >= 'a' && directory[0] <= 'z'));
  // The Directory is kept in the design as design text; it names a folder through the one crossing.
  const std::string dir = CDir::NativePath(directory.empty() || drive ? PathName::FromDesktop(defaultFolder)
                                                                      : PathName::FromDesignText(directory))
                              .Bytes();
  if (!dir.empty() && dir[0] == '/') return dir;
  const std::string design = CDir::NativePath(designPath).Bytes();
  const size_t slash = design.rfind('/');
  if (slash == std::string::npos) return {};
  return design.substr(0, slash + 1) + dir;
}

std::string JobOutputFolder(const std::string& directory, const std::string& defaultFolder,
                            const PathName& designPath, std::string& error) {
  std::string folder = ResolveOutputFolder(directory, defaultFolder, designPath);
  if (!folder.empty()) return folder;
  // A folder under the design's needs the design to be somewhere.
  if (designPath.empty())
    error = "The design has not been saved yet: save it first, its files go into a folder beside it.";
  else
    error = LoadResString(621) + Cp1252ToUtf8(directory);
  return folder;
}

PathName RecordTitle(const PathName& designPath, std::string_view recordName) {
  std::string title = CDir::GetFileTitle(designPath).Bytes();
  const size_t a = title.find_first_not_of(" \t\r\n");
  title = a == std::string::npos ? std::string() : title.substr(a, title.find_last_not_of(" \t\r\n") - a + 1);
  // The record's name crosses into the file name here, once.
  title += "_" + PathName::FromDesignText(recordName).Bytes();
  return PathName::FromDesktop(MakeUpperUtf8(title));
}

std::string EncodeTextFile(std::string_view designText, TextFileEncoding encoding) {
  return encoding == TextFileEncoding::kUtf8 ? Cp1252ToUtf8(designText) : std::string(designText);
}

namespace {

// v * scale (a power of ten up to 10^6) rounded as the C library prints v with that many decimals:
// to the nearest, a tie to even, from the exact binary value of v (0 <= v < 2^53).
uint64_t ScaledAsPrinted(double v, uint32_t scale) {
  if (v == 0) return 0;
  int e = 0;
  const double f = std::frexp(v, &e);  // v = f * 2^e, 0.5 <= f < 1
  const auto mantissa = static_cast<uint64_t>(std::ldexp(f, 53));
  const int shift = 53 - e;  // v = mantissa / 2^shift
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
  if (shift <= 0) return static_cast<uint64_t>(scaled << -shift);
  if (shift >= 127) return 0;  // far below half a step
  const unsigned __int128 one = 1;
  const unsigned __int128 whole = scaled >> shift;
  const unsigned __int128 rest = scaled - (whole << shift);
  const unsigned __int128 half = one << (shift - 1);
  uint64_t n = static_cast<uint64_t>(whole);
  if (rest > half || (rest == half && (n & 1) != 0)) ++n;
  return n;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <int kDecimals>
char* WriteInchDigitsOf(char* at, int units) {
  constexpr uint32_t kScale = kDecimals == 1 ? 10 : kDecimals == 2 ? 100 : kDecimals == 3 ? 1000
                              : kDecimals == 4 ? 10000 : kDecimals == 5 ? 100000 : 1000000;
  // One step of the last digit in units: 1/1000000 of 100 inches is 254 units.
  constexpr uint32_t kStep = 254000000u / kScale;
  const uint32_t size = units < 0 ? 0u - static_cast<uint32_t>(units) : static_cast<uint32_t>(units);
  uint32_t n = size / kStep;
  const uint32_t rest = size % kStep;
  // Away from a tie the printed double can only round the way the exact quotient does (it is
  // off by far less than the quotient's distance to the tie); a tie goes by the double.
  if (rest * 2 == kStep) {
    const double v = UnitsToInch(units) * 0.01;
    n = static_cast<uint32_t>(ScaledAsPrinted(v < 0 ? -v : v, kScale));
  } else if (rest * 2 > kStep) {
    ++n;
  }
  if (units < 0) *at++ = '-';
  if (n >= kScale) {
    char whole[10];
    char* p = whole + sizeof whole;
    for (uint32_t w = n / kScale; w != 0; w /= 10) *--p = static_cast<char>('0' + w % 10);
    const size_t count = static_cast<size_t>(whole + sizeof whole - p);
    std::memcpy(at, p, count);
    at += count;
    n %= kScale;
  }
  char* const end = at + kDecimals;
  char* p = end;
  for (int i = 0; i < kDecimals / 2; ++i) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (kDecimals % 2 != 0) *--p = static_cast<char>('0' + n);
  return end;
}

}  // namespace

char* WriteInchDigits(char* at, int units, int decimals) {
  switch (decimals) {
    case 1: return WriteInchDigitsOf<1>(at, units);
    case 2: return WriteInchDigitsOf<2>(at, units);
    case 3: return WriteInchDigitsOf<3>(at, units);
    case 4: return WriteInchDigitsOf<4>(at, units);
    case 5: return WriteInchDigitsOf<5>(at, units);
    default: return WriteInchDigitsOf<6>(at, units);
  }
}

std::string FormatInchDigits(int units, int decimals) {
  char buf[kInchDigitsMax];
  return std::string(buf, WriteInchDigits(buf, units, decimals));
}

std::string FormatFixed(double v, int decimals, int width) {
  char buf[400];  // the longest double in fixed notation with up to 6 decimals
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  if (text.size() < static_cast<size_t>(width)) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

// Through a temporary beside the file: a write that fails (a full disk) leaves the file that was
// there as it was, or none, never an empty or cut one. In a folder that takes no new file an existing
// file is written in place instead (its room reserved first; an error midway may leave it cut).
// Without a batch the file is in place at once.
bool WriteBytes(const std::string& path, std::string_view bytes, std::string* error, AtomicFileBatch* batch) {
  std::string reason;
  const bool ok =
      batch ? batch->Write(path, bytes, nullptr, &reason) : WriteFileAtomicallyOrInPlace(path, bytes, nullptr, &reason);
  if (!ok && error) *error = LoadResString(621) + path + " (" + reason + ")";
  return ok;
}

bool MakeFolderOf(const std::string& path, std::string* error) {
  const std::string folder = fs::path(path).parent_path().string();
  std::string reason;
  if (folder.empty() || MakeOutputFolder(folder, &reason)) return true;
  if (error) *error = LoadResString(621) + path + " (" + reason + ")";
  return false;
}

}  // namespace

bool MakeOutputFolder(const std::string& folder, std::string* reason) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  // The nearest folder that is there decides, as root would not: its owner may have protected it.
  fs::path made = fs::path(folder);
  fs::path above = made.parent_path();
  while (!above.empty() && !fs::exists(above, ec) && above != above.parent_path()) {
    made = above;
    above = above.parent_path();
  }
  if (fs::is_directory(above, ec) && FolderIsReadOnly(made.string())) {
    if (reason) *reason = "the folder \"" + above.string() + "\" is not writable, so \"" + folder + "\" cannot be made";
    return false;
  }
  fs::create_directories(folder, ec);
  if (fs::is_directory(folder, ec)) return true;
  if (reason) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    *reason = "the folder \"" + folder + "\" cannot be made: " + ec.message();
  }
  return false;
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string* error, AtomicFileBatch* batch) {
  return WriteBytes(path, ToCrLf(text), error, batch);
}

bool WriteOutputFile(const std::string& path, std::string_view text, std::string* error, AtomicFileBatch* batch) {
  return MakeFolderOf(path, error) && WriteTextFile(path, text, error, batch);
}

bool WriteOutputBytes(const std::string& path, std::string_view bytes, std::string* error, AtomicFileBatch* batch) {
  return MakeFolderOf(path, error) && WriteBytes(path, bytes, error, batch);
}
