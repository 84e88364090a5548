/*
 * Turns chosen DOS symbol files into one new shape library. Import first runs the layer map dialog
 * through ReadSettings, which stores the layer map, pad tables and pens. It then lets the user
 * pick files and checks every name against the design's text before anything changes. A library of
 * the same name is replaced only after asking, and each file then fills one shape. ReadSymbolFile
 * decodes the file's fixed-size little-endian records, six bytes for .BNK and eight for .LMC, and
 * InterpretRecords turns each record into a pad or a line vertex using the stored tables. The
 * library is saved at the end and a summary shown.
 */
#include "io/legacy/ImportLmc.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/Dir.h"
#include "core/Units.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "platform/DesktopText.h"
#include "platform/InputFile.h"
#include "platform/Text.h"

namespace {

// Upper-cases ASCII letters only; every other byte, including each byte of a multi-byte UTF-8
// letter, passes unchanged, so the length and byte positions stay the same.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

bool CImportLmc::ReadSettings(const std::string& configFile) {
  // The dialog points at this local default table, so both end when the method returns.
  CLayerArray layers;
  layers.SetDefaults();
  CDlgImportKyraxLayerMap dlg;
  dlg.helpContext = 32959;
  dlg.browseAllowed = true;
  dlg.layerTable = &layers;
  dlg.configPath = configFile;
  if (m_ui.DoModal(dlg) != IDOK) return false;
  // Nothing is kept when the dialog is cancelled; on OK the layer map, drill and pad tables and
  // pens are copied here, and Import and InterpretRecords read them from here on.
  m_layerMap = dlg.layerMap;
  m_tables.drills = dlg.drillTable;
  m_tables.pads = dlg.padTable;
  m_pens = dlg.PenTable();
  return true;
}

void CImportLmc::ImportBnkFiles(CShapeLibArray& libs, const std::string& configFile, const std::string&) {
  // The startFolder argument is ignored: the .BNK chooser always starts at bnkFolder.
  Import(libs, configFile, bnkFolder, true);
}

void CImportLmc::ImportLmcFiles(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder) {
  Import(libs, configFile, startFolder, false);
}

void CImportLmc::Import(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder,
                        bool bnk) {
  // Settings come first: a cancelled layer map dialog ends the import before any file is chosen.
  if (!ReadSettings(configFile)) return;
  FileDialogRequest request;
  request.defaultExt = bnk ? "BNK" : "LMC";
  request.initialPath = PathName::FromDesktop(startFolder);
  request.filter = bnk ? "Kyrax PCB Symbolen (*.bnk)|*.bnk||" : "Kyrax PCB Symbolen (*.lmc)|*.lmc||";
  std::vector<std::string> chosen = m_ui.ChooseFiles(request);
  if (chosen.empty()) return;

  // Names come from the upper-cased paths as the DOS system knew them; the files are opened under
  // the names they have, since this file system tells letter case apart.
  std::vector<std::pair<std::string, std::string>> files;  // upper-cased, as chosen
  for (const std::string& p : chosen) files.emplace_back(Upper(p), p);
  // Pairs sort by the upper-cased path first, so the files end up in ASCII case-insensitive order,
  // and two paths that differ only in letter case are ordered by the original path; this order
  // decides the shape order and which of two equal titles is met first.
  std::sort(files.begin(), files.end());

  // The folder's and the files' names become the group's and its shapes' names: design text from here on. A
  // letter the design cannot hold is refused by name before anything changes.
  std::string refused;
  // Only the first file's folder names the library; files[0] exists because an empty choice
  // returned above.
  const PathName folder = CDir::GetFolderName(PathName::FromDesktop(files[0].first));
  const std::optional<std::string> folderName = folder.ToDesignText(&refused);
  if (!folderName) {
    Shell::Get().MessageBox(LettersRefusedMessage(DesktopText::FromUtf8(folder.Bytes()), refused), "Import",
                            MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string libName = *folderName;
  std::vector<std::string> titles;
  for (const auto& file : files) {
    const PathName title = CDir::GetFileTitle(PathName::FromDesktop(file.first));
    const std::optional<std::string> name = title.ToDesignText(&refused);
    if (!name) {
      Shell::Get().MessageBox(LettersRefusedMessage(DesktopText::FromUtf8(title.Bytes()), refused), "Import",
                              MB_OK | MB_ICONWARNING);
      return;
    }
    titles.push_back(*name);
  }
  // The group it would twin, read in any letter case or with blanks around its name, is the one replaced.
  int old = -1;
  for (int i = 0; i < libs.GetLibraryCount(); ++i)
    if (SameLibraryName(libs.GetLibraryName(i), libName)) {
      old = i;
      break;
    }
  // Refused before the question: the set will not give up a group an open shape editor holds.
  if (libs.RefuseHeldLibrary(old >= 0 ? libs.GetLibraryName(old) : libName)) return;
  if (old >= 0 && Shell::Get().MessageBox("The library \"" + libs.GetLibraryName(old) + "\" exists already. Replace it?",
                                          "Import", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The library folder is made before the old group is removed, and a failed removal ends the
  // import.
  CDir::MakeDirectory(PathName::FromDesktop(libs.GetPath()));
  if (old >= 0 && !libs.RemoveLibrary(old)) return;

  auto lib = std::make_unique<CShapeLib>(libName);
  lib->GetPadStacks().SetDefaultPadStacks();
  std::vector<uint32_t>& pens = lib->GetPens();
  pens.assign(16, 0);
  for (int p = 1; p < 16; ++p) pens[p] = static_cast<uint32_t>(m_pens[p]);
  const int added = libs.AddLibrary(std::move(lib));
  // A negative index from AddLibrary means the library was not added; the import then stops
  // without saving.
  CShapeLib* made = added >= 0 ? libs.EditLibrary(added) : nullptr;
  if (!made) return;
  CShapeLib& target = *made;

  std::vector<std::string> empty;  // files that gave no symbol: their shapes stay empty
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f].second;
    const std::string& title = titles[f];
    // AddShape gives no index when the title already names a shape in the library.
    const std::optional<int> fresh = target.AddShape(title);
    int shape = 0;
    if (fresh) {
      shape = *fresh;
    } else {
      // Two files of one title (other extension or letter case): a name is one shape in a group.
      shape = target.FindShape(title);
      const std::string text = "The symbol \"" + title + "\" came from an earlier file already.\n\nYes: replace it by " +
                               path + ".\nNo: keep the earlier one.";
      // No keeps the earlier shape and skips reading this file, so this file adds nothing to the
      // empty list.
      if (Shell::Get().MessageBox(text, "Import", MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
      *target.GetShape(shape) = CShape(title);
    }
    // A file that gives false is listed in the summary by its title, but its shape stays in the
    // library.
    if (!ReadSymbolFile(path, target, shape, bnk ? 6 : 8)) empty.push_back(title);
    // A closing move draws nothing, and the library reader drops it; dropping it here keeps the
    // saved library the same when it is read back.
    target.GetShape(shape)->RemoveTrailingMoves();
  }
  // Centring and pen compaction run once, after every shape has been read.
  target.CenterAllShapes();
  target.CompactPens();
  std::string error;
  // A failed save shows its error instead of the summary.
  if (!libs.SaveFile(&error)) {
    Shell::Get().MessageBox(error, "Import", MB_OK | MB_ICONWARNING);
    return;
  }
  Shell::Get().MessageBox(ImportSummary(libName, libs.GetPath(), files.size(), empty), "Import",
                          MB_OK | MB_ICONINFORMATION);
}

std::string CImportLmc::ImportSummary(const std::string& libName, const std::string& libraryFile, size_t files,
                                      const std::vector<std::string>& empty) {
  // std::min keeps the count from wrapping if empty lists more names than there were files. For
  // example, 5 files with 2 empty give 3, and the text says "3 symbols as shapes"; the singular is
  // used only for exactly one.
  const size_t made = files - std::min(files, empty.size());
  std::string text = StrFormat("Imported %zu symbol%s as shape%s into the library \"%s\" of %s.", made,
                               made == 1 ? "" : "s", made == 1 ? "" : "s", libName.c_str(), libraryFile.c_str());
  if (!empty.empty()) {
    text += StrFormat("\nSkipped %zu file%s (unreadable or without a whole record; left as an empty shape):",
                      empty.size(), empty.size() == 1 ? "" : "s");
    for (const std::string& name : empty) text += "\n" + name;
  }
  return text;
}

bool CImportLmc::ReadBnkFile(const std::string& path, CShapeLib& lib, int shape) {
  return ReadSymbolFile(path, lib, shape, 6);
}

bool CImportLmc::ReadLmcFile(const std::string& path, CShapeLib& lib, int shape) {
  return ReadSymbolFile(path, lib, shape, 8);
}

// Measures the file by seeking to its end, then reads it whole; a negative tellg, a file above
// kMaxFileBytes or a short read gives false before the shape is touched.
bool CImportLmc::ReadSymbolFile(const std::string& path, CShapeLib& lib, int shape, size_t recordSize) {
  InputFile in(path);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  if (static_cast<uint64_t>(size) > kMaxFileBytes) {
    Shell::Get().MessageBox("\"" + path + "\" is too large for a symbol file and was not read.", "Import",
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
  // Only whole records count and a trailing partial record is dropped: a 13-byte .BNK file gives 2
  // records and a 5-byte one none.
  std::vector<DosRecord> records(bytes.size() / recordSize);
  for (size_t i = 0; i < records.size(); ++i) {
    const uint8_t* b = &bytes[i * recordSize];
    DosRecord& r = records[i];
    // .BNK records hold flags and attr in one byte each; .LMC records hold each as a 16-bit
    // little-endian word, for example bytes 0x34 0x12 give 0x1234.
    if (recordSize == 6) {
      r.flags = b[0];
      r.attr = b[1];
      b += 2;
    } else {
      r.flags = static_cast<uint16_t>(b[0] | b[1] << 8);
      r.attr = static_cast<uint16_t>(b[2] | b[3] << 8);
      b += 4;
    }
    // Coordinates are signed 16-bit little-endian in both formats, so bytes 0xFF 0xFF read as -1.
    r.x = static_cast<int16_t>(b[0] | b[1] << 8);
    r.y = static_cast<int16_t>(b[2] | b[3] << 8);
  }
  InterpretRecords(records, lib, shape);
  // An empty record list still reaches InterpretRecords, which then adds nothing; the false result
  // marks the shape as empty.
  return !records.empty();
}

// Each record adds either a pad or a line vertex, two vertices when a 45-degree corner is needed.
// prev is updated after every record, pads included, so a line after a pad is measured from the
// pad's point.
void CImportLmc::InterpretRecords(const std::vector<DosRecord>& records, CShapeLib& lib, int shape) const {
  CPoint prev{0, 0};  // the first segment starts at the origin
  for (const DosRecord& r : records) {
    CPoint pt{DosToUnits(r.x), DosToUnits(r.y)};
    if (r.IsPad()) {
      // The pad's attr and flags pick its pad stack word from the dialog's drill and pad tables.
      uint16_t word = PadStackWordForRecord(lib.GetPadStacks(), m_tables, r.attr, r.flags, CPadStack::kUsageShape);
      lib.AddShapePad(shape, pt.x, pt.y, word, r.Angle());
    } else {
      int layer = r.Layer(), pen = r.Pen();
      // The line word packs the mapped layer times 16 plus a pen: DOS layer 3 mapped to 5 with pen
      // 2 gives 82.
      int base = m_layerMap[layer] * 16;
      // On DOS layers 8 and up, a drawing record takes the layer number itself as its pen and no
      // corner is inserted; pen 0 stays a move.
      if (layer >= 8) {
        lib.AddShapeLine(shape, pt.x, pt.y, static_cast<uint16_t>(base + (pen ? layer : 0)));
      } else if (pen == 0) {
        lib.AddShapeLine(shape, pt.x, pt.y, static_cast<uint16_t>(base));
      } else {
        CPoint corner = Corner45(prev.x, prev.y, pt.x, pt.y);
        // When Corner45 returns a point other than pt, the segment is split at that corner, and
        // both parts get the same pen.
        if (corner != pt) lib.AddShapeLine(shape, corner.x, corner.y, static_cast<uint16_t>(base + pen));
        lib.AddShapeLine(shape, pt.x, pt.y, static_cast<uint16_t>(base + pen));
      }
    }
    prev = pt;
  }
}
