// The import run: a design without components is built from the netlist, a design with
// components is forward-annotated; either way with a log next to the netlist.
#include <string>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// The log's path: the netlist's folder keeps its spelling (letter case matters here), the file
// name is upper-cased as the program has always named its logs.
std::string LogPath(const std::string& folder, const std::string& title, const char* suffix) {
  const std::string name = MakeUpper1252(title + suffix);
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

bool CImportNetlist::Load(CKyraxDoc* doc, const std::string& givenPath) {
  // A linked netlist of an older design may be written with backslashes.
  const std::string path = CDir::NativePath(givenPath);
  m_nErrorFlags = 0;
  m_pDoc = doc;
  doc->SaveUndo();
  const std::string folder = netlist_text::FolderOf(path);
  const std::string title = MakeUpper1252(netlist_text::StemOf(netlist_text::NameOf(path)));
  const bool build = doc->m_pComponents->GetSize() < 1;
  CComponentArray& comps = *doc->m_pComponents;

  const auto stop = [this, doc]() {
    doc->m_pNets->RebuildConnections();
    CloseLog();
    return m_nErrorFlags == 0;
  };
  const auto finish = [this, doc]() {
    // The nets changed: their sub-nets and ratsnests are numbered and joined afresh.
    doc->m_pNets->RebuildConnections();
    doc->SetTool(ID_VIEW_IDLE);
    doc->ShowBottomPane(true);
    doc->ShowLeftPane(true);
    CloseLog();
    Shell::Get().OpenInTextViewer(m_strLogPath);
  };

  if (build) {
    if (!OpenLog(LogPath(folder, title, " Import Netlist.TXT"), "Import Netlist Info: ", title)) return false;
    if (!LoadComponentList(path)) return stop();
    comps.SortByRef();
    comps.ResetPadNets();
    if (!LoadNetlist(path)) return stop();
    comps.RebuildNetPins();
    comps.UpdateAllRects();
    doc->m_pNets->CalcBoundingBoxes();
    finish();
    return true;
  }

  if (!OpenLog(LogPath(folder, title, " Forward Annotate.TXT"), "Forward Annotate Info: ", title)) return false;
  if (!ForwardAnnotateComponents(path)) return stop();
  comps.SortByRef();
  comps.ResetPadNets();
  if (!ForwardAnnotateNets(path)) return stop();
  comps.UpdateAllRects();
  finish();
  return m_nErrorFlags == 0;
}
