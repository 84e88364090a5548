/*
 * An istream that owns a filebuf opened read-only in binary mode; a failed open or close sets
 * failbit.
 */
#include "platform/InputFile.h"

#include <fstream>
#include <system_error>

// The base gets no buffer because buffer_ is constructed after it; the buffer is attached once it
// exists.
InputFile::InputFile() : std::istream(nullptr), buffer_(std::make_unique<std::filebuf>()) { rdbuf(buffer_.get()); }

InputFile::InputFile(const std::filesystem::path& path) : InputFile() { open(path); }

InputFile::~InputFile() = default;

void InputFile::open(const std::filesystem::path& path) {
  if (buffer_->open(path, std::ios::in | std::ios::binary))
    clear();
  else
    setstate(std::ios::failbit);
}

bool InputFile::is_open() const { return buffer_->is_open(); }

void InputFile::close() {
  if (!buffer_->close()) setstate(std::ios::failbit);
}

bool FileReadable(const std::string& path) {
  std::error_code ec;
  // A folder opens for reading on this system but holds no file's bytes.
  return InputFile(path).is_open() && !std::filesystem::is_directory(path, ec);
}
