// The design file: a header of document settings and a body in which every collection stores
// itself, written in the newest form and read in every form from 8032 on; the net-group block of
// the design comment; the padstack check of the design's own library.
//
// Reading never works on the open design: the collections are read into a fresh design state that
// takes the place of the open one, and the open one comes back unless the whole file was read and
// checked. What the collections repair or report while that happens is shown in one message at the
// end, and not at all when the file is refused.
//
// Writing never changes the design in memory: what the file form asks of the data (names of
// planes, the library's marker padstack, rounded pen widths) is done on what is written.
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/BoardLayers.h"
#include "core/DesignVersions.h"
#include "core/GridArr.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/PrinterQuery.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/Archive.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Versions from which the layout changes.
// The framework's 64-bit time form starts with this marker; any other value is the 32-bit time.
constexpr uint32_t kTimeMarker = 0x8000000A;

constexpr unsigned kSelNonElectrical = 0x10000000;
constexpr unsigned kSelElectrical = 0x20000000;
constexpr uint32_t kCompFromTemplate = 0x800000;
constexpr int kDrawModeOpaque = 13;
// The grid the idle tool snaps to, the default grid.
constexpr int kIdleToolGrid = 0;
constexpr int kDrawModeMerge = 15;
constexpr int kMinZoom = 10;
// Board and offset lengths beyond 10 m cannot come from a design; board + offset must stay an int.
constexpr int kMaxLength = 1000000000;
constexpr int kMaxPinFontSize = 1000;
constexpr int kMaxPinInfoMode = 6;
constexpr int kMaxUnits = 2;
// Lines of the repair message beyond which the rest is only counted.
constexpr size_t kMaxMessageLines = 30;

const char* const kNetGroupOpen = "<NetGroupInfo>";
const char* const kNetGroupClose = "</NetGroupInfo>";

// Jobs are stored without asking printers; a document made without printers knows none.
class NoPrinters : public IPrinterQuery {
 public:
  bool PrinterExists(const std::string&) override { return false; }
  std::string DefaultPrinterName() override { return {}; }
};

// Holds back the plain messages of the collections while a design is read: they are shown in one
// message once the design is kept, and dropped when it is refused. Questions still go through.
class LoadMessages : public Shell {
 public:
  LoadMessages() : m_outer(&Shell::Get()) { Shell::Install(this); }
  ~LoadMessages() override { Shell::Install(m_outer); }
  LoadMessages(const LoadMessages&) = delete;
  LoadMessages& operator=(const LoadMessages&) = delete;

  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    if ((style & 0xF) != MB_OK) return m_outer->MessageBox(text, caption, style);
    m_texts.push_back(text);
    return IDOK;
  }
  std::optional<PathName> ChooseFile(const FileDialogRequest& request) override { return m_outer->ChooseFile(request); }
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override {
    return m_outer->ChooseFolder(title, initial);
  }
  bool SetClipboard(const std::string& format, const std::vector<uint8_t>& data) override {
    return m_outer->SetClipboard(format, data);
  }
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& format) override {
    return m_outer->GetClipboard(format);
  }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    return m_outer->StartProgram(program, args);
  }
  bool OpenInTextViewer(const std::string& path) override { return m_outer->OpenInTextViewer(path); }
  bool ShowHelpTopic(const std::string& helpFile, unsigned topic) override {
    return m_outer->ShowHelpTopic(helpFile, topic);
  }

  std::vector<std::string> Take() { return std::move(m_texts); }

 private:
  Shell* m_outer;
  std::vector<std::string> m_texts;
};

// Everything a design file sets in the document. A read swaps a fresh state in, reads into the
// document, and swaps the old state back when the file is refused.
struct FileState {
  int loadedVersion = kDesignVersionCurrent;
  COLORREF colors[3][CKyraxDoc::kLayerCount] = {};
  CSize board{1000, 800};
  CPoint scroll;
  int zoom = 600;
  std::string netlistPath;
  std::string netGroupInfo;
  unsigned selFilter = CKyraxDoc::kSelFilterDefault;
  bool drcActive = false;
  bool penstyle45 = false;
  bool tracksOfComps = true;
  bool ratsnestActive = false;
  // Not stored before 8033: the defaults of a new design.
  unsigned viewFlags = 0;
  int drawMode = kDrawModeOpaque;
  int subnetMark = 1;
  int gridOriginX = 0;
  int gridOriginY = 0;
  int64_t timeNetlist = 0;
  int spare = 0;
  int units = 1;
  int editTime = 0;
  LogFont pinFont;
  int pinInfoMode = 1;
  std::array<int, CKyraxDoc::kGroupCount> groupMinSpace{};
  std::vector<std::string> groupNames;
  std::vector<CLineRec> boardOutline;
  std::vector<std::unique_ptr<CPour>> planes;
  std::unique_ptr<CLayerArray> layers;
  std::unique_ptr<CDrawRecArray> lines;
  std::unique_ptr<CShapeLib> cacheLib;
  std::unique_ptr<CComponentArray> components;
  std::unique_ptr<CNetArray> nets;
  std::unique_ptr<CGridArr> grids;
  std::unique_ptr<COutputArray> outputJobs;
  std::unique_ptr<COutputArray> displaySets;
  std::unique_ptr<CTextArray> texts;
};

FileState FreshState(CKyraxDoc& doc) {
  FileState s;
  s.pinFont = doc.m_lfPinFont;
  s.groupNames = doc.m_aGroupNames;
  s.layers = std::make_unique<CLayerArray>();
  s.lines = std::make_unique<CDrawRecArray>();
  s.lines->SetDocument(&doc);
  s.cacheLib = std::make_unique<CShapeLib>(CShapeLib::kCacheName);
  s.cacheLib->SetDesignLibrary(true);
  s.components = std::make_unique<CComponentArray>();
  s.components->SetDocument(&doc);
  s.nets = std::make_unique<CNetArray>();
  s.nets->SetDocument(&doc);
  s.grids = std::make_unique<CGridArr>();
  s.outputJobs = std::make_unique<COutputArray>(COutputArray::ListKind::kOutputJobs);
  s.displaySets = std::make_unique<COutputArray>(COutputArray::ListKind::kDisplaySets);
  s.texts = std::make_unique<CTextArray>();
  return s;
}

void SwapState(CKyraxDoc& doc, FileState& s) {
  using std::swap;
  swap(doc.m_nLoadedVersion, s.loadedVersion);
  for (int t = 0; t < 3; ++t) swap(doc.m_aColors[t + 2], s.colors[t]);
  swap(doc.m_sizeBoard, s.board);
  swap(doc.m_ptScroll, s.scroll);
  swap(doc.m_nZoom, s.zoom);
  swap(doc.m_strNetlistPath, s.netlistPath);
  swap(doc.m_strNetGroupInfo, s.netGroupInfo);
  swap(doc.m_nSelFilter, s.selFilter);
  swap(doc.m_bDrcActive, s.drcActive);
  swap(doc.m_bPenstyle45, s.penstyle45);
  swap(doc.m_bTracksOfComps, s.tracksOfComps);
  swap(doc.m_bRatsnestActive, s.ratsnestActive);
  swap(doc.m_nViewFlags, s.viewFlags);
  swap(doc.m_nDrawMode, s.drawMode);
  swap(doc.m_bSubnetMark, s.subnetMark);
  swap(doc.m_nGridOriginX, s.gridOriginX);
  swap(doc.m_nGridOriginY, s.gridOriginY);
  swap(doc.m_timeNetlist, s.timeNetlist);
  swap(doc.m_nSpare, s.spare);
  swap(doc.m_nUnits, s.units);
  swap(doc.m_nEditTime, s.editTime);
  swap(doc.m_lfPinFont, s.pinFont);
  swap(doc.m_nPinInfoMode, s.pinInfoMode);
  swap(doc.m_aGroupMinSpace, s.groupMinSpace);
  swap(doc.m_aGroupNames, s.groupNames);
  swap(doc.m_aBoardOutline, s.boardOutline);
  swap(doc.m_pPlanes, s.planes);
  swap(doc.m_pLayers, s.layers);
  swap(doc.m_pLines, s.lines);
  swap(doc.m_pCacheLib, s.cacheLib);
  swap(doc.m_pComponents, s.components);
  swap(doc.m_pNets, s.nets);
  swap(doc.m_pGrids, s.grids);
  swap(doc.m_pOutputJobs, s.outputJobs);
  swap(doc.m_pDisplaySets, s.displaySets);
  swap(doc.m_pTexts, s.texts);
}

IPrinterQuery& PrintersOf(const CKyraxDoc& doc, NoPrinters& none) {
  IPrinterQuery* printers = doc.GetEnvironment().printers;
  return printers ? *printers : none;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Planes whose stored name or net name differs from the one in memory get it only for the time
// they are written: a name shorter than 2 characters is "Plane Nr %d" with the position + 1, an
// empty net name that of the plane's net. They are written deselected, as reading leaves them.
class PlaneNamesForWriting {
 public:
  explicit PlaneNamesForWriting(const CKyraxDoc& doc) {
    for (size_t i = 0; i < doc.m_pPlanes.size(); ++i) {
      CPour& plane = *doc.m_pPlanes[i];
      m_saved.push_back({&plane, plane.GetName(), plane.GetNetName(), plane.IsSelected()});
      if (plane.GetName().size() < 2) plane.SetName(StrFormat("Plane Nr %d", static_cast<int>(i) + 1));
      if (plane.GetNetName().empty() && plane.GetNet() >= 0) plane.SetNetName(doc.m_pNets->GetNetName(plane.GetNet()));
      plane.SetSelected(false);
    }
  }
  ~PlaneNamesForWriting() {
    for (Saved& s : m_saved) {
      s.plane->SetName(std::move(s.name));
      s.plane->SetNetName(std::move(s.netName));
      s.plane->SetSelected(s.selected);
    }
  }
  PlaneNamesForWriting(const PlaneNamesForWriting&) = delete;
  PlaneNamesForWriting& operator=(const PlaneNamesForWriting&) = delete;

 private:
  struct Saved {
    CPour* plane;
    std::string name;
    std::string netName;
    bool selected;
  };
  std::vector<Saved> m_saved;
};

// The layer table's work layer and visible flags are a copy of the current display-set record,
// which every drawing refreshes: they are stored and read back as that record says, so that a
// design saved before it was first drawn opens and saves again to the same bytes.
void ShowDisplaySetInLayers(const COutputArray& displaySets, CLayerArray& layers) {
  const COutputRec* rec = displaySets.GetCurRecord();
  if (!rec) return;
  layers.SetWorkLayer(rec->m_nWorkLayer);
  for (int layer = 0; layer < CKyraxDoc::kLayerCount; ++layer) layers.SetLayerVisible(layer, false);
  for (int layer : rec->GetLayers())
    if (layer > 0 && layer < CKyraxDoc::kLayerCount) layers.SetLayerVisible(layer, true);
}

// The settings of the header, one by one, in the order the file stores them. Where the window looks (scroll, zoom)
// and the edit clock are written as they are for a file, and as zeros for the settings an undo step compares: they
// change without changing the design, and undo never reads them back. Each is written and read alone, so that undo
// can put back the ones a step changed and leave those changed since without a step of their own. Reading a design
// and undo read through the same field, so that neither can miss one the other knows.
struct HeaderRead {
  // The form of the file; undo reads its own, the newest.
  int32_t version = kDesignVersionCurrent;
  bool undo = false;
};

struct HeaderField {
  void (*write)(const CKyraxDoc& doc, Archive& ar, bool view);
  void (*read)(CKyraxDoc& doc, Archive& ar, const HeaderRead& how);
  // A word of switches: undo puts back only the switches the step turned.
  unsigned CKyraxDoc::*switches = nullptr;
  // The first file form that stores the field; older ones leave the default of a new design.
  int32_t since = kDesignVersionOldest;
};

const std::vector<HeaderField>& HeaderFields() {
  static const std::vector<HeaderField> fields = {
      // A file's format word is read before the header, to know the form of the rest.
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_nFileVersion); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead& how) {
         if (how.undo) d.m_nFileVersion = ar.ReadInt32();
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) {
         for (int t = 2; t <= 4; ++t)
           for (COLORREF c : d.m_aColors[t]) ar.WriteUInt32(c);
       },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) {
         for (int t = 2; t <= 4; ++t)
           for (COLORREF& c : d.m_aColors[t]) c = ar.ReadUInt32();
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) {
         ar.WriteInt32(d.m_sizeBoard.cx);
         ar.WriteInt32(d.m_sizeBoard.cy);
       },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) {
         d.m_sizeBoard.cx = ar.ReadInt32();
         d.m_sizeBoard.cy = ar.ReadInt32();
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool view) {
         ar.WriteInt32(view ? d.m_ptScroll.x : 0);
         ar.WriteInt32(view ? d.m_ptScroll.y : 0);
         ar.WriteInt32(view ? d.m_nZoom : 0);
       },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead& how) {
         if (how.undo) return;
         d.m_ptScroll.x = ar.ReadInt32();
         d.m_ptScroll.y = ar.ReadInt32();
         d.m_nZoom = ar.ReadInt32();
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteString(d.m_strNetlistPath); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_strNetlistPath = ar.ReadString(); }},
      // The design comment is replaced by the net-group block. A file's block is taken in once its nets are read.
      // Group names are not stored: they stay.
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteString(d.BuildNetGroupInfo()); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead& how) {
         if (!how.undo) {
           d.m_strNetGroupInfo = ar.ReadString();
           return;
         }
         const std::vector<std::string> names = d.m_aGroupNames;
         d.ParseNetGroupInfo(ar.ReadString());
         d.m_aGroupNames = names;
       }},
      // Reading a design switches electrical objects on in the filter: the file says so already. That bit is the
      // user's, not a step's.
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteUInt32(d.m_nSelFilter | kSelElectrical); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead& how) {
         const unsigned stored = ar.ReadUInt32();
         d.m_nSelFilter = how.undo ? (stored & ~kSelElectrical) | (d.m_nSelFilter & kSelElectrical) : stored;
       },
       &CKyraxDoc::m_nSelFilter},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteBool(d.m_bDrcActive); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_bDrcActive = ar.ReadBool(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteBool(d.m_bPenstyle45); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_bPenstyle45 = ar.ReadBool(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteBool(d.m_bTracksOfComps); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_bTracksOfComps = ar.ReadBool(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteBool(d.m_bRatsnestActive); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_bRatsnestActive = ar.ReadBool(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteUInt32(d.m_nViewFlags); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_nViewFlags = ar.ReadUInt32(); },
       &CKyraxDoc::m_nViewFlags, kDesignVersionViewFields},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_nDrawMode); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_nDrawMode = ar.ReadInt32(); }, nullptr,
       kDesignVersionViewFields},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_bSubnetMark); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_bSubnetMark = ar.ReadInt32(); }, nullptr,
       kDesignVersionViewFields},
      {[](const CKyraxDoc& d, Archive& ar, bool) {
         ar.WriteInt32(d.m_nGridOriginX);
         ar.WriteInt32(d.m_nGridOriginY);
       },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) {
         d.m_nGridOriginX = ar.ReadInt32();
         d.m_nGridOriginY = ar.ReadInt32();
       },
       nullptr, kDesignVersionViewFields},
      // The 64-bit time follows the marker; older files hold the 32-bit time alone.
      {[](const CKyraxDoc& d, Archive& ar, bool) {
         ar.WriteUInt32(kTimeMarker);
         ar.WriteInt64(d.m_timeNetlist);
       },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) {
         const uint32_t time = ar.ReadUInt32();
         d.m_timeNetlist = time == kTimeMarker ? ar.ReadInt64() : static_cast<int32_t>(time);
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_nSpare); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_nSpare = ar.ReadInt32(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_nUnits); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_nUnits = ar.ReadInt32(); }},
      {[](const CKyraxDoc& d, Archive& ar, bool view) { ar.WriteInt32(view ? d.m_nEditTime : 0); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead& how) {
         if (!how.undo) d.m_nEditTime = ar.ReadInt32();
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { d.m_lfPinFont.Write(ar); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_lfPinFont.Read(ar); }},
      {[](const CKyraxDoc& d, Archive& ar, bool) { ar.WriteInt32(d.m_nPinInfoMode); },
       [](CKyraxDoc& d, Archive& ar, const HeaderRead&) { d.m_nPinInfoMode = ar.ReadInt32(); }},
  };
  return fields;
}

void WriteHeader(const CKyraxDoc& doc, Archive& ar, bool view) {
  for (const HeaderField& field : HeaderFields()) field.write(doc, ar, view);
}

// The layer table as the current display set shows it. The archive numbers objects by address:
// the copy must live until the whole design is written.
std::unique_ptr<CLayerArray> WriteLayers(const CKyraxDoc& doc, Archive& ar) {
  auto layers = std::make_unique<CLayerArray>(*doc.m_pLayers);
  ShowDisplaySetInLayers(*doc.m_pDisplaySets, *layers);
  layers->Serialize(ar);
  return layers;
}

// The grids and both job lists; the grids' copy lives until the whole design is written.
std::unique_ptr<CGridArr> WriteGridsAndJobs(const CKyraxDoc& doc, Archive& ar) {
  const int version = doc.m_nFileVersion;
  // A read leaves the idle tool, and with it its grid, current: the file says so already.
  auto grids = std::make_unique<CGridArr>(*doc.m_pGrids);
  grids->SetCurGrid(kIdleToolGrid);
  grids->Serialize(ar, version);
  NoPrinters none;
  doc.m_pOutputJobs->Serialize(ar, version, PrintersOf(doc, none));
  doc.m_pDisplaySets->Serialize(ar, version, PrintersOf(doc, none));
  return grids;
}

void WriteDesign(CKyraxDoc& doc, Archive& ar) {
  const int version = doc.m_nFileVersion;
  WriteHeader(doc, ar, true);
  {
    PlaneNamesForWriting names(doc);
    ar.WriteObjectArray(doc.m_pPlanes);
  }

  const std::unique_ptr<CLayerArray> layers = WriteLayers(doc, ar);
  WriteLineRecArray(ar, doc.m_aBoardOutline);
  doc.m_pLines->Serialize(ar, version);

  // The library is written from a copy that carries the marker padstack and no trailing moves,
  // as reading would leave it. The archive numbers objects by address: the copy must live until
  // the whole design is written.
  std::unique_ptr<CShapeLib> library;
  if (doc.m_bShapeEdit) {
    doc.BuildCacheFromLibrary();
    library = std::move(doc.m_pTempLib);
  }
  if (!library) library = std::make_unique<CShapeLib>(*doc.m_pCacheLib);
  library->GetPadStacks().EnsureDummy();
  for (int s = 0; s < library->GetShapeCount(); ++s) library->GetShape(s)->RemoveTrailingMoves();
  library->Serialize(ar);

  doc.m_pComponents->Serialize(ar);
  doc.m_pNets->Serialize(ar, version);
  const std::unique_ptr<CGridArr> grids = WriteGridsAndJobs(doc, ar);
  doc.m_pTexts->Serialize(ar, version);
}

// ---------------------------------------------------------------------------------------------
// Reading

// From the last position to the first, a plane whose name is shorter than 2 characters becomes
// "Plane Nr %d" with its position + 1. positions holds the plane at each position: a plane named
// at several positions takes the number of its last one, and keeps only its first.
void NamePlanes(CKyraxDoc& doc, const std::vector<size_t>& positions) {
  for (size_t i = positions.size(); i-- > 0;) {
    CPour& plane = *doc.m_pPlanes[positions[i]];
    if (plane.GetName().size() < 2) plane.SetName(StrFormat("Plane Nr %d", static_cast<int>(i) + 1));
  }
}

void NamePlanes(CKyraxDoc& doc) {
  std::vector<size_t> positions(doc.m_pPlanes.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  NamePlanes(doc, positions);
}

void ReadHeader(CKyraxDoc& doc, Archive& ar, int32_t version) {
  const HeaderRead how{version, false};
  for (const HeaderField& field : HeaderFields()) {
    if (version >= field.since) field.read(doc, ar, how);
  }
  if (version >= kDesignVersionPlanes) {
    // The array may name one plane at several positions; it is kept once, at its first.
    std::vector<size_t> positions;
    ar.ReadObjectArrayWithRepeats(doc.m_pPlanes, positions, CPour::Class());
    NamePlanes(doc, positions);
  }

  if (version < kDesignVersionUnits) {
    doc.m_sizeBoard = CSize(OldCoordToUnits(doc.m_sizeBoard.cx), OldCoordToUnits(doc.m_sizeBoard.cy));
    doc.m_ptScroll = CPoint(OldCoordToUnits(doc.m_ptScroll.x), OldCoordToUnits(doc.m_ptScroll.y));
    doc.m_nZoom = OldCoordToUnits(doc.m_nZoom);
    // The grid origin is a length like every other; it was stored in the old unit too.
    doc.m_nGridOriginX = OldCoordToUnits(doc.m_nGridOriginX);
    doc.m_nGridOriginY = OldCoordToUnits(doc.m_nGridOriginY);
  }
  if (version == kDesignVersionPlanes) doc.ConvertOldPlaneUnits();
}

void ReadBody(CKyraxDoc& doc, Archive& ar, int32_t version, bool shiftHeld) {
  doc.m_pLayers->Serialize(ar);
  doc.m_aBoardOutline = ReadLineRecArray(ar);
  doc.m_pLines->Serialize(ar, version, shiftHeld);
  // Older files hold the library after the components, where the component list reads it.
  if (version >= kDesignVersionLibraryFirst) doc.m_pCacheLib->Serialize(ar);
  doc.m_pComponents->Serialize(ar);
  doc.m_pNets->Serialize(ar, version);
  doc.m_pGrids->Serialize(ar, version);
  // The jobs as stored: a print server that does not answer must not hold the window while the design opens.
  doc.m_pOutputJobs->LoadLeavingPrinters(ar, version);
  doc.m_pDisplaySets->LoadLeavingPrinters(ar, version);
  doc.m_pTexts->Serialize(ar, version);

  doc.m_pCacheLib->SetName(CShapeLib::kCacheName);
  doc.m_pCacheLib->GetPadStacks().UpdateLayerMasks();
}

// The header values the rest of the program relies on; harmless faults are repaired and listed.
void CheckHeader(CKyraxDoc& doc, std::vector<std::string>& repairs) {
  if (doc.m_nZoom <= 0) {
    repairs.push_back(StrFormat("The zoom %d was replaced by %d.", doc.m_nZoom, kMinZoom));
  }
  // The view's own lower limit, also for old files whose converted zoom comes out small.
  doc.m_nZoom = std::max(doc.m_nZoom, kMinZoom);
  if (doc.m_sizeBoard.cx <= 0 || doc.m_sizeBoard.cy <= 0 || doc.m_sizeBoard.cx > kMaxLength ||
      doc.m_sizeBoard.cy > kMaxLength) {
    repairs.push_back(StrFormat("The board size %d x %d was replaced by %d x %d.", doc.m_sizeBoard.cx,
                                doc.m_sizeBoard.cy, 1000, 800));
    doc.m_sizeBoard = CSize(1000, 800);
  }
  // Any scroll position is kept: the view reaches far beyond the board when zoomed out, and draws from there.
  // A grid origin left of or above the board is kept: a click there or Set Grid Offset puts it there.
  const auto inRange = [](int v) { return v >= -kMaxLength && v <= kMaxLength; };
  if (!inRange(doc.m_nGridOriginX) || !inRange(doc.m_nGridOriginY)) {
    repairs.push_back("The grid origin lay far outside the board; it was reset.");
    doc.m_nGridOriginX = 0;
    doc.m_nGridOriginY = 0;
  }
  if (static_cast<int32_t>(doc.m_nViewFlags) < 0) doc.m_nViewFlags = 0;
  if (doc.m_nDrawMode != kDrawModeOpaque) doc.m_nDrawMode = kDrawModeMerge;
  if (doc.m_nUnits < 0 || doc.m_nUnits > kMaxUnits) {
    repairs.push_back(StrFormat("The display unit %d was replaced by millimetres.", doc.m_nUnits));
    doc.m_nUnits = 1;
  }
  if (doc.m_nPinInfoMode < 0 || doc.m_nPinInfoMode > kMaxPinInfoMode) {
    repairs.push_back(StrFormat("The pin information mode %d was replaced by pin numbers.", doc.m_nPinInfoMode));
    doc.m_nPinInfoMode = 1;
  }
  LogFont& font = doc.m_lfPinFont;
  if (font.lfHeight < -kMaxPinFontSize || font.lfHeight > kMaxPinFontSize || font.lfWeight < 0 ||
      font.lfWeight > kMaxPinFontSize) {
    repairs.push_back("The pin font had an impossible size or weight; it was reset.");
    font.lfHeight = 15;
    font.lfWeight = 400;
  }
  if ((doc.m_nSelFilter & (kSelNonElectrical | kSelElectrical)) == 0) doc.m_nSelFilter |= kSelNonElectrical;
}

// Planes name their net by index: an index that names no net is looked up by the plane's net
// name, else the plane has no net.
void CheckPlaneNets(CKyraxDoc& doc, std::vector<std::string>& repairs) {
  const int nets = doc.m_pNets->GetSize();
  int repaired = 0;
  for (auto& plane : doc.m_pPlanes) {
    if (plane->GetNet() >= -1 && plane->GetNet() < nets) continue;
    plane->SetNet(plane->GetNetName().empty() ? -1 : doc.m_pNets->FindNet(plane->GetNetName()));
    ++repaired;
  }
  if (repaired > 0) {
    repairs.push_back(
        StrFormat("%d planes named a net that does not exist; they now name their net by its name, "
                  "or none.",
                  repaired));
  }
}

// A padstack copied off a shape pad for pad points: a via when its name says so, else a general
// pad, as the check by name makes it on every read.
void SetCopyUsage(CPadStackArray& table, int copy) {
  if (MakeUpper1252(table.GetPadStackName(copy)).starts_with("VIA")) {
    table.SetVia(copy);
  } else {
    table.SetGeneralPad(copy);
  }
}

// The padstack check; the pad points named (net, point), in ascending order, are left where they
// are, for the reader to place.
void CheckPadStacks(CKyraxDoc& doc, CShapeLib& lib, const std::vector<std::pair<int, int>>& skipped) {
  CPadStackArray& table = lib.GetPadStacks();

  // Unique names.
  table.MakeAllNamesUnique();

  // What a shape's pin uses is a shape pad.
  for (int i = 0; i < lib.GetShapeCount(); ++i) {
    for (const CShapePadRec& pin : lib.GetShape(i)->GetPins()) {
      if (table.IsValidIndex(pin.GetPadStackIndex())) table.SetShapePad(pin.GetPadStackIndex());
    }
  }

  // A via or free pad on a shape pad gets a padstack of its own. Net points index the design's
  // library only. A table full for pad points (reported by the table) leaves the rest where they
  // are; the usages and defaults below are still put right. The skipped points are given their
  // padstack afterwards.
  bool full = false;
  const auto splitShapePads = [&] {
    if (&lib != doc.m_pCacheLib.get()) return;
    for (int n = 0; n < doc.m_pNets->GetSize() && !full; ++n) {
      const CNet* net = doc.m_pNets->GetNet(n);
      for (int i = 0; i < net->GetPointCount() && !full; ++i) {
        const int s = net->GetPointPadStack(i);
        if (s < 0 || !table.IsShapePad(s)) continue;
        if (std::binary_search(skipped.begin(), skipped.end(), std::make_pair(n, i))) continue;
        const std::string name = table.GetPadStackName(s);
        const int copy = table.AppendCopy(*table.GetPadStack(s));
        full = copy < 0;
        if (full) break;
        table.MakeUniqueName(copy, name);
        SetCopyUsage(table, copy);
        doc.m_pNets->ReplaceViaPadStack(s, copy);
      }
    }
  };
  splitShapePads();

  // Usage by name.
  for (int s = 0; s < table.GetCount(); ++s) {
    const std::string name = table.GetPadStackName(s);
    if (MakeUpper1252(name).starts_with("VIA")) {
      if (table.IsShapePad(s)) {
        Shell::Get().MessageBox(LoadResString(kIdsViaInShape), LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
      } else {
        table.SetVia(s);
      }
    } else if (!table.IsShapePad(s)) {
      if (name == CPadStackArray::kDummyName) {
        table.SetShapePad(s);
      } else {
        table.SetGeneralPad(s);
      }
    }
  }
  // The marker "Dummy" stored as a via or general pad has just become a shape pad: the pad points
  // on it are copied off now, or the next read would do it.
  splitShapePads();

  // A default of every usage.
  struct Usage {
    int usage;
    bool (CPadStackArray::*is)(int) const;
  };
  for (const Usage& u : {Usage{CPadStack::kUsageGeneral, &CPadStackArray::IsGeneralPad},
                         Usage{CPadStack::kUsageShape, &CPadStackArray::IsShapePad},
                         Usage{CPadStack::kUsageVia, &CPadStackArray::IsVia}}) {
    if ((table.*u.is)(table.GetDefaultPadStack(u.usage))) continue;
    int first = -1;
    for (int s = 0; s < table.GetCount() && first < 0; ++s) {
      if ((table.*u.is)(s)) first = s;
    }
    if (first < 0) {
      const bool via = u.usage == CPadStack::kUsageVia;
      const double half = via ? 0.5 : 0.8;
      const std::string name = via ? "VIA D=1.00 H=0.60" : "CIR D=1.60 H=0.80";
      first = table.AddPadStack(name, 1, CPadStackArray::RectFromMm(-half, -half, half, half),
                                MmToUnits(via ? 0.6 : 0.8), 0, u.usage, CPadStack::kTypeBitsTht);
      if (first < 0) continue;
      // General and shape defaults made together would share the name.
      table.MakeUniqueName(first, name);
    }
    table.SetDefaultPadStack(u.usage, first);
  }
}

// Pad points refer to the library's padstack table; one past it gets the default via, the one
// the padstack check leaves (it may find the stored default no via, or make it a shape pad). Until
// then such a point holds the stored default, so that no index past the table as read names a
// padstack the check appends, and the check does not copy a padstack for it.
struct PadPointRepair {
  int count = 0;
  int tableCount = 0;
  std::vector<std::pair<int, int>> points;  // net, point
};

PadPointRepair MarkPadPointsPastTable(CKyraxDoc& doc) {
  const CPadStackArray& padStacks = doc.m_pCacheLib->GetPadStacks();
  const int via = padStacks.GetDefaultPadStack(CPadStack::kUsageVia);
  PadPointRepair repair;
  repair.tableCount = padStacks.GetCount();
  for (int n = 0; n < doc.m_pNets->GetSize(); ++n) {
    CNet* net = doc.m_pNets->GetNet(n);
    for (int i = 0; i < net->GetPointCount(); ++i) {
      const int s = net->GetPointPadStack(i);
      if (s < 0 || padStacks.IsValidIndex(s)) continue;
      net->SetPointPadStack(i, via);
      repair.points.emplace_back(n, i);
      ++repair.count;
    }
  }
  return repair;
}

void GiveRepairedPadPointsTheDefaultVia(CKyraxDoc& doc, const PadPointRepair& repair) {
  if (repair.points.empty()) return;
  CPadStackArray& padStacks = doc.m_pCacheLib->GetPadStacks();
  const int via = padStacks.GetDefaultPadStack(CPadStack::kUsageVia);
  int padStack = via;
  // A default via that is also a shape pad is copied for them, as the check copies it for others.
  if (padStacks.IsShapePad(via)) {
    const int copy = padStacks.AppendCopy(*padStacks.GetPadStack(via));
    if (copy >= 0) {
      SetCopyUsage(padStacks, copy);
      padStack = copy;
    }
  }
  for (const auto& [n, i] : repair.points) doc.m_pNets->GetNet(n)->SetPointPadStack(i, padStack);
}

// Told after the padstack check, which may have renamed the padstack or moved the points.
void NotePadPointRepair(const CKyraxDoc& doc, const PadPointRepair& repair, std::vector<std::string>& repairs) {
  if (repair.count == 0) return;
  const CPadStackArray& padStacks = doc.m_pCacheLib->GetPadStacks();
  const auto [n, i] = repair.points.front();
  const int now = doc.m_pNets->GetNet(n)->GetPointPadStack(i);
  repairs.push_back(StrFormat("%d vias or pads referred to a padstack past the table of %d; they now use \"%s\".",
                              repair.count, repair.tableCount, padStacks.GetPadStackName(now).c_str()));
}


void AppendAll(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// One message for everything a read repaired or reported. A single note keeps its own words.
void ShowLoadNotes(const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  const std::string caption = LoadResString(kIdsAppTitle);
  if (notes.size() == 1) {
    Shell::Get().MessageBox(notes.front(), caption, MB_OK | MB_ICONWARNING);
    return;
  }
  std::string text = "Reading this design gave these notes; damaged values have been repaired:";
  for (size_t i = 0; i < notes.size() && i < kMaxMessageLines; ++i) text += "\n" + notes[i];
  if (notes.size() > kMaxMessageLines) text += StrFormat("\n... and %zu more.", notes.size() - kMaxMessageLines);
  Shell::Get().MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

// The text of an entry "<Tag a, b/>" between the tag and "/>", or nothing when it is not closed.
std::vector<std::string> EntriesOf(const std::string& text, const std::string& tagWithBlank) {
  // The tag without its blank is what is cut off before the values.
  const size_t cut = tagWithBlank.size() - 1;
  std::vector<std::string> entries;
  size_t pos = text.find(tagWithBlank);
  while (pos != std::string::npos) {
    const size_t end = text.find("/>", pos);
    if (end == std::string::npos) break;
    entries.push_back(Trim(std::string_view(text).substr(pos + cut, end - pos - cut)));
    pos = text.find(tagWithBlank, pos + 1);
  }
  return entries;
}

// The file read into the document, whose state is fresh, then checked and completed: what the
// file does not hold is rebuilt. Returns the repairs made for the user.
std::vector<std::string> ReadDesign(CKyraxDoc& doc, Archive& ar, int32_t version, const std::string& netlistPath,
                                    int64_t timeNetlist, bool shiftHeld, bool& offBoard) {
  std::vector<std::string> repairs;
  ReadHeader(doc, ar, version);
  ReadBody(doc, ar, version, shiftHeld);
  if (version < kDesignVersionUnits) {
    for (CLineRec& p : doc.m_aBoardOutline) {
      p.x = OldCoordToUnits(p.x);
      p.y = OldCoordToUnits(p.y);
    }
    doc.m_pLines->ConvertOldUnits();
    doc.m_pTexts->ConvertOldUnits();
  }

  // Checked before anything works with what was read.
  CheckHeader(doc, repairs);
  CheckPlaneNets(doc, repairs);
  const PadPointRepair padPoints = MarkPadPointsPastTable(doc);
  CheckPadStacks(doc, *doc.m_pCacheLib, padPoints.points);
  GiveRepairedPadPointsTheDefaultVia(doc, padPoints);
  NotePadPointRepair(doc, padPoints, repairs);

  if (version > kDesignVersionPlaneNetNames) {
    for (auto& plane : doc.m_pPlanes) {
      if (plane->GetNetName().empty() && plane->GetNet() >= 0)
        plane->SetNetName(doc.m_pNets->GetNetName(plane->GetNet()));
    }
  }
  doc.m_pComponents->UpdateAllRects();
  doc.m_pComponents->SelectAll(false);
  doc.m_pNets->SelectAll(false);
  doc.m_pLines->SelectAll(false);
  doc.m_pTexts->SelectAll(false);
  for (auto& plane : doc.m_pPlanes) plane->SetSelected(false);
  if (!doc.m_bTemplateLoad) {
    doc.m_pComponents->RebuildNetPins();  // and the nets' boxes
    doc.m_nSelFilter |= kSelElectrical;
  }
  const CRect board(0, 0, doc.m_sizeBoard.cx, doc.m_sizeBoard.cy);
  for (int n = 0; n < doc.m_pComponents->GetSize() && !offBoard; ++n)
    offBoard = !doc.m_pComponents->IntersectsRect(n, board);

  if (doc.m_bTemplateLoad) {
    doc.m_nEditTime = 0;
    doc.m_strNetlistPath = netlistPath;
    doc.m_timeNetlist = timeNetlist;
    for (int n = 0; n < doc.m_pComponents->GetSize(); ++n) doc.m_pComponents->SetFlags(n, kCompFromTemplate, true);
  }

  NamePlanes(doc);
  // A new design from a template with holes always visible starts on the drill layer. A design
  // opened again keeps the work layer it was saved with.
  if (doc.m_bTemplateLoad && (doc.m_nViewFlags & CKyraxDoc::kViewHolesVisible)) {
    if (COutputRec* rec = doc.m_pDisplaySets->GetCurRecord()) rec->m_nWorkLayer = kDrillLayer;
  }
  ShowDisplaySetInLayers(*doc.m_pDisplaySets, *doc.m_pLayers);
  // A block without its end gives no groups.
  const size_t open = doc.m_strNetGroupInfo.find(kNetGroupOpen);
  const size_t close = open == std::string::npos ? open : doc.m_strNetGroupInfo.find(kNetGroupClose, open);
  doc.ParseNetGroupInfo(close == std::string::npos
                            ? std::string()
                            : doc.m_strNetGroupInfo.substr(open, close + std::string(kNetGroupClose).size() - open));
  doc.m_pLines->OptimizeDrawing(shiftHeld);

  return repairs;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// The tables after the header, each in an archive of its own that begins with the format it was written in. Undo
// puts a table back entry by entry: merge reads the table as undo goes to and as it comes from, and changes only the
// entries that differ between the two, so that an entry changed since without a step of its own stays.
// Written without view, a table leaves out what only says how the board is looked at: which display set is current and
// the layers it shows, which layer keys and View/Select Layerset change without changing the design.
struct TableField {
  void (*write)(const CKyraxDoc& doc, Archive& ar, bool view);
  void (*merge)(CKyraxDoc& doc, Archive& to, int32_t toVersion, Archive& from, int32_t fromVersion);
};

// One field: the value undo goes to where it differs from the value undo comes from, else the live one stays.
template <typename T>
void TakeChanged(T& live, const T& to, const T& from) {
  if (to != from) live = to;
}

std::vector<uint8_t> ObjectBytes(const ArchiveObject& object) {
  Archive ar = Archive::ForStoring();
  ar.WriteObject(&object);
  return ar.TakeBytes();
}

// One layer at a time, and the table's own byte. The work layer and what is visible are the display set's, put on
// the table after.
void MergeLayers(CLayerArray& live, CLayerArray&& to, const CLayerArray& from) {
  const int count = live.GetLayerCount();
  if (to.GetLayerCount() != count || from.GetLayerCount() != count) {
    live = std::move(to);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (ObjectBytes(*to.GetLayer(i)) != ObjectBytes(*from.GetLayer(i))) *live.GetLayer(i) = *to.GetLayer(i);
  }
  if (to.GetReservedFlag() != from.GetReservedFlag()) live.SetReservedFlag(to.GetReservedFlag());
}

// A record field by field: the work layer and the component text kind (which keys and the view change without a
// step) each on their own, the other option bits one by one. A display set shows what it draws on; an output
// record's layers are what its film holds, whatever its work layer.
void MergeRecord(COutputRec& live, const COutputRec& to, const COutputRec& from, bool displaySet) {
  TakeChanged(live.m_strSuffix, to.m_strSuffix, from.m_strSuffix);
  TakeChanged(live.m_strName, to.m_strName, from.m_strName);
  TakeChanged(live.m_nOutput, to.m_nOutput, from.m_nOutput);
  TakeChanged(live.m_nColor, to.m_nColor, from.m_nColor);
  TakeChanged(live.m_aLayers, to.m_aLayers, from.m_aLayers);
  TakeChanged(live.m_nWorkLayer, to.m_nWorkLayer, from.m_nWorkLayer);
  // A work layer chosen since without a step was put in the shown set then: the set taken back keeps showing it. A
  // work layer taken back is shown too, whatever layer keys hid since.
  auto& slots = live.m_aLayers;
  const auto filledEnd = std::find(slots.begin(), slots.end(), uint8_t{0});
  const int work = live.m_nWorkLayer;
  const bool takenBack = to.m_aLayers != from.m_aLayers || to.m_nWorkLayer != from.m_nWorkLayer;
  if (displaySet && takenBack && work > 0 && work <= COutputRec::kMaxLayer &&
      filledEnd != slots.end() && std::find(slots.begin(), filledEnd, static_cast<uint8_t>(work)) == filledEnd) {
    *filledEnd = static_cast<uint8_t>(work);
  }
  constexpr uint32_t kind = COutputRec::kCompTextKindMask;
  const uint32_t turned = ((to.m_nOptions ^ from.m_nOptions) & ~kind) |
                          ((to.m_nOptions & kind) != (from.m_nOptions & kind) ? kind : 0u);
  live.m_nOptions = (live.m_nOptions & ~turned) | (to.m_nOptions & turned);
}

bool SameShape(const COutputArray& a, const COutputArray& b) {
  if (a.GetJobCount() != b.GetJobCount()) return false;
  for (int j = 0; j < a.GetJobCount(); ++j)
    if (a.GetJob(j)->GetRecordCount() != b.GetJob(j)->GetRecordCount()) return false;
  return true;
}

// Job by job and record by record, the current job and each job's current record on their own. A list whose
// jobs or records were added or deleted is put back whole.
void MergeOutputs(COutputArray& live, COutputArray&& to, const COutputArray& from, bool displaySets) {
  if (!SameShape(live, to) || !SameShape(to, from)) {
    live = std::move(to);
    return;
  }
  TakeChanged(live.m_nCurJob, to.m_nCurJob, from.m_nCurJob);
  for (int j = 0; j < live.GetJobCount(); ++j) {
    COutput& mine = *live.GetJob(j);
    const COutput& a = *to.GetJob(j);
    const COutput& b = *from.GetJob(j);
    TakeChanged(mine.m_nCurRecord, a.m_nCurRecord, b.m_nCurRecord);
    TakeChanged(mine.m_strDevice, a.m_strDevice, b.m_strDevice);
    TakeChanged(mine.m_strDirectory, a.m_strDirectory, b.m_strDirectory);
    TakeChanged(mine.m_strPrinter, a.m_strPrinter, b.m_strPrinter);
    TakeChanged(mine.m_strName, a.m_strName, b.m_strName);
    TakeChanged(mine.m_dScale, a.m_dScale, b.m_dScale);
    TakeChanged(mine.m_nFlags, a.m_nFlags, b.m_nFlags);
    TakeChanged(mine.m_nOffsetX, a.m_nOffsetX, b.m_nOffsetX);
    TakeChanged(mine.m_nOffsetY, a.m_nOffsetY, b.m_nOffsetY);
    TakeChanged(mine.m_nReserved, a.m_nReserved, b.m_nReserved);
    for (int r = 0; r < mine.GetRecordCount(); ++r)
      MergeRecord(*mine.GetRecord(r), *a.GetRecord(r), *b.GetRecord(r), displaySets);
  }
}

// Grid by grid, each colour and each switch of the flags on its own; the tool keeps its current grid.
void MergeGrids(CGridArr& live, const CGridArr& to, const CGridArr& from) {
  for (int i = 0; i < CGridArr::kGridCount; ++i) {
    if (to.GetGrid(i) != from.GetGrid(i)) live.SetGrid(i, to.GetGrid(i));
  }
  if (to.GetColor1() != from.GetColor1()) live.SetColor1(to.GetColor1());
  if (to.GetColor2() != from.GetColor2()) live.SetColor2(to.GetColor2());
  const auto turned = static_cast<uint32_t>(to.GetFlags() ^ from.GetFlags()) & ~0xFu;
  live.SetFlags(static_cast<int32_t>((static_cast<uint32_t>(live.GetFlags()) & ~turned) |
                                     (static_cast<uint32_t>(to.GetFlags()) & turned)));
}

// The display sets split in two: what the design holds of them, and what only says how the board is looked at (each
// list's current set and its record 0, the user's own set every choice of the work layer rewrites). Each writer
// leaves out exactly what the other writes.
void WriteDisplaySetsWithoutView(const COutputArray& list, Archive& ar) {
  std::vector<std::unique_ptr<COutput>> sets;
  for (const auto& job : list.m_aJobs) {
    // The copy takes the job's fields; the records are copied one by one.
    sets.push_back(std::make_unique<COutput>(*job));
    sets.back()->m_nCurRecord = 0;
    for (size_t r = 0; r < job->m_aRecords.size(); ++r)
      sets.back()->m_aRecords.push_back(r == 0 ? std::make_unique<COutputRec>() : std::make_unique<COutputRec>(*job->m_aRecords[r]));
  }
  ar.WriteInt32(0);
  ar.WriteObjectArray(sets);
}

void WriteDisplaySetsView(const COutputArray& list, Archive& ar) {
  ar.WriteInt32(list.m_nCurJob);
  for (const auto& job : list.m_aJobs) {
    ar.WriteInt32(job->m_nCurRecord);
    if (!job->m_aRecords.empty()) ar.WriteObject(job->m_aRecords.front().get());
  }
}

// The output jobs or the display sets.
template <std::unique_ptr<COutputArray> CKyraxDoc::*List, COutputArray::ListKind Kind>
TableField OutputListField() {
  return {[](const CKyraxDoc& d, Archive& ar, bool view) {
            const COutputArray& list = *(d.*List);
            if (view || Kind != COutputArray::ListKind::kDisplaySets) {
              NoPrinters none;
              (d.*List)->Serialize(ar, d.m_nFileVersion, PrintersOf(d, none));
              return;
            }
            WriteDisplaySetsWithoutView(list, ar);
          },
          [](CKyraxDoc& d, Archive& to, int32_t toVersion, Archive& from, int32_t fromVersion) {
            COutputArray a(Kind), b(Kind);
            a.LoadLeavingPrinters(to, toVersion);
            b.LoadLeavingPrinters(from, fromVersion);
            MergeOutputs(*(d.*List), std::move(a), b, Kind == COutputArray::ListKind::kDisplaySets);
          }};
}

const std::vector<TableField>& TableFields() {
  static const std::vector<TableField> fields = {
      {[](const CKyraxDoc& d, Archive& ar, bool view) {
         if (view) {
           WriteLayers(d, ar);
           return;
         }
         // The work layer is each display set's own, compared with the sets.
         CLayerArray layers(*d.m_pLayers);
         layers.SetWorkLayer(0);
         for (int layer = 0; layer < CKyraxDoc::kLayerCount; ++layer) layers.SetLayerVisible(layer, false);
         layers.Serialize(ar);
       },
       [](CKyraxDoc& d, Archive& to, int32_t, Archive& from, int32_t) {
         CLayerArray a, b;
         a.Serialize(to);
         b.Serialize(from);
         // In place: windows and panes hold these objects.
         MergeLayers(*d.m_pLayers, std::move(a), b);
       }},
      {[](const CKyraxDoc& d, Archive& ar, bool) {
         // A read leaves the idle tool, and with it its grid, current: the file says so already.
         CGridArr grids(*d.m_pGrids);
         grids.SetCurGrid(kIdleToolGrid);
         grids.Serialize(ar, d.m_nFileVersion);
       },
       [](CKyraxDoc& d, Archive& to, int32_t toVersion, Archive& from, int32_t fromVersion) {
         CGridArr a, b;
         a.Serialize(to, toVersion);
         b.Serialize(from, fromVersion);
         MergeGrids(*d.m_pGrids, a, b);
       }},
      OutputListField<&CKyraxDoc::m_pOutputJobs, COutputArray::ListKind::kOutputJobs>(),
      OutputListField<&CKyraxDoc::m_pDisplaySets, COutputArray::ListKind::kDisplaySets>(),
  };
  return fields;
}

}  // namespace

namespace {

DesignSettings StoreSettingsOf(const CKyraxDoc& doc, bool view) {
  DesignSettings settings;
  for (const HeaderField& field : HeaderFields()) {
    Archive ar = Archive::ForStoring();
    field.write(doc, ar, false);
    settings.push_back(ar.TakeBytes());
  }
  for (const TableField& field : TableFields()) {
    Archive ar = Archive::ForStoring();
    ar.WriteInt32(doc.m_nFileVersion);
    field.write(doc, ar, view);
    settings.push_back(ar.TakeBytes());
  }
  return settings;
}

}  // namespace

DesignSettings CKyraxDoc::StoreSettings() const { return StoreSettingsOf(*this, true); }

DesignSettings StoreDesignSettings(const CKyraxDoc& doc) { return StoreSettingsOf(doc, false); }

ViewState CKyraxDoc::GetViewState() const {
  ViewState view;
  view.zoom = m_nZoom;
  view.scroll = m_ptScroll;
  Archive ar = Archive::ForStoring();
  WriteDisplaySetsView(*m_pDisplaySets, ar);
  view.displaySets = ar.TakeBytes();
  return view;
}

void CKyraxDoc::RestoreSettings(const DesignSettings& settings) { RestoreSettings(settings, StoreSettings()); }

// Each setting where to and from differ is read from to; a word of switches takes only the switches that differ, a
// table only the entries that differ.
// Where the window looks and the edit clock stay as they are.
void CKyraxDoc::RestoreSettings(const DesignSettings& to, const DesignSettings& from) {
  const std::vector<HeaderField>& header = HeaderFields();
  const std::vector<TableField>& tables = TableFields();
  if (to.size() != header.size() + tables.size() || from.size() != to.size()) return;
  for (size_t i = 0; i < header.size(); ++i) {
    if (to[i] == from[i]) continue;
    const unsigned now = header[i].switches ? this->*header[i].switches : 0;
    Archive ar = Archive::ForLoading(to[i]);
    header[i].read(*this, ar, HeaderRead{kDesignVersionCurrent, true});
    if (const auto switches = header[i].switches) {
      Archive a = Archive::ForLoading(to[i]);
      Archive b = Archive::ForLoading(from[i]);
      const unsigned turned = a.ReadUInt32() ^ b.ReadUInt32();
      this->*switches = (now & ~turned) | (this->*switches & turned);
    }
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::vector<uint8_t>& bytes = to[header.size() + i];
    if (bytes == from[header.size() + i]) continue;
    Archive a = Archive::ForLoading(bytes);
    const int32_t toVersion = a.ReadInt32();
    Archive b = Archive::ForLoading(from[header.size() + i]);
    const int32_t fromVersion = b.ReadInt32();
    tables[i].merge(*this, a, toVersion, b, fromVersion);
  }
  ShowDisplaySetInLayers(*m_pDisplaySets, *m_pLayers);
  CreatePinFont();
  m_bPensDirty = true;
}

void CKyraxDoc::Serialize(Archive& ar, bool shiftHeld) {
  if (ar.IsStoring()) {
    WriteDesign(*this, ar);
    return;
  }

  m_bLoadOk = 0;
  // A template takes the new design's netlist link and time stamp back at the end.
  const std::string netlistPath = m_strNetlistPath;
  const int64_t timeNetlist = m_timeNetlist;

  const int32_t version = ar.ReadInt32();
  if (version < kDesignVersionOldest || version > kDesignVersionCurrent) {
    const std::string detail =
        version > kDesignVersionCurrent
            ? StrFormat("The file was written by a newer program (format %d); this program reads formats %d to %d.",
                        version, kDesignVersionOldest, kDesignVersionCurrent)
            : StrFormat("The file format %d is older than %d, the oldest this program reads.", version,
                        kDesignVersionOldest);
    Shell::Get().MessageBox(LoadResString(kIdsNotSupported) + "\n" + detail, LoadResString(kIdsAppTitle),
                            MB_OK | MB_ICONWARNING);
    return;
  }

  std::vector<std::string> notes;
  bool offBoard = false;
  {
    LoadMessages held;
    FileState state = FreshState(*this);
    state.loadedVersion = version;
    SwapState(*this, state);
    try {
      notes = ReadDesign(*this, ar, version, netlistPath, timeNetlist, shiftHeld, offBoard);
      AppendAll(notes, held.Take());
      AppendAll(notes, m_pCacheLib->GetLoadRepairs());
      AppendAll(notes, m_pCacheLib->GetPadStacks().GetLoadRepairs());
      AppendAll(notes, m_pComponents->GetLoadRepairs());
      AppendAll(notes, m_pOutputJobs->GetLoadRepairs());
      AppendAll(notes, m_pDisplaySets->GetLoadRepairs());
    } catch (...) {
      SwapState(*this, state);
      throw;
    }
  }

  // The design read is kept: what belongs to the design that was open goes.
  CreatePinFont();
  m_bPensDirty = true;
  m_nTool = ID_VIEW_IDLE;
  SelectGridForTool();
  m_nEditState = 1;
  m_pSwap.reset();
  m_nCurPlane = kNoPlane;
  m_nPickedComp = -1;
  m_aOldRefs.clear();
  ClearUndo();
  m_bLoadOk = 1;
  m_bCompOffBoard = offBoard;
  // Sub-nets and ratsnests are not stored, and the points' stored sub-net words may be stale: every
  // net is left dirty, so that its first use numbers it afresh.
  // The status line names the read design's current net, not the one of the design that was open.
  SetStatusText(m_pNets->GetCurNetStatusText(true));
  if (offBoard) ShowLeftPane(true);
  MarkSaved();
  ShowLoadNotes(notes);
}

bool CKyraxDoc::LoadDesignBytes(std::vector<uint8_t> bytes, const std::string& source, bool shiftHeld) {
  // A file of another kind is named as such, not taken for a design of some unknown format.
  const bool designWord =
      bytes.size() >= 4 && IsDesignVersionWord(static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                                                    uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24));
  if (!designWord) {
    m_bLoadOk = 0;
    Shell::Get().MessageBox(LoadResString(kIdsNotSupported) + "\n" +
                                StrFormat("%s is not a Kyrax PCB design file.", source.c_str()),
                            LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  try {
    Archive ar = Archive::ForLoading(std::move(bytes));
    Serialize(ar, shiftHeld);
  } catch (const std::exception& e) {
    m_bLoadOk = 0;
    Shell::Get().MessageBox(
        StrFormat("The design cannot be read: the data is damaged or not a design.\n%s\n%s", source.c_str(), e.what()),
        LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  return m_bLoadOk != 0;
}

void CKyraxDoc::ConvertOldPlaneUnits() {
  for (auto& plane : m_pPlanes) {
    plane->SetMinSpace(OldCoordToUnits(plane->GetMinSpace()));
    plane->SetPenWidth(OldCoordToUnits(plane->GetPenWidth()));
    plane->SetHatchGrid(OldCoordToUnits(plane->GetHatchGrid()));
    const CPoint seed = plane->GetSeed();
    plane->SetSeed(CPoint(OldCoordToUnits(seed.x), OldCoordToUnits(seed.y)));
    for (CPoint& p : plane->Outline()) p = CPoint(OldCoordToUnits(p.x), OldCoordToUnits(p.y));
  }
}

// ---------------------------------------------------------------------------------------------
// Net groups

std::string CKyraxDoc::BuildNetGroupInfo() const {
  std::string entries;
  for (int g = 0; g < kGroupCount; ++g) {
    const int space = m_aGroupMinSpace[static_cast<size_t>(g)];
    if (space != 0) entries += StrFormat("  <MinSpace %d, %2.2f/>\n", g, UnitsToMm(space));
  }
  for (int n = 0; n < m_pNets->GetSize(); ++n) {
    const int group = m_pNets->GetNet(n)->GetGroup();
    if (group != 0) entries += StrFormat("  <NetGroup %d, %d/>\n", n, group);
  }
  if (entries.empty()) return {};
  return std::string("\n") + kNetGroupOpen + "\n" + entries + kNetGroupClose + "\n";
}

void CKyraxDoc::ParseNetGroupInfo(const std::string& text) {
  ResetNetGroups();
  // Entries for groups outside 0..255 or nets that do not exist are ignored.
  for (const std::string& entry : EntriesOf(text, "<MinSpace ")) {
    const size_t comma = entry.find(',');
    if (comma == std::string::npos) continue;
    const int group = AtoI(entry);
    if (group < 0 || group >= kGroupCount) continue;
    const int space = MmToUnits(AtoF(Trim(std::string_view(entry).substr(comma + 1))));
    m_aGroupMinSpace[static_cast<size_t>(group)] = std::max(space, 0);
  }
  for (const std::string& entry : EntriesOf(text, "<NetGroup ")) {
    const size_t comma = entry.find(',');
    if (comma == std::string::npos) continue;
    const int group = AtoI(Trim(std::string_view(entry).substr(comma + 1)));
    CNet* net = m_pNets->GetNet(AtoI(entry));
    if (net && group >= 0 && group < kGroupCount) net->SetGroup(group);
  }
}

// ---------------------------------------------------------------------------------------------
// The design's library

void CKyraxDoc::WriteShapeToLibrary(CShapeLib& lib) const {
  const int current = lib.GetCurrentShape();
  CShape* shape = lib.GetShape(current);
  if (!shape) return;
  CShape rebuilt(shape->GetName());
  rebuilt.SetBounds(shape->GetBounds());
  lib.GetPens() = m_pLines->GetPens();
  lib.GetPadStacks() = m_pCacheLib->GetPadStacks();

  for (int n = 0; n < m_pLines->GetSize(); ++n) {
    CLineRec rec;
    rec.x = m_pLines->GetPoint(n).x;
    rec.y = m_pLines->GetPoint(n).y;
    // A vertex without pen stays a move on layer 0.
    if (m_pLines->GetPen(n) >= 0) {
      rec.SetPen(m_pLines->GetPen(n));
      rec.SetLayer(m_pLines->GetLayer(n));
    }
    rebuilt.GetOutline().push_back(rec);
  }
  if (const CNet* net = m_pNets->GetNet(0)) {
    for (int i = 0; i < net->GetPointCount(); ++i) {
      const CPoint p = net->GetPointPos(i);
      const int padStack = net->GetPointPadStack(i);
      if (padStack >= 0) {
        rebuilt.AddPad(p.x, p.y, padStack, net->GetPointRotation(i));
        continue;
      }
      CLineRec rec;
      rec.x = p.x;
      rec.y = p.y;
      rec.SetLayer(net->GetPointLayer(i));
      if (net->GetPointPen(i) != 0) rec.SetPen(lib.AddPen(static_cast<uint32_t>(net->GetPointPenWidth(i))));
      rebuilt.GetOutline().push_back(rec);
    }
  }
  *shape = std::move(rebuilt);
  lib.CenterShape(current);
}

void CKyraxDoc::BuildCacheFromLibrary() {
  const CShapeLib* edited = GetShapeEditLibrary();
  m_pTempLib = std::make_unique<CShapeLib>(edited ? *edited : *m_pCacheLib);
  if (edited) WriteShapeToLibrary(*m_pTempLib);
}

void CKyraxDoc::CheckCachePadStacks(CShapeLib& lib) { CheckPadStacks(*this, lib, {}); }
