// A folder's handle for reaching the files below it by a short name: O_PATH opens nothing for reading or writing.
#include <fcntl.h>

#include "core/SingleInstanceFiles.h"

int OpenFolderHandle(const std::string& folder) { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }
