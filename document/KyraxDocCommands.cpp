// The commands that act on the design as a whole: mirror and turn the board, the transparent
// colours, the guide factor keys and the backup to open.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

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
  if (COutputRec* rec = m_pDisplaySets->GetCurRecord()) rec->SetMirrored(!rec->GetMirrored());
  MirrorBoard();
}

void CKyraxDoc::OnBoardRotate90() {
  SaveUndo();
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
constexpr size_t kBackupNameAdds = 14;
constexpr size_t kOtherDesignAdds = 10;

}  // namespace

std::string CKyraxDoc::BackupStem(const std::string& folder, bool claim) const {
  namespace fs = std::filesystem;
  const std::string fullTitle = MakeUpperUtf8(GetDesignFileName());
  const std::string title = FitFileName(fullTitle, 255 - kBackupNameAdds);
  std::error_code ec;
  fs::path self = GetPathName().empty() ? fs::path() : fs::absolute(GetPathName(), ec).lexically_normal();
  const std::string me = self.string();
  const fs::path ownerFile = fs::path(folder) / (title + " BAK OWNER.TXT");
  std::string owner;
  if (std::ifstream in(ownerFile); in) {
    std::getline(in, owner);
  } else if (claim) {
    // Unwritten, the backups go under the plain names all the same: the next claim tries again.
    WriteFileAtomically(ownerFile.string(), me + "\n", nullptr);
    owner = me;
  } else {
    owner = me;  // nobody has them yet
  }
  if (owner == me) return title;
  // FNV-1a of the path: short, and the same at every run.
  uint32_t hash = 2166136261u;
  for (unsigned char c : me) hash = (hash ^ c) * 16777619u;
  return StrFormat("%s ~%08X", FitFileName(fullTitle, 255 - kBackupNameAdds - kOtherDesignAdds).c_str(), hash);
}

FileDialogRequest CKyraxDoc::BackupOpenRequest(const std::string& backupFolder) const {
  FileDialogRequest request;
  request.defaultExt = "PCB";
  request.overwritePrompt = false;
  request.initialPath = backupFolder + "/" + BackupStem(backupFolder, false) + " BAK*";
  request.filter = "Kyrax PCB Design (*.PCB)|*.PCB||";
  return request;
}
