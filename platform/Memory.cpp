#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 32 MB come from the heap, whose free top is trimmed only past 64 MB. The allocator's own rule
  // raises its limits only after the first block has been given back, and trims the heap at twice the largest block.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
