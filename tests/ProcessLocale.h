#pragma once
// Sets the process locale for one test and gives the test program's back afterwards.
#include <clocale>
#include <string>

class ProcessLocale {
 public:
  ProcessLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool Set(const char* name) { return std::setlocale(LC_ALL, name) != nullptr; }

 private:
  std::string saved_;
};
