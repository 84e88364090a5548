// Forward annotation: the design's components and nets made to agree with a changed netlist,
// honouring each component's edit locks, every change logged.
#include <string>
#include <vector>

#include "core/Dir.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NameIndex.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "platform/Shell.h"
#include "platform/Text.h"

// Reads the component list twice. The first pass only collects references, to decide deletions.
// The second pass adds, replaces or refuses each record. It returns false, with nothing deleted,
// when the list file is missing, its format is unknown or it holds no record.
bool CImportNetlist::ForwardAnnotateComponents(const std::string& path) {
  SetFormat(DetectFormat(path));
  std::string kind;
  // ComponentListPath also sets kind, which names the list's extension in the messages below.
  const std::string listPath = ComponentListPath(path, kind);
  const std::string ext = "." + kind;
  LogHeader("Updating project");
  LogHeader(StrFormat(("Load " + m_strFormat + " Componentslist: %s\n").c_str(), listPath.c_str()));

  NetlistFile file;
  if (!file.Open(listPath)) {
    Shell::Get().MessageBox(ext + " File not found:\n" + listPath, "Load " + ext + " File", MB_OK | MB_ICONWARNING);
    LogHeader(StrFormat("ERROR: Load Componentlist: %s", listPath.c_str()));
    return false;
  }

  std::vector<std::string> refs;
  netlist_syntax::ComponentRecord rec;
  while (netlist_syntax::ReadComponentRecord(file, m_nFormat, rec)) refs.push_back(rec.reference);

  // Without a known format or a single record every component would count as removed from the
  // schematic: stop before anything is deleted.
  if (m_nFormat == netlist_syntax::kNone || refs.empty()) {
    const std::string error =
        m_nFormat == netlist_syntax::kNone
            ? StrFormat("ERROR: Unknown netlist format, nothing annotated: %s", path.c_str())
            : StrFormat("ERROR: No components in the component list, nothing annotated: %s", listPath.c_str());
    LogHeader(error);
    Shell::Get().MessageBox(error, "Forward Annotate", MB_OK | MB_ICONWARNING);
    return false;
  }

  CComponentArray& comps = *m_pDoc->m_pComponents;
  // Real netlists keep the schematic's spelling in their pin lines while the component list was
  // upper-cased: references match whatever their letter case, an exact match first.
  NameIndex byRef;
  // The index maps a reference to its position, so it must be rebuilt whenever positions shift, as
  // after DeleteSelected.
  const auto indexRefs = [&comps, &byRef] {
    byRef.Clear();
    for (int n = 0; n < comps.GetSize(); ++n) byRef.Add(comps.GetReference(n), n);
  };
  indexRefs();
  // Selection marks what gets deleted: every component is selected, then each listed reference is
  // deselected. With U1, U2 and R1 in the design and "U1", "r1" in the list, only U2 stays
  // selected.
  m_pDoc->DeselectAll();
  comps.SelectAll(true);
  for (const std::string& ref : refs) {
    const int n = byRef.FindAnyCase(ref);
    if (n >= 0) comps.Select(n, false);
  }
  for (int n = 0; n < comps.GetSize(); ++n) {
    if (!comps.IsSelected(n)) continue;
    LogItem("Delete Component: " + Shown(comps.GetReference(n)) + ", " + Shown(comps.GetType(n)) + ", " +
            Shown(comps.GetShapeName(n)));
    // A delete-locked part is deselected, so DeleteSelected keeps it even though its "Delete
    // Component" line was already logged.
    if (comps.GetComponent(n)->TestFlag(CComponent::kLockDelete)) {
      comps.Select(n, false);
      LogItem("Warning: Delete Ignored by properties: " + Shown(comps.GetReference(n)));
    }
  }
  // This is collected after the lock check, so partsDeleted names only the parts actually removed.
  for (int n = 0; n < comps.GetSize(); ++n) {
    if (comps.IsSelected(n)) m_changes.partsDeleted.push_back(Shown(comps.GetReference(n)));
  }
  comps.DeleteSelected();
  indexRefs();

  // The second pass reads the same records from the start of the file.
  file.Rewind();
  // When m_nDesignKind is 3, the record's type is the name looked up in the shape library;
  // otherwise its shape is.
  const bool schematic = m_pDoc->m_nDesignKind == 3;
  while (netlist_syntax::ReadComponentRecord(file, m_nFormat, rec)) {
    // A record with referenceAsWritten set skips the lookup and is handled as if its part were not
    // in the design.
    const int n = rec.referenceAsWritten ? -1 : byRef.FindAnyCase(rec.reference);
    const std::string& wanted = schematic ? rec.type : rec.shape;
    const std::string texts = Shown(rec);
    if (!rec.refused.empty()) {
      // A part already in the design stays as it stands.
      LogItem("Warning: Component not taken: " + texts + ": " + rec.refused);
      // A refused record that is not in the design becomes a misfit. One already in the design
      // counts as fitted, because the design still agrees with it.
      if (n < 0) {
        PartMisfit(rec, rec.refused);
      } else {
        ++m_nFitted;
        m_aMisfitParts.push_back(texts + ": " + rec.refused + ", it stays as it was");
      }
      continue;
    }
    if (n < 0) {
      LogItem("Add    Component: " + texts);
      // The component cap is checked before any shape is searched or copied.
      if (comps.GetSize() >= kMaxComponents) {
        LogItem("Warning: too many components, not added: " + Shown(rec.reference));
        PartMisfit(rec.reference, "too many components");
        continue;
      }
      const PartShape shape = FindOrCopyShape(wanted);
      if (!shape.index) {
        LogItem("Warning: Shape not Found: " + texts);
        ++m_nShapesMissing;
        PartMisfit(rec.reference, shape.Missing(wanted));
        continue;
      }
      // Not found in any letter case: the reference is new.
      comps.AppendFromNetlist(rec.type, rec.reference, *shape.index, kNewCompX, kNewCompY, 0, 0);
      PlaceNewPart(comps, comps.GetSize() - 1);
      byRef.Add(rec.reference, comps.GetSize() - 1);
      m_changes.partsAdded.push_back(Shown(rec.reference));
      ++m_nFitted;
      continue;
    }
    // An existing part counts as fitted even if its new shape is missing, since it stays
    // consistent as it is.
    ++m_nFitted;
    const PartShape shape = FindOrCopyShape(wanted);
    if (!shape.index) {
      // The part stays as it stands, its footprint, type and place with it.
      LogItem("Warning: Shape not Found: " + texts);
      m_aMisfitParts.push_back(Shown(rec.reference) + ": " + shape.Missing(wanted) + ", it keeps " +
                               Shown(comps.GetShapeName(n)));
      continue;
    }
    const CComponent& comp = *comps.GetComponent(n);
    if (rec.shape != comps.GetShapeName(n)) {
      LogItem("Replace Shape: " + texts);
      if (comp.TestFlag(CComponent::kLockReplaceShape)) {
        LogItem("Warning: Replace Shape Ignored by properties: " + Shown(comps.GetReference(n)));
      } else {
        // onBoard records whether the old outline lay wholly within 0..m_sizeBoard.
        // CheckReplacedShapes uses it to report only parts that the new shape pushes past the
        // edge.
        const CRect r = comps.GetRect(n);
        const bool onBoard = r.left >= 0 && r.top >= 0 && r.right <= m_pDoc->m_sizeBoard.cx &&
                             r.bottom <= m_pDoc->m_sizeBoard.cy;
        m_replaced.push_back({comps.GetReference(n), comps.GetShapeName(n), rec.shape, onBoard});
        // The rotation is chosen for the new shape index before that index is set.
        comps.SetRotation(n, comps.BestShapeRotation(n, *shape.index));
        comps.SetShapeIndex(n, *shape.index);
      }
    }
    if (rec.type != comps.GetType(n)) {
      LogItem("Replace Typename: " + texts);
      if (comp.TestFlag(CComponent::kLockType)) {
        LogItem("Warning: Replace Typename Ignored by properties: " + Shown(comps.GetReference(n)));
      } else {
        comps.GetComponent(n)->SetType(rec.type);
      }
    }
  }
  file.Close();
  // Shapes may have been copied into the cache library above, so all are centred once here.
  m_pDoc->m_pCacheLib->CenterAllShapes();
  return true;
}

bool CImportNetlist::ForwardAnnotateNets(const std::string& path) {
  // The netlist is found whatever its letter case. Its path is stored before opening, and its time
  // stamp only after the nets were read without failure.
  const std::string netPath = CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  m_pDoc->m_strNetlistPath = netPath;
  LogHeader(StrFormat(("Load " + m_strFormat + " Netlist: %s\n").c_str(), netPath.c_str()));
  NetlistFile file;
  if (!file.Open(netPath)) {
    Shell::Get().MessageBox("'NET' File not found:\n" + netPath, "Load NET File", MB_OK | MB_ICONWARNING);
    LogHeader(StrFormat("ERROR: Open Netlist: %s", netPath.c_str()));
    return false;
  }
  const bool result = ReadAndAssignNets(file);
  if (result) {
    m_pDoc->m_timeNetlist = netlist_text::ModifiedTime(netPath);
    m_pDoc->m_strNetlistPath = netPath;
  }
  file.Close();
  // Pad-net pins are rebuilt even when reading failed, so they match whatever ReadAndAssignNets
  // left.
  m_pDoc->m_pComponents->RebuildNetPins();
  return result;
}
