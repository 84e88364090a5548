// The commands that act on the design as a whole: mirror and turn the board, the transparent
// colours, the guide factor keys and the backup to open.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Dir.h"
#include "core/FileNames.h"
#include "core/Units.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Text.h"

namespace {

constexpr int kDrawOpaque = 13;
constexpr int kDrawMerge = 15;
constexpr unsigned kHintColors = ID_VIEW_TRANSPARENT_COLORS;
constexpr int kMaxGuideFactor = 4;

}  // namespace

void CKyraxDoc::OnBoardMirror() {
  // The work layer again: the display set's record 0 takes it before its mirror flag changes.
  SetCurLayer(GetCurLayer());
  const bool mirrored = !IsMirrorView();
  if (COutputRec* rec = m_pDisplaySets->GetCurRecord()) rec->SetMirrored(!rec->GetMirrored());
  MirrorBoardTo(mirrored);
}

void CKyraxDoc::OnBoardRotate90() {
  // What the tool holds would be put back where the board was.
  EndHeldEditFirst();
  // Given while an edit was held, the turn joins the step the edit left (a run's corners laid): one Undo takes both.
  RunAsUndoStep([this] {
    const int w = m_sizeBoard.cx;
    for (CLineRec& p : m_aBoardOutline) {
      const int x = p.x;
      p.x = p.y;
      p.y = ClampToInt32(int64_t{w} - x);
    }
    m_pLines->RotateBoard90(w);
    m_pNets->Rotate90(w);
    m_pComponents->RotateBoard90(w);
    m_pTexts->RotateBoard90(w);
    for (const auto& plane : m_pPlanes) plane->Rotate90(w);
    m_sizeBoard = CSize(m_sizeBoard.cy, m_sizeBoard.cx);
    UpdateAllViews(kCmdRedraw);
    SetModified();
  });
}

void CKyraxDoc::OnToggleTransparentColors() {
  m_nDrawMode = m_nDrawMode == kDrawOpaque ? kDrawMerge : kDrawOpaque;
  UpdateAllViews(kHintColors);
}

void CKyraxDoc::OnSnapToGuidesDecrement() {
  const int f = m_pGrids->GetGuideFactor();
  if (f < 1) return;
  if (f - 1 < 1) {
    m_pGrids->SetGuideFactor(0);
    m_pGrids->ClearGuides();
  } else {
    m_pGrids->SetGuideFactor(f - 1);
    m_pGrids->SetGuidesFromNet(*this);
  }
  UpdateAllViews(0);
  SetModified();
}

void CKyraxDoc::OnSnapToGuidesIncrement() {
  const int f = m_pGrids->GetGuideFactor();
  if (f >= kMaxGuideFactor) return;
  m_pGrids->SetGuideFactor(f + 1);
  m_pGrids->SetGuidesFromNet(*this);
  UpdateAllViews(0);
  SetModified();
}

std::string CKyraxDoc::GetSnapToGuidesText() const {
  std::string caption = LoadResString(ID_SETTINGS_SNAP_TO_GUIDES);
  caption = caption.substr(0, caption.find('\n'));
  return StrFormat("%s %d", caption.c_str(), m_pGrids->GetGuideFactor()) + "\t[ ]";
}

namespace {

// What a backup's name adds to its stem at most (" BAK OWNER.TXT"), and what another design's stem
// adds to its title (" ~XXXXXXXX").
constexpr size_t kBackupNameAdds = 14;  // as long as " BAK KEPTn.PCB"
constexpr size_t kOtherDesignAdds = 10;

// The stem of the backups of the design whose file is identity, titled fullTitle (upper-cased), in folder.
std::string StemIn(const std::string& identity, const std::string& fullTitle, const std::string& folder, bool claim) {
  namespace fs = std::filesystem;
  const std::string title = FitFileName(fullTitle, 255 - kBackupNameAdds);
  std::error_code ec;
  fs::path self = identity.empty() ? fs::path() : fs::absolute(identity, ec).lexically_normal();
  const std::string me = self.string();
  const fs::path ownerFile = fs::path(folder) / (title + " BAK OWNER.TXT");
  std::string owner;
  if (InputFile in(ownerFile); in) {
    std::getline(in, owner);
  } else if (claim) {
    // Unwritten, the backups go under the plain names all the same: the next claim tries again.
    WriteFileAtomically(ownerFile.string(), me + "\n", nullptr);
    owner = me;
  } else {
    owner = me;  // nobody has them yet
  }
  if (owner == me) return title;
  // A tag of the path: short, and the same at every run.
  const std::string tagged = StrFormat("%s ~%08X", FitFileName(fullTitle, 255 - kBackupNameAdds - kOtherDesignAdds).c_str(),
                                       static_cast<unsigned>(StableHash32(me)));
  // Its backups name their design too, so that one opened is saved back into it (BackupOwner).
  if (const fs::path taggedOwner = fs::path(folder) / (tagged + " BAK OWNER.TXT"); claim && !fs::exists(taggedOwner, ec))
    WriteFileAtomically(taggedOwner.string(), me + "\n", nullptr);
  return tagged;
}

// The newest of the backups of stem in folder, numbered or kept aside, written after since; "" when none is.
std::string NewestBackupAfter(const std::string& folder, const std::string& stem,
                              std::filesystem::file_time_type since, const std::string& except = {}) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  // 00 holds the newest when a rotation stopped midway.
  for (int n = 0; n <= 99; ++n) names.push_back(CKyraxDoc::BackupFileName(folder, stem, n));
  for (int n = 1; n <= CKyraxDoc::kMaxKeptBackups; ++n) names.push_back(CKyraxDoc::KeptBackupName(folder, stem, n));
  std::error_code ec;
  std::string found;
  fs::file_time_type newest;
  for (const std::string& backup : names) {
    const fs::file_time_type written = fs::last_write_time(backup, ec);
    if (ec || written <= since || CDir::IsSameFile(PathName::FromDesktop(backup), PathName::FromDesktop(except)))
      continue;
    // Of two written within the clock's grain, the higher number is the newer.
    if (found.empty() || written >= newest) {
      newest = written;
      found = backup;
    }
  }
  return found;
}

// The length of what a backup's file name adds to its stem: " BAK nn.PCB" or " BAK KEPTn.PCB"; 0 for other names.
size_t BackupSuffixLength(const std::string& path) {
  const std::string native = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  const std::string name = MakeUpper1252(native.substr(native.rfind('/') + 1));
  const auto digit = [&](size_t at) { return at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) != 0; };
  const size_t bak = name.rfind(" BAK ");
  if (bak == std::string::npos) return 0;
  if (name.size() == bak + 11 && digit(bak + 5) && digit(bak + 6) && name.compare(bak + 7, 4, ".PCB") == 0) return 11;
  if (name.size() == bak + 14 && name.compare(bak + 5, 4, "KEPT") == 0 && digit(bak + 9) &&
      name.compare(bak + 10, 4, ".PCB") == 0)
    return 14;
  return 0;
}

}  // namespace

std::string CKyraxDoc::BackupStem(const std::string& folder, bool claim) const {
  // A design opened from one of its backups goes on in that design's backups.
  const std::string& identity = (m_backupOf.empty() ? GetPathName() : m_backupOf).Bytes();
  const std::string fullTitle =
      MakeUpperUtf8(CDir::GetFileTitle(m_backupOf.empty() ? ProposedSavePath() : m_backupOf).Bytes());
  return StemIn(identity, fullTitle, folder, claim);
}

std::string CKyraxDoc::KeptBackupName(const std::string& folder, const std::string& stem, int n) {
  return (std::filesystem::path(folder) / StrFormat("%s BAK KEPT%d.PCB", stem.c_str(), n)).string();
}

std::string CKyraxDoc::KeepBackupAside(const std::string& backup, bool rename) {
  namespace fs = std::filesystem;
  const size_t suffix = BackupSuffixLength(backup);
  if (suffix == 0) return {};
  if (suffix == 14) return backup;  // kept already
  const fs::path path = CDir::NativePath(PathName::FromDesktop(backup)).Fs();
  const std::string name = path.filename().string();
  const std::string stem = name.substr(0, name.size() - suffix);
  std::error_code ec;
  for (int n = 1; n <= kMaxKeptBackups; ++n) {
    const std::string kept = KeptBackupName(path.parent_path().string(), stem, n);
    if (fs::exists(fs::symlink_status(kept, ec))) continue;
    if (!rename) return kept;
    return RenameWithoutReplacing(path.string(), kept) ? kept : std::string();
  }
  return {};
}

std::string CKyraxDoc::BackupFileName(const std::string& folder, const std::string& stem, int n) {
  return (std::filesystem::path(folder) / StrFormat("%s BAK %-2.2d.PCB", stem.c_str(), n)).string();
}

bool CKyraxDoc::IsBackupName(const std::string& path) { return BackupSuffixLength(path) != 0; }

PathName CKyraxDoc::OutputNamePath() const {
  if (!m_backupOf.empty()) return m_backupOf;
  const PathName proposed = ProposedSavePath();
  const std::string& path = proposed.Bytes();
  const size_t suffix = BackupSuffixLength(path);
  if (suffix == 0) return proposed;
  // A backup whose folder does not say whose it is: the design it was made of by its stem, the tag that tells two
  // designs of one name apart (" ~1A2B3C4D") left out.
  std::string stem = CDir::NativePath(proposed).Bytes();
  stem.erase(stem.size() - suffix);
  const size_t tag = stem.rfind(" ~");
  if (tag != std::string::npos && tag + 10 == stem.size() &&
      std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(tag) + 2, stem.end(),
                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    stem.erase(tag);
  return PathName::FromDesktop(stem + ".PCB");
}

std::string CKyraxDoc::BackupOwner(const std::string& path) {
  if (!IsBackupName(path)) return {};
  const std::string native = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  const size_t start = native.rfind('/') + 1;
  const std::string stem = native.substr(start, native.size() - start - BackupSuffixLength(path));
  InputFile in(native.substr(0, start) + stem + " BAK OWNER.TXT");
  std::string owner;
  if (in) std::getline(in, owner);
  return owner;
}

std::string CKyraxDoc::BackupFolder(const std::string& setting) const {
  const size_t a = setting.find_first_not_of(" \t");
  std::string folder = a == std::string::npos ? std::string() : setting.substr(a, setting.find_last_not_of(" \t") - a + 1);
  if (folder.empty()) folder = (m_backupOf.empty() ? GetDesignFolder() : FolderOfPath(m_backupOf)).Bytes();
  if (folder.empty()) folder = ".";
  return folder;
}

std::string CKyraxDoc::NewerBackup(const std::string& folder) const {
  namespace fs = std::filesystem;
  // An imported design or a library shape has no file of its own; a backup of no known design has no other backups.
  if (m_bShapeEdit || m_path.empty() || (m_backupOf.empty() && IsBackupName(m_path.Bytes()))) return {};
  // A design opened from a backup stays that design: a backup newer than both its file and the one opened is
  // offered, whichever of the two was opened.
  std::error_code ec;
  fs::file_time_type since = fs::last_write_time(CDir::NativePath(m_path).Fs(), ec);
  if (ec) return {};
  if (!m_backupOf.empty()) {
    const fs::file_time_type design = fs::last_write_time(CDir::NativePath(m_backupOf).Fs(), ec);
    if (!ec) since = std::max(since, design);
  }
  return NewestBackupAfter(folder, BackupStem(folder, false), since, m_path.Bytes());
}

std::string CKyraxDoc::NewerBackupOfFile(const std::string& designPath, const std::string& backupSetting) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_time_type since = fs::last_write_time(CDir::NativePath(PathName::FromDesktop(designPath)).Fs(), ec);
  if (ec) return {};
  const size_t a = backupSetting.find_first_not_of(" \t");
  std::string folder = a == std::string::npos
                           ? std::string()
                           : backupSetting.substr(a, backupSetting.find_last_not_of(" \t") - a + 1);
  if (folder.empty()) folder = FolderOfPath(PathName::FromDesktop(designPath)).Bytes();
  if (folder.empty()) folder = ".";
  const std::string stem = StemIn(designPath, MakeUpperUtf8(CDir::GetFileTitle(PathName::FromDesktop(designPath)).Bytes()), folder, false);
  return NewestBackupAfter(folder, stem, since);
}

FileDialogRequest CKyraxDoc::BackupOpenRequest(const std::string& backupFolder) const {
  FileDialogRequest request;
  request.defaultExt = "PCB";
  request.overwritePrompt = false;
  request.initialPath = PathName::FromDesktop(backupFolder + "/" + BackupStem(backupFolder, false) + " BAK*");
  request.filter = "Kyrax PCB Design (*.PCB)|*.PCB||";
  return request;
}
