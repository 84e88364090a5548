#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

// What the process writes to its standard error while one lives: the drawing libraries report a bad
// rectangle there and not through GLib.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(2);
    if (file_) dup2(fileno(file_), 2);
  }
  ~StderrCapture() {
    Text();
    if (file_) std::fclose(file_);
  }
  // What was written so far; the standard error is the process's own again.
  std::string Text() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    if (!file_) return text_;
    std::rewind(file_);
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, n);
    text_ = text;
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

