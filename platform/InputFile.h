#pragma once
// A file opened by name for reading, and for nothing else: the one way the program opens a file outside the safe
// write (platform/AtomicFile.h). Its mode is fixed inside, so no caller can turn it into a writer; the test of what
// the program's objects call holds every other way of opening a file to that.
#include <filesystem>
#include <iosfwd>
#include <istream>
#include <memory>
#include <string>

class InputFile : public std::istream {
 public:
  InputFile();
  // Opens path as bytes (no translation of line ends); a file that cannot be read leaves the stream failed.
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // As the standard file streams: open clears the state on success and fails the stream otherwise.
  void open(const std::filesystem::path& path);
  bool is_open() const;
  void close();

 private:
  std::unique_ptr<std::filebuf> buffer_;
};

// The file at path exists, is no folder, and this user may read it.
bool FileReadable(const std::string& path);
