#pragma once
// The netlist importer: brings a schematic editor's netlist into the open design, either building
// the design from it (a design without components) or forward-annotating it, with a log file next
// to the netlist. The same object answers the pin-net report's question of the schematic's net
// names. One object per import or report; its caller makes it, calls one entry and deletes it.
//
// Source files by concern: ImportNetlist.cpp (object, format detection, log, readers),
// ImportNetlistForward.cpp (forward annotation), ImportNetlistRun.cpp (the import run),
// ImportNetlistReport.cpp (schematic net names for the pin-net report).
//
// The log goes next to the netlist; when that folder may not be written, to the user's data
// folder, named after the design too, so that designs built from one netlist
// keep their own logs. The log's name is fixed, so that it is found; a log already there under
// that name moves to the first free numbered name (NAME.1.TXT, NAME.2.TXT, ...) rather than being
// overwritten: the plain name holds the newest run, the numbers count the older ones in order.
//
// The netlist read is the file the path names; its component list (".CMP" or ".PLC") is that path
// with the extension of its file name replaced, so dots in folder or file names never cut it.
// Files are found by name without regard to letter case; paths keep their spelling.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CKyraxDoc;
class CComponentArray;
class CShapeLibArray;
class NetlistFile;
namespace netlist_syntax {
struct ComponentRecord;
}

class CImportNetlist {
 public:
  static constexpr int kErrShapeMissing = 1;
  static constexpr int kErrPinFailed = 2;
  // A bracketed net whose ")" never came: the file may be cut short.
  static constexpr int kErrNetNotClosed = 4;
  // Where new components are placed: x 0, y minus 0.1 inch.
  static constexpr int kNewCompX = 0;
  static constexpr int kNewCompY = -254000;
  // A pin list file keeps at most this many pin names.
  static constexpr size_t kMaxPinNames = 100000;
  // The design numbers its components in 16 bits.
  static constexpr int kMaxComponents = 65535;

  // The shape libraries of the program, consulted for shapes the design's cache lacks; may be null.
  explicit CImportNetlist(const CShapeLibArray* libraries = nullptr);
  ~CImportNetlist();
  CImportNetlist(const CImportNetlist&) = delete;
  CImportNetlist& operator=(const CImportNetlist&) = delete;

  // --- The run ---
  // Builds or forward-annotates the design from the netlist at path; see the run's file. True
  // when the netlist was read to its end and something of it fitted: all that fits went in, as
  // one undo step, and a summary box names what did not. False when nothing was loaded (the file
  // missing or cut short, or nothing of it fits): the design, its netlist link and its undo and
  // redo steps are then as they were before the call.
  bool Load(CKyraxDoc* doc, const std::string& path);
  // The user's data folder: the log goes to its "Logs" folder when the netlist's folder may not be
  // written. Empty (the default): nowhere else.
  void SetUserDataFolder(const std::string& folder) { m_strLogFallback = folder.empty() ? folder : folder + "/Logs"; }
  const std::string& GetLogPath() const { return m_strLogPath; }
  // What of the last run did not fit the design, each with its reason, in file order: parts left
  // out ("X1: footprint NOSUCH in no library") and pins without their net ("R9-1: no part R9").
  const std::vector<std::string>& GetMisfitParts() const { return m_aMisfitParts; }
  const std::vector<std::string>& GetMisfitPins() const { return m_aMisfitPins; }
  // Nets left out with their pins, named as written, for a name the design cannot take ("板: ...").
  const std::vector<std::string>& GetMisfitNets() const { return m_aMisfitNets; }
  // What the last forward annotation changed. Nets are never deleted by it: a net that lost all its
  // pins stays, and so does any copper on it, which no pin then joins; a renamed net comes back as
  // a new net beside the old one. Those with copper are named apart ("VCC: 2 track segments, 1
  // via"), with the way to move their copper.
  struct Changes {
    std::vector<std::string> partsAdded, partsDeleted;  // references
    std::vector<std::string> netsAdded, netsEmptied;    // names; emptied: lost all pins, no copper
    std::vector<std::string> stranded;                  // lost all pins, copper on them
    bool strandedPlanes = false;                        // a plane among that copper
    // Parts given another footprint: "U4: DIP-8 to DIP-14", with what its new pads meet ("its pads 9, 10 touch
    // tracks or vias of VCC, GND"; "it reaches past the board's edge").
    std::vector<std::string> shapesChanged;
    bool shapeTrouble = false;  // one of them meets copper of other nets or left the board
    bool Any() const {
      return !partsAdded.empty() || !partsDeleted.empty() || !netsAdded.empty() || !netsEmptied.empty() ||
             !stranded.empty() || !shapesChanged.empty();
    }
  };
  const Changes& GetChanges() const { return m_changes; }

  // --- Format ---
  // The format code (0 when the ".NET" file is missing, with a message) of the netlist of path.
  int DetectFormat(const std::string& path);
  int GetFormat() const { return m_nFormat; }
  const std::string& GetFormatName() const { return m_strFormat; }
  int GetErrorFlags() const { return m_nErrorFlags; }

  // --- Readers (a design built from a netlist) ---
  bool LoadComponentList(const std::string& path);
  bool LoadNetlist(const std::string& path);
  // A part's shape: its index in the design's cache, found there or copied in from the libraries.
  struct PartShape {
    std::optional<int> index;  // none when no library has the shape or its copy was refused
    bool copyRefused = false;  // a library has it, but its copy was refused (and said, once per import)
    // Why a part of the netlist has no shape of that name, for its misfit line.
    std::string Missing(const std::string& shape) const;
  };
  PartShape FindOrCopyShape(const std::string& name);
  // The pin whose name line k of the component's pin list file holds; 1 when none does.
  int PinNumberFromName(const std::string& reference, const std::string& pin);

  // --- Forward annotation ---
  bool ForwardAnnotateComponents(const std::string& path);
  bool ForwardAnnotateNets(const std::string& path);

  // --- Pin-net report ---
  // Appends "," + the schematic's net name to each "reference,pin,net" line the netlist names.
  bool AddSchNetNames(CKyraxDoc* doc, const std::string& path, std::vector<std::string>* list);
  static void AddNetNameToList(const std::string& net, const std::string& reference, const std::string& pin,
                               std::vector<std::string>* list);

  // --- Log (entries also go to the document's message lines) ---
  void LogHeader(const std::string& text);
  void LogItem(const std::string& text);

  // The parts the last run added lie within this box (board units); false when it added none.
  bool GetNewPartsBox(int& left, int& top, int& right, int& bottom) const;

  // For tests and callers: the document the run works on.
  void SetDocument(CKyraxDoc* doc) { m_pDoc = doc; }

 private:
  friend class NetAssigner;
  // Opens the log named name next to the netlist, else in the fallback folder (header lines to the
  // log only); false, with a message naming the paths, when it cannot be created.
  bool OpenLog(const std::string& folder, const std::string& name, const char* title, const std::string& designTitle);
  void CloseLog();
  // Text mode: each "\n" is written as CR LF.
  void WriteLog(const std::string& text);
  void SetFormat(int code);
  // Why an import read to its end failed, from the error flags and counts.
  std::string FailureText() const;
  // The log, the bottom pane and the boxes are UTF-8 throughout: a text of the design (Windows-1252) as
  // they show it; a component record by its fields, or by its reference when it was refused.
  static std::string Shown(const std::string& designText);
  static std::string Shown(const netlist_syntax::ComponentRecord& rec);
  // A part of the component list or a pin of the netlist that did not fit, with its reason (UTF-8).
  void PartMisfit(const std::string& reference, const std::string& why);
  void PartMisfit(const netlist_syntax::ComponentRecord& rec, const std::string& why);
  void PinMisfit(const std::string& reference, const std::string& pinText, int pin, int component);
  bool HasMisfits() const {
    return !m_aMisfitParts.empty() || !m_aMisfitPins.empty() || !m_aMisfitNets.empty() || m_nErrorFlags != 0;
  }
  // The misfits, for the log (all) and the summary box (the first few of each kind).
  void LogMisfits();
  std::string MisfitText(size_t shown) const;
  // The nets (by index) that had pins before the annotation and have none now go to the changes;
  // then the changes go to the log, and the summary box's part of them.
  void FindNetsThatLostTheirPins(const std::vector<bool>& hadPins);
  // The parts given another footprint, each with what its new pads meet, go to the changes.
  void CheckReplacedShapes();
  void LogChanges();
  std::string ChangesText(size_t shown) const;
  // The component list of the netlist at path in the current format, found without regard to
  // letter case; kind becomes "NET", "CMP" or "PLC".
  std::string ComponentListPath(const std::string& path, std::string& kind) const;
  // Runs the net reader of the format over the open file and assigns the pins.
  bool ReadAndAssignNets(NetlistFile& file);

  CKyraxDoc* m_pDoc = nullptr;
  const CShapeLibArray* m_pLibraries = nullptr;
  int m_nErrorFlags = 0;
  int m_nPinErrors = 0;      // pins that got no net
  int m_nShapesMissing = 0;  // components of the netlist left out for want of their shape
  int m_nFitted = 0;         // parts placed or matched and pins that got their net
  std::vector<std::string> m_aMisfitParts;
  std::vector<std::string> m_aMisfitPins;
  std::vector<std::string> m_aMisfitNets;
  std::set<std::string> m_leftOut;        // upper-cased references of the parts left out
  std::set<std::string> m_refusedShapes;  // shapes whose copy was refused: not tried (and said) again
  Changes m_changes;
  // New parts go above the board's top edge, from its left edge on, in steps of 0.1 inch as a single part would,
  // but side by side in rows as wide as the board, each row above the last, and above any part already lying
  // above the board (an earlier import's): none lies on another.
  void StartNewPartRows();
  void PlaceNewPart(CComponentArray& comps, int n);
  struct NewPartRows {
    int64_t width = 0;     // a row ends past this
    int64_t x = 0;         // the next part's left edge at least
    int64_t bottom = 0;    // the row's parts' bottom edge at most
    int64_t rowTop = 0;    // the highest top edge in the row
    bool rowEmpty = true;
    bool any = false;      // the box below holds the parts placed
    int64_t left = 0, top = 0, right = 0, bottomMost = 0;
  } m_rows;

  // A part given another footprint by this annotation; whether it lay wholly on the board before.
  struct Replaced {
    std::string reference, from, to;
    bool wasOnBoard = false;
  };
  std::vector<Replaced> m_replaced;
  int m_nFormat = 0;
  std::string m_strFormat;
  std::vector<std::string> m_aPinNames;  // lines of the last pin list file read
  // The log's text, written through the safe write when the log opens and again when it closes.
  std::string m_logText;
  bool m_bLogOpen = false;
  std::string m_strLogPath;
  std::string m_strLogFallback;
  std::string m_strLogNote;  // why the log is not next to the netlist; empty when it is
};
