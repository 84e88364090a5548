// The write in place, which is for files made again from the design alone, used for a design.
#include <string>

#include "platform/AtomicFile.h"

bool SaveDesign(const std::string& path, const std::string& bytes, std::string* error) {
  return WriteFileAtomicallyOrInPlace(path, bytes, error);
}
