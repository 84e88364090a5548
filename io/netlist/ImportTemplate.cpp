#include "io/netlist/ImportTemplate.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>
#include <utility>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "io/netlist/NetlistText.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "io/OutputArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// A design file is read whole; nothing a template could be comes near this.
constexpr std::uintmax_t kMaxTemplateBytes = 256ull * 1024 * 1024;

}  // namespace

CImportTemplate::CImportTemplate(CKyraxDoc* doc, std::string defaultTemplatePath) : m_pDoc(doc) {
  const std::string path = CDir::NativePath(PathName::FromDesktop(std::move(defaultTemplatePath))).Bytes();
  m_strFolder = netlist_text::FolderOf(path);
  m_strTitle = MakeUpperUtf8(CDir::GetFileTitle(PathName::FromDesktop(path)).Bytes());
}

void CImportTemplate::OnInitDialog() {
  // The folder is listed where it is; the process's current folder is left alone.
  m_aTemplates.clear();
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(m_strFolder.empty() ? fs::path(".") : fs::path(m_strFolder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const PathName name = PathName::FromFs(it->path().filename());
    if (CompareNoCase1252(CDir::GetExtension(name), ".PCB") != 0 || it->is_directory(ec)) continue;
    m_aTemplates.push_back(MakeUpperUtf8(CDir::GetFileTitle(name).Bytes()));
  }
  std::sort(m_aTemplates.begin(), m_aTemplates.end());
  const auto found = std::find(m_aTemplates.begin(), m_aTemplates.end(), m_strTitle);
  m_strTemplate = found == m_aTemplates.end() ? std::string() : *found;
}

void CImportTemplate::OnAllData() {
  for (bool* box : {&m_bBoard, &m_bLines, &m_bGenericPads, &m_bPlanes, &m_bText, &m_bTracks, &m_bComponents}) {
    *box = m_bAllData;
  }
}

void CImportTemplate::OnAllDefinitions() {
  for (bool* box : {&m_bLayers, &m_bColors, &m_bDisplays, &m_bOutputs, &m_bShapes, &m_bPads, &m_bPens}) {
    *box = m_bAllDefinitions;
  }
}

CImportTemplate::End CImportTemplate::OnOK() {
  const bool inert = m_bPlanes || m_bText || m_bTracks || m_bComponents;
  const bool effective = m_bBoard || m_bLines || m_bGenericPads || m_bLayers || m_bColors || m_bDisplays ||
                         m_bOutputs || m_bShapes || m_bPads || m_bPens;
  if (!effective && !inert) return End::kCancel;
  // Those four boxes copy nothing: ticked alone they would end the dialog as if the design had been changed.
  if (!effective) {
    Shell::Get().MessageBox(kNothingToImportText, LoadResString(kIdsAppTitle), MB_OK | MB_ICONINFORMATION);
    return End::kStayOpen;
  }
  // Beside boxes that copy, they would pass without a word: the user hears which ones are left out before
  // anything changes, and may go back to the dialog.
  if (inert && Shell::Get().MessageBox(LeftOutQuestion(), LoadResString(kIdsAppTitle),
                                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return End::kStayOpen;
  CKyraxDoc& doc = *m_pDoc;
  // The tool left first: an edit still held is given up before the step is taken.
  doc.SetTool(ID_VIEW_IDLE);
  doc.SaveUndo();
  doc.SetEditState(1);

  const std::string name = m_strTemplate + ".PCB";
  const std::string path =
      CDir::FindFileAnyCase(PathName::FromDesktop(m_strFolder.empty() ? name : m_strFolder + "/" + name)).Bytes();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  InputFile in(path);
  if (m_strTemplate.empty() || ec || !in || size > kMaxTemplateBytes) {
    Shell::Get().MessageBox(StrFormat("The template could not be opened:\n%s", path.c_str()),
                            LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return End::kStayOpen;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto from = std::make_unique<CKyraxDoc>(doc.GetEnvironment());
  // A template that cannot be read has been reported by the reader; the design is untouched.
  if (!from->LoadDesignBytes(std::move(bytes), path)) return End::kStayOpen;
  doc.m_bPensDirty = true;

  if (m_bLayers) std::swap(doc.m_pLayers, from->m_pLayers);
  if (m_bColors) {
    doc.m_bPensDirty = true;
    for (int t = 2; t <= 4; ++t) {
      for (int l = 0; l < CKyraxDoc::kLayerCount; ++l) doc.m_aColors[t][l] = from->m_aColors[t][l];
    }
  }
  if (m_bDisplays) std::swap(doc.m_pDisplaySets, from->m_pDisplaySets);
  if (m_bOutputs) std::swap(doc.m_pOutputJobs, from->m_pOutputJobs);
  if (m_bPads) {
    const CPadStackArray& theirs = from->m_pCacheLib->GetPadStacks();
    for (int s = 0; s < theirs.GetCount(); ++s) doc.m_pCacheLib->GetPadStacks().FindOrAddPadStack(*theirs.GetPadStack(s));
  }
  if (m_bPens) {
    CDrawRecArray& lines = *doc.m_pLines;
    bool said = false;
    for (uint32_t width : from->m_pLines->GetPens()) {
      if (lines.AddPenWidth(width) < 0 && !std::exchange(said, true)) CDrawRecArray::SayPenTableFull(width);
    }
    lines.OptimizePens();
    CNet& net0 = *doc.m_pNets->GetNet(0);
    const CNet& theirNet0 = *from->m_pNets->GetNet(0);
    for (int p = 0; p < theirNet0.GetPenCount(); ++p) net0.FindOrAddPen(theirNet0.GetPenWidth(p));
    net0.OptimizePenTable(false);
  }
  if (m_bShapes) {
    const CShapeLib& theirs = *from->m_pCacheLib;
    for (int s = 0; s < theirs.GetShapeCount(); ++s) {
      // A shape there by name stays; a refused copy has said why, and the other shapes still come (no part stands on them).
      static_cast<void>(doc.m_pCacheLib->CopyShape(theirs, s, ""));
    }
  }
  if (m_bBoard) {
    doc.m_aBoardOutline = from->m_aBoardOutline;
    doc.m_ptScroll = CPoint{0, 0};
    doc.m_sizeBoard = from->m_sizeBoard;
  }
  if (m_bGenericPads) CopyGenericPads(*from);
  if (m_bLines) CopyLines(*from);
  return End::kOk;
}

std::string CImportTemplate::LeftOutQuestion() const {
  std::string boxes;
  const std::pair<bool, const char*> inert[] = {
      {m_bPlanes, "Planes"}, {m_bText, "Text"}, {m_bTracks, "Tracks/Via's"}, {m_bComponents, "Components"}};
  for (const auto& [ticked, name] : inert) {
    if (!ticked) continue;
    if (!boxes.empty()) boxes += ", ";
    boxes += name;
  }
  return "Not imported from a template: " + boxes +
         ".\nA template gives its definitions, board outline, lines and generic pads only.\n\n"
         "Import the other parts ticked?";
}

void CImportTemplate::CopyGenericPads(CKyraxDoc& from) {
  const CPadStackArray& theirs = from.m_pCacheLib->GetPadStacks();
  CPadStackArray& ours = m_pDoc->m_pCacheLib->GetPadStacks();
  const CNet& theirNet0 = *from.m_pNets->GetNet(0);
  CNet& net0 = *m_pDoc->m_pNets->GetNet(0);
  for (int i = 0; i < theirNet0.GetPointCount(); ++i) {
    const NetRec& pt = theirNet0.GetPoint(i);
    const int s = pt.GetPadStack();
    if (s < 0 || !theirs.IsValidIndex(s) || !theirs.IsGeneralPad(s)) continue;
    int mine = ours.FindPadStack(theirs.GetPadStack(s)->GetName());
    if (mine < 0) mine = ours.FindOrAddPadStack(*theirs.GetPadStack(s));
    if (mine < 0) continue;
    if (!net0.FindVia(CPoint{pt.x, pt.y}, mine, pt.IsMirrored())) {
      net0.AddVia(pt.x, pt.y, mine, pt.GetRotation(), pt.IsMirrored());
    }
  }
}

void CImportTemplate::CopyLines(CKyraxDoc& from) {
  const CDrawRecArray& theirs = *from.m_pLines;
  CDrawRecArray& ours = *m_pDoc->m_pLines;
  const int count = theirs.GetSize();
  int i = 0;
  while (i < count) {
    if (theirs.GetPen(i) != 0) {
      ++i;
      continue;
    }
    if (ours.HasRun(theirs, i)) return;  // the design holds the template's lines already
    // A start without segments draws nothing: it is not copied.
    if (i + 1 >= count || theirs.GetPen(i + 1) <= 0) {
      ++i;
      continue;
    }
    // A width that finds no pen ends the copy, said once: drawn in another pen's width it would be wrong.
    uint32_t width = theirs.GetPenWidth(theirs.GetPen(i + 1));
    int pen = ours.AddPenWidth(width);
    if (pen < 0) return CDrawRecArray::SayPenTableFull(width);
    const CPoint start = theirs.GetPoint(i);
    ours.AddPoint(start.x, start.y, theirs.GetLayer(i), 0, 0);
    int j = i + 1;
    for (; j < count && theirs.GetPen(j) > 0; ++j) {
      const uint32_t w = theirs.GetPenWidth(theirs.GetPen(j));
      if (w != width) {
        width = w;
        pen = ours.AddPenWidth(width);
        if (pen < 0) return CDrawRecArray::SayPenTableFull(width);
      }
      const CPoint p = theirs.GetPoint(j);
      ours.AddPoint(p.x, p.y, theirs.GetLayer(j), pen, 0);
    }
    i = j;
  }
}
