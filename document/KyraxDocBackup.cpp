#include "document/DesignForBackup.h"

#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"

std::vector<uint8_t> StoreDesignForBackup(CKyraxDoc& doc) { return CommandUnderWay::StoreForBackup(doc); }

uint64_t DesignChangeCount(const CKyraxDoc& doc) { return CommandUnderWay::ChangeCount(doc); }

std::vector<uint8_t> CommandUnderWay::StoreForBackup(CKyraxDoc& doc) {
  std::vector<uint8_t> bytes = StoreAsEscapeLeaves(doc);
  if (!doc.IsMirrorStateHeld()) return bytes;
  // In the middle of a print or an output run the board may lie turned over for a sheet, at the page's zoom: the
  // backup holds it as the user had it.
  DocEnvironment env = doc.m_env;
  env.frame = nullptr;
  CKyraxDoc copy(env);
  if (!copy.LoadDesignBytes(bytes, doc.m_path.Bytes())) return bytes;
  copy.MirrorSheet(doc.m_heldFrom.mirrored);
  copy.m_nZoom = doc.m_heldFrom.zoom;
  copy.m_ptScroll = doc.m_heldFrom.scroll;
  return copy.StoreDesignForFile();
}

std::vector<uint8_t> CommandUnderWay::StoreAsEscapeLeaves(CKyraxDoc& doc) {
  // As Escape leaves it: a new part at the pointer goes with the shape it brought; a held copy, move or run gives up
  // its newest step alone, and what the same hold laid before it stays.
  const CUndo* before = doc.m_pCommand->DesignBeforeSteps(!doc.NewPartFollows());
  if (!before || doc.m_pCommand->HeldEditWasJoined()) return doc.StoreDesignForFile();
  // Put back in a copy, never in the design itself: the tool holding the edit holds its objects.
  DocEnvironment env = doc.m_env;
  env.frame = nullptr;
  CKyraxDoc copy(env);
  if (!copy.LoadDesignBytes(doc.StoreDesign(), doc.m_path.Bytes())) return doc.StoreDesignForFile();
  copy.PutDesignBack(*before);
  return copy.StoreDesignForFile();
}

uint64_t CommandUnderWay::ChangeCount(const CKyraxDoc& doc) { return doc.m_pCommand->StepsTaken() + doc.m_nMarks; }
