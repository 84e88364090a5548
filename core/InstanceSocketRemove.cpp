// The hand-over socket's file holds no data: it goes when its listener does, or when a killed copy left it.
#include <unistd.h>

#include "core/SingleInstanceFiles.h"

void RemoveInstanceSocketFile(const std::string& path) { ::unlink(path.c_str()); }
