// Saving a design: the back-annotation file "WAS-IS.SWP" for the schematic, the design file
// itself, and the design's link to its netlist file.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>

#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr const char* kBackAnnotationFile = "WAS-IS.SWP";

std::atomic<CKyraxDoc::SavedDesignCheck> g_savedDesignCheck{nullptr};

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string CKyraxDoc::BuildBackAnnotation() const {
  std::string text;
  const int n = std::min(m_pComponents->GetSize(), static_cast<int>(m_aOldRefs.size()));
  // A component added after the old references were taken had no old reference: no line.
  for (int i = 0; i < n; ++i) {
    const std::string now = m_pComponents->GetReference(i);
    const std::string& was = m_aOldRefs[static_cast<size_t>(i)];
    if (now != was) text += was + " " + now + "\n";
  }
  return text;
}

std::vector<uint8_t> CKyraxDoc::StoreDesign() {
  Archive ar = Archive::ForStoring();
  Serialize(ar);
  return ar.TakeBytes();
}

std::vector<uint8_t> CKyraxDoc::StoreDesignForFile() {
  std::vector<uint8_t> bytes = StoreDesign();
  if (const SavedDesignCheck check = g_savedDesignCheck.load()) check(bytes);
  return bytes;
}

void CKyraxDoc::SetSavedDesignCheck(SavedDesignCheck check) { g_savedDesignCheck.store(check); }
CKyraxDoc::SavedDesignCheck CKyraxDoc::GetSavedDesignCheck() { return g_savedDesignCheck.load(); }

bool CKyraxDoc::OnSaveDocument(const PathName& file, bool shiftHeld) {
  Shell& shell = Shell::Get();
  // Asked first, so that nothing of the save happens; the design stays changed for Save As.
  const std::string native = CDir::NativePath(file).Bytes();
  if (FileIsReadOnly(native)) {
    shell.MessageBox(StrFormat("The design file \"%s\" is read-only, so it was not saved.\n"
                               "Use File/Save As to save the design under another name.",
                               native.c_str()),
                     LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (m_strNetlistPath.size() > 1 && !m_aOldRefs.empty() &&
      shell.MessageBox(LoadResString(kIdsAskBackAnnotation), LoadResString(kIdsAppTitle),
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    const std::string text = BuildBackAnnotation();
    const std::string annotation = InFolder(FolderOfPath(file).Bytes(), kBackAnnotationFile);
    // A failed back-annotation file does not stop the design from being saved.
    std::string error;
    if (!WriteFileAtomically(annotation, text, &error)) {
      shell.MessageBox(LoadResString(kIdsBackAnnotationError) + "\n" + error, LoadResString(kIdsAppTitle),
                       MB_OK | MB_ICONWARNING);
    }
  }

  // The clean-up a read makes, taken before writing so that file and memory agree and the design
  // opens again as it is now; never while a tool holds indexes of an edit in progress. Not IsAtRest: a
  // selection left up holds indexes too.
  if (m_nEditState == 1) {
    m_pLines->TidyPensAsRead();
    m_pLines->OptimizeDrawing(shiftHeld);
    m_pNets->TidyAsRead();
    // The pins and the nets' boxes as a read makes them from the parts, and the sub-net numbers stored with the
    // points as the reopened design numbers them at its first use. Nets untouched since the open hold the numbers
    // the file had, which its own save numbered.
    m_pComponents->RebuildNetPins();
    m_pNets->UpdateSubNetsToStore();
    m_pOutputJobs->TidyAsRead();
    m_pDisplaySets->TidyAsRead();
    // The padstack table as reading leaves it: with the marker padstack and a default of every
    // usage. A shape-edit document writes the edited library instead.
    if (!m_bShapeEdit) {
      m_pCacheLib->GetPadStacks().EnsureDummy();
      CheckCachePadStacks(*m_pCacheLib);
      for (int s = 0; s < m_pCacheLib->GetShapeCount(); ++s) m_pCacheLib->GetShape(s)->RemoveTrailingMoves();
    }
  }

  std::string error;
  if (!WriteFileAtomically(native, StoreDesignForFile(), &error)) {
    shell.MessageBox(StrFormat("Failed to save document.\n%s", error.c_str()), LoadResString(kIdsAppTitle),
                     MB_OK | MB_ICONWARNING);
    return false;
  }
  MarkSaved();
  return true;
}

bool CKyraxDoc::AskSaveElsewhere(const PathName& path) {
  const PathName file = CDir::NativePath(path);
  if (!FolderIsReadOnly(file.Bytes())) return false;
  const std::string folder = FolderOfPath(file).Bytes();
  return Shell::Get().MessageBox(StrFormat("The folder \"%s\" is not writable, so the design cannot be saved there.\n"
                                           "Save it under another name?",
                                           folder.empty() ? "." : folder.c_str()),
                                 LoadResString(kIdsAppTitle), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CKyraxDoc::RefuseLettersOutsideDesignText(const PathName& path) {
  const PathName title = CDir::GetFileTitle(path);
  std::string refused;
  if (title.ToDesignText(&refused)) return false;
  Shell::Get().MessageBox("\"" + title.Bytes() + "\" holds letters a design cannot keep in its name: " + refused +
                              ".\nA design keeps the Western European letters only.",
                          "Save As", MB_OK | MB_ICONWARNING);
  return true;
}

int CKyraxDoc::AskSaveOverBackup(const PathName& path) {
  if (!IsBackupName(path.Bytes())) return IDNO;
  return Shell::Get().MessageBox(
      StrFormat("\"%s\" is named as an automatic backup: the next automatic backups rename it and at last delete "
                "it.\nSave the design under another name?",
                CDir::NativePath(path).Bytes().c_str()),
      LoadResString(kIdsAppTitle), MB_YESNOCANCEL | MB_ICONWARNING);
}

int CKyraxDoc::AskWhereToSave(PathName& path) const {
  if (m_backupOf.empty() || path != m_path) return AskSaveOverBackup(path);
  // A design file saved after the backup was made holds work the backup lacks.
  std::error_code ec, ecBackup;
  const auto designTime = std::filesystem::last_write_time(m_backupOf.Fs(), ec);
  const PathName native = CDir::NativePath(path);
  const auto backupTime = std::filesystem::last_write_time(native.Fs(), ecBackup);
  const std::string newer = !ec && !ecBackup && designTime > backupTime
                                ? "\nThe design file was saved after this backup was made: what was saved since "
                                  "would be lost.\n"
                                : "";
  switch (Shell::Get().MessageBox(StrFormat("This design was opened from the automatic backup \"%s\".\n%s"
                                            "Save it over its design file \"%s\"?\n\n"
                                            "No: save it under another name.",
                                            native.Bytes().c_str(), newer.c_str(), m_backupOf.Bytes().c_str()),
                                  LoadResString(kIdsAppTitle), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      path = m_backupOf;
      return IDNO;
    case IDNO:
      return IDYES;
    default:
      return IDCANCEL;
  }
}

bool CKyraxDoc::IsNetlistNewer() const {
  if (m_pImportPly || m_strNetlistPath.empty()) return false;
  struct stat st {};
  const std::string path = CDir::NativePath(PathName::FromDesktop(m_strNetlistPath)).Bytes();
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return static_cast<int64_t>(st.st_mtime) - m_timeNetlist > 0;
}

std::string CKyraxDoc::OnFileSendMail() {
  Shell& shell = Shell::Get();
  namespace fs = std::filesystem;
  std::error_code ec;
  PathName title = CDir::GetFileTitle(m_path);
  if (title.empty())
    title =
        m_strTitle.empty() ? PathName::FromDesktop("Design") : CDir::GetFileTitle(PathName::FromDesktop(m_strTitle));
  const std::string name = CDir::CleanFileName(title, false).WithSuffix(".PCB").Bytes();
  // A folder of its own: the mail program may read the file after this returns.
  const fs::path folder = fs::temp_directory_path(ec) / StrFormat("kyrax-mail-%ld", static_cast<long>(::getpid()));
  fs::create_directories(folder, ec);
  const std::string path = (folder / name).string();
  std::string error;
  if (ec || !WriteFileAtomically(path, StoreDesignForFile(), &error)) {
    shell.MessageBox(StrFormat("The design could not be written for the mail.\n%s", error.c_str()),
                     LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return {};
  }
  if (!shell.StartProgram("xdg-email", {"--subject", name, "--attach", path})) {
    shell.MessageBox("No mail program could be started (xdg-email).", LoadResString(kIdsAppTitle),
                     MB_OK | MB_ICONWARNING);
    return {};
  }
  return path;
}
