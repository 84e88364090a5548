// The import run: a design without components is built from the netlist, a design with
// components is forward-annotated; either way with a log next to the netlist. An import that
// stops or ends with errors puts the design back as it was before the run, and is no undo step.
#include <memory>
#include <string>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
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

// The design, its unsaved-changes mark and its netlist link as they were before an import. The
// snapshot becomes the import's undo step once the import succeeded; a failed import puts it back
// and leaves the undo and redo steps as they were.
class DesignBefore {
 public:
  explicit DesignBefore(const CKyraxDoc& doc)
      : m_design(doc.TakeUndoSnapshot()), m_bModified(doc.IsModified()) {}

  void Restore(CKyraxDoc& doc) const {
    m_design->Restore(doc);  // the netlist link and its time stamp too
    doc.SetModifiedFlag(m_bModified);
  }
  void MakeUndoStep(CKyraxDoc& doc) { doc.PushUndo(std::move(m_design)); }

 private:
  std::unique_ptr<CUndo> m_design;
  bool m_bModified;
};

}  // namespace

bool CImportNetlist::Load(CKyraxDoc* doc, const std::string& givenPath) {
  // A linked netlist of an older design may be written with backslashes.
  const std::string path = CDir::NativePath(givenPath);
  m_nErrorFlags = 0;
  m_nPinErrors = 0;
  m_nShapesMissing = 0;
  m_pDoc = doc;
  // A load that fails leaves the design as it was; the undo snapshot alone would leave that to
  // the user, and the caller may close a design that the failure emptied.
  DesignBefore before(*doc);
  const std::string folder = netlist_text::FolderOf(path);
  const std::string title = MakeUpper1252(netlist_text::StemOf(netlist_text::NameOf(path)));
  const bool build = doc->m_pComponents->GetSize() < 1;
  const char* caption = build ? "Import Netlist" : "Forward Annotate";
  CComponentArray& comps = *doc->m_pComponents;

  const auto finish = [this, doc, &before]() {
    // The nets changed: their sub-nets and ratsnests are numbered and joined afresh.
    doc->m_pNets->RebuildConnections();
    before.MakeUndoStep(*doc);
    doc->SetTool(ID_VIEW_IDLE);
    doc->ShowBottomPane(true);
    doc->ShowLeftPane(true);
    CloseLog();
    Shell::Get().ShowTextFile(m_strLogPath);
    return true;
  };
  // The reader that stopped has said why; the log says what became of the design.
  const auto fail = [this, doc, &before]() {
    before.Restore(*doc);
    LogHeader("ERROR: Nothing loaded, the design is as it was before the load.");
    CloseLog();
    return false;
  };
  // Read to the end, yet not all of it fits the design: rather the design as it was than one with
  // components missing and pins without their nets.
  const auto failWithErrors = [this, &fail, caption]() {
    const std::string why = FailureText();
    fail();
    m_pDoc->ShowBottomPane(true);  // the errors are among its lines
    Shell::Get().MessageBox(why + "\n\nThe design was left as it was. The log lists the errors:\n" + m_strLogPath,
                            caption, MB_OK | MB_ICONWARNING);
    Shell::Get().OpenInTextViewer(m_strLogPath);
    return false;
  };

  if (build) {
    if (!OpenLog(LogPath(folder, title, " Import Netlist.TXT"), "Import Netlist Info: ", title)) {
      before.Restore(*doc);
      return false;
    }
    if (!LoadComponentList(path)) return fail();
    comps.SortByRef();
    comps.ResetPadNets();
    if (!LoadNetlist(path)) return fail();
    if (m_nErrorFlags != 0) return failWithErrors();
    comps.RebuildNetPins();
    comps.UpdateAllRects();
    doc->m_pNets->CalcBoundingBoxes();
    return finish();
  }

  if (!OpenLog(LogPath(folder, title, " Forward Annotate.TXT"), "Forward Annotate Info: ", title)) {
    before.Restore(*doc);
    return false;
  }
  // An annotation that stops half way has deleted components or cleared pad nets: it is undone.
  if (!ForwardAnnotateComponents(path)) return fail();
  comps.SortByRef();
  comps.ResetPadNets();
  if (!ForwardAnnotateNets(path)) return fail();
  if (m_nErrorFlags != 0) return failWithErrors();
  comps.UpdateAllRects();
  return finish();
}

std::string CImportNetlist::FailureText() const {
  std::string text = "The netlist was not loaded.";
  if (m_nShapesMissing > 0) text += StrFormat("\nComponents without their shape in any library: %d", m_nShapesMissing);
  if (m_nPinErrors > 0) text += StrFormat("\nPins that could not get their net: %d", m_nPinErrors);
  if ((m_nErrorFlags & kErrPinFailed) && m_nPinErrors == 0) text += "\nNets that could not be added";
  if (m_nErrorFlags & kErrNetNotClosed) text += "\nThe last net is not closed by \")\": the file may be cut short";
  return text;
}
