// Only folders the dialog itself made and found empty are taken back: a folder with anything in it stays.
#include "dialogs/NewDesignFolders.h"

bool RemoveFolderMadeForDesign(const std::filesystem::path& folder, std::error_code& ec) {
  return std::filesystem::remove(folder, ec);
}
