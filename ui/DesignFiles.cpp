#include "ui/DesignFiles.h"

#include <wx/filehistory.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/wx/WxConvert.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "view/CommandRouter.h"
#include "view/MainFrameRules.h"
#include "view/OpenDesigns.h"
#include "view/Startup.h"

namespace {

// Of two backups found (either may be ""), the one written last.
std::string NewerOf(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() ? b : a;
  std::error_code ec, ecB;
  return std::filesystem::last_write_time(b, ecB) > std::filesystem::last_write_time(a, ec) && !ecB ? b : a;
}

}  // namespace

CKyraxDoc* DesignFiles::OpenDocumentFile(const std::string& path) {
  if (CDesignWindow* window = frame_.FindDesignWindowOfFile(path, nullptr)) {
    window->Activate();
    return window->GetDocument();
  }
  // A file that cannot be read makes no design: a design's defaults ask the print server for its printer, which a
  // file manager handing over thousands of vanished files would ask thousands of times. Said as the design says it.
  if (!FileReadable(path)) {
    if (MakeUpper1252(CDir::GetExtension(PathName::FromDesktop(path))) == ".PCB") CKyraxDoc::SayCannotOpen(path);
    ReportOpenFailure(path);
    return nullptr;
  }
  auto doc = std::make_unique<CKyraxDoc>(env_);
  if (!doc->OnOpenDocument(PathName::FromDesktop(path))) {
    ReportOpenFailure(path);
    return nullptr;
  }
  // After a crash the design's newest state may be in a backup only: the user is told, and may open that instead.
  if (frame_.m_pConfig) {
    std::string newer;
    for (const std::string& folder : frame_.m_pConfig->m_files.BackupFoldersSearched())
      newer = NewerOf(newer, doc->NewerBackup(doc->BackupFolder(folder)));
    if (!newer.empty() && OfferNewerBackup(*doc, path, newer)) {
      // A backup that cannot be read has said why: the design file opens as it was saved.
      if (CKyraxDoc* restored = OpenDocumentFile(newer)) return restored;
    }
  }
  doc->SetTitle();
  return frame_.AddDesignWindow(std::move(doc))->GetDocument();
}

bool DesignFiles::OfferNewerBackup(const CKyraxDoc& doc, const std::string& path, const std::string& newer) {
  // Declined, the backup is kept out of the rotation of the backups that follow, so that it is still there when the
  // user asks for it, until the design is saved.
  const std::string keptAs = CKyraxDoc::KeepBackupAside(newer, false);
  // With every name for kept backups taken, the promise to keep it would be false: the backups that follow rotate it
  // away as they would.
  const std::string later =
      keptAs == newer ? std::string("(File/Open Backup opens it later as well.)")
      : keptAs.empty()
          ? StrFormat("(It cannot be kept apart: %d backups declined before are kept already. The automatic backups "
                      "that follow will replace it in time; File/Open Backup opens it until then.)",
                      CKyraxDoc::kMaxKeptBackups)
          : StrFormat("(No keeps it as \"%s\", which File/Open Backup opens later as well.)", keptAs.c_str());
  const std::string what =
      doc.GetBackupOf().empty()
          ? StrFormat("the design file \"%s\"", path.c_str())
          : StrFormat("the backup \"%s\" and its design file \"%s\"", path.c_str(), doc.GetBackupOf().Bytes().c_str());
  const bool open = Shell::Get().MessageBox(StrFormat("The automatic backup \"%s\" is newer than %s: it may hold "
                                                      "changes that were never saved.\n\nOpen the backup instead?\n%s",
                                                      newer.c_str(), what.c_str(), later.c_str()),
                                            LoadResString(kIdsAppTitle), MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (!open && !keptAs.empty() && keptAs != newer) CKyraxDoc::KeepBackupAside(newer, true);
  return open;
}

std::vector<std::string> DesignFiles::OpenDesignsOfACrash(const std::vector<std::string>& openAtCrash) {
  if (!frame_.m_pConfig) return {};
  std::vector<std::string> designs, backups, items;
  for (const std::string& path : openAtCrash) {
    // A design opened already (named on the command line) has asked about its backup as it opened.
    if (frame_.FindDesignWindowOfFile(path, nullptr)) continue;
    std::string newer;
    for (const std::string& folder : frame_.m_pConfig->m_files.BackupFoldersSearched())
      newer = NewerOf(newer, CKyraxDoc::NewerBackupOfFile(path, folder));
    if (newer.empty()) continue;
    designs.push_back(path);
    backups.push_back(newer);
    items.push_back(path + "   (backup: " + newer + ")");
  }
  if (designs.empty()) return {};
  std::vector<size_t> all(designs.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  const std::optional<std::vector<size_t>> chosen = Shell::Get().ChooseMany(
      "The program ended without closing these designs. Each has an automatic backup newer than its design file: "
      "it may hold changes that were never saved.\n\nOpen the backups ticked? A design not ticked offers its "
      "backup again when it is opened.",
      LoadResString(kIdsAppTitle), items, all);
  if (chosen) {
    for (size_t i : *chosen)
      if (i < backups.size()) OpenDocumentFile(backups[i]);
  }
  // Those not ticked are no longer open; a box the program's end closed has chosen nothing.
  if (!frame_.IsClosingUnasked()) frame_.RecordOpenDesigns();
  return designs;
}

// A design file that could not be read has said why; other kinds are said here.
void DesignFiles::ReportOpenFailure(const std::string& path) {
  const std::string text = OpenFailureMessage(path, FileReadable(path));
  if (!text.empty()) Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

void DesignFiles::RegisterCommands(CommandTarget& target) {
  target.On(ID_FILE_NEW, [this] {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    if (doc->OnNewDocument()) {
      // New PCB Design has written the design's file: it is a recent file from now on.
      if (!doc->IsShapeEditDoc() && !doc->GetPathName().empty()) doc->SetPathName(doc->GetPath(), true);
      doc->SetTitle();
      frame_.AddNewDesignWindow(std::move(doc));
    }
  });
  target.OnUpdate(ID_FILE_NEW, [this](CommandState& s) {
    s.Enable(env_.newDesignDialog != nullptr || frame_.GetShapeEditRequest() != nullptr);
  });
  target.On(ID_FILE_OPEN, [this] {
    if (!frame_.m_pConfig) return;
    if (const std::optional<PathName> path = Shell::Get().ChooseFile(OpenDesignRequest(*frame_.m_pConfig)))
      OpenDocumentFile(path->Bytes());
  });
  target.OnRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT - 1, [this](unsigned id, uintptr_t) {
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= recentFiles_.GetCount()) return;
    if (!OpenDocumentFile(PathFromWx(recentFiles_.GetHistoryFile(index)))) recentFiles_.RemoveFileFromHistory(index);
  });
  target.OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + ID_FILE_MRU_COUNT - 1,
                       [this](unsigned id, CommandState& s) { s.Enable(id - ID_FILE_MRU_FILE1 < recentFiles_.GetCount()); });
}
