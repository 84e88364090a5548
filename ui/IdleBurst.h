// Idle work (posted commands, the title) runs for a short burst after each event that came from
// outside, then the program sleeps until the next one.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>

#include <functional>

class IdleBurst : public wxEventFilter {
 public:
  // The idle passes that follow one burst of events.
  static constexpr long kPasses = 10;

  explicit IdleBurst(std::function<void()> work);
  ~IdleBurst() override;
  IdleBurst(const IdleBurst&) = delete;
  IdleBurst& operator=(const IdleBurst&) = delete;

  int FilterEvent(wxEvent& event) override;
  // The application's idle handler: does the work, asks for more while the burst lasts.
  void OnIdle(wxIdleEvent& event);

  // Whether an event of this type starts a new burst. Idle processing sends update-UI events and
  // repaints itself; counting those would keep the program busy forever.
  static bool StartsBurst(wxEventType type);

 private:
  std::function<void()> work_;
  long count_ = 0;
};
