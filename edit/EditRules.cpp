#include "edit/EditRules.h"

#include "document/KyraxDoc.h"

bool InBoardRange(const CKyraxDoc& doc, int64_t x, int64_t y) {
  const int64_t w = doc.GetBoardWidth(), h = doc.GetBoardHeight();
  return x >= -w && x <= 2 * w && y >= -h && y <= 2 * h;
}
