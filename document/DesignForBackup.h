#pragma once
// The design as an automatic backup holds it, written while the tool may hold an edit (a run under way, a new part
// at the pointer), which can last long: the design as giving the edit up would leave it, without what the edit holds.
#include <cstdint>
#include <vector>

class CKyraxDoc;

// The bytes of the design for a backup file. With an edit held, the design as before the edit's first step, put
// back in a copy of the design: the edit goes on untouched. A design another command changed inside the edit's step
// is written as it is, edit and all, as giving the edit up keeps it then.
std::vector<uint8_t> StoreDesignForBackup(CKyraxDoc& doc);
// Every step and mark the design has had: the same count, no change since.
uint64_t DesignChangeCount(const CKyraxDoc& doc);
