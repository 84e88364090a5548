#pragma once
// A flag set for a scope and cleared as it ends, also by an exception: the guard of a step that may come back to
// itself (an edit's end that redraws, a mode's end that chooses a tool).
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};
