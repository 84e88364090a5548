// The hand-over socket's file open to its user alone, so that no other user can hand paths over.
#include <sys/stat.h>

#include "core/SingleInstanceFiles.h"

bool CloseInstanceSocketFileToOthers(const std::string& path) { return ::chmod(path.c_str(), 0600) == 0; }
