#pragma once
// The name of the print job the toolkit sends: the design's, in the print queue and in the title of a file printed
// to, where the toolkit would name it after the program and a number.
#include <string>

class PrintJobName {
 public:
  // Every print the toolkit starts while this lives is named `utf8Name`.
  explicit PrintJobName(std::string utf8Name);
  ~PrintJobName();
  PrintJobName(const PrintJobName&) = delete;
  PrintJobName& operator=(const PrintJobName&) = delete;

 private:
  std::string name_;
  unsigned signal_ = 0;
  unsigned long hook_ = 0;
};
