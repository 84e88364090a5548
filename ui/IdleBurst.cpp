/*
 * A global event filter resets the pass count on every event from outside; each idle pass runs the
 * work and asks for another pass as IdleWantsMore decides for the count so far.
 */
#include "ui/IdleBurst.h"

#include "view/Startup.h"

IdleBurst::IdleBurst(std::function<void()> work) : work_(std::move(work)) { wxEvtHandler::AddFilter(this); }

IdleBurst::~IdleBurst() { wxEvtHandler::RemoveFilter(this); }

bool IdleBurst::StartsBurst(wxEventType type) {
  return type != wxEVT_IDLE && type != wxEVT_UPDATE_UI && type != wxEVT_PAINT && type != wxEVT_ERASE_BACKGROUND &&
         type != wxEVT_NC_PAINT;
}

int IdleBurst::FilterEvent(wxEvent& event) {
  if (StartsBurst(event.GetEventType())) count_ = 0;
  // Every event goes on to its usual handling; the filter only watches.
  return Event_Skip;
}

void IdleBurst::OnIdle(wxIdleEvent& event) {
  if (work_) work_();
  event.RequestMore(IdleWantsMore(count_++));
  event.Skip();
}
