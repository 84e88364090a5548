#pragma once
// The five netlist syntaxes, apart from what a record does to a design: the format vote, the
// component records and the net sections as a stream of net headers and pin items. The importer
// and the pin-net report both read through here, so the two can never disagree on a file.
#include <optional>
#include <string>

class NetlistFile;

namespace netlist_syntax {

enum Format : int { kNone = 0, kCalay = 1, kMentor = 2, kMultiSim = 3, kProtel = 4, kTango = 5 };

// "Calay" ... "Tango" for 1 to 5; empty otherwise.
const char* FormatName(int format);

// The format code that the content votes for (the file must be open at its start). `voted` tells
// whether any line looked like a netlist of some format; without one the code is Calay all the same.
int DetectFormat(NetlistFile& file, bool* voted = nullptr);

struct ComponentRecord {
  std::string type, reference, shape;
  // Why the design cannot take the record, naming the field as written (UTF-8); empty when it can.
  std::string refused;
  // The reference itself could not be taken: it stays as written.
  bool referenceAsWritten = false;
};
// The next record of a component list in that format; false at the end (or for an unknown
// format). Each text is read as DesignText reads it, its trailing white space removed; reference
// and shape are upper-cased. A text the design's code page cannot hold stays as written and the
// record says why in `refused`. Fixed columns count characters, so a UTF-8 letter takes one.
bool ReadComponentRecord(NetlistFile& file, int format, ComponentRecord& rec);

// What the net readers hand on, in file order.
class NetSink {
 public:
  virtual ~NetSink() = default;
  // A net header with its name as written (trailing white space already removed).
  virtual void OnNet(const std::string& name) = 0;
  virtual void OnPin(const std::string& reference, const std::string& pin) = 0;
  // The file ended inside a bracketed net (Protel, Tango): its ")" is missing, so the file may
  // have been cut short. name is the net's name as written, empty when even that is missing.
  virtual void OnUnclosedNet(const std::string& /*name*/) {}
  // A net whose name the design cannot take (see DesignText), with the name as written and why;
  // its pins are not handed on.
  virtual void OnRefusedNet(const std::string& /*written*/, const std::string& /*why*/) {}
  // A pin whose part reference or pin name the design cannot take, both as written, and why.
  virtual void OnRefusedPin(const std::string& /*reference*/, const std::string& /*pin*/, const std::string& /*why*/) {}
};

// A text of the netlist (a net name, a part's reference, value or footprint, a pin) as the design keeps it,
// in its code page Windows-1252: read as UTF-8 where it is valid UTF-8 and as Windows-1252 otherwise, and
// upper-cased letter by letter when `upper`. Nothing when a character of it has no place in Windows-1252.
// `utf8` tells how it was read.
std::optional<std::string> DesignText(const std::string& written, bool upper, bool* utf8 = nullptr);
// Why DesignText gives nothing, for the lists of what was left out.
inline constexpr const char* kNoPlaceInCodePage =
    "a character of it has no place in the design's code page (Windows-1252)";
// A text as written, in UTF-8 for the log and the boxes: read the way DesignText reads it.
std::string WrittenAsUtf8(const std::string& written);

// The name a net gets: net 0 is the design's copper without net, so a net named "0" is renamed
// "NET00000" after a warning box (one per header).
std::string NetNameFor(const std::string& written);

// Reads the net sections from the file's current position to its end; false for an unknown
// format (nothing read). Every net name, part reference and pin reaches the sink as DesignText gives
// it (upper-cased for Calay, Mentor and MultiSim, as those read their lines); a name it cannot give,
// or one that a name read in the other code page already became, is refused through OnRefusedNet: two
// names are never made one net by their reading. A pin it cannot give goes to OnRefusedPin.
bool ReadNets(NetlistFile& file, int format, NetSink& sink);

}  // namespace netlist_syntax
