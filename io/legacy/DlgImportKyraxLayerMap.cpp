/*
 * Keeps the layer-map dialog's state and fills it from the DOS configuration file. ReadCnf takes
 * drills, pad shapes, pens and clearance from fixed line positions and resets the width texts.
 * OnShow rereads the file, names the layers and fills the combo lists, and OnOK turns the chosen
 * names back into layer numbers. PenTable reads the width texts, so it sees widths typed after
 * ReadCnf. Width edits are addressed by control id and mapped onto widthTexts by their offset from
 * 1599.
 */
#include "io/legacy/DlgImportKyraxLayerMap.h"

#include <algorithm>
#include <cstdlib>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "dialogs/PenDialog.h"
#include "io/netlist/NetlistText.h"
#include "model/LayerArray.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr int kUnitMm = 1;

// Reads one line of at most limit characters; a longer line leaves its rest for the next read,
// as the DOS reader did. Carriage returns are dropped (files come from DOS). Past the end the
// line is empty.
std::string ReadLine(std::istream& in, size_t limit) {
  std::string line;
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '\r') continue;
    if (c == '\n') return line;
    line.push_back(static_cast<char>(c));
    // With limit 78, a 78-character line plus "\r\n" is consumed whole, while a 79-character line
    // gives 78 now and 1 on the next call, shifting every later line number.
    if (line.size() == limit) {
      // A line of exactly the limit ends here; only a longer one spills over.
      while (in.peek() == '\r') in.get();
      if (in.peek() == '\n') in.get();
      return line;
    }
  }
  // At end of file the partial line is returned, or an empty one, so reads past the end give empty
  // lines.
  return line;
}

// atoi of the text: blanks, a sign, digits up to the first other character; clamped.
int LeadingInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Capping at INT32_MAX + 1 stops overflow on long digit runs; negated, the cap is -2147483648
    // exactly, and unnegated it clamps to INT32_MAX.
    if (v > INT32_MAX) v = int64_t{INT32_MAX} + 1;
  }
  return ClampToInt32(neg ? -v : v);
}

std::string_view Column(const std::string& line, size_t first, size_t last) {
  // A column starting past the end is empty; substr shortens one the line ends inside, so on a
  // 20-character line columns 17..24 give characters 17..19.
  if (first >= line.size()) return {};
  return std::string_view(line).substr(first, last - first + 1);
}

}  // namespace

int CDlgImportKyraxLayerMap::LayerWidthControl(int dosLayer) {
  static constexpr int kIds[8] = {1612, 1613, 1606, 1607, 1608, 1609, 1610, 1611};
  return dosLayer >= 8 && dosLayer <= 15 ? kIds[dosLayer - 8] : 0;
}

const std::string& CDlgImportKyraxLayerMap::WidthText(int control) const {
  static const std::string kEmpty;
  int i = control - kFirstWidthControl;
  // Control 1599 is widthTexts[0] and 1613 is widthTexts[14]; any other id gets a static empty
  // string, which is returned by reference and so must outlive the call.
  return i >= 0 && i < kWidthTexts ? widthTexts[i] : kEmpty;
}

void CDlgImportKyraxLayerMap::SetWidthText(int control, const std::string& text) {
  int i = control - kFirstWidthControl;
  if (i >= 0 && i < kWidthTexts) widthTexts[i] = text;
}

int CDlgImportKyraxLayerMap::PenWidthFromText(int pen) const {
  // Pen p reads control 1598 + p; text that does not parse gives 0, which PenTable raises to the
  // minimum width.
  return pen >= 1 && pen <= 7 ? TryParseLength(kUnitMm, WidthText(kFirstWidthControl + pen - 1)).value_or(0) : 0;
}

int CDlgImportKyraxLayerMap::LayerWidthFromText(int dosLayer) const {
  int id = LayerWidthControl(dosLayer);
  return id ? TryParseLength(kUnitMm, WidthText(id)).value_or(0) : 0;
}

std::array<int, 16> CDlgImportKyraxLayerMap::PenTable() const {
  std::array<int, 16> pens{};
  for (int p = 1; p < 16; ++p) {
    // Entry 0 stays 0; a typed 0 or an unparsable text becomes CPenDlg::kMinWidth.
    const int w = p <= 7 ? PenWidthFromText(p) : LayerWidthFromText(p);
    pens[static_cast<size_t>(p)] = std::clamp(w, CPenDlg::kMinWidth, CPenDlg::kMaxWidth);
  }
  return pens;
}

std::string CDlgImportKyraxLayerMap::CnfPathFor(const std::string& path) {
  // A configuration file itself (the one the user browsed to) is read as it is named.
  if (CompareNoCase1252(CDir::GetExtension(PathName::FromDesktop(path)), ".CNF") == 0)
    return CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  return CDir::FindFileAnyCase(PathName::FromDesktop(netlist_text::WithExtension(path, ".CNF"))).Bytes();
}

std::string CDlgImportKyraxLayerMap::FindDosConfig(const std::vector<std::string>& folders) {
  for (std::string folder : folders) {
    if (folder.empty()) continue;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string path = CDir::FindFileAnyCase(PathName::FromDesktop(folder + "/" + kDosConfigName)).Bytes();
    if (CDir::FileExists(PathName::FromDesktop(path))) return path;
  }
  return {};
}

std::string CDlgImportKyraxLayerMap::DosConfigMissingText(const std::vector<std::string>& folders) {
  // LoadResString(620) is the same text ReadCnf shows after a missing file's name.
  std::string text = std::string(kDosConfigName) + LoadResString(620) + ". It was looked for in:";
  for (const std::string& folder : folders)
    if (!folder.empty()) text += "\n" + folder;
  return text + "\nNothing was imported.";
}

bool CDlgImportKyraxLayerMap::ReadCnf(const std::string& path) {
  const std::string cnfPath = CnfPathFor(path);
  InputFile in(cnfPath);
  if (!in) {
    Shell::Get().MessageBox(cnfPath + LoadResString(620), "", MB_OK | MB_ICONWARNING);
    return false;
  }
  SkipByteOrderMark(in);
  // The field shows the configuration file read, not the project file it was found beside.
  configPath = cnfPath;
  constexpr size_t kShortRead = 78;
  constexpr size_t kLongLine = 4096;  // later lines are read whole; only their start matters
  int lineNo = 0;
  auto next = [&](size_t limit) {
    ++lineNo;
    return ReadLine(in, limit);
  };
  while (lineNo < 19) next(kShortRead);
  for (int i = 0; i < kDrillCount; ++i) drillTable[i] = ParseLength(kUnitMm, next(kShortRead));
  next(kShortRead);  // line 36
  padTable = {};
  // Column 8 falls between the first two columns and is never read. Entry 0 is the shape code as
  // written; entries 1..7 are DOS lengths converted to units.
  static constexpr size_t kCols[8][2] = {{0, 7}, {9, 16}, {17, 24}, {25, 32}, {33, 40}, {41, 48}, {49, 56}, {57, 64}};
  for (int p = 0; p < kPadCount; ++p) {
    std::string line = next(kShortRead);
    for (int e = 0; e < 8; ++e) {
      int v = LeadingInt(Column(line, kCols[e][0], kCols[e][1]));
      padTable[p].e[e] = e == 0 ? v : DosToUnits(v);
    }
  }
  next(kLongLine);  // line 165
  for (int pen = 1; pen <= 7; ++pen) penWidths[pen] = DosToUnits(LeadingInt(next(kLongLine)));
  while (lineNo < 184) next(kLongLine);
  clearance = DosToUnits(LeadingInt(next(kLongLine)));

  // The width texts are rebuilt from the file's pens and the eight DOS-layer widths reset to 0.2
  // mm, so every successful read discards typed widths.
  for (int pen = 1; pen <= 7; ++pen) widthTexts[pen - 1] = FormatLength(kUnitMm, penWidths[pen]);
  for (int i = 7; i < kWidthTexts; ++i) widthTexts[i] = FormatLength(kUnitMm, MmToUnits(0.2));
  return true;
}

void CDlgImportKyraxLayerMap::OnShow() {
  // When configPath names no readable file, a message is shown, the tables keep their earlier
  // values and the combos are filled anyway.
  ReadCnf(configPath);
  for (int l = 1; l <= 30; ++l) layerNames[l - 1] = layerTable ? layerTable->GetLayerName(l) : std::string();
  // Defaults: DOS layers 1..7 go to layers 1..7, 8 and 9 to 21, 10 and 11 to 22, and 12..15 to
  // 27..30; index 0 is unused.
  static constexpr int kDefaults[kDosLayers + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 21, 21, 22, 22, 27, 28, 29, 30};
  for (int k = 1; k <= kDosLayers; ++k) {
    // kDefaults[k] - 1 is always 0..29, so a name is there, empty when there is no layer table.
    comboTexts[k] = layerNames[kDefaults[k] - 1];
    std::vector<std::string>& list = comboLists[k];
    list.assign(1, "None");
    int last = k <= 7 ? 16 : 30;  // the line layers 1..7 may only go to copper
    for (int l = 1; l <= last; ++l) list.push_back(layerNames[l - 1]);
  }
  browseEnabled = browseAllowed;
}

void CDlgImportKyraxLayerMap::Browse() {
  FileDialogRequest request;
  request.title = LoadResString(372);
  request.defaultExt = "CNF";
  request.initialPath = PathName::FromDesktop(programFolder);
  request.filter = "Kyrax (DOS) Configfile (.CNF)|*.CNF||";
  std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
  // A cancelled chooser changes nothing; a chosen file also becomes configPath, so the next OnShow
  // reads it again.
  if (chosen) ReadCnf(chosen->Bytes());
}

void CDlgImportKyraxLayerMap::OnOK() {
  // DOS layers whose text matches no name stay 0; the inner loop keeps the highest layer number
  // whose name equals the combo text.
  layerMap.fill(0);
  for (int k = 1; k <= kDosLayers; ++k)
    for (int i = 1; i <= 30; ++i)
      if (layerNames[i - 1] == comboTexts[k]) layerMap[k] = i;
}
