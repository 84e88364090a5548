#include "io/netlist/NetlistSyntax.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "io/netlist/NetlistText.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace netlist_syntax {

namespace {

constexpr size_t npos = std::string::npos;
constexpr int kDetectLines = 200;
constexpr unsigned kIdsNet0Reserved = 623;  // "Warning! NET 0 is Reserved by Kyrax. Changed to NET00000"

// The first ch of the line stands at position pos or later.
bool AtOrAfter(const std::string& s, char ch, size_t pos) {
  const size_t at = s.find(ch);
  return at != npos && at >= pos;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The line upper-cased for its keywords and delimiters. A UTF-8 line has its ASCII letters upper-cased alone:
// upper-casing its bytes as Windows-1252 would change the bytes of a UTF-8 letter ("\xE6" of a CJK letter
// becomes "\xC6"); its other letters are upper-cased once read (DesignText).
std::string UpperLine(const std::string& raw) {
  if (!IsUtf8(raw)) return MakeUpper1252(raw);
  std::string line = raw;
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return line;
}

// The byte where character `column` of the line begins: a UTF-8 letter is one column, as its writer
// counted it; a line that is no UTF-8 has a character per byte.
size_t ColumnByte(const std::string& line, bool utf8, size_t column) {
  if (!utf8) return std::min(column, line.size());
  size_t at = 0;
  for (size_t chars = 0; at < line.size(); ++at) {
    if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) continue;
    if (chars++ == column) return at;
  }
  return line.size();
}

// Columns first .. first + count - 1, as far as the line reaches.
std::string Columns(const std::string& line, size_t first, size_t count) {
  const bool utf8 = IsUtf8(line);
  const size_t from = ColumnByte(line, utf8, first);
  return line.substr(from, ColumnByte(line, utf8, first + count) - from);
}

// The text before the first blank; the rest from that blank on. Real Calay files put a tab
// after the net name, so a tab ends it too.
void SplitAtBlank(const std::string& s, std::string& head, std::string& rest) {
  const size_t blank = s.find_first_of(" \t");
  if (blank == npos) {
    head.clear();
    rest.clear();
    return;
  }
  head = s.substr(0, blank);
  rest = s.substr(blank);
}

void ReadCalay(NetlistFile& file, NetSink& sink) {
  std::string raw, line;
  while (file.ReadLine(raw)) {
    // Upper-casing keeps every byte in its place: the name is taken from the line as written, where
    // it still reads as the text it is.
    line = UpperLine(raw);
    if (!line.empty() && line[0] == '/') {
      std::string name, rest;
      SplitAtBlank(raw.substr(1), name, rest);
      sink.OnNet(TrimRight(name));
      // The pins after the name are read upper-cased, as the lines after it are; the bytes stand in one place.
      line = TrimLeft(line.substr(line.size() - rest.size()));
    }
    while (line.find(')') != npos) {
      line = TrimLeft(line);
      const size_t open = line.find('(');
      const std::string reference = line.substr(0, open);
      if (open != npos) line.erase(0, open + 1);
      const size_t close = line.find(')');
      std::string pin;
      if (close == npos) {  // the ")" stood before the "(": nothing left to read on this line
        pin = line;
        line.clear();
      } else {
        pin = line.substr(0, close);
        line.erase(0, close + 1);
      }
      line = TrimLeft(line);
      sink.OnPin(reference, pin);
    }
  }
}

void ReadMentor(NetlistFile& file, NetSink& sink) {
  std::string raw, line;
  while (file.ReadLine(raw)) {
    line = UpperLine(raw);
    if (!StartsWith(line, "NET ")) continue;
    const size_t first = line.find('\'');
    const size_t last = line.rfind('\'');
    if (first == npos || first < 4 || last <= first) continue;
    sink.OnNet(TrimRight(raw.substr(first + 1, last - first - 1)));
    std::string rest = TrimLeft(line.substr(last + 1));
    while (AtOrAfter(rest, '-', 1)) {
      rest = TrimLeft(rest);
      const size_t dash = rest.find('-');
      const std::string reference = rest.substr(0, dash);
      rest.erase(0, dash + 1);
      std::string pin;
      if (rest.find('-') == npos) {
        pin = rest;
        rest.clear();
      } else {
        const size_t blank = rest.find_first_of(" \t");
        pin = rest.substr(0, blank);
        rest = blank == npos ? std::string() : rest.substr(blank + 1);
      }
      sink.OnPin(reference, pin);
      rest = TrimLeft(rest);
    }
  }
}

void ReadMultiSim(NetlistFile& file, NetSink& sink) {
  std::string raw, line;
  while (file.ReadLine(raw)) {
    line = UpperLine(raw);
    if (!line.empty() && line[0] == '*') {
      std::string name, rest;
      SplitAtBlank(raw.size() > 2 ? raw.substr(2) : std::string(), name, rest);
      sink.OnNet(TrimRight(name));
      file.ReadLine(line);  // the pins, as written
      line = TrimRight(line);
    }
    while (AtOrAfter(line, '-', 2) && AtOrAfter(line, ',', 2)) {
      line = TrimLeft(line);
      const size_t dash = line.find('-');
      const std::string reference = line.substr(0, dash);
      if (dash != npos) line.erase(0, dash + 1);
      const size_t comma = line.find(',');
      const std::string pin = line.substr(0, comma);
      line = comma == npos ? std::string() : line.substr(comma + 1);
      line = TrimLeft(line);
      sink.OnPin(reference, pin);
    }
  }
}

void ReadProtel(NetlistFile& file, NetSink& sink) {
  std::string line;
  for (;;) {
    bool open = false;
    while (file.ReadLine(line)) {
      if (MakeUpper1252(line) == "(") {
        open = true;
        break;
      }
    }
    if (!open) return;
    if (!file.ReadLine(line)) {
      sink.OnUnclosedNet(std::string());
      return;
    }
    const std::string name = TrimRight(line);
    sink.OnNet(name);
    bool closed = false;
    while (file.ReadLine(line)) {
      const std::string item = Trim(line);
      if (item == ")") {
        closed = true;
        break;
      }
      const size_t dash = item.find('-');
      if (dash == npos) {
        sink.OnPin(std::string(), item);
      } else {
        sink.OnPin(item.substr(0, dash), item.substr(dash + 1));
      }
    }
    if (!closed) {
      sink.OnUnclosedNet(name);
      return;
    }
  }
}

// The lines up to and including one that is exactly "["; false when the file ends first.
bool SkipToBracket(NetlistFile& file) {
  std::string line;
  while (file.ReadLine(line)) {
    if (line == "[") return true;
  }
  return false;
}

// Between a format's reader and the sink: each net name becomes the design's, or its net is refused
// with its pins. A name the design already took in from the other code page's reading is refused too:
// "\xC3\xBC" read as UTF-8 and "\xFC" read as Windows-1252 are both "\xFC" to the design.
class DesignNames : public NetSink {
 public:
  DesignNames(NetSink& sink, bool upper) : m_sink(sink), m_upper(upper) {}
  void OnNet(const std::string& written) override {
    bool utf8 = false;
    const std::optional<std::string> name = DesignText(written, m_upper, &utf8);
    m_refused = !name;
    if (m_refused) {
      m_sink.OnRefusedNet(written, kNoPlaceInCodePage);
      return;
    }
    if (IsAscii(*name)) {
      m_sink.OnNet(*name);
      return;
    }
    // Letter case is no difference here: the design takes "ü" and "Ü" for one net either way.
    const auto [at, added] = m_readings.emplace(MakeUpper1252(*name), utf8);
    if (!added && at->second != utf8) {
      m_refused = true;
      m_sink.OnRefusedNet(written, utf8 ? "read as UTF-8 it is a name read as Windows-1252 elsewhere in the file"
                                        : "read as Windows-1252 it is a name read as UTF-8 elsewhere in the file");
      return;
    }
    m_sink.OnNet(*name);
  }
  void OnPin(const std::string& reference, const std::string& pin) override {
    if (m_refused) return;
    const std::optional<std::string> ref = DesignText(reference, m_upper);
    const std::optional<std::string> name = DesignText(pin, m_upper);
    if (ref && name) {
      m_sink.OnPin(*ref, *name);
    } else {
      m_sink.OnRefusedPin(reference, pin, kNoPlaceInCodePage);
    }
  }
  void OnUnclosedNet(const std::string& name) override { m_sink.OnUnclosedNet(name); }

 private:
  static bool IsAscii(const std::string& s) {
    for (const char c : s)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  }

  NetSink& m_sink;
  bool m_upper;
  bool m_refused = false;
  std::map<std::string, bool> m_readings;  // non-ASCII design names, upper-cased: read as UTF-8
};

}  // namespace

std::string WrittenAsUtf8(const std::string& written) { return IsUtf8(written) ? written : Cp1252ToUtf8(written); }

std::optional<std::string> DesignText(const std::string& written, bool upper, bool* utf8) {
  const bool asUtf8 = IsUtf8(written);
  if (utf8) *utf8 = asUtf8;
  std::string name = written;
  if (asUtf8) {
    name = Utf8ToCp1252(written);
    // A character the code page lacks comes back as another one.
    if (Cp1252ToUtf8(name) != written) return std::nullopt;
  }
  return upper ? MakeUpper1252(name) : name;
}

const char* FormatName(int format) {
  static constexpr std::array<const char*, 6> kNames = {"", "Calay", "Mentor", "MultiSim", "Protel 2.0", "Tango"};
  return format >= 0 && format <= 5 ? kNames[static_cast<size_t>(format)] : "";
}

int DetectFormat(NetlistFile& file, bool* voted) {
  if (voted) *voted = true;
  std::array<int, 6> votes{};
  std::string line;
  int examined = 0;
  while (examined < kDetectLines && file.ReadLine(line)) {
    line = TrimRight(line);
    if (line.empty()) continue;
    ++examined;
    int vote = 0;
    if (line[0] == '/') {
      const size_t open = line.find('(', 1);
      if (open != npos && line.find(')', open + 1) != npos) vote = kCalay;
    } else if (StartsWith(line, "NET ")) {
      const size_t first = line.find('\'');
      if (first != npos && first >= 3 && line.rfind('\'') > first) vote = kMentor;
    } else if (line == "[" || line == "]" || line == "(" || line == ")") {
      vote = kTango;
    } else if (line.find("PROTEL NETLIST 2.0") != npos) {
      return kProtel;
    } else if (line.find("multiSIM") != npos) {
      return kMultiSim;
    }
    ++votes[static_cast<size_t>(vote)];
  }
  if (voted) *voted = votes[kNone] < examined;
  int best = kCalay;
  for (int code = kCalay + 1; code <= kTango; ++code) {
    if (votes[static_cast<size_t>(code)] > votes[static_cast<size_t>(best)]) best = code;
  }
  return best;
}

bool ReadComponentRecord(NetlistFile& file, int format, ComponentRecord& rec) {
  rec = {};
  std::string line;
  switch (format) {
    case kCalay:
      if (!file.ReadLine(line)) return false;
      rec.type = Columns(line, 0, 20);
      rec.reference = Columns(line, 20, 20);
      rec.shape = Columns(line, 40, 20);
      break;
    case kMentor:
      for (;;) {
        if (!file.ReadLine(line)) return false;
        if (!line.empty() && line[0] == '#') continue;
        if (Columns(line, 20, 4) == "PART") break;
      }
      rec.reference = Columns(line, 0, 20);
      rec.type = Columns(line, 25, 20);
      rec.shape = Columns(line, 45, 20);
      break;
    case kMultiSim:
      for (;;) {
        if (!file.ReadLine(line)) return false;
        if (AtOrAfter(line, ',', 1) && AtOrAfter(line, ';', 1)) break;
      }
      {
        const size_t c1 = line.find(',');
        const size_t c2 = line.find(',', c1 + 1);
        rec.reference = line.substr(0, c1);
        rec.type = line.substr(c1 + 1, c2 == npos ? npos : c2 - c1 - 1);
        if (c2 != npos) {
          const size_t c3 = line.find(',', c2 + 1);
          if (c3 != npos) rec.shape = line.substr(c2 + 1, c3 - c2 - 1);
        }
      }
      break;
    case kProtel: {
      if (!SkipToBracket(file)) return false;
      std::array<std::string, 6> lines;
      for (std::string& l : lines) file.ReadLine(l);  // past the end they stay empty
      rec.reference = lines[1];
      rec.shape = lines[3];
      rec.type = lines[5];
      break;
    }
    case kTango: {
      if (!SkipToBracket(file)) return false;
      file.ReadLine(rec.reference);
      file.ReadLine(rec.shape);
      file.ReadLine(rec.type);
      break;
    }
    default:
      return false;
  }
  // Reference first: a record refused names the first field the design cannot hold.
  const auto take = [&rec](std::string& field, bool upper, const char* what) {
    field = TrimRight(field);
    if (const std::optional<std::string> text = DesignText(field, upper)) {
      field = *text;
    } else if (rec.refused.empty()) {
      rec.refused = std::string(what) + " " + WrittenAsUtf8(field) + ": " + kNoPlaceInCodePage;
    }
  };
  take(rec.reference, true, "reference");
  rec.referenceAsWritten = !rec.refused.empty();
  take(rec.type, false, "value");
  take(rec.shape, true, "footprint");
  return true;
}

std::string NetNameFor(const std::string& written) {
  if (written != "0") return written;
  Shell::Get().MessageBox(LoadResString(kIdsNet0Reserved), LoadResString(kIdsAppTitle), MB_OK);
  return "NET00000";
}

bool ReadNets(NetlistFile& file, int format, NetSink& sink) {
  // Calay, Mentor and MultiSim read their lines upper-cased; Protel and Tango keep names as written.
  DesignNames names(sink, format == kCalay || format == kMentor || format == kMultiSim);
  switch (format) {
    case kCalay: ReadCalay(file, names); return true;
    case kMentor: ReadMentor(file, names); return true;
    case kMultiSim: ReadMultiSim(file, names); return true;
    case kProtel:
    case kTango: ReadProtel(file, names); return true;
    default: return false;
  }
}

}  // namespace netlist_syntax
