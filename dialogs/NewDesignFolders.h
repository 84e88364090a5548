#pragma once
// The one delete of New PCB Design, in a file of its own holding that call alone, so that nothing else can write a
// file in its company.
#include <filesystem>
#include <system_error>

// A folder the dialog made for a design it then failed to write, once found empty; true when it went.
bool RemoveFolderMadeForDesign(const std::filesystem::path& folder, std::error_code& ec);
